#pragma once
// The real pointer and keyboard (xdotool) on the tool's windows, as the
// user roads work them.

#include <QModelIndex>
#include <QPoint>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace UserRoad {

bool clickAt(const QPoint &global, int button = 1, int count = 1);
// The middle of a widget, or of a cell of an item view.
bool click(QWidget *widget, int button = 1, int count = 1);
bool click(QAbstractItemView *view, const QModelIndex &index, int button = 1, int count = 1);
bool keys(const QString &combination);
// A shortcut of the main window. Without a window manager nobody gives the
// window the keyboard back when a dialog has closed: that is done here.
bool shortcut(QWidget *window, const QString &combination);
bool type(const QString &text);
// The whole private screen for the tool's window, which gets the keyboard.
bool showWindow(QWidget *window);
// A text as the installed catalogues show it.
QString translated(const char *context, const char *text);

} // namespace UserRoad
