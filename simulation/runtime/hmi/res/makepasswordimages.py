#!/usr/bin/python3
# Draws the wide key of the password screen. Run once when the key changes;
# the PNG is committed beside it.
#  ButtonWidth182Gray.png (182 x 63): white around a grey rounded key whose
#    face is light grey (192, 192, 192); the screen tints the key and paints
#    the face in its own light colour.
from PIL import Image, ImageDraw

W, H = 182, 63

im = Image.new("RGBA", (W, H), (255, 255, 255, 255))
d = ImageDraw.Draw(im)
d.rounded_rectangle((1, 1, W - 2, H - 2), radius=9, fill=(96, 96, 96, 255))
d.rounded_rectangle((4, 4, W - 5, H - 5), radius=7, fill=(192, 192, 192, 255))
im.save("ButtonWidth182Gray.png", optimize=False)
