/*
 * Builds the controls of the pH screen in one uniform look and formats its numbers. The
 * constructor fixes the fonts and colours first; the factory methods then create each control as a
 * child of the page passed in and return it without storing it, so the caller keeps the pointer it
 * needs for later updates.
 */
#include "hmiautoscreenqm71_1private.h"

#include "hmilabel.h"
#include "hmipicturebutton.h"

namespace HmiLib2 {

namespace {

const QString FontFamily = QStringLiteral("DejaVu Sans");

} // namespace

HmiAutoScreenQM71_1Private::HmiAutoScreenQM71_1Private()
    : statusFont(FontFamily, 12, QFont::Bold, false)
    , buttonFont(FontFamily, 12, QFont::Normal, false)
    , valueFont(FontFamily, 16, QFont::Bold, false)
    , captionFont(FontFamily, 16, QFont::Normal, false)
    , smallFont(FontFamily, 10, QFont::Normal, false)
    , smallBoldFont(FontFamily, 10, QFont::Bold, false)
    , dateCaptionFont(FontFamily, 14, QFont::Normal, false)
    , dateFont(FontFamily, 14, QFont::Bold, false)
    , pressedColor(Qt::gray)
    , titleColor(0, 50, 140)
    , textColor(9, 99, 153)
{
}

// The name is optional: with null the object name stays empty, and the label cannot be found by
// name. Text colour varies per label, while the background is fixed to white.
HmiLabel *HmiAutoScreenQM71_1Private::label(QWidget *page, const QRect &rect, const QFont &font, int alignment,
                                            int indent, const QColor &color, const QString &text,
                                            const char *name) const
{
    auto *label = new HmiLabel(page);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setIndent(indent);
    label->setTextColor(color);
    label->setBackgroundColor(Qt::white);
    label->setText(text);
    return label;
}

HmiPictureButton *HmiAutoScreenQM71_1Private::button(QWidget *page, const QRect &rect, const QFont &font,
                                                     const QString &text, const char *name) const
{
    auto *button = new HmiPictureButton(page);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    button->setFont(font);
    button->setText(text);
    button->setTextColor(textColor);
    button->setBackgroundColor(Qt::white);
    button->setPressedBackgroundColor(pressedColor);
    button->setFrameColor(Qt::black);
    return button;
}

// An empty label one pixel high serves as the line: its grey background is what shows, from x = 2
// to 317.
HmiLabel *HmiAutoScreenQM71_1Private::separator(QWidget *page, int y) const
{
    auto *line = new HmiLabel(page);
    line->setGeometry(2, y, 316, 1);
    line->setBackgroundColor(Qt::gray);
    return line;
}

// The locale sets the decimal sign and digit grouping, so 7.0 becomes "7.00" or "7,00".
QString HmiAutoScreenQM71_1Private::fixed(float value) const
{
    return locale.toString(double(value), 'f', 2);
}

} // namespace HmiLib2
