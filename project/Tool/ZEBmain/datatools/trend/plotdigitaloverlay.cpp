/*
 * Paints the first of the overlay's texts on one filled line beside the cursor, and nothing while
 * that text is empty.
 */
#include "plotdigitaloverlay.h"

#include <QFontMetrics>
#include <QPainter>

PlotDigitalOverlay::PlotDigitalOverlay(QWidget *canvas)
    : PlotOverlay(canvas)
{
}

void PlotDigitalOverlay::drawOverlay(QPainter *painter) const
{
    if (m_texts.value(0).isEmpty())
        return;
    painter->save();
    painter->setPen(Qt::black);
    // One text line high; when aligned to the top, the box starts 14 pixels above the overlay's
    // centre.
    const QRect box = boxRect(timeTextWidth(), QFontMetrics(font()).height(), 14);
    // The plot is low: the box may reach over the canvas.
    painter->setClipping(false);
    painter->fillRect(box, QColor(192, 192, 255, 224));
    painter->drawText(box, Qt::AlignCenter | Qt::AlignBottom, m_texts.value(0));
    painter->restore();
}
