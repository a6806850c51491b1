/*
 * Finds the end of each request in a stream that has no length field, and hands it out in place or
 * as a copy.
 */
#include "localframereader.h"

#include "modbuspdulength.h"

bool LocalFrameReader::take(int &unit, const char *&pdu, int &size)
{
    // The unit byte and the function code must be there before a length can be judged.
    if (m_buffer.buffered() < 2)
        return false;
    const char *frame = m_buffer.data();
    const int available = m_buffer.buffered() - 1;
    int length = ModbusPduLength::of(reinterpret_cast<const unsigned char *>(frame) + 1, available);
    if (length == ModbusPduLength::NeedMore)
        return false;
    // Taking what is there makes the next test pass, so an impossible length cannot hold up the
    // stream waiting for bytes.
    if (length == ModbusPduLength::Never || length > MaxPdu)
        length = available;
    if (available < length)
        return false;
    unit = quint8(frame[0]);
    pdu = frame + 1;
    size = length;
    m_buffer.consume(1 + length);
    return true;
}

bool LocalFrameReader::next(int &unit, QByteArray &pdu)
{
    const char *bytes = nullptr;
    int size = 0;
    if (!take(unit, bytes, size))
        return false;
    pdu = QByteArray(bytes, size);
    return true;
}
