#!/usr/bin/env python3
"""Tank volumes by numeric integration (scipy.integrate.quad) of the cross
section over the tank's profile, from the zone geometry alone. One tank a
line: "shape HT T Da Hk Dk level level ..."; prints the volume at each level
(%.9g), one line per tank.

Vertical shapes integrate pi * rho(y)^2 zone by zone: a cap of the crown
sphere (radius Da) with rho^2 = u (2 Da - u), u from its apex; a knuckle
with rho = c + sqrt(r^2 - t^2), t from its widest plane; a frustum from
radius Dk/2 - T to Ri; a cylinder of radius Ri. The sphere integrates its
circles; the horizontal cylinder its chord width times L, plus twice the
fitted dished-head volume."""
import math
import sys

from scipy.integrate import quad

PI = 3.1415927


def heads(da, t):
    r = da / 10.0
    q = math.sqrt(65 * r * r + 8 * r * t - t * t)
    s = q / 9.0
    return r, da / 2.0 - t, 4 * r - t, q, s, da - q - s


def root(v):
    return math.sqrt(max(v, 0.0))


def zones(shape, ht, t, da, hk, dk):
    r, ri, c, q, s, hc = heads(da, t)
    bottom_cap = (hc, lambda y: y * (2 * da - y))
    bottom_knuckle = (s, lambda y: (c + root(r * r - (s - y) ** 2)) ** 2)
    top_knuckle = (s, lambda y: (c + root(r * r - y * y)) ** 2)
    top_cap = (hc, lambda y: (hc - y) * (2 * da - (hc - y)))

    def cylinder(hz):
        return (hz, lambda y: ri * ri)

    if shape == 1:
        return [bottom_cap, bottom_knuckle, cylinder(ht - 2 * (hc + s + t)), top_knuckle, top_cap]
    if shape == 2:
        return [bottom_cap, bottom_knuckle, cylinder(ht - (hc + s + t))]
    if shape == 5:
        hcone, a = hk - t, dk / 2.0 - t
        cone = (hcone, lambda y: (a + y * (ri - a) / hcone) ** 2)
        return [cone, cylinder(ht - (hc + s + hcone + 2 * t)), top_knuckle, top_cap]
    raise ValueError("shape %d" % shape)


def dished_head(di, x):
    b = 100.0 * x / di
    p = ((((4.8731544e-9 * b - 1.2182886074e-6) * b - 9.04233738517e-5) * b + 0.0257463921494718) * b
         + 0.0514089301286731) * b - 0.0590645480624516
    return 0.0 if p < 0 else di ** 3 * 0.001 * p


def volume(shape, ht, t, da, hk, dk, h):
    if shape == 4:
        ri = da / 2.0 - t
        return PI * quad(lambda y: y * (2 * ri - y), 0, h)[0]
    if shape == 3:
        r, ri, c, q, s, hc = heads(da, t)
        di = da - 2 * t
        length = ht - 2 * (t + da - q)
        radius = di / 2.0
        chord = quad(lambda y: 2 * root(radius * radius - (radius - y) ** 2), 0, h)[0]
        return chord * length + 2 * dished_head(di, h)
    total, base = 0.0, 0.0
    for height, rho2 in zones(shape, ht, t, da, hk, dk):
        x = min(max(h - base, 0.0), height)
        if x > 0:
            total += PI * quad(rho2, 0, x, epsabs=1e-13, epsrel=1e-12, limit=200)[0]
        base += height
    return total


for line in sys.stdin:
    v = line.split()
    if not v:
        continue
    shape = int(v[0])
    ht, t, da, hk, dk = map(float, v[1:6])
    print(" ".join("%.9g" % volume(shape, ht, t, da, hk, dk, float(h)) for h in v[6:]))
