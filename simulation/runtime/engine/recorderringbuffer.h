#pragma once
// The value recorder's last raw records, each stamped with the simulated run
// time. The host reads the entries in place, so an entry's layout is part of
// the interface: 64-bit run time, int length, 240 data bytes, 256 bytes in
// all. The runtime thread appends; the host takes a copy with takeFrom.

#include <QMutex>
#include <QtGlobal>

#include <cstddef>
#include <vector>

class RecorderRingBuffer
{
public:
    static constexpr int DefaultCapacity = 400;
    static constexpr int DataSize = 240;

    struct Entry
    {
        qint64 runTime;
        qint32 length;
        char data[DataSize];
    };

    RecorderRingBuffer();

    // Records of 1..240 bytes; when full the oldest drops out.
    void append(qint64 runTime, int length, const void *data);
    // Entry i, or null unless 0 <= i < count().
    const Entry *entry(int i) const;
    int count() const;
    int capacity() const;
    void clear();
    // A negative capacity counts as 0.
    void setCapacity(int n);
    // Copies other's entries (as many as fit) and empties other. Both rings
    // are locked, in one fixed order, so other may be the live ring.
    void takeFrom(RecorderRingBuffer &other);

private:
    mutable QMutex m_mutex;
    int m_capacity = DefaultCapacity;
    int m_count = 0;
    std::vector<Entry> m_entries;
};

static_assert(sizeof(RecorderRingBuffer::Entry) == 256, "a ring entry is 256 bytes");
static_assert(offsetof(RecorderRingBuffer::Entry, runTime) == 0, "run time at 0");
static_assert(offsetof(RecorderRingBuffer::Entry, length) == 8, "length at 8");
static_assert(offsetof(RecorderRingBuffer::Entry, data) == 12, "data at 12");
