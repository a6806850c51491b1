#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// The fuzz input read front to back; past its end every read gives zeros
// (or fewer bytes), so a target never reads out of bounds.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *bytes, size_t size)
        : m_bytes(bytes)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_at >= m_size; }
    int byte() { return m_at < m_size ? m_bytes[m_at++] : 0; }
    int word() { return byte() << 8 | byte(); }
    QByteArray bytes(int n)
    {
        const int count = int(qMin<size_t>(size_t(qMax(0, n)), m_size - qMin(m_at, m_size)));
        QByteArray out(reinterpret_cast<const char *>(m_bytes) + m_at, count);
        m_at += size_t(count);
        return out;
    }

private:
    const uint8_t *m_bytes;
    size_t m_size;
    size_t m_at = 0;
};
