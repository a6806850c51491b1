#pragma once

class QObject;

namespace HmiLib2 {

// The display window above the widget (the nearest ancestor of class
// HmiLib2::HmiMainWindow2 or derived), as a plain object for connecting
// its keyCycle() signal; null when there is none.
QObject *padMainWindow(const QObject *widget);

// Connects the display window's keyCycle() to the slot (a SLOT() text) of
// the receiver; nothing without a window.
void connectKeyCycle(const QObject *page, QObject *receiver, const char *slot);

} // namespace HmiLib2
