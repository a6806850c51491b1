#pragma once

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariant>

struct DeviceInfo_t;

// Static answers that every deliverable of the tool shares: the tool
// configuration file, per-user values, feature switches, editions, version
// texts and the per-process temporary folder. Nothing is cached: each call
// reads the application object, the settings and ZEB.conf afresh.
class ZebCommonLib
{
public:
    // The program's folder, with "/" separators.
    static QString applicationDir();
    // A configuration file beside the program, else the development tree's;
    // empty (and logged) when neither exists. Never the current folder's.
    static QString confFilePath(const QString &name);
    // The default tool configuration: its text, and its writing as
    // "ZEB.conf" into folder (empty: the program's folder) when no file of
    // that name exists there. True when it wrote the file.
    static QString defaultConfText();
    static bool writeDefaultConf(const QString &folder = QString());
    // Whether the tool may start a program named by a setting: an absolute
    // path to a regular, executable file that only its owner (this user or
    // root) can change.
    enum ProgramCheck {
        ProgramOk,
        ProgramNotConfigured,
        ProgramNotAbsolute,
        ProgramMissing,
        ProgramNotAFile,
        ProgramNotExecutable,
        ProgramWritableByOthers,
        ProgramForeignOwner
    };
    static ProgramCheck checkProgramPath(const QString &path);
    static QString userSettingsFilePath();
    static QString confString(const QString &section, const QString &key,
                              const QString &defaultValue, bool userFirst = true);

    static bool hasFunctionality(const QString &key, bool defaultValue);
    static bool hasDebugFeature(const QString &key, bool defaultValue);
    static QVariant debugFeatureValue(const QString &key, const QVariant &defaultValue);

    static QVariant userValue(const QString &group, const QString &key,
                              const QVariant &defaultValue = QVariant());
    static void setUserValue(const QString &group, const QString &key, const QVariant &value);

    static bool isQuelb();
    static bool isPnx();
    static bool isQ5();
    static bool isCurveDesignerInstalled();
    // The external simulation program is installed: "AppPath" in group
    // "RorIvi" of its own per-user INI file names an existing file.
    static bool isExternalSimulationInstalled();

    static QString tempPath();
    static QString createTempPath();
    static void cleanTempPath();
    // Removes the temporary folders that runs of this user left behind
    // (their process no longer exists); returns how many.
    static int removeStaleTempPaths();

    static QString versionText(int major, int minor, int build, int letter);
    static QString versionText(quint32 word);
    static QString toolVersionText();
    static QString firmwareVersionText();
    static QString loaderVersionText();
    static QString loaderVersionTextF();

    static QPixmap flagPixmap(const QString &language);
    static QPixmap borderedPixmap(const QPixmap &pixmap, const QSize &size, const QColor &color);

    // The device-info block of registers 300..368 (defined with DeviceInfo_t).
    static QByteArray deviceInfoToModbus(const DeviceInfo_t &info);
    static DeviceInfo_t deviceInfoFromModbus(const QByteArray &bytes);
};
