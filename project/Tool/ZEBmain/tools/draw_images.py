#!/usr/bin/python3
"""Draws the application library's built-in pictures and action icons.

    /usr/bin/python3 project/Tool/ZEBmain/tools/draw_images.py [output folder]

The built-in splash and logos stand in when an edition's launcher names none;
the icons are the main window's actions. Output: project/Tool/ZEBmain/res/.
"""

import math
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QPointF, QRectF, Qt
from PyQt5.QtGui import (QBrush, QColor, QFont, QGuiApplication, QImage, QLinearGradient,
                         QPainter, QPainterPath, QPen, QPolygonF)

INK = QColor(40, 60, 90)
BLUE = QColor(40, 100, 180)
GREEN = QColor(40, 150, 70)
RED = QColor(200, 40, 40)
PAPER = QColor(250, 250, 245)


def image(w, h):
    img = QImage(w, h, QImage.Format_ARGB32)
    img.fill(Qt.transparent)
    return img


def painter(img):
    p = QPainter(img)
    p.setRenderHint(QPainter.Antialiasing)
    return p


def text(p, rect, string, size, color, bold=True, align=Qt.AlignLeft | Qt.AlignVCenter):
    font = QFont("DejaVu Sans")
    font.setPixelSize(int(size))
    font.setBold(bold)
    p.setFont(font)
    p.setPen(color)
    p.drawText(rect, int(align), string)


def sheet(p, folded=True):
    path = QPainterPath()
    path.moveTo(7, 3)
    path.lineTo(20, 3)
    path.lineTo(26, 9)
    path.lineTo(26, 29)
    path.lineTo(7, 29)
    path.closeSubpath()
    p.setPen(QPen(INK, 1.5))
    p.setBrush(PAPER)
    p.drawPath(path)
    if folded:
        p.drawPolyline(QPolygonF([QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)]))


def arrow(p, x1, y1, x2, y2, color):
    p.setPen(QPen(color, 3, Qt.SolidLine, Qt.RoundCap))
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2))
    a = math.atan2(y2 - y1, x2 - x1)
    head = QPolygonF([QPointF(x2, y2),
                      QPointF(x2 - 7 * math.cos(a - 0.5), y2 - 7 * math.sin(a - 0.5)),
                      QPointF(x2 - 7 * math.cos(a + 0.5), y2 - 7 * math.sin(a + 0.5))])
    p.setPen(Qt.NoPen)
    p.setBrush(color)
    p.drawPolygon(head)


def chip(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(QColor(90, 100, 115))
    p.drawRoundedRect(QRectF(14, 12, 16, 17), 2, 2)
    p.setBrush(QColor(170, 220, 240))
    p.drawRect(QRectF(17, 15, 10, 6))


def icon_new(p):
    sheet(p)
    p.setPen(QPen(GREEN, 3))
    p.drawLine(QPointF(12, 20), QPointF(21, 20))
    p.drawLine(QPointF(16.5, 15.5), QPointF(16.5, 24.5))


def icon_open(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(QColor(240, 200, 90))
    p.drawRect(QRectF(3, 8, 24, 19))
    p.setBrush(QColor(250, 220, 120))
    p.drawPolygon(QPolygonF([QPointF(3, 27), QPointF(8, 14), QPointF(30, 14), QPointF(27, 27)]))


def icon_save(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(BLUE)
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2)
    p.setBrush(PAPER)
    p.drawRect(QRectF(9, 4, 14, 9))
    p.setBrush(QColor(210, 215, 225))
    p.drawRect(QRectF(8, 18, 16, 10))


def icon_cut(p):
    p.setPen(QPen(INK, 2))
    p.setBrush(Qt.NoBrush)
    p.drawEllipse(QRectF(5, 20, 8, 8))
    p.drawEllipse(QRectF(19, 20, 8, 8))
    p.drawLine(QPointF(11, 21), QPointF(22, 4))
    p.drawLine(QPointF(21, 21), QPointF(10, 4))


def icon_copy(p):
    p.translate(-3, -1)
    sheet(p, False)
    p.translate(6, 3)
    sheet(p, False)


def icon_paste(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(QColor(190, 140, 80))
    p.drawRoundedRect(QRectF(5, 5, 20, 24), 2, 2)
    p.setBrush(QColor(200, 200, 200))
    p.drawRect(QRectF(11, 3, 8, 5))
    p.setBrush(PAPER)
    p.drawRect(QRectF(13, 12, 15, 17))


def icon_exit(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(QColor(200, 205, 215))
    p.drawRect(QRectF(4, 4, 14, 24))
    arrow(p, 12, 16, 29, 16, RED)


def icon_run(p):
    chip(p)
    arrow(p, 2, 8, 12, 18, GREEN)


def icon_from_device(p):
    chip(p)
    arrow(p, 14, 18, 2, 6, BLUE)


def icon_info_from_device(p):
    chip(p)
    p.setPen(Qt.NoPen)
    p.setBrush(BLUE)
    p.drawEllipse(QRectF(1, 1, 13, 13))
    text(p, QRectF(1, 1, 13, 13), "i", 11, PAPER, align=Qt.AlignCenter)


def icon_debug(p):
    p.setPen(QPen(INK, 3))
    p.setBrush(QColor(200, 230, 250))
    p.drawEllipse(QRectF(4, 4, 17, 17))
    p.setPen(QPen(INK, 4, Qt.SolidLine, Qt.RoundCap))
    p.drawLine(QPointF(19, 19), QPointF(28, 28))


def icon_record(p):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(RED)
    p.drawEllipse(QRectF(6, 6, 20, 20))


def icon_zoom_back(p):
    icon_debug(p)
    arrow(p, 17, 12, 8, 12, BLUE)


def main_icon():
    img = image(32, 32)
    p = painter(img)
    grad = QLinearGradient(0, 0, 32, 32)
    grad.setColorAt(0, QColor(0, 150, 160))
    grad.setColorAt(1, QColor(20, 70, 140))
    p.setPen(Qt.NoPen)
    p.setBrush(grad)
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6)
    text(p, QRectF(0, 0, 32, 32), "Z", 22, PAPER, align=Qt.AlignCenter)
    p.end()
    return img


def builtin_logo(w, h, size):
    img = image(w, h)
    p = painter(img)
    mark = main_icon().scaled(h - 4, h - 4, Qt.KeepAspectRatio, Qt.SmoothTransformation)
    p.drawImage(2, 2, mark)
    text(p, QRectF(h + 6, 0, w - h - 6, h), "ZEB", size, INK)
    p.end()
    return img


def builtin_splash():
    w, h = 484, 335
    img = image(w, h)
    p = painter(img)
    p.setPen(QPen(INK, 2))
    p.setBrush(QColor(245, 247, 250))
    p.drawRect(QRectF(1, 1, w - 2, h - 2))
    mark = main_icon().scaled(120, 120, Qt.KeepAspectRatio, Qt.SmoothTransformation)
    p.drawImage(40, 60, mark)
    text(p, QRectF(190, 60, 280, 70), "ZEB", 56, INK)
    text(p, QRectF(192, 130, 280, 40), "Engineering", 22, BLUE, bold=False)
    p.end()
    return img


ICONS = {
    "document-new-7.png": icon_new,
    "document-open.png": icon_open,
    "document-save-5.png": icon_save,
    "edit-cut.png": icon_cut,
    "edit-copy.png": icon_copy,
    "edit-paste.png": icon_paste,
    "system-log-out.png": icon_exit,
    "run-build-file.png": icon_run,
    "data-from-device.png": icon_from_device,
    "info-from-device.png": icon_info_from_device,
    "edit-find-3.png": icon_debug,
    "record.png": icon_record,
    "zoom-back.png": icon_zoom_back,
}


def save(img, path):
    if not img.save(path):
        sys.exit("cannot write " + path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "res")
    app = QGuiApplication(sys.argv[:1])
    for name, draw in ICONS.items():
        img = image(32, 32)
        p = painter(img)
        draw(p)
        p.end()
        save(img, os.path.join(out, name))
    save(main_icon(), os.path.join(out, "Main.ico"))
    save(builtin_logo(1000, 170, 110), os.path.join(out, "welcomeLogoQuelb.png"))
    save(builtin_logo(79, 31, 18), os.path.join(out, "infoLogoQuelb.png"))
    save(builtin_splash(), os.path.join(out, "splashQuelb.color.png"))
    del app


if __name__ == "__main__":
    main()
