/*
 * Turns a stream of ticks into a slower rhythm by adding up steps and taking off the period once
 * it is reached.
 */
#include "hmicycledivider.h"

namespace HmiLib2 {

struct HmiCycleDivider::Private
{
    int step = 1;
    int period = 1;
    int accumulator = 0;
};

HmiCycleDivider::HmiCycleDivider()
    : d(new Private)
{
}

HmiCycleDivider::~HmiCycleDivider()
{
    delete d;
}

void HmiCycleDivider::setStep(int step)
{
    d->step = step;
}

void HmiCycleDivider::setPeriod(int period)
{
    d->period = period;
}

bool HmiCycleDivider::tick()
{
    // Wide arithmetic: a large step must not wrap the accumulator.
    long long sum = static_cast<long long>(d->accumulator) + d->step;
    bool due = false;
    // The remainder carries over: step 2 and period 5 give sums 2, 4, 6 (due, 1 left), 3, 5 (due,
    // 0 left).
    if (sum >= d->period) {
        sum -= d->period;
        due = true;
    }
    d->accumulator = sum > 0x7fffffffLL ? 0x7fffffff : sum < -0x7fffffffLL ? -0x7fffffff : static_cast<int>(sum);
    return due;
}

} // namespace HmiLib2
