/*
 * Cuts request frames out of a run of bytes by their expected length, and checks or builds their
 * CRC. Bytes enter through append, next moves one whole frame out of the buffer, and accepts tells
 * whether a frame has the given address and is intact.
 */
#include "rtuframereader.h"

#include "modbuspdulength.h"

#include "jvncrc.h"

int RtuFrameReader::expectedLength(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return ModbusPduLength::NeedMore;
    const int pdu = ModbusPduLength::of(reinterpret_cast<const unsigned char *>(bytes.constData()) + 1,
                                        bytes.size() - 1);
    if (pdu < 0)
        return pdu;
    if (pdu + 3 > MaxFrame)
        return ModbusPduLength::Never;
    // Address and CRC add three bytes: a 5-byte read request makes an 8-byte frame.
    return pdu + 3;
}

void RtuFrameReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    // A run that can never complete is not kept growing.
    if (m_buffer.size() > 2 * MaxFrame)
        m_buffer.clear();
}

bool RtuFrameReader::next()
{
    const int expected = expectedLength(m_buffer);
    if (expected < 0 || m_buffer.size() < expected)
        return false;
    // A frame alone in the buffer is cut without a CRC check, which is left to accepts. With more
    // bytes behind it, the CRC must confirm the boundary.
    if (m_buffer.size() > expected
        && modbusCrc16(reinterpret_cast<const unsigned char *>(m_buffer.constData()), expected) != 0)
        return false;
    m_frame = m_buffer.left(expected);
    m_buffer.remove(0, expected);
    return true;
}

bool RtuFrameReader::accepts(const QByteArray &frame, int address)
{
    if (frame.size() < 4 || address < 0 || quint8(frame.at(0)) != address)
        return false;
    return modbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size()) == 0;
}

QByteArray RtuFrameReader::frameFor(int address, const QByteArray &pdu)
{
    QByteArray frame;
    frame.append(char(address));
    frame.append(pdu);
    const unsigned short crc = modbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size());
    // The upper half goes first: accepts needs this order to get zero over the whole frame.
    frame.append(char(crc >> 8));
    frame.append(char(crc & 0xFF));
    return frame;
}
