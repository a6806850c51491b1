#!/usr/bin/python3
# Draws the display window's full-screen pictures (320 x 240): the test card
# shown while no screen can be built, the lost-connection picture and the
# background of the USB prompt. Run once when a picture changes; the PNGs are
# committed beside it.
from PIL import Image, ImageDraw

W, H = 320, 240


def test_card():
    im = Image.new("RGB", (W, H), (96, 96, 96))
    d = ImageDraw.Draw(im)
    # a grid on grey
    for x in range(0, W, 20):
        d.line((x, 0, x, H - 1), fill=(235, 235, 235))
    for y in range(0, H, 20):
        d.line((0, y, W - 1, y), fill=(235, 235, 235))
    # the centre circle with colour bars across it
    d.ellipse((60, 0, 259, 239), fill=(20, 20, 20), outline=(235, 235, 235), width=2)
    bars = [(235, 235, 235), (235, 235, 16), (16, 235, 235), (16, 235, 16),
            (235, 16, 235), (235, 16, 16), (16, 16, 235), (16, 16, 16)]
    left, width = 80, 20
    for i, colour in enumerate(bars):
        d.rectangle((left + i * width, 60, left + (i + 1) * width - 1, 139), fill=colour)
    # a grey ramp under the bars
    for i in range(8):
        level = 16 + i * 31
        d.rectangle((left + i * width, 140, left + (i + 1) * width - 1, 169), fill=(level,) * 3)
    # the centre cross
    d.line((W // 2, 40, W // 2, 200), fill=(255, 255, 255))
    d.line((100, H // 2, 220, H // 2), fill=(255, 255, 255))
    # black and white corner marks
    for x, y in ((0, 0), (W - 20, 0), (0, H - 20), (W - 20, H - 20)):
        d.rectangle((x, y, x + 19, y + 19), fill=(255, 255, 255))
        d.rectangle((x + 5, y + 5, x + 14, y + 14), fill=(0, 0, 0))
    return im


def connection():
    im = Image.new("RGB", (W, H), (64, 64, 64))
    d = ImageDraw.Draw(im)
    d.rectangle((4, 4, W - 5, H - 5), outline=(192, 192, 192), width=4)
    light = (192, 192, 192)
    # the plug on the left: body, cable, two pins
    d.rectangle((70, 100, 129, 139), fill=light)
    d.rectangle((30, 115, 69, 124), fill=light)
    d.rectangle((130, 106, 149, 111), fill=light)
    d.rectangle((130, 128, 149, 133), fill=light)
    # the socket on the right, apart from it
    d.rectangle((190, 96, 249, 143), outline=light, width=4)
    d.rectangle((200, 106, 211, 111), fill=light)
    d.rectangle((200, 128, 211, 133), fill=light)
    d.rectangle((250, 115, 289, 124), fill=light)
    # the gap between them, crossed out
    d.line((160, 100, 180, 140), fill=(224, 64, 64), width=4)
    d.line((160, 140, 180, 100), fill=(224, 64, 64), width=4)
    return im


def frame():
    im = Image.new("RGB", (W, H), (64, 64, 64))
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, W - 1, H - 1), outline=(192, 192, 192), width=3)
    d.rectangle((6, 6, W - 7, H - 7), outline=(128, 128, 128), width=1)
    return im


test_card().save("TestScreen.png", optimize=True)
connection().save("Connection 320.png", optimize=True)
frame().save("Frame 320.png", optimize=True)
