/*
 * Works out the folders the application uses and creates or deletes folder trees. Locations come
 * from Qt, ZebCommonLib or StandardPaths, mostly combined with the organization and application
 * names, so QCoreApplication must have these before the functions are called. concat joins path
 * parts with forward slashes, and remove and removeContents call each other to clear a tree from
 * the bottom up.
 */
#include "apath.h"

#include "zebcommonlib.h"

#include "standardpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

class APath::Private
{
};

APath::APath()
    : d(new Private)
{
}

APath::~APath()
{
    // The object owns d; the header deletes copying, so no second object can free it.
    delete d;
}

namespace {

// Paths may come from settings written by the Windows build.
QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// An empty part adds no slash, so the other comes back alone: "C:\a" and "b" give "C:/a/b", "" and
// "b" give "b".
QString APath::concat(const QString &path1, const QString &path2)
{
    if (path1.isEmpty())
        return slashed(path2);
    if (path2.isEmpty())
        return slashed(path1);
    QString path = slashed(path1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + slashed(path2);
}

QString APath::applicationDir()
{
    return ZebCommonLib::applicationDir();
}

QString APath::configDir()
{
    const QString application = QCoreApplication::applicationName();
    // Created just to ask Qt for the file name. The organization argument holds a slash, so the
    // file lies in <organization>/<application>/ and cutting off its name leaves that folder.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             concat(QCoreApplication::organizationName(), application), application);
    return QDir::fromNativeSeparators(QFileInfo(settings.fileName()).absolutePath());
}

QString APath::localConfigDir()
{
    // A path without "Roaming" comes back unchanged, so both configuration folders are then the
    // same.
    return configDir().replace(QLatin1String("Roaming"), QLatin1String("Local"), Qt::CaseInsensitive);
}

QString APath::dataDir()
{
    return StandardPaths::location(StandardPaths::DataLocation, false);
}

QString APath::documentsDir()
{
    // Without a documents folder the rest alone would be a relative path.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    return concat(documents,
                  concat(QCoreApplication::organizationName(), QCoreApplication::applicationName()));
}

QString APath::programDataDir()
{
    return StandardPaths::location(StandardPaths::CommonAppDataLocation, false);
}

QString APath::picturesDir()
{
    return StandardPaths::location(StandardPaths::PicturesLocation, false);
}

QString APath::tempDir()
{
    return StandardPaths::location(StandardPaths::TempLocation, false);
}

QString APath::applicationTempDir()
{
    // The process id keeps instances running side by side apart, as in "Tool#4711". The folder is
    // not created here.
    return QDir(QDir::tempPath())
        .absoluteFilePath(QStringLiteral("%1#%2")
                              .arg(QCoreApplication::applicationName())
                              .arg(QCoreApplication::applicationPid()));
}

bool APath::create(const QString &path)
{
    // Creates missing parents too and also succeeds when the folder already exists.
    return QDir().mkpath(path);
}

bool APath::remove(const QString &path)
{
    const QFileInfo info(path);
    // Must come before the exists test, which follows links: a dangling link would count as
    // missing and stay behind.
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return true;
    if (!removeContents(path))
        return false;
    // rmdir takes empty folders only, hence the clearing first; a plain file given as path is
    // refused here.
    return QDir().rmdir(path);
}

bool APath::removeContents(const QString &path)
{
    QDir dir(path);
    // Hidden and system entries are listed too, since one left over would make the later rmdir
    // fail. Leaving out "." and ".." keeps the recursion inside the folder.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is removed as a link: what it points to is not ours.
        const bool ok = (entry.isDir() && !entry.isSymLink()) ? remove(entry.filePath())
                                                               : QFile::remove(entry.filePath());
        // Stops at the first failure; what was deleted before that stays deleted.
        if (!ok)
            return false;
    }
    return true;
}
