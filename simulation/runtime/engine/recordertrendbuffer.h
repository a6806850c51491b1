#pragma once
// The value recorder's trend: up to six channels of 3600 samples beside a
// time axis, decoded from the engine's records by the format the host sets,
// and optionally every raw record in a file of its own (big-endian: 64-bit
// wall-clock ms, then the record). The runtime thread appends; the host
// clears, sets the format and file, and reads; one lock keeps them apart.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>

class RuntimeClock;

class RecorderTrendBuffer
{
public:
    static constexpr int Samples = 3600;
    static constexpr int Channels = 6;
    // Records wait in memory at least this long between two file writes.
    static constexpr qint64 FlushIntervalMs = 10000;

    RecorderTrendBuffer();
    ~RecorderTrendBuffer();
    RecorderTrendBuffer(const RecorderTrendBuffer &) = delete;
    RecorderTrendBuffer &operator=(const RecorderTrendBuffer &) = delete;

    void clear();
    // One character per value: 'f' a 4-byte float, any other a 16-bit integer.
    void setFormat(const QString &format);
    void setFileName(const QString &fileName);
    // A record whose length is not the format's record size is ignored.
    void append(int stepMs, const char *data, int length);
    // The live vector (0 the time axis in s, 1.. the channels) and the number
    // of valid samples; 0 and *out untouched for an index past the channels.
    // Only for the thread that appends.
    int channel(int index, double **out);
    // The same as a copy, for any thread; -1 and out untouched for an index
    // past the channels.
    int copyChannel(int index, QVector<double> &out) const;
    // The latest record and its size (0 copies nothing).
    int copyRecord(void *destination) const;
    int recordSize() const;
    double startTime() const;
    // Raw records not yet in the file.
    int pendingFileBytes() const;

    // The wall clock (null: the system's).
    void setClock(RuntimeClock *clock);

private:
    int validIndex(int index) const;
    void flushFile(qint64 now);

    mutable QMutex m_mutex;
    QString m_fileName;
    QByteArray m_record;
    QByteArray m_fileBuffer;
    QVector<double> m_channels[Channels + 1];
    int m_sampleCount = 0;
    int m_channelCount = 0;
    qint64 m_recordedTime = 0;
    qint64 m_startTime = 0;
    qint64 m_lastFlush = 0;
    QString m_format;
    RuntimeClock *m_clock = nullptr;
};
