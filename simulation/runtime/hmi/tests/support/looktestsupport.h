#pragma once
// Pictures of the display's widgets as the look tests see them: painted as
// shown, probed by python3 with PIL apart from Qt, compared with goldens.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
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
// The smallest rectangle around the dark pixels PIL finds (opaque, below half
// brightness); a null rectangle when there are none or the peer failed.
QRect inkBox(const QImage &image);
// The widget painted as it shows, into an ARGB picture.
QImage picture(QWidget *widget);
// Compares with the committed golden <folder>/<name>.png; a picture that
// differs stays in "hmilook-pictures" of the working folder.
bool matchesGoldenIn(const QString &folder, const QImage &image, const QString &name, QString *message);
#ifdef HMILOOK_GOLDENS
// The goldens of the test program that includes this.
inline bool matchesGolden(const QImage &image, const QString &name, QString *message)
{
    return matchesGoldenIn(QStringLiteral(HMILOOK_GOLDENS), image, name, message);
}
#endif

} // namespace HmiLookTest
