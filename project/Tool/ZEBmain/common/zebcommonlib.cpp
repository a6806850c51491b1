#include "zebcommonlib.h"

#include "qoxsettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char *const editionQuelb = "ZEB-1190";
const char *const editionPnx = "ZEB-2281";
const char *const editionQ5 = "ZEB-3372";

QString toolIdent()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("oemToolIdent").toString() : QString();
}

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
    struct stat st;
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

QString ZebCommonLib::confFilePath(const QString &name)
{
    return ZebCommonLibDetail::confFilePath(QCoreApplication::applicationDirPath(), name);
}

QString ZebCommonLibDetail::confFilePath(const QString &applicationDir, const QString &name)
{
    const QString appDir = QDir::fromNativeSeparators(applicationDir);
    const QString beside = QDir::fromNativeSeparators(QStringLiteral("%1/%2").arg(appDir, name));
    if (QFileInfo::exists(beside))
        return beside;

    const int buildAt = appDir.indexOf(QLatin1String("/build-"), 0, Qt::CaseSensitive);
    if (buildAt < 0)
        return name;

    // A development build beside its source tree: the edition's own debug
    // configuration in the tree's project folder.
    QString fileName = name;
    if (ZebCommonLib::isPnx())
        fileName = QStringLiteral("ZEB.Pnx-Debug.conf");
    else if (ZebCommonLib::isQ5())
        fileName = QStringLiteral("ZEB.Q5-Debug.conf");

    const QString project = appDir.left(buildAt) + QLatin1String("/project");
    const QString candidate =
        QDir::fromNativeSeparators(QStringLiteral("%1/%2").arg(project, fileName));
    if (QFileInfo::exists(candidate))
        return candidate;
    return fileName;
}

QString ZebCommonLib::userSettingsFilePath()
{
    return QoxSettings().fileName();
}

QString ZebCommonLib::confString(const QString &section, const QString &key,
                                 const QString &defaultValue, bool userFirst)
{
    if (userFirst) {
        QoxSettings user;
        user.beginGroup(section);
        if (user.contains(key))
            return user.value(key).toString();
    }
    QSettings conf(confFilePath(QStringLiteral("ZEB.conf")), QSettings::IniFormat);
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
    return QVariant(confString(QStringLiteral("DebugFeatures"), key, defaultValue.toString(), true));
}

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
    settings.setValue(key, value.toString());
    settings.endGroup();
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
    if (location.isEmpty())
        return false;
    return QFileInfo::exists(QDir(location).filePath(QStringLiteral("ZEB-CurveDesigner")));
}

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
        return path;
    case FolderState::Foreign:
        warnForeign(path);
        return QString();
    case FolderState::Missing:
        break;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "### cannot create the temporary folder" << path;
        return path;
    }
    // Someone may have raced us to the name.
    if (folderState(path) != FolderState::Ours) {
        warnForeign(path);
        return QString();
    }
    return path;
}

void ZebCommonLib::cleanTempPath()
{
    const QString path = plainTempPath();
    if (folderState(path) != FolderState::Ours)
        return;
    QDir dir(path);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        QFile::remove(dir.filePath(entry));
    QDir().rmdir(path);
}

QString ZebCommonLib::versionText(int major, int minor, int build, int letter)
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
    if (letter == 99)
        text += QLatin1String(" Beta");
    return text;
}

QString ZebCommonLib::versionText(quint32 word)
{
    return versionText(int((word >> 24) & 0xff), int((word >> 16) & 0xff),
                       int((word >> 8) & 0xff), int(word & 0xff));
}

QString ZebCommonLib::toolVersionText()
{
    switch (toolIdent().mid(4).toInt()) {
    case 2281:
        return versionText(1, 0, 132, 99);
    case 3372:
        return versionText(1, 0, 111, 99);
    default:
        return versionText(2, 0, 0, 0);
    }
}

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
    if (pixmap.isNull())
        pixmap.load(QStringLiteral(":/ZebCommonLib/Flags/res/FlagUnknown.png"));
    return pixmap;
}

QPixmap ZebCommonLib::borderedPixmap(const QPixmap &pixmap, const QSize &size, const QColor &color)
{
    QPixmap result(size);
    result.fill(color);
    QPainter painter(&result);
    painter.drawPixmap(1, 1, pixmap.scaled(size.width() - 2, size.height() - 2,
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return result;
}
