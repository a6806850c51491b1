#pragma once

#include <QColor>
#include <QImage>

// A 32-bit ARGB copy of `image` in which every pixel of colour `from` (whole
// ARGB value) becomes `to`; a fully transparent `to` leaves those pixels
// transparent.
QImage replaceImageColor(const QImage &image, const QColor &from, const QColor &to);
