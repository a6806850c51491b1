#include "timelogger.h"

#include <QMutexLocker>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <vector>

TimeLogger *TimeLogger::instance()
{
    static TimeLogger *logger = new TimeLogger;
    return logger;
}

TimeLogger::TimeLogger() = default;

TimeLogger::~TimeLogger() = default;

void TimeLogger::setFolder(const QString &folder)
{
    QMutexLocker lock(&m_settingsLock);
    m_folder = folder;
}

void TimeLogger::setFileNumber(int number)
{
    m_fileNumber = number;
}

// Without a folder there is no file (not one in the root folder).
QString TimeLogger::filePath() const
{
    QMutexLocker lock(&m_settingsLock);
    if (m_folder.isEmpty())
        return QString();
    return QStringLiteral("%1/%2a.qtl").arg(m_folder).arg(m_fileNumber.load());
}

void TimeLogger::setLockWait(int ms)
{
    m_lockWait = ms;
}

void TimeLogger::lock(bool on)
{
    if (on)
        m_mutex.lock();
    else
        m_mutex.unlock();
}

// The caller holds the lock.
void TimeLogger::stamp()
{
    const int n = m_count.load(std::memory_order_relaxed);
    if (!m_buffer || n >= MaxStamps)
        return;
    m_buffer[n] = m_clock.nsecsElapsed();
    m_count.store(n + 1, std::memory_order_relaxed);
}

void TimeLogger::start()
{
    // 1.
    if (!m_mutex.tryLock(m_lockWait))
        return;
    // 2.-3.
    m_buffer.reset(new qint64[MaxStamps]());
    m_count = 0;
    // 4.
    m_clock.start();
    m_startTime = QDateTime::currentDateTimeUtc();
    // 5.
    m_mutex.unlock();
}

// The stamps are copied under the lock first and written through a
// temporary file: a lock that is not had, or a write that fails, leaves the
// previous log as it was.
bool TimeLogger::save()
{
    const QString path = filePath();
    if (path.isEmpty())
        return false;
    if (!m_mutex.tryLock(m_lockWait))
        return false;
    if (!m_buffer) {
        m_mutex.unlock();
        return false;
    }
    const qint64 startMs = m_startTime.toMSecsSinceEpoch();
    const int n = m_count;
    std::vector<qint64> stamps(m_buffer.get(), m_buffer.get() + n);
    m_mutex.unlock();

    QByteArray bytes(16 + 8 * n, '\0');
    char *out = bytes.data();
    qToLittleEndian<qint64>(startMs, out);
    qToLittleEndian<qint64>(qint64(n), out + 8);
    for (int i = 0; i < n; ++i)
        qToLittleEndian<qint64>(stamps[size_t(i)], out + 16 + 8 * i);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

int TimeLogger::count() const
{
    return m_count;
}
