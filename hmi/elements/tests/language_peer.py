#!/usr/bin/python3
"""Peer of the language element's tests, apart from Qt (PIL).

place W H FRAMED ALIGNMENT TEXT LINE FLAG
    prints "x,y,w,h" of what shows of the flag on a W x H canvas: FRAMED 1
    when the frame shows, TEXT 1 when there is a text of LINE pixels'
    height, FLAG the flag's PNG; "none" when no flag fits
box IMAGE R,G,B
    prints "x,y,w,h" of the pixels that are not opaque R,G,B, or "none"
"""
import sys

from PIL import Image


def smooth(length, scale):
    # The size Qt's smooth scaler gives a side: rounded up, not to nearest.
    return int(length * scale + 0.9999)


def place(width, height, framed, alignment, text, line, flag):
    fw, fh = Image.open(flag).size
    # The free rectangle: the whole canvas, or inside a frame on its outer
    # pixels.
    left, top, right, bottom = 0, 0, width - 1, height - 1
    if framed:
        left, top, right, bottom = 1, 1, width - 2, height - 2
    w = right - left + 1
    h = bottom - top + 1
    if alignment == 2:
        p = h - line if text else h
        if w <= 0 or h <= 0:
            return None
        if w / h >= fw / fh:
            # Scaled to the height the text leaves: none when it leaves none.
            if p <= 0:
                return None
            pw, ph = smooth(fw, p / fh), p
        else:
            pw, ph = w, smooth(fh, w / fw)
        x = left + int((w - pw) / 2)
        y = top + int((h - ph) / 2) if not text else top
        return x, y, pw, ph
    if h <= 0:
        return None
    pw, ph = smooth(fw, h / fh), h
    if alignment == 1:
        return left, top, pw, ph
    return right + 1 - pw, top, pw, ph


def clipped(rect, width, height):
    # A flag wider than the canvas is cut at its edges.
    if rect is None:
        return None
    x, y, w, h = rect
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, width), min(y + h, height)
    if right <= left or bottom <= top:
        return None
    return left, top, right - left, bottom - top


def box(image, colour):
    image = image.convert("RGBA")
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            if image.getpixel((x, y)) != colour + (255,):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def show(rect):
    print("none" if rect is None else "%d,%d,%d,%d" % rect)


def main():
    command = sys.argv[1]
    if command == "place":
        width, height, framed, alignment, text, line = (int(v) for v in sys.argv[2:8])
        show(clipped(place(width, height, framed, alignment, text, line, sys.argv[8]), width, height))
    elif command == "box":
        show(box(Image.open(sys.argv[2]), tuple(int(v) for v in sys.argv[3].split(","))))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
