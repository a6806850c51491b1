/*
 * Sends pointer and keyboard input through xdotool. Clicks on a widget or cell become a global
 * point for one shared click routine, while keys and typed text carry no target, so the receiving
 * window must be active first. A true result speaks for the sending alone; the caller waits for
 * the effect itself.
 */
#include "roadinput.h"

#include "viewpointer.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QtTest>

namespace RoadInput {

bool clickAt(const QPoint &global, int button, int count)
{
    return ViewPointer::moveTo(global)
           && ViewPointer::xdotool({"click", "--repeat", QString::number(count), "--delay", "120",
                                    QString::number(button)});
}

bool click(QWidget *widget, int button, int count)
{
    return clickAt(widget->mapToGlobal(widget->rect().center()), button, count);
}

bool click(QAbstractItemView *view, const QModelIndex &index, int button, int count)
{
    // Scrolled first, because the rectangle of a cell outside the viewport would put the click
    // beside the view.
    view->scrollTo(index);
    return clickAt(view->viewport()->mapToGlobal(view->visualRect(index).center()), button, count);
}

bool keys(const QString &combination)
{
    return ViewPointer::xdotool({"key", "--clearmodifiers", combination});
}

bool shortcut(QWidget *window, const QString &combination)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) && keys(combination);
}

bool type(const QString &text)
{
    return ViewPointer::xdotool({"type", "--delay", "40", text});
}

bool onPrivateScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
           && !ZebTest::requireProgram(QStringLiteral("xdotool")).isEmpty();
}

bool takeScreen(QWidget *window)
{
    window->setGeometry(0, 0, 1280, 1000);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

NextFileDialog::NextFileDialog(std::function<void(QFileDialog *)> answer, int intervalMs)
    : answer(std::move(answer))
{
    connect(&timer, &QTimer::timeout, this, [this]() { poll(); });
    timer.start(intervalMs);
}

void NextFileDialog::poll()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    // Stopped before the answer runs: an answer that spins the event loop would otherwise be
    // called again for the same dialog.
    timer.stop();
    answer(dialog);
}

} // namespace RoadInput
