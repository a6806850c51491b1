/*
 * Configures the shared controller screen for CONTRU2 in the same way as for CONTRU, with a key
 * set passed through a private class to the common base. The two blocks place the same roles at
 * different positions, so each needs its own table. This one also names a state, a function and a
 * failure key.
 */
#include "hmiautoscreencontru2.h"

#include "hmicontrollerscreenprivate.h"

namespace HmiLib2 {

namespace {

// Positions in CONTRU2's descriptor lists.
HmiControllerKeys contru2Keys()
{
    // No fixed offset converts CONTRU's positions: tuneState to deviation lie 14 higher here (s13s
    // to s27s), but the delay and rate keys lie 15 higher (s26f to s41f).
    HmiControllerKeys k;
    k.off = QStringLiteral("s0s");
    k.manual = QStringLiteral("s1s");
    k.externalSetpoint = QStringLiteral("s4s");
    k.tuneStart = QStringLiteral("s12s");
    k.increment = QStringLiteral("s14s");
    k.decrement = QStringLiteral("s15s");
    // With this key the screen has a state number to go by, in addition to the separate flags
    // below.
    k.state = QStringLiteral("s16s");
    k.isOff = QStringLiteral("s17s");
    k.isManual = QStringLiteral("s18s");
    k.isExternal = QStringLiteral("s21s");
    k.isFailed = QStringLiteral("s24s");
    k.tuneState = QStringLiteral("s27s");
    k.resultHeat = QStringLiteral("s28s");
    k.resultCool = QStringLiteral("s29s");
    k.lockBits = QStringLiteral("s30s");
    k.setpoint = QStringLiteral("s33f");
    k.processValue = QStringLiteral("s34f");
    k.output = QStringLiteral("s35f");
    k.deviation = QStringLiteral("s36f");
    k.delayHeat = QStringLiteral("s41f");
    k.rateHeat = QStringLiteral("s43f");
    k.delayCool = QStringLiteral("s45f");
    k.rateCool = QStringLiteral("s47f");
    k.function = QStringLiteral("p0e");
    k.failure = QStringLiteral("p3e");
    k.decimals = QStringLiteral("p4e");
    k.outputMinimum = QStringLiteral("p15f");
    k.outputMaximum = QStringLiteral("p16f");
    k.range = QStringLiteral("p21f");
    k.unit = QStringLiteral("p22t");
    k.setpointLow = QStringLiteral("p37f");
    k.setpointHigh = QStringLiteral("p38f");
    k.setpointUser = QStringLiteral("p39f");
    return k;
}

} // namespace

// Exists to give the base its keys at construction, so they are in place before the screen
// constructor receives the object.
class HmiAutoScreenContru2Private : public HmiControllerScreenPrivate
{
public:
    HmiAutoScreenContru2Private()
        : HmiControllerScreenPrivate(contru2Keys())
    {
    }
};

HmiAutoScreenContru2::HmiAutoScreenContru2(QWidget *parent)
    : HmiControllerScreen(parent, new HmiAutoScreenContru2Private)
{
}

HmiAutoScreenContru2::~HmiAutoScreenContru2() = default;

} // namespace HmiLib2
