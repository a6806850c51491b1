#!/usr/bin/python3
"""numpy in float32 as the trigonometric blocks' peer. Reads JSON cases
{"type": 80..87, "unit": 0|1, "x": [...]} from stdin and prints, per case,
the results as float32 bit patterns, with the blocks' clamps applied.

Every step is float32; each function is evaluated on the float32 argument in
float64 and rounded once to float32 (numpy's own float32 tan is up to two
ulps off, the reference must not be)."""
import json
import sys

import numpy as np

f32 = np.float32
TURN = f32(6.283185307179586)
HALF_PI = f32(1.5707964)
TINY = f32(1e-6)
LARGE = f32(1.5e37)
HUGE = f32(2.0 ** 122)


def fn(name):
    g = getattr(np, name)
    return lambda v: g(v.astype(np.float64)).astype(f32)


sin, cos, tan, arcsin, arccos, arctan = map(fn, ['sin', 'cos', 'tan', 'arcsin', 'arccos', 'arctan'])


def drop_tiny(v):
    return np.where(np.abs(v) < TINY, f32(0), v).astype(f32)


def limit_large(v):
    v = drop_tiny(v)
    out = v.copy()
    out[np.abs(v) > HUGE] = np.copysign(LARGE, v[np.abs(v) > HUGE])
    out[np.isnan(v)] = LARGE
    out[v == -HUGE] = -LARGE
    out[v < -LARGE] = -LARGE
    out[v > LARGE] = LARGE
    return out


def run(case):
    x = np.array(case['x'], dtype=f32)
    deg = case['unit'] == 0
    t = case['type']
    with np.errstate(all='ignore'):
        if t <= 83:
            a = (x * TURN / f32(360)).astype(f32) if deg else x
            if t == 80:
                return np.clip(drop_tiny(sin(a)), f32(-1), f32(1))
            if t == 81:
                return np.clip(drop_tiny(cos(a)), f32(-1), f32(1))
            if t == 82:
                return limit_large(tan(a))
            return limit_large((cos(a) / sin(a)).astype(f32))
        conv = (lambda r: (r * f32(360) / TURN).astype(f32)) if deg else (lambda r: r)
        if t in (84, 85):
            r = drop_tiny(conv(arcsin(x) if t == 84 else arccos(x)))
            r[x < -1] = -LARGE
            r[x > 1] = LARGE
            return r
        if t == 86:
            return drop_tiny(conv(arctan(x)))
        return drop_tiny(conv((HALF_PI - arctan(x)).astype(f32)))


def main():
    out = []
    for case in json.load(sys.stdin):
        y = run(case).astype(f32)
        out.append([int(b) for b in y.view(np.uint32)])
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main()
