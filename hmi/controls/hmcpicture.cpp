#include "hmcpicture.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row { Image1Row = 7, Image2Row = 8, HideRow = 10, LockRow = 11, StateRow = 12, Level2Row = 15 };

} // namespace

HmcPicture::HmcPicture(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, EndsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcPicture"));
}

void HmcPicture::buildProperties()
{
    HmcRows rows(this);
    rows.properties(tr("Bild"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.image("paraImage1", "Bild 1");
    rows.image("paraImage2", "Bild 2");
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.input("inpState", "Zustand", DInput);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcPicture::initialize()
{
}

void HmcPicture::paintEvent(QPaintEvent *)
{
    const int row = propertyData(StateRow, CurrentRole).toBool() ? Image2Row : Image1Row;
    // A negative number in the row takes no picture; the display leaves the
    // row's "{-}", which reads as 0.
    if (propertyData(row, ValueRole).toInt() < 0)
        return;
    const QPixmap picture = HmcLook::picture(propertyData(row, ImageRole));
    if (picture.isNull())
        return;
    // Stretched over the whole control, each way by itself; nothing else
    // is drawn, so a transparent picture shows the screen behind.
    QPainter painter(this);
    painter.drawPixmap(QRectF(rect()), picture, QRectF());
}
