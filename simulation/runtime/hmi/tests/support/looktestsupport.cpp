/*
 * Turns widgets into pictures and has a separate peer process read them back. probe, probeRow and
 * inkBox share one path: the image is saved as PNG into a temporary folder, peer runs with a
 * subcommand and the file's path, and its text output is parsed. A peer failure reaches their
 * callers as an empty list or a null rectangle.
 */
#include "looktestsupport.h"

#include "goldenpicture.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace HmiLookTest {

QString peer(const QStringList &arguments)
{
    QProcess process;
    process.start(ZebTest::systemPython(), QStringList{QStringLiteral(HMILOOK_PEER)} + arguments);
    // A peer that cannot start, runs longer than 60 seconds, crashes or exits with a non-zero code
    // counts as failed, and its error output goes to the log.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << "peer failed:" << process.readAllStandardError();
        return QString();
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Success with no output is empty, not null.
    return out.isNull() ? QStringLiteral("") : out;
}

bool writeConf(const QString &path, const QString &json)
{
    // Relies on peer telling silent success (empty) from failure (null).
    return !peer({QStringLiteral("conf"), path, json}).isNull();
}

static QList<QColor> colours(const QString &output)
{
    // A line such as "255,0,0,128" becomes red with alpha 128. Lines without exactly four fields
    // are dropped, so a failed peer gives an empty list.
    QList<QColor> result;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = line.split(QLatin1Char(','));
        if (c.size() == 4)
            result << QColor(c[0].toInt(), c[1].toInt(), c[2].toInt(), c[3].toInt());
    }
    return result;
}

static QString saved(const QImage &image, QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("probe.png"));
    return image.save(path, "PNG") ? path : QString();
}

QList<QColor> probe(const QImage &image, const QList<QPoint> &points)
{
    // The folder must live until the peer has finished, as its destructor removes the PNG.
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("pixels"), saved(image, dir)};
    for (const QPoint &p : points)
        arguments << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return colours(peer(arguments));
}

QList<QColor> probeRow(const QImage &image, int y)
{
    QTemporaryDir dir;
    return colours(peer({QStringLiteral("row"), saved(image, dir), QString::number(y)}));
}

QRect inkBox(const QImage &image)
{
    QTemporaryDir dir;
    const QStringList c = peer({QStringLiteral("ink"), saved(image, dir)}).trimmed().split(QLatin1Char(','));
    if (c.size() != 4)
        return QRect();
    // Both corners belong to the box: "2,3,5,3" gives width 4 and height 1.
    return QRect(QPoint(c[0].toInt(), c[1].toInt()), QPoint(c[2].toInt(), c[3].toInt()));
}

QImage picture(QWidget *widget)
{
    // Without the window background, so what a widget leaves unpainted
    // stays transparent.
    QCoreApplication::sendPostedEvents();
    widget->ensurePolished();
    if (!widget->isVisible()) {
        // Hidden widgets get their resize only when shown or rendered.
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
    }
    // Made after the widget is shown, since showing can still change its size.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool matchesGoldenIn(const QString &folder, const QImage &image, const QString &name, QString *message)
{
    const QString outputDir = QDir::current().absoluteFilePath(QStringLiteral("hmilook-pictures"));
    QDir().mkpath(outputDir);
    return ZebTest::matchesGolden(image, QStringLiteral("%1/%2.png").arg(folder, name), outputDir, message);
}

} // namespace HmiLookTest
