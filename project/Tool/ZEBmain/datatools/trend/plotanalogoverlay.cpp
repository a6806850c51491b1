/*
 * Draws the analog plot's read-out from three texts: the time on the lower line, the left and
 * right axis values on the upper one. An empty or missing time text means that no box is drawn.
 */
#include "plotanalogoverlay.h"

#include <QFontMetrics>
#include <QPainter>

PlotAnalogOverlay::PlotAnalogOverlay(QWidget *canvas)
    : PlotOverlay(canvas)
{
}

void PlotAnalogOverlay::drawOverlay(QPainter *painter) const
{
    if (m_texts.value(0).isEmpty())
        return;
    painter->save();
    painter->setPen(Qt::black);
    const int lineHeight = QFontMetrics(font()).height();
    const QRect box = boxRect(timeTextWidth(), 2 * lineHeight, 32);
    // An alpha of 192 out of 255 lets about a quarter of the curves beneath show through.
    painter->fillRect(box, QColor(192, 192, 255, 192));
    painter->drawText(box, Qt::AlignCenter | Qt::AlignBottom, m_texts.value(0));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, m_texts.value(1));
    painter->drawText(box, Qt::AlignRight | Qt::AlignTop, m_texts.value(2));
    painter->restore();
}
