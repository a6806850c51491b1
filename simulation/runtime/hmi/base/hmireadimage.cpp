#include "hmireadimage.h"

#include <QBuffer>
#include <QImageReader>

QImage hmiReadImage(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // A named format is the only one taken: Qt would otherwise try the
    // others when the data is not of that format.
    reader.setAutoDetectImageFormat(!format);
    // Only the header is read here; the size decides before read() allocates.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > HmiImageMaximumSide || size.height() > HmiImageMaximumSide)
        return QImage();
    return reader.read();
}
