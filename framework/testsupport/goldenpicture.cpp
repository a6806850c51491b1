/*
 * Checks pictures against stored ones by saving them and running ImageMagick's compare as a
 * separate process. widgetMatchesGolden() grabs a widget and hands it to matchesGolden() with a
 * temporary folder, while widgetPicture() only draws. The message is written on failure only.
 */
#include "goldenpicture.h"

#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace ZebTest {

bool matchesGolden(const QImage &image, const QString &golden, const QString &outputDir,
                   QString *message)
{
    // Returns before compare is looked up, so goldens can be updated without ImageMagick. Success
    // here means only that the file was written.
    if (qEnvironmentVariableIsSet("ZEB_UPDATE_GOLDENS")) {
        if (image.save(golden))
            return true;
        *message = QStringLiteral("cannot write the golden picture %1").arg(golden);
        return false;
    }
    const QString compare = requireProgram(QStringLiteral("compare"));
    if (compare.isEmpty()) {
        *message = QStringLiteral("ImageMagick's compare is missing");
        return false;
    }
    if (!QFile::exists(golden)) {
        *message = QStringLiteral("no golden picture %1").arg(golden);
        return false;
    }
    const QString name = QFileInfo(golden).completeBaseName();
    QDir().mkpath(outputDir);
    const QString actual = QDir(outputDir).filePath(name + QStringLiteral(".png"));
    const QString diff = QDir(outputDir).filePath(name + QStringLiteral("-diff.png"));
    if (!image.save(actual)) {
        *message = QStringLiteral("cannot write %1").arg(actual);
        return false;
    }
    QProcess process;
    process.start(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), golden, actual, diff});
    if (!process.waitForFinished(30000)) {
        *message = QStringLiteral("compare did not finish");
        return false;
    }
    // compare prints the metric on standard error, not on standard output.
    const QString pixels = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The text must be exactly 0, so an error message in place of a count fails too.
    if (process.exitCode() != 0 || pixels != QLatin1String("0")) {
        *message = QStringLiteral("%1 differs from %2 in %3 pixels (exit %4); see %5")
                       .arg(actual, golden, pixels)
                       .arg(process.exitCode())
                       .arg(diff);
        return false;
    }
    // Files left in outputDir after a comparison thus point to a failure.
    QFile::remove(actual);
    QFile::remove(diff);
    return true;
}

QImage widgetPicture(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so whatever the widget leaves unpainted would vary
    // without this.
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

bool widgetMatchesGolden(QWidget *widget, const QString &golden, QString *message)
{
    QTemporaryDir out;
    const bool same = matchesGolden(widget->grab().toImage(), golden, out.path(), message);
    // On failure the folder must outlive this call, because the message may name files in it.
    out.setAutoRemove(same);
    return same;
}

} // namespace ZebTest
