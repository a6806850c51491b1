/*
 * Encrypts and decrypts with a fixed key and checks both the bytes of the cipher text and the
 * error left behind. The cipher starts with a version byte of 3, a flags byte and a random byte,
 * and the tests damage, shorten or forge these and the body after them to see which error comes
 * back. Tables in the _data methods feed the test of the same name, one run per row. The default
 * key source is static and shared by all objects, so the last test sets it back to null.
 */
#include "simplecrypt.h"
#include "zebtest.h"

#include <QRandomGenerator>

namespace {
constexpr quint64 TestKey = 0x0123456789ABCDEFull;
}

class TestSimpleCrypt : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("protection");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("flags");
        const QByteArray shortText = "login";
        const QByteArray longText = QByteArray("abcabcabc").repeated(40);
        // In the flags, 0x01 stands for compressed, 0x02 for a checksum and 0x04 for a hash.
        // Automatic compression leaves the 5 bytes of "login" alone, giving 0x02, but takes the
        // 360 repetitive bytes of the next row, giving 0x03.
        QTest::newRow("auto short checksum") << 0 << 1 << shortText << 0x02;
        QTest::newRow("auto long checksum") << 0 << 1 << longText << 0x03;
        QTest::newRow("always hash") << 1 << 2 << shortText << 0x05;
        QTest::newRow("never none") << 2 << 0 << longText << 0x00;
        // Forced compression sets its flag even when there is nothing to compress.
        QTest::newRow("always none empty") << 1 << 0 << QByteArray() << 0x01;
        // The length is given because the first byte is zero: read as a C string, the literal
        // would be empty.
        QTest::newRow("never hash binary") << 2 << 2 << QByteArray("\x00\xFF\x80\x01", 4) << 0x04;
    }

    void roundTrip()
    {
        QFETCH(int, compression);
        QFETCH(int, protection);
        QFETCH(QByteArray, plain);
        QFETCH(int, flags);
        SimpleCrypt crypt(TestKey);
        crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
        const QByteArray cipher = crypt.encryptToByteArray(plain);
        QCOMPARE(int(cipher.at(0)), 3);
        QCOMPARE(int(cipher.at(1)), flags);
        QCOMPARE(crypt.decryptToByteArray(cipher), plain);
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);

        // The string form has to bring back the same bytes, including the zero byte of the binary
        // row.
        const QString text = crypt.encryptToString(plain);
        QCOMPARE(crypt.decryptToByteArray(text), plain);
    }

    void randomFirstByte()
    {
        SimpleCrypt crypt(TestKey);
        const QString plain = QString::fromUtf8("Größe");
        const QString a = crypt.encryptToString(plain);
        // 256 possible first bytes: a few tries find a different one.
        QString b;
        // The first pass always runs, as b is still empty; after that the loop ends at the first
        // text that differs from a.
        for (int i = 0; i < 20 && (b.isEmpty() || b == a); ++i)
            b = crypt.encryptToString(plain);
        QVERIFY(a != b);
        QCOMPARE(crypt.decryptToString(a), plain);
        QCOMPARE(crypt.decryptToString(b), plain);
        // Another key, even one off by 1, gives an empty string instead of garbled text.
        QCOMPARE(SimpleCrypt(TestKey + 1).decryptToString(a), QString());
    }

    void damagedCipherText()
    {
        SimpleCrypt crypt(TestKey);
        const QByteArray cipher = crypt.encryptToByteArray(QByteArray("some plain text"));
        QByteArray wrongVersion = cipher;
        wrongVersion[0] = 2;
        QCOMPARE(crypt.decryptToByteArray(wrongVersion), QByteArray());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
        // Starts behind the version and flags bytes, and flips one bit in a fresh copy each time,
        // so a failure points to a single position.
        for (int i = 2; i < cipher.size(); ++i) {
            QByteArray flipped = cipher;
            flipped[i] = char(flipped.at(i) ^ 0x10);
            QCOMPARE(crypt.decryptToByteArray(flipped), QByteArray());
            if (i > 2) // the random byte feeds the chain only
                QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
        }
    }

    void shortCipherTexts_data()
    {
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<int>("error");
        // With no version byte to read, empty input counts as an unknown version and not as an
        // empty text.
        QTest::newRow("empty") << QByteArray() << int(SimpleCrypt::ErrorUnknownVersion);
        QTest::newRow("other version") << QByteArray("\x02", 1) << int(SimpleCrypt::ErrorUnknownVersion);
        // A known version with nothing to decrypt is an empty text without error, as long as no
        // protection is announced. Once the flags promise a checksum or a hash, as in the rows
        // below, its absence is an integrity failure.
        QTest::newRow("version only") << QByteArray("\x03", 1) << int(SimpleCrypt::ErrorNoError);
        QTest::newRow("no protection") << QByteArray("\x03\x00", 2) << int(SimpleCrypt::ErrorNoError);
        QTest::newRow("checksum") << QByteArray("\x03\x02", 2) << int(SimpleCrypt::ErrorIntegrityFailed);
        QTest::newRow("hash") << QByteArray("\x03\x04", 2) << int(SimpleCrypt::ErrorIntegrityFailed);
        // Three bytes follow the flags, too few for a hash, so the length has to be checked before
        // the hash is taken out.
        QTest::newRow("hash cut short") << QByteArray("\x03\x04\x11\x22\x33", 5)
                                        << int(SimpleCrypt::ErrorIntegrityFailed);
    }

    void shortCipherTexts()
    {
        QFETCH(QByteArray, cipher);
        QFETCH(int, error);
        SimpleCrypt crypt(TestKey);
        QCOMPARE(crypt.decryptToByteArray(cipher), QByteArray());
        QCOMPARE(int(crypt.lastError()), error);
    }

    void damagedCompressedStream()
    {
        // Unprotected but compressed: a broken stream is an error, not an empty text.
        SimpleCrypt crypt(TestKey);
        crypt.setIntegrityProtectionMode(SimpleCrypt::ProtectionNone);
        crypt.setCompressionMode(SimpleCrypt::CompressionAlways);
        QByteArray cipher = crypt.encryptToByteArray(QByteArray("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
        // Indexes 0 to 2 hold version, flags and random byte, and 3 to 6 the length word that
        // qCompress puts first. Index 8 therefore hits the zlib stream itself and leaves the
        // claimed length intact.
        cipher[8] = char(cipher.at(8) ^ 0x55);
        QCOMPARE(crypt.decryptToByteArray(cipher), QByteArray());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }

    // The compressed body's length word is outside input: a claim that no
    // sane text or the stream's length can give is refused before anything
    // is allocated for it; real streams of any ratio still pass.
    void claimedPlainSize_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<qint64>("claim"); // -1: the stream's own
        QTest::addColumn<bool>("accepted");
        const QByteArray hello("hello, hello, hello");
        QTest::newRow("own claim") << hello << qint64(-1) << true;
        // The claim is only a hint for the buffer: with 1 claimed, all 19 bytes must still come
        // out.
        QTest::newRow("claim too small") << hello << qint64(1) << true;
        QTest::newRow("claims 1.75 GB") << hello << qint64(0x70000000) << false;
        // As a signed 32-bit number this claim would be -1, so it also covers a length word read
        // with the wrong sign.
        QTest::newRow("claims 4 GB - 1") << hello << qint64(0xffffffff) << false;
        const QByteArray zeros(8 * 1024 * 1024, '\0');
        QTest::newRow("8 MB of zeros") << zeros << qint64(-1) << true;
        // Deflate can't expand beyond 1032:1, so the stream's length without the 4-byte length
        // word limits what it can hold. The 8388608 zeros need at least 8129 bytes, and the limit
        // computed from the stream stays far below 256 MB, so these two rows test the ratio alone.
        // The compression level must match the one in claimedPlainSize(), or the limit would
        // belong to another stream.
        const qint64 zerosStream = qCompress(zeros, 9).size() - 4;
        QTest::newRow("beyond the deflate ratio") << zeros << zerosStream * 1032 + 1 << false;
        QTest::newRow("at the deflate ratio") << zeros << zerosStream * 1032 << true;
        QByteArray noise(300 * 1024, Qt::Uninitialized);
        // Random bytes hardly compress: about 307200 bytes of stream times 1032 allow some 317
        // million, more than the 268435456 of 256 MB, so here the fixed limit decides and not the
        // ratio. The fixed seed gives the same bytes on each run.
        QRandomGenerator generator(7);
        for (char &byte : noise)
            byte = char(generator.generate());
        QTest::newRow("above 256 MB") << noise << qint64(256 * 1024 * 1024 + 1) << false;
        QTest::newRow("at 256 MB") << noise << qint64(256 * 1024 * 1024) << true;
    }

    void claimedPlainSize()
    {
        QFETCH(QByteArray, plain);
        QFETCH(qint64, claim);
        QFETCH(bool, accepted);
        QByteArray body = qCompress(plain, 9);
        if (claim >= 0) {
            // qCompress stores the length with the highest byte first, so 256 MB + 1 becomes 10 00
            // 00 01 in hex.
            body[0] = char(claim >> 24);
            body[1] = char(claim >> 16);
            body[2] = char(claim >> 8);
            body[3] = char(claim);
        }
        // A checksum-protected cipher of the forged body, then marked compressed.
        SimpleCrypt crypt(TestKey);
        // The body is compressed already; encrypting it unchanged gives it a valid checksum with
        // the forged length inside. The flag set afterwards lies outside that checksum, so
        // decryption gets as far as the length word.
        crypt.setCompressionMode(SimpleCrypt::CompressionNever);
        QByteArray cipher = crypt.encryptToByteArray(body);
        QVERIFY(!(cipher.at(1) & SimpleCrypt::CryptoFlagCompression));
        cipher[1] = char(cipher.at(1) | SimpleCrypt::CryptoFlagCompression);
        const QByteArray result = crypt.decryptToByteArray(cipher);
        if (accepted) {
            QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);
            QVERIFY(result == plain);
        } else {
            // A refused claim reports the same error as a failed checksum, and no partial text
            // comes back.
            QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
            QVERIFY(result.isEmpty());
        }
    }

    void defaultKeyComesFromItsSource()
    {
        // Cleared first, so that the result doesn't depend on a source set earlier in the process.
        SimpleCrypt::setDefaultKeySource(nullptr);
        SimpleCrypt noKey;
        QVERIFY(!noKey.hasKey());
        QCOMPARE(noKey.encryptToByteArray(QByteArray("x")), QByteArray());
        QCOMPARE(noKey.lastError(), SimpleCrypt::ErrorNoKeySet);
        // The version is valid here, so the empty result comes from the missing key.
        QCOMPARE(noKey.decryptToByteArray(QByteArray("\x03\x00\x00", 3)), QByteArray());

        SimpleCrypt::setDefaultKeySource([]() -> quint64 { return TestKey; });
        SimpleCrypt byDefault;
        // The source is gone before the key is looked at: an object takes its key when it is
        // constructed and keeps it, whatever happens to the source later.
        SimpleCrypt::setDefaultKeySource(nullptr);
        QCOMPARE(byDefault.key(), TestKey);
        QCOMPARE(SimpleCrypt(TestKey).decryptToString(byDefault.encryptToString(QStringLiteral("k"))),
                 QStringLiteral("k"));
    }
};

ZEB_TEST_CLASS(TestSimpleCrypt)
#include "tst_simplecrypt.moc"
