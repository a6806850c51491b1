#include "qoxsettings.h"

#include <QCoreApplication>
#include <QFileInfo>

QoxSettings::QoxSettings(QObject *parent)
    : QSettings(QSettings::IniFormat, QSettings::UserScope, organisationPath(),
                programFileName(), parent)
{
}

QoxSettings::~QoxSettings() = default;

QString QoxSettings::organisationPath()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

QString QoxSettings::programFileName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Settings written by the Windows build carry the ".exe" in their name;
    // the same name without it keeps one file per program on every platform.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}
