#!/usr/bin/python3
"""numpy.interp in float32 as the curve blocks' peer. Reads JSON cases
{"xp": [...], "fp": [...], "left": v, "right": v, "x": [...]} from stdin and
prints, per case, the results as float32 bit patterns."""
import json
import sys

import numpy as np


def main():
    out = []
    for case in json.load(sys.stdin):
        xp = np.array(case['xp'], dtype=np.float32)
        fp = np.array(case['fp'], dtype=np.float32)
        x = np.array(case['x'], dtype=np.float32)
        y = np.interp(x, xp, fp, left=np.float32(case['left']), right=np.float32(case['right']))
        out.append([int(b) for b in y.astype(np.float32).view(np.uint32)])
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main()
