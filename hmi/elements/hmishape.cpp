/*
 * Handles a plain figure with two sets of fill and frame colour and no text. buildProperties
 * creates the sets in a loop and compile names the same four colour keys, so the two have to be
 * changed together. draw paints with the first set and chooses the figure by the "shape" number.
 */
#include "hmishape.h"

#include "hmiitems.h"
#include "hmitextform.h"

#include <QPainter>

void HmiShape::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.enumeration("shape", "Form", 1, "1=Rechteck;2=Abgerundetes Rechteck;3=Ellipse");
    for (int n = 1; n <= 2; ++n) {
        const QByteArray number = QByteArray::number(n);
        items.state(n);
        items.value(("foreColor" + number).constData(), "Farbe", QColor(Qt::white));
        items.value(("frameColor" + number).constData(), "Rahmen", QColor(Qt::black));
    }
    items.hideAndLock();
    items.selection("variable-dinp:state", "Zustand");
    items.header("headerOutputs", "Ausgänge");
    items.selection("variable-dout:outputState", "Zustand");
    items.level2();
}

void HmiShape::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.number("shape");
    // Fill comes before frame and the first set before the second; this order is the order of the
    // lines.
    for (const char *key : {"foreColor1", "frameColor1", "foreColor2", "frameColor2"})
        form.color(key);
    form.hideAndLock();
    form.link("variable-dinp:state");
    form.link("variable-dout:outputState");
    form.number("level2");
}

QImage *HmiShape::draw()
{
    if (!prepareCanvas())
        return &m_canvas;
    QPainter painter(&m_canvas);
    // Pen and brush are set once, before the switch, and serve whichever figure is drawn.
    painter.setPen(itemColor(QStringLiteral("frameColor1")));
    painter.setBrush(QBrush(itemColor(QStringLiteral("foreColor1")), Qt::SolidPattern));
    // The outline's right and bottom lines fall one pixel in, whatever its
    // colour; any figure but the rounded rectangle and the ellipse shows as
    // a rectangle.
    const QRect figure = m_canvas.rect().adjusted(0, 0, -1, -1);
    switch (itemValue(QStringLiteral("shape")).toInt()) {
    case 2:
        // The corner radii are a quarter of the sides in whole pixels: a 100x50 canvas gives a
        // 99x49 figure with radii 24 and 12. AbsoluteSize makes Qt take them as lengths, not as
        // percentages.
        painter.drawRoundedRect(QRectF(figure.left(), figure.top(), figure.width(), figure.height()),
                                figure.width() / 4, figure.height() / 4, Qt::AbsoluteSize);
        break;
    case 3:
        painter.drawEllipse(figure);
        break;
    default:
        painter.drawRect(figure);
        break;
    }
    return &m_canvas;
}
