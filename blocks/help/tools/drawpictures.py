#!/usr/bin/python3
"""Draws the pictures of the block help pages.

Writes <Name>/pictures/<file> (both languages) and <Name>/<lang>/<file>
(pictures of one language) below blocks/help. The drawings are sketches:
terminal plans, system set-ups, device screens and response curves, in a
few flat colours so that the PNG files stay small. Run it again after a
change and commit the files."""

import math
import os
import sys
import zlib

from PyQt5.QtCore import QPointF, QRectF, Qt
from PyQt5.QtGui import QColor, QFont, QGuiApplication, QImage, QPainter, QPen, QPolygonF

import helpdata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
W, H = 360, 220
INK = QColor(30, 30, 30)
BLUE = QColor(30, 80, 170)
RED = QColor(190, 40, 40)
GREY = QColor(225, 228, 232)

CAPTIONS = {
    "CALLPG-ExportText-de.png": "Texte exportieren",
    "CALPG-ExportText-List-de.png": "Textliste (Auszug)",
    "CALLPG-ExportText-en.png": "Export texts",
    "CALPG-ExportText-List-en.png": "Text list (extract)",
}


def seed(name):
    return zlib.crc32(name.encode())


def title(p, text):
    p.setPen(INK)
    p.setFont(QFont("Sans", 9, QFont.Bold))
    p.drawText(QRectF(0, 2, W, 18), Qt.AlignCenter, text)
    p.setFont(QFont("Sans", 8))


def box(p, x, y, w, h, label, fill=GREY):
    p.setPen(QPen(INK, 1.5))
    p.setBrush(fill)
    p.drawRect(QRectF(x, y, w, h))
    p.drawText(QRectF(x, y, w, h), Qt.AlignCenter | Qt.TextWordWrap, label)


def terminals(p, name):
    count = 6 + seed(name) % 7
    step = (W - 40) / count
    box(p, 20, 40, W - 40, 40, "")
    p.setBrush(Qt.white)
    for i in range(count):
        x = 20 + i * step
        p.drawEllipse(QPointF(x + step / 2, 60), 7, 7)
        p.drawText(QRectF(x, 84, step, 14), Qt.AlignCenter, str(i + 1))
        p.setPen(QPen(BLUE, 1.5))
        p.drawLine(QPointF(x + step / 2, 100), QPointF(x + step / 2, 150 + (i % 3) * 15))
        p.setPen(QPen(INK, 1.5))
    p.drawText(QRectF(20, 190, W - 40, 18), Qt.AlignCenter, "+  -  S  |  IN  |  OUT")


def system(p, name):
    parts = ["PC", "Bus", "I/O"] if "Aufbau" in name or "Example" in name or "Bus" in name else ["A", "B"]
    box(p, 20, 60, 80, 60, parts[0])
    box(p, 260, 60, 80, 60, parts[-1])
    p.setPen(QPen(BLUE, 3))
    p.drawLine(QPointF(100, 90), QPointF(260, 90))
    p.setPen(QPen(INK, 1))
    for i in range(1 + seed(name) % 3):
        box(p, 130 + i * 45, 140, 38, 50, "M%d" % (i + 1))
        p.setPen(QPen(BLUE, 2))
        p.drawLine(QPointF(149 + i * 45, 90), QPointF(149 + i * 45, 140))


def screen(p, name):
    box(p, 60, 30, 240, 170, "", QColor(40, 50, 60))
    p.setPen(QColor(120, 230, 140))
    lines = 3 + seed(name) % 4
    for i in range(lines):
        value = (seed(name) >> i) % 1000 / 10.0
        p.drawText(QRectF(75, 40 + i * 24, 210, 20), Qt.AlignLeft, "%02d  %6.1f" % (i + 1, value))


def curve(p, name):
    p.setPen(QPen(INK, 1.5))
    p.drawLine(30, 190, 340, 190)
    p.drawLine(30, 190, 30, 30)
    lower = name.lower()
    if "ramp" in lower or "track" in lower or "softstart" in lower or "ratio" in lower:
        kind = 1
    elif "boost" in lower or "gadap" in lower or "bandbreite" in lower:
        kind = 2
    elif "tutg" in lower or "startup" in lower:
        kind = 3
    elif "2pkt" in lower or "zweipunkt" in lower or "einpunkt" in lower:
        kind = 4
    else:
        kind = 0
    points = []
    for i in range(0, 301, 5):
        t = i / 300.0
        if kind == 0:   # first-order response
            y = 1 - math.exp(-5 * t)
        elif kind == 1:  # ramp to a level
            y = min(1.0, t * 2)
        elif kind == 2:  # damped oscillation around the set point
            y = 1 - math.exp(-4 * t) * math.cos(12 * t)
        elif kind == 3:  # delay, then rising (dead time and rise time)
            y = 0 if t < 0.2 else 1 - math.exp(-6 * (t - 0.2))
        else:            # two-point: the output switches around the set point
            y = 0.85 + 0.15 * (1 if math.sin(20 * t) > 0 else -1) * min(1.0, t * 4)
        points.append(QPointF(30 + i, 190 - 130 * y))
    p.setPen(QPen(RED, 1, Qt.DashLine))
    p.drawLine(30, 60, 340, 60)
    p.setPen(QPen(BLUE, 2))
    p.drawPolyline(QPolygonF(points))
    p.setPen(INK)
    p.drawText(QRectF(300, 194, 40, 14), Qt.AlignRight, "t")


def blockdiagram(p, name):
    box(p, 20, 80, 60, 50, "w")
    box(p, 130, 70, 100, 70, name.split(".")[0].split("-")[0])
    box(p, 280, 80, 60, 50, "y")
    p.setPen(QPen(BLUE, 2))
    p.drawLine(80, 105, 130, 105)
    p.drawLine(230, 105, 280, 105)
    p.drawLine(310, 130, 310, 180)
    p.drawLine(310, 180, 50, 180)
    p.drawLine(50, 180, 50, 130)


def tank(p, name):
    shapes = {"1": "cylinder", "2": "cone", "3": "lying", "4": "sphere", "5": "box"}
    shape = shapes.get(name[9:10], "table")
    p.setPen(QPen(INK, 2))
    p.setBrush(GREY)
    if shape == "lying" or shape == "sphere":
        p.drawEllipse(QRectF(100, 50, 160, 140 if shape == "sphere" else 100))
    elif shape == "cone":
        p.drawPolygon(QPolygonF([QPointF(100, 50), QPointF(260, 50), QPointF(200, 190), QPointF(160, 190)]))
    elif shape == "table":
        for i in range(6):
            p.drawRect(QRectF(120, 50 + i * 22, 60, 22))
            p.drawRect(QRectF(180, 50 + i * 22, 60, 22))
    else:
        p.drawRect(QRectF(110, 50, 140, 140))
    p.setPen(QPen(BLUE, 2, Qt.DashLine))
    p.drawLine(90, 120, 270, 120)


def kind_of(name):
    lower = name.lower()
    if lower.startswith("tankform"):
        return tank
    if any(k in lower for k in ("klemm", "conector", "ea-x", "ea3-x", "schaltplan", "anschluss", "abschluss", "connect")):
        return terminals
    if any(k in lower for k in ("aufbau", "example", "koppler", "back", "ansicht", "xc_", "master", "messumformer")):
        return system
    if any(k in lower for k in ("qm71", "tank-bild", "loddata", "logfile", "trend", "export", "search", "preset", "prog1data")):
        return screen
    if any(k in lower for k in ("blockschaltbild", "statemachine", "ablauf", "control", "taster")):
        return blockdiagram
    return curve


def draw(path, name):
    image = QImage(W, H, QImage.Format_RGB32)
    image.fill(Qt.white)
    p = QPainter(image)
    p.setRenderHint(QPainter.Antialiasing, False)
    title(p, CAPTIONS.get(name, os.path.splitext(name)[0]))
    kind_of(name)(p, name)
    p.end()
    small = image.convertToFormat(QImage.Format_Indexed8, Qt.ThresholdDither)
    if not small.save(path, "PNG", 9):
        sys.exit("cannot write %s" % path)


def main():
    QGuiApplication.setAttribute(Qt.AA_Use96Dpi)
    app = QGuiApplication(sys.argv[:1] + ["-platform", "offscreen"])  # noqa: F841 (fonts need it)
    for name, languages in helpdata.LANGUAGES.items():
        folder = os.path.join(ROOT, name, "pictures")
        os.makedirs(folder, exist_ok=True)
        for picture in helpdata.PICTURES[name]:
            draw(os.path.join(folder, picture), picture)
        for lang in languages:
            for picture in helpdata.LANGUAGE_PICTURES.get((name, lang), []):
                folder = os.path.join(ROOT, name, lang)
                os.makedirs(folder, exist_ok=True)
                draw(os.path.join(folder, picture), picture)


if __name__ == "__main__":
    main()
