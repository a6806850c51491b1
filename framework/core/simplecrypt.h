#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Symmetric cipher for short byte strings: a random first byte, optional
// compression, a checksum or hash, and a XOR chain over the eight key bytes,
// behind a version byte and a flag byte. The device reads the same format.
class SimpleCrypt
{
public:
    enum CompressionMode { CompressionAuto = 0, CompressionAlways = 1, CompressionNever = 2 };
    enum IntegrityProtectionMode { ProtectionNone = 0, ProtectionChecksum = 1, ProtectionHash = 2 };
    enum Error { ErrorNoError = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };
    enum CryptoFlag {
        CryptoFlagNone = 0,
        CryptoFlagCompression = 0x01,
        CryptoFlagChecksum = 0x02,
        CryptoFlagHash = 0x04
    };

    // The built-in key is a setting of the tool's configuration; whoever owns
    // that configuration installs the function that reads it. Without one a
    // default-made cipher has no key and refuses to work.
    using KeySource = quint64 (*)();
    static void setDefaultKeySource(KeySource source);

    SimpleCrypt();
    explicit SimpleCrypt(quint64 key);

    void setKey(quint64 key);
    quint64 key() const { return m_key; }
    bool hasKey() const { return !m_keyParts.isEmpty(); }

    void setCompressionMode(CompressionMode mode) { m_compressionMode = mode; }
    CompressionMode compressionMode() const { return m_compressionMode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { m_protectionMode = mode; }
    IntegrityProtectionMode integrityProtectionMode() const { return m_protectionMode; }
    Error lastError() const { return m_lastError; }

    QByteArray encryptToByteArray(const QByteArray &plain);
    QByteArray encryptToByteArray(const QString &plain);
    QString encryptToString(const QString &plain);
    QString encryptToString(const QByteArray &plain);

    QByteArray decryptToByteArray(const QByteArray &cipher);
    QByteArray decryptToByteArray(const QString &cipher);
    QString decryptToString(const QString &cipher);
    QString decryptToString(const QByteArray &cipher);

protected:
    // The Modbus variant refuses cipher texts shorter than version, flags and
    // one body byte before looking at them.
    void setRefuseShortInput(bool refuse) { m_refuseShortInput = refuse; }
    void splitKey();

private:
    quint64 m_key = 0;
    QVector<quint8> m_keyParts;
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
    bool m_refuseShortInput = false;
};
