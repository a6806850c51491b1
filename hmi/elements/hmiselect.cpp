/*
 * Handles a field whose value is picked from an editable list of entries. buildProperties sets the
 * defaults, compile writes the items after the geometry, and draw paints an aligned box with a
 * fixed word, so editing the list leaves the preview as it was.
 */
#include "hmiselect.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "translatetext.h"

void HmiSelect::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    // The colour keys of the select carry no number.
    items.value("textColor", "Farbe", QColor(Qt::black));
    items.value("backColor", "Hintergrund", QColor(Qt::white));
    items.value("frameColor", "Rahmen", QColor(Qt::black));
    items.header("headerData", "Daten");
    // The default list is translated whole, numbers included, so a translation has to keep the
    // "1=" and "2=" parts.
    items.value("list", "Liste", translateText("1=Wert 1;2=Wert 2"));
    items.hideAndLock();
    items.header("headerOutputs", "Ausgänge");
    items.selection("variable-aout:text1", "Variable");
    items.level2();
}

void HmiSelect::compile(QStringList &lines)
{
    // The list's entries go to the device as written, "=" and all.
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    // Written one by one, since these keys lack the number that the numbered looks have.
    form.color("textColor");
    form.color("backColor");
    form.color("frameColor");
    form.textList("list");
    form.hideAndLock();
    form.link("variable-aout:text1");
    form.number("level2");
}

QImage *HmiSelect::draw()
{
    return drawAlignedBox(m_font, itemLook(QString()), translateText("Auswahl"));
}
