/*
 * Keeps one table for the process, from the port a server was meant to have to the port it got,
 * and holds a mutex during each access.
 */
#include "qoxlocalports.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct PortTable
{
    QMutex lock;
    QHash<int, int> ports;
};

// The local static is built once, even if several threads arrive first together.
PortTable &table()
{
    static PortTable instance;
    return instance;
}

} // namespace

void QoxLocalPorts::publish(int wanted, int bound)
{
    PortTable &t = table();
    QMutexLocker locker(&t.lock);
    if (bound > 0)
        t.ports.insert(wanted, bound);
    else
        t.ports.remove(wanted);
}

int QoxLocalPorts::bound(int wanted)
{
    PortTable &t = table();
    QMutexLocker locker(&t.lock);
    return t.ports.value(wanted, 0);
}
