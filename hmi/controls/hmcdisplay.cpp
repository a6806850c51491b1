#include "hmcdisplay.h"

#include "hmclook.h"
#include "hmcrows.h"

namespace {

// Rows the control reads besides font and alignment.
enum Row {
    Text1Row = 10, // then text colour, background and frame of look 1
    Text2Row = 15, // the same of look 2
    HideRow = 20,
    StateRow = 21,
    ValueRow = 22
};

} // namespace

HmcDisplay::HmcDisplay(QWidget *parent)
    : HmiControlClass(parent)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcDisplay"));
}

void HmcDisplay::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Anzeige"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.header("paraHeaderState1", "Zustand 1");
    rows.value("paraText1", "Text", String, tr("%.1f"));
    rows.colors("1", black, QColor(255, 255, 255, 255), black);
    rows.header("paraHeaderState2", "Zustand 2");
    rows.value("paraText2", "Text", String, tr("%.1f"));
    rows.colors("2", black, QColor(160, 160, 160, 255), black);
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpState", "Zustand", DInput);
    rows.input("inpTextVar", "Textvariable", AInput, 0.0f);
}

void HmcDisplay::initialize()
{
}

void HmcDisplay::updateState()
{
    // No lock input: nothing of the base's step applies.
    HmcLook::showUnlessHidden(this, HideRow);
}

void HmcDisplay::paintEvent(QPaintEvent *)
{
    const bool second = propertyData(StateRow, CurrentRole).toBool();
    HmcLook::paintValue(this, second ? Text2Row : Text1Row, -1, ValueRow);
}
