#pragma once
// What the end-to-end tests of the user screens share: the screens put into
// an engineering and the Modbus peers (mbpoll) on the tool and display ports.
// The device's own loopback address and port offset come from the runtime
// tests' support (runtimetestfolders.h).

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class ISimRuntime;

namespace HmiLib2 {
class HmiMainWindow2;
class HmiUserWidget;
} // namespace HmiLib2

namespace UserTest {

// The whole device as the simulation host starts it, from the program folder
// <root>/bin: its ZEB.conf puts the servers on `address` with the port
// offset, names `library` as the one entry of [HmiLibraries] and the block
// libraries in [FbLibraries] (the plug-ins copied from the build into
// bin/plugins); its engineering, which it keeps, is `engineering` (a device
// project container; the empty engineering when none is named) with these
// HMI records as "0.hmi". Null on a failure.
ISimRuntime *startDevice(const QString &root, const QString &address, int offset, const QString &library,
                         const QJsonArray &records, const QString &engineering = QString(),
                         const QStringList &blockLibraries = {});
// The user screen a display window shows, or null.
HmiLib2::HmiUserWidget *shownUserScreen(HmiLib2::HmiMainWindow2 *window);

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
