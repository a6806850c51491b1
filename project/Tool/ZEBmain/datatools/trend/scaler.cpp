/*
 * Derives slope and offset: points (1, 3) and (3, 7) give m 2 and b 1.
 */
#include "scaler.h"

void Scaler::setParameter(double x1, double y1, double x2, double y2)
{
    if (x1 == x2)
        return;
    m_m = (y2 - y1) / (x2 - x1);
    m_b = y1 - x1 * m_m;
}

void Scaler::setParameter(double m, double b)
{
    m_m = m;
    m_b = b;
}
