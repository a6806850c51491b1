/*
 * Translates between a visible range of doubles and the integer value, range and page step of a
 * QScrollBar. moveSlider writes a range into the bar, with the value as its centre and the page
 * step as its length, and sliderRange reads it back the same way. User movement arrives through
 * the two catch slots, which emit it again as a range with the orientation. Inversion mirrors the
 * value in both directions, so the two conversions have to stay matched.
 */
#include "scrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    init();
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    init();
}

ScrollBar::ScrollBar(double minBase, double maxBase, Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    init();
    setBase(minBase, maxBase);
    moveSlider(minBase, maxBase);
}

void ScrollBar::init()
{
    tickCount = 1000000;
    baseMin = 0.0;
    baseMax = 1.0;
    // Values grow upwards, ticks downwards.
    inverted = orientation() == Qt::Vertical;
    moveSlider(0.0, 1.0);
    connect(this, qOverload<int>(&QAbstractSlider::sliderMoved), this, &ScrollBar::catchSliderMoved);
    connect(this, qOverload<int>(&QAbstractSlider::valueChanged), this, &ScrollBar::catchValueChanged);
}

bool ScrollBar::hasBase() const
{
    const double width = baseMax - baseMin;
    return width != 0 && std::isfinite(width);
}

void ScrollBar::setInverted(bool on)
{
    if (inverted == on)
        return;
    inverted = on;
    moveSlider(minSliderValue(), maxSliderValue());
}

void ScrollBar::setBase(double min, double max)
{
    if (min == baseMin && max == baseMax)
        return;
    baseMin = min;
    baseMax = max;
    // The slider keeps its ticks, so the visible range scales with the base: a view of 0 to 50 in
    // a base of 0 to 100 becomes 0 to 100 when the base grows to 0 to 200.
    moveSlider(minSliderValue(), maxSliderValue());
}

void ScrollBar::moveSlider(double min, double max)
{
    // Without a base, or with a visible range that maps to no tick count,
    // the slider covers the whole bar.
    int ticks = tickCount;
    int position = tickCount / 2;
    if (hasBase()) {
        // For base 0 to 200 and view 50 to 100 the slider is 250000 ticks long and centred at
        // 375000, or at 625000 when inverted.
        const double share = (max - min) / (baseMax - baseMin) * tickCount;
        if (std::isfinite(share) && std::fabs(share) < 2.0 * tickCount) {
            ticks = qRound(share);
            position = mapToTick(min + (max - min) * 0.5);
        }
    }
    // Signals are held back so that a move made by the program is not reported as the user
    // scrolling.
    const bool blocked = blockSignals(true);
    // The value is the slider's centre, so half its length stays free at each end. The range is
    // set before the position, which Qt clamps to it.
    setRange(ticks / 2, tickCount - ticks / 2);
    setSingleStep(qMax(ticks / 200, 1));
    // sliderRange takes the visible length from the page step.
    setPageStep(ticks);
    if (inverted)
        position = tickCount - position;
    setSliderPosition(position);
    blockSignals(blocked);
}

double ScrollBar::minSliderValue() const
{
    double min;
    double max;
    sliderRange(value(), min, max);
    return min;
}

double ScrollBar::maxSliderValue() const
{
    double min;
    double max;
    sliderRange(value(), min, max);
    return max;
}

void ScrollBar::sliderRange(int value, double &min, double &max) const
{
    // Undoes the mirroring in moveSlider: an inverted 625000 is 375000 again.
    if (inverted)
        value = tickCount - value;
    const int visible = pageStep();
    min = mapFromTick(value - visible / 2);
    max = mapFromTick(value + visible / 2);
}

int ScrollBar::mapToTick(double value) const
{
    if (!hasBase())
        return 0;
    const double tick = (value - baseMin) / (baseMax - baseMin) * tickCount;
    // Far outside the base the tick stays within an int.
    return int(qBound(-2.0 * tickCount, tick, 2.0 * tickCount));
}

double ScrollBar::mapFromTick(int tick) const
{
    // The product is a double before the division, so no fraction of a tick's worth is lost to
    // integer arithmetic.
    return baseMin + (baseMax - baseMin) * tick / tickCount;
}

int ScrollBar::extent() const
{
    // The thickness is asked of the style and not taken from the geometry, so it can be used
    // before the bar has been laid out.
    QStyleOptionSlider option;
    option.initFrom(this);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = orientation();
    option.minimum = minimum();
    option.maximum = maximum();
    option.sliderPosition = sliderPosition();
    option.sliderValue = value();
    option.singleStep = singleStep();
    option.pageStep = pageStep();
    option.upsideDown = invertedAppearance();
    if (orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this);
}

void ScrollBar::catchValueChanged(int value)
{
    double min;
    double max;
    sliderRange(value, min, max);
    emit valueChanged(orientation(), min, max);
}

void ScrollBar::catchSliderMoved(int value)
{
    // The argument is used because value() may still hold the old position during a drag.
    double min;
    double max;
    sliderRange(value, min, max);
    emit sliderMoved(orientation(), min, max);
}
