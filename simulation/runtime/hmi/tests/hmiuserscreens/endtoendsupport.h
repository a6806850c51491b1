#pragma once
// What the end-to-end tests of the user screens share: the screens put into
// an engineering and the Modbus peers (mbpoll) on the tool and display ports.
// The device's own loopback address and port offset come from the runtime
// tests' support (runtimetestfolders.h).

#include <QJsonArray>
#include <QList>
#include <QString>

namespace UserTest {

// The engineering container `in` with these HMI records as its "0.hmi",
// written to `out` (its check sum made again).
bool putScreens(const QString &in, const QString &out, const QJsonArray &records);
// count holding registers from `first` through the tool's TCP server, by
// mbpoll; empty on a failure.
QList<int> readWords(const QString &address, int port, int first, int count);
// The float at `first` (high word first), by mbpoll; NaN on a failure.
double readFloat(const QString &address, int port, int first);
// A touch at (x, y) written to the display server's register 403.
bool touch(const QString &address, int port, int x, int y, bool down);

} // namespace UserTest
