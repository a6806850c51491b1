#pragma once
// How long each executed cycle took: the distance between two measured
// cycles in whole µs, the last 36 000 of them. The tool's commands start a
// new measurement and stop it; 200 ms after a stop a writer thread puts the
// list into CycleMeasure.csv, and measuring starts anew once it is written.
// Lives in the runtime thread.

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class CycleMeasureWriter;

class CycleMeasure : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxDurations = 36000;

    explicit CycleMeasure(QObject *parent = nullptr);
    // Waits for writers still running.
    ~CycleMeasure() override;

    // Once per executed cycle.
    void measure();
    bool isActive() const;
    QList<int> durations() const;
    QDateTime lastCycleTime() const;
    // Nanoseconds to whole µs, half a µs and more counting up.
    static int microseconds(qint64 ns);

public slots:
    void start();
    void stop();

signals:
    // A writer has finished (the file is written or could not be).
    void saved();

private slots:
    void save();

private:
    QElapsedTimer m_clock;
    bool m_active = true;
    QList<int> m_durations;
    QDateTime m_lastCycleTime;
    QList<QPointer<CycleMeasureWriter>> m_writers;
};
