#!/usr/bin/python3
"""Peer of the display-look tests, apart from Qt.

conf OUT JSON        writes an HMI.conf: {"group": {"key": "value"}} with
                     configparser (keys keep their case, as Qt's INI does)
pixels IMAGE x,y ... prints "r,g,b,a" of each pixel, one a line (PIL)
row IMAGE y          prints "r,g,b,a" of every pixel of row y
ink IMAGE            prints "left,top,right,bottom" (inclusive) of the dark
                     pixels (opaque, below half brightness), or "none"
"""
import configparser
import json
import sys

from PIL import Image


def conf(out, groups):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    for group, keys in json.loads(groups).items():
        parser[group] = keys
    with open(out, "w", encoding="utf-8") as f:
        parser.write(f, space_around_delimiters=False)


def rgba(image, x, y):
    return ",".join(str(c) for c in image.getpixel((x, y)))


def ink(image):
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            r, g, b, a = image.getpixel((x, y))
            if a >= 128 and r + g + b < 3 * 128:
                xs.append(x)
                ys.append(y)
    if not xs:
        return "none"
    return "%d,%d,%d,%d" % (min(xs), min(ys), max(xs), max(ys))


def main():
    command = sys.argv[1]
    if command == "conf":
        conf(sys.argv[2], sys.argv[3])
    elif command == "pixels":
        image = Image.open(sys.argv[2]).convert("RGBA")
        for point in sys.argv[3:]:
            x, y = (int(v) for v in point.split(","))
            print(rgba(image, x, y))
    elif command == "row":
        image = Image.open(sys.argv[2]).convert("RGBA")
        y = int(sys.argv[3])
        for x in range(image.width):
            print(rgba(image, x, y))
    elif command == "ink":
        print(ink(Image.open(sys.argv[2]).convert("RGBA")))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
