#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace HmiLookTest {

// Runs the peer; its standard output, or a null string when it failed.
QString peer(const QStringList &arguments);
// Writes an HMI.conf from {"group": {"key": "value"}} through configparser.
bool writeConf(const QString &path, const QString &json);
// The colours PIL reads at the points of a picture saved as PNG.
QList<QColor> probe(const QImage &image, const QList<QPoint> &points);
QList<QColor> probeRow(const QImage &image, int y);
// The widget painted as it shows, into an ARGB picture.
QImage picture(QWidget *widget);
// Compares with the committed golden of that name.
bool matchesGolden(const QImage &image, const QString &name, QString *message);

} // namespace HmiLookTest
