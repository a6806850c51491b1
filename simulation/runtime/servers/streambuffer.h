#pragma once

#include <QByteArray>

#include <cstring>

// The received bytes of one connection not yet cut into requests. A socket
// read fills room() in place; cut requests are consumed from the front, and
// what is left (part of one request, in a steady stream) moves to the front
// before the next read, so the storage stays the size of one read ahead.
class StreamBuffer
{
public:
    char *room(int size)
    {
        if (m_begin > 0) {
            std::memmove(m_storage.data(), m_storage.constData() + m_begin, size_t(buffered()));
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_storage.size() < m_end + size)
            m_storage.resize(m_end + size);
        return m_storage.data() + m_end;
    }
    void commit(int count) { m_end += count; }
    void append(const QByteArray &bytes)
    {
        std::memcpy(room(bytes.size()), bytes.constData(), size_t(bytes.size()));
        commit(bytes.size());
    }

    const char *data() const { return m_storage.constData() + m_begin; }
    int buffered() const { return m_end - m_begin; }
    void consume(int count) { m_begin += count; }
    void clear() { m_begin = m_end = 0; }

private:
    // The bytes live in [m_begin, m_end) of m_storage.
    QByteArray m_storage;
    int m_begin = 0;
    int m_end = 0;
};
