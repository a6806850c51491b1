#!/usr/bin/python3
"""Draws the edition's front-panel picture and its region mask.

    /usr/bin/python3 launcher/tools/draw_front.py [output folder]

Writes Frnt.png and Frnt.mask.png (2342 x 2342, with alpha) into the output
folder, by default launcher/resources/. The mask is transparent but for the
active areas, each filled in one opaque colour that the application's
front-panel builder looks for (green and blue 0):

    red  64  display          red 112  down key
    red  80  left key         red 128  right key
    red  96  up key           red 144  red LED,  red 160  green LED

The display is 1280 x 960, four times 320 x 240, so that the panel shown at a
quarter of its size shows the display pixel for pixel.
"""

import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QPointF, QRectF, Qt
from PyQt5.QtGui import (QBrush, QColor, QGuiApplication, QImage, QLinearGradient, QPainter,
                         QPainterPath, QPen, QPolygonF, QRadialGradient)

SIZE = 2342
DISPLAY = QRectF(531, 420, 1280, 960)
KEY_TOP, KEY_SIZE, KEY_GAP, KEY_RADIUS = 1560, (300, 240), 90, 40
LEDS = [("red", QPointF(1860, 250), 48), ("green", QPointF(2040, 250), 48)]

DISPLAY_MASK = 64
KEY_MASKS = [80, 96, 112, 128]          # left, up, down, right
LED_MASKS = {"red": 144, "green": 160}


def key_rects():
    total = 4 * KEY_SIZE[0] + 3 * KEY_GAP
    left = (SIZE - total) // 2
    return [QRectF(left + i * (KEY_SIZE[0] + KEY_GAP), KEY_TOP, *KEY_SIZE) for i in range(4)]


def rounded(rect, radius):
    path = QPainterPath()
    path.addRoundedRect(rect, radius, radius)
    return path


def led_rect(centre, radius):
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)


def arrow(rect, direction):
    """An arrow head pointing left, up, down or right, centred in the key."""
    c = rect.center()
    s = 55.0
    shapes = {
        "left": [(-s, 0), (s * 0.6, -s), (s * 0.6, s)],
        "right": [(s, 0), (-s * 0.6, -s), (-s * 0.6, s)],
        "up": [(0, -s), (-s, s * 0.6), (s, s * 0.6)],
        "down": [(0, s), (-s, -s * 0.6), (s, -s * 0.6)],
    }
    return QPolygonF([QPointF(c.x() + dx, c.y() + dy) for dx, dy in shapes[direction]])


def draw_mark(p):
    """The maker's mark: a ring around a bold Z, and three bars as the name."""
    centre, outer = QPointF(250, 250), 95
    p.setPen(Qt.NoPen)
    p.setBrush(QColor("#e8a21c"))
    p.drawEllipse(centre, outer, outer)
    p.setBrush(QColor("#2b2e33"))
    p.drawEllipse(centre, outer - 22, outer - 22)
    z = QPolygonF([QPointF(centre.x() + x, centre.y() + y) for x, y in
                   [(-42, -45), (42, -45), (42, -27), (-10, 27), (42, 27), (42, 45),
                    (-42, 45), (-42, 27), (10, -27), (-42, -27)]])
    p.setBrush(QColor("#e8a21c"))
    p.drawPolygon(z)
    p.setBrush(QColor("#c9ccd1"))
    for i, width in enumerate([420, 300, 360]):
        p.drawRoundedRect(QRectF(380, 185 + i * 48, width, 26), 10, 10)


def draw_front(path):
    image = QImage(SIZE, SIZE, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    p = QPainter(image)
    p.setRenderHint(QPainter.Antialiasing)

    # Housing: a dark square with rounded corners and a lighter front plate.
    housing = QLinearGradient(0, 0, 0, SIZE)
    housing.setColorAt(0, QColor("#4a4e55"))
    housing.setColorAt(1, QColor("#25282c"))
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(housing))
    p.drawPath(rounded(QRectF(0, 0, SIZE, SIZE), 110))
    plate = QLinearGradient(0, 0, SIZE, SIZE)
    plate.setColorAt(0, QColor("#3b3f45"))
    plate.setColorAt(1, QColor("#30333a"))
    p.setBrush(QBrush(plate))
    p.drawPath(rounded(QRectF(60, 60, SIZE - 120, SIZE - 120), 70))

    draw_mark(p)

    # Display: a black bezel and the dark glass of the screen.
    p.setBrush(QColor("#0d0e10"))
    p.drawPath(rounded(DISPLAY.adjusted(-40, -40, 40, 40), 24))
    glass = QLinearGradient(DISPLAY.topLeft(), DISPLAY.bottomRight())
    glass.setColorAt(0, QColor("#2a3a44"))
    glass.setColorAt(1, QColor("#1a242b"))
    p.setRenderHint(QPainter.Antialiasing, False)
    p.fillRect(DISPLAY, QBrush(glass))
    p.setRenderHint(QPainter.Antialiasing)

    # LEDs, unlit: the simulation tints them when they light up.
    for name, centre, radius in LEDS:
        base = QColor(150, 40, 40) if name == "red" else QColor(40, 150, 60)
        p.setBrush(QColor("#15161a"))
        p.drawEllipse(centre, radius + 14, radius + 14)
        shine = QRadialGradient(centre - QPointF(radius / 3, radius / 3), radius * 1.2)
        shine.setColorAt(0, base.lighter(150))
        shine.setColorAt(1, base)
        p.setBrush(QBrush(shine))
        p.drawEllipse(centre, radius, radius)

    # Keys: light caps with an arrow each.
    for rect, direction in zip(key_rects(), ["left", "up", "down", "right"]):
        p.setBrush(QColor("#15161a"))
        p.drawPath(rounded(rect.adjusted(-14, -14, 14, 14), KEY_RADIUS + 10))
        cap = QLinearGradient(rect.topLeft(), rect.bottomLeft())
        cap.setColorAt(0, QColor("#e6e8ea"))
        cap.setColorAt(1, QColor("#b9bcc0"))
        p.setBrush(QBrush(cap))
        p.drawPath(rounded(rect, KEY_RADIUS))
        p.setBrush(QColor("#2b2e33"))
        p.drawPolygon(arrow(rect, direction))

    # A thin groove under the keys.
    p.setPen(QPen(QColor("#23262b"), 6))
    p.drawLine(QPointF(300, 1960), QPointF(SIZE - 300, 1960))
    p.end()
    if not image.save(path, "PNG"):
        sys.exit("cannot write " + path)


def draw_mask(path):
    image = QImage(SIZE, SIZE, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    p = QPainter(image)
    # No antialiasing: every pixel is either transparent or exactly one colour.
    p.setRenderHint(QPainter.Antialiasing, False)
    p.setPen(Qt.NoPen)
    p.fillRect(DISPLAY, QColor(DISPLAY_MASK, 0, 0))
    for rect, red in zip(key_rects(), KEY_MASKS):
        p.setBrush(QColor(red, 0, 0))
        p.drawPath(rounded(rect, KEY_RADIUS))
    for name, centre, radius in LEDS:
        p.setBrush(QColor(LED_MASKS[name], 0, 0))
        p.drawEllipse(led_rect(centre, radius))
    p.end()
    if not image.save(path, "PNG"):
        sys.exit("cannot write " + path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    app = QGuiApplication(sys.argv[:1])
    os.makedirs(out, exist_ok=True)
    draw_front(os.path.join(out, "Frnt.png"))
    draw_mask(os.path.join(out, "Frnt.mask.png"))
    del app


if __name__ == "__main__":
    main()
