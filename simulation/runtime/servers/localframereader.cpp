#include "localframereader.h"

#include "modbuspdulength.h"

bool LocalFrameReader::next(int &unit, QByteArray &pdu)
{
    if (m_buffer.size() < 2)
        return false;
    const int available = m_buffer.size() - 1;
    int length = ModbusPduLength::of(reinterpret_cast<const unsigned char *>(m_buffer.constData()) + 1, available);
    if (length == ModbusPduLength::NeedMore)
        return false;
    if (length == ModbusPduLength::Never || length > MaxPdu)
        length = available;
    if (available < length)
        return false;
    unit = quint8(m_buffer.at(0));
    pdu = m_buffer.mid(1, length);
    m_buffer.remove(0, 1 + length);
    return true;
}
