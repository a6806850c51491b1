#!/usr/bin/python3
"""numpy.average with weights as the voter's peer. Reads JSON cases
[[values...], [weights...]] from stdin and prints, per case, the weighted
mean in float32 (or -1.0 where the weights sum to less than 1e-6)."""
import json
import sys

import numpy as np


def main():
    out = []
    for values, weights in json.load(sys.stdin):
        v = np.array(values, dtype=np.float32)
        w = np.array(weights, dtype=np.float32)
        if abs(float(np.sum(w, dtype=np.float32))) < 1e-6:
            out.append(-1.0)
        else:
            out.append(float(np.average(v, weights=w).astype(np.float32)))
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main()
