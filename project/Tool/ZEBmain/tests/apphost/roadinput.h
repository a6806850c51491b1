#pragma once
// The hand of the user roads: the real pointer and keyboard (xdotool) on
// the private X server that AppHostRun starts.

#include <QString>

class QAbstractItemView;
class QModelIndex;
class QPoint;
class QWidget;

namespace RoadInput {

bool clickAt(const QPoint &global, int button = 1, int count = 1);
// The middle of a widget, or of a cell of an item view.
bool click(QWidget *widget, int button = 1, int count = 1);
bool click(QAbstractItemView *view, const QModelIndex &index, int button = 1, int count = 1);
bool keys(const QString &combination);
// A shortcut of the main window. Without a window manager nobody gives the
// window the keyboard back when a dialog has closed: that is done here.
bool shortcut(QWidget *window, const QString &combination);
bool type(const QString &text);
// True on the private X server with xdotool there; a road skips itself
// elsewhere.
bool onPrivateScreen();
// The started main window over the whole private screen, active.
bool takeScreen(QWidget *window);
// A text as the installed catalogues show it.
QString translated(const char *context, const char *text);

} // namespace RoadInput
