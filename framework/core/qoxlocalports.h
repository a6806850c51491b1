#pragma once

#include "qoxcore.h"

// The ports that this process's own servers really listen on, by the port
// they were meant to have. A server that had to move (a port below 1024
// without privileges) publishes where it went, so a client in the same
// process finds it without any setting. Any thread.
class QOXCORE_EXPORT QoxLocalPorts
{
public:
    // bound <= 0 withdraws the entry.
    static void publish(int wanted, int bound);
    // 0 when no server of this process listens for that port.
    static int bound(int wanted);
};
