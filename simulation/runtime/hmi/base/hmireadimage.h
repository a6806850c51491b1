#pragma once
// The one way pictures from outside (project members, Base64 texts of the
// editor's picture map, the clipboard) are decoded: the size the data
// declares is checked before any pixel memory is taken, so a small file
// that claims a huge picture costs nothing.

#include <QByteArray>
#include <QImage>

// The largest width and height taken.
constexpr int HmiImageMaximumSide = 4096;

// The picture in `data`, in `format` only or, without one, in the format
// the data shows. A null image when the data is no readable picture or declares a
// side above HmiImageMaximumSide (or no size at all).
QImage hmiReadImage(const QByteArray &data, const char *format = nullptr);
