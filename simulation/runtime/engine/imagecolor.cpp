/*
 * Swaps one exact colour in an image, comparing pixels as whole 32-bit values after conversion to
 * ARGB32.
 */
#include "imagecolor.h"

QImage replaceImageColor(const QImage &image, const QColor &from, const QColor &to)
{
    const QRgb fromRgb = from.rgba();
    // Taken only when all four channels are 0. The result starts out transparent and receives just
    // the pixels that do not match.
    if (to.rgba() == 0) {
        QImage result(image.size(), QImage::Format_ARGB32);
        result.fill(Qt::transparent);
        const QImage source = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if (in[x] != fromRgb)
                    out[x] = in[x];
        }
        return result;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb toRgb = to.rgba();
    // If the image already is ARGB32, the copy shares its pixels until scanLine detaches it, so
    // the caller's image stays unchanged.
    for (int y = 0; y < result.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (line[x] == fromRgb)
                line[x] = toRgb;
    }
    return result;
}
