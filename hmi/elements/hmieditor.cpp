/*
 * Sets up a number field with one look and two limits, writes it out as rows and previews its
 * format text. The limits exist twice, as typed texts under "min" and "max" and as links to analog
 * inputs, and compile writes the typed pair first.
 */
#include "hmieditor.h"

#include "hmiitems.h"
#include "hmitextform.h"

HmiEditor::HmiEditor()
    : m_font(defaultFont())
{
}

void HmiEditor::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    // The suffix 1 is needed although there is one look: textLook(1) and the base class's
    // drawTextBox work with the numbered keys.
    items.value("text1", "Text", QStringLiteral("%.1f"));
    items.colors(1, QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
    // Texts, as the user types them; the device reads them as floats.
    items.value("min", "Minimum", QStringLiteral("-9999.0"));
    items.value("max", "Maximum", QStringLiteral("9999.0"));
    items.hideAndLock();
    items.selection("variable-ainp:min", "Minimum");
    items.selection("variable-ainp:max", "Maximum");
    items.header("headerOutputs", "Ausgänge");
    items.selection("variable-aout:text1", "Variable");
    items.level2();
}

void HmiEditor::update()
{
    // Takes effect in the preview only if the "font" item gives no readable description.
    m_font = displayFont();
}

void HmiEditor::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    form.textLook(1);
    form.decimal("min");
    form.decimal("max");
    form.hideAndLock();
    form.link("variable-ainp:min");
    form.link("variable-ainp:max");
    form.link("variable-aout:text1");
    form.number("level2");
}

QImage *HmiEditor::draw()
{
    return drawTextBox(m_font, QPixmap());
}
