#pragma once

#include "graphtextmeasure.h"

#include <QHash>
#include <QString>

// Text widths as a test wants them: per point size (8 pin names, 9 titles)
// and text; an unlisted text is 0 wide.
class FixedTextMeasure : public GraphTextMeasure
{
public:
    void setWidth(int pointSize, const QString &text, int width) { widths.insert(key(pointSize, text), width); }

    int width(const QFont &font, const QString &text) const override;
    int height(const QFont &font) const override;
    int lineSpacing(const QFont &font) const override;

    int titleHeight = 15;
    int titleLineSpacing = 15;

private:
    static QString key(int pointSize, const QString &text) { return QString::number(pointSize) + '|' + text; }
    QHash<QString, int> widths;
};
