/*
 * Passes the script text to Python with -c and copies its output only after exit code 0, so a
 * failed run prints no partial figures.
 */
#include "pythonpeer.h"

#include <QProcess>

#include <cstdio>

void printPythonPeer(const char *name, const QString &script)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::printf("%s: not run\n", name);
        return;
    }
    std::fputs(python.readAllStandardOutput().constData(), stdout);
    std::fflush(stdout);
}
