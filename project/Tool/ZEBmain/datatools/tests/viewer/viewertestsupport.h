#pragma once

#include "dialogrun.h"
#include "viewfonts.h"

#include <QApplication>
#include <QFont>

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <ctime>

using ZebTest::runDialog;

// The windows with plots are drawn with DejaVu Sans in Berlin time, as the
// plots' goldens are: set by every class that makes one, since the plots
// keep what they measured of the first font they met.
inline bool useViewerFont()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    if (!loadDejaVuSans())
        return false;
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    return true;
}

// Numbers as the tool's German windows write them, without group
// separators: a zoomed axis keeps room for the label of 1000.
inline void useToolLocale()
{
    QLocale locale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
}

// Puts the default locale back when it goes, as a language chosen in a test
// sets it for the whole program.
class DefaultLocaleGuard
{
public:
    ~DefaultLocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// Each test class's per-user settings: a folder of its own, emptied before
// every case.
class SettingsSandbox
{
public:
    bool setUp()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        return m_folder.isValid();
    }
    void clear()
    {
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};

// The external simulation's settings file, where the device link looks too.
inline void setExternalSimulationPath(const QString &path)
{
    QSettings rorIvi(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelb Messtechnik/ZEB"),
                     QStringLiteral("RorIvi"));
    if (path.isNull())
        rorIvi.remove(QStringLiteral("RorIvi/AppPath"));
    else
        rorIvi.setValue(QStringLiteral("RorIvi/AppPath"), path);
    rorIvi.sync();
}
