#pragma once

#include <cstdint>

// Thread start routine in the system's form: one pointer argument, a 32-bit
// exit code.
typedef uint32_t (*JvnThreadFunction)(void *argument);
// A started thread; it runs detached, so the handle only identifies it.
typedef void *JvnThreadHandle;

extern "C" {
// Starts a thread with the default stack size; null when it cannot start.
JvnThreadHandle thrdCreate(JvnThreadFunction function, void *argument);
void thrdSleep(uint32_t milliseconds);
// Busy-waits the given milliseconds on thrdTime; returns the clock read last.
uint32_t thrdDelay(uint32_t milliseconds);
// Milliseconds of CLOCK_MONOTONIC, wrapping as an unsigned 32-bit value.
uint32_t thrdTime(void);
}

class JvnThread
{
public:
    static JvnThreadHandle create(JvnThreadFunction function, void *argument);
    static void sleep(uint32_t milliseconds);
    static uint32_t delay(uint32_t milliseconds);
    static uint32_t time();
};
