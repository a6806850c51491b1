#include "hmcguarded.h"

#include "hmclook.h"

HmcGuarded::HmcGuarded(QWidget *parent, int hideRow, int lockRow, int level2Row, LockedPress lockedPress)
    : HmiControlClass(parent), m_hideRow(hideRow), m_lockRow(lockRow), m_level2Row(level2Row),
      m_lockedPress(lockedPress)
{
}

void HmcGuarded::updateState()
{
    // The base's step ends a press held while the control got locked.
    if (m_lockedPress == EndsPress)
        HmiControlClass::updateState();
    HmcLook::showUnlessHidden(this, m_hideRow);
}

bool HmcGuarded::isLocked()
{
    return propertyData(m_lockRow, CurrentRole).toBool();
}

int HmcGuarded::level2()
{
    return propertyData(m_level2Row, ValueRole).toInt();
}

void HmcGuarded::mousePressEvent(QMouseEvent *event)
{
    // A login below the second access level takes no press at all.
    if (checkLevel2())
        return;
    HmiControlClass::mousePressEvent(event);
}
