/*
 * Handles a text in a box that an input can hide. buildProperties sets the defaults, compile
 * writes them out, and draw paints a text box without a picture.
 */
#include "hmitext.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "translatetext.h"

HmiText::HmiText()
    : m_font(defaultFont())
{
}

void HmiText::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    items.value("text1", "Text", translateText("Text"));
    // An alpha of 0 makes background and frame fully transparent, so a new element shows its text
    // alone.
    items.colors(1, QColor(0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0));
    items.header("headerInputs", "Eingänge");
    items.selection("variable-dinp:hidden", "Unsichtbar");
}

void HmiText::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    form.textLook(1);
    form.link("variable-dinp:hidden");
}

QImage *HmiText::draw()
{
    // The text keeps one pixel from the box's sides.
    return drawTextBox(m_font, QPixmap(), 1);
}
