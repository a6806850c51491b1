#!/usr/bin/python3
# Draws the display's two-colour button symbols and the grey check mark.
# Run once when a symbol changes; the PNGs are committed beside it.
from PIL import Image, ImageDraw

def indexed(w, h):
    im = Image.new("P", (w, h), 0)
    im.putpalette([0, 0, 0, 255, 255, 255])
    return im

def header(name, symbol):
    im = indexed(38, 32)
    d = ImageDraw.Draw(im)
    d.rectangle((3, 2, 34, 29), outline=1)
    symbol(d)
    im.save(name, optimize=False, bits=1)

def back(d):
    # a return arrow: up the left, along the bottom to the right
    d.polygon([(12, 8), (7, 14), (17, 14)], fill=1)
    d.rectangle((11, 14, 13, 22), fill=1)
    d.rectangle((11, 20, 27, 22), fill=1)
    d.rectangle((25, 12, 27, 22), fill=1)

def prev(d):
    d.polygon([(9, 15), (18, 9), (18, 21)], fill=1)
    d.polygon([(19, 15), (28, 9), (28, 21)], fill=1)

def nxt(d):
    d.polygon([(28, 15), (19, 9), (19, 21)], fill=1)
    d.polygon([(18, 15), (9, 9), (9, 21)], fill=1)

def scroll(name, up):
    im = indexed(48, 32)
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, 47, 31), fill=1)
    # 23 wide at the base, 13 rows high, centred
    left, top = (48 - 23) // 2, (32 - 13) // 2
    for row in range(13):
        half = (row * 11) // 12
        y = top + row if up else top + 12 - row
        d.line((left + 11 - half, y, left + 11 + half, y), fill=0)
    im.save(name, optimize=False, bits=1)

header("BackButtonBW.png", back)
header("PrevButtonBW.png", prev)
header("NextButtonBW.png", nxt)
scroll("ScrollUpButtonBW.png", True)
scroll("ScrollDownButtonBW.png", False)

mark = Image.new("LA", (91, 91), (0, 0))
d = ImageDraw.Draw(mark)
d.line([(16, 48), (36, 70), (76, 20)], fill=(128, 255), width=12, joint="curve")
mark.save("BoxMarkGray.png")
