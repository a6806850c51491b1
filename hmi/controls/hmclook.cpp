#include "hmclook.h"

#include "hmicontrolclass.h"

#include <QVariant>

int HmcLook::alignment(int value)
{
    switch (value) {
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignVCenter;
    }
}

QString HmcLook::lineBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

QFont HmcLook::font(const QVariant &value)
{
    return value.value<QFont>();
}

QColor HmcLook::color(const QVariant &value)
{
    return value.value<QColor>();
}

QRect HmcLook::box(const QRect &area, const QColor &frame)
{
    return frame.alpha() > 0 ? area.adjusted(0, 0, -1, -1) : area;
}

void HmcLook::showUnlessHidden(HmiControlClass *control, int hideRow)
{
    if (control->applyHidden(hideRow))
        control->update();
}
