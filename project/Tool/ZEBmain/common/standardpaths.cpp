/*
 * Maps a folder number to a path by way of QStandardPaths, optionally creating the folder. The
 * switch in location() picks the base path, two cases add the organisation and application names
 * to it, and all known locations then share the same separator conversion and creation step.
 */
#include "standardpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// With organisation "Org" and application "Tool", "/home/u/Documents" becomes
// "/home/u/Documents/Org/Tool"; an unset name is left out together with its separator.
QString withOrganisationAndApplication(QString path)
{
    // No base folder: no answer, rather than a folder below "/".
    if (path.isEmpty())
        return path;
    if (!QCoreApplication::organizationName().isEmpty())
        path += QLatin1Char('/') + QCoreApplication::organizationName();
    if (!QCoreApplication::applicationName().isEmpty())
        path += QLatin1Char('/') + QCoreApplication::applicationName();
    return path;
}

} // namespace

QString StandardPaths::location(StandardPath location, bool create)
{
    QString path;
    switch (location) {
    case ExecutableLocation:
        path = QCoreApplication::applicationDirPath();
        break;
    case DesktopLocation:
        path = writable(QStandardPaths::DesktopLocation);
        break;
    case DocumentsLocation:
        path = writable(QStandardPaths::DocumentsLocation);
        break;
    case ApplicationsDocumentsLocation:
        path = withOrganisationAndApplication(writable(QStandardPaths::DocumentsLocation));
        break;
    case ApplicationsLocation:
        path = writable(QStandardPaths::ApplicationsLocation);
        break;
    case TempLocation:
        path = writable(QStandardPaths::TempLocation);
        break;
    case HomeLocation:
        path = writable(QStandardPaths::HomeLocation);
        break;
    case DataLocation:
    case ConfigLocation:
        // Qt already puts the organisation and application names into this path, so they are not
        // appended again.
        path = writable(QStandardPaths::AppLocalDataLocation);
        break;
    case PicturesLocation:
        path = writable(QStandardPaths::PicturesLocation);
        break;
    case MusicLocation:
        path = writable(QStandardPaths::MusicLocation);
        break;
    case MoviesLocation:
        path = writable(QStandardPaths::MoviesLocation);
        break;
    case DownloadsLocation:
        // Built from the home folder, so a download folder the user has moved elsewhere is not
        // followed.
        path = writable(QStandardPaths::HomeLocation);
        if (!path.isEmpty())
            path += QLatin1String("/Downloads");
        break;
    case CommonAppDataLocation:
        // The Windows "Common AppData" shell folder; here the data folder
        // that the user's programs share.
        path = withOrganisationAndApplication(writable(QStandardPaths::GenericDataLocation));
        break;
    default:
        // Leaves before the creation step, so an unknown number creates nothing.
        return QString();
    }
    path = QDir::fromNativeSeparators(path);
    // The outcome of mkpath is not reported: a non-empty result does not prove that the folder
    // exists.
    if (create && !path.isEmpty())
        QDir().mkpath(path);
    return path;
}
