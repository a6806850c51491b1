#!/usr/bin/env python3
"""The setpoint path of a segment-list program at every cycle: stdin is JSON
{"dt": seconds, "cycles": n, "programs": [{"start": sp, "records": [[sp, time], ...]}]}
with the segments 2..N-1 (the end record left out). Zero-time records add no
point: the ramp after them starts where the setpoint stands. Prints, per
program, {"sp": [...], "net": [...], "rest": [...]} at t = 0, dt, 2 dt, ..."""
import json
import sys

import numpy

request = json.load(sys.stdin)
t = numpy.arange(request["cycles"]) * request["dt"]
out = []
for program in request["programs"]:
    timed = [(sp, time) for sp, time in program["records"] if time >= 1]
    times = numpy.cumsum([0.0] + [float(time) for _, time in timed])
    setpoints = [program["start"]] + [sp for sp, _ in timed]
    net = numpy.minimum(t, times[-1])
    out.append({"sp": numpy.interp(t, times, setpoints).tolist(), "net": net.tolist(),
                "rest": (times[-1] - net).tolist()})
json.dump(out, sys.stdout)
