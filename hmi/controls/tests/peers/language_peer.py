#!/usr/bin/python3
"""Where the language control puts its flag and its text, worked out apart
from Qt, and where PIL finds the flag in the grabs.

language_peer.py CASES.json   CASES is a list of objects: "png" (a grab),
                              "width", "height", "frame" (the frame shows),
                              "alignment", "text" (not empty), "lineHeight"
                              (of the font), "flag" [width, height] and
                              "colour" [r, g, b] (the flag's, one colour).
Prints one line per case: "flag X Y W H found X Y W H text L T R B", the
flag's rectangle, the one PIL finds ("none" when it finds no flag pixel)
and the rectangle left for the text (left, top, right, bottom inclusive).
"""
import json
import math
import sys

from PIL import Image


def scaled(flag, height=None, width=None):
    fw, fh = flag
    if height is not None:
        return round(fw * height / fh), height
    return width, round(fh * width / fw)


def place(c):
    w, h = c["width"], c["height"]
    left, top, right, bottom = 0, 0, w - 1, h - 1
    if c["frame"]:
        right, bottom = w - 2, h - 2
        left, top = 1, 1
    free_w, free_h = right - left + 1, bottom - top + 1
    flag = c["flag"]
    if c["alignment"] == 2:
        room = free_h - c["lineHeight"] if c["text"] else free_h
        if free_w / free_h >= flag[0] / flag[1]:
            pw, ph = scaled(flag, height=room)
        else:
            pw, ph = scaled(flag, width=free_w)
        if not c["text"]:
            x = left + math.trunc((free_w - pw) / 2)
            y = top + math.trunc((free_h - ph) / 2)
            return (x, y, pw, ph), None
        x = left + math.trunc((free_w - pw) / 2)
        return (x, top, pw, ph), (left, top + ph, right, bottom)
    pw, ph = scaled(flag, height=free_h)
    if c["alignment"] == 1:
        return (left, top, pw, ph), (left + pw + 2, top, right, bottom)
    return (right + 1 - pw, top, pw, ph), (left, top, right - pw - 2, bottom)


def found(png, colour):
    image = Image.open(png).convert("RGB")
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            if image.getpixel((x, y)) == tuple(colour):
                xs.append(x)
                ys.append(y)
    if not xs:
        return "none"
    return "%d %d %d %d" % (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        for case in json.load(f):
            flag, text = place(case)
            line = "flag %d %d %d %d found %s" % (flag + (found(case["png"], case["colour"]),))
            if text:
                line += " text %d %d %d %d" % text
            print(line)


if __name__ == "__main__":
    main()
