#!/usr/bin/env python3
"""Buffer pH of the pH transmitter's tables, from the tables alone: numpy's
interp over a set's non-zero grid from 0 °C up, the linear formula through
the first two grid points below 0 °C, and -1 where one of the two grid values
around the temperature is "no value" (0) unless the temperature is exactly
the last grid point with a value. Reads "set nominal t" lines, prints %.9g."""
import sys

import numpy

GRID = [0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 95, 100]


def row(values):
    return values + [0.0] * (16 - len(values))


P2_4 = [4.01, 4.01, 4.00, 4.00, 4.00, 4.01, 4.01, 4.02, 4.03, 4.06, 4.10, 4.16, 4.22, 4.30, 4.35]
P2_7 = [7.12, 7.09, 7.06, 7.04, 7.02, 7.00, 6.99, 6.98, 6.97, 6.97, 6.98, 7.00, 7.04, 7.09, 7.12]
TABLES = {
    1: [row([0, 4.04, 4.02, 4.01, 4.00, 4.01, 4.01, 4.01, 4.01]), row([0, 7.09, 7.06, 7.04, 7.02, 7.00, 6.99, 6.98, 6.97]),
        row([0, 10.25, 10.18, 10.12, 10.07, 10.01, 9.97, 9.93, 9.89])],
    2: [row(P2_4), row(P2_7), row([10.65, 10.52, 10.39, 10.26, 10.13, 10.00, 9.87, 9.74, 9.61, 9.35])],
    3: [row([4.00, 4.00, 3.99, 3.99, 3.99, 4.00, 4.00, 4.01, 4.02]), row([7.11, 7.08, 7.05, 7.03, 7.01, 7.00, 6.99, 6.98, 6.97]),
        row([10.78, 10.61, 10.45, 10.29, 10.14, 10.00, 9.87, 9.75, 9.64])],
    4: [row(P2_4), row(P2_7),
        row([9.52, 9.45, 9.38, 9.32, 9.26, 9.21, 9.16, 9.11, 9.06, 8.99, 8.93, 8.88, 8.83, 8.79, 8.77])],
    5: [row([4.010, 4.004, 4.000, 3.999, 4.001, 4.006, 4.012, 4.022, 4.031, 4.057, 4.087, 4.126, 4.164, 4.205, 4.227]),
        row([6.984, 6.951, 6.923, 6.900, 6.881, 6.865, 6.853, 6.843, 6.838, 6.833, 6.836, 6.845, 6.859, 6.877, 6.886]),
        row([9.464, 9.395, 9.332, 9.276, 9.225, 9.180, 9.139, 9.108, 9.068, 9.011, 8.962, 8.921, 8.885, 8.850, 8.833])],
}


def value(s, n, t):
    v = [numpy.float32(x) for x in TABLES[s][n - 1]]
    b = max([k for k in range(15) if GRID[k] <= t], default=0)
    if v[b] != 0 and v[b + 1] == 0 and t == GRID[b]:
        return v[b]
    if v[b] == 0 or v[b + 1] == 0:
        return -1.0
    if t < 0:
        return v[0] + (v[1] - v[0]) * (t - GRID[0]) / (GRID[1] - GRID[0])
    known = [k for k in range(16) if v[k] != 0]
    return numpy.interp(t, [GRID[k] for k in known], [v[k] for k in known])


for line in sys.stdin:
    s, n, t = line.split()
    print("%.9g" % value(int(s), int(n), float(t)))
