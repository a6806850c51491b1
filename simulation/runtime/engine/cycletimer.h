#pragma once
// A paced wait on the monotonic clock: wait() sleeps until the next deadline
// of the period's grid (at least 100 us), then moves the deadline on.

#include <QElapsedTimer>
#include <QtGlobal>

class CycleTimer
{
public:
    void setPeriod(int ms);
    // Restarts the clock; the next deadline is one period away (ns).
    qint64 start();
    void wait();
    qint64 period() const { return m_period; }
    qint64 next() const { return m_next; }

private:
    QElapsedTimer m_clock;
    qint64 m_period = 0;
    qint64 m_periodNs = 0;
    qint64 m_next = 0;
};
