#pragma once

namespace HmiLib2 {

// State of the display's four front keys (0 Right, 1 Down, 2 Up, 3 Left;
// key k is bit k of the key mask), advanced once per display cycle by the
// display window and read by lists, headers and pads in the same cycle.
// GUI thread only.

// Feeds one cycle's key mask. More than two keys at once latch the keypad:
// no presses, releases or counting until every key is up again.
void hmiKeyCycle(int mask);
// Forgets everything: no key held, counts 0, not latched.
void hmiKeyReset();

// Key held now; key 255 asks whether any key is held.
bool hmiKeyDown(int key);
// Pressed or released in this cycle.
bool hmiKeyPressed(int key);
bool hmiKeyReleased(int key);
// Cycles held (0 when up, 1 ... 249, then 250), and the count at the start
// of this cycle.
int hmiKeyHoldCount(int key);
int hmiKeyPreviousHoldCount(int key);

} // namespace HmiLib2
