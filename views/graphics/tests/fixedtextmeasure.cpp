/*
 * Answers text measurements from a table and two settable numbers, so the results do not depend on
 * installed fonts.
 */
#include "fixedtextmeasure.h"

#include <QFont>

int FixedTextMeasure::width(const QFont &font, const QString &text) const
{
    return widths.value(key(font.pointSize(), text), 0);
}

int FixedTextMeasure::height(const QFont &) const
{
    return titleHeight;
}

int FixedTextMeasure::lineSpacing(const QFont &) const
{
    return titleLineSpacing;
}
