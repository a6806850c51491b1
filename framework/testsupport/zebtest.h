#pragma once
// Test programs of this project: each test class registers itself with
// ZEB_TEST_CLASS(Class); the shared main runs all of them, or the one named
// by the first argument (further arguments go to QtTest).

#include <QObject>
#include <QString>
#include <QtTest>

namespace ZebTest {

using Factory = QObject *(*)();
int registerClass(const char *name, Factory factory);

// A TCP port on 127.0.0.1 that is free at the moment of the call.
quint16 freeTcpPort();

// Full path of a program on PATH; fails the current test when it is missing,
// since the test run installs every program the tests use.
QString requireProgram(const QString &name);

} // namespace ZebTest

#define ZEB_TEST_CLASS(Class)                                                  \
    static const int zebRegistered_##Class =                                   \
        ZebTest::registerClass(#Class, []() -> QObject * { return new Class; });
