#!/usr/bin/env python3
"""Reference of a channel's segment geometry: stdin is JSON {"programs":
[[[type, setpoint, value], ...], ...], "dt": seconds, "cycles": n} (value:
time in s, gradient per minute, or loop passes with the setpoint as target).
Each segment starts where the previous one ended (Start and step segments
at their setpoint); time and hold segments last their time, ramps
|end - start| / gradient * 60; a loop with 1 < target < its position and
passes p > 1 counts its span p - 1 more times; the list ends with the first
end segment (no end segment: total 0). Prints, per program, the total as a
4-byte float and the setpoint by numpy.interp at net times 0, dt, ..."""
import json
import sys

import numpy

request = json.load(sys.stdin)
out = []
for program in request["programs"]:
    previous = 0.0
    durations, ends, segments = [], [], []
    ended = False
    for kind, setpoint, value in program:
        if kind in (1, 4):
            start = end = setpoint
        elif kind in (2, 3):
            start, end = previous, setpoint
        else:
            start = end = previous
        if kind in (2, 5):
            d = max(value, 0)
        elif kind == 3:
            d = abs(end - start) / value * 60 if value > 0 else 0.0
        else:
            d = 0.0
        durations.append(d)
        ends.append(end)
        segments.append((kind, setpoint, value))
        previous = end
        if kind == 8:
            ended = True
            break
    total = 0.0
    if ended:
        total = sum(durations)
        for at, (kind, target, passes) in enumerate(segments, 1):
            if kind == 7 and 1 < target < at and passes > 1:
                total += (passes - 1) * sum(durations[int(target) - 1:at])
    times = numpy.concatenate(([0.0], numpy.cumsum(durations[1:])))
    points = [program[0][1]] + ends[1:]
    t = numpy.arange(request.get("cycles", 0)) * request.get("dt", 0.1)
    out.append({"total": float(numpy.float32(total)), "sp": numpy.interp(t, times, points).tolist()})
json.dump(out, sys.stdout)
