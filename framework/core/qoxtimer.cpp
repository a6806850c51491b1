#include "qoxtimer.h"

#include <QDateTime>

QoxTimer::QoxTimer()
{
    reset();
}

void QoxTimer::reset()
{
    m_start = QDateTime::currentMSecsSinceEpoch();
}

void QoxTimer::preset()
{
    m_start = 0;
}

bool QoxTimer::elapsed(quint32 interval)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 passed = now - m_start;
    if (passed < 0) // the clock was set back: wait for it to catch up
        return false;
    if (passed >= qint64(interval)) {
        m_start = now;
        return true;
    }
    return false;
}
