#pragma once

// The straight line y = m x + b that the plots' zoomers map with.
class Scaler
{
public:
    Scaler() = default;

    // The line through both points; two points at one x leave it as it was.
    void setParameter(double x1, double y1, double x2, double y2);
    void setParameter(double m, double b);
    double m() const { return m_m; }
    double b() const { return m_b; }
    double y(double x) const { return x * m_m + m_b; }

private:
    double m_m = 1;
    double m_b = 0;
};
