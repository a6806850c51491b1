/*
 * Carries out the password exchange with the device over the link's command register. challenge
 * fetches and deciphers a digest, which the caller passes on to login; that seals the password's
 * hash under a key taken from the digest and sends it as text.
 */
#include "devicepassword.h"

#include "devicelink.h"
#include "devicelinkregisters.h"
#include "modbus2data.h"
#include "modbuscrypt.h"

#include <QCryptographicHash>

namespace {

// An enciphered challenge is some 40 characters; room for more.
const int kChallengeRegisters = 100;

} // namespace

QByteArray DevicePassword::challenge(DeviceLink *link)
{
    Modbus2Data request;
    request.addShort(Challenge);
    request.addShort(0);
    QByteArray requestBytes = request;
    QByteArray answer;
    // The command is written and its answer read back at the same register address in one request.
    if (!link->readWrite(MadrDeviceCommand, kChallengeRegisters, answer, MadrDeviceCommand, requestBytes))
        return QByteArray();
    ModbusCrypt crypt;
    const QByteArray digest = crypt.decryptToByteArray(Modbus2Data(answer).getText(0));
    // An empty result stands for a failed transfer as well as a failed decryption; login relies on
    // this.
    return crypt.lastError() == SimpleCrypt::ErrorNoError ? digest : QByteArray();
}

quint64 DevicePassword::challengeKey(const QByteArray &challengeDigest)
{
    // The key is the decimal text before the first null byte: "1234" followed by a null and other
    // bytes gives 1234.
    const int end = challengeDigest.indexOf('\0');
    const QByteArray text = end < 0 ? challengeDigest : challengeDigest.left(end);
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 10);
    return ok ? key : 0;
}

QString DevicePassword::proof(const QByteArray &challengeDigest)
{
    ModbusCrypt builtIn;
    // Hashes the whole digest, including what follows a null byte, unlike challengeKey.
    return builtIn.encryptToString(QCryptographicHash::hash(challengeDigest, QCryptographicHash::Md5));
}

QString DevicePassword::sealed(const QByteArray &challengeDigest, const QString &password)
{
    ModbusCrypt underChallenge(challengeKey(challengeDigest));
    return underChallenge.encryptToString(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5));
}

bool DevicePassword::send(DeviceLink *link, Command command, const QString &text)
{
    Modbus2Data data;
    data.addShort(command);
    data.addShort(0);
    data.addText(text);
    return link->write(MadrDeviceCommand, data);
}

bool DevicePassword::login(DeviceLink *link, const QByteArray &challengeDigest, const QString &password)
{
    // With an empty digest nothing is sealed or sent.
    return !challengeDigest.isEmpty() && send(link, Login, sealed(challengeDigest, password));
}
