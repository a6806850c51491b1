#pragma once
// The simulated display of the tool's own device, as the user roads reach
// it: through its Modbus server (the device's port + 1), register 403 with
// the screenshot, key and touch frames a service tool sends, by mbpoll.

#include <QString>
#include <QStringList>

#include <functional>

namespace DisplayRoad {

// Words written to the display server's register 403.
bool write(const QString &address, int port, const QStringList &words);
// A fresh screenshot of the display, its file name (moved aside so the
// next one is told apart); empty when none came.
QString screenshot(const QString &address, int port);
// Screenshots until one satisfies `shows`, at most timeoutMs: the last
// one taken (empty when none came).
QString screenshotShowing(const QString &address, int port, const std::function<bool(const QString &)> &shows,
                          int timeoutMs = 20000);
// Screenshots until one matches the golden picture (goldenpicture.h), at
// most timeoutMs; else false and `message` says what differed and where the
// last picture stays.
bool showsGolden(const QString &address, int port, const QString &golden, QString *message,
                 int timeoutMs = 20000);
// A short press of the front keys of `mask` (bit 0 Right, 1 Down, 2 Up,
// 3 Left): held for two cycles of the display (its window in this
// process), then let go for two.
bool tapKey(const QString &address, int port, int mask);
// A touch at (x, y), pressed or let go.
bool touch(const QString &address, int port, int x, int y, bool down);

} // namespace DisplayRoad
