#pragma once

#include "plotoverlay.h"

// The analog plot's read-out: the time above the left and right axis
// values, in a box of two lines.
class PlotAnalogOverlay : public PlotOverlay
{
public:
    explicit PlotAnalogOverlay(QWidget *canvas);

protected:
    void drawOverlay(QPainter *painter) const override;
};
