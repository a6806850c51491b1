/*
 * Paints and guards a push button whose settings and live inputs sit in numbered rows.
 * buildProperties lays the rows down and the other methods read them back through the numbers in
 * Row, so the two must agree. A press has to pass the second level check before the base class
 * handles it; paintEvent then picks the look from the base's pressed flag and the lock input.
 */
#include "hmcbutton.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    // The numbers follow the calls in buildProperties: properties() takes rows 0 to 5 and the next
    // header row 6, so the font is row 7. A row inserted there shifts the numbers of those after
    // it.
    FontRow = 7,
    TextRow = 8,
    ForeColor1Row = 10, // then background, frame and picture of look 1
    Image1Row = 13,
    ForeColor2Row = 15, // the same of look 2, the pressed one
    Image2Row = 18,
    LevelRow = 19,
    HideRow = 21,
    LockRow = 22,
    Level2Row = 26
};

} // namespace

HmcButton::HmcButton(QWidget *parent)
    : HmiControlClass(parent)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcButton"));
}

void HmcButton::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Taster"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.value("paraText", "Text", String, tr("Text"));
    rows.header("paraHeaderState1", "Zustand 1");
    rows.colors("1", black, QColor(255, 255, 255, 255), black);
    rows.image("paraImage1");
    rows.header("paraHeaderState2", "Zustand 2");
    rows.colors("2", black, QColor(160, 160, 160, 255), black);
    rows.image("paraImage2");
    rows.level("paraLevel", "Zugangskontrolle");
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.screenOutput("outScreen", "Bildschirm", -1);
    rows.level("paraLevel2", "Zugangskontrolle2");
}

void HmcButton::initialize()
{
}

void HmcButton::updateState()
{
    // A press held while the button got locked ends here.
    HmiControlClass::updateState();
    HmcLook::showUnlessHidden(this, HideRow);
}

bool HmcButton::isLocked()
{
    // The live state is in CurrentRole. ValueRole holds the link text, and a text like "{-}" would
    // convert to true.
    return propertyData(LockRow, CurrentRole).toBool();
}

int HmcButton::level()
{
    return propertyData(LevelRow, ValueRole).toInt();
}

int HmcButton::level2()
{
    return propertyData(Level2Row, ValueRole).toInt();
}

void HmcButton::mousePressEvent(QMouseEvent *event)
{
    // A login below the second access level takes no press at all.
    if (checkLevel2())
        return;
    HmiControlClass::mousePressEvent(event);
}

void HmcButton::paintEvent(QPaintEvent *)
{
    // The lock is read here too, so a locked button shows look 1 even while pressed is still set.
    const bool held = pressed && !propertyData(LockRow, CurrentRole).toBool();
    QPainter painter(this);
    const QPixmap picture = HmcLook::picture(propertyData(held ? Image2Row : Image1Row, ImageRole));
    // Each look decides for itself: without a picture of its own it falls back to its box and
    // text.
    if (!picture.isNull()) {
        painter.drawPixmap(rect(), picture);
        return;
    }
    const HmcLook::Colors colors = HmcLook::colors(this, held ? ForeColor2Row : ForeColor1Row);
    const QRect box = HmcLook::box(rect(), colors.frame);
    HmcLook::drawBox(painter, box, colors);
    HmcLook::drawText(painter, box, Qt::AlignCenter, HmcLook::font(propertyData(FontRow, FontRole)), colors,
                      propertyData(TextRow, ValueRole).toString());
}
