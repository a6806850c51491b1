#!/usr/bin/env python3
"""Replay of the three-position step output in float32, written from its
description, not from the library.

Reads JSON from stdin: {"runs": [{"tick": dt, "steps": [step, ...]}, ...]}
where a step is {"record": [inkrement, dekrement, pOnly, hold, manualChanged,
w - x, manual, dY, P+D]} and optionally "timing": [TMot, band, Hyst, TpMin,
Range]. Every run starts from a freshly taken output whose tick is dt.
Writes per run and cycle [open, close, N, Fmax, mp].
"""
import json
import sys

import numpy as np

F = np.float32


def trunc32(v):
    v = float(v)
    if v != v:
        return 0
    return max(-2147483648, min(2147483647, int(v)))


class StepOutput:
    def __init__(self, tick):
        self.dt = F(tick)
        default = [F(60), F(100), F(2), F(0.001), F(0)]
        self.timing = [list(default), list(default)]
        self.tsel = 0
        self.timing_changed = True  # taken, then the tick was set
        self.records = [None, None]
        self.rsel = 0
        self.new_record = False
        self.phase = 0
        self.held = False
        self.open = self.close = 0
        self.mp = self.f = self.g = self.q9 = self.du = self.fmax = self.t_on = self.t_rel = 0
        self.n = F(0)

    def set_timing(self, t):
        self.timing[self.tsel ^ 1] = [F(v) for v in t]
        self.timing_changed = True

    def put(self, r):
        self.records[self.rsel ^ 1] = list(r)
        self.new_record = True

    def step(self):
        dt = self.dt
        if self.new_record:
            self.new_record = False
            self.rsel ^= 1
            r = self.records[self.rsel]
            t_mot, band, hyst, tp_min = self.timing[self.tsel][:4]
            far = 1 if abs(F(r[5])) > F(F(0.2) * band) else 0
            if far + 1 != self.phase:
                e = F(F(F(50) / band) * hyst)
                half = F(F(F(F(dt * F(100)) / t_mot)) * F(0.5))
                if r[2]:
                    e = max(e, half)
                    m = -max(F(F(0.1) * e), F(0.1))
                else:
                    m = max(F(F(F(tp_min * F(100)) / t_mot) - half), F(5) if far else F(0))
                    e = max(e, F(m + F(0.01)))
                    m = -m
                self.t_on = trunc32(F(e * self.n))
                self.t_rel = trunc32(F(e * self.n)) + trunc32(F(m * self.n))
                self.phase = far + 1
            self.q9 = trunc32(F(self.n * abs(F(r[8]))))
            self.du = trunc32(F(self.n * F(r[7])))
        else:
            self.du = 0
        r = self.records[self.rsel]
        if self.timing_changed:
            old = self.timing[self.tsel]
            self.tsel ^= 1
            t = self.timing[self.tsel]
            if t[0] != old[0] or t[3] != old[3]:
                if t[3] < dt:
                    t[3] = dt
                self.n = F(F(F(t[0] * F(1000)) / dt) * F(0.01))
                self.fmax = trunc32(F(F(F(t[0] * F(1000)) / dt) * F(1.1)))
                self.mp = trunc32(F(F(t[3] * F(1000)) / dt))
                self.du = self.q9 = self.f = self.g = 0
                if r[3] and r[4]:
                    self.f = trunc32(F(self.n * F(r[6])))
                    r[4] = 0
            self.phase = 0
            self.open = self.close = 0
            self.timing_changed = False
            return 0, 0
        if r[3]:
            self.held_step(r)
        else:
            self.automatic(r)
        self.held = bool(r[3])
        return self.open, self.close

    def held_step(self, r):
        if not self.held:
            self.f = 0
        if r[4]:
            self.f = max(-self.fmax, min(self.fmax, self.f + trunc32(F(self.n * F(r[6])))))
            r[4] = 0
        if self.f > 999:
            if self.close:
                self.close = 0
            else:
                self.f -= 1000
                self.open = 1
            self.inkrement(r)
            return
        if self.f < -999:
            if not self.open:
                self.close = 1
                self.f += 1000
            self.open = 0
        else:
            self.open = self.close = 0
        if r[1] == 1:
            self.close = 1
            return
        if self.close:
            return
        self.inkrement(r)

    def inkrement(self, r):
        if r[0] == 1:
            self.open = 1
        self.close = 0

    def automatic(self, r):
        allowed = True
        if self.held:
            self.g = self.du = 0
            self.open = self.close = 0
            self.f = self.mp - 500
        elif self.open or self.close:
            if self.f > 1000:
                self.f -= 1000
                allowed = False
        else:
            self.f = self.mp - 500
        carry = 0 if r[2] else max(-self.q9, min(self.q9, self.g))
        self.g = self.du + carry
        if allowed:
            if self.g > self.t_on:
                self.open = 0 if self.close else 1
                self.close = 0
            elif self.g < -self.t_on:
                self.close = 0 if self.open else 1
                self.open = 0
            elif self.g < -self.t_rel:
                self.open = 0
            elif self.g <= self.t_rel:
                self.open = self.close = 0
            else:
                self.close = 0
        if self.open:
            self.g -= 1000
        if self.close:
            self.g += 1000


def main():
    request = json.load(sys.stdin)
    answer = []
    for run in request["runs"]:
        s = StepOutput(run["tick"])
        out = []
        for step in run["steps"]:
            if "timing" in step:
                s.set_timing(step["timing"])
            s.put(step["record"])
            o, c = s.step()
            out.append([o, c, float(s.n), s.fmax, s.mp])
        answer.append(out)
    print(json.dumps(answer))


if __name__ == "__main__":
    main()
