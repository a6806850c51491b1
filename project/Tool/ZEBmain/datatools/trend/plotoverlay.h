#pragma once

#include <qwt_widget_overlay.h>

#include <QStringList>

// The read-out box over a plot's canvas: the texts to show and the side of
// the cursor they show on. The overlay is centred on the cursor; the box
// lies beside the centre as the alignment says.
class PlotOverlay : public QwtWidgetOverlay
{
public:
    explicit PlotOverlay(QWidget *canvas);

    // Without a repaint: the read-out moves the overlay just before.
    void setText(const QStringList &texts);
    // The first text alone, repainted.
    void setText(const QString &text);
    void setAlignment(int alignment) { m_alignment = alignment; }
    int alignment() const { return m_alignment; }
    QStringList texts() const { return m_texts; }

protected:
    QRegion maskHint() const override;
    // The box beside the overlay's centre: right of it unless aligned left,
    // below it unless aligned top (then raised by aboveOffset).
    QRect boxRect(int width, int height, int aboveOffset) const;
    // The width of the longest time text in the overlay's font.
    int timeTextWidth() const;

    QStringList m_texts{QString(), QString(), QString()};
    int m_alignment = Qt::AlignRight | Qt::AlignTop;
};
