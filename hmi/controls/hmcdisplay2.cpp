#include "hmcdisplay2.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <cmath>

namespace {

// Rows the control reads besides font and alignment.
enum Row {
    Text1Row = 10, // then text colour, background, frame and picture of look 1
    LevelRow = 33,
    Level2Row = 34,
    HideRow = 36,
    LockRow = 37,
    StateRow = 38,
    ValueRow = 39
};

// From one look's rows to the next one's.
constexpr int LookRows = 6;

// The look (1 to 4) of the state input: the value and a half, cut to a
// whole number. Taken in double and never converted to int, which is
// undefined for what no int holds; what is no number shows look 1. In
// double the float just below 0.5 stays below 1 when the half is added, as
// in float it would not.
int lookOf(float state)
{
    const double whole = std::trunc(double(state) + 0.5);
    if (whole > 2)
        return 4;
    if (whole == 2)
        return 3;
    if (whole == 1)
        return 2;
    return 1;
}

} // namespace

HmcDisplay2::HmcDisplay2(QWidget *parent)
    : HmiControlClass(parent)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcDisplay2"));
}

void HmcDisplay2::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    const QColor grey(160, 160, 160, 255);
    HmcRows rows(this);
    rows.properties(tr("Anzeige 2"), 64, 42);
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.header("paraHeaderState1", "Zustand 1");
    rows.value("paraText1", "Text", String, tr("%.1f"));
    rows.colors("1", black, QColor(255, 255, 255, 255), black);
    rows.image("paraImage1");
    rows.header("paraHeaderState2", "Zustand 2");
    rows.value("paraText2", "Text", String, tr("%.1f"));
    rows.colors("2", black, grey, black);
    rows.image("paraImage2");
    rows.header("paraHeaderState3", "Zustand 3");
    rows.value("paraText3", "Text", String, tr("ein"));
    rows.colors("3", black, grey, black);
    rows.image("paraImage3");
    rows.header("paraHeaderState4", "Zustand 4");
    rows.value("paraText4", "Text", String, tr("ein"));
    rows.colors("4", black, grey, black);
    rows.image("paraImage4");
    rows.level("paraLevel", "Zugangskontrolle");
    rows.level("paraLevel2", "Zugangskontrolle2");
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.input("inpState", "Zustand", AInput);
    rows.input("inpTextVar", "Textvariable", AInput, 0.0f);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.screenOutput("outScreen", "Bildschirm", 0.0f);
}

void HmcDisplay2::initialize()
{
}

void HmcDisplay2::updateState()
{
    // A press held while the control got locked ends here.
    HmiControlClass::updateState();
    HmcLook::showUnlessHidden(this, HideRow);
}

bool HmcDisplay2::isLocked()
{
    return propertyData(LockRow, CurrentRole).toBool();
}

int HmcDisplay2::level()
{
    return propertyData(LevelRow, ValueRole).toInt();
}

int HmcDisplay2::level2()
{
    return propertyData(Level2Row, ValueRole).toInt();
}

void HmcDisplay2::mousePressEvent(QMouseEvent *event)
{
    // A login below the second access level takes no press at all.
    if (checkLevel2())
        return;
    HmiControlClass::mousePressEvent(event);
}

void HmcDisplay2::paintEvent(QPaintEvent *)
{
    const int textRow = Text1Row + LookRows * (lookOf(propertyData(StateRow, CurrentRole).toFloat()) - 1);
    HmcLook::paintValue(this, textRow, textRow + 4, ValueRow);
}
