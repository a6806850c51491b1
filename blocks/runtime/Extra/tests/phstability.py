#!/usr/bin/env python3
"""Replays the pH transmitter's stability detection with numpy on a phase's
samples (one a line, first line "voltage" or "temperature"): the window of
100 samples until the phase timer reaches 500 cycles, 200 until 1200, then
300, evaluated when filled and after every 10 further samples; stable when,
for a tolerance pair the phase time allows, the 10 newest and 10 oldest
means differ by at most d and every quarter mean lies within q of the
window mean. Prints the sample (from 1) that ends the phase, or -1."""
import sys

import numpy

TOLERANCES = {"voltage": [(0.05, 0.05), (0.1, 0.1), (0.1, 0.3)],
              "temperature": [(0.1, 0.1), (0.2, 0.2), (0.2, 0.4)]}

lines = sys.stdin.read().split()
kind, samples = lines[0], numpy.array([float(x) for x in lines[1:]], dtype=numpy.float32)
end = -1
for n in range(1, len(samples) + 1):
    window = 100 if n < 500 else 200 if n < 1200 else 300
    if n < window or (n - window) % 10:
        continue
    w = samples[n - window:n].astype(numpy.float64)
    mean = w.mean()
    drift = abs(w[-10:].mean() - w[:10].mean())
    spread = max(abs(w[k * window // 4:(k + 1) * window // 4].mean() - mean) for k in range(4))
    seconds = n // 10
    allowed = 3 if seconds >= 120 else 2 if seconds >= 60 else 1
    if any(drift <= d and spread <= q for d, q in TOLERANCES[kind][:allowed]):
        end = n
        break
print(end)
