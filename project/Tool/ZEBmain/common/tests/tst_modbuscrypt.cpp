/*
 * Checks ModbusCrypt against a second implementation, a Python script run as a separate process,
 * and checks where the default key comes from. Cipher texts cross the process border as hex in
 * both directions, for each pairing of compression and integrity mode, and damaged ones must be
 * refused on both sides. The key test writes a ZEB.conf into a temporary working folder and reads
 * the key again after each change.
 */
#include "modbuscrypt.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr quint64 TestKey = 0xF00DCAFE12345678ull;

// Runs the Python script and returns what it printed, or a text starting with ERROR. Standard
// error is appended, so a failing script shows its message in the comparison instead of an empty
// result.
QString runPeer(const QStringList &arguments)
{
    QProcess peer;
    peer.start(ZebTest::systemPython(), QStringList{QStringLiteral(ZEB_TEST_DIR "/crypt_peer.py")} + arguments);
    // Also false when the process could not be started, so a missing interpreter ends here too.
    if (!peer.waitForFinished(10000))
        return QStringLiteral("ERROR peer did not finish");
    return QString::fromLatin1(peer.readAllStandardOutput()).trimmed()
        + QString::fromLatin1(peer.readAllStandardError()).trimmed();
}

QString hexKey(quint64 key)
{
    // Pads to 16 digits, so 1 becomes 0x0000000000000001. The same text serves as script argument
    // and as value in ZEB.conf.
    return QStringLiteral("0x%1").arg(key, 16, 16, QLatin1Char('0'));
}

} // namespace

class TestModbusCrypt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, instead of each one failing at the
        // script call.
        QVERIFY(!ZebTest::systemPython().isEmpty());
    }

    // Every flag combination in both directions against an independent peer.
    void interoperability_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("protection");
        QTest::addColumn<int>("flags");
        // Each pair is a mode and the flag bit it must set in the cipher text. Auto expects 1
        // because the repeated plain text gets shorter when compressed.
        const int modes[3][2] = {{SimpleCrypt::CompressionAlways, 1},
                                 {SimpleCrypt::CompressionNever, 0},
                                 {SimpleCrypt::CompressionAuto, 1}};
        const int protections[3][2] = {{SimpleCrypt::ProtectionNone, 0},
                                       {SimpleCrypt::ProtectionChecksum, 2},
                                       {SimpleCrypt::ProtectionHash, 4}};
        // The bits are combined with OR: compression always (1) with a hash (4) gives flags 5.
        for (const auto &mode : modes)
            for (const auto &protection : protections)
                QTest::addRow("compression %d protection %d", mode[0], protection[0])
                    << mode[0] << protection[0] << (mode[1] | protection[1]);
    }

    void interoperability()
    {
        QFETCH(int, compression);
        QFETCH(int, protection);
        QFETCH(int, flags);
        // Repetition makes compression worthwhile, and the umlauts put bytes above 0x7F into the
        // plain text.
        const QByteArray plain = QString::fromUtf8("Grüße vom Gerät, Grüße vom Gerät, Grüße vom Gerät").toUtf8();

        ModbusCrypt crypt(TestKey);
        crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
        const QByteArray cipher = crypt.encryptToByteArray(plain);
        // The flags stand unencrypted in the second byte, after the version, so they can be
        // checked without decrypting.
        QCOMPARE(int(cipher.at(1)), flags);
        QCOMPARE(runPeer({"decrypt", hexKey(TestKey), cipher.toHex()}), QString(plain.toHex()));

        // The opposite direction: the script encrypts with the same flags and this side must
        // restore the plain text.
        const QString fromPeer = runPeer({"encrypt", hexKey(TestKey), QString::number(flags), plain.toHex()});
        QCOMPARE(crypt.decryptToByteArray(QByteArray::fromHex(fromPeer.toLatin1())), plain);
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);

        // Without checksum or hash there is nothing that could reveal a changed byte, so the rest
        // does not apply.
        if (protection == SimpleCrypt::ProtectionNone)
            return;
        // A flipped byte inside the integrity field or the payload is detected
        // on both sides.
        QByteArray flipped = cipher;
        flipped[cipher.size() - 2] = char(flipped.at(cipher.size() - 2) ^ 0x01);
        QVERIFY(runPeer({"decrypt", hexKey(TestKey), flipped.toHex()}).startsWith("ERROR"));
        QByteArray peerFlipped = QByteArray::fromHex(fromPeer.toLatin1());
        peerFlipped[4] = char(peerFlipped.at(4) ^ 0x80);
        // A failed check yields an empty array, not the damaged plain text; lastError() tells this
        // from a plain text that is really empty.
        QCOMPARE(crypt.decryptToByteArray(peerFlipped), QByteArray());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }

    void shortCipherTexts()
    {
        ModbusCrypt crypt(TestKey);
        // Long enough to be looked at, but the first byte is not a version the class accepts.
        crypt.decryptToByteArray(QByteArray("\x02\x02\x02", 3));
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
        // Fewer than 3 bytes: refused before anything is looked at.
        QCOMPARE(crypt.decryptToByteArray(QByteArray("\x03\x02", 2)), QByteArray());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
        QCOMPARE(crypt.decryptToString(QString()), QString());
        // Encrypting an empty string still gives text, whereas an empty cipher text decrypts to an
        // empty string.
        QCOMPARE(crypt.encryptToString(QString()).isEmpty(), false);
    }

    // The built-in key is the tool configuration's "Security"/"CipherKey";
    // without it every default-made cipher uses the one default.
    void builtInKeyFromConfiguration()
    {
        if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QLatin1String("/ZEB.conf")))
            QSKIP("a ZEB.conf beside the test program hides the working folder's");
        QTemporaryDir work;
        const QString oldCurrent = QDir::currentPath();
        // ZEB.conf is looked up in the working folder, so an empty temporary one gives a start
        // without configuration.
        QVERIFY(QDir::setCurrent(work.path()));

        // Read before the file exists; the later steps compare with this value, so the default
        // itself need not be written here.
        const quint64 defaultKey = ModbusCrypt::builtInKey();
        QVERIFY(defaultKey != 0);
        QCOMPARE(ModbusCrypt().key(), defaultKey);
        QCOMPARE(SimpleCrypt().key(), defaultKey);

        QFile conf(work.filePath("ZEB.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Security]\nCipherKey=" + hexKey(TestKey).toLatin1() + "\n");
        conf.close();
        // The key is read from the file at each call, so the change takes effect without a
        // restart.
        QCOMPARE(ModbusCrypt::builtInKey(), TestKey);
        QCOMPARE(SimpleCrypt().key(), TestKey);
        // A cipher made without a key must be readable with the configured key given explicitly,
        // which shows that the key is really used and not just reported.
        const QString cipher = ModbusCrypt().encryptToString(QStringLiteral("user"));
        QCOMPARE(ModbusCrypt(TestKey).decryptToString(cipher), QStringLiteral("user"));

        // Opening with WriteOnly alone empties the file, so the old key is gone. A value that is
        // no number falls back to the default.
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Security]\nCipherKey=not a number\n");
        conf.close();
        QCOMPARE(ModbusCrypt::builtInKey(), defaultKey);
        // Left before the temporary folder is deleted at the end of the function.
        QDir::setCurrent(oldCurrent);
    }
};

ZEB_TEST_CLASS(TestModbusCrypt)
#include "tst_modbuscrypt.moc"
