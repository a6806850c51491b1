/*
 * Reads and rewrites whole text files and works out where the configuration file and shared
 * libraries lie. Apart from the plug-in lookup, the path finders of QoxFile only add the program
 * folder and leave the rules to QoxFilePrivate, which takes that folder as a parameter. An empty
 * path means that the request was refused, while a path that is returned may still name a missing
 * file.
 */
#include "qoxfile.h"
#include "qoxfile_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

namespace {

QByteArray upToZero(QByteArray bytes)
{
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QString lastComponent(const QString &path)
{
    // Skipping empty parts lets a path end in a slash: "a/b/" gives "b".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QString parentOf(QString path)
{
    // Trailing slashes go first, so "/w/b/" gives "/w". For "/w" the result is empty, which is
    // what ends a climb through the parents.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString reportMissing(const QString &candidate, bool quiet = false)
{
    // The path is returned even when nothing is there, so the caller learns of a missing file only
    // when opening it.
    if (!quiet && !QFileInfo::exists(candidate))
        qDebug() << "### file not found" << candidate;
    return candidate;
}

// A program folder that is not absolute (unknown, or given relative) would
// resolve against the current folder, where anyone may have left a file.
QString refuseRelative(const QString &programDir, const QString &name)
{
    qWarning().noquote() << "### no program folder to find" << name << "in:" << programDir;
    return QString();
}

// Has no lock, so it must be set before other threads ask for paths.
QString g_programDirectoryForTests;

} // namespace

void QoxFilePrivate::setProgramDirectoryForTests(const QString &folder)
{
    g_programDirectoryForTests = folder;
}

QString QoxFilePrivate::programDirectory()
{
    if (!g_programDirectoryForTests.isEmpty())
        return g_programDirectoryForTests;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt can't tell; the kernel can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString QoxFilePrivate::confFilePath(const QString &programDir, const QString &fileName,
                                     bool quiet, const QString &developmentName)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("ZEB.conf") : fileName;
    if (!QDir::isAbsolutePath(programDir))
        return refuseRelative(programDir, name);
    QString candidate = programDir + QLatin1Char('/') + name;
    if (QFileInfo::exists(candidate))
        return candidate;
    // During development the program runs in a build folder beside the source
    // tree ("<work>/build-App-Kit-Release/release"); the file is in "<work>/project".
    // Only a folder whose name starts with "build-" counts as a build folder.
    const int build = programDir.indexOf(QLatin1String("/build-"));
    // The first "/build-" from the left counts: "/w/build-App/release" gives
    // "/w/project/ZEB.conf". Without one, the path beside the program stays the candidate and is
    // the one reported.
    if (build >= 0)
        candidate = programDir.left(build) + QLatin1String("/project/")
            + (developmentName.isEmpty() ? name : developmentName);
    return reportMissing(candidate, quiet);
}

QString QoxFilePrivate::releaseLibraryFilePath(const QString &programDir, const QString &name)
{
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString root = programDir;
    QString base = name;
    // A name with a separator means a project folder: "../foo" with the program in "/opt/app"
    // gives "/opt/foo/release/libfoo.so". A bare "foo" gives "/opt/app/libfoo.so". Only the folder
    // form cuts the base name at its first dot.
    if (path.contains(QLatin1Char('/'))) {
        root = QDir::isAbsolutePath(path) ? path : programDir + QLatin1Char('/') + path;
        root = QDir::cleanPath(root);
        base = lastComponent(path).section(QLatin1Char('.'), 0, 0);
        root += QLatin1String("/release");
    }
    // Checked on the finished root rather than on programDir, because an absolute name needs no
    // program folder.
    if (!QDir::isAbsolutePath(root))
        return refuseRelative(programDir, name);
    return reportMissing(root + QLatin1String("/lib") + base + QLatin1String(".so"));
}

QString QoxFilePrivate::libraryFilePath(const QString &programDir, const QString &projectName,
                                        const QString &projectPath, const QString &libraryName)
{
    QString subPath = projectPath;
    subPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString baseName = libraryName.isEmpty() ? lastComponent(subPath) : libraryName;
    const QString file = QLatin1String("lib") + baseName + QLatin1String(".so");
    if (!QDir::isAbsolutePath(programDir))
        return refuseRelative(programDir, file);

    // A library beside the program wins over the one in the build tree.
    QString candidate = programDir + QLatin1Char('/') + file;
    if (QFileInfo::exists(candidate))
        return candidate;

    // Something must precede "/build-", so a build folder directly under the root isn't searched.
    if (programDir.indexOf(QLatin1String("/build-")) >= 1) {
        const QString configuration = lastComponent(programDir);
        QString dir = programDir;
        QString buildFolder;
        // Climbs from the program folder to the nearest "build-" folder and leaves dir at its
        // parent.
        while (!dir.isEmpty()) {
            buildFolder = lastComponent(dir);
            dir = parentOf(dir);
            if (buildFolder.startsWith(QLatin1String("build-")))
                break;
        }
        QStringList parts = buildFolder.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        // Only the second part changes, so kit and configuration stay those of the running
        // program: "build-App-Kit-Release" with project "Lib" becomes "build-Lib-Kit-Release".
        if (!projectName.isEmpty() && parts.size() > 1) {
            parts[1] = projectName;
            buildFolder = parts.join(QLatin1Char('-'));
        }
        // With the program in "/w/build-App-Kit-Release/release", project "Lib", path "src/core"
        // and no library name, this gives "/w/build-Lib-Kit-Release/src/core/release/libcore.so".
        candidate = dir + QLatin1Char('/') + buildFolder + QLatin1Char('/') + subPath
            + QLatin1Char('/') + configuration + QLatin1Char('/') + file;
    }
    return reportMissing(candidate);
}

QoxFile::QoxFile() = default;

QString QoxFile::readAllText()
{
    return QString::fromLatin1(upToZero(readAll()));
}

// An empty result can mean an empty name, a file that can't be opened or a file without text; the
// caller can't tell these apart.
QString QoxFile::readAllText(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    QoxFile file;
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return file.readAllText();
}

bool QoxFile::updateFile(const QString &fileName, const QString &text)
{
    // The file is written in the locale's encoding, so the text is compared in
    // that encoding with the file's bytes (up to the first zero byte): read as
    // Latin-1, a text with other than ASCII characters would never match and
    // the file would be rewritten every time.
    if (fileName.isEmpty())
        return false;
    QTextCodec *codec = QTextCodec::codecForLocale();
    if (QFileInfo::exists(fileName)) {
        QFile current(fileName);
        if (current.open(QIODevice::ReadOnly)) {
            // Equal content returns before the file is opened for writing, so its modification
            // time stays.
            if (upToZero(current.readAll()) == codec->fromUnicode(text))
                return false;
        }
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    // The same codec as in the comparison, and a file opened without text mode, keep the written
    // bytes equal to those that the next call compares.
    stream.setCodec(codec);
    stream << text;
    return false;
}

QString QoxFile::confFilePath(const QString &fileName, bool quiet, const QString &developmentName)
{
    return QoxFilePrivate::confFilePath(QoxFilePrivate::programDirectory(), fileName, quiet,
                                        developmentName);
}

QString QoxFile::pluginFilePath(const QString &folder, const QString &name, const QString &subName)
{
    // A name without the placeholder takes the sub-name at its end.
    QString plain = name;
    if (!plain.contains(QLatin1String("{SUBNAME}")))
        plain += QLatin1String("{SUBNAME}");
    // The sub-name goes in before the checks below, so a separator that comes with it is refused
    // too.
    plain.replace(QLatin1String("{SUBNAME}"), subName);
    // Windows configurations may still carry backslashes: refuse both separators.
    if (plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\'))
        || plain.contains(QChar(0)))
        return QString();
    // "drv{SUBNAME}.so" with sub-name "X" becomes "drvX.so" and then the base "drvX". A name that
    // starts with a dot leaves no base and is refused.
    const QString base = plain.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return QString();
    // A relative folder is resolved against the current directory. Whether the file exists is left
    // to the caller.
    return QDir(QDir(folder).absolutePath()).filePath(QStringLiteral("lib%1.so").arg(base));
}

QString QoxFile::releaseLibraryFilePath(const QString &name)
{
    return QoxFilePrivate::releaseLibraryFilePath(QoxFilePrivate::programDirectory(), name);
}

QString QoxFile::libraryFilePath(const QString &projectName, const QString &projectPath,
                                 const QString &libraryName)
{
    return QoxFilePrivate::libraryFilePath(QoxFilePrivate::programDirectory(), projectName,
                                           projectPath, libraryName);
}
