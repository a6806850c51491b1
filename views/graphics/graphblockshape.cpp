/*
 * Works out one block's size, text rectangle and pin points. The setters only store values, and
 * the old geometry stands until layout() runs again. layout() uses fixed rules for the types that
 * fixedPins() lists; for the others it passes the texts and pins as maps through the outline and
 * moves the answer back by the outline's offset of 10.
 */
#include "graphblockshape.h"

#include "graphtextmeasure.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// Which pins a block of fixed look carries.
struct FixedPins
{
    bool floatIn = false;
    bool floatOut = false;
    bool boolIn = false;
    bool boolOut = false;
};

// False means that the type has no fixed look and is left to the outline; 991 has one but carries
// no pins.
bool fixedPins(int type, FixedPins &pins)
{
    switch (type) {
    case 135: case 901: case 907: pins.floatOut = true; return true;
    case 136: case 902: case 908: pins.boolOut = true; return true;
    case 903: case 905: case 909: case 951: pins.floatIn = true; return true;
    case 904: case 906: case 910: case 952: pins.boolIn = true; return true;
    case 911: case 913: pins.floatIn = pins.floatOut = true; return true;
    case 912: case 914: pins.boolIn = pins.boolOut = true; return true;
    case 991: return true;
    default: return false;
    }
}

// Every block's shape shares the one font, made once and never destroyed:
// a font destroyed after the application object would reach for font data
// that is gone.
const QFont &shapeFont()
{
    static const QFont *font = new QFont(QStringLiteral("DejaVu Sans"), 8);
    return *font;
}

const char *const typeClassOfSide[] = {"InputBool", "OutputFloat", "OutputBool", "InputFloat"};
// Both loops of standardLayout() walk the sides in this order. The second finds its pins in
// pinMaps by counting on, so it must match the first.
const int sideOrder[] = {0, 3, 2, 1};

} // namespace

GraphBlockShape::GraphBlockShape()
    : font(shapeFont())
    , measure(GraphTextMeasure::screen())
{
}

void GraphBlockShape::setMeasure(const GraphTextMeasure *m)
{
    measure = m ? m : GraphTextMeasure::screen();
    // Gets the pointer as given, null included, since the outline falls back to the screen's
    // measure by itself.
    outline.setMeasure(m);
}

// Clears geometry and pin names only; type, texts, font and measure are kept.
void GraphBlockShape::reset()
{
    size = QSizeF(0, 0);
    textRect = QRect();
    connectors.clear();
    textStarts.clear();
    pinNames.clear();
}

void GraphBlockShape::setType(int t)
{
    type = t;
}

void GraphBlockShape::setTexts(const QString &cls, const QString &user)
{
    className = cls;
    userText = user;
}

void GraphBlockShape::setPinNames(int side, const QStringList &names)
{
    pinNames[side] = names;
}

void GraphBlockShape::layout()
{
    if (!fixedLayout())
        standardLayout();
}

bool GraphBlockShape::fixedLayout()
{
    FixedPins pins;
    if (!fixedPins(type, pins))
        return false;
    const int tw = measure->width(font, userText);
    // A text 33 wide gives the minimum of 50, one of 72 gives 82. For 951 and 135 the minimum is
    // 90, which a text of 80 reaches by itself.
    const int w = ((type == 951 || type == 135) && tw < 80) ? 90 : std::max(tw + 10, 50);
    const int h = 35;
    size = QSizeF(w, h);
    textRect = QRect(QPoint(0, 0), QPoint(w - 1, 34));
    // Emptied first, so that a repeated layout does not add its points to the old ones.
    for (int side : {3, 0, 1, 2})
        connectors[side].clear();
    // snap() rounds up: half the height is 17 and becomes 20, and a width of 50 puts the top and
    // bottom pins at 30.
    const int midY = snap(int(std::trunc(h / 2.0)));
    const int midX = snap(int(std::trunc(w / 2.0)));
    if (pins.floatIn)
        connectors[3].append(QPointF(0, midY));
    if (pins.floatOut)
        connectors[1].append(QPointF(w, midY));
    if (pins.boolIn)
        connectors[0].append(QPointF(midX, 0));
    if (pins.boolOut)
        connectors[2].append(QPointF(midX, h));
    return true;
}

void GraphBlockShape::standardLayout()
{
    QMap<QString, QVariant> block;
    block.insert(QStringLiteral("className"), className);
    block.insert(QStringLiteral("userText"), userText);
    block.insert(QStringLiteral("type"), type);

    pinMaps.clear();
    for (int side : sideOrder) {
        for (const QString &name : pinNames.value(side)) {
            QMap<QString, QVariant> pin;
            pin.insert(QStringLiteral("typeClass"), QString::fromLatin1(typeClassOfSide[side]));
            pin.insert(QStringLiteral("classText"), name);
            pinMaps.append(pin);
        }
    }
    // References are taken once the list stops growing.
    QList<QMap<QString, QVariant> *> refs;
    for (QMap<QString, QVariant> &pin : pinMaps)
        refs.append(&pin);
    outline.layout(block, refs);

    const QRectF inner = block.value(QStringLiteral("innerRect")).toRectF();
    size = inner.size();
    const QRectF center = block.value(QStringLiteral("centerRect")).toRectF();
    const int left = qRound(center.x());
    const int top = qRound(center.y());
    // QRect takes inclusive corners: a centre starting at 45 and 50 wide ends at 94, and runs from
    // 35 to 84 once the offset is taken off.
    const int right = left + qRound(center.width()) - 1;
    const int bottom = top + qRound(center.height()) - 1;
    textRect = QRect(QPoint(left - 10, top - 10), QPoint(right - 10, bottom - 10));

    const QPointF shift(10, 10);
    int next = 0;
    for (int side : sideOrder) {
        const int n = pinNames.value(side).size();
        QVector<QPointF> &points = connectors[side];
        QVector<QPointF> &starts = textStarts[side];
        points.clear();
        starts.clear();
        for (int i = 0; i < n; ++i, ++next) {
            const QMap<QString, QVariant> &pin = pinMaps.at(next);
            // p1 is the connector's end on the body edge; p2 lies half a unit outside and is not
            // needed.
            points.append(pin.value(QStringLiteral("connector")).toLineF().p1() - shift);
            starts.append(pin.value(QStringLiteral("textStart")).toPointF() - shift);
        }
    }
}
