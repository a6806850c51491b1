#!/usr/bin/python3
# Draws the step buttons of the controller screens' manual output. Run once
# when a button changes; the PNGs are committed beside it.
# Three colours only, no smoothing: the screens recolour each by exact
# colour, the border from pixel (0, 0), the arrow from the centre pixel and
# the face from pixel (1, 1).
from PIL import Image, ImageDraw

W, H = 48, 37
BORDER = (128, 128, 128)
FACE = (255, 255, 255)
ARROW = (0, 0, 0)

def button(name, up):
    im = Image.new("RGB", (W, H), FACE)
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, W - 1, H - 1), outline=BORDER)
    cx, top, bottom = W // 2, 9, H - 10
    if up:
        d.polygon([(cx, top), (cx - 12, bottom), (cx + 12, bottom)], fill=ARROW)
    else:
        d.polygon([(cx - 12, top), (cx + 12, top), (cx, bottom)], fill=ARROW)
    assert im.getpixel((W // 2, H // 2)) == ARROW
    im.save(name, optimize=False)

button("IncrementButtonGray.png", True)
button("DecrementButtonGray.png", False)
