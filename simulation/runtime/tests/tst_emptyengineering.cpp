// The empty engineering resource, read by an independent peer: python3
// reads the container with struct, deciphers its members with the cipher
// tests' peer and checks "0.md5" with hashlib.

#include "containerfile.h"
#include "filestorage.h"
#include "modbuscrypt.h"
#include "registermapcapacity.h"
#include "zebtest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// Checks one resource by two routes that share no parsing code. The first test hands a copy to a
// Python process and compares everything it prints, line by line, with a list built from the
// RegisterMapCapacity constants; those constants are then pinned to literal numbers. The second
// test goes through ContainerFile and ModbusCrypt and checks the deciphered size and the last
// record. A changed capacity therefore has to be changed in the constant, the resource and this
// test together.
class TestEmptyEngineering : public QObject
{
    Q_OBJECT

private slots:
    void peerReadsTheContainer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath("empty.qdf");
        // A separate process needs an ordinary file on disk, whatever kind of path the resource
        // has.
        QVERIFY(QFile::copy(FileStorage::emptyEngineeringResource(), copy));

        QProcess peer;
        // The key travels as "0x" and sixteen zero-padded hex digits: 0x1f would arrive as
        // 0x000000000000001f.
        peer.start(ZebTest::systemPython(), {QStringLiteral(ZEB_TEST_DIR "/emptyengineering_peer.py"), copy,
                              QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                              QStringLiteral(CRYPT_PEER_DIR)});
        QVERIFY(peer.waitForFinished(20000));
        // Error output is joined in, so a Python traceback appears in the failed comparison.
        const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput() + peer.readAllStandardError())
                                      .trimmed()
                                      .split('\n');
        const QStringList expected{
            "members 0.eng 0.hmi 0.md5 0.prg 0.tnf",
            "0.tnf 0 bytes",
            QStringLiteral("0.eng 6101[] 6102[0] 6104[] 6107[0,%1] 6107[1,%2] 6107[2,%3] 6107[3,%4] 6199[]")
                .arg(RegisterMapCapacity::Debug)
                .arg(RegisterMapCapacity::Display)
                .arg(RegisterMapCapacity::Online)
                .arg(RegisterMapCapacity::Recorder),
            "0.hmi 6201[] 6299[]",
            "0.prg 6502[0,0,0] 6506[]",
            "md5 ok"};
        QCOMPARE(lines, expected);
        QCOMPARE(RegisterMapCapacity::Debug, 1024);
        QCOMPARE(RegisterMapCapacity::Display, 120);
        QCOMPARE(RegisterMapCapacity::Online, 1024);
        QCOMPARE(RegisterMapCapacity::Recorder, 60);
    }

    // The runtime's own reading: the container opens and the engineering
    // deciphers with the common key.
    void runtimeDeciphersTheEngineering()
    {
        ContainerFile container(FileStorage::emptyEngineeringResource());
        QVERIFY(container.open(QIODevice::ReadOnly));
        QVERIFY(container.openElement(QStringLiteral("0.eng")));
        const QByteArray plain = ModbusCrypt().decryptToByteArray(container.readElement());
        // Four records with a 4-byte header (6101, 6102, 6104, 6199), 2 bytes of payload for 6102,
        // and four 6107 records of 4 + 4 bytes: 16 + 2 + 32 = 50.
        QCOMPARE(plain.size(), 4 * 4 + 2 + 4 * (4 + 4));
        // 0x1837 is 6199, high byte first. The explicit length keeps the two zero bytes.
        QCOMPARE(plain.right(4), QByteArray("\x18\x37\x00\x00", 4)); // 6199, no payload
    }
};

ZEB_TEST_CLASS(TestEmptyEngineering)
#include "tst_emptyengineering.moc"
