/*
 * Configures the shared controller screen for CONTRU by telling it which value key stands for
 * which role. contruKeys fills the key set, the private class passes it to its base, and the
 * screen constructor hands that private object to HmiControllerScreen. No behaviour is added here,
 * so a change to the block's descriptor lists only touches the keys.
 */
#include "hmiautoscreencontru.h"

#include "hmicontrollerscreenprivate.h"

namespace HmiLib2 {

namespace {

// Positions in CONTRU's descriptor lists. It has no state number, no
// controller function and no failure behaviour.
HmiControllerKeys contruKeys()
{
    // The state, function and failure keys are not assigned and keep the defaults of
    // HmiControllerKeys.
    HmiControllerKeys k;
    k.off = QStringLiteral("s0s");
    k.manual = QStringLiteral("s1s");
    k.externalSetpoint = QStringLiteral("s2s");
    k.tuneStart = QStringLiteral("s3s");
    k.increment = QStringLiteral("s4s");
    k.decrement = QStringLiteral("s5s");
    k.isOff = QStringLiteral("s7s");
    k.isManual = QStringLiteral("s8s");
    k.isExternal = QStringLiteral("s9s");
    k.isFailed = QStringLiteral("s10s");
    k.tuneState = QStringLiteral("s13s");
    k.resultHeat = QStringLiteral("s14s");
    k.resultCool = QStringLiteral("s15s");
    k.lockBits = QStringLiteral("s16s");
    // In the form HmiValueKey::parse splits, this is kind 1, number 19, type f, and takes two
    // registers.
    k.setpoint = QStringLiteral("s19f");
    k.processValue = QStringLiteral("s20f");
    k.output = QStringLiteral("s21f");
    k.deviation = QStringLiteral("s22f");
    k.delayHeat = QStringLiteral("s26f");
    k.rateHeat = QStringLiteral("s28f");
    k.delayCool = QStringLiteral("s30f");
    k.rateCool = QStringLiteral("s32f");
    k.decimals = QStringLiteral("p2e");
    k.outputMinimum = QStringLiteral("p20f");
    k.outputMaximum = QStringLiteral("p21f");
    k.range = QStringLiteral("p23f");
    k.setpointLow = QStringLiteral("p24f");
    k.setpointHigh = QStringLiteral("p25f");
    k.setpointUser = QStringLiteral("p26f");
    k.unit = QStringLiteral("p27t");
    // Set for this block only; contru2Keys leaves the flag at its default.
    k.switchColors = true;
    return k;
}

} // namespace

class HmiAutoScreenContruPrivate : public HmiControllerScreenPrivate
{
public:
    HmiAutoScreenContruPrivate()
        : HmiControllerScreenPrivate(contruKeys())
    {
    }
};

HmiAutoScreenContru::HmiAutoScreenContru(QWidget *parent)
    : HmiControllerScreen(parent, new HmiAutoScreenContruPrivate)
{
}

HmiAutoScreenContru::~HmiAutoScreenContru() = default;

} // namespace HmiLib2
