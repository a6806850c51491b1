#!/usr/bin/env python3
"""Counts over PWM outputs, independently of the block: each output comes as
run lengths from the start (first run off); the answer is the on-fraction in
percent and the mean length of one on/off cycle, both over the first 200
whole cycles (from a rising edge to the 200th following one)."""
import json
import sys

import numpy as np

request = json.load(sys.stdin)
fractions, cycles = [], []
for runs in request["runs"]:
    levels = np.arange(len(runs)) % 2
    out = np.repeat(levels, np.asarray(runs, dtype=np.int64))
    rises = np.flatnonzero(np.diff(out) == 1) + 1
    if len(rises) < 201:
        fractions.append(None)
        cycles.append(None)
        continue
    first, last = int(rises[0]), int(rises[200])
    fractions.append(float(out[first:last].mean() * 100))
    cycles.append(float((last - first) / 200))
json.dump({"fraction": fractions, "cycle": cycles}, sys.stdout)
