#include "graphtextmeasure.h"

#include <QFontMetrics>

int GraphTextMeasure::width(const QFont &font, const QString &text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int GraphTextMeasure::height(const QFont &font) const
{
    return QFontMetrics(font).height();
}

int GraphTextMeasure::lineSpacing(const QFont &font) const
{
    return QFontMetrics(font).lineSpacing();
}

const GraphTextMeasure *GraphTextMeasure::screen()
{
    static const GraphTextMeasure measure;
    return &measure;
}
