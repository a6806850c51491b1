#include "testpanel.h"

#include <QImage>
#include <QPainter>

namespace {

QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 6) % 256, (y * 12) % 256, 128));
    }
    return image;
}

QImage blankMask(const QSize &size)
{
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    return mask;
}

} // namespace

TestPanel::TestPanel()
{
    const QSize size(40, 20);
    model.setMainImage(picture(size));
    QImage mask = blankMask(size);
    const QRect a(2, 2, 8, 8), b(12, 2, 8, 8), l(22, 2, 6, 6), d(2, 12, 36, 6);
    QPainter painter(&mask);
    painter.fillRect(a, Qt::red);
    painter.fillRect(b, Qt::green);
    painter.fillRect(l, Qt::blue);
    painter.fillRect(d, Qt::yellow);
    painter.end();
    model.setMaskImage(mask);
    keyA = addRegion(Qt::red, SimFrontModel::TypeButton, KeyCodeA, "KeyA");
    keyB = addRegion(Qt::green, SimFrontModel::TypeButton, KeyCodeB, "KeyB");
    led = addRegion(Qt::blue, SimFrontModel::TypeDisplay, KeyCodeLed, "LedGreen");
    display = addRegion(Qt::yellow, SimFrontModel::TypeDisplay, KeyCodeDisplay, "Display");
}

TestPanel::TestPanel(const QSize &displaySize)
{
    const QSize size(displaySize.width() + 40, displaySize.height() + 40);
    model.setMainImage(picture(size));
    QImage mask = blankMask(size);
    // A region one pixel larger than the display: mapped rectangles measure
    // from the left to the right edge.
    const QRect d(10, 10, displaySize.width() + 1, displaySize.height() + 1);
    QPainter painter(&mask);
    painter.fillRect(d, Qt::yellow);
    painter.end();
    model.setMaskImage(mask);
    display = addRegion(Qt::yellow, SimFrontModel::TypeDisplay, KeyCodeDisplay, "Display");
}

int TestPanel::addRegion(const QColor &color, int type, int key, const QString &name)
{
    const int row = model.createRegion(color);
    model.setRegionType(row, type);
    model.setRegionKey(row, key);
    model.setRegionName(row, name);
    // The element stays the model's own: the darkened copy of the region.
    return row;
}
