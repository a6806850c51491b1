#pragma once
// What every control that a lock input and a login level guard must do,
// checked the same way for each: its object name after its class, the
// login level from its row, the base's answers for the rest; a locked
// control takes no press, a lock that comes while it is held ends the press
// or keeps it (the control's choice), hiding ends it, showing again
// repaints, and a login level the host refuses drops the press before
// anything happens.

#include <functional>

class HmiControlClass;

namespace GuardTest {

enum LockedPress { KeepsPress, EndsPress };

// `control` is fresh on the host, its login level row set to `level2`, its
// hide and lock inputs linked; `cycle(hidden, locked)` runs one cycle of
// the host with them at those values and every other input at rest.
// Failures are reported through QTest.
void guarded(HmiControlClass *control, int level2, const std::function<void(bool hidden, bool locked)> &cycle,
             LockedPress lockedPress);

} // namespace GuardTest
