/*
 * Translates a folder kind into a path by asking Qt for the platform's location and turning native
 * separators into "/". Nothing is created or checked here, so a returned folder need not exist.
 */
#include "qoxdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString standardFolder(QStandardPaths::StandardLocation location)
{
    return QDir::fromNativeSeparators(QStandardPaths::writableLocation(location));
}

} // namespace

QString QoxDir::path(int kind)
{
    switch (kind) {
    case ApplicationDir:
        return QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    case HomeDir:
        return QDir::fromNativeSeparators(QDir::homePath());
    case ApplicationDataDir:
        // The arg() call with three strings fills the places in one pass, so a "%2" inside a
        // folder name isn't replaced again.
        return QStringLiteral("%1/%2/%3")
            .arg(standardFolder(QStandardPaths::GenericDataLocation),
                 QCoreApplication::organizationName(), QCoreApplication::applicationName());
    case AppDataDir:
        return standardFolder(QStandardPaths::GenericDataLocation);
    case DocumentsDir:
        return standardFolder(QStandardPaths::DocumentsLocation);
    case MusicDir:
        return standardFolder(QStandardPaths::MusicLocation);
    case PicturesDir:
        return standardFolder(QStandardPaths::PicturesLocation);
    case VideoDir:
        return standardFolder(QStandardPaths::MoviesLocation);
    default:
        return QString();
    }
}
