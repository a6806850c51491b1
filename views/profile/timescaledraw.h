#pragma once

#include <qwt_scale_draw.h>

// The plot's time axis: its ticks labelled as the profile times are shown.
class TimeScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
};
