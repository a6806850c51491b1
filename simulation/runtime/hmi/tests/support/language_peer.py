#!/usr/bin/python3
"""Where the language switch puts its flag and its text, on the display
(fast scaling) and in the screen editor's preview (smooth scaling), worked
out apart from Qt; and where PIL finds a flag in a picture.

place W H FRAMED ALIGNMENT TEXT LINE FLAG MODE
    a W x H picture, FRAMED 1 when its frame shows, TEXT 1 when there is a
    text of LINE pixels' height, FLAG the flag's PNG or its size "WxH", MODE
    "fast" or "smooth". Prints "flag X,Y,W,H text L,T,R,B": the part of the
    flag that shows on the picture and the rectangle left for the text
    (edges inclusive); "none" for no flag or no text drawn.
find IMAGE R,G,B
    prints "X,Y,W,H" of the pixels of the colour R,G,B, or "none"
box IMAGE R,G,B
    prints "X,Y,W,H" of the pixels that are not opaque R,G,B, or "none"
batch FILE
    runs the commands of FILE, one a line, arguments separated by tabs, and
    prints their answers, one a line
"""
import sys

from PIL import Image


def scaled_side(length, factor, mode):
    # The length Qt's scalers give the side they are not told: the nearest
    # (halves up) when fast, rounded up when smooth.
    if mode == "fast":
        return int(length * factor + 0.5)
    return int(length * factor + 0.9999)


def place(width, height, framed, alignment, text, line, flag, mode):
    """(x, y, w, h) of the flag or None, (left, top, right, bottom) of the
    text or None."""
    fw, fh = flag
    left, top, right, bottom = 0, 0, width - 1, height - 1
    if framed:
        left, top, right, bottom = 1, 1, width - 2, height - 2
    w = right - left + 1
    h = bottom - top + 1

    def to_height(p):
        if fw <= 0 or fh <= 0 or p <= 0:
            return None
        pw = scaled_side(fw, p / fh, mode)
        return (pw, p) if pw > 0 else None

    def to_width(p):
        if fw <= 0 or fh <= 0 or p <= 0:
            return None
        ph = scaled_side(fh, p / fw, mode)
        return (p, ph) if ph > 0 else None

    if alignment == 2:
        size = None
        # No room, no flag.
        if w > 0 and h > 0 and fw > 0 and fh > 0:
            if w / h >= fw / fh:
                size = to_height(h - line if text else h)
            else:
                size = to_width(w)
        pw, ph = size or (0, 0)
        x = left + int((w - pw) / 2)
        if not text:
            return (size and (x, top + int((h - ph) / 2), pw, ph)), None
        return (size and (x, top, pw, ph)), (left, top + ph, right, bottom)
    size = to_height(h)
    pw, ph = size or (0, 0)
    if alignment == 1:
        return (size and (left, top, pw, ph)), (left + pw + 2, top, right, bottom)
    return (size and (right + 1 - pw, top, pw, ph)), (left, top, right - pw - 2, bottom)


def clipped(rect, width, height):
    # A flag wider than the picture is cut at its edges.
    if rect is None:
        return None
    x, y, w, h = rect
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, width), min(y + h, height)
    if right <= left or bottom <= top:
        return None
    return left, top, right - left, bottom - top


def bounds(image, wanted):
    image = image.convert("RGBA")
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            if wanted(image.getpixel((x, y))):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def show(rect):
    return "none" if rect is None else ",".join(str(v) for v in rect)


def flag_size(flag):
    if "x" in flag and not flag.lower().endswith(".png"):
        return tuple(int(v) for v in flag.split("x"))
    return Image.open(flag).size


def run(arguments):
    command = arguments[0]
    if command == "place":
        width, height, framed, alignment, text, line = (int(v) for v in arguments[1:7])
        flag, words = place(width, height, framed, alignment, text, line, flag_size(arguments[7]), arguments[8])
        return "flag %s text %s" % (show(clipped(flag, width, height)), show(words))
    if command in ("find", "box"):
        colour = tuple(int(v) for v in arguments[2].split(","))
        if command == "find":
            return show(bounds(Image.open(arguments[1]), lambda p: p[:3] == colour))
        return show(bounds(Image.open(arguments[1]), lambda p: p != colour + (255,)))
    if command == "batch":
        with open(arguments[1], encoding="utf-8") as f:
            return "\n".join(run(l.rstrip("\n").split("\t")) for l in f if l.strip())
    sys.exit("unknown command " + command)


if __name__ == "__main__":
    print(run(sys.argv[1:]))
