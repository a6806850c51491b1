#include "hmcbargraph.h"

#include "bargraphdata.h"
#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    OrientationRow = 7,
    ForeColorRow = 8,
    BackColorRow = 9,
    FrameColorRow = 10,
    MarkerColorRow = 11,
    MinimumRow = 12, // then maximum and start: the parameters
    HideRow = 16,
    LockRow = 17,
    ValueRow = 18,
    MinimumInputRow = 19, // then maximum and start: what is drawn
    Level2Row = 24
};

constexpr int Vertical = 2;

} // namespace

HmcBargraph::HmcBargraph(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, EndsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcBargraph"));
}

void HmcBargraph::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Bargraph"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.enumeration("paraOrientation", "Ausrichtung", 1, {"horizontal", "vertikal"}, 1);
    rows.colors("", black, QColor(255, 255, 255, 255), black);
    rows.value("paraMarkerColor", "Startmarkierung", Color, black);
    rows.value("paraMinimum", "Minimum", Float, 0.0f);
    rows.value("paraMaximum", "Maximum", Float, 100.0f);
    rows.value("paraStartValue", "Startwert", Float, 0.0f);
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.input("inpValue", "Wert", AInput, 0.0f);
    rows.input("inpMinimum", "Minimum", AInput, 0.0f);
    rows.input("inpMaximum", "Maximum", AInput, 0.0f);
    rows.input("inpStartValue", "Startwert", AInput, 0.0f);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcBargraph::initialize()
{
    // The parameters stand in for the inputs until these are linked: the
    // display's cycle writes only linked inputs.
    for (int k = 0; k < 3; ++k)
        setPropertyData(MinimumInputRow + k, propertyData(MinimumRow + k, ValueRole).toFloat(), CurrentRole);
}

void HmcBargraph::paintEvent(QPaintEvent *)
{
    const float minimum = propertyData(MinimumInputRow, CurrentRole).toFloat();
    const float maximum = propertyData(MinimumInputRow + 1, CurrentRole).toFloat();
    // The start drawn lies in the range: lowered to the maximum, then raised
    // to the minimum. Only the copy is clamped: an unlinked start keeps its
    // parameter for when the range widens.
    float start = propertyData(MinimumInputRow + 2, CurrentRole).toFloat();
    if (start > maximum)
        start = maximum;
    if (start < minimum)
        start = minimum;

    // The shared geometry's record names the two ends the other way round:
    // its `value` is where the marker stands, its `start` where the bar
    // ends. The value is drawn as it is, the range as it is.
    BargraphData data;
    data.vertical = propertyData(OrientationRow, ValueRole).toInt() == Vertical;
    data.backgroundColor = HmcLook::color(propertyData(BackColorRow, ValueRole));
    data.barColor = HmcLook::color(propertyData(ForeColorRow, ValueRole));
    data.frameColor = HmcLook::color(propertyData(FrameColorRow, ValueRole));
    data.markerColor = HmcLook::color(propertyData(MarkerColorRow, ValueRole));
    data.start = propertyData(ValueRow, CurrentRole).toFloat();
    data.minimum = minimum;
    data.maximum = maximum;
    data.value = start;
    QPainter painter(this);
    drawBargraph(&painter, rect(), data);
}
