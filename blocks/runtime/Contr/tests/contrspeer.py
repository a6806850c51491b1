#!/usr/bin/python3
"""A float32 reference of the standard controller with the two-point output
(cfunc 1), written from the controller's formulas: deviation in percent of the
range, setpoint step, manual value with its ramp and the countdown back to
automatic, D filter, positional PI with back-calculation, period reduction,
pulse pre-filter and pulse generator.

Reads JSON cases from stdin:
  {"par": {rngl, rngh, xp1, tn1, tv1, t1, sh, ylo},
   "x": [...], "w": [...], "yhi": [...], "man": [...], "yinc": [...], "ydec": [...]}
(man: -1 no write, else the value written to the variable man before the
cycle) and prints per case {"ypid": [...], "xw": [...], "y1": [...],
"near": [...]}; near marks cycles whose accumulator lies within one unit of a
threshold. A separate mode "dpart" returns scipy.signal.lfilter of the D
filter on a v sequence."""
import json
import sys

import numpy as np

f = np.float32
STEP = f(0.1)
RAMP = f(0.2501)


def trunc(x):
    return int(np.trunc(np.float64(x)))


def clamp(v, lo, hi):
    return max(lo, min(v, hi))


def run(case):
    p = case['par']
    rngl, rngh = f(p['rngl']), f(p['rngh'])
    s = f(100) if rngh == rngl else f(100) / (rngh - rngl)
    xp, tn, tv, t1, sh, ylo = (f(p[k]) for k in ('xp1', 'tn1', 'tv1', 't1', 'sh', 'ylo'))

    manual = False
    prev_man = 0
    mode = 'A'
    countdown = 0
    restart = True
    e_prev = f(0)
    y = f(0)
    y_last = f(0)
    ym = f(0)
    yf = f(0)
    prev_forced = False
    kh = kc = ki = f(0)
    integral = f(0)
    u_prev = f(0)
    d = f(0)
    v_prev = f(0)
    pf, qf = f(0), f(0)
    acc = 0
    h = k = 0
    reduced = False
    remembered = f(20)
    out = {'ypid': [], 'xw': [], 'y1': [], 'near': []}

    for i in range(len(case['x'])):
        x, w, yhi = f(case['x'][i]), f(case['w'][i]), f(case['yhi'][i])
        yinc, ydec = case['yinc'][i] != 0, case['ydec'][i] != 0
        if case['man'][i] >= 0 and case['man'][i] != prev_man:
            manual = case['man'][i] != 0

        # deviation
        xpc = (x - rngl) * s
        wpc = (w - rngl) * s
        e = wpc - xpc
        moved = abs(e - e_prev) > f(0.25)
        e_prev = e
        xw = x - w

        # mode logic: automatic, manual and the countdown back
        if mode == 'A':
            countdown = 0
            if manual:
                mode = 'H'
        elif mode == 'H':
            if not manual:
                if countdown == 0:
                    countdown = 2
                    restart = True
                elif countdown > 1:
                    countdown -= 1
                else:
                    countdown = 0
                    mode = 'A'
            else:
                countdown = 0

        # setpoint step
        prior = remembered
        remembered = w
        if w != prior and abs(xw) > f(0.1) * sh:
            change = w - prior
            half = xp / f(2)
            if ((change > 0 and xw > -half) or (change < 0 and xw < half)) and abs(change) > half:
                restart = True

        # limits and manual value
        ymax, ymin = yhi, ylo
        if ymax < ymin:
            ymin = ymax
        forced = mode == 'H'
        if forced:
            if yinc:
                ym = f(ym + RAMP)
            if ydec:
                ym = f(ym - RAMP)
            ym = clamp(ym, ymin, ymax)
            yf = clamp(ym, f(yf - RAMP), f(yf + RAMP))
        if forced and not yinc and not ydec and abs(yf) < f(0.5):
            yf = f(0)

        if restart:
            h = k = 0
            y = f(-32000)
            d = f(0)
            integral = f(0)
            acc = 0

        # D part
        alpha = tv / (tv + f(0.4))
        v = e
        if not restart and not forced and alpha != 0:
            d = alpha * d + f(4) * alpha * (v - v_prev)
        else:
            d = f(0)
        u = e + d
        v_prev = v

        # positional PI
        if restart or moved:
            kh = f(100) / (xp * s)
            kc = kh
            ki = f(0.1) / tn
        if restart:
            integral = f(0)
        if forced or prev_forced:
            gain = kc if yf < 0 else kh
            integral = yf / gain - u
        else:
            integral = integral + ki * u_prev
        total = u + integral
        gain = kc if total < 0 else kh
        y = total * gain
        if y > ymax or y < ymin:
            y = ymax if y > ymax else ymin
            u_prev = y / gain - integral
        else:
            u_prev = u

        # period reduction (heating side)
        was = reduced
        if t1 <= f(2):
            reduced = False
        elif y < f(5):
            reduced = True
        elif y > f(7):
            reduced = False
        period_h = f(0.2) * t1 if reduced else t1
        period_c = t1
        pwm_restart = was != reduced

        # pre-filter
        n = period_h / STEP
        if restart or moved or pwm_restart or forced:
            pf = n * y
            corr = f(0)
        else:
            pf = pf + qf
            corr = clamp(n * y - pf, -ymax, ymax)
        r = y + corr
        if ymin <= r <= ymax:
            qf = corr
            pulse = r
        else:
            pulse = ymax if r > ymax else ymin
            qf = pulse - y

        # pulse generator
        if restart or pwm_restart:
            h = k = 0
            acc = 0
            corr_a = 0
        else:
            corr_a = 1000 * (k - h)
        tenp = f(10) * pulse
        acc = trunc(tenp) + acc + corr_a
        high = trunc(f(1000) * period_h / f(0.4))
        low = trunc(f(-1000) * period_c / f(0.4))
        near = abs(acc - high) <= 1 or abs(acc - 1) <= 1 or abs(float(tenp) - round(float(tenp))) < 1e-3
        if acc >= high:
            h = 1
            acc = min(acc, high + 1000)
        elif acc < 1:
            h = 0
        if acc <= low:
            k = 1
            acc = max(acc, low - 1000)
        elif acc >= 0:
            k = 0

        if not forced:
            ym = clamp(y, ymin, ymax)
            yf = ym
        y_last = y
        prev_forced = forced
        restart = False
        prev_man = 1 if manual else 0

        out['ypid'].append(float(max(ylo, min(y, yhi))))
        out['xw'].append(float(xw))
        out['y1'].append(h)
        out['near'].append(bool(near))
    return out


def dpart(case):
    from scipy.signal import lfilter
    tv = f(case['tv'])
    alpha = float(tv / (tv + f(0.4)))
    v = np.asarray(case['v'], dtype=np.float64)
    # D = alpha * D + 4 alpha (v - v_prev), from v_prev = 0
    return list(lfilter([4 * alpha, -4 * alpha], [1.0, -alpha], v))


def main():
    cases = json.load(sys.stdin)
    answers = []
    for case in cases:
        answers.append(dpart(case) if case.get('mode') == 'dpart' else run(case))
    json.dump(answers, sys.stdout)


if __name__ == '__main__':
    main()
