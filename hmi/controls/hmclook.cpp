/*
 * Turns property rows into fonts, colours and pictures and paints with them, without state of its
 * own. paintValue is the full path for a value display: it reads the rows, has the host format the
 * value, then draws box, picture and text in that order, each over the last.
 */
#include "hmclook.h"

#include "hmicontrolclass.h"
#include "hmitextrule.h"

#include <QPainter>
#include <QVariant>

namespace {

// The rows the value displays share.
enum ValueRow { FontRow = 7, AlignmentRow = 8 };

} // namespace

QFont HmcLook::font(const QVariant &value)
{
    return value.value<QFont>();
}

QColor HmcLook::color(const QVariant &value)
{
    return value.value<QColor>();
}

QPixmap HmcLook::picture(const QVariant &value)
{
    return value.value<QPixmap>();
}

HmcLook::Colors HmcLook::colors(const HmiControlClass *control, int firstRow)
{
    return {color(control->propertyData(firstRow, HmiControlClass::ValueRole)),
            color(control->propertyData(firstRow + 1, HmiControlClass::ValueRole)),
            color(control->propertyData(firstRow + 2, HmiControlClass::ValueRole))};
}

QRect HmcLook::box(const QRect &area, const QColor &frame)
{
    // A one pixel wide outline makes drawRect cover one pixel more each way than its rectangle.
    // For a 64 x 32 area the box is 63 x 31, and its outline ends exactly on column 63 and row 31.
    return frame.alpha() > 0 ? area.adjusted(0, 0, -1, -1) : area;
}

void HmcLook::drawBox(QPainter &painter, const QRect &box, const Colors &colors)
{
    painter.setPen(colors.frame);
    painter.setBrush(QBrush(colors.back, Qt::SolidPattern));
    painter.drawRect(box);
}

void HmcLook::drawText(QPainter &painter, const QRect &area, int flags, const QFont &font, const Colors &colors,
                       const QString &text, bool breaks)
{
    painter.setFont(font);
    painter.setPen(colors.fore);
    // Breaks are put in after formatting, so a backslash-n that came in with a formatted value
    // also breaks the line.
    painter.drawText(area, flags, breaks ? HmiTextRule::lineBreaks(text) : text);
}

void HmcLook::paintValue(HmiControlClass *control, int textRow, int imageRow, int valueRow, int valueRole)
{
    const QFont font = HmcLook::font(control->propertyData(FontRow, HmiControlClass::FontRole));
    const int flags =
        HmiTextRule::alignmentFlags(control->propertyData(AlignmentRow, HmiControlClass::ValueRole).toInt());
    const QString format = control->propertyData(textRow, HmiControlClass::ValueRole).toString();
    // The colours must follow the template directly: look 3 of HmcDisplay2 has its template in row
    // 22, colours in 23 to 25 and its picture in 26.
    const Colors look = colors(control, textRow + 1);
    const QPixmap image = imageRow >= 0 ? picture(control->propertyData(imageRow, HmiControlClass::ImageRole))
                                        : QPixmap();
    // Done before formatText, so both properties already match the template when the host formats
    // it.
    if (control->property("activeText") != format) {
        control->setProperty("activeText", format);
        control->setProperty("isTime", format.contains(QLatin1String("%{SECONDS}")));
    }
    const float value = control->propertyData(valueRow, valueRole).toFloat();
    const QString text = control->formatText(format, value);

    const QRect area = box(control->rect(), look.frame);
    QPainter painter(control);
    drawBox(painter, area, look);
    if (!image.isNull())
        painter.drawPixmap(area, image);
    drawText(painter, area, flags, font, look, text);
}

void HmcLook::showUnlessHidden(HmiControlClass *control, int hideRow)
{
    // A control that stays hidden asks for no repaint.
    if (control->applyHidden(hideRow))
        control->update();
}
