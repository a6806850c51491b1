#include "hmipicture.h"

#include "hmiitems.h"
#include "hmitextform.h"

void HmiPicture::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.selection("picture:1", "Bild 1");
    items.selection("picture:2", "Bild 2");
    items.hideAndLock();
    items.selection("variable-dinp:state", "Zustand");
    items.header("headerOutputs", "Ausgänge");
    items.selection("variable-dout:outputState", "Zustand");
    items.level2();
}

void HmiPicture::update()
{
    // Picture 2 never shows; one that does not read shows the grey canvas.
    loadPictureOrNone(QStringLiteral("picture:1"));
}

void HmiPicture::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.picture("picture:1");
    form.picture("picture:2");
    form.hideAndLock();
    form.link("variable-dinp:state");
    form.link("variable-dout:outputState");
    form.number("level2");
}

QImage *HmiPicture::draw()
{
    const bool painted = prepareCanvas();
    // The picture is the whole preview, at its own size.
    if (!m_picture.isNull())
        m_canvas = m_picture.toImage();
    else if (painted)
        m_canvas.fill(QColor(192, 192, 192));
    return &m_canvas;
}
