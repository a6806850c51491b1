#include "download.h"

#include "devicelink.h"

#include <QFileInfo>


namespace {

// Kept in memory only, for the transfers of one run.
QString &rememberedPassword()
{
    static QString password;
    return password;
}

} // namespace

Download::Download(QObject *parent)
    : QObject(parent)
{
}

bool Download::installTranslator(const QString &language)
{
    // No texts of its own yet, so there is no catalogue to install.
    Q_UNUSED(language)
    return true;
}

void Download::resetLastPassword()
{
    // Overwrite before clearing so the text does not linger in the buffer.
    QString &password = rememberedPassword();
    password.fill(QLatin1Char(' '));
    password.clear();
}

QString Download::lastPassword()
{
    return rememberedPassword();
}

void Download::setLastPassword(const QString &password)
{
    rememberedPassword() = password;
}

bool Download::firmwareUpdateVM480(const QString &file)
{
    return DeviceLink::globalInstance()->putUpdateVM480(file);
}

bool Download::firmwareUpdateQ5(const QString &file)
{
    return DeviceLink::globalInstance()->putUpdateQ5(file);
}

bool Download::firmwareUpdate(const QString &file)
{
    return DeviceLink::globalInstance()->putUpdate(file, QFileInfo(file).fileName());
}
