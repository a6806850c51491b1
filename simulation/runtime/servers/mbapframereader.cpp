/*
 * Cuts at most one request per call from the buffered bytes, once everything its length field
 * promises has arrived.
 */
#include "mbapframereader.h"

MbapFrameReader::Result MbapFrameReader::take(View &view)
{
    const int size = m_buffer.buffered();
    if (size < 6)
        return NeedMore;
    const char *frame = m_buffer.data();
    // The field counts the unit byte and the PDU: a length of 6 means 12 bytes in all and a PDU of
    // 5.
    const int length = (quint8(frame[4]) << 8) | quint8(frame[5]);
    // After a bad length nothing tells where the next frame starts, so everything buffered is
    // dropped.
    if (length > MaxLength) {
        m_buffer.clear();
        return Broken;
    }
    if (size < 6 + length)
        return NeedMore;
    m_buffer.consume(6 + length);
    view.header = frame;
    if (length < 2) {
        view.headerSize = 6 + length;
        view.pdu = nullptr;
        view.pduSize = 0;
        return Skipped;
    }
    view.headerSize = 7;
    view.pdu = frame + 7;
    view.pduSize = length - 1;
    return Frame;
}

MbapFrameReader::Result MbapFrameReader::next(QByteArray &header, QByteArray &pdu)
{
    View view;
    const Result result = take(view);
    if (result == Frame || result == Skipped) {
        header = QByteArray(view.header, view.headerSize);
        pdu = QByteArray(view.pdu, view.pduSize);
    }
    return result;
}
