#!/usr/bin/python3
"""Draws the edition's splash and logos.

    /usr/bin/python3 launcher/tools/draw_branding.py [output folder]

Writes splash.png (484 x 335), logoWelcome.png (1000 x 170) and logoInfo.png
(79 x 31), PNGs with alpha, into the output folder, by default
launcher/resources/. The splash leaves its bottom strip plain, since the
application writes its name and version there, centred.
"""

import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QPointF, QRectF, Qt
from PyQt5.QtGui import (QBrush, QColor, QFont, QGuiApplication, QImage, QLinearGradient,
                         QPainter, QPainterPath, QPen)

NAME = "Nimbra Vrx"
MAKER = "Pimrode Zulvak electronics GmbH"
BLUE = QColor(20, 70, 140)
TEAL = QColor(0, 150, 160)


def image(w, h):
    img = QImage(w, h, QImage.Format_ARGB32)
    img.fill(Qt.transparent)
    return img


def mark(p, rect):
    """The product mark: a rounded square panel with a display and a wave."""
    p.save()
    p.setRenderHint(QPainter.Antialiasing)
    grad = QLinearGradient(rect.topLeft(), rect.bottomRight())
    grad.setColorAt(0, TEAL)
    grad.setColorAt(1, BLUE)
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(grad))
    r = rect.width() * 0.18
    p.drawRoundedRect(rect, r, r)
    inner = rect.adjusted(rect.width() * 0.18, rect.height() * 0.2,
                          -rect.width() * 0.18, -rect.height() * 0.38)
    p.setBrush(QColor(235, 245, 250))
    p.drawRoundedRect(inner, r * 0.3, r * 0.3)
    wave = QPainterPath()
    steps = 24
    for i in range(steps + 1):
        x = inner.left() + inner.width() * i / steps
        y = inner.center().y() + inner.height() * 0.28 * (1 if (i // 6) % 2 else -1)
        if i == 0:
            wave.moveTo(x, y)
        else:
            wave.lineTo(x, y)
    p.setPen(QPen(BLUE, max(1.0, rect.width() * 0.04)))
    p.setBrush(Qt.NoBrush)
    p.drawPath(wave)
    p.setPen(Qt.NoPen)
    p.setBrush(QColor(235, 245, 250))
    key_w = inner.width() / 5
    for i in range(4):
        x = inner.left() + i * key_w * 4 / 3
        p.drawRoundedRect(QRectF(x, rect.bottom() - rect.height() * 0.3, key_w, rect.height() * 0.14),
                          r * 0.2, r * 0.2)
    p.restore()


def text(p, rect, string, size, color, bold=True, align=Qt.AlignLeft | Qt.AlignVCenter):
    font = QFont("DejaVu Sans")
    font.setPixelSize(int(size))
    font.setBold(bold)
    p.setFont(font)
    p.setPen(color)
    p.drawText(rect, int(align), string)


def splash():
    w, h = 484, 335
    img = image(w, h)
    p = QPainter(img)
    p.setRenderHint(QPainter.Antialiasing)
    grad = QLinearGradient(0, 0, 0, h)
    grad.setColorAt(0, QColor(250, 252, 255))
    grad.setColorAt(1, QColor(214, 228, 242))
    p.setPen(QPen(BLUE, 2))
    p.setBrush(QBrush(grad))
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 14, 14)
    mark(p, QRectF(40, 60, 130, 130))
    text(p, QRectF(190, 70, 280, 60), NAME, 40, BLUE)
    text(p, QRectF(192, 130, 280, 30), "Engineering", 20, TEAL, bold=False)
    text(p, QRectF(192, 160, 280, 24), MAKER, 13, QColor(60, 60, 60), bold=False)
    p.setPen(QPen(TEAL, 3))
    p.drawLine(QPointF(40, 230), QPointF(w - 40, 230))
    p.end()
    return img


def logo_welcome():
    w, h = 1000, 170
    img = image(w, h)
    p = QPainter(img)
    mark(p, QRectF(20, 15, 140, 140))
    text(p, QRectF(190, 20, 780, 80), NAME, 64, BLUE)
    text(p, QRectF(194, 100, 780, 50), MAKER, 30, TEAL, bold=False)
    p.end()
    return img


def logo_info():
    w, h = 79, 31
    img = image(w, h)
    p = QPainter(img)
    mark(p, QRectF(1, 1, 29, 29))
    text(p, QRectF(33, 0, 46, 31), "Vrx", 17, BLUE)
    p.end()
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    app = QGuiApplication(sys.argv[:1])
    for name, img in (("splash.png", splash()), ("logoWelcome.png", logo_welcome()),
                      ("logoInfo.png", logo_info())):
        if not img.save(os.path.join(out, name)):
            sys.exit("cannot write " + name)
    del app


if __name__ == "__main__":
    main()
