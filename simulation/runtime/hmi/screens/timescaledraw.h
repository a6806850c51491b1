#pragma once

#include <qwt_scale_draw.h>

#include <QTime>

namespace HmiLib2 {

// A time axis whose values are seconds since a base time of day: labels
// read as the clock time "hh:mm:ss", wrapping after midnight.
class TimeScaleDraw : public QwtScaleDraw
{
public:
    explicit TimeScaleDraw(const QTime &base = QTime(0, 0, 0, 0));

    QTime baseTime() const { return m_base; }
    void setBaseTime(const QTime &base);

    QwtText label(double value) const override;

private:
    QTime m_base;
};

} // namespace HmiLib2
