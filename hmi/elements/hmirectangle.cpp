/*
 * Describes a flat area by a background colour and a hiding input, writes both after the geometry,
 * and previews the colour alone.
 */
#include "hmirectangle.h"

#include "hmiitems.h"
#include "hmitextform.h"

void HmiRectangle::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.value("backColor1", "Farbe", QColor(Qt::gray));
    items.header("headerInputs", "Eingänge");
    items.selection("variable-dinp:hidden", "Unsichtbar");
}

void HmiRectangle::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.color("backColor1");
    form.link("variable-dinp:hidden");
}

QImage *HmiRectangle::draw()
{
    // No frame: the colour is the whole preview.
    if (prepareCanvas())
        m_canvas.fill(itemColor(QStringLiteral("backColor1")));
    // Returned unfilled when prepareCanvas says no; it points to a member, so callers must not
    // delete it.
    return &m_canvas;
}
