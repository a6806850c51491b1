#pragma once

#include "hmiautoscreen.h"

#include <QVariant>

namespace HmiLib2 {

struct HmiControllerKeys;
class HmiControllerScreenPrivate;

// The operator screen of a controller block: process value, setpoint and
// output on page 0, the four mode switches on page 1, the self-tuning
// results on page 2. The controller blocks' screens differ only in where
// their block keeps the values (HmiControllerKeys).
class HmiControllerScreen : public HmiAutoScreen
{
    Q_OBJECT

public:
    ~HmiControllerScreen() override;

    void setInstance(int instance) override;

public slots:
    // The display's 100 ms cycle; every third one refreshes the screen.
    void slotScreenCycle();

private slots:
    void slotSetpointClicked();
    void slotSetpointDone(QVariant ident, QVariant value);
    void slotBargraphClicked();
    void slotControllerOnClicked(int state);
    void slotControllerWextClicked(int state);
    void slotControllerManClicked(int state);
    void slotControllerTuneClicked(int state);
    void slotManDecrementPressed();
    void slotManDecrementReleased();
    void slotManIncrementPressed();
    void slotManIncrementReleased();

protected:
    // Takes the record, whose keys name the block's values, and builds the
    // pages and controls.
    HmiControllerScreen(QWidget *parent, HmiControllerScreenPrivate *record);

private:
    void writeSwitch(const QString &key, int value);

    friend class HmiControllerScreenPrivate;
    HmiControllerScreenPrivate *d;
};

} // namespace HmiLib2
