#include "viewpointer.h"

#include "zebtest.h"

#include <QGuiApplication>

// Apart from the pointer's moves: it needs the shared test main, which the
// tool's own test program (a main of its own) does not link.
bool ViewPointer::ready()
{
    return ZebTest::onXvfb() && QGuiApplication::platformName() == QLatin1String("xcb")
           && !ZebTest::requireProgram(QStringLiteral("xdotool")).isEmpty();
}
