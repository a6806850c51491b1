#pragma once
// The device watchdog's client: its settings come from DebugFeatures of
// ZEB.conf, and every "WatchdogCycle" seconds of cycle time it triggers the
// watchdog. On the simulated device starting and triggering do nothing.

#include <QtGlobal>

class WatchdogClient
{
public:
    static constexpr int DefaultTimeout = 120;
    static constexpr int DefaultCycle = 5;

    void init();
    // Once per executed cycle, enabled or not.
    void tick(int cycleMs);

    bool isEnabled() const { return m_enabled; }
    int timeout() const { return m_timeout; }
    int cycle() const { return m_cycle; }
    // Watchdog triggers since construction.
    int triggerCount() const { return m_triggers; }

private:
    void startWatchdog(int seconds);
    void triggerWatchdog();

    bool m_enabled = true;
    int m_timeout = DefaultTimeout;
    int m_cycle = DefaultCycle;
    qint64 m_elapsed = 0;
    int m_triggers = 0;
};
