#!/usr/bin/python3
"""Draws the welcome page's default logo.

    /usr/bin/python3 views/welcome/tools/draw_logo.py [output file]

Writes a 354 x 32 PNG banner with alpha, by default
views/welcome/images/res/logo.png. The launcher replaces it with the
edition's welcome logo; it shows only where no edition gives one.
"""

import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QRectF, Qt
from PyQt5.QtGui import QColor, QFont, QGuiApplication, QImage, QLinearGradient, QPainter

WIDTH, HEIGHT = 354, 32
BLUE = QColor(20, 70, 140)
TEAL = QColor(0, 150, 160)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images", "res", "logo.png")
    app = QGuiApplication(sys.argv[:1])
    img = QImage(WIDTH, HEIGHT, QImage.Format_ARGB32)
    img.fill(Qt.transparent)
    p = QPainter(img)
    p.setRenderHint(QPainter.Antialiasing)
    grad = QLinearGradient(0, 0, WIDTH, 0)
    grad.setColorAt(0, TEAL)
    grad.setColorAt(1, BLUE)
    p.setPen(Qt.NoPen)
    p.setBrush(grad)
    p.drawRoundedRect(QRectF(0, 4, 24, 24), 5, 5)
    p.fillRect(QRectF(32, 27, WIDTH - 32, 2), grad)
    font = QFont("DejaVu Sans")
    font.setPixelSize(18)
    font.setBold(True)
    p.setFont(font)
    p.setPen(BLUE)
    p.drawText(QRectF(32, 0, WIDTH - 32, 26), Qt.AlignLeft | Qt.AlignVCenter, "Engineering")
    p.end()
    if not img.save(out, "PNG"):
        sys.exit("cannot write " + out)
    del app


if __name__ == "__main__":
    main()
