#pragma once
// The hand of the user roads: the real pointer and keyboard (xdotool) on
// the private X server that AppHostRun starts.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QAbstractItemView;
class QFileDialog;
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

// Hands the next modal file dialog, once, to `answer`: looked for every
// `intervalMs`, since the dialog runs its own event loop inside the step that
// opens it.
class NextFileDialog : public QObject
{
public:
    explicit NextFileDialog(std::function<void(QFileDialog *)> answer, int intervalMs = 20);

private:
    void poll();

    std::function<void(QFileDialog *)> answer;
    QTimer timer;
};

} // namespace RoadInput

// The start of a road's test class: skips away from the private X server,
// waits for the started tool and gives its main window the whole screen.
#define ROADINPUT_TAKE_STARTED_WINDOW(window)                                                             \
    do {                                                                                                   \
        if (!RoadInput::onPrivateScreen())                                                                 \
            QSKIP("a road on the private X server of AppHostRun only");                                    \
        QTRY_VERIFY((window) && (window)->isStarted());                                                    \
        QVERIFY(RoadInput::takeScreen(window));                                                            \
    } while (false)
