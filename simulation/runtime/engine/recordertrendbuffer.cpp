/*
 * Turns raw big-endian records into plottable columns: vector 0 is the time axis, the following
 * ones hold the decoded channels. The format must be set first, as it fixes the record size that
 * append insists on. Each accepted record becomes the latest record and one sample and, when a
 * file name is set, also goes through a memory buffer to the file.
 */
#include "recordertrendbuffer.h"

#include "runtimeclock.h"

#include <QFile>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <cstring>

RecorderTrendBuffer::RecorderTrendBuffer()
{
    // The vectors get their full length once; append then writes by index and never grows them.
    for (QVector<double> &vector : m_channels)
        vector.fill(0.0, Samples);
}

RecorderTrendBuffer::~RecorderTrendBuffer() = default;

void RecorderTrendBuffer::setClock(RuntimeClock *clock)
{
    QMutexLocker lock(&m_mutex);
    m_clock = clock;
}

void RecorderTrendBuffer::clear()
{
    QMutexLocker lock(&m_mutex);
    for (QVector<double> &vector : m_channels)
        std::fill(vector.begin(), vector.end(), 0.0);
    m_sampleCount = 0;
    m_recordedTime = 0;
    m_startTime = 0;
    m_lastFlush = 0;
    m_channelCount = 0;
}

void RecorderTrendBuffer::setFormat(const QString &format)
{
    QMutexLocker lock(&m_mutex);
    m_format = format;
    m_channelCount = format.size();
    int size = 0;
    // The format "ffs" gives 4 + 4 + 2 = 10 bytes, so append then takes only records of 10 bytes.
    for (const QChar c : format)
        size += c == QLatin1Char('f') ? 4 : 2;
    m_record = QByteArray(size, '\0');
}

void RecorderTrendBuffer::setFileName(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    m_fileName = fileName;
}

void RecorderTrendBuffer::append(int stepMs, const char *data, int length)
{
    QMutexLocker lock(&m_mutex);
    // 1. Nothing before the first format, nor records of another layout.
    if (length <= 0 || !data || length != m_record.size())
        return;
    // 2.
    std::memcpy(m_record.data(), data, size_t(length));
    const qint64 now = (m_clock ? m_clock : RuntimeClock::system())->nowMs();
    // 3.
    if (m_sampleCount == 0)
        m_startTime = now;
    // 4. A sliding window once full.
    if (m_sampleCount >= Samples)
        for (QVector<double> &vector : m_channels)
            std::memmove(vector.data(), vector.data() + 1, sizeof(double) * (Samples - 1));
    // 5.-6.
    const int slot = std::min(m_sampleCount, Samples - 1);
    // The time is taken before this step is added: with steps of 500 ms the axis reads 0.0, 0.5,
    // 1.0.
    m_channels[0][slot] = double(m_recordedTime) / 1000.0;
    // 7.
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    // A format may name more than six values. The extra ones stay in the raw record and the file,
    // but get no channel.
    const int channels = std::min(m_channelCount, int(Channels));
    int offset = 0;
    for (int i = 0; i < channels; ++i) {
        double value = 0.0;
        if (m_format.at(i) == QLatin1Char('f')) {
            if (offset + 4 <= length)
                value = double(qFromBigEndian<float>(bytes + offset));
            offset += 4;
        } else {
            if (offset + 2 <= length)
                value = double(qFromBigEndian<qint16>(bytes + offset));
            offset += 2;
        }
        m_channels[i + 1][slot] = value;
    }
    // 8.
    m_recordedTime += stepMs;
    // The count runs on past 3600; append and validIndex cap it where they use it.
    ++m_sampleCount;
    // 9.
    if (m_fileName.isEmpty())
        return;
    char stamp[8];
    qToBigEndian<qint64>(now, stamp);
    m_fileBuffer.append(stamp, 8);
    m_fileBuffer.append(data, length);
    // A failed open leaves m_lastFlush as it was, so the next append tries again at once instead
    // of after ten seconds.
    if (now - m_lastFlush > FlushIntervalMs)
        flushFile(now);
}

// A file that does not open keeps every record in memory for the next try;
// a short write keeps what did not reach the file.
void RecorderTrendBuffer::flushFile(qint64 now)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    m_lastFlush = now;
    const qint64 written = file.write(m_fileBuffer);
    if (written > 0)
        m_fileBuffer.remove(0, int(written));
    file.close();
}

// Gives the number of filled samples for the time axis or a channel of the format, and -1
// otherwise. With three channels, indexes 0..3 are valid.
int RecorderTrendBuffer::validIndex(int index) const
{
    return index >= 0 && index <= std::min(m_channelCount, int(Channels)) ? std::min(m_sampleCount, int(Samples)) : -1;
}

int RecorderTrendBuffer::channel(int index, double **out)
{
    QMutexLocker lock(&m_mutex);
    const int valid = validIndex(index);
    if (valid < 0)
        return 0;
    if (out)
        *out = m_channels[index].data();
    return valid;
}

int RecorderTrendBuffer::copyChannel(int index, QVector<double> &out) const
{
    QMutexLocker lock(&m_mutex);
    const int valid = validIndex(index);
    if (valid < 0)
        return -1;
    out = m_channels[index];
    // QVector shares its storage on copy. Detaching out while the lock is held leaves the live
    // vector sole owner; otherwise its next write would move it to new storage and strand a
    // pointer handed out by channel().
    out.detach();
    return valid;
}

int RecorderTrendBuffer::copyRecord(void *destination) const
{
    QMutexLocker lock(&m_mutex);
    if (m_record.isEmpty() || !destination)
        return 0;
    std::memcpy(destination, m_record.constData(), size_t(m_record.size()));
    return m_record.size();
}

int RecorderTrendBuffer::recordSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_record.size();
}

double RecorderTrendBuffer::startTime() const
{
    QMutexLocker lock(&m_mutex);
    return double(m_startTime);
}

int RecorderTrendBuffer::pendingFileBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileBuffer.size();
}
