#pragma once

#include <QByteArray>
#include <QString>

class DeviceLink;

// The device's own password protection, spoken over the command register
// 400: a challenge (6300), the tool's proof (6301), a new password (6302) and
// the login (6303). Passwords travel only as their MD5 digest enciphered
// under the key of the challenge; nothing here keeps or logs them.
class DevicePassword
{
public:
    enum Command { Challenge = 6300, Proof = 6301, WritePassword = 6302, Login = 6303 };

    // The challenge digest of the open link, empty when the device gives
    // none (no link, or a device without the protection).
    static QByteArray challenge(DeviceLink *link);
    // The key the device derives from a challenge digest: its bytes up to the
    // first zero read as a decimal number, 0 when they are not one.
    static quint64 challengeKey(const QByteArray &challengeDigest);
    // The proof that the tool knows the challenge.
    static QString proof(const QByteArray &challengeDigest);
    // A password as the device takes it under a challenge.
    static QString sealed(const QByteArray &challengeDigest, const QString &password);
    // A command with its text: the command word, a word the device ignores,
    // the text. True when the device took it.
    static bool send(DeviceLink *link, Command command, const QString &text);
    // Logs in to the device's protection on the open link under the given
    // challenge; the login holds while this link stays open.
    static bool login(DeviceLink *link, const QByteArray &challengeDigest, const QString &password);
};
