/*
 * Passes an operator's input on a controller screen to the block and refreshes the display on a
 * slowed cycle. The widgets and the key names live in the record d: its update() reads the block,
 * while the slots here write to it. Switches, setpoint and step buttons each write their own key,
 * and the outcome shows once the block's values are read back.
 */
#include "hmicontrollerscreen.h"

#include "hmicontrollerscreenprivate.h"
#include "hminumpad.h"

namespace HmiLib2 {

// Takes ownership of the record. Its owner must be set before build(), which creates the pages on
// it.
HmiControllerScreen::HmiControllerScreen(QWidget *parent, HmiControllerScreenPrivate *record)
    : HmiAutoScreen(parent)
    , d(record)
{
    d->owner = this;
    d->build();
}

HmiControllerScreen::~HmiControllerScreen()
{
    delete d;
}

void HmiControllerScreen::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    clearCommEntries();
    for (const QString &key : d->keys.areaKeys())
        addCommEntry(key);
    d->update();
}

void HmiControllerScreen::slotScreenCycle()
{
    if (!d->divider.tick())
        return;
    QVariant unit;
    d->unitText = readValue(d->keys.unit, unit) ? unit.toString() : QString();
    d->update();
}

void HmiControllerScreen::slotSetpointClicked()
{
    auto *pad = new HmiNumPad(this);
    // Only one value is edited here, so the pad's ident is a plain 0 and slotSetpointDone ignores
    // it.
    pad->setValue(0, QVariant(value(d->keys.setpoint).toFloat()), HmiNumPad::Number);
    QVariant low;
    QVariant high;
    const bool haveLow = readValue(d->keys.setpointLow, low);
    const bool haveHigh = readValue(d->keys.setpointHigh, high);
    // Limits are set only if both could be read.
    if (haveLow && haveHigh)
        pad->setLimits(QVariant(low.toFloat()), QVariant(high.toFloat()), false);
    pad->setTitle(labelText(QStringLiteral("txtContrSetpoint")));
    pad->setVisible(true);
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(slotSetpointDone(QVariant, QVariant)));
}

void HmiControllerScreen::slotSetpointDone(QVariant ident, QVariant value)
{
    Q_UNUSED(ident)
    writeValue(d->keys.setpointUser, QVariant(value.toFloat()));
}

void HmiControllerScreen::slotBargraphClicked()
{
    d->barMode = d->barMode == 0 ? 1 : 0;
}

void HmiControllerScreen::writeSwitch(const QString &key, int value)
{
    writeValue(key, value);
    // The switch keeps the operator's state until the block's is read again.
    d->skipCount = 1;
}

void HmiControllerScreen::slotControllerOnClicked(int state)
{
    // State 2 is Qt::Checked. This key means off, so a checked box writes 0.
    writeSwitch(d->keys.off, state == 2 ? 0 : 1);
}

void HmiControllerScreen::slotControllerWextClicked(int state)
{
    writeSwitch(d->keys.externalSetpoint, state == 2 ? 0 : 1);
}

void HmiControllerScreen::slotControllerManClicked(int state)
{
    writeSwitch(d->keys.manual, state == 2 ? 1 : 0);
}

void HmiControllerScreen::slotControllerTuneClicked(int state)
{
    writeSwitch(d->keys.tuneStart, state == 2 ? 1 : 0);
}

void HmiControllerScreen::slotManDecrementPressed()
{
    // The request stays 1 while the button is held, and the release writes 0.
    writeValue(d->keys.decrement, 1);
}

void HmiControllerScreen::slotManDecrementReleased()
{
    writeValue(d->keys.decrement, 0);
}

void HmiControllerScreen::slotManIncrementPressed()
{
    writeValue(d->keys.increment, 1);
}

void HmiControllerScreen::slotManIncrementReleased()
{
    writeValue(d->keys.increment, 0);
}

} // namespace HmiLib2
