/*
 * Recolours pictures and cuts shaped pieces out of them. createMaskRegionFromColor turns the
 * pixels of one colour into a region, and createPixmapFromMaskRegion copies what lies inside a
 * region, so the two can be used one after the other. Each result is a new object and the picture
 * itself stays unchanged.
 */
#include "qoxpixmap.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

QoxPixmap::QoxPixmap() = default;

QoxPixmap::QoxPixmap(const QString &fileName, const char *format, Qt::ImageConversionFlags flags)
    : QPixmap(fileName, format, flags)
{
}

QoxPixmap::QoxPixmap(const QoxPixmap &other) = default;

QoxPixmap::QoxPixmap(const QPixmap &other)
    : QPixmap(other)
{
}

QoxPixmap::QoxPixmap(int width, int height)
    : QPixmap(width, height)
{
}

QPixmap QoxPixmap::changeBrightness(int red, int green, int blue) const
{
    // Scale the straight channels: scaling premultiplied ones of a translucent
    // pixel above 100 % would push them past its alpha.
    QImage image = toImage();
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // 200 at 150 % gives 300 and is held at 255; 127 at 200 % gives 254 and stays.
    const auto scaled = [](int channel, int percent) {
        const int value = channel * percent / 100;
        return value > 254 ? 255 : value;
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(scaled(qRed(p), red), scaled(qGreen(p), green),
                            scaled(qBlue(p), blue), qAlpha(p));
        }
    }
    return QPixmap::fromImage(image);
}

QRegion QoxPixmap::createMaskRegionFromColor(QColor color) const
{
    if (isNull())
        return QRegion();
    // MaskOutColor sets the mask where the colour matches, so the region covers the pixels of that
    // colour.
    return QRegion(createMaskFromColor(color, Qt::MaskOutColor));
}

QPixmap QoxPixmap::createPixmapFromMaskRegion(QRegion &region) const
{
    const QRect bounds = region.boundingRect();
    if (bounds.isEmpty())
        return QPixmap();
    QPixmap cut(bounds.size());
    // A new pixmap has undefined content, so the part the clip leaves out must be cleared first.
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setClipRegion(region.translated(-bounds.topLeft()), Qt::ReplaceClip);
    painter.drawPixmap(QRect(QPoint(0, 0), bounds.size()), *this, bounds);
    return cut;
}
