#!/usr/bin/env python3
"""Peers of the universal controller's tests, written from the controller's
description, not from the library. Reads one JSON request from stdin:

  {"kind": "dlsim", "t1", "t2", "k", "dt", "u": [...]}
      the two-lag plant x1' = x1 + dt/T1 (k u - x1), x2' = x2 + dt/T2 (x1 - x2)
      through scipy.signal.dlsim; answers x2 per step (before the step's update)
  {"kind": "tangent", "t1", "t2", "k", "step"}
      the continuous plant's step response of the given size: the inflection
      tangent's delay time Tu and rise rate Vmax
  {"kind": "rule", "sets": [[pb, tn, td, vd, tp, tu, vmax, tg, dt, cfunc], ...]}
      the tuning rule table per set: [[pb, tn, td, vd, tp], ...]
  {"kind": "pulse", "heat", "dt", "ymin", "ymax", "rows": [[u, restart, hold, tnOn], ...]}
      output shaping and pulse stage fed with the PID output: Y1 per row
"""
import json
import sys

import numpy as np

OFF = -32000.0


def dlsim(r):
    from scipy.signal import dlsim as run
    dt, t1, t2, k = r["dt"], r["t1"], r["t2"], r["k"]
    a = np.array([[1 - dt / t1, 0.0], [dt / t2, 1 - dt / t2]])
    b = np.array([[dt * k / t1], [0.0]])
    c = np.array([[0.0, 1.0]])
    d = np.array([[0.0]])
    u = np.array(r["u"], dtype=float)
    _, y, _ = run((a, b, c, d, dt), u)
    return [float(v) for v in y[:, 0]]


def tangent(r):
    from scipy.signal import lti, step
    t1, t2, k, size = r["t1"], r["t2"], r["k"], r["step"]
    system = lti([k * size], np.polymul([t1, 1], [t2, 1]))
    t = np.linspace(0, 20 * (t1 + t2), 400001)
    _, y = step(system, T=t)
    slope = np.gradient(y, t)
    i = int(np.argmax(slope))
    vmax = float(slope[i])
    tu = float(t[i] - y[i] / vmax)
    return {"tu": tu, "vmax": vmax}


def clamp(x, lo, hi):
    return min(max(x, lo), hi)


def rule(s):
    pb, tn, td, vd, tp, tu, vmax, tg, dt, cfunc = s
    r = tu / tg
    o = 10 * r
    t = max(tu, 2 * dt)
    u = tu * vmax
    v = 0.6 + 0.4 * o
    tn_on, td_on = tn != OFF, td != OFF
    if tn_on and not td_on:
        pb, tn = 2.6 * u, 6 * t * v
    elif tn_on:
        w = v if r <= 0.1 else 1.055 - 0.055 * o
        pb, tn, td = 1.7 * u, 2 * t * v, 2 * t * w
    elif td_on:
        pb, td = 0.5 * u, t * (v if r <= 0.1 else 0.95 - 0.05 * o)
    else:
        pb = u
    if cfunc != 2:
        tp = clamp(0.25 * t, 4 * dt, 999)
    pb = clamp(pb, 1, 999)
    if tn_on:
        tn = clamp(tn, 1, 999999)
    if td_on:
        td = clamp(td, 1, 999999)
    i = o + 1
    vd = 2 * i * i - 6 * i + 8 if i > 2 else 4
    if cfunc != 2 and tn_on and td_on:
        s_ = tn + td
        pb, td, vd, tn = pb * tn / s_, td * (tn * vd - td) / (vd * s_), (tn * vd - td) / s_, s_
    pb = clamp(pb, 1, 999)
    if tn_on:
        tn = clamp(tn, 1, 999999)
    if td_on:
        td = clamp(td, 1, 999999)
    return [pb, tn, td, vd, tp]


def pulse(r):
    sys.path.insert(0, __file__.rsplit("/", 1)[0])
    from pidpeer import F, Pulse, Shaping
    shaping, stage = Shaping(), Pulse()
    dt, heat, ymin, ymax = F(r["dt"]), F(r["heat"]), F(r["ymin"]), F(r["ymax"])
    out = []
    for u, restart, hold, tn_on in r["rows"]:
        shaped = shaping.step(F(u), restart, hold, tn_on, heat, dt, ymin, ymax)
        y1, _ = stage.step(shaped, restart, restart, dt, heat, heat)
        out.append(y1)
    return out


def main():
    r = json.load(sys.stdin)
    kind = r["kind"]
    if kind == "dlsim":
        answer = dlsim(r)
    elif kind == "tangent":
        answer = tangent(r)
    elif kind == "rule":
        answer = [rule(s) for s in r["sets"]]
    else:
        answer = pulse(r)
    print(json.dumps(answer))


if __name__ == "__main__":
    main()
