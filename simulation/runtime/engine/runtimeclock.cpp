/*
 * Supplies the default wall clock: one shared object, built on first use, that reads the system
 * time.
 */
#include "runtimeclock.h"

#include <QDateTime>

namespace {

class SystemClock : public RuntimeClock
{
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace

RuntimeClock::~RuntimeClock() = default;

RuntimeClock *RuntimeClock::system()
{
    static SystemClock clock;
    return &clock;
}
