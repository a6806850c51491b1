#include "hmceditor.h"

#include "hmclook.h"
#include "hmcrows.h"

namespace {

// Rows the control reads besides font and alignment.
enum Row {
    TextRow = 9, // then text colour, background and frame
    MinimumRow = 13,
    MaximumRow = 14,
    HideRow = 16,
    LockRow = 17,
    MinimumInputRow = 18,
    MaximumInputRow = 19,
    VariableRow = 21,
    Level2Row = 22
};

} // namespace

// A lock keeps a held press: its release, locked, reports nothing, so the
// display opens no pad.
HmcEditor::HmcEditor(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, KeepsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcEditor"));
}

void HmcEditor::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Editor"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.value("paraText", "Text", String, tr("%.1f"));
    rows.colors("", black, QColor(255, 255, 255, 255), black);
    rows.value("paraMinimum", "Minimum", Float, -9999.0f);
    rows.value("paraMaximum", "Maximum", Float, 9999.0f);
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.input("inpMinimum", "Minimum", AInput, 0.0f);
    rows.input("inpMaximum", "Maximum", AInput, 0.0f);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outVar", "Variable", AOutput, 0.0f);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcEditor::initialize()
{
    // The parameters stand in for the range inputs until these are linked:
    // the display's cycle writes only linked inputs.
    setPropertyData(MinimumInputRow, propertyData(MinimumRow, ValueRole).toFloat(), CurrentRole);
    setPropertyData(MaximumInputRow, propertyData(MaximumRow, ValueRole).toFloat(), CurrentRole);
}

void HmcEditor::range(float *minimum, float *maximum)
{
    if (minimum)
        *minimum = propertyData(MinimumInputRow, CurrentRole).toFloat();
    if (maximum)
        *maximum = propertyData(MaximumInputRow, CurrentRole).toFloat();
}

void HmcEditor::paintEvent(QPaintEvent *)
{
    HmcLook::paintValue(this, TextRow, -1, VariableRow, SetRole);
}
