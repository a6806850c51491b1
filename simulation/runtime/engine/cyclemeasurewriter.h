#pragma once
// Writes one measurement to "CycleMeasure.csv" in the ValueRecorder folder
// of the application's documents, through a ".temp" file that replaces the
// old file only once it is complete. Each writer has its own copy of the
// durations, so a new measurement never changes what it writes.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QThread>

class CycleMeasureWriter : public QThread
{
    Q_OBJECT

public:
    CycleMeasureWriter(const QList<int> &durations, const QDateTime &lastCycleTime, QObject *parent = nullptr);

    // The folder and the file the writers use.
    static QString folder();
    static QString filePath();
    // The file's text: header, then one line per duration.
    static QByteArray text(const QList<int> &durations, const QDateTime &lastCycleTime);

protected:
    void run() override;

private:
    const QList<int> m_durations;
    const QDateTime m_lastCycleTime;
};
