/*
 * Keeps the read-out texts and works out where the box and its time column go; derived overlays do
 * the painting.
 */
#include "plotoverlay.h"

#include <QFontMetrics>

PlotOverlay::PlotOverlay(QWidget *canvas)
    : QwtWidgetOverlay(canvas)
{
}

void PlotOverlay::setText(const QStringList &texts)
{
    // Padded to three entries, the same count the other setText stores.
    m_texts = texts;
    while (m_texts.size() < 3)
        m_texts.append(QString());
}

void PlotOverlay::setText(const QString &text)
{
    m_texts = QStringList{text, QString(), QString()};
    update();
}

QRegion PlotOverlay::maskHint() const
{
    return QRegion();
}

QRect PlotOverlay::boxRect(int width, int height, int aboveOffset) const
{
    // An overlay of 400 by 100 has its centre at (199, 49): a box 120 wide starts at x 74 when
    // aligned left, otherwise at 204.
    const int cx = (this->width() - 1) / 2;
    const int cy = (this->height() - 1) / 2;
    const int left = (m_alignment & Qt::AlignLeft) ? cx - width - 5 : cx + 5;
    const int top = (m_alignment & Qt::AlignTop) ? cy - aboveOffset : cy + 4;
    return QRect(left, top, width, height);
}

int PlotOverlay::timeTextWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(QStringLiteral("00.00.0000  00:00:00"));
}
