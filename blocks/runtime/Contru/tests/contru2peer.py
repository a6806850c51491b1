#!/usr/bin/env python3
"""Peers of CONTRU2's process value functions and gain scheduling in float32,
written from the controller's description, not from the library. Reads one
JSON request from stdin:

  {"kind": "pv", "rows": [[ctype, pv1, pv2, pv3, offs, stfac, fac3, facmean, w], ...]}
      answers [[x, xc, wc, xeff, xweff], ...]
  {"kind": "schedule", "mode", "hyst", "trig": [t1, t2, t3], "k": k0,
   "rows": [[sp, pv, xw, parNoInput, parNoRequest], ...]}
      answers the active set per row
  {"kind": "mean", "a": dt / 60, "u": [...]}
      scipy.signal.lfilter([a], [1, -(1 - a)], u): the mean output's filter
"""
import json
import sys

import numpy as np

F = np.float32


def g(v):
    return F(1e-6) if abs(v) < F(1e-6) else F(v)


def pv(row):
    ctype = int(row[0])
    p1, p2, p3, offs, st, fac3, fm, w = (F(v) for v in row[1:])
    f = F(1)
    if ctype == 1:
        xc = F(p1 + offs)
        x = F(xc / g(p2))
        wc = F(F(w * st) * g(p2))
        f = st
    elif ctype == 2:
        xc = F(p1 + offs)
        x = F(xc / g(F(p1 + p2)))
        wc = F(F(w * st) * g(F(p1 + p2)))
        f = st
    elif ctype == 3:
        x = F(F(F(p2 - p1) + offs) / g(p2))
        xc = p1
        wc = F(F(g(p2) + offs) - F(F(w * st) * g(p2)))
        f = st
    elif ctype == 4:
        x = xc = F(p1 + F(F(p2 - p3) * fac3))
        wc = w
    elif ctype == 5:
        x = xc = F(F(p1 * F(1 - fm)) + F(p2 * fm))
        wc = w
    else:
        x = xc = p1
        wc = w
    return [float(x), float(xc), float(wc), float(F(x / f)), float(F(F(x - F(w * f)) / f))]


def schedule(r):
    mode, h = r["mode"], F(r["hyst"])
    t1, t2, t3 = (F(v) for v in r["trig"])
    k = r["k"]
    out = []
    for sp, pvv, xw, par_in, par_req in r["rows"]:
        if mode == 0:
            k = 0
        elif mode == 1:
            d = abs(F(xw))
            k = 0 if d > t1 else (1 if d < F(t1 - h) else k)
        elif mode == 2:
            n = F(par_req) if par_in == -32000 else F(par_in)
            k = 0 if n < 1.5 else (1 if n < 2.5 else (2 if n < 3.5 else 3))
        else:
            s = F([sp, pvv, xw][mode - 3])
            if k == 0:
                k = 1 if s > t1 else 0
            elif k == 1:
                k = 2 if s > t2 else (0 if s < F(t1 - h) else 1)
            elif k == 2:
                k = 3 if s > t3 else (1 if s < F(t2 - h) else 2)
            else:
                k = 2 if s < F(t3 - h) else 3
        out.append(k)
    return out


def main():
    r = json.load(sys.stdin)
    if r["kind"] == "pv":
        answer = [pv(row) for row in r["rows"]]
    elif r["kind"] == "mean":
        from scipy.signal import lfilter
        a = r["a"]
        answer = [float(v) for v in lfilter([a], [1, -(1 - a)], r["u"])]
    else:
        answer = schedule(r)
    print(json.dumps(answer))


if __name__ == "__main__":
    main()
