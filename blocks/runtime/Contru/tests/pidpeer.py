#!/usr/bin/env python3
"""Reference of the universal controllers' PID law, output shaping and pulse
stage in float32, written from their description, not from the library.

Reads JSON from stdin: {"runs": [[step, ...], ...]} where a step is the list
    reinit hold paramLatch jump pipSwitch dLatch form inverse pipMode
    w x manual dt pbHeat pbActive tn td vd fwP fwD ymin ymax y0 nzM nzP
    pulseRestart heatPeriod coolPeriod
and writes, per run and step, [y, dy, pd, yProp, yInte, yDiff, shaped, y1, y2]
(the shaping and the pulse stage follow the position form only; in the
increment form they stay 0). A "dfilter" request instead answers the D
part of scipy.signal.lfilter([k, -k], [1, -u]) over a sequence.
"""
import json
import sys

import numpy as np

F = np.float32
OFF = F(-32000)


def trunc32(v):
    v = float(v)
    if v != v:
        return 0
    if v >= 2147483647:
        return 2147483647
    if v <= -2147483648:
        return -2147483648
    return int(v)  # toward zero


def clamp(x, lo, hi):
    return lo if x < lo else (hi if x > hi else x)


class Pid:
    def __init__(self):
        z = F(0)
        self.e = self.f_prev = self.p = self.d = self.u = self.k = self.r_prev = z
        self.kp_h = self.kp_a = self.q = self.aw = self.i = self.s = self.o = self.g = z
        self.held = 0
        self.limited = 0

    def step(self, s):
        (reinit, hold, plat, jump, pip, dlat, form, inverse, mode,
         w, x, manual, dt, pb_h, pb_a, tn, td, vd, fw_p, fw_d, ymin, ymax, y0, nz_m, nz_p) = s[:25]
        w, x, manual, dt, pb_h, pb_a, tn, td, vd, fw_p, fw_d, ymin, ymax, y0, nz_m, nz_p = map(
            F, (w, x, manual, dt, pb_h, pb_a, tn, td, vd, fw_p, fw_d, ymin, ymax, y0, nz_m, nz_p))
        one = F(1)
        e0 = F(w - x)
        if e0 > nz_m:
            self.e = F(e0 - nz_m)
        elif e0 < -nz_p:
            self.e = F(e0 + nz_p)
        else:
            self.e = F(0)
        p = F(self.e - F(F(one - fw_p) * w))
        if not inverse:
            p = -p
        self.p = p
        self.u = F(td / F(td + F(vd * dt))) if td != OFF else F(0)
        self.k = F(self.u * vd)
        f = F(self.e - F(F(one - fw_d) * w))
        if not inverse:
            f = -f
        if reinit or dlat:
            self.d = F(0)
        elif plat and jump:
            f = self.f_prev
            self.d = F(self.u * self.d)
        elif self.u == 0:
            self.d = F(0)
        else:
            self.d = F(F(self.u * self.d) + F(self.k * F(f - self.f_prev)))
        self.f_prev = f
        pd = F(F(p + self.d) * self.kp_h)
        self.kp_h = F(F(100) / pb_h)
        self.kp_a = F(F(100) / pb_a)
        self.q = F(dt / tn) if tn != OFF else F(0)
        self.s = F(tn / np.sqrt(F(td * tn))) if (self.q != 0 and self.u != 0) else F(1)
        if form == 2:
            out = self.increment(reinit, hold, pip)
        else:
            out = self.position(reinit, hold, plat, pip, mode, inverse, manual, ymin, ymax, y0)
        self.held = 0 if reinit else hold
        return [pd] + out

    def position(self, reinit, hold, plat, pip, mode, inverse, manual, ymin, ymax, y0):
        action = None
        if pip == 1 and mode in (0, 1, 2):
            action = ("clear", "stop", "decay")[mode]
        follow = hold or (plat and not self.limited)
        u_thr = F(0)
        if self.q != 0:
            if reinit or action == "clear":
                self.i = F(0)
            elif hold or self.held or (plat and not self.limited):
                frm = F(manual - y0)
                self.i = F(F(F(frm / (self.kp_h if frm >= 0 else self.kp_a)) - self.p) - self.d)
            else:
                self.i = F(self.i + F(self.q * self.aw))
            self.o = y0
        else:
            self.i = F(0)
            u_thr = F(-y0 / (self.kp_a if y0 < 0 else self.kp_h))
        v = F(F(self.p + self.i) + self.d)
        if self.q == 0:
            self.o = y0
            if y0 < 0 and u_thr <= v:
                self.o = F(-u_thr * self.kp_h)
            elif y0 >= 0 and u_thr > v:
                self.o = F(-u_thr * self.kp_a)
        g = self.kp_h if u_thr <= v else self.kp_a
        z = manual if follow else F(F(g * v) + self.o)
        if z > ymax:
            y, self.limited = ymax, 1
        elif z < ymin:
            y, self.limited = ymin, 1
        else:
            y, self.limited = z, 0
        if action == "decay":
            self.aw = -self.i
        elif action in ("clear", "stop"):
            self.aw = F(0)
        elif self.q != 0:
            self.aw = F((self.e if inverse else -self.e) + F(F(F(y - z) * self.s) / g))
        else:
            self.aw = F(0)
        return [y, OFF, F(self.p * g), F(self.i * g), F(self.d * g)]

    def increment(self, reinit, hold, pip):
        self.i = F(0)
        r = F(self.p + self.d)
        dy = F(0)
        if reinit:
            self.r_prev = F(0)
        else:
            v = self.q
            if hold and v == 0:
                self.r_prev = F(0)
            else:
                if pip == 1 or v == 0:
                    v = F(1)
                dy = F(self.kp_h * F(r - F(self.r_prev * F(F(1) - v))))
                self.r_prev = r
        return [OFF, dy, F(self.p * self.kp_h), F(0), F(self.d * self.kp_h)]


class Shaping:
    def __init__(self):
        self.n = self.sum = self.c = F(0)

    def step(self, u, restart, hold, tn_on, period, dt, ymin, ymax):
        if restart:
            self.n = F(period / dt) if tn_on else F(0)
            self.sum = F(self.n * u)
            inp = clamp(u, ymin, ymax)
        elif self.n == 0 or hold:
            self.sum = F(0)
            inp = clamp(u, ymin, ymax)
        else:
            self.sum = F(self.sum + self.c)
            c = clamp(F(F(self.n * u) - self.sum), -ymax, ymax)
            inp = clamp(F(u + c), ymin, ymax)
        self.c = F(inp - u)
        return inp


class Pulse:
    def __init__(self):
        self.y1 = self.y2 = 0
        self.acc = 0
        self.h = self.c = self.upper = self.lower = 0

    def thresholds(self, dt, heat, cool):
        e = F(F(4) * dt)
        self.h = trunc32(F(F(max(e, heat) * F(1000)) / e))
        self.upper = self.h + 1000
        self.c = -trunc32(F(F(max(e, cool) * F(1000)) / e))
        self.lower = self.c - 1000

    def step(self, inp, restart, plat, dt, heat, cool):
        if restart:
            self.y1 = self.y2 = 0
            self.acc = 0
            self.thresholds(dt, heat, cool)
        elif plat:
            self.thresholds(dt, heat, cool)
        a = self.acc + trunc32(F(inp * F(10)))
        if self.y1:
            a -= 1000
        if self.y2:
            a += 1000
        if a > self.h:
            self.y1 = 1
            a = min(a, self.upper)
        elif a < 0:
            self.y1 = 0
        if a < self.c:
            self.y2 = 1
            a = max(a, self.lower)
        elif a > 0:
            self.y2 = 0
        self.acc = a
        return self.y1, self.y2


def run(steps):
    pid, shaping, pulse = Pid(), Shaping(), Pulse()
    out = []
    for s in steps:
        pd, y, dy, yp, yi, yd = pid.step(s)
        shaped, y1, y2 = F(0), 0, 0
        if s[6] != 2:
            reinit, hold, plat = s[0], s[1], s[2]
            pulse_restart, heat, cool = s[25], F(s[26]), F(s[27])
            dt, tn, ymin, ymax = F(s[12]), F(s[15]), F(s[20]), F(s[21])
            shaped = shaping.step(y, reinit or plat or pulse_restart, hold, tn != OFF, heat, dt, ymin, ymax)
            y1, y2 = pulse.step(shaped, pulse_restart, plat, dt, heat, cool)
        out.append([float(y), float(dy), float(pd), float(yp), float(yi), float(yd), float(shaped), y1, y2])
    return out


def main():
    request = json.load(sys.stdin)
    if request.get("kind") == "dfilter":
        from scipy.signal import lfilter
        u, k = request["u"], request["k"]
        print(json.dumps([float(v) for v in lfilter([k, -k], [1, -u], request["f"])]))
        return
    print(json.dumps([run(steps) for steps in request["runs"]]))


if __name__ == "__main__":
    main()
