#pragma once
// The real pointer on a test's private X server (ZebTest::runOnXvfb),
// driven by xdotool.

#include <QPoint>
#include <QStringList>

namespace ViewPointer {

// True inside a test started by ZebTest::runOnXvfb, on the xcb platform,
// with xdotool there (its absence fails the current test).
bool ready();

// One xdotool command line, e.g. {"mousemove", "--sync", "10", "20"}; false
// (with a warning) when xdotool is missing or fails.
bool xdotool(const QStringList &arguments);
bool moveTo(const QPoint &p);
// Press, move in `steps` steps, release: the way a hand drags.
bool drag(const QPoint &from, const QPoint &to, int button = 1, int steps = 8);
// One wheel notch at the pointer: up zooms in, down out.
bool wheel(bool up);

} // namespace ViewPointer
