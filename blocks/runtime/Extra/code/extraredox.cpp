// QM71_2: redox voltage with an offset calibration, or a concentration in
// percent from a two-point calibration, driven by the calibration screen
// through hmiComm.

#include "blockconvert.h"
#include "blocksextra.h"
#include "extrafunctions.h"

namespace extra {

namespace {

constexpr int SettleCycles = 20;
enum Calibration { OffsetMode = 1, ConcentrationMode = 2 };
enum Handshake {
    OffsetMeasured = 1, OffsetStored = 2, Done = 3, Point1Stored = 4, Point2Stored = 5, TakePoint1 = 6,
    TakePoint2 = 7, NoSignal = 8
};

// After a stored value the screen shows it for 20 cycles, then Done.
void settle(Qm72Instance *b)
{
    if (++b->cycles >= SettleCycles) {
        b->cycles = 0;
        b->hmiComm = Done;
    }
}

} // namespace

void redoxCycle(void *p)
{
    Qm72Instance *b = static_cast<Qm72Instance *>(p);
    b->voltage = inputFloat(b->mAmp) * 187.5f - 2250.0f;
    if (!connected(b->mAmp))
        b->hmiComm = NoSignal;
    if (b->calib == OffsetMode) {
        b->page = 0;
        b->y = b->voltage - float(b->offsetPar);
        if (b->hmiComm == OffsetMeasured) {
            b->offsetPar = b->offset;
            b->header.changed = 1;
            b->hmiComm = OffsetStored;
            b->cycles = 0;
        } else if (b->hmiComm == OffsetStored) {
            settle(b);
        }
    } else if (b->calib == ConcentrationMode) {
        b->page = 1;
        // Equal voltages leave the slope without a value: Y is then not a
        // number, as an uncalibrated concentration has none.
        const float c = (b->concent2 - b->concent1) / float(b->voltage2 - b->voltage1);
        b->y = c * b->voltage + (b->concent1 - c * float(b->voltage1));
        if (b->hmiComm == TakePoint1 || b->hmiComm == TakePoint2) {
            const std::int16_t word = blockFloatToInt<std::int16_t>(b->voltage);
            if (b->hmiComm == TakePoint1)
                b->voltage1 = word;
            else
                b->voltage2 = word;
            b->hmiComm = b->hmiComm == TakePoint1 ? Point1Stored : Point2Stored;
            b->header.changed = 1;
            b->cycles = 0;
        } else if (b->hmiComm == Point1Stored || b->hmiComm == Point2Stored) {
            settle(b);
        }
    }
}

} // namespace extra
