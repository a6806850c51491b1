#pragma once

#include <QDialog>
#include <QSettings>
#include <QTimer>

#include <functional>

// Runs a dialog; while it is open, act() does what a user would, then the
// dialog is accepted or cancelled unless act() closed it.
inline int runDialog(QDialog &dialog, const std::function<void()> &act, bool acceptAfter = true)
{
    QTimer::singleShot(0, &dialog, [&] {
        act();
        if (!dialog.isVisible())
            return;
        if (acceptAfter)
            dialog.accept();
        else
            dialog.reject();
    });
    return dialog.exec();
}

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
