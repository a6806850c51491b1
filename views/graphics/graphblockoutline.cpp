/*
 * Computes where a block's body, its title area and its pins lie on a grid of 10. layout() reads
 * the texts from the maps, measures the title and hands plain values to place(), which does the
 * arithmetic; the result is then copied back into the maps. Results made with the screen's measure
 * are kept per thread and reused when everything in their key agrees. Any other measure set
 * through setMeasure() bypasses that store.
 */
#include "graphblockoutline.h"

#include "graphtextmeasure.h"

#include <QFont>
#include <QHash>
#include <QVector>
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <algorithm>

class GraphBlockOutline::Private
{
public:
    // Every block has an outline: its fonts share two made once. They are
    // never destroyed, as a font destroyed after the application object
    // would reach for font data that is gone.
    Private()
        : labelFont(sharedLabelFont())
        , titleFont(sharedTitleFont())
    {
    }
    static const QFont &sharedLabelFont()
    {
        static const QFont *font = new QFont(QStringLiteral("DejaVu Sans"), 8);
        return *font;
    }
    static const QFont &sharedTitleFont()
    {
        static const QFont *font = new QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, false);
        return *font;
    }

    // The smallest multiple of the grid not below v.
    int ceil(int v) const { return ((v + grid - 1) / grid) * grid; }

    const int grid = 10;
    QFont labelFont;
    QFont titleFont;
    // Borrowed, not owned: a measure set from outside must live as long as the outline uses it.
    const GraphTextMeasure *measure = GraphTextMeasure::screen();
};

GraphBlockOutline::GraphBlockOutline()
    : d(new Private)
{
}

GraphBlockOutline::~GraphBlockOutline()
{
    delete d;
}

void GraphBlockOutline::setMeasure(const GraphTextMeasure *measure)
{
    d->measure = measure ? measure : GraphTextMeasure::screen();
}

// Takes the pins of all sides together, unlike place(), which finds the widest name of each side
// by itself.
int GraphBlockOutline::widestClassText(const QList<QMap<QString, QVariant> *> &pins) const
{
    int widest = 0;
    for (const QMap<QString, QVariant> *pin : pins)
        widest = std::max(widest, d->measure->width(d->labelFont, pin->value(QStringLiteral("classText")).toString()));
    return widest;
}

// What a layout writes: the block's two rectangles and, for every pin in the
// order given, its connector and text start when it sits on a known side.
struct GraphBlockOutline::Placement
{
    struct Pin
    {
        // Stays false for a pin whose side is unknown; layout() then leaves that pin's map as it
        // was.
        bool placed = false;
        QLineF connector;
        QPointF textStart;
    };
    QRectF innerRect;
    QRectF centerRect;
    QVector<Pin> pins;
};

// Layouts made with the screen's measure, by what they depend on. A page
// holds thousands of blocks of a few types whose texts differ only in
// their width, and each would be laid out alike.
struct GraphBlockOutline::RememberedLayouts
{
    // When this many layouts are stored, the whole table is dropped and filled anew, which bounds
    // the memory without tracking the age of entries.
    static constexpr int MaxEntries = 4096;
    int generation = -1;
    QHash<QString, Placement> placements;
};

GraphBlockOutline::RememberedLayouts &GraphBlockOutline::rememberedLayouts()
{
    // One table per thread, so lookups and inserts need no lock.
    static thread_local RememberedLayouts layouts;
    return layouts;
}

// The pointers must be valid; the maps stay the caller's and are changed in place.
void GraphBlockOutline::layout(QMap<QString, QVariant> &block,
                               const QList<QMap<QString, QVariant> *> &pins) const
{
    const QString className = block.value(QStringLiteral("className")).toString();
    const QString userText = block.value(QStringLiteral("userText")).toString();
    const bool wide = block.value(QStringLiteral("type")).toInt() == 953;
    QStringList typeClasses;
    QStringList classTexts;
    for (const QMap<QString, QVariant> *pin : pins) {
        typeClasses.append(pin->value(QStringLiteral("typeClass")).toString());
        classTexts.append(pin->value(QStringLiteral("classText")).toString());
    }
    const GraphTextMeasure &measure = *d->measure;
    const int wTitle = std::max(measure.width(d->titleFont, userText), measure.width(d->titleFont, className));
    // A class name "AND" with the user text "AND" takes one line, with "Pump" two; an empty class
    // name leaves one line whatever the user text is.
    const bool twoLines = !className.isEmpty() && userText != className;

    Placement placement;
    // The key does not say which measure was used, so only layouts of the screen's measure may be
    // stored or looked up.
    if (d->measure == GraphTextMeasure::screen()) {
        // Width 47 on two lines without the wide rule starts the key as "472n"; the letter ends
        // the number. Control characters part the pin fields, so that neighbouring names do not
        // run together. The user text enters only through wTitle and twoLines.
        QString key = QString::number(wTitle) + QLatin1Char(twoLines ? '2' : '1') + QLatin1Char(wide ? 'w' : 'n')
                      + className;
        for (int i = 0; i < typeClasses.size(); ++i)
            key += QLatin1Char('\x1f') + typeClasses.at(i) + QLatin1Char('\x1e') + classTexts.at(i);
        RememberedLayouts &layouts = rememberedLayouts();
        // Pin names are in the key as text, not as widths, so stored layouts no longer fit once
        // the screen's measure changes; another generation number empties the table.
        if (layouts.generation != GraphTextMeasure::screenGeneration()) {
            layouts.placements.clear();
            layouts.generation = GraphTextMeasure::screenGeneration();
        }
        const auto known = layouts.placements.constFind(key);
        if (known != layouts.placements.constEnd()) {
            placement = known.value();
        } else {
            placement = place(typeClasses, classTexts, wTitle, twoLines, wide);
            if (layouts.placements.size() >= RememberedLayouts::MaxEntries)
                layouts.placements.clear();
            layouts.placements.insert(key, placement);
        }
    } else {
        placement = place(typeClasses, classTexts, wTitle, twoLines, wide);
    }

    block.insert(QStringLiteral("innerRect"), placement.innerRect);
    block.insert(QStringLiteral("centerRect"), placement.centerRect);
    for (int i = 0; i < pins.size(); ++i) {
        // place() makes one entry per pin in the order given, placed or not, so the same index
        // fits both lists.
        const Placement::Pin &pin = placement.pins.at(i);
        if (!pin.placed)
            continue;
        pins.at(i)->insert(QStringLiteral("connector"), pin.connector);
        pins.at(i)->insert(QStringLiteral("textStart"), pin.textStart);
    }
}

GraphBlockOutline::Placement GraphBlockOutline::place(const QStringList &typeClasses, const QStringList &classTexts, int wTitle,
                                   bool twoLines, bool wide) const
{
    const int g = d->grid;
    const int half = g / 2;
    const GraphTextMeasure &measure = *d->measure;

    Placement placement;
    placement.pins.resize(typeClasses.size());
    QVector<int> top, left, bottom, right;
    // The sides collect indexes rather than names, so each result goes back to its own pin however
    // the sides are mixed in the list.
    for (int i = 0; i < typeClasses.size(); ++i) {
        const QString &typeClass = typeClasses.at(i);
        if (typeClass == QLatin1String("InputBool"))
            top.append(i);
        else if (typeClass == QLatin1String("InputFloat"))
            left.append(i);
        else if (typeClass == QLatin1String("OutputBool"))
            bottom.append(i);
        else if (typeClass == QLatin1String("OutputFloat"))
            right.append(i);
    }
    auto labelWidth = [&](int pin) { return measure.width(d->labelFont, classTexts.at(pin)); };
    auto widest = [&](const QVector<int> &side) {
        int w = 0;
        for (int pin : side)
            w = std::max(w, labelWidth(pin));
        return w;
    };
    const int nT = top.size(), nL = left.size(), nB = bottom.size(), nR = right.size();
    const int maxTB = std::max(nT, nB);
    const int maxLR = std::max(nL, nR);
    const int wT = widest(top);
    const int wL = widest(left);
    const int wB = widest(bottom);
    const int wR = widest(right);

    // The added unit keeps a margin even without left pins; a widest name of 23 gives 33, rounded
    // up to 40.
    const int leftMargin = d->ceil(wL + g);
    const int rightMargin = d->ceil(wR);

    const int titleHeight = measure.height(d->titleFont);
    int hTitle = titleHeight;
    if (twoLines)
        hTitle += measure.lineSpacing(d->titleFont);

    // The second term keeps one grid column per top or bottom pin between the margins. With
    // margins of 40 and 20 and a title 47 wide, the first term gives 40 + 50 + 20 = 110.
    int W = std::max(leftMargin + d->ceil(wTitle) + rightMargin, maxTB * g + leftMargin + rightMargin);
    if (W < 50)
        W = 50;
    if (wide && W < 120)
        W = 120;
    // The widths of top and bottom names count as height here. A title 15 high with top names 20
    // wide and no bottom pins gives 45, rounded up to 50; three pins on the left alone would need
    // 40.
    int H = std::max(hTitle + wT + g + wB, (maxLR + 1) * g);
    H = d->ceil(H);
    W = d->ceil(W);

    // A body 110 wide with margins of 40 and 20 gives x = 45 and a width of 50. H was chosen so
    // that the height left here is never less than hTitle.
    const QRectF centerRect(g + leftMargin - half, g + wT + half, W - leftMargin - rightMargin,
                            H - wT - wB - 2 * half);
    placement.innerRect = QRectF(g, g, W, H);
    placement.centerRect = centerRect;

    const int cw = int(centerRect.width());
    auto put = [&](int pin, const QPointF &from, const QPointF &to, const QPointF &text) {
        Placement::Pin &placed = placement.pins[pin];
        placed.placed = true;
        placed.connector = QLineF(from, to);
        placed.textStart = text;
    };

    // Centres the pins in whole units, which keeps them on the grid: with cw = 50 and two pins, (5
    // - 2) / 2 = 1 and the first x is 10 + 40 + 10 = 60. W left a column for every pin, so the
    // difference is not negative.
    int x0 = ((cw / g - nT) / 2) * g + leftMargin + g;
    for (int i = 0; i < nT; ++i) {
        const int x = x0 + i * g;
        // The text starts its own width plus 2 below the edge, so a name running upwards from
        // there ends 2 inside the body.
        put(top[i], QPointF(x, g), QPointF(x, g - half), QPointF(x + g - titleHeight / 2, g + labelWidth(top[i]) + 2));
    }
    // The added 1 keeps the first pin at least one unit below the top edge: with H = 50 and two
    // pins, (5 - 2 - 1) / 2 + 1 = 2 and the first y is 30.
    int y0 = (((H / g - nL - 1) / 2) + 1) * g + g;
    for (int j = 0; j < nL; ++j) {
        const int y = y0 + j * g;
        put(left[j], QPointF(g, y), QPointF(g - half, y), QPointF(g + 2, y + 4));
    }
    x0 = ((cw / g - nB) / 2) * g + leftMargin + g;
    for (int k = 0; k < nB; ++k) {
        const int x = x0 + k * g;
        put(bottom[k], QPointF(x, H + g), QPointF(x, H + g + half), QPointF(x + g - titleHeight / 2, H + g - 2));
    }
    y0 = (((H / g - nR - 1) / 2) + 1) * g + g;
    for (int l = 0; l < nR; ++l) {
        const int x = W + g;
        const int y = y0 + l * g;
        // Each name starts its own width before the edge, so the names on this side line up at
        // their ends, 1 short of it.
        put(right[l], QPointF(x, y), QPointF(x + half, y), QPointF(x - labelWidth(right[l]) - 1, y + 4));
    }
    return placement;
}
