#!/usr/bin/python3
"""A float32 replay of the self-tuning's identification, written from its
formulas: the frozen detector's drift-corrected sample, the window fits with
their origin, the maxima and the verdicts, the plausibility normalisation and
the tuning rule. Reads JSON cases from stdin
  {"b", "xf", "slope", "c", "wref", "dy", "yb", "x": [X% per cycle from the
   step on], "span": rngh - rngl, "tn", "tv", "motor", "tt"}
and prints per case {"detail", "tu", "vmax", "xp", "tn", "tv", "period", "samples"}."""
import json
import sys

import numpy as np

f = np.float32
OFF = f(-32000)


def rule(tu, v, case):
    if tu < f(2):
        tus, fa, n = f(0.2), f(1.5), f(2)
    else:
        tus = f(0.1) * tu
        fa = f(1) + f(0.1) / tus
        n = tu
    big_v = v * n
    g = f(0.4) * big_v / f(10) + f(0.6)
    tn, tv = f(case['tn']), f(case['tv'])
    if tn == OFF and tv == OFF:
        x = fa * big_v
    elif tn == OFF:
        x = f(0.5) * big_v * fa
        tv = (f(0.95) - f(0.05) * big_v / f(10)) * tus * fa if big_v > f(10) else g * tus * fa
    elif tv == OFF and case['motor']:
        k = min(max(tus / f(case['tt']) + f(0.5), f(1)), f(2))
        x = f(2.6) * big_v * k / f(3)
        tn = f(6) * g * tus / k
    elif tv == OFF:
        x = f(2.6) * big_v * fa
        tn = f(6) * tus * fa * g
    else:
        x = f(1.7) * big_v * fa
        tn = f(2) * tus * g * fa
        tv = (f(1.055) - f(0.055) * big_v / f(10)) * f(2) * tus * fa if big_v > f(10) else tn
    xp = min(max(f(case['span']) * x * f(0.01), f(1)), f(999.9))
    if tn != OFF:
        tn = min(max(tn, f(1)), f(9999))
    if tv != OFF:
        tv = min(max(tv, f(1)), f(9999))
    return float(xp), float(tn), float(tv), float(max(f(0.25) * tus, f(0.4)))


def replay(case):
    b, xf, slope, wref = f(case['b']), f(case['xf']), f(case['slope']), f(case['wref'])
    dy, yb = f(case['dy']), f(case['yb'])
    c = case['c']
    first = True
    detail, phase = 0, 'identifying'
    verdict = maxima = n = i = 0
    g0 = vmax = tu = f(0)
    si = si2 = sd = sdi = 0.0
    samples = 0

    def plausible():
        nonlocal vmax
        vmax = abs(f(100) / dy * vmax)
        return True  # the steps here end at or above 0 %

    for x in case['x']:
        samples += 1
        offset = f(c) * slope
        c += 1
        p = f(x) - offset
        g = abs(p - xf)
        l = abs(wref - offset - xf)
        if (xf < wref and p < xf - b) or (xf >= wref and p > xf + b):
            return {'detail': 3, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples}
        if first:
            verdict, g0, maxima, n, vmax, tu, i = 0, g, 0, 0, f(0), f(0), 1
            si = si2 = sd = sdi = 0.0
            if l < g:
                return {'detail': 6, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples}
        else:
            d = g - g0
            n += 1
            si += i
            si2 += float(i) * i
            sd += float(d)
            sdi += float(d) * i
            i += 1
            if abs(d) <= b:
                if n > 36000 and maxima == 0:
                    return {'detail': 4, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples}
            else:
                k = float(i)
                q = k * si2 - si * si
                s = f((k * sdi - si * sd) / q)
                intercept = f((si2 * sd - sdi * si) / q)
                if s >= vmax:
                    vmax = s
                    tu = max(f(0), f(n) + f(0.5) - f(i) - (intercept + g0) / s)
                    maxima += 1
                    verdict = -1 if maxima < 3 else -2
                elif s < vmax - f(0.0183) / f(i):
                    verdict = -verdict
                g0 = g
                si = si2 = sd = sdi = 0.0
                i = 1
        reaches = l < tu * vmax + g
        if verdict == 1:
            plausible()
            return {'detail': 5, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples, 'result': False}
        if verdict == 2:
            plausible()
            detail = 1
            break
        if verdict == -2 and reaches:
            plausible()
            detail = 2
            break
        if verdict in (-1, 0) and reaches:
            return {'detail': 6, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples}
        first = False
    else:
        return {'detail': 0, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples}
    xp, tn, tv, period = rule(tu, vmax, case)
    return {'detail': detail, 'tu': float(tu), 'vmax': float(vmax), 'samples': samples,
            'xp': xp, 'tn': tn, 'tv': tv, 'period': period}


def main():
    json.dump([replay(case) for case in json.load(sys.stdin)], sys.stdout)


if __name__ == '__main__':
    main()
