#!/usr/bin/env python3
"""Peers of the TuTg process simulation's tests, written from the block's
description, not from the library. Reads one JSON request from stdin:

  {"kind": "lags", "t1", "t2", "gain", "dt", "u": [...]}
      one branch: each lag's state += (c - state) dt / T, the second fed with
      the first's new state, from rest, through scipy.signal.dlsim; answers
      "x1", "x2" (the states after each step) and "y" (gain x x2), and
      "continuous": the continuous branch's step response at (k + 1) dt for
      a step of u[0]
  {"kind": "ring", "dt", "totT", "sum": [...], "offs"}
      the dead-time line in float32: the ring of 200 filled with sum[0] at
      the reset, n = trunc(TotT / dt), decimation l and write index n / l
      beyond 199, then every cycle; answers "pv" per entry of sum[1:], and
      "n", "decimation", "write"
  {"kind": "tangents", "lags": [[t1, t2], ...]}
      the continuous two-lag unit step response through scipy.signal.step:
      delay time Tu and balance time Tg of its inflection tangent per pair
"""
import json
import sys

import numpy as np


def lags(r):
    from scipy.signal import dlsim, lti, step
    dt, t1, t2, gain = r["dt"], r["t1"], r["t2"], r["gain"]
    a1, a2 = dt / t1, dt / t2
    # x[k+1] = A x[k] + B u[k]; the block shows the state after the step.
    a = np.array([[1 - a1, 0.0], [a2 * (1 - a1), 1 - a2]])
    b = np.array([[a1], [a2 * a1]])
    c = a.copy()
    d = b.copy()
    u = np.array(r["u"], dtype=float)
    _, y, _ = dlsim((a, b, c, d, dt), u)
    t = (np.arange(len(u)) + 1) * dt
    _, cont = step(lti([gain * u[0]], np.polymul([t1, 1], [t2, 1])), T=t)
    return {"x1": y[:, 0].tolist(), "x2": y[:, 1].tolist(), "y": (gain * y[:, 1]).tolist(),
            "continuous": cont.tolist()}


def ring(r):
    f = np.float32
    dt = f(r["dt"])
    sums = np.array(r["sum"], dtype=np.float32)
    offs = f(r["offs"])
    n = int(float(f(r["totT"])) / float(dt))
    decimation = 1
    if n >= 200:
        decimation = 2
        while n // decimation > 199:
            decimation += 1
        n //= decimation
    slots = np.full(200, sums[0], dtype=np.float32)
    read, write, count, acc = 0, n, 0, f(0)
    pv = []
    for s in sums[1:]:
        count += 1
        acc = f(acc + s)
        if count == decimation:
            write = (write + 1) % 200
            read = (read + 1) % 200
            slots[write] = f(acc / f(decimation))
            acc, count = f(0), 0
        pv.append(float(f(slots[read] + offs)))
    return {"pv": pv, "n": n, "decimation": decimation, "write": n}


def tangents(r):
    from scipy.signal import lti, step
    out = []
    for t1, t2 in r["lags"]:
        t = np.linspace(0, 6 * (t1 + t2), 60001)
        _, y = step(lti([1.0], np.polymul([t1, 1], [t2, 1])), T=t)
        slope = np.gradient(y, t)
        i = int(np.argmax(slope))
        out.append([float(t[i] - y[i] / slope[i]), float(1 / slope[i])])
    return {"tangents": out}


request = json.load(sys.stdin)
answer = {"lags": lags, "ring": ring, "tangents": tangents}[request["kind"]](request)
json.dump(answer, sys.stdout)
