#pragma once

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
    int buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};
