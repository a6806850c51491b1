#pragma once
// The tool's own test program (tst_ZEBmainApp) run as a child: the tool's
// application object and main window with the launcher's identity, in a
// home folder of its own.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

class QTemporaryDir;

namespace AppHostRun {

// The per-user settings folder below a child's home.
QString settingsFolder(const QTemporaryDir &home);
// A home of its own for one child run: fresh per-user settings in the
// language given (a reset asked for at the last run, over a saved layout),
// a private runtime and temporary folder, the offscreen platform.
QProcessEnvironment childEnvironment(const QTemporaryDir &home, const QString &language);
// The log file the run wrote; empty unless there is exactly one.
QByteArray onlyLog(const QTemporaryDir &home);

// Called from a class that ZebTest::runOnXvfb runs: starts that class of
// the tool's test program on this private Xvfb with the xcb platform, so
// that the real pointer and keyboard (xdotool) work the tool. True when the
// class ran and passed and the tool left through its own exit; the child's
// output goes to the log.
bool run(const QString &testClass, const QString &language);

} // namespace AppHostRun
