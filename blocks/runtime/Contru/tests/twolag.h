#pragma once
// The controller tests' plant: two first-order lags in series, stepped once
// per cycle by Euler's rule. contrupeer.py's "dlsim" runs the same
// recurrence through scipy.signal.dlsim.

struct TwoLag {
    double t1 = 500, t2 = 50, k = 10, dt = 0.1;
    double x1 = 0, x2 = 0;
    void step(double u)
    {
        const double n1 = x1 + dt / t1 * (k * u - x1);
        const double n2 = x2 + dt / t2 * (x1 - x2);
        x1 = n1;
        x2 = n2;
    }
};
