#pragma once
// Fires on every n-th tick where n = period / step: paces work that runs at a
// lower rate than the cycle (the value recorder samples every fifth cycle).

class TickDivider
{
public:
    void setStep(int step) { m_step = step; }
    void setPeriod(int period) { m_period = period; }
    // 1 when the period is reached (the remainder is kept), else 0.
    int tick()
    {
        m_accumulator += m_step;
        if (m_accumulator < m_period)
            return 0;
        m_accumulator -= m_period;
        return 1;
    }

private:
    int m_step = 1;
    int m_period = 1;
    int m_accumulator = 0;
};
