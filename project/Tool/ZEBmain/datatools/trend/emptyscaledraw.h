#pragma once

#include <qwt_scale_draw.h>

// A scale that draws nothing but keeps its extent: it reserves the width of
// the plot above's value axis, so both canvases line up.
class EmptyScaleDraw : public QwtScaleDraw
{
public:
    EmptyScaleDraw() = default;

protected:
    void drawTick(QPainter *, double, double) const override {}
    void drawBackbone(QPainter *) const override {}
    void drawLabel(QPainter *, double) const override {}
};
