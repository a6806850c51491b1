#pragma once

#include "streambuffer.h"

#include <QByteArray>

// Cuts [unit][PDU] requests of the local socket out of a byte stream by the
// PDU-length rule. Function codes whose length cannot be told, and lengths
// no request can have, take whatever is there (the core refuses them).
class LocalFrameReader
{
public:
    static constexpr int MaxPdu = 253;

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // True with unit and pdu set when a request was cut.
    bool next(int &unit, QByteArray &pdu);
    // The same without copying: pdu points into the reader's buffer and
    // stays valid until bytes are added.
    bool take(int &unit, const char *&pdu, int &size);

    // Room for `size` more bytes, filled in place (a socket read), then
    // committed with the count written.
    char *room(int size) { return m_buffer.room(size); }
    void commit(int count) { m_buffer.commit(count); }

    int buffered() const { return m_buffer.buffered(); }

private:
    StreamBuffer m_buffer;
};
