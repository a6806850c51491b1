/*
 * Answers questions about the tool's configuration, edition, versions and temporary folder through
 * static functions. Feature switches and debug values go through confString(), which asks the
 * per-user settings first if told to, and then the ZEB.conf that confFilePath() finds. The edition
 * comes from a property of the application object, so no edition matches before that object
 * exists. The temporary folder functions build on one name made from the process id, and check
 * with folderState() what lies there before they hand it out or clean it.
 */
#include "zebcommonlib.h"

#include "qoxfile_p.h"

#include "apath.h"
#include "qoxsettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// toolVersionText() skips the first four characters of these texts and reads the rest as a number,
// so the prefix must keep its length.
const char *const editionQuelb = "ZEB-1190";
const char *const editionPnx = "ZEB-2281";
const char *const editionQ5 = "ZEB-3372";

// Without an application object, or without the property on it, the text is empty; isQuelb(),
// isPnx() and isQ5() are then all false.
QString toolIdent()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("oemToolIdent").toString() : QString();
}

// On means exactly "yes", "true" or a whole number above 0, so "1" is on while "0", "True" and
// "on" are off. The default counts only when the key is found nowhere: a stored text that is not
// understood switches off even if defaultValue is true.
bool switchIsOn(const QString &section, const QString &key, bool defaultValue)
{
    const QString text = ZebCommonLib::confString(
        section, key, defaultValue ? QStringLiteral("true") : QStringLiteral("false"), true);
    if (text == QLatin1String("yes") || text == QLatin1String("true"))
        return true;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    return ok && number > 0;
}

enum class FolderState { Missing, Ours, Foreign };

// The temporary folder lies in the shared system temp folder: anything
// there that is not our own directory (another user's folder, a symlink,
// a file) must be neither written into nor cleaned.
FolderState folderState(const QString &path)
{
    // lstat() describes the entry itself, so a symlink counts as Foreign even if it points to a
    // folder of this user.
    struct stat st;
    // Only ENOENT shows that the name is free. After any other error the state is unknown, and
    // Foreign makes the callers keep away.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? FolderState::Missing : FolderState::Foreign;
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        return FolderState::Ours;
    return FolderState::Foreign;
}

void warnForeign(const QString &path)
{
    qWarning().noquote() << "### temporary folder" << path
                         << "exists and is not a folder of this user: not used";
}

// With /tmp as the temp folder, process 4711 gets /tmp/Quelb-ZEB-4711. removeStaleTempPaths()
// reads the process id back out of this form, so both must change together.
QString plainTempPath()
{
    return QStringLiteral("%1/Quelb-ZEB-%2")
        .arg(QDir::fromNativeSeparators(QDir::tempPath()))
        .arg(QCoreApplication::applicationPid());
}

} // namespace

namespace ZebCommonLibDetail {
// The lookup for a given program folder (tests give their own).
QString confFilePath(const QString &applicationDir, const QString &name);
}

// The program folder of every lookup is QoxFile's, so a test that sets its
// own program folder there moves the configuration, plug-ins and device files.
QString ZebCommonLib::applicationDir()
{
    return QDir::fromNativeSeparators(QoxFilePrivate::programDirectory());
}

QString ZebCommonLib::confFilePath(const QString &name)
{
    return ZebCommonLibDetail::confFilePath(applicationDir(), name);
}

// Only folders the tool was installed or built into count: a name without
// a folder would be opened in whatever folder the tool was started from,
// where anyone may have left a file that sets switches, keys and programs.
QString ZebCommonLibDetail::confFilePath(const QString &applicationDir, const QString &name)
{
    const QString appDir = QDir::fromNativeSeparators(applicationDir);
    // A name such as "../ZEB.conf" is refused here, before a path is built from it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QDir::isAbsolutePath(appDir)) {
        qWarning().noquote() << "### no configuration file" << name << "for the program folder" << appDir;
        return QString();
    }
    // A development build beside its source tree reads the edition's own
    // debug configuration from the tree's project folder.
    QString developmentName;
    if (ZebCommonLib::isPnx())
        developmentName = QStringLiteral("ZEB.Pnx-Debug.conf");
    else if (ZebCommonLib::isQ5())
        developmentName = QStringLiteral("ZEB.Q5-Debug.conf");
    const QString found = QoxFilePrivate::confFilePath(appDir, name, true, developmentName);
    // Callers rely on this test: they get the path of a file that exists or an empty string, never
    // a mere candidate.
    if (QFileInfo::exists(found))
        return found;
    qWarning().noquote() << "### no configuration file" << name << "beside the program in" << appDir;
    return QString();
}

// Builds the INI text line by line. A leading ";" makes an entry an INI comment, so of the two
// lines numbered 14 only "14=BlocksDevice" takes effect.
QString ZebCommonLib::defaultConfText()
{
    const char *const fbLibraries[] = {
        "01=BlocksCalc", "02=BlocksLinear", "03=BlocksTrig", "04=BlocksLogic",
        "05=BlocksConv", "06=BlocksTime", "07=BlocksSelect", "08=BlocksLimit",
        "09=BlocksComm", "10=BlocksContr", "11=BlocksContru", "12=BlocksProg",
        "13=BlocksExtra", ";14=BlocksDevice1", "14=BlocksDevice", ";15=BlocksParvo1",
        "15=BlocksParvoSystem", "16=BlocksVar", "17=BlocksDebug", ";18=BlocksSystem1",
        "18=BlocksSystem"};
    QStringList lines;
    lines << QStringLiteral("[Info]") << QStringLiteral("Version=") + firmwareVersionText()
          << QString() << QStringLiteral("[FbLibraries]");
    for (const char *line : fbLibraries)
        lines << QLatin1String(line);
    lines << QString()
          << QStringLiteral("[HmiLibraries]") << QStringLiteral("01=ControlsBasic") << QString()
          << QStringLiteral("[HwLibrary]") << QStringLiteral(";01=BoardIo1") << QStringLiteral("01=Hardware")
          << QString()
          << QStringLiteral("[ExtensionLibraries]") << QStringLiteral("01=ValueRecorder")
          << QStringLiteral(";02=CommHost") << QStringLiteral("03=BusMasterExt") << QString()
          << QStringLiteral("[FieldServer]") << QStringLiteral("Extern=no") << QStringLiteral("Parameter=yes")
          << QString()
          << QStringLiteral("[Appearance]") << QStringLiteral("Style=windowsvista")
          << QStringLiteral("HmiHeader=node") << QString()
          << QStringLiteral("[DebugFeatures]") << QStringLiteral("DownloadDateTime=yes")
          << QStringLiteral("WorkaroundEthSettings=no");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool ZebCommonLib::writeDefaultConf(const QString &folder)
{
    // Always into the program's folder (or the folder a build names), never
    // into the current one.
    if (folder.isEmpty() && QFileInfo::exists(applicationDir() + QLatin1String("/ZEB.conf")))
        return false;
    const QString dir = QDir::fromNativeSeparators(folder.isEmpty() ? applicationDir() : folder);
    // Refuses a relative folder given by the caller as well, since it would resolve against the
    // current folder.
    if (!QDir::isAbsolutePath(dir)) {
        qWarning().noquote() << "### no program folder for ZEB.conf:" << dir;
        return false;
    }
    const QString path = QDir::cleanPath(dir + QLatin1String("/ZEB.conf"));
    // An existing file, whatever its content, is the user's; O_EXCL and
    // O_NOFOLLOW keep a link planted under the name from being followed.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // An existing file also ends here, because O_EXCL makes open() fail; that case is not logged.
    if (fd < 0)
        return false;
    const QByteArray bytes = defaultConfText().toUtf8();
    QFile file;
    // A short write or a failed flush counts as failure just like a failed open. AutoCloseHandle
    // passes the descriptor to the QFile once open() succeeds.
    bool ok = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
              && file.write(bytes) == bytes.size() && file.flush();
    // If open() failed, the QFile does not own the descriptor and it has to be closed by hand.
    // Doing so after a successful open would close it twice.
    if (!file.isOpen())
        ::close(fd);
    file.close();
    if (!ok) {
        qWarning().noquote() << "### cannot write" << path;
        // A partly written file left behind would be read as configuration, and would block the
        // next attempt because existing files are not overwritten.
        QFile::remove(path);
    }
    return ok;
}

// The checks run in the order of the enum and the first that fails is the answer: a group-writable
// file of another user gives ProgramWritableByOthers, not ProgramForeignOwner.
ZebCommonLib::ProgramCheck ZebCommonLib::checkProgramPath(const QString &path)
{
    if (path.isEmpty())
        return ProgramNotConfigured;
    if (!QDir::isAbsolutePath(path))
        return ProgramNotAbsolute;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // stat() follows links, so type, mode and owner below are those of the target. Every failure
    // counts as missing, also a folder on the way that may not be searched.
    if (::stat(name.constData(), &st) != 0)
        return ProgramMissing;
    if (!S_ISREG(st.st_mode))
        return ProgramNotAFile;
    // Both tests must pass: a file with mode 0655 is refused because its owner lacks the execute
    // bit, even if access() would allow this process to run it.
    if (!(st.st_mode & S_IXUSR) || ::access(name.constData(), X_OK) != 0)
        return ProgramNotExecutable;
    // Mode 0755 passes and 0775 does not, as members of the group could then change the program.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return ProgramWritableByOthers;
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return ProgramForeignOwner;
    return ProgramOk;
}

QString ZebCommonLib::userSettingsFilePath()
{
    return QoxSettings().fileName();
}

// The first place that holds the key wins. A key stored with an empty value counts as found, so an
// empty per-user entry hides the one in ZEB.conf, and the default is not used.
QString ZebCommonLib::confString(const QString &section, const QString &key,
                                 const QString &defaultValue, bool userFirst)
{
    if (userFirst) {
        QoxSettings user;
        user.beginGroup(section);
        if (user.contains(key))
            return user.value(key).toString();
    }
    const QString confPath = confFilePath(QStringLiteral("ZEB.conf"));
    if (confPath.isEmpty())
        return defaultValue;
    QSettings conf(confPath, QSettings::IniFormat);
    conf.beginGroup(section);
    if (conf.contains(key))
        return conf.value(key).toString();
    return defaultValue;
}

bool ZebCommonLib::hasFunctionality(const QString &key, bool defaultValue)
{
    return switchIsOn(QStringLiteral("Functionality"), key, defaultValue);
}

bool ZebCommonLib::hasDebugFeature(const QString &key, bool defaultValue)
{
    return switchIsOn(QStringLiteral("DebugFeatures"), key, defaultValue);
}

QVariant ZebCommonLib::debugFeatureValue(const QString &key, const QVariant &defaultValue)
{
    // The default passes through a string, so the result holds text whatever type went in: a
    // default of 5 comes back as "5", and callers convert it themselves.
    return QVariant(confString(QStringLiteral("DebugFeatures"), key, defaultValue.toString(), true));
}

// An absent key returns defaultValue with its own type, while values stored by setUserValue() were
// written as text.
QVariant ZebCommonLib::userValue(const QString &group, const QString &key,
                                 const QVariant &defaultValue)
{
    QoxSettings settings;
    settings.beginGroup(group);
    return settings.value(key, defaultValue);
}

void ZebCommonLib::setUserValue(const QString &group, const QString &key, const QVariant &value)
{
    QoxSettings settings;
    settings.beginGroup(group);
    // Only the text form is kept: true is stored as "true", and a value that QVariant cannot turn
    // into a string is stored empty.
    settings.setValue(key, value.toString());
    settings.endGroup();
    // Comes before status() so that a failed write shows up in the test below.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning().noquote() << "### cannot write the settings file" << settings.fileName();
}

bool ZebCommonLib::isQuelb()
{
    return toolIdent() == QLatin1String(editionQuelb);
}

bool ZebCommonLib::isPnx()
{
    return toolIdent() == QLatin1String(editionPnx);
}

bool ZebCommonLib::isQ5()
{
    return toolIdent() == QLatin1String(editionQ5);
}

bool ZebCommonLib::isCurveDesignerInstalled()
{
    // The installer's uninstall entry is a settings key here (per-user value
    // first, then ZEB.conf); absent means not installed.
    const QString location =
        confString(QStringLiteral("CurveDesigner"), QStringLiteral("InstallLocation"), QString(), true);
    // A relative entry would be looked up in the current folder.
    if (location.isEmpty() || !QDir::isAbsolutePath(location))
        return false;
    return QFileInfo::exists(QDir(location).filePath(QStringLiteral("ZEB-CurveDesigner")));
}

bool ZebCommonLib::isExternalSimulationInstalled()
{
    // The slash in the organization name puts RorIvi.ini into a subfolder ZEB of the user's
    // settings folder.
    QSettings rorIvi(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Quelb Messtechnik/ZEB"), QStringLiteral("RorIvi"));
    const QString appPath = rorIvi.value(QStringLiteral("RorIvi/AppPath")).toString();
    return !appPath.isEmpty() && QFileInfo::exists(appPath);
}

// Gives the name without creating anything, so the folder may not exist yet; code that wants to
// write calls createTempPath(). An empty result means that something foreign holds the name.
QString ZebCommonLib::tempPath()
{
    const QString path = plainTempPath();
    if (folderState(path) == FolderState::Foreign) {
        warnForeign(path);
        return QString();
    }
    return path;
}

QString ZebCommonLib::createTempPath()
{
    const QString path = plainTempPath();
    switch (folderState(path)) {
    case FolderState::Ours:
        // Makes repeated calls harmless: the folder made by the first call is returned again.
        return path;
    case FolderState::Foreign:
        warnForeign(path);
        return QString();
    case FolderState::Missing:
        break;
    }
    // Creates the parents only. The folder itself is left to mkdir(), which sets mode 0700 at
    // creation, so there is no moment in which other users could enter it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // EEXIST is let through because the folderState() check that follows decides whose folder it
    // is.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "### cannot create the temporary folder" << path;
        return QString();
    }
    // Someone may have raced us to the name.
    if (folderState(path) != FolderState::Ours) {
        warnForeign(path);
        return QString();
    }
    return path;
}

// Removes files and links directly inside the folder. A subfolder is not removed by
// QFile::remove(), and rmdir() then leaves the whole folder in place.
void ZebCommonLib::cleanTempPath()
{
    const QString path = plainTempPath();
    if (folderState(path) != FolderState::Ours)
        return;
    QDir dir(path);
    // Hidden and System add dot files and broken links to the list; a single entry left over would
    // make rmdir() fail.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        QFile::remove(dir.filePath(entry));
    QDir().rmdir(path);
}

int ZebCommonLib::removeStaleTempPaths()
{
    const QString root = QDir::fromNativeSeparators(QDir::tempPath());
    // Stricter than the wildcard below: Quelb-ZEB-4711 matches, while Quelb-ZEB-0471 and
    // Quelb-ZEB-old do not, as plainTempPath() never produces such names.
    const QRegularExpression pattern(QStringLiteral("^Quelb-ZEB-([1-9][0-9]{0,9})$"));
    const QStringList names =
        QDir(root).entryList({QStringLiteral("Quelb-ZEB-*")},
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        // Ten digits reach 9999999999, beyond the 2147483647 of a 32-bit pid_t. The cast for
        // kill() could turn such a number into the id of an unrelated process, or into a negative
        // one, which means a process group.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()
            || pid == QCoreApplication::applicationPid())
            continue;
        const QString path = QStringLiteral("%1/%2").arg(root, name);
        // Only our own folders (no links, no other user's) of a process
        // that is gone; a process we may not signal still runs.
        if (folderState(path) != FolderState::Ours)
            continue;
        // Signal 0 delivers nothing and only tests for existence, so ESRCH alone lets the folder
        // go. If the id has since been given to a new process, the folder stays until a later
        // call.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (APath::remove(path))
            ++removed;
        else
            qWarning().noquote() << "### cannot remove the stale temporary folder" << path;
    }
    return removed;
}

// Only letter 99 shows in the text: 1, 0, 132, 99 gives "1.0.132 Beta" and 2, 0, 0, 0 gives
// "2.0.0".
QString ZebCommonLib::versionText(int major, int minor, int build, int letter)
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
    if (letter == 99)
        text += QLatin1String(" Beta");
    return text;
}

// Takes the word apart from the highest byte down: 0x01008463 holds 1, 0, 132 and 99 and gives
// "1.0.132 Beta".
QString ZebCommonLib::versionText(quint32 word)
{
    return versionText(int((word >> 24) & 0xff), int((word >> 16) & 0xff),
                       int((word >> 8) & 0xff), int(word & 0xff));
}

QString ZebCommonLib::toolVersionText()
{
    // "ZEB-2281" becomes 2281. An empty or unreadable identity becomes 0 and gets the default
    // version, as "ZEB-1190" does.
    switch (toolIdent().mid(4).toInt()) {
    case 2281:
        return versionText(1, 0, 132, 99);
    case 3372:
        return versionText(1, 0, 111, 99);
    default:
        return versionText(2, 0, 0, 0);
    }
}

// defaultConfText() also writes this as the Version entry, so a change shows up in newly written
// configuration files but not in existing ones.
QString ZebCommonLib::firmwareVersionText()
{
    return versionText(2, 0, 0, 0);
}

QString ZebCommonLib::loaderVersionText()
{
    return versionText(2, 0, 0, 0);
}

QString ZebCommonLib::loaderVersionTextF()
{
    return versionText(1, 0, 124, 99);
}

QPixmap ZebCommonLib::flagPixmap(const QString &language)
{
    QPixmap pixmap(QStringLiteral(":/ZebCommonLib/Flags/res/Flag%1.png").arg(language));
    // A language without a picture of its own gets the common placeholder instead of an empty
    // pixmap.
    if (pixmap.isNull())
        pixmap.load(QStringLiteral(":/ZebCommonLib/Flags/res/FlagUnknown.png"));
    return pixmap;
}

// The fill stays visible as a frame one pixel wide: for a size of 32 x 20 the picture is stretched
// to 30 x 18, ignoring its proportions, and drawn at (1, 1). Both sides need at least 3 pixels for
// any of the picture to show.
QPixmap ZebCommonLib::borderedPixmap(const QPixmap &pixmap, const QSize &size, const QColor &color)
{
    QPixmap result(size);
    result.fill(color);
    QPainter painter(&result);
    painter.drawPixmap(1, 1, pixmap.scaled(size.width() - 2, size.height() - 2,
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return result;
}
