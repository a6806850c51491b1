#pragma once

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

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    Result next(QByteArray &header, QByteArray &pdu);
    int buffered() const { return m_buffer.size(); }
    void clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};
