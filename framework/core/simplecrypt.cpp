/*
 * Turns plain bytes into a version byte, a flag byte and an enciphered body, and back. Encryption
 * compresses, puts the checksum or hash and a random byte in front, then runs the XOR chain;
 * decryption undoes these steps in reverse order, guided by the flag byte and not by the modes set
 * on the object. Both need a key first. The string variants wrap the byte variants in Base64 or
 * UTF-8.
 */
#include "simplecrypt.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

#include <atomic>

namespace {

// Read only while a cipher is default-made, so a source installed later does not change the key of
// existing ciphers.
std::atomic<SimpleCrypt::KeySource> g_defaultKeySource{nullptr};

constexpr char CipherVersion = 3;
constexpr int ChecksumSize = 2;
constexpr int HashSize = 20;

quint16 checksumOf(const QByteArray &bytes)
{
    return qChecksum(bytes.constData(), uint(bytes.size()), Qt::ChecksumIso3309);
}

// The plain size a compressed body may claim: qUncompress allocates the
// claimed size before it looks at the stream, so a forged length word would
// cost up to 2 GB. Deflate expands at most about 1032:1.
constexpr qint64 MaxPlainSize = 256 * 1024 * 1024;
constexpr qint64 MaxDeflateRatio = 1032;

// A body of 504 bytes has 500 bytes of stream and may claim at most 500 * 1032 = 516000 bytes; a
// claim of 1000000 is refused.
bool plausibleClaimedSize(const QByteArray &body)
{
    if (body.size() < 4)
        return false;
    // qCompress puts the plain size in front as four big-endian bytes: 00 00 01 02 means 258. The
    // casts to quint8 keep bytes above 0x7F from turning negative.
    const qint64 claimed = (qint64(quint8(body.at(0))) << 24) | (qint64(quint8(body.at(1))) << 16)
                           | (qint64(quint8(body.at(2))) << 8) | qint64(quint8(body.at(3)));
    return claimed <= MaxPlainSize && claimed <= qint64(body.size() - 4) * MaxDeflateRatio;
}

// qCompress of an empty input: a zero length word and no stream.
bool isEmptyCompressed(const QByteArray &bytes)
{
    return bytes == QByteArray(4, '\0');
}

} // namespace

void SimpleCrypt::setDefaultKeySource(KeySource source)
{
    g_defaultKeySource.store(source);
}

SimpleCrypt::SimpleCrypt()
{
    if (KeySource source = g_defaultKeySource.load())
        setKey(source());
}

SimpleCrypt::SimpleCrypt(quint64 key)
{
    setKey(key);
}

void SimpleCrypt::setKey(quint64 key)
{
    m_key = key;
    splitKey();
}

void SimpleCrypt::splitKey()
{
    // Part 0 is the lowest byte: the key 0x0102030405060708 gives 08, 07 and so on up to 01.
    // hasKey() and both directions test this vector, not m_key, to see whether a key was set.
    m_keyParts.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyParts[i] = quint8((m_key >> (8 * i)) & 0xFF);
}

QByteArray SimpleCrypt::encryptToByteArray(const QString &plain)
{
    return encryptToByteArray(plain.toUtf8());
}

QByteArray SimpleCrypt::encryptToByteArray(const QByteArray &plain)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    QByteArray payload = plain;
    char flags = CryptoFlagNone;
    if (m_compressionMode == CompressionAlways) {
        payload = qCompress(payload, 9);
        flags |= CryptoFlagCompression;
    } else if (m_compressionMode == CompressionAuto) {
        const QByteArray compressed = qCompress(payload, 9);
        // The compressed form includes its four-byte length word and is kept only when it is
        // strictly smaller, so short texts usually stay as they are.
        if (compressed.size() < payload.size()) {
            payload = compressed;
            flags |= CryptoFlagCompression;
        }
    }

    QByteArray integrity;
    if (m_protectionMode == ProtectionChecksum) {
        flags |= CryptoFlagChecksum;
        // The sum covers the payload after compression, so decryption can check it before it
        // unpacks anything. The high byte goes first, as decryption expects.
        const quint16 sum = checksumOf(payload);
        integrity.append(char(sum >> 8));
        integrity.append(char(sum & 0xFF));
    } else if (m_protectionMode == ProtectionHash) {
        flags |= CryptoFlagHash;
        integrity = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }

    QByteArray body;
    body.reserve(1 + integrity.size() + payload.size());
    // Through the chain this byte alters every byte after it, so the same plain text can give
    // different cipher texts.
    body.append(char(QRandomGenerator::global()->generate() & 0xFF));
    body.append(integrity);
    body.append(payload);

    char last = 0;
    for (int i = 0; i < body.size(); ++i) {
        // Each byte is mixed with a key byte and with the enciphered byte before it. With key
        // parts 08 and 07, the bytes 41 42 become 41^08 = 49 and 42^07^49 = 0C.
        body[i] = char(body.at(i) ^ char(m_keyParts.at(i % 8)) ^ last);
        last = body.at(i);
    }

    QByteArray result;
    result.reserve(2 + body.size());
    // Version and flags stay outside the chain, because decryption has to read them before it
    // deciphers the body.
    result.append(CipherVersion);
    result.append(flags);
    result.append(body);
    m_lastError = ErrorNoError;
    return result;
}

QString SimpleCrypt::encryptToString(const QString &plain)
{
    return QString::fromLatin1(encryptToByteArray(plain.toUtf8()).toBase64());
}

QString SimpleCrypt::encryptToString(const QByteArray &plain)
{
    return QString::fromLatin1(encryptToByteArray(plain).toBase64());
}

QByteArray SimpleCrypt::decryptToByteArray(const QString &cipher)
{
    return decryptToByteArray(QByteArray::fromBase64(cipher.toLatin1()));
}

QByteArray SimpleCrypt::decryptToByteArray(const QByteArray &cipher)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    if (m_refuseShortInput && cipher.size() < 3)
        return QByteArray();
    // The test for empty input has to come first, as at(0) needs at least one byte.
    if (cipher.isEmpty() || cipher.at(0) != CipherVersion) {
        qWarning() << "Invalid version or not a cyphertext.";
        m_lastError = ErrorUnknownVersion;
        return QByteArray();
    }

    const char flags = cipher.size() > 1 ? cipher.at(1) : char(CryptoFlagNone);
    QByteArray body = cipher.mid(2);
    char last = 0;
    for (int i = 0; i < body.size(); ++i) {
        // Kept aside because body[i] is overwritten, while the next step needs the enciphered
        // value: 0C^49^07 gives 42 again.
        const char enciphered = body.at(i);
        body[i] = char(enciphered ^ last ^ char(m_keyParts.at(i % 8)));
        last = enciphered;
    }
    if (!body.isEmpty())
        body.remove(0, 1); // the random byte

    if (flags & CryptoFlagChecksum) {
        if (body.size() < ChecksumSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const quint16 stored = quint16((quint8(body.at(0)) << 8) | quint8(body.at(1)));
        body.remove(0, ChecksumSize);
        if (stored != checksumOf(body)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    } else if (flags & CryptoFlagHash) {
        if (body.size() < HashSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray stored = body.left(HashSize);
        body.remove(0, HashSize);
        if (stored != QCryptographicHash::hash(body, QCryptographicHash::Sha1)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    }

    if ((flags & CryptoFlagCompression) && !body.isEmpty()) {
        // The flags come from the input and may name no checksum at all, so the length word is
        // checked here even after the integrity tests.
        if (!plausibleClaimedSize(body)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        // qUncompress reports a failure only by an empty result, hence the comparison that
        // follows.
        const QByteArray plain = qUncompress(body);
        // A damaged stream must not pass as an empty plain text.
        if (plain.isEmpty() && !isEmptyCompressed(body)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        body = plain;
    }

    m_lastError = ErrorNoError;
    return body;
}

QString SimpleCrypt::decryptToString(const QString &cipher)
{
    // Bytes that are not valid UTF-8 are replaced in the conversion; binary content needs
    // decryptToByteArray().
    return QString::fromUtf8(decryptToByteArray(cipher));
}

QString SimpleCrypt::decryptToString(const QByteArray &cipher)
{
    return QString::fromUtf8(decryptToByteArray(cipher));
}
