/*
 * Supplies the limits, change reactions and visibility rules for the parameters of the controller,
 * plant and pulse-width blocks. Each rule gets the block instance as an untyped pointer and casts
 * it to the type fixed by its table entry, so an entry must be used only with that block's
 * instances. Limit and visibility functions only read the instance and write through their out
 * pointers. Change functions compare the new value, already in the instance, with the old one
 * where that matters, then mostly raise request flags instead of doing the work themselves. The
 * three tables at the end are the only way out of the unnamed namespace.
 */
#include "contrufunctions.h"
#include "blockscontru.h"

#include <cstring>

namespace {

// Copies the bytes instead of casting the pointer, so the old value needs no particular alignment.
// T must match the member's stored type, std::int16_t for cfunc and motor and float for the
// others, because sizeof v bytes are read.
template <typename T>
T old(const void *value)
{
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// ---- the controllers (both share the names of these members) ----

template <typename I>
void yminLimits(void *instance, float *min, float *max)
{
    // The upper bound follows the current ymax and ymaxLimits mirrors it, so the two limits stay
    // at least 1 apart. With ymax at 100 in three-point operation, ymin may go from -100 to 99.
    const auto *b = static_cast<const I *>(instance);
    const int cfunc = contruCfunc(b->p.cfunc);
    *min = cfunc == 2 ? -110.0f : (cfunc == 1 ? -100.0f : 0.0f);
    *max = b->p.ymax - 1;
}

template <typename I>
void ymaxLimits(void *instance, float *min, float *max)
{
    const auto *b = static_cast<const I *>(instance);
    *min = b->p.ymin + 1;
    *max = contruCfunc(b->p.cfunc) == 2 ? 110.0f : 100.0f;
}

template <typename I>
void outputRangeLimits(void *instance, float *min, float *max) // Y0, YmLim
{
    const auto *b = static_cast<const I *>(instance);
    *min = b->p.ymin;
    *max = b->p.ymax;
}

template <typename I>
void setpointLimits(void *instance, float *min, float *max) // SpUser, Sp
{
    const auto *b = static_cast<const I *>(instance);
    *min = b->p.spLow;
    *max = b->p.spHigh;
}

template <typename I>
void manualLimits(void *instance, float *min, float *max)
{
    const auto *b = static_cast<const I *>(instance);
    // The bound of 110 is fixed here, so a narrowed ymin or ymax does not restrict the manual
    // value in step operation.
    if (contruCfunc(b->p.cfunc) == 2) { // the step output moves by the change
        *min = -110;
        *max = 110;
    } else {
        *min = b->p.ymin;
        *max = b->p.ymax;
    }
}

template <typename I>
void cfuncChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    // Writing the same value again must not get further, or it would overwrite output limits the
    // user has narrowed. The raw values are compared, not the results of contruCfunc.
    if (b->p.cfunc == old<std::int16_t>(oldValue))
        return;
    // The old limits may not fit the new operation, so both are replaced by its full range. Going
    // from 1 to 2, for example, turns -100 and 100 into -110 and 110.
    switch (contruCfunc(b->p.cfunc)) {
    case 1: b->p.ymin = -100, b->p.ymax = 100; break;
    case 2: b->p.ymin = -110, b->p.ymax = 110; break;
    default: b->p.ymin = 0, b->p.ymax = 100; break;
    }
    b->header.changed = 1;
    b->wrapper.reinitRequest = 1;
}

template <typename I>
void paraChanged(void *instance, const void *)
{
    // There is no comparison with the old value, so rewriting an equal value also raises the flag.
    static_cast<I *>(instance)->wrapper.paramsChanged = 1;
}

template <int Set>
void setChanged(void *instance, const void *)
{
    // Holds a single set number, so a second change before the field is read replaces the first.
    static_cast<Contru2Instance *>(instance)->wrapper.changedSet = Set;
}

template <typename I>
void fwDChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    // The derivative weight needs its own flag beside the general one, so that this change can be
    // told from those reported by paraChanged.
    if (b->p.fwD != old<float>(oldValue)) {
        b->wrapper.paramsChanged = 1;
        b->wrapper.dWeightChanged = 1;
    }
}

template <typename I>
void tMotChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    // Requests a reinitialisation, as a change of cfunc does, rather than raising paramsChanged.
    if (b->p.tMot != old<float>(oldValue))
        b->wrapper.reinitRequest = 1;
}

template <typename I>
void tpMinChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    if (b->p.tpMin != old<float>(oldValue))
        b->wrapper.reinitRequest = 1;
}

template <typename I>
void spUserChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    // The setpoint is overwritten only on a real change, so storing an equal spUser leaves an sp
    // set by other means untouched.
    if (b->p.spUser != old<float>(oldValue))
        b->sp = b->p.spUser;
}

template <typename I>
void yManChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<I *>(instance);
    // yMan lies in the instance itself, not among the parameters in p.
    if (b->yMan != old<float>(oldValue))
        b->wrapper.manualChanged = 1;
}

template <typename I>
int cfuncOf(void *instance)
{
    return contruCfunc(static_cast<const I *>(instance)->p.cfunc);
}

// These rules write the flag in both directions, so a member hidden in one operation shows again
// when cfunc changes back.
template <typename I>
void hideUnless3Pkt(void *instance, char *hidden) { *hidden = cfuncOf<I>(instance) != 1; }
template <typename I>
void hideIfStep(void *instance, char *hidden) { *hidden = cfuncOf<I>(instance) == 2; } // Tp1, Y0
template <typename I>
void hideIf2Pkt(void *instance, char *hidden) { *hidden = cfuncOf<I>(instance) == 0; } // Hyst
template <typename I>
void hideUnlessStep(void *instance, char *hidden) { *hidden = cfuncOf<I>(instance) != 2; } // TMot, TpMin

// ---- CONTRU2's further parameters ----

const Contru2Parameters &p2(void *instance) { return static_cast<const Contru2Instance *>(instance)->p; }

void hideAlways(void *, char *hidden) { *hidden = 1; }
void hideUnlessMean(void *instance, char *hidden) // YmLim, YmXwMax
{
    *hidden = !(p2(instance).cfail == 4 && contruCfunc(p2(instance).cfunc) != 2);
}
void hideUnlessStartUp(void *instance, char *hidden) { *hidden = p2(instance).startUp != 1; }
void hideUnlessRatio(void *instance, char *hidden) // RatioOffs, RatioStFac
{
    *hidden = !(p2(instance).cType >= 1 && p2(instance).cType <= 3);
}
void hideUnless3Komp(void *instance, char *hidden) { *hidden = p2(instance).cType != 4; }
void hideUnlessMeanPv(void *instance, char *hidden) { *hidden = p2(instance).cType != 5; }
void hideGadapFirst(void *instance, char *hidden) // GadapHyst, GadapTrig1
{
    // Mode 2 is left out on purpose: it shows neither these members nor the further triggers,
    // though it does show the members of sets 2 to 4.
    const int m = p2(instance).gadapMode;
    *hidden = !(m == 1 || (m >= 3 && m <= 5));
}
void hideGadapFurther(void *instance, char *hidden) // GadapTrig2, GadapTrig3
{
    const int m = p2(instance).gadapMode;
    *hidden = !(m >= 3 && m <= 5);
}
// Set 2 with any gain scheduling, sets 3 and 4 from mode 2 on; the cooling
// members only in three-point operation.
template <int Set, bool Cooling>
void hideSetMember(void *instance, char *hidden)
{
    const int m = p2(instance).gadapMode;
    // In mode 1 set 2 shows while sets 3 and 4 stay hidden; in mode 2 all three show. A cooling
    // member also needs cfunc 1.
    bool shown = Set == 2 ? m != 0 : m >= 2;
    if (Cooling)
        shown = shown && contruCfunc(p2(instance).cfunc) == 1;
    *hidden = !shown;
}

// ---- PLANTTUTG ----

void tgLimits(float tu, float *min, float *max)
{
    *min = 10 * tu;
    *max = 9999.9f;
}
// The lower bound keeps Tg at ten times Tu or more, the same ratio tuChanged keeps when Tu is
// edited. A tu1 of 5 gives a range from 50 to 9999.9.
void tg1Limits(void *instance, float *min, float *max) { tgLimits(static_cast<PlantInstance *>(instance)->p.tu1, min, max); }
void tg2Limits(void *instance, float *min, float *max) { tgLimits(static_cast<PlantInstance *>(instance)->p.tu2, min, max); }

void motorChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<PlantInstance *>(instance);
    // Switching the motor asks for a reset, whereas the numeric plant parameters only raise
    // paramsChanged.
    if (b->p.motor != old<std::int16_t>(oldValue))
        b->reset = 1;
}

// The member pointer is a template argument, so one body serves several float parameters and each
// instantiation still has the plain signature the table needs.
template <float PlantParameters::*Member>
void refitWhenChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<PlantInstance *>(instance);
    if (b->p.*Member != old<float>(oldValue))
        b->paramsChanged = 1;
}

// A Tu beyond a tenth of Tg raises Tg to ten times Tu.
template <float PlantParameters::*Tu, float PlantParameters::*Tg>
void tuChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<PlantInstance *>(instance);
    if (b->p.*Tu == old<float>(oldValue))
        return;
    // Tg is only ever raised here. With Tg at 100, a Tu of 20 gives 0.2 and lifts Tg to 200, while
    // a Tu of 8 gives 0.08 and leaves it alone.
    if (b->p.*Tu / (b->p.*Tg) > 0.1f)
        b->p.*Tg = 10 * (b->p.*Tu);
    // Raised after the adjustment, so one flag covers both the new Tu and a Tg changed along with
    // it.
    b->paramsChanged = 1;
}

void hideIfMotor(void *instance, char *hidden) { *hidden = static_cast<PlantInstance *>(instance)->p.motor == 1; }
void hideIfNoMotor(void *instance, char *hidden) { *hidden = static_cast<PlantInstance *>(instance)->p.motor == 0; }

// ---- PWM, FASTPWM ----

void pwmTpChanged(void *instance, const void *oldValue)
{
    auto *b = static_cast<PwmInstance *>(instance);
    if (b->tp1 != old<float>(oldValue))
        b->periodChanged = 1;
}

template <int Channel>
void fastPwmTpChanged(void *instance, const void *oldValue)
{
    // Each channel has its own flag, so a new period on one does not mark the others. Channel
    // indexes both arrays, and the table uses 0 to 3.
    auto *b = static_cast<FastPwmInstance *>(instance);
    if (b->tp[Channel] != old<float>(oldValue))
        b->periodChanged[Channel] = 1;
}

} // namespace

// Entries are found by position, so their order must match the index constants that end in
// LimCount. A missing entry at the end would compile and leave a null pointer. Repeated functions
// are intended, as each parameter has its own slot.
const BlockLimitFunction contruLimitFunctions[LimCount] = {
    tg1Limits, tg2Limits,
    yminLimits<ContruInstance>, ymaxLimits<ContruInstance>, outputRangeLimits<ContruInstance>,
    setpointLimits<ContruInstance>, setpointLimits<ContruInstance>, manualLimits<ContruInstance>,
    yminLimits<Contru2Instance>, ymaxLimits<Contru2Instance>, outputRangeLimits<Contru2Instance>,
    outputRangeLimits<Contru2Instance>, setpointLimits<Contru2Instance>, setpointLimits<Contru2Instance>,
    manualLimits<Contru2Instance>,
};

// The order is CONTRU, CONTRU2, the plant, then the pulse-width blocks. The template argument must
// name the block whose parameter uses the slot, since the cast is unchecked.
const BlockOnChangeFunction contruOnChangeFunctions[ChgCount] = {
    cfuncChanged<ContruInstance>, paraChanged<ContruInstance>, fwDChanged<ContruInstance>,
    tMotChanged<ContruInstance>, tpMinChanged<ContruInstance>, spUserChanged<ContruInstance>,
    yManChanged<ContruInstance>,
    cfuncChanged<Contru2Instance>, setChanged<0>, setChanged<1>, setChanged<2>, setChanged<3>,
    paraChanged<Contru2Instance>, fwDChanged<Contru2Instance>, tMotChanged<Contru2Instance>,
    tpMinChanged<Contru2Instance>, spUserChanged<Contru2Instance>, yManChanged<Contru2Instance>,
    motorChanged, refitWhenChanged<&PlantParameters::totT>, refitWhenChanged<&PlantParameters::kp1>,
    tuChanged<&PlantParameters::tu1, &PlantParameters::tg1>, refitWhenChanged<&PlantParameters::tg1>,
    refitWhenChanged<&PlantParameters::kp2>, tuChanged<&PlantParameters::tu2, &PlantParameters::tg2>,
    refitWhenChanged<&PlantParameters::tg2>, refitWhenChanged<&PlantParameters::tm>,
    pwmTpChanged,
    fastPwmTpChanged<0>, fastPwmTpChanged<1>, fastPwmTpChanged<2>, fastPwmTpChanged<3>,
};

// Within each set the entries alternate between the plain member and its cooling counterpart, so a
// new member has to keep that pairing.
const BlockVisibilityFunction contruVisibilityFunctions[VisCount] = {
    hideUnless3Pkt<ContruInstance>, hideIfStep<ContruInstance>, hideUnless3Pkt<ContruInstance>,
    hideIf2Pkt<ContruInstance>, hideUnlessStep<ContruInstance>, hideIfStep<ContruInstance>,
    hideAlways, hideUnless3Pkt<Contru2Instance>, hideIfStep<Contru2Instance>, hideUnless3Pkt<Contru2Instance>,
    hideIf2Pkt<Contru2Instance>, hideUnlessStep<Contru2Instance>, hideIfStep<Contru2Instance>,
    hideUnlessMean, hideUnlessMean, hideUnlessStartUp, hideUnlessRatio, hideUnlessRatio,
    hideUnless3Komp, hideUnlessMeanPv, hideGadapFirst, hideGadapFirst, hideGadapFurther, hideGadapFurther,
    hideSetMember<2, false>, hideSetMember<2, true>, hideSetMember<2, false>, hideSetMember<2, true>,
    hideSetMember<2, false>, hideSetMember<2, true>,
    hideSetMember<3, false>, hideSetMember<3, true>, hideSetMember<3, false>, hideSetMember<3, true>,
    hideSetMember<3, false>, hideSetMember<3, true>,
    hideSetMember<4, false>, hideSetMember<4, true>, hideSetMember<4, false>, hideSetMember<4, true>,
    hideSetMember<4, false>, hideSetMember<4, true>,
    hideIfMotor, hideIfNoMotor,
};
