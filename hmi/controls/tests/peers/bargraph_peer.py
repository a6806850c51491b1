#!/usr/bin/python3
"""The bar graph control's picture worked out apart from Qt, compared with
grabs read by PIL.

bargraph_peer.py CASES.json   CASES is a list of objects: "png" (a grab),
                              "width", "height", "minimum", "maximum",
                              "start", "value", "vertical", "frame" (the
                              outline shows). Prints one line per case:
                              "ok", or the number of pixels that differ and
                              the first of them.

Colours of the grabs: background white, bar blue, outline red, marker green.
The numbers are the control's inputs; the start is clamped into the range
first. Where a divisor is 0 or the range is empty no bar is drawn.
"""
import json
import math
import sys

from PIL import Image

CLASSES = {(255, 255, 255): ".", (0, 0, 255): "b", (255, 0, 0): "f", (0, 160, 0): "m"}


def expected(c):
    w, h = c["width"], c["height"]
    lo, hi, value, vertical = c["minimum"], c["maximum"], c["value"], c["vertical"]
    picture = [["."] * w for _ in range(h)]

    def fill(left, top, right, bottom, mark):
        for y in range(max(min(top, bottom), 0), min(max(top, bottom), h - 1) + 1):
            for x in range(max(min(left, right), 0), min(max(left, right), w - 1) + 1):
                picture[y][x] = mark

    # Background, and the outline on the rectangle one pixel in from the
    # right and bottom, stroked one pixel wide: the whole border.
    if c["frame"]:
        fill(0, 0, w - 1, 0, "f")
        fill(0, h - 1, w - 1, h - 1, "f")
        fill(0, 0, 0, h - 1, "f")
        fill(w - 1, 0, w - 1, h - 1, "f")
        left, top, right, bottom = 1, 1, w - 2, h - 2
    else:
        left, top, right, bottom = 0, 0, w - 1, h - 1

    start = c["start"]
    if start > hi:
        start = hi
    if start < lo:
        start = lo
    if not hi > lo:
        return picture
    above = start > lo
    r = (start - lo) / (hi - lo)

    if vertical:
        position = bottom
        if above:
            position = min(max(math.trunc(bottom - (bottom - top + 1) * r + 0.5), top), bottom)
    else:
        position = left
        if above:
            position = min(max(math.trunc(left + (right - left + 1) * r + 0.5), left), right)
    left_of = (left, top, position - 2 if above else right, bottom)
    right_of = (position if above else left, top, right, bottom)
    above_of = (left, top, right, math.trunc(bottom - (bottom - top + 1) * r - 2.0) if above else bottom)
    below_of = (left, math.trunc(bottom - (bottom - top + 1) * r) if above else top, right, bottom)

    if lo < start < hi:
        if vertical:
            fill(left, below_of[1] - 1, right, below_of[1] - 1, "m")
        else:
            fill(right_of[0] - 1, top, right_of[0] - 1, bottom, "m")

    if value > start and hi - start > 0:
        part = (value - start) / (hi - start)
        if vertical:
            l, t, rr, b = above_of
            fill(l, b - math.trunc((b - t) * part + 0.5), rr, b, "b")
        else:
            l, t, rr, b = right_of
            fill(l, t, l + math.trunc((rr - l) * part + 0.5), b, "b")
    elif value < start and start - lo > 0:
        part = (start - value) / (start - lo)
        if vertical:
            l, t, rr, b = below_of
            fill(l, t, rr, t + math.trunc((b - t) * part + 0.5), "b")
        else:
            l, t, rr, b = left_of
            fill(rr - math.trunc((rr - l) * part + 0.5), t, rr, b, "b")
    return picture


def compare(c):
    image = Image.open(c["png"]).convert("RGB")
    if image.size != (c["width"], c["height"]):
        return "size %dx%d" % image.size
    wanted = expected(c)
    wrong = []
    for y in range(c["height"]):
        for x in range(c["width"]):
            got = CLASSES.get(image.getpixel((x, y)), "?")
            if got != wanted[y][x]:
                wrong.append("%d,%d %s for %s" % (x, y, got, wanted[y][x]))
    if not wrong:
        return "ok"
    return "%d pixels differ: %s; row %d wanted %s" % (
        len(wrong), ", ".join(wrong[:4]), c["height"] // 2, "".join(wanted[c["height"] // 2]))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        for case in json.load(f):
            print(compare(case))


if __name__ == "__main__":
    main()
