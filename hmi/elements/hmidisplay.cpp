/*
 * Sets up the items of a two-state display, writes them out as rows and paints state 1 as its
 * preview. The item keys join these steps: buildProperties creates them, and compile and the base
 * class's drawing read them back by the same strings, so a key is renamed in all places together.
 */
#include "hmidisplay.h"

#include "hmiitems.h"
#include "hmitextform.h"

HmiDisplay::HmiDisplay()
    : m_font(defaultFont())
{
}

void HmiDisplay::buildProperties()
{
    const QString format = QStringLiteral("%.1f");
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    items.state(1);
    items.value("text1", "Text", format);
    items.colors(1, QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
    items.state(2);
    items.value("text2", "Text", format);
    items.colors(2, QColor(Qt::black), QColor(Qt::gray), QColor(Qt::black));
    items.header("headerInputs", "Eingänge");
    items.selection("variable-dinp:hidden", "Unsichtbar");
    items.selection("variable-dinp:state", "Zustand");
    items.selection("variable-ainp:text1", "Textvariable");
}

void HmiDisplay::update()
{
    // This font shows only while the "font" item is empty or does not parse, since readFont then
    // leaves it alone.
    m_font = displayFont();
}

void HmiDisplay::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    form.textLook(1);
    form.textLook(2);
    form.link("variable-dinp:hidden");
    form.link("variable-dinp:state");
    form.link("variable-ainp:text1");
}

QImage *HmiDisplay::draw()
{
    // The null pixmap makes paintBox skip its picture step.
    return drawTextBox(m_font, QPixmap());
}
