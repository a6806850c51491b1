/*
 * Finds a process id by the name's position in two parallel lists.
 */
#include "cprocpid.h"

CProcPid::CProcPid(QObject *parent) : QObject(parent) {}

qint64 CProcPid::pidOf(const QString &name) const
{
    const int i = m_names.indexOf(name);
    return i >= 0 && i < m_pids.size() ? m_pids.at(i) : -1;
}
