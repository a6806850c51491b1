#pragma once

#include <QPixmap>
#include <QRegion>

// Picture operations with which device pictures are cut into elements.
class QoxPixmap : public QPixmap
{
public:
    QoxPixmap();
    explicit QoxPixmap(const QString &fileName, const char *format = nullptr,
                       Qt::ImageConversionFlags flags = Qt::AutoColor);
    QoxPixmap(const QoxPixmap &other);
    QoxPixmap(const QPixmap &other);
    QoxPixmap(int width, int height);
    QoxPixmap &operator=(const QoxPixmap &other) = default;

    // Percentages per channel (100 keeps it); results above 254 become 255.
    QPixmap changeBrightness(int red, int green, int blue) const;
    QRegion createMaskRegionFromColor(QColor color) const;
    // The part inside region, transparent elsewhere in its bounding rectangle.
    QPixmap createPixmapFromMaskRegion(QRegion &region) const;
};
