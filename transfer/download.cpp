#include "download.h"

#include "devicelink.h"
#include "modbus2data.h"
#include "modbus2fileclient.h"
#include "modbuscrypt.h"
#include "qoxtranslator.h"
#include "zebcommonlib.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <climits>
#include <cstring>

namespace {

// Kept in memory only, for the transfers of one run.
QString &rememberedPassword()
{
    static QString password;
    return password;
}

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
const int kCommandRegister = 400;
// An enciphered challenge is some 40 characters; room for more.
const int kChallengeRegisters = 100;

enum Command { Challenge = 6300, Proof = 6301, WritePassword = 6302, Login = 6303 };

int clampedInt(quint32 value)
{
    return value > quint32(INT_MAX) ? INT_MAX : int(value);
}

QByteArray passwordDigest(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
}

// A command at 400: the command word, a word the device ignores, the text.
bool sendCommand(DeviceLink *link, int command, const QString &text)
{
    Modbus2Data data;
    data.addShort(command);
    data.addShort(0);
    data.addText(text);
    return link->write(kCommandRegister, data);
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

bool Download::uploadInfoModbus(int target, const QString &address, int port)
{
    m_pageCount = 0;
    m_pageSize = 0;
    DeviceLink *link = DeviceLink::globalInstance();
    link->setConnection(target, address, port);
    if (!link->connectToDevice())
        return false;
    QByteArray bytes;
    const bool read = link->read(kInfoRegister, kInfoRegisters, bytes);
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

quint64 Download::challengeKey(const QByteArray &challengeDigest)
{
    const int end = challengeDigest.indexOf('\0');
    const QByteArray text = end < 0 ? challengeDigest : challengeDigest.left(end);
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 10);
    return ok ? key : 0;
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
    Modbus2Data request;
    request.addShort(Challenge);
    request.addShort(0);
    QByteArray requestBytes = request;
    QByteArray answer;
    QByteArray digest;
    if (link->readWrite(kCommandRegister, kChallengeRegisters, answer, kCommandRegister, requestBytes)) {
        ModbusCrypt crypt;
        digest = crypt.decryptToByteArray(Modbus2Data(answer).getText(0));
        if (crypt.lastError() != SimpleCrypt::ErrorNoError)
            digest.clear();
    }
    if (digest.isEmpty()) {
        result = -1;
    } else {
        ModbusCrypt builtIn;
        ModbusCrypt underChallenge(challengeKey(digest));
        const QString proof = builtIn.encryptToString(
            QCryptographicHash::hash(digest, QCryptographicHash::Md5));
        if (!oldPassword.isEmpty()
            && !sendCommand(link, Login, underChallenge.encryptToString(passwordDigest(oldPassword))))
            result = -3;
        else if (!sendCommand(link, Proof, proof))
            result = -2;
        else if (!sendCommand(link, WritePassword,
                              underChallenge.encryptToString(passwordDigest(newPassword))))
            result = -4;
    }
    link->disconnectFromDevice(false);
    if (result == 0)
        setLastPassword(newPassword);
    return result;
}
