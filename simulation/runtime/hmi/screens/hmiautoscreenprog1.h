#pragma once

#include "hmiprogramscreen.h"

#include <QVariant>

namespace HmiLib2 {

// The operator screen of the program controllers PROG1 (block type 24) and
// PROG2 (25), which keep the same signals in the same order: the selected
// program, its state, PV and setpoint, six tracks, segment and times; the
// operator chooses the program and runs, stops or resets it.
class HmiAutoScreenProg1 : public HmiProgramScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenProg1(QWidget *parent);
    ~HmiAutoScreenProg1() override;

    void setInstance(int instance) override;

    static constexpr int BlockTypeProg1 = 24;
    static constexpr int BlockTypeProg2 = 25;

public slots:
    void slotScreenCycle();

private slots:
    void slotProgramClicked();
    void slotStatusClicked();
    void slotProgramSelected(QVariant ident, QVariant item);
    void slotStatusSelected(QVariant ident, QVariant result);

private:
    void update();

    class Private;
    Private *d;
};

} // namespace HmiLib2
