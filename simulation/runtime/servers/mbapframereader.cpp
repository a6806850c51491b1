#include "mbapframereader.h"

MbapFrameReader::Result MbapFrameReader::next(QByteArray &header, QByteArray &pdu)
{
    if (m_buffer.size() < 6)
        return NeedMore;
    const int length = (quint8(m_buffer.at(4)) << 8) | quint8(m_buffer.at(5));
    if (length > MaxLength) {
        m_buffer.clear();
        return Broken;
    }
    if (m_buffer.size() < 6 + length)
        return NeedMore;
    if (length < 2) {
        header = m_buffer.left(6 + length);
        pdu.clear();
        m_buffer.remove(0, 6 + length);
        return Skipped;
    }
    header = m_buffer.left(7);
    pdu = m_buffer.mid(7, length - 1);
    m_buffer.remove(0, 6 + length);
    return Frame;
}
