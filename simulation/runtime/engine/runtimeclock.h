#pragma once
// The wall clock of the runtime cycle, in ms since the epoch. The system
// clock unless a test drives a clock of its own.

#include <QtGlobal>

class RuntimeClock
{
public:
    virtual ~RuntimeClock();
    virtual qint64 nowMs() const = 0;
    static RuntimeClock *system();
};
