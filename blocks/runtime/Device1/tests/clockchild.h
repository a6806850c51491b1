#pragma once
// CLOCK against Python's time.localtime, for both device libraries' tests:
// the test runs itself again as a child with the clock frozen by libfaketime
// in Berlin time, the child prints CLOCK's six outputs, and Python's
// localtime under the same environment is what they must read.

#include "blockharness.h"
#include "signalrig.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>

inline const char *const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The child's environment: Berlin time frozen at `instant` (only the wall
// clock; timeouts keep the real monotonic one) and ZEB_CLOCK_CHILD set.
inline QProcessEnvironment frozenClockEnvironment(const QByteArray &instant)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "Europe/Berlin");
    env.insert("LD_PRELOAD", faketimeLibrary);
    env.insert("FAKETIME", instant); // frozen
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    env.insert("ZEB_CLOCK_CHILD", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Python's "year month day hour minute second" under env, trimmed.
inline QByteArray pythonLocaltime(const QProcessEnvironment &env)
{
    return runChild(QStringLiteral("/usr/bin/python3"),
                    {"-c", "import time; t = time.localtime(); print('%d %d %d %d %d %d' % t[:6])"}, env)
        .trimmed();
}

// The child's line: "CLOCK " and the six outputs of instance `number`.
inline void printClockOutputs(BlockHarness &h, int number)
{
    QStringList values;
    for (int i = 0; i < 6; ++i)
        values << QString::number(h.value(number, 3, i));
    std::printf("CLOCK %s\n", qPrintable(values.join(' ')));
    std::fflush(stdout);
}
