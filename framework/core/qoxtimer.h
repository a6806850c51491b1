#pragma once

#include <QtGlobal>

// Millisecond interval timer for polling loops: elapsed() answers true once
// per interval and starts the next one.
class QoxTimer
{
public:
    QoxTimer();

    void reset();
    void preset();
    bool elapsed(quint32 interval);

private:
    qint64 m_start = 0; // ms since the epoch (UTC)
};
