/*
 * Draws one filled figure in the colours of the current state. buildProperties lays down the rows
 * in a fixed order, and paintEvent reads form, state and colours back by row number on each paint.
 * The hide, lock and level rows go to HmcGuarded through the constructor.
 */
#include "hmcshape.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    // These numbers are positions in buildProperties, where headers take a row too: the form is 7,
    // the header after it 8, the first fill 9. A row added or moved there shifts the ones after
    // it.
    FormRow = 7,
    FillColor1Row = 9, // then the outline of state 1
    FillColor2Row = 12, // then the outline of state 2
    HideRow = 15,
    LockRow = 16,
    StateRow = 17,
    Level2Row = 20
};

enum Form { Rectangle = 1, RoundedRectangle = 2, Ellipse = 3 };

} // namespace

HmcShape::HmcShape(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, EndsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcShape"));
}

void HmcShape::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    const QColor white(255, 255, 255, 255);
    HmcRows rows(this);
    rows.properties(tr("Form"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.enumeration("paraForm", "Form", Rectangle, {"Rechteck", "Abgerundetes Rechteck", "Ellipse"}, 1);
    rows.header("paraHeaderState1", "Zustand 1");
    // Both states start with the same colours, so a state change is not visible until one set is
    // altered.
    rows.value("paraForeColor1", "Farbe", Color, white);
    rows.value("paraFrameColor1", "Rahmen", Color, black);
    rows.header("paraHeaderState2", "Zustand 2");
    rows.value("paraForeColor2", "Farbe", Color, white);
    rows.value("paraFrameColor2", "Rahmen", Color, black);
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.input("inpState", "Zustand", DInput);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

// Nothing is cached from the rows, so there is nothing to prepare.
void HmcShape::initialize()
{
}

void HmcShape::paintEvent(QPaintEvent *)
{
    // With the state input on, first is 12, so the fill comes from row 12 and the outline from row
    // 13.
    const int first = propertyData(StateRow, CurrentRole).toBool() ? FillColor2Row : FillColor1Row;
    const QColor fill = HmcLook::color(propertyData(first, ValueRole));
    const QColor outline = HmcLook::color(propertyData(first + 1, ValueRole));
    QPainter painter(this);
    painter.setPen(outline);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    // Nothing fills the rest: the corners of the rounded figures show the
    // screen behind.
    const QRect figure = HmcLook::box(rect(), outline);
    switch (propertyData(FormRow, ValueRole).toInt()) {
    case RoundedRectangle:
        // The radii are whole pixels by integer division: a figure 42 wide and 30 high gets 10 and
        // 7.
        painter.drawRoundedRect(QRectF(figure), figure.width() / 4, figure.height() / 4, Qt::AbsoluteSize);
        break;
    case Ellipse:
        painter.drawEllipse(figure);
        break;
    case Rectangle:
        painter.drawRect(figure);
        break;
    default:
        break;
    }
}
