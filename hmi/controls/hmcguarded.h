#pragma once
// A control that a lock input and a login level guard, with a hide input:
// a press needs the login level (else it is dropped before the base sees
// it), a locked control takes none, and the hide input hides it in the
// cycle. Whether a lock that comes while the control is held ends the
// press is the control's choice.

#include "hmicontrolclass.h"

class HmcGuarded : public HmiControlClass
{
    Q_OBJECT

public:
    enum LockedPress { KeepsPress, EndsPress };

    void updateState() override;
    bool isLocked() override;
    int level2() override;

protected:
    HmcGuarded(QWidget *parent, int hideRow, int lockRow, int level2Row, LockedPress lockedPress);

    void mousePressEvent(QMouseEvent *event) override;

private:
    const int m_hideRow;
    const int m_lockRow;
    const int m_level2Row;
    const LockedPress m_lockedPress;
};
