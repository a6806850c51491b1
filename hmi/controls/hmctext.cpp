/*
 * Paints a configured text in a box whose colours and alignment come from the property rows.
 * buildProperties fixes the row numbers that paintEvent and updateState use, so both must change
 * together.
 */
#include "hmctext.h"

#include "hmclook.h"
#include "hmcrows.h"
#include "hmitextrule.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    FontRow = 7,
    AlignmentRow = 8,
    TextRow = 9,
    ForeColorRow = 10, // then background and frame
    HideRow = 14
};

} // namespace

HmcText::HmcText(QWidget *parent)
    : HmiControlClass(parent)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcText"));
}

void HmcText::buildProperties()
{
    HmcRows rows(this);
    rows.properties(tr("Text"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.value("paraText", "Text", String, tr("Text"));
    // Background and frame start with alpha 0, fully transparent, leaving just the black text.
    rows.colors("", QColor(0, 0, 0, 255), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0));
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
}

// The rows are read at each paint, so no state is set up here.
void HmcText::initialize()
{
}

void HmcText::updateState()
{
    HmcLook::showUnlessHidden(this, HideRow);
}

void HmcText::paintEvent(QPaintEvent *)
{
    const HmcLook::Colors colors = HmcLook::colors(this, ForeColorRow);
    QRect box = HmcLook::box(rect(), colors.frame);
    QPainter painter(this);
    HmcLook::drawBox(painter, box, colors);
    // Narrowed only after the box is drawn: the frame keeps its full width, while a box 100 wide
    // leaves 96 for the text.
    box.adjust(2, 0, -2, 0);
    HmcLook::drawText(painter, box, HmiTextRule::alignmentFlags(propertyData(AlignmentRow, ValueRole).toInt()),
                      HmcLook::font(propertyData(FontRow, FontRole)), colors,
                      propertyData(TextRow, ValueRole).toString());
}
