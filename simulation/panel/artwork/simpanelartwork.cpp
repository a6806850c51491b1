// Draws the front panels of the tool's editions and saves each through the
// front-panel model: main picture, colour mask and the regions the
// simulation wires (the display, four arrow keys, the red and green LED).
// Usage: SimPanelArtwork <folder>

#include "simfrontmodel.h"
#include "simfrontregions.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// One edition's layout in picture pixels. The main picture and the mask are both drawn from these
// rectangles, so a key's drawing and its clickable area stay together.
struct Panel
{
    const char *file;
    QSize size;
    QRect display;
    // Left, up, down, right.
    QRect keys[4];
    QRect ledRed;
    QRect ledGreen;
    QColor body;
};

QRect keyAt(int x, int y, int size)
{
    return QRect(x, y, size, size);
}

// Cross of four keys centred at (cx, cy).
void cross(Panel &panel, int cx, int cy, int size)
{
    // Leaves 4 pixels between the centre square and each key. For centre (240, 380) and size 40, h
    // is 20: left key at (176, 360), up at (220, 316), down at (220, 404), right at (264, 360).
    const int h = size / 2;
    panel.keys[0] = keyAt(cx - h - size - 4, cy - h, size);
    panel.keys[1] = keyAt(cx - h, cy - h - size - 4, size);
    panel.keys[2] = keyAt(cx - h, cy + h + 4, size);
    panel.keys[3] = keyAt(cx + h + 4, cy - h, size);
}

// Four keys in a row starting at (x, y).
void row(Panel &panel, int x, int y, int size, int gap)
{
    // With x 110, size 52 and gap 18 the keys start at 110, 180, 250 and 320.
    for (int i = 0; i < 4; ++i)
        panel.keys[i] = keyAt(x + i * (size + gap), y, size);
}

// The direction is the key's index in Panel::keys: 0 left, 1 up, 2 down, anything else right. The
// triangle spans half the key: a 40 pixel key gives a = 10 and a triangle 20 wide and high.
QPolygon arrow(const QRect &key, int direction)
{
    const QPoint c = key.center();
    const int a = key.width() / 4;
    switch (direction) {
    case 0:
        return QPolygon({QPoint(c.x() - a, c.y()), QPoint(c.x() + a, c.y() - a), QPoint(c.x() + a, c.y() + a)});
    case 1:
        return QPolygon({QPoint(c.x(), c.y() - a), QPoint(c.x() + a, c.y() + a), QPoint(c.x() - a, c.y() + a)});
    case 2:
        return QPolygon({QPoint(c.x(), c.y() + a), QPoint(c.x() + a, c.y() - a), QPoint(c.x() - a, c.y() - a)});
    default:
        return QPolygon({QPoint(c.x() + a, c.y()), QPoint(c.x() - a, c.y() - a), QPoint(c.x() - a, c.y() + a)});
    }
}

QImage mainPicture(const Panel &panel)
{
    QImage image(panel.size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(panel.body.darker(160), 3));
    p.setBrush(panel.body);
    // The inset of 2 keeps the 3 pixel outline, which is centred on the edge, inside the image.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), 12, 12);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(24, 32, 40));
    p.drawRect(panel.display.adjusted(-4, -4, 4, 4));
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(panel.keys[i], 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        p.drawPolygon(arrow(panel.keys[i], i));
    }
    // The lamps are painted dark, as unlit; SimFrontView lays a region's element picture on top
    // while it is checked.
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(110, 40, 40));
    p.drawEllipse(panel.ledRed);
    p.setBrush(QColor(40, 100, 40));
    p.drawEllipse(panel.ledGreen);
    return image;
}

QImage maskPicture(const Panel &panel)
{
    QImage mask(panel.size, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    // Must keep the order of simFrontRegions, since the loop pairs the two by index. A swap here
    // would give one key another key's colour.
    const QRect areas[] = {panel.display, panel.keys[0], panel.keys[1], panel.keys[2],
                           panel.keys[3], panel.ledRed, panel.ledGreen};
    // Filled without antialiasing: blended edge pixels would carry colours that belong to no
    // region or to a wrong one.
    for (int i = 0; i < 7; ++i)
        p.fillRect(areas[i], QColor(simFrontRegions[i].red, 0, 0));
    return mask;
}

bool save(const Panel &panel, const QString &folder)
{
    SimFrontModel front;
    front.setMainImage(mainPicture(panel));
    front.setMaskImage(maskPicture(panel));
    // The colour built here must equal the one maskPicture() fills with, as it links the region to
    // its area. A zero key or a null modifier means none and is not set.
    for (const SimFrontRegion &region : simFrontRegions) {
        const int row = front.createRegion(QColor(region.red, 0, 0, 255));
        front.setRegionName(row, QLatin1String(region.name));
        if (region.key)
            front.setRegionKey(row, region.key);
        front.setRegionType(row, region.type);
        if (region.modifier)
            front.setRegionModifier(row, QLatin1String(region.modifier));
    }
    return front.save(QDir(folder).filePath(QLatin1String(panel.file)));
}

QList<Panel> panels()
{
    // Each entry starts with empty keys and lamps, which are filled in before append(), because
    // append() stores a copy.
    QList<Panel> list;
    // Display regions one pixel larger than the 4:3 screen they show.
    Panel small{"FrntQuelb.small.smf", QSize(240, 240), QRect(39, 20, 161, 121), {}, {}, {}, QColor(170, 180, 195)};
    cross(small, 120, 192, 22);
    small.ledRed = QRect(190, 170, 14, 14);
    small.ledGreen = QRect(190, 200, 14, 14);
    list.append(small);

    // RectScaler::mapRect() returns one pixel less each way, so this 321x241 region holds a
    // 320x240 display at factor 1.
    Panel quelb{"FrntQuelb-02.smf", QSize(480, 480), QRect(79, 40, 321, 241), {}, {}, {}, QColor(170, 180, 195)};
    cross(quelb, 240, 380, 40);
    quelb.ledRed = QRect(380, 340, 24, 24);
    quelb.ledGreen = QRect(380, 396, 24, 24);
    list.append(quelb);

    Panel zulvak{"FrntZulvak.smf", QSize(480, 480), QRect(79, 60, 321, 241), {}, {}, {}, QColor(220, 215, 200)};
    row(zulvak, 110, 360, 52, 18);
    zulvak.ledRed = QRect(100, 24, 20, 20);
    zulvak.ledGreen = QRect(140, 24, 20, 20);
    list.append(zulvak);

    Panel varnel{"FrntVarnel.smf", QSize(480, 480), QRect(79, 40, 321, 241), {}, {}, {}, QColor(90, 100, 115)};
    cross(varnel, 180, 380, 40);
    varnel.ledRed = QRect(320, 370, 24, 24);
    varnel.ledGreen = QRect(370, 370, 24, 24);
    list.append(varnel);

    Panel pnx{"FrntPnx.smf", QSize(160, 800), QRect(9, 40, 141, 106), {}, {}, {}, QColor(200, 205, 210)};
    cross(pnx, 80, 260, 30);
    pnx.ledRed = QRect(50, 360, 20, 20);
    pnx.ledGreen = QRect(90, 360, 20, 20);
    list.append(pnx);
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any panel is built: QPixmap, which the panel model hands out, needs a GUI
    // application object.
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: SimPanelArtwork <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        err << "cannot make " << folder << "\n";
        return 1;
    }
    for (const Panel &panel : panels()) {
        // Stops at the first failure with code 1; panels saved before it stay on disk.
        if (!save(panel, folder)) {
            err << "cannot write " << panel.file << " in " << folder << "\n";
            return 1;
        }
    }
    return 0;
}
