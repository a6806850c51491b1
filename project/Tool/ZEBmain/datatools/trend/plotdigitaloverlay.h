#pragma once

#include "plotoverlay.h"

// The digital plot's read-out: the time alone, in a box of one line.
class PlotDigitalOverlay : public PlotOverlay
{
public:
    explicit PlotDigitalOverlay(QWidget *canvas);

protected:
    void drawOverlay(QPainter *painter) const override;
};
