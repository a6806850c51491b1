/*
 * Turns a bit mask of held keys into presses, releases and hold counts. hmiKeyCycle has to run
 * before the queries of a cycle: it compares the mask with downBefore, sets the flags for this one
 * cycle and keeps the mask for the next comparison. All state sits in one file-wide keypad that
 * the queries only read.
 */
#include "hmikeystate.h"

namespace HmiLib2 {

namespace {

const int KeyCount = 4;
const int AnyKey = 255;

struct KeyState
{
    bool down = false;
    bool downBefore = false;
    bool pressed = false;
    bool released = false;
    int holdCount = 0;
    int previousHoldCount = 0;
};

struct Keypad
{
    KeyState keys[KeyCount];
    bool latched = false;
};

Keypad keypad;

// Guards the array access in the queries: a key outside 0 to 3 answers false or 0, and 255 has a
// meaning in hmiKeyDown only.
bool validKey(int key)
{
    return key >= 0 && key < KeyCount;
}

} // namespace

void hmiKeyCycle(int mask)
{
    int held = 0;
    for (int k = 0; k < KeyCount; ++k) {
        KeyState &key = keypad.keys[k];
        // Taken before the count changes: a key let go after five cycles shows released, count 0
        // and previous count 5 in the same cycle.
        key.previousHoldCount = key.holdCount;
        key.down = (mask >> k) & 1;
        key.pressed = false;
        key.released = false;
        if (key.down)
            ++held;
    }
    if (!keypad.latched) {
        for (KeyState &key : keypad.keys) {
            if (key.down) {
                key.pressed = !key.downBefore;
                // Counts 1 ... 249, then stays at 250.
                key.holdCount = key.holdCount <= 248 ? key.holdCount + 1 : 250;
            } else {
                key.released = key.downBefore;
                key.holdCount = 0;
            }
        }
    }
    // Runs after the step above, so a press found in the very cycle the third key goes down is
    // withdrawn again.
    if (held > 2) {
        for (KeyState &key : keypad.keys) {
            key.pressed = false;
            key.released = false;
        }
        keypad.latched = true;
    } else if (held == 0 && keypad.latched) {
        // Every key is up again: the counts frozen by the latch would
        // otherwise stay and shorten the next hold.
        keypad.latched = false;
        for (KeyState &key : keypad.keys)
            key.holdCount = 0;
    }
    // Updated while latched too; otherwise the first cycle after the latch would report releases
    // of keys that went up long before.
    for (KeyState &key : keypad.keys)
        key.downBefore = key.down;
}

void hmiKeyReset()
{
    keypad = Keypad();
}

bool hmiKeyDown(int key)
{
    if (key == AnyKey) {
        for (const KeyState &state : keypad.keys) {
            if (state.down)
                return true;
        }
        return false;
    }
    return validKey(key) && keypad.keys[key].down;
}

bool hmiKeyPressed(int key)
{
    return validKey(key) && keypad.keys[key].pressed;
}

bool hmiKeyReleased(int key)
{
    return validKey(key) && keypad.keys[key].released;
}

int hmiKeyHoldCount(int key)
{
    return validKey(key) ? keypad.keys[key].holdCount : 0;
}

int hmiKeyPreviousHoldCount(int key)
{
    return validKey(key) ? keypad.keys[key].previousHoldCount : 0;
}

} // namespace HmiLib2
