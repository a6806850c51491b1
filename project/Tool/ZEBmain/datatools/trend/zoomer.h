#pragma once

#include "scrollzoomer.h"

// The analog plot's zoomer: a red rubber band, no tracker text, and a value
// axis that keeps its width while the user zooms and scrolls.
class Zoomer : public ScrollZoomer
{
    Q_OBJECT

public:
    explicit Zoomer(QWidget *canvas);
    Zoomer(int xAxis, int yAxis, QWidget *canvas);

    // The zoom stack collapses to the current scales.
    void reset() override;
    void rescale() override;

protected:
    QwtText trackerTextF(const QPointF &pos) const override;
};
