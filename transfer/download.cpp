/*
 * Carries out device transfers through the one global DeviceLink, which holds the connection and
 * the remembered password. Reading the information and setting the password first choose the
 * connection and then open and close it themselves, while the firmware updates use whatever
 * connection the link is set to. The last device information is shared by all Download objects,
 * but page count and size belong to each object.
 */
#include "download.h"

#include "devicelink.h"
#include "devicepassword.h"
#include "modbus2fileclient.h"
#include "passworddialog.h"
#include "qoxtranslator.h"
#include "zebcommonlib.h"

#include <QFileInfo>

#include <climits>
#include <cstring>

namespace {

// Created zeroed on first use and handed out by reference, so uploadInfoModbus can write to it.
DeviceInfo_t &rememberedInfo()
{
    static DeviceInfo_t info = [] {
        DeviceInfo_t zero;
        std::memset(&zero, 0, sizeof zero);
        return zero;
    }();
    return info;
}

// The information area is 69 registers from 300.
const int kInfoRegister = 300;
const int kInfoRegisters = 69;

int clampedInt(quint32 value)
{
    // A plain conversion could turn large values negative: 3000000000 becomes 2147483647 here.
    return value > quint32(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

Download::Download(QObject *parent)
    : QObject(parent)
{
}

bool Download::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("Download"), language);
}

// The link keeps the password, for the connection it was given on: its
// transfers log in with it when the device asks for it.
void Download::resetLastPassword()
{
    DeviceLink::globalInstance()->forgetDevicePassword();
}

QString Download::lastPassword()
{
    return DeviceLink::globalInstance()->rememberedDevicePassword();
}

void Download::setLastPassword(const QString &password)
{
    DeviceLink::globalInstance()->rememberDevicePassword(password);
}

bool Download::askDevicePassword(QString &password)
{
    PasswordDialog dialog(nullptr, PasswordDialog::Check);
    // On cancel the caller's password stays unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.password;
    return true;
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

bool Download::uploadInfoModbus(int target, const QString &address, int port)
{
    // Cleared first, so a failed read leaves 0 for both; the remembered device information keeps
    // its earlier content instead.
    m_pageCount = 0;
    m_pageSize = 0;
    DeviceLink *link = DeviceLink::globalInstance();
    link->setConnection(target, address, port);
    if (!link->connectToDevice())
        return false;
    QByteArray bytes;
    const bool read = link->read(kInfoRegister, kInfoRegisters, bytes);
    // Closed before the result is judged, so a failed read does not leave the connection open. A
    // full answer is 69 * 2 = 138 bytes.
    link->disconnectFromDevice(false);
    // A short answer is no information: nothing of it is kept.
    if (!read || bytes.size() != kInfoRegisters * 2)
        return false;
    rememberedInfo() = ZebCommonLib::deviceInfoFromModbus(bytes);
    Modbus2VolumeInfo volume;
    if (link->getVolumeInfo(volume)) {
        m_pageCount = clampedInt(volume.value2);
        m_pageSize = clampedInt(volume.value3);
    }
    return true;
}

DeviceInfo_t Download::lastDeviceInfo()
{
    return rememberedInfo();
}

int Download::setDevicePassword(int target, const QString &address, int port,
                                const QString &oldPassword, const QString &newPassword)
{
    DeviceLink *link = DeviceLink::globalInstance();
    link->setConnection(target, address, port);
    if (!link->connectToDevice())
        return -1;
    // All on one connection: the device forgets the proof when it ends.
    int result = 0;
    // The login, the proof and the sealed new password all use this one challenge. The chain stops
    // at the first step that fails, and an empty old password skips the login.
    const QByteArray digest = DevicePassword::challenge(link);
    if (digest.isEmpty())
        result = -1;
    else if (!oldPassword.isEmpty() && !DevicePassword::login(link, digest, oldPassword))
        result = -3;
    else if (!DevicePassword::send(link, DevicePassword::Proof, DevicePassword::proof(digest)))
        result = -2;
    else if (!DevicePassword::send(link, DevicePassword::WritePassword, DevicePassword::sealed(digest, newPassword)))
        result = -4;
    link->disconnectFromDevice(false);
    // Only a password the device accepted is remembered; after a failure the earlier one stays.
    if (result == 0)
        setLastPassword(newPassword);
    return result;
}
