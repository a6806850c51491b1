/*
 * Works the tool's window through xdotool, with each step returning false as soon as a program
 * call or a wait fails. startOnPrivateScreen comes first: it checks for xdotool, and makes the
 * window active so that typed keys reach it.
 */
#include "userroad.h"

#include "mainapp.h"
#include "mainwindowui.h"
#include "viewpointer.h"
#include "zebtest.h"

#include <QtTest>

namespace UserRoad {

bool startOnPrivateScreen()
{
    if (ZebTest::requireProgram(QStringLiteral("xdotool")).isEmpty())
        return false;
    // Looked up again at each poll, since the main window may still be null while the tool starts.
    auto window = []() {
        auto *app = qobject_cast<MainApp *>(qApp);
        return app ? app->mainWindowUI() : nullptr;
    };
    if (!QTest::qWaitFor([&window]() { return window() && window()->isStarted(); })) {
        qWarning("the tool did not start");
        return false;
    }
    window()->setGeometry(0, 0, 1280, 1000);
    window()->show();
    window()->activateWindow();
    return QTest::qWaitForWindowActive(window());
}

bool clickAt(const QPoint &global, int button, int count)
{
    // The pointer moves first because the click itself names no position; a count of 2 gives two
    // clicks 120 ms apart.
    return ViewPointer::moveTo(global)
           && ViewPointer::xdotool({"click", "--repeat", QString::number(count), "--delay", "120",
                                    QString::number(button)});
}

bool click(QWidget *widget, int button, int count)
{
    return clickAt(widget->mapToGlobal(widget->rect().center()), button, count);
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

} // namespace UserRoad
