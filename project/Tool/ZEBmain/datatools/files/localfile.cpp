/*
 * Lists, copies and removes CSV files in one folder under the user's documents. A name is used
 * only when BatchWorker::nameRefusal returns an empty text for it, and is then joined to the
 * folder. The single copy writes through LocalTarget, while the multiple copy replaces files
 * directly with QFile. No state is kept: each call works out the folder again.
 */
#include "localfile.h"

#include "batchworker.h"
#include "localtarget.h"
#include "standardpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

namespace {

// Before a file of ours is replaced or removed: writable, for its owner only.
void makeWritable(const QString &path)
{
    // The OR keeps the rights already set and adds only the owner's read and write.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString LocalFile::standardDirectory()
{
    QString folder = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation, false)
                     + QLatin1String("/ValueRecorder");
    // The pattern needs the slash after the application name, so this runs after "/ValueRecorder"
    // is appended: ".../ZEB-DataViewer/ValueRecorder" becomes ".../ZEB/ValueRecorder".
    folder.replace(QLatin1String("/ZEB-DataViewer/"), QLatin1String("/ZEB/"));
    return folder;
}

QString LocalFile::listingLine(const QString &name, const QDateTime &lastModified, qint64 size)
{
    const QLocale locale = QLocale::system();
    // One arg() call with three values fills all places in a single pass, so a "%2" inside a file
    // name stays as it is.
    return QStringLiteral("%1\t%2\t%3").arg(name, locale.toString(lastModified, QLocale::ShortFormat),
                                            locale.toString(size));
}

bool LocalFile::getFileList(QStringList &lines)
{
    const QDir folder(standardDirectory());
    if (!folder.exists())
        return true;
    // QDir matches name filters without regard to case by default, so LOG1.CSV is found too.
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        // A name that would break the line's fields is not listed.
        if (!BatchWorker::nameRefusal(file.fileName()).isEmpty())
            continue;
        lines << listingLine(file.fileName(), file.lastModified(), file.size());
    }
    return true;
}

bool LocalFile::copyFile(const QString &name, const QString &targetPath)
{
    if (!BatchWorker::nameRefusal(name).isEmpty())
        return false;
    QFile source(QDir(standardDirectory()).absoluteFilePath(name));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    LocalTarget target(targetPath);
    if (!target.open())
        return false;
    QIODevice *out = target.device();
    while (!source.atEnd()) {
        const QByteArray block = source.read(4096);
        // An empty block before the end means a read error; without this check the loop would not
        // finish.
        if (block.isEmpty() && !source.atEnd())
            return false;
        // A short write, as on a full disk, returns before commit(), so the target is not
        // replaced.
        if (out->write(block) != block.size())
            return false;
    }
    return target.commit();
}

bool LocalFile::copyFiles(const QStringList &names, const QString &directory)
{
    const QDir folder(standardDirectory());
    const QDir targetDir(directory);
    bool result = true;
    for (const QString &name : names) {
        if (!BatchWorker::nameRefusal(name).isEmpty()) {
            result = false;
            continue;
        }
        const QString source = folder.absoluteFilePath(name);
        const QString target = targetDir.absoluteFilePath(name);
        if (!QFileInfo::exists(source)) {
            result = false;
            continue;
        }
        // QFile::copy does not overwrite, so an existing target has to go first.
        makeWritable(target);
        QFile::remove(target);
        if (!QFile::copy(source, target))
            result = false;
    }
    return result;
}

bool LocalFile::removeFiles(QStringList &names)
{
    const QDir folder(standardDirectory());
    for (const QString &name : qAsConst(names)) {
        if (!BatchWorker::nameRefusal(name).isEmpty())
            continue;
        const QString path = folder.absoluteFilePath(name);
        makeWritable(path);
        QFile::remove(path);
    }
    return true;
}
