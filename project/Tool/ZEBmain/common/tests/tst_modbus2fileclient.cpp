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

struct RemoteFile
{
    QString name;
    QByteArray bytes;
    quint32 time = 0;
    quint16 attributes = 0;
};

// The device side of the file service, as far as the tests need it:
// function 23, command written at 498, answer read from 499.
class FileServiceResponder
{
public:
    QList<int> commands;          // in the order received
    QList<QPair<int, int>> reads; // 508: offset, count asked
    QList<QPair<int, int>> writes; // 505: offset, count sent
    QMap<QString, RemoteFile> files;
    QStringList removed;
    int maxReadBytes = 1 << 16; // the device sends at most this per 508
    bool truncateItems = false; // 508 answers announce more than they hold

    QList<QByteArray> operator()(const QByteArray &request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Modbus2Data pdu(ModbusTestServer::pduOf(request));
        if (quint8(pdu.at(0)) != 23 || pdu.getShort(1) != 499 || pdu.getShort(5) != 498)
            return {ModbusTestServer::answerFrame(request, QByteArray::fromHex("9701"))};
        const int answerRegisters = pdu.getShort(3);
        Modbus2Data data(pdu.mid(10));
        Modbus2Data answer = handle(data);
        answer.resize(2 * answerRegisters);
        QByteArray reply;
        reply.append(char(23));
        reply.append(char(2 * answerRegisters));
        reply.append(answer);
        return {ModbusTestServer::answerFrame(request, reply)};
    }

private:
    static QByteArray proofOf(const QString &password)
    {
        QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
        digest.truncate(digest.indexOf('\0') < 0 ? digest.size() : digest.indexOf('\0'));
        return QString::fromLatin1(digest).toUtf8();
    }

    Modbus2Data handle(Modbus2Data &data)
    {
        const int command = quint16(data.getShort(-1));
        commands.append(command);
        Modbus2Data answer;
        switch (command) {
        case 501:
            m_user = ModbusCrypt().decryptToString(data.getData(-1));
            m_challenge = QRandomGenerator::global()->generate64();
            answer.addLongLong(qint64(m_challenge));
            break;
        case 502: {
            const QByteArray proof = ModbusCrypt(m_challenge).decryptToByteArray(data.getData(-1));
            m_loggedIn = m_user == User && proof == proofOf(Password);
            answer.addShort(m_loggedIn ? 0 : 1);
            break;
        }
        case 503:
            m_loggedIn = false;
            answer.addShort(0);
            break;
        case 504:
            m_upload = RemoteFile();
            m_uploadSize = data.getLong(-1);
            m_upload.name = data.getText(-1);
            answer.addShort(m_loggedIn ? 0 : 1);
            break;
        case 505: {
            const int offset = data.getLong(-1);
            const QByteArray bytes = data.getData(-1);
            writes.append({offset, bytes.size()});
            m_upload.bytes.replace(offset, bytes.size(), bytes);
            answer.addShort(0);
            break;
        }
        case 506:
            m_upload.time = quint32(data.getLong(-1));
            files.insert(m_upload.name, m_upload);
            answer.addShort(0);
            break;
        case 507:
            m_download = files.value(data.getText(-1));
            answer.addLong(m_download.bytes.size());
            break;
        case 508: {
            const int offset = data.getLong(-1);
            const int count = data.getShort(-1);
            reads.append({offset, count});
            const QByteArray bytes = m_download.bytes.mid(offset, qMin(count, maxReadBytes));
            answer.addData(bytes);
            if (truncateItems)
                answer.setShort(count + 2, 0);
            break;
        }
        case 509:
            answer.addShort(0);
            break;
        case 510:
            answer.addLong(files.value(data.getText(-1)).bytes.size());
            break;
        case 512:
            m_filter = data.getText(-1);
            m_listing = files.values();
            m_listIndex = -1;
            Q_FALLTHROUGH();
        case 513:
            ++m_listIndex;
            if (m_listIndex < m_listing.size()) {
                const RemoteFile &f = m_listing.at(m_listIndex);
                answer.addLong(int(f.time));
                answer.addLong(f.bytes.size());
                answer.addShort(f.attributes);
                answer.addShort(f.name.toUtf8().size());
            }
            break;
        case 514:
            if (m_listIndex < m_listing.size())
                answer.addText(m_listing.at(m_listIndex).name);
            break;
        case 515:
            answer.addShort(0);
            break;
        case 516:
            removed.append(data.getText(-1));
            answer.addShort(0);
            break;
        case 523:
            answer.addShort(1);
            answer.addShort(2);
            answer.addLong(3);
            answer.addLong(4);
            answer.addLong(int(0xFFFFFFF5u));
            break;
        default:
            answer.addShort(0xFFFF);
        }
        return answer;
    }

    std::mutex m_mutex;
    QString m_user;
    quint64 m_challenge = 0;
    bool m_loggedIn = false;
    RemoteFile m_upload;
    int m_uploadSize = 0;
    RemoteFile m_download;
    QString m_filter;
    QList<RemoteFile> m_listing;
    int m_listIndex = 0;
};

QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 13 + 5);
    return b;
}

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
    QTemporaryDir m_dir;
    std::unique_ptr<FileServiceResponder> m_device;
    std::unique_ptr<ModbusTestServer> m_server;
    std::unique_ptr<Modbus2TcpClient> m_modbus;
    std::unique_ptr<Modbus2FileClient> m_client;

    QString localFile(const QString &name, const QByteArray &bytes = QByteArray())
    {
        const QString path = m_dir.filePath(name);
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
        m_device.reset(new FileServiceResponder);
        m_server.reset(new ModbusTestServer(ZebTest::freeTcpPort(),
                                            [this](const QByteArray &rq) { return (*m_device)(rq); }));
        m_modbus.reset(new Modbus2TcpClient);
        QVERIFY(m_modbus->connectToDevice(m_server->address(), 2000));
        m_client.reset(new Modbus2FileClient);
        m_client->setModbusClient(m_modbus.get());
    }

    void cleanup()
    {
        m_client.reset();
        m_modbus.reset();
        m_server.reset();
        m_device.reset();
    }

    void nothingIsSentBeforeLogin()
    {
        QVERIFY(!m_client->put(localFile("a.bin", pattern(10)), "a.bin"));
        QVERIFY(!m_client->get("a.bin", localFile("b.bin")));
        QVERIFY(!m_client->rename("a.bin", "b.bin"));
        QCOMPARE(m_server->requests(), 0);

        Modbus2FileClient unconnected;
        QVERIFY(!unconnected.login(User, Password));
    }

    void login()
    {
        // The user name, the password and the proof never reach the log.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { messages.append(text); });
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
        QCOMPARE(m_device->commands, (QList<int>{501, 502, 501, 502}));
        QVERIFY(m_client->logout());
        QVERIFY(!m_client->isLoggedIn());
    }

    void passwordProof()
    {
        // Digest bytes of 0x80 and more become two UTF-8 bytes each.
        const QByteArray digest = QCryptographicHash::hash(Password.toUtf8(), QCryptographicHash::Md5);
        QCOMPARE(QString::fromUtf8(Modbus2FileClient::passwordProof(Password)).toLatin1(),
                 digest.left(digest.indexOf('\0') < 0 ? 16 : digest.indexOf('\0')));
        // A password whose digest holds a zero byte gives a proof only as
        // long as the bytes before it.
        for (int i = 0; i < 1000; ++i) {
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
        QVERIFY(!m_client->put(localFile("empty.bin", QByteArray("")), "empty.bin"));
        QVERIFY(!m_client->put(m_dir.filePath("missing.bin"), "missing.bin"));
        QSignalSpy progress(m_client.get(), &Modbus2FileClient::progressStep);
        const QByteArray bytes = pattern(235);
        m_device->commands.clear();
        QVERIFY(m_client->put(localFile("up.bin", bytes), QString::fromUtf8("up/Größe.bin")));
        QCOMPARE(m_device->commands, (QList<int>{504, 505, 505, 506}));
        QCOMPARE(m_device->writes, (QList<QPair<int, int>>{{0, 234}, {234, 1}}));
        QCOMPARE(progressOf(progress), (QList<int>{234, 1}));
        QCOMPARE(m_device->files.value(QString::fromUtf8("up/Größe.bin")).bytes, bytes);
    }

    void download()
    {
        m_device->files.insert("log.csv", RemoteFile{"log.csv", pattern(500), 0, 0});
        QVERIFY(m_client->login(User, Password));
        QSignalSpy progress(m_client.get(), &Modbus2FileClient::progressStep);
        const QString target = localFile("log.csv", "old content");
        QFile::setPermissions(target, QFile::ReadOwner);
        QVERIFY(m_client->get("log.csv", target));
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
        m_device->files.insert("a.bin", RemoteFile{"a.bin", pattern(250), 0, 0});
        m_device->maxReadBytes = 100;
        QVERIFY(m_client->login(User, Password));
        const QString target = localFile("a.bin");
        QVERIFY(m_client->get("a.bin", target));
        QCOMPARE(m_device->reads, (QList<QPair<int, int>>{{0, 234}, {100, 150}, {200, 50}}));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pattern(250));
    }

    void downloadRefusesBadItems()
    {
        m_device->files.insert("a.bin", RemoteFile{"a.bin", pattern(250), 0, 0});
        m_device->truncateItems = true;
        QVERIFY(m_client->login(User, Password));
        m_device->commands.clear();
        QVERIFY(!m_client->get("a.bin", localFile("a.bin")));
        QCOMPARE(m_device->commands, (QList<int>{507, 508}));

        m_device->truncateItems = false;
        m_device->files.insert("b.bin", RemoteFile{"b.bin", QByteArray(), 0, 0});
        m_device->files["b.bin"].bytes = pattern(1);
        m_device->maxReadBytes = 0; // empty items
        m_device->commands.clear();
        QVERIFY(!m_client->get("b.bin", localFile("b.bin")));
        QCOMPARE(m_device->commands, (QList<int>{507, 508}));
    }

    void abortedTransfersFail()
    {
        QVERIFY(m_client->login(User, Password));
        connect(m_client.get(), &Modbus2FileClient::progressStep, m_client.get(),
                &Modbus2FileClient::abort);
        m_device->commands.clear();
        QVERIFY(!m_client->put(localFile("big.bin", pattern(700)), "big.bin"));
        QCOMPARE(m_device->commands, (QList<int>{504, 505, 506}));

        m_device->files["big.bin"].bytes = pattern(700);
        m_device->commands.clear();
        QVERIFY(!m_client->get("big.bin", localFile("back.bin")));
        QCOMPARE(m_device->commands, (QList<int>{507, 508, 509}));

        // An abort while nothing runs stops the next transfer before its first fragment.
        disconnect(m_client.get(), nullptr, m_client.get(), nullptr);
        m_client->abort();
        m_device->commands.clear();
        QVERIFY(!m_client->put(localFile("big.bin"), "big.bin"));
        QCOMPARE(m_device->commands, (QList<int>{504, 506}));
        QVERIFY(m_client->put(localFile("big.bin"), "big.bin"));
    }

    void listingAndCommands()
    {
        m_device->files.insert("a.txt", RemoteFile{"a.txt", pattern(5), 1700000000, 0x1A4});
        m_device->files.insert(QString::fromUtf8("ü-dir"), RemoteFile{QString::fromUtf8("ü-dir"), QByteArray(), 1600000000, 0x81ED});
        Modbus2FileEntry entry;
        QVERIFY(m_client->listFirst(entry, {"*.txt", "*"}));
        QCOMPARE(entry.name, QStringLiteral("a.txt"));
        QCOMPARE(entry.size, 5);
        QCOMPARE(entry.attributes, quint16(0x1A4));
        QCOMPARE(entry.lastModified.toSecsSinceEpoch(), qint64(1700000000));
        QVERIFY(m_client->listNext(entry));
        QCOMPARE(entry.name, QString::fromUtf8("ü-dir"));
        QCOMPARE(entry.attributes, quint16(0x81ED));
        QVERIFY(m_client->listNext(entry)); // end: time 0
        QCOMPARE(entry.lastModified.toSecsSinceEpoch(), qint64(0));

        int size = 0;
        QVERIFY(m_client->fileSize("a.txt", size));
        QCOMPARE(size, 5);
        QVERIFY(!m_client->fileSize("none", size));
        QVERIFY(m_client->cd("/data"));
        QVERIFY(m_client->remove("a.txt"));
        QCOMPARE(m_device->removed, QStringList{"a.txt"});
        Modbus2VolumeInfo info;
        QVERIFY(m_client->volumeInfo(info));
        QCOMPARE(info.word1, quint16(1));
        QCOMPARE(info.word2, quint16(2));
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
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("7") << 7 << 6;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("234") << 234 << 234;
        QTest::newRow("235") << 235 << 234;
        QTest::newRow("300") << 300 << 234;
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
