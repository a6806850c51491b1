/*
 * Turns the simulation ident into a fixed set of file paths and does the small file operations the
 * device needs on them. `init` finds the folders and fills the path table; until then the getters
 * return empty strings. The file operations pass their names through `resolvePath` and report 0 or
 * -1, with the target cleared by `removeFile` before a copy or rename. Device settings and library
 * lists are read anew from their INI files at every call, so only paths and the ident are kept in
 * memory.
 */
#include "filestorage.h"

#include "apath.h"
#include "standardpaths.h"
#include "zebcommonlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

// The values index both `filePatterns` and `Private::files`, so a new entry needs its pattern at
// the same position. `DeviceFileCount` must stay last because it sizes both arrays.
enum DeviceFile {
    Engineering, Parameter, Password, Companion, Reserve, Retain, RetainTemp, NvData,
    Program, ProgramContainer, ProgramContainerTemp, DeviceSettings, DeviceFileCount
};

// "%1" takes the data folder and "%2" the ident: with "/data" and 2, `RetainTemp` becomes
// "/data/2.temp.qrf".
const char *const filePatterns[DeviceFileCount] = {
    "%1/%2.qdf", "%1/%2.cbf", "%1/%2.csf", "%1/%2.cpf", "%1/%2.cyf", "%1/%2.qrf",
    "%1/%2.temp.qrf", "%1/%2.hrf", "%1/%2.prg", "%1/%2.cgf", "%1/%2.tmp.cgf", "%1/%2.cif"};

// Made when the library is loaded, before any runtime object.
FileStorage g_fileStorage;

// Returns the values of the group's direct keys; the key names serve only for ordering. Sorting
// compares text, so key "10" comes before key "2".
QStringList groupValues(const QString &file, const QString &group, bool sortKeys)
{
    // No configuration file: no libraries, and never a file of the current folder.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(group);
    QStringList keys = settings.childKeys();
    if (sortKeys)
        std::sort(keys.begin(), keys.end());
    QStringList values;
    for (const QString &key : qAsConst(keys))
        values << settings.value(key).toString();
    return values;
}

} // namespace

class FileStorage::Private
{
public:
    QString applicationDir;
    QString dataDir;
    QString documentsDir;
    QString confFile;
    // Indexed by `DeviceFile`. Every entry is empty before `init` and also when no data folder was
    // found.
    QString files[DeviceFileCount];
    int ident = 1;
};

FileStorage::FileStorage(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
}

// Defaulted here and not in the header, because the `unique_ptr` needs the complete `Private` to
// delete it.
FileStorage::~FileStorage() = default;

// The address of a static object: callers must not delete it.
FileStorage *FileStorage::instance()
{
    return &g_fileStorage;
}

QString FileStorage::emptyEngineeringResource()
{
    return QStringLiteral(":/FirmwareController/data/res/empty.qdf");
}

// May be called again with another ident, which replaces every path. The folders have to be known
// before the loop at the end, which builds the device paths from `dataDir`.
void FileStorage::init(int ident)
{
    d->ident = ident;
    d->applicationDir = APath::applicationDir();
    d->dataDir = StandardPaths::location(StandardPaths::DataLocation, true);
    d->documentsDir = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation, true);

    const QString name = QStringLiteral("ZEB.conf");
    d->confFile = ZebCommonLib::confFilePath(name);
    if (d->confFile.isEmpty()) {
        // A program run from a "build-…" folder beside its source tree names
        // the tree's file even before it exists.
        const int build = d->applicationDir.indexOf(QLatin1String("build-"));
        // The cut at `build - 1` also drops the slash before the folder: in "/home/u/build-x/bin"
        // the match is at 8, the first 7 characters give "/home/u", and the result is
        // "/home/u/project/ZEB.conf". Without a match the path stays empty and both library lists
        // are empty.
        if (build > 0)
            d->confFile = d->applicationDir.left(build - 1) + QLatin1String("/project/") + name;
    }

    for (int file = 0; file < DeviceFileCount; ++file)
        d->files[file] = d->dataDir.isEmpty()
            ? QString()
            : QString::fromLatin1(filePatterns[file]).arg(d->dataDir).arg(ident);
}

int FileStorage::ident() const { return d->ident; }
QString FileStorage::applicationDir() const { return d->applicationDir; }
QString FileStorage::dataDir() const { return d->dataDir; }
QString FileStorage::documentsDir() const { return d->documentsDir; }
QString FileStorage::confFile() const { return d->confFile; }
QString FileStorage::engineeringFile() const { return d->files[Engineering]; }
QString FileStorage::parameterFile() const { return d->files[Parameter]; }
QString FileStorage::passwordFile() const { return d->files[Password]; }
QString FileStorage::companionFile() const { return d->files[Companion]; }
QString FileStorage::reserveFile() const { return d->files[Reserve]; }
QString FileStorage::retainFile() const { return d->files[Retain]; }
QString FileStorage::retainTempFile() const { return d->files[RetainTemp]; }
QString FileStorage::nvDataFile() const { return d->files[NvData]; }
QString FileStorage::programFile() const { return d->files[Program]; }
QString FileStorage::programContainerFile() const { return d->files[ProgramContainer]; }
QString FileStorage::programContainerTempFile() const { return d->files[ProgramContainerTemp]; }
QString FileStorage::deviceSettingsFile() const { return d->files[DeviceSettings]; }

// The separator test comes first, so full paths and resource paths such as ":/..." work even
// before `init`.
QString FileStorage::resolvePath(const QString &name) const
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    // Before `init` there is no data folder: a bare name must not land in "/".
    if (d->dataDir.isEmpty() || name.isEmpty())
        return QString();
    return d->dataDir + QLatin1Char('/') + name;
}

QString FileStorage::tempFileName(const QString &name, const QString &suffix) const
{
    QString path = resolvePath(name);
    // Only a dot of the file name counts: the data folder itself may hold
    // dots (".local").
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // With the suffix ".tmp", "/a/.local/2.qdf" becomes "/a/.local/2.tmp.qdf", while "/a/.local/2"
    // stays as it is, since its last dot (3) lies before its last slash (9). An empty path gives
    // -1 for both searches and stays empty.
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.insert(dot, suffix);
    return path;
}

// A file that is already absent counts as success, which lets `copyFile` and `renameFile` use this
// to clear a target that may not exist.
int FileStorage::removeFile(const QString &name) const
{
    const QString path = resolvePath(name);
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    // `exists` follows links and is false for one whose target is gone; the second test keeps such
    // a link from being taken as already removed.
    if (!info.exists() && !info.isSymLink())
        return 0;
    // Only files are removed: a folder (a name such as "..") can't be
    // deleted here, and its permissions are not changed on the way.
    if (info.isDir() && !info.isSymLink())
        return -1;
    // A link is removed as a link; its target's permissions are not ours to change.
    if (!info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner)
        && !QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner))
        return -1;
    return QFile::remove(path) ? 0 : -1;
}

// `QFile::copy` does not overwrite, so the target is removed first. That removal stands last in
// the condition, so it runs only once both paths and the source have passed. Source and target
// must be different files, and after a failed copy the old target is gone.
int FileStorage::copyFile(const QString &source, const QString &target) const
{
    const QString from = resolvePath(source);
    const QString to = resolvePath(target);
    // A missing source must not cost the target.
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from) || removeFile(to) != 0)
        return -1;
    if (!QFile::copy(from, to))
        return -1;
    // The copy is a device file: its owner writes it later (a copy of the
    // read-only resource would be read-only).
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result does not depend on whether the permissions could be changed.
    return 0;
}

// Clears the target first, as `copyFile` does, because `QFile::rename` refuses an existing one.
// The permissions stay those of the source.
int FileStorage::renameFile(const QString &source, const QString &target) const
{
    const QString from = resolvePath(source);
    const QString to = resolvePath(target);
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from) || removeFile(to) != 0)
        return -1;
    return QFile::rename(from, to) ? 0 : -1;
}

// Each step runs whatever the one before returned, so one file that can't be removed does not stop
// the rest. For ident 2 the empty engineering lands in "2.tmp.qdf", not in "2.qdf". Before `init`
// every path is empty and nothing happens.
int FileStorage::resetDeviceFiles() const
{
    removeFile(engineeringFile());
    removeFile(companionFile());
    removeFile(retainFile());
    removeFile(nvDataFile());
    copyFile(emptyEngineeringResource(), tempFileName(engineeringFile(), QStringLiteral(".tmp")));
    return 0;
}

QStringList FileStorage::blockLibraryList() const
{
    return groupValues(d->confFile, QStringLiteral("FbLibraries"), false);
}

QStringList FileStorage::hmiLibraryList() const
{
    return groupValues(d->confFile, QStringLiteral("HmiLibraries"), true);
}

// A value read back from the INI file arrives as text, so callers convert the variant to the type
// they need. The default is returned for a missing key and also before `init`.
QVariant FileStorage::deviceSetting(const QString &group, const QString &key,
                                    const QVariant &defaultValue) const
{
    const QString file = deviceSettingsFile();
    if (file.isEmpty())
        return defaultValue;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.value(key, defaultValue);
}

// The `QSettings` object writes its change when it is destroyed at the end of this function, so a
// later `deviceSetting` finds the value. Without a settings path the value is dropped.
void FileStorage::setDeviceSetting(const QString &group, const QString &key, const QVariant &value)
{
    const QString file = deviceSettingsFile();
    if (file.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, value);
}

// The log is opened and closed for each entry, so a line is handed to the system before the call
// returns. Unlike the device files, its name carries no ident. The line end is added here, so
// `text` should come without one.
void FileStorage::appendLoopLog(const QString &text) const
{
    if (d->dataDir.isEmpty())
        return;
    QFile log(d->dataDir + QLatin1String("/FirmwareLoop.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(text.toLocal8Bit() + '\n');
}
