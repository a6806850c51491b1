/*
 * Remembers the last init's instance number and whether a cycle has run since, and releases both
 * shared tables when these show a new load.
 */
#include "contruloads.h"
#include "pulsechannel.h"
#include "stepoutput.h"

namespace {
int lastInit = 0;
bool cycled = false;
} // namespace

void contruInitSeen(int instanceNumber)
{
    if (instanceNumber <= 0)
        return;
    if (cycled || instanceNumber <= lastInit) {
        stepOutputReleaseAll();
        pulseChannelReleaseAll();
    }
    lastInit = instanceNumber;
    cycled = false;
}

void contruCycleSeen() { cycled = true; }
