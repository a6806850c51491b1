/*
 * Holds the latest raw records in one contiguous array filled from the front, so entry 0 is the
 * oldest. The mutex guards entries, count and capacity together; clearing resets only the count.
 */
#include "recorderringbuffer.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <functional>

RecorderRingBuffer::RecorderRingBuffer()
    : m_entries(DefaultCapacity)
{
}

void RecorderRingBuffer::append(qint64 runTime, int length, const void *data)
{
    if (length < 1 || length > DataSize || !data)
        return;
    QMutexLocker lock(&m_mutex);
    if (m_capacity <= 0)
        return;
    Entry *target;
    // With capacity 400 and 400 entries held, entries 1..399 move to 0..398 and the new record
    // goes to 399; the count stays 400.
    if (m_count < m_capacity) {
        target = &m_entries[size_t(m_count)];
        ++m_count;
    } else {
        // Shifted in place: the host reads the ring in order, oldest first.
        std::memmove(m_entries.data(), m_entries.data() + 1, sizeof(Entry) * size_t(m_capacity - 1));
        target = &m_entries[size_t(m_capacity - 1)];
    }
    target->runTime = runTime;
    target->length = length;
    std::memcpy(target->data, data, size_t(length));
}

const RecorderRingBuffer::Entry *RecorderRingBuffer::entry(int i) const
{
    QMutexLocker lock(&m_mutex);
    return i >= 0 && i < m_count ? &m_entries[size_t(i)] : nullptr;
}

int RecorderRingBuffer::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

int RecorderRingBuffer::capacity() const
{
    QMutexLocker lock(&m_mutex);
    return m_capacity;
}

void RecorderRingBuffer::clear()
{
    QMutexLocker lock(&m_mutex);
    m_count = 0;
}

void RecorderRingBuffer::setCapacity(int n)
{
    n = std::max(n, 0);
    QMutexLocker lock(&m_mutex);
    m_entries.resize(size_t(n));
    m_capacity = n;
    m_count = std::min(m_count, n);
}

void RecorderRingBuffer::takeFrom(RecorderRingBuffer &other)
{
    // Taking from itself would only empty the ring.
    if (&other == this)
        return;
    // Both locks are taken in address order, so two rings taking from each other at once can't
    // deadlock. std::less orders even pointers to unrelated objects.
    RecorderRingBuffer *first = std::less<RecorderRingBuffer *>()(this, &other) ? this : &other;
    RecorderRingBuffer *second = first == this ? &other : this;
    QMutexLocker lockFirst(&first->m_mutex);
    QMutexLocker lockSecond(&second->m_mutex);
    // When other holds more than fits here, its oldest entries are copied and the rest are
    // dropped, because its count goes to 0 below.
    m_count = std::min(other.m_count, m_capacity);
    std::memcpy(m_entries.data(), other.m_entries.data(), sizeof(Entry) * size_t(m_count));
    other.m_count = 0;
}
