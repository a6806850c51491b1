#!/usr/bin/python3
# Draws the two key pictures of the input pads. Run once when a key changes;
# the PNGs are committed beside it.
#  NumpadButtonGray.png: a grey key; its light upper part is drawn in the
#    marker colour (254, 254, 254), which the pad paints in its own light
#    colour after tinting the rest.
#  NumpadButtonBW.png: a two-colour key; index 0 the key, index 1 around it.
from PIL import Image, ImageDraw

W, H = 56, 63

def gray():
    im = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((1, 1, W - 2, H - 2), radius=7, fill=(96, 96, 96, 255))
    for y in range(3, H - 3):
        g = 200 - (y * 70) // H
        d.line((3, y, W - 4, y), fill=(g, g, g, 255))
    d.rounded_rectangle((3, 3, W - 4, H - 4), radius=5, outline=(120, 120, 120, 255))
    d.rounded_rectangle((5, 4, W - 6, 24), radius=4, fill=(254, 254, 254, 255))
    im.save("NumpadButtonGray.png", optimize=False)

def bw():
    im = Image.new("P", (W, H), 1)
    im.putpalette([0, 0, 0, 255, 255, 255])
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((2, 2, W - 3, H - 3), radius=7, fill=0)
    im.save("NumpadButtonBW.png", optimize=False, bits=1)

gray()
bw()
