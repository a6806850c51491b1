/*
 * Turns pointer gestures into xdotool runs, each a process that ends before the next starts; a
 * drag stops at the first that fails.
 */
#include "viewpointer.h"

#include <QProcess>
#include <QStandardPaths>

namespace ViewPointer {

bool xdotool(const QStringList &arguments)
{
    // Looked up once per process; later calls reuse the result, even an empty one.
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (program.isEmpty()) {
        qWarning("xdotool not found");
        return false;
    }
    const int code = QProcess::execute(program, arguments);
    if (code != 0)
        qWarning("xdotool %s: exit %d", qPrintable(arguments.join(' ')), code);
    return code == 0;
}

bool moveTo(const QPoint &p)
{
    return xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
}

bool drag(const QPoint &from, const QPoint &to, int button, int steps)
{
    const QString b = QString::number(button);
    if (!moveTo(from) || !xdotool({"mousedown", b}))
        return false;
    // From x 10 to 50 in 8 steps the stops are 15, 20 and so on; the last is exactly `to`.
    for (int step = 1; step <= steps; ++step) {
        if (!moveTo(from + (to - from) * step / steps))
            return false;
    }
    return xdotool({"mouseup", b});
}

bool wheel(bool up)
{
    // X buttons 4 and 5 are the wheel's notches.
    return xdotool({"click", up ? "4" : "5"});
}

} // namespace ViewPointer
