#pragma once

#include "dialogrun.h"
#include "viewfonts.h"

#include <QApplication>
#include <QFont>

#include <QDir>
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
