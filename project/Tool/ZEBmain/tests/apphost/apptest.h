#pragma once
// Test classes of the application-hosted test program register here; the
// program's main runs them in registration order of their names.

#include <QObject>

namespace AppTest {
using Factory = QObject *(*)();
int registerClass(const char *name, Factory factory);
// The folder that the parent test gave as the child's home.
QString homeFolder();
} // namespace AppTest

#define APP_TEST_CLASS(Class)                                                  \
    static const int appRegistered_##Class =                                   \
        AppTest::registerClass(#Class, []() -> QObject * { return new Class; });
