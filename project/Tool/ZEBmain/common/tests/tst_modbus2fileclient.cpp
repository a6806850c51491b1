/*
 * Runs Modbus2FileClient against a simulated device over a real TCP connection. A call on the
 * client goes through Modbus2TcpClient to ModbusTestServer, which hands each request to
 * FileServiceResponder and returns its answer. The responder holds the remote files and records
 * the command numbers, reads and writes, so a test sets its fields first, makes the call and then
 * compares what arrived. init() builds a new chain for each test, and a test has to log in before
 * it transfers files.
 */
#include "fileserviceresponder.h"
#include "modbus2data.h"
#include "modbus2fileclient.h"
#include "modbus2tcpclient.h"
#include "modbuscrypt.h"
#include "modbustestserver.h"
#include "zebtest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <mutex>

namespace {

const QString User = QStringLiteral("service");
const QString Password = QString::fromUtf8("Kennwört-42");

// Since 13 is odd, the values 5, 18, 31 and so on repeat only after 256 bytes. A fragment stored
// at a wrong offset, or stored twice, therefore shows up in the comparison.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 13 + 5);
    return b;
}

// Collects the first argument of each signal: the bytes moved in that step, not a running total.
QList<int> progressOf(const QSignalSpy &spy)
{
    QList<int> values;
    for (const auto &args : spy)
        values.append(args.at(0).toInt());
    return values;
}

} // namespace

class TestModbus2FileClient : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so local files stay there from one test to the next,
    // unlike the four objects below.
    QTemporaryDir m_dir;
    std::unique_ptr<FileServiceResponder> m_device;
    std::unique_ptr<ModbusTestServer> m_server;
    std::unique_ptr<Modbus2TcpClient> m_modbus;
    std::unique_ptr<Modbus2FileClient> m_client;

    QString localFile(const QString &name, const QByteArray &bytes = QByteArray())
    {
        const QString path = m_dir.filePath(name);
        // Null and empty differ here: a null array gives only the path and leaves any existing
        // file alone, while QByteArray("") creates an empty file.
        if (!bytes.isNull()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        return path;
    }

private slots:
    void init()
    {
        m_device.reset(new FileServiceResponder(User, Password));
        // The lambda looks up m_device for each request, so the responder must exist before the
        // server and outlive it.
        m_server.reset(new ModbusTestServer(ZebTest::freeTcpPort(),
                                            [this](const QByteArray &rq) { return (*m_device)(rq); }));
        m_modbus.reset(new Modbus2TcpClient);
        QVERIFY(m_modbus->connectToDevice(m_server->address(), 2000));
        m_client.reset(new Modbus2FileClient);
        m_client->setModbusClient(m_modbus.get());
    }

    void cleanup()
    {
        // Taken down in reverse order of use: the file client was given a plain pointer to
        // m_modbus, and the server calls into m_device until it is gone.
        m_client.reset();
        m_modbus.reset();
        m_server.reset();
        m_device.reset();
    }

    void nothingIsSentBeforeLogin()
    {
        // The local file exists, so the refusal can only come from the missing login. The request
        // count of 0 shows that it is decided without asking the device.
        QVERIFY(!m_client->put(localFile("a.bin", pattern(10)), "a.bin"));
        QVERIFY(!m_client->get("a.bin", localFile("b.bin")));
        QVERIFY(!m_client->rename("a.bin", "b.bin"));
        QCOMPARE(m_server->requests(), 0);

        // Without a Modbus client set there is nothing to send through, and login() returns false.
        Modbus2FileClient unconnected;
        QVERIFY(!unconnected.login(User, Password));
    }

    void login()
    {
        // The user name, the password and the proof never reach the log.
        static QStringList messages;
        // Static because a message handler is a plain function pointer, so the lambda cannot
        // capture a local list.
        messages.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { messages.append(text); });
        // Both results are kept and tested only after the old handler is back. A failing QVERIFY
        // returns at once and would leave this handler installed.
        const bool wrong = m_client->login(User, QStringLiteral("wrong"));
        const bool right = m_client->login(User, Password);
        qInstallMessageHandler(old);
        QVERIFY(!wrong);
        QVERIFY(right);
        QVERIFY(m_client->isLoggedIn());
        for (const QString &text : messages) {
            QVERIFY(!text.contains(User));
            QVERIFY(!text.contains(Password));
        }
        // Each login takes the two commands 501 and 502, and the one with the wrong password goes
        // through both as well.
        QCOMPARE(m_device->commands, (QList<int>{501, 502, 501, 502}));
        QVERIFY(m_client->logout());
        QVERIFY(!m_client->isLoggedIn());
    }

    void passwordProof()
    {
        // Digest bytes of 0x80 and more become two UTF-8 bytes each.
        const QByteArray digest = QCryptographicHash::hash(Password.toUtf8(), QCryptographicHash::Md5);
        // toLatin1() turns each decoded character back into one digest byte. The expected value is
        // the whole 16-byte digest, or the part before its first zero byte.
        QCOMPARE(QString::fromUtf8(Modbus2FileClient::passwordProof(Password)).toLatin1(),
                 digest.left(digest.indexOf('\0') < 0 ? 16 : digest.indexOf('\0')));
        // A password whose digest holds a zero byte gives a proof only as
        // long as the bytes before it.
        for (int i = 0; i < 1000; ++i) {
            // Tries "0", "1", "2" and so on until a digest holds a zero byte. The search gives the
            // same candidate on each run, and a zero in first place would mean an empty proof.
            const QString candidate = QString::number(i);
            const QByteArray d = QCryptographicHash::hash(candidate.toUtf8(), QCryptographicHash::Md5);
            const int zero = d.indexOf('\0');
            if (zero >= 0) {
                QCOMPARE(QString::fromUtf8(Modbus2FileClient::passwordProof(candidate)).size(), zero);
                return;
            }
        }
        QFAIL("no digest with a zero byte found");
    }

    void upload()
    {
        QVERIFY(m_client->login(User, Password));
        // An empty local file is refused just like a missing one.
        QVERIFY(!m_client->put(localFile("empty.bin", QByteArray("")), "empty.bin"));
        QVERIFY(!m_client->put(m_dir.filePath("missing.bin"), "missing.bin"));
        QSignalSpy progress(m_client.get(), &Modbus2FileClient::progressStep);
        // One byte more than the default fragment of 234, the smallest size that needs a second
        // write.
        const QByteArray bytes = pattern(235);
        m_device->commands.clear();
        QVERIFY(m_client->put(localFile("up.bin", bytes), QString::fromUtf8("up/Größe.bin")));
        // 504 opens the transfer, one 505 goes out for each fragment, and 506 ends it.
        QCOMPARE(m_device->commands, (QList<int>{504, 505, 505, 506}));
        // Pairs of offset and length: 234 bytes at 0, then the last byte at 234.
        QCOMPARE(m_device->writes, (QList<QPair<int, int>>{{0, 234}, {234, 1}}));
        QCOMPARE(progressOf(progress), (QList<int>{234, 1}));
        QCOMPARE(m_device->files.value(QString::fromUtf8("up/Größe.bin")).bytes, bytes);
    }

    void download()
    {
        m_device->files.insert("log.csv", FileServiceResponder::RemoteFile{"log.csv", pattern(500), 0, 0});
        QVERIFY(m_client->login(User, Password));
        QSignalSpy progress(m_client.get(), &Modbus2FileClient::progressStep);
        const QString target = localFile("log.csv", "old content");
        // The old local file is made read-only, and get() must still replace it, leaving none of
        // the old content.
        QFile::setPermissions(target, QFile::ReadOwner);
        QVERIFY(m_client->get("log.csv", target));
        // 500 bytes are fetched as 234 + 234 + 32, and the last request asks only for what
        // remains.
        QCOMPARE(m_device->reads, (QList<QPair<int, int>>{{0, 234}, {234, 234}, {468, 32}}));
        QCOMPARE(progressOf(progress), (QList<int>{234, 234, 32}));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pattern(500));
        QVERIFY(!m_client->get("none.csv", localFile("none.csv")));
    }

    // A device that sends fewer bytes than asked: the next read starts
    // after the bytes that really came.
    void downloadInShorterPieces()
    {
        m_device->files.insert("a.bin", FileServiceResponder::RemoteFile{"a.bin", pattern(250), 0, 0});
        m_device->maxReadBytes = 100;
        QVERIFY(m_client->login(User, Password));
        const QString target = localFile("a.bin");
        QVERIFY(m_client->get("a.bin", target));
        // The first read asks for 234 and gets 100. The next starts at 100 and asks for the
        // remaining 150, gets 100 again, and the last asks for 50 at 200.
        QCOMPARE(m_device->reads, (QList<QPair<int, int>>{{0, 234}, {100, 150}, {200, 50}}));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pattern(250));
    }

    void downloadRefusesBadItems()
    {
        m_device->files.insert("a.bin", FileServiceResponder::RemoteFile{"a.bin", pattern(250), 0, 0});
        m_device->truncateItems = true;
        QVERIFY(m_client->login(User, Password));
        m_device->commands.clear();
        QVERIFY(!m_client->get("a.bin", localFile("a.bin")));
        // The first malformed read ends the download: no second 508 follows, and no 509.
        QCOMPARE(m_device->commands, (QList<int>{507, 508}));

        m_device->truncateItems = false;
        m_device->files.insert("b.bin", FileServiceResponder::RemoteFile{"b.bin", QByteArray(), 0, 0});
        m_device->files["b.bin"].bytes = pattern(1);
        // An item without bytes would not advance the offset, so if it were accepted the same read
        // would be repeated without end.
        m_device->maxReadBytes = 0; // empty items
        m_device->commands.clear();
        QVERIFY(!m_client->get("b.bin", localFile("b.bin")));
        QCOMPARE(m_device->commands, (QList<int>{507, 508}));
    }

    void abortedTransfersFail()
    {
        QVERIFY(m_client->login(User, Password));
        // The abort happens as soon as the first fragment reports its progress, in the middle of
        // the transfer.
        connect(m_client.get(), &Modbus2FileClient::progressStep, m_client.get(),
                &Modbus2FileClient::abort);
        m_device->commands.clear();
        QVERIFY(!m_client->put(localFile("big.bin", pattern(700)), "big.bin"));
        // 700 bytes would need three writes. One goes out, and the transfer is still ended with
        // 506 although put() fails.
        QCOMPARE(m_device->commands, (QList<int>{504, 505, 506}));

        // The upload was cut short, so the device is given the full content directly for the
        // download test.
        m_device->files["big.bin"].bytes = pattern(700);
        m_device->commands.clear();
        QVERIFY(!m_client->get("big.bin", localFile("back.bin")));
        // An aborted download still sends the closing 509, after a single read.
        QCOMPARE(m_device->commands, (QList<int>{507, 508, 509}));

        // An abort while nothing runs stops the next transfer before its first fragment.
        disconnect(m_client.get(), nullptr, m_client.get(), nullptr);
        m_client->abort();
        m_device->commands.clear();
        QVERIFY(!m_client->put(localFile("big.bin"), "big.bin"));
        QCOMPARE(m_device->commands, (QList<int>{504, 506}));
        // The abort counts for one transfer only. The signal was disconnected above, so this one
        // runs to its end.
        QVERIFY(m_client->put(localFile("big.bin"), "big.bin"));
    }

    void listingAndCommands()
    {
        m_device->files.insert("a.txt", FileServiceResponder::RemoteFile{"a.txt", pattern(5), 1700000000, 0x1A4});
        m_device->files.insert(QString::fromUtf8("ü-dir"), FileServiceResponder::RemoteFile{QString::fromUtf8("ü-dir"), QByteArray(), 1600000000, 0x81ED});
        Modbus2FileEntry entry;
        QVERIFY(m_client->listFirst(entry, {"*.txt", "*"}));
        QCOMPARE(entry.name, QStringLiteral("a.txt"));
        QCOMPARE(entry.size, 5);
        QCOMPARE(entry.attributes, quint16(0x1A4));
        QCOMPARE(entry.lastModified.toSecsSinceEpoch(), qint64(1700000000));
        QVERIFY(m_client->listNext(entry));
        QCOMPARE(entry.name, QString::fromUtf8("ü-dir"));
        QCOMPARE(entry.attributes, quint16(0x81ED));
        // The end of the list is reported as success with time 0, so a caller has to look at the
        // time to know when to stop.
        QVERIFY(m_client->listNext(entry)); // end: time 0
        QCOMPARE(entry.lastModified.toSecsSinceEpoch(), qint64(0));

        // The device counts a name in characters; names of two- and
        // three-byte characters arrive whole, up to what one answer carries.
        const QStringList wide{QString::fromUtf8("äöüßÄÖÜ.txt"), QString::fromUtf8("€€€€€"),
                               QString(82, QChar(0x20AC)), QString(248, QLatin1Char('a'))};
        // The longest two names take 82 * 3 = 246 and 248 bytes in UTF-8. The 83 characters tried
        // after the loop would need 249.
        for (const QString &name : wide) {
            m_device->files.clear();
            m_device->files.insert(name, FileServiceResponder::RemoteFile{name, pattern(3), 1700000000, 0x1A4});
            QVERIFY(m_client->listFirst(entry, {"*"}));
            QCOMPARE(entry.name, name);
        }
        // 83 three-byte characters no longer fit: failure, not a cut name
        const QString tooLong(83, QChar(0x20AC));
        m_device->files.clear();
        m_device->files.insert(tooLong, FileServiceResponder::RemoteFile{tooLong, pattern(3), 1700000000, 0x1A4});
        QVERIFY(!m_client->listFirst(entry, {"*"}));
        m_device->files.insert("a.txt", FileServiceResponder::RemoteFile{"a.txt", pattern(5), 1700000000, 0x1A4});

        int size = 0;
        QVERIFY(m_client->fileSize("a.txt", size));
        QCOMPARE(size, 5);
        QVERIFY(!m_client->fileSize("none", size));
        QVERIFY(m_client->cd("/data"));
        QVERIFY(m_client->remove("a.txt"));
        QCOMPARE(m_device->removed, QStringList{"a.txt"});
        // A folder or file the device refuses is no success.
        m_device->folderAndRemoveWord = 1;
        QVERIFY(!m_client->cd("/nowhere"));
        QVERIFY(!m_client->remove("locked.txt"));
        m_device->folderAndRemoveWord = 0;
        Modbus2VolumeInfo info;
        QVERIFY(m_client->volumeInfo(info));
        QCOMPARE(info.word1, quint16(1));
        QCOMPARE(info.word2, quint16(2));
        // The top bit is set, so the value must arrive as an unsigned 32-bit number; read as
        // signed it would be -11.
        QCOMPARE(info.value3, 0xFFFFFFF5u);

        // rename would need the remove command's number: nothing is sent
        const int before = m_server->requests();
        QVERIFY(!m_client->rename("a.txt", "b.txt"));
        QCOMPARE(m_server->requests(), before);
    }

    void fragmentSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        // Sizes are kept between 2 and 234 and made even by rounding down, so 7 gives 6 and 1 is
        // raised to 2.
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("7") << 7 << 6;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("234") << 234 << 234;
        QTest::newRow("235") << 235 << 234;
        QTest::newRow("300") << 300 << 234;
        // Only the lower 16 bits count: 0x10064 becomes 0x0064 = 100, instead of being limited to
        // 234.
        QTest::newRow("low 16 bits") << 0x10064 << 100;
    }

    void fragmentSizes()
    {
        QFETCH(int, size);
        QFETCH(int, result);
        m_client->setFragmentSize(size);
        QCOMPARE(m_client->fragmentSize(), result);
    }
};

ZEB_TEST_CLASS(TestModbus2FileClient)
#include "tst_modbus2fileclient.moc"
