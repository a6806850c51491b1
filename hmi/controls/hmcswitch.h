#pragma once
// The two-state switch: "aus" or "ein", a framed box with a text or a
// picture per state. A press toggles it and the display writes the new
// state; otherwise it follows what the device reports for its output.

#include "hmicontrolclass.h"

class HmcSwitch : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcSwitch(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    int state() override;
    void valueChanged(const QVariant &value) override;
    bool isLocked() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_state = false;
    // Reports still to be ignored after a toggle: the device's value from
    // before the toggle may still be on its way.
    int ignoreCount = 0;
};
