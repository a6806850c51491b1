#pragma once
// Test programs of this project: each test class registers itself with
// ZEB_TEST_CLASS(Class); the shared main runs all of them, or the one named
// by the first argument (further arguments go to QtTest).

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtTest>

class QApplication;

namespace ZebTest {

using Factory = QObject *(*)();
int registerClass(const char *name, Factory factory);
// A class that runs only when named on the command line: the classes that
// runOnXvfb starts in a child of the program.
int registerNamedClass(const char *name, Factory factory);

// The program's application object: a stand-in for the tool's own, with
// the signals and slots that libraries reach by signature. At most one per
// test program; without it main makes a plain QApplication.
using ApplicationFactory = QApplication *(*)(int &argc, char **argv);
int registerApplication(ApplicationFactory factory);

// Runs one test class of this program again in a child process on a
// private Xvfb server (started with -displayfd, stopped afterwards), under
// the xcb platform, so that real pointer input (xdotool) reaches its
// windows. True when the child passed; its output goes to the log.
bool runOnXvfb(const QString &testClass);
// True inside such a child.
bool onXvfb();

// A TCP port on 127.0.0.1 that is free at the moment of the call.
quint16 freeTcpPort();

// A free port P on address such that P + 1, P + 10, P + 11, P + 2000 and
// P + 2010 are free as well, all below the ephemeral ports: the base of a
// port offset for the simulated device's servers (-1 if none).
int freePortBase(const QString &address);

// The command that runs a program as the unprivileged user and group 65534
// (setpriv, else runuser; both come with util-linux): prepend it to the
// program and its arguments. Empty when neither is there.
QStringList normalUserCommand();
// Gives a folder and everything in it to that user (for its home and
// temporary folders); false when an entry could not be given.
bool handToNormalUser(const QString &folder);
// True when that user may run the program: a build under a folder closed
// to others (a checkout in /root) cannot be run as the normal user.
bool normalUserCanRun(const QString &program);

// Full path of a program on PATH; fails the current test when it is missing,
// since the test run installs every program the tests use.
QString requireProgram(const QString &name);

// The system's python3 (/usr/bin/python3), which Debian's python3 packages
// belong to; else the first python3 on the path ("" and a warning without one).
QString systemPython();

// Runs a peer program (found on the path) to its end, at most 60 s: its
// standard output. exitCode, when given, is -1 after a crash.
QString peerOutput(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

// The names a shared library exports (nm -D --defined-only), sorted. Fails
// the current test, and is empty, when nm does not run to a good end.
QStringList definedExports(const QString &path);
// The C++ names among them that belong to none of the given classes: empty
// when the library shows only those.
QStringList foreignExports(const QString &path, const QStringList &classes);

// An English catalogue (.qm, a file or a resource) as lconvert reads it:
// "context|source" to its translation, for every entry that has one. Fails
// the current test, and is empty, when lconvert cannot read it.
QMap<QString, QString> cataloguePairs(const QString &qmFile);

} // namespace ZebTest

#define ZEB_TEST_CLASS(Class)                                                  \
    static const int zebRegistered_##Class =                                   \
        ZebTest::registerClass(#Class, []() -> QObject * { return new Class; });

#define ZEB_NAMED_TEST_CLASS(Class)                                            \
    static const int zebRegistered_##Class =                                   \
        ZebTest::registerNamedClass(#Class, []() -> QObject * { return new Class; });

#define ZEB_TEST_APPLICATION(Class)                                            \
    static const int zebApplication_##Class = ZebTest::registerApplication(    \
        [](int &argc, char **argv) -> QApplication * { return new Class(argc, argv); });
