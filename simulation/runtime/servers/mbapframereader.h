#pragma once

#include "streambuffer.h"

#include <QByteArray>

// Cuts Modbus TCP requests out of a byte stream by the MBAP length field:
// joined requests come out one by one, a split one once it is whole.
class MbapFrameReader
{
public:
    enum Result {
        NeedMore, // nothing whole yet
        Frame,    // header and pdu hold a request
        Skipped,  // a frame too short to hold a function code was consumed (header set)
        Broken,   // a length no request can have: close the connection
    };

    // Larger lengths cannot come from a Modbus master (PDU at most 253 bytes).
    static constexpr int MaxLength = 254;

    // A request inside the reader's buffer, valid until bytes are added.
    struct View
    {
        const char *header = nullptr; // 7 bytes, or 6 + length for a skipped frame
        int headerSize = 0;
        const char *pdu = nullptr;
        int pduSize = 0;
    };

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    Result next(QByteArray &header, QByteArray &pdu);
    // The next request without copying it, consumed as by next.
    Result take(View &view);

    // Room for `size` more bytes, filled in place (a socket read), then
    // committed with the count written.
    char *room(int size) { return m_buffer.room(size); }
    void commit(int count) { m_buffer.commit(count); }

    int buffered() const { return m_buffer.buffered(); }
    void clear() { m_buffer.clear(); }

private:
    StreamBuffer m_buffer;
};
