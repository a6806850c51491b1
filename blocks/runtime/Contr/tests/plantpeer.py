#!/usr/bin/python3
"""scipy.signal as the peer of the plant model. Reads JSON cases from stdin and
prints one answer per case:
  {"mode": "tangent", "t1", "t2"}: Tu and Tg of the continuous step response
    of 1/((T1 s + 1)(T2 s + 1)) by the tangent at its inflection point;
  {"mode": "euler", "t1", "t2", "gain", "drive", "n", "h"}: the branch output
    over n cycles by dlsim of the Euler recurrence, and the continuous step
    response at the same instants."""
import json
import sys

import numpy as np
from scipy import signal


def tangent(case):
    t1, t2 = case['t1'], case['t2']
    system = signal.lti([1.0], [t1 * t2, t1 + t2, 1.0])
    t = np.linspace(0.0, 4.0 * (t1 + t2), 400001)
    _, slope = signal.impulse(system, T=t)
    _, y = signal.step(system, T=t)
    i = int(np.argmax(slope))
    s = slope[i]
    return {'tu': float(t[i] - y[i] / s), 'tg': float(1.0 / s)}


def euler(case):
    t1, t2, h, n = case['t1'], case['t2'], case['h'], case['n']
    k = case['gain'] * case['drive']
    a = np.array([[1.0 - h / t1, 0.0], [h / t2, 1.0 - h / t2]])
    b = np.array([[h * k / t1], [0.0]])
    c = np.array([[0.0, 1.0]])
    d = np.array([[0.0]])
    # dlsim's output at n is C x[n]; the block shows the state after its step
    _, y, _ = signal.dlsim((a, b, c, d, h), np.ones(n + 1))
    t = h * np.arange(1, n + 1)
    _, yc = signal.step(signal.lti([k], [t1 * t2, t1 + t2, 1.0]), T=t)
    return {'euler': [float(v) for v in y[1:, 0]], 'continuous': [float(v) for v in yc]}


def main():
    answers = []
    for case in json.load(sys.stdin):
        answers.append(tangent(case) if case['mode'] == 'tangent' else euler(case))
    json.dump(answers, sys.stdout)


if __name__ == '__main__':
    main()
