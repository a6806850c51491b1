/*
 * Paces a loop against fixed deadlines, so the time its work takes shortens the next sleep.
 */
#include "cycletimer.h"

#include <QThread>

void CycleTimer::setPeriod(int ms)
{
    m_period = ms;
    m_periodNs = qint64(ms) * 1000000;
}

qint64 CycleTimer::start()
{
    m_clock.restart();
    m_next = m_clock.nsecsElapsed() + m_periodNs;
    return m_next;
}

void CycleTimer::wait()
{
    QThread::usleep(100);
    if (!m_clock.isValid())
        m_clock.start();
    const qint64 now = m_clock.nsecsElapsed();
    if (m_next > now)
        QThread::usleep(static_cast<unsigned long>((m_next - now) / 1000));
    else
        QThread::usleep(1000);
    // Counted from the old deadline, not from now, so one late cycle does not shift the later
    // ones.
    m_next += m_periodNs;
}
