#pragma once
// Steps that the user roads share: the tool's window on the private X
// server of AppHostRun, and the real pointer and keyboard (xdotool).

#include <QPoint>
#include <QString>

class QWidget;

namespace UserRoad {

// Waits for the tool to have started, then gives its window the whole
// private screen and the keyboard. False (with the reason logged) when the
// window does not become active or xdotool is missing.
bool startOnPrivateScreen();

bool clickAt(const QPoint &global, int button = 1, int count = 1);
// The middle of a widget.
bool click(QWidget *widget, int button = 1, int count = 1);
bool keys(const QString &combination);
// A shortcut of the main window. Without a window manager nobody gives the
// window the keyboard back when a dialog has closed: that is done here.
bool shortcut(QWidget *window, const QString &combination);
bool type(const QString &text);

} // namespace UserRoad
