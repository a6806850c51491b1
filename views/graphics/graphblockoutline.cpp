#include "graphblockoutline.h"

#include "graphtextmeasure.h"

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <algorithm>

class GraphBlockOutline::Private
{
public:
    Private()
        : labelFont(QStringLiteral("DejaVu Sans"), 8)
        , titleFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, false)
    {
    }

    // The smallest multiple of the grid not below v.
    int ceil(int v) const { return ((v + grid - 1) / grid) * grid; }

    const int grid = 10;
    QFont labelFont;
    QFont titleFont;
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

int GraphBlockOutline::widestClassText(const QList<QMap<QString, QVariant> *> &pins) const
{
    int widest = 0;
    for (const QMap<QString, QVariant> *pin : pins)
        widest = std::max(widest, d->measure->width(d->labelFont, pin->value(QStringLiteral("classText")).toString()));
    return widest;
}

void GraphBlockOutline::layout(QMap<QString, QVariant> &block,
                               const QList<QMap<QString, QVariant> *> &pins) const
{
    using PinList = QList<QMap<QString, QVariant> *>;
    const int g = d->grid;
    const int half = g / 2;
    const GraphTextMeasure &measure = *d->measure;

    PinList top, left, bottom, right;
    for (QMap<QString, QVariant> *pin : pins) {
        const QString typeClass = pin->value(QStringLiteral("typeClass")).toString();
        if (typeClass == QLatin1String("InputBool"))
            top.append(pin);
        else if (typeClass == QLatin1String("InputFloat"))
            left.append(pin);
        else if (typeClass == QLatin1String("OutputBool"))
            bottom.append(pin);
        else if (typeClass == QLatin1String("OutputFloat"))
            right.append(pin);
    }
    const int nT = top.size(), nL = left.size(), nB = bottom.size(), nR = right.size();
    const int maxTB = std::max(nT, nB);
    const int maxLR = std::max(nL, nR);
    const int wT = widestClassText(top);
    const int wL = widestClassText(left);
    const int wB = widestClassText(bottom);
    const int wR = widestClassText(right);

    const int leftMargin = d->ceil(wL + g);
    const int rightMargin = d->ceil(wR);

    const QString className = block.value(QStringLiteral("className")).toString();
    const QString userText = block.value(QStringLiteral("userText")).toString();
    const int wTitle = std::max(measure.width(d->titleFont, userText), measure.width(d->titleFont, className));
    const int titleHeight = measure.height(d->titleFont);
    int hTitle = titleHeight;
    if (!className.isEmpty() && userText != className)
        hTitle += measure.lineSpacing(d->titleFont);

    int W = std::max(leftMargin + d->ceil(wTitle) + rightMargin, maxTB * g + leftMargin + rightMargin);
    if (W < 50)
        W = 50;
    if (block.value(QStringLiteral("type")).toInt() == 953 && W < 120)
        W = 120;
    int H = std::max(hTitle + wT + g + wB, (maxLR + 1) * g);
    H = d->ceil(H);
    W = d->ceil(W);

    const QRectF centerRect(g + leftMargin - half, g + wT + half, W - leftMargin - rightMargin,
                            H - wT - wB - 2 * half);
    block.insert(QStringLiteral("innerRect"), QRectF(g, g, W, H));
    block.insert(QStringLiteral("centerRect"), centerRect);

    const int cw = int(centerRect.width());
    auto place = [](QMap<QString, QVariant> *pin, const QPointF &from, const QPointF &to, const QPointF &text) {
        pin->insert(QStringLiteral("connector"), QLineF(from, to));
        pin->insert(QStringLiteral("textStart"), text);
    };
    auto labelWidth = [&](const QMap<QString, QVariant> *pin) {
        return measure.width(d->labelFont, pin->value(QStringLiteral("classText")).toString());
    };

    int x0 = ((cw / g - nT) / 2) * g + leftMargin + g;
    for (int i = 0; i < nT; ++i) {
        const int x = x0 + i * g;
        place(top[i], QPointF(x, g), QPointF(x, g - half),
              QPointF(x + g - titleHeight / 2, g + labelWidth(top[i]) + 2));
    }
    int y0 = (((H / g - nL - 1) / 2) + 1) * g + g;
    for (int j = 0; j < nL; ++j) {
        const int y = y0 + j * g;
        place(left[j], QPointF(g, y), QPointF(g - half, y), QPointF(g + 2, y + 4));
    }
    x0 = ((cw / g - nB) / 2) * g + leftMargin + g;
    for (int k = 0; k < nB; ++k) {
        const int x = x0 + k * g;
        place(bottom[k], QPointF(x, H + g), QPointF(x, H + g + half),
              QPointF(x + g - titleHeight / 2, H + g - 2));
    }
    y0 = (((H / g - nR - 1) / 2) + 1) * g + g;
    for (int l = 0; l < nR; ++l) {
        const int x = W + g;
        const int y = y0 + l * g;
        place(right[l], QPointF(x, y), QPointF(x + half, y),
              QPointF(x - labelWidth(right[l]) - 1, y + 4));
    }
}
