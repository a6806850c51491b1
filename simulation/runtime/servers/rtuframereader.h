#pragma once

#include <QByteArray>

// Collects the bytes of one RTU request frame (address, PDU, CRC low byte
// first). A frame is complete when the bytes reach the length its function
// code tells; runs that never complete wait to be dropped.
class RtuFrameReader
{
public:
    // No request frame is longer; a run past it can never complete.
    static constexpr int MaxFrame = 256;

    void append(const QByteArray &bytes);
    // True when a complete frame was cut off the front of the buffer, which
    // frame() then returns: the buffer held exactly the frame's length, or
    // more whose first bytes carry a right CRC (back-to-back requests).
    bool next();
    QByteArray frame() const { return m_frame; }
    bool isEmpty() const { return m_buffer.isEmpty(); }
    int buffered() const { return m_buffer.size(); }
    void clear() { m_buffer.clear(); }

    // The whole frame length for the bytes so far, or a ModbusPduLength code.
    static int expectedLength(const QByteArray &bytes);
    // True when the frame is addressed to address and its CRC is right.
    static bool accepts(const QByteArray &frame, int address);
    // address, pdu and the CRC of both.
    static QByteArray frameFor(int address, const QByteArray &pdu);

private:
    QByteArray m_buffer;
    QByteArray m_frame;
};
