#include "hmctext.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    FontRow = 7,
    AlignmentRow = 8,
    TextRow = 9,
    ForeColorRow = 10,
    BackColorRow = 11,
    FrameColorRow = 12,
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
    rows.value("paraForeColor", "Farbe", Color, QColor(0, 0, 0, 255));
    rows.value("paraBackColor", "Hintergrund", Color, QColor(0, 0, 0, 0));
    rows.value("paraFrameColor", "Rahmen", Color, QColor(0, 0, 0, 0));
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
}

void HmcText::initialize()
{
}

void HmcText::updateState()
{
    HmcLook::showUnlessHidden(this, HideRow);
}

void HmcText::paintEvent(QPaintEvent *)
{
    const QString text = propertyData(TextRow, ValueRole).toString();
    const QFont font = HmcLook::font(propertyData(FontRow, FontRole));
    const QColor fore = HmcLook::color(propertyData(ForeColorRow, ValueRole));
    const QColor back = HmcLook::color(propertyData(BackColorRow, ValueRole));
    const QColor frame = HmcLook::color(propertyData(FrameColorRow, ValueRole));
    const int alignment = HmcLook::alignment(propertyData(AlignmentRow, ValueRole).toInt());

    QRect box = HmcLook::box(rect(), frame);
    QPainter painter(this);
    painter.setPen(frame);
    painter.setBrush(QBrush(back, Qt::SolidPattern));
    painter.drawRect(box);
    painter.setFont(font);
    painter.setPen(fore);
    box.adjust(2, 0, -2, 0);
    painter.drawText(box, alignment, HmcLook::lineBreaks(text));
}
