#pragma once
// Time stamps around the block program: after start() up to 20000 stamps
// (ns since the start) are kept in one buffer, two per cycle; save() writes
// them as "<folder>/<number>a.qtl" (little-endian: start time in ms since
// 1970 UTC, count, stamps). One instance for the process. The runtime cycle
// holds the lock around the block program; start and save come from the
// device server's thread and wait at most 5000 ms for it.

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class TimeLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxStamps = 20000;
    static constexpr int BufferSize = MaxStamps * 8;

    static TimeLogger *instance();

    void setFolder(const QString &folder);
    void setFileNumber(int number);
    QString filePath() const;
    // true takes the lock (waiting), false gives it back.
    void lock(bool on);
    void stamp();
    void start();
    // Writes a snapshot; recording goes on. False when nothing was written.
    bool save();
    int count() const;

    // How long start and save wait for the lock (tests shorten it).
    void setLockWait(int ms);

private:
    TimeLogger();
    ~TimeLogger() override;

    mutable QMutex m_mutex;
    QString m_folder;
    std::atomic<int> m_fileNumber{3};
    QElapsedTimer m_clock;
    QDateTime m_startTime;
    std::atomic<int> m_count{0};
    std::unique_ptr<qint64[]> m_buffer;
    std::atomic<int> m_lockWait{5000};
    mutable QMutex m_settingsLock;
};
