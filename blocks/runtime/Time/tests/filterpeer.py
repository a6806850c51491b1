#!/usr/bin/python3
"""scipy.signal.lfilter and numpy as the dynamic time blocks' peer. Reads JSON
cases {"kind": ..., "x": [...], parameters} from stdin and prints one list of
outputs per case. dt is the cycle time in seconds."""
import json
import sys

import numpy as np
from scipy.signal import lfilter


def lag(case):
    t, dt = case['T'], case['dt']
    a, b = t / (t + dt), dt / (t + dt)
    return lfilter([b], [1.0, -a], case['x'])


def lead(case):
    t, dt, g, y0 = case['T'], case['dt'], case['a'], case['y0']
    k = t / (t + dt)
    x = np.asarray(case['x'])
    if case['mode'] == 0:
        return y0 + lfilter([k * g, -k * g], [1.0, -k], x)
    # The gain depends on the direction of each step.
    out, state, prev = [], 0.0, 0.0
    for v in x:
        rising = v > prev
        falling = v < prev
        gain = g if (rising if case['mode'] == 1 else falling) else 0.0
        state = (gain * (v - prev) + state) * k
        prev = v
        out.append(y0 + state)
    return np.array(out)


def inte(case):
    x = np.asarray(case['x'])
    y = np.cumsum((x + case['x0']) * case['dt'] / case['T']) + case['min']
    over = np.nonzero(y > case['max'])[0]
    if len(over):
        y[over[0]:] = np.nan  # past the latch: not compared
    return y


def dela1(case):
    x = np.asarray(case['x'], dtype=np.float32)
    n = case['delay']
    y = np.roll(x, n)
    y[:n] = 0
    return y


def dela2(case):
    x = np.asarray(case['x'], dtype=np.float64)
    c, trail = case['c'], case['trail']
    if c == 1:
        y = np.roll(x, trail)
        y[:trail] = 0
        return y
    slots = x[:len(x) // c * c].reshape(-1, c).mean(axis=1)

    def slot(s):  # slot s (from 1) holds the mean of cycles c*(s-1)+1 .. c*s
        return slots[s - 1] if 1 <= s <= len(slots) else 0.0

    out = []
    for n in range(1, len(x) + 1):
        j, count = divmod(n, c)
        out.append(np.interp(count / c, [0.0, 1.0], [slot(j - trail), slot(j - trail + 1)]))
    return np.array(out)


KINDS = {'lag': lag, 'lead': lead, 'inte': inte, 'dela1': dela1, 'dela2': dela2}


def main():
    out = []
    for case in json.load(sys.stdin):
        y = KINDS[case['kind']](case)
        out.append([None if np.isnan(v) else float(v) for v in y])
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main()
