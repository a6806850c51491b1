#include "timescaledraw.h"

#include <QtMath>

namespace HmiLib2 {

TimeScaleDraw::TimeScaleDraw(const QTime &base)
    : m_base(base)
{
}

void TimeScaleDraw::setBaseTime(const QTime &base)
{
    m_base = base;
    // The labels drawn so far name the old base.
    invalidateCache();
}

QwtText TimeScaleDraw::label(double value) const
{
    // Whole seconds, the fraction dropped; a day is all a clock can show.
    const double seconds = qIsFinite(value) ? std::fmod(std::trunc(value), 86400.0) : 0.0;
    return QwtText(m_base.addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss")));
}

} // namespace HmiLib2
