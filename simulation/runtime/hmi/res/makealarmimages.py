#!/usr/bin/python3
# Draws the four state symbols of an alarm list line (34 x 34, for a line
# 42 pixels high). Run once when a symbol changes; the PNGs are committed
# beside it.
#  AlarmNone: an empty grey ring        AlarmWait: an amber ring, "!" inside
#  AlarmActive: a red disc, "!"         AlarmActiveAcknowledged: a red disc, a tick
from PIL import Image, ImageDraw

SIZE = 34
GREY = (168, 168, 168, 255)
AMBER = (224, 160, 0, 255)
RED = (200, 0, 0, 255)
WHITE = (255, 255, 255, 255)

def canvas():
    im = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im)

def bang(d, colour):
    d.rectangle((15, 8, 18, 20), fill=colour)
    d.rectangle((15, 23, 18, 26), fill=colour)

im, d = canvas()
d.ellipse((2, 2, SIZE - 3, SIZE - 3), outline=GREY, width=3)
im.save("AlarmNone.png")

im, d = canvas()
d.ellipse((2, 2, SIZE - 3, SIZE - 3), outline=AMBER, width=4)
bang(d, AMBER)
im.save("AlarmWait.png")

im, d = canvas()
d.ellipse((2, 2, SIZE - 3, SIZE - 3), fill=RED)
bang(d, WHITE)
im.save("AlarmActive.png")

im, d = canvas()
d.ellipse((2, 2, SIZE - 3, SIZE - 3), fill=RED)
d.line([(10, 17), (15, 23), (24, 11)], fill=WHITE, width=4)
im.save("AlarmActiveAcknowledged.png")
