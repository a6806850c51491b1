/*
 * Lets a page or pad follow the display window's key cycle without knowing the window's class.
 */
#include "hmipadsupport.h"

#include <QObject>

namespace HmiLib2 {

QObject *padMainWindow(const QObject *widget)
{
    // The search starts at the parent, so the widget itself is not considered.
    for (QObject *o = widget ? widget->parent() : nullptr; o; o = o->parent())
        if (o->inherits("HmiLib2::HmiMainWindow2"))
            return o;
    return nullptr;
}

void connectKeyCycle(const QObject *page, QObject *receiver, const char *slot)
{
    if (QObject *window = padMainWindow(page))
        QObject::connect(window, SIGNAL(keyCycle()), receiver, slot);
}

} // namespace HmiLib2
