/*
 * Runs real clients against a file service on a loopback TCP port and checks both their results
 * and the files on disk. The server lives in the test's thread and needs its event loop, so
 * blocking clients run in a second thread and the Python peer in a process, while this thread
 * keeps turning the loop. The test functions share one server and one root folder and run in order
 * of declaration; data.bin from toolClient is used again by loginPerConnection. Many end by
 * waiting until no login state is left.
 */
#include "peerrunner.h"

#include "modbus2data.h"
#include "modbus2fileclient.h"
#include "modbus2fileserver.h"
#include "modbus2tcpclient.h"
#include "modbus2tcpserver.h"
#include "modbuscrypt.h"

#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <modbus/modbus.h>

namespace {

const QString User = QStringLiteral("ZEB");
const QString Password = QStringLiteral("1207436981");

// The fixed seed gives the same bytes on each run, so a failed transfer can be repeated with the
// same contents.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, 0);
    QRandomGenerator generator(4711);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file gives an empty array, so compare the result with contents that are not empty,
// or a missing file would pass.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The file service behind the real TCP server, against the tool's file
// client, libmodbus and a pymodbus master with the cipher's python peer.
class TestFileServicePeers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    // Declared before the server it is registered with: members are destroyed in reverse order, so
    // the handler outlives the server.
    Modbus2FileServer m_files;
    Modbus2TcpServer m_server;

    QString local(const QString &name) const { return m_dir.path() + QStringLiteral("/local/") + name; }
    QString remote(const QString &name) const { return m_root + QLatin1Char('/') + name; }

    // Runs the body with a file client on a connection of its own, in a
    // thread of its own while the server serves in this one.
    template <typename F>
    void withFileClient(F body)
    {
        // Read here, before the client thread starts, so that thread does not touch the server
        // object.
        const quint16 port = m_server.serverPort();
        inThread([&] {
            Modbus2TcpClient tcp;
            // Without a connection the body is not run and nothing is reported here. Callers must
            // therefore start their results with values that fail the checks.
            if (!tcp.connectToHost(QStringLiteral("127.0.0.1"), port))
                return;
            Modbus2FileClient client;
            client.setModbusClient(&tcp);
            body(client);
            tcp.disconnectFromHost();
        });
    }

    // Waits, serving, until the server has dropped every login state.
    bool sessionsGone()
    {
        // At most 500 waits of 5 ms, about 2.5 s. The waits run the event loop, in which the
        // server notices that a client has closed.
        for (int i = 0; i < 500 && m_files.sessionCount() != 0; ++i)
            QTest::qWait(5);
        return m_files.sessionCount() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/root");
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/local")));
        m_files.addUser(User, Password, m_root);
        m_server.addHandler(&m_files);
        // Port 0 lets the system choose a free port; the clients ask serverPort() for it.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    }

    void toolClient()
    {
        const QByteArray contents = randomBytes(100000);
        QVERIFY(writeFile(local("up.bin"), contents));
        QVERIFY(QDir().mkpath(remote("sub")));
        // The client thread just records results and the checks follow in the test's thread,
        // because a failing QVERIFY works by returning from the test function. Starting at false
        // makes a step that was not reached count as failed.
        bool ok[12] = {};
        Modbus2FileEntry first, second, none;
        int size = 0;
        withFileClient([&](Modbus2FileClient &client) {
            ok[0] = !client.login(User, QStringLiteral("wrong"));
            ok[1] = client.login(User, Password);
            ok[2] = client.put(local("up.bin"), QStringLiteral("data.bin"));
            ok[3] = client.get(QStringLiteral("data.bin"), local("down.bin"));
            ok[4] = client.fileSize(QStringLiteral("data.bin"), size);
            // The upper-case pattern must find data.bin, so filters ignore case, and s* must find
            // the folder. That makes two entries; the third call, into none, still succeeds but
            // brings an empty name, which is the end of the list.
            ok[5] = client.listFirst(first, {QStringLiteral("*.BIN"), QStringLiteral("s*")});
            ok[6] = client.listNext(second) && client.listNext(none);
            ok[7] = client.cd(QStringLiteral("sub")) && client.put(local("up.bin"), QStringLiteral("copy.bin"));
            ok[8] = client.remove(QStringLiteral("copy.bin"));
            ok[9] = client.logout();
            // The copy is removed while sub is the current folder, so its path on disk is
            // sub/copy.bin, as checked below.
            ok[10] = !client.get(QStringLiteral("data.bin"), local("again.bin"));
        });
        // The index is the message of a failure and names the step above that went wrong.
        for (int i = 0; i <= 10; ++i)
            QVERIFY2(ok[i], qPrintable(QString::number(i)));
        QCOMPARE(readFile(remote("data.bin")), contents);
        QCOMPARE(readFile(local("down.bin")), contents);
        QCOMPARE(size, contents.size());
        // Sorted because the order in which the server lists entries is not part of the test.
        QStringList names{first.name, second.name};
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("data.bin"), QStringLiteral("sub")}));
        QCOMPARE((first.name == QLatin1String("sub") ? first : second).attributes & 0x8000, 0x8000);
        QVERIFY(none.name.isEmpty());
        QVERIFY(!QFileInfo::exists(remote("sub/copy.bin")));
        QVERIFY(sessionsGone());
    }

    // The server counts a listed name in characters: the tool's client
    // still fetches names of two- and three-byte characters whole.
    void wideNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("umlauts") << QString::fromUtf8("Größe_ÄÖÜ_äöü.txt");
        QTest::newRow("euro") << QString::fromUtf8("€€€€€.bin");
        // 82 characters but 246 bytes in UTF-8, so a client taking the count for bytes would cut
        // the name. It still fits the 255 bytes that common Linux file systems allow.
        QTest::newRow("82 euro signs") << QString(82, QChar(0x20AC));
    }

    void wideNames()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.path() + QStringLiteral("/root/wide");
        // The folder is made anew for each row, so the listing holds exactly one file and the next
        // entry must be the end.
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, QByteArray("abc")));
        bool ok = false;
        Modbus2FileEntry entry, end;
        withFileClient([&](Modbus2FileClient &client) {
            ok = client.login(User, Password) && client.cd(QStringLiteral("wide"))
                 && client.listFirst(entry, {QStringLiteral("*")}) && client.listNext(end);
        });
        QVERIFY(ok);
        QCOMPARE(entry.name, name);
        QCOMPARE(entry.size, 3);
        // The entry after the last one is recognised by its zero time.
        QCOMPARE(end.lastModified.toSecsSinceEpoch(), qint64(0));
        QVERIFY(sessionsGone());
        QVERIFY(QDir(folder).removeRecursively());
    }

    // A name or filter whose request would pass the 242 bytes of one
    // function-23 write is refused by the client before it is sent: the
    // server would drop the connection. The connection stays usable, and a
    // request just at the limit still goes out.
    void overlongNames_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("result");
        const QString chars255(255, QLatin1Char('n'));
        QTest::newRow("file size, 255 characters") << "size" << chars255 << false;
        // 120 umlauts are 240 bytes in UTF-8, as are 80 euro signs below. With the 4 bytes that
        // come with a name the request is 244 bytes, over the limit although the character count
        // is far below it.
        QTest::newRow("file size, 120 umlauts") << "size" << QString(120, QChar(0xFC)) << false;
        QTest::newRow("file size, 80 euro signs") << "size" << QString(80, QChar(0x20AC)) << false;
        QTest::newRow("download, 255 characters") << "get" << chars255 << false;
        QTest::newRow("upload, 235 characters") << "put" << QString(235, QLatin1Char('u')) << false;
        QTest::newRow("upload, 1000 characters") << "put" << QString(1000, QLatin1Char('u')) << false;
        QTest::newRow("remove, 255 characters") << "remove" << chars255 << false;
        QTest::newRow("folder, 300 characters") << "cd" << QString(300, QLatin1Char('d')) << false;
        QTest::newRow("filter, 2000 characters") << "list" << QString(2000, QLatin1Char('*')) << false;
        QTest::newRow("filter, 100 euro signs") << "list" << QString(100, QChar(0x20AC)) << false;
        // Varied two-byte characters, so that the cipher's compression
        // cannot shrink the name below the limit.
        QString user;
        QRandomGenerator generator(17);
        // The characters lie in 0x100 to 0x7FF, each two bytes in UTF-8, so the name is 600 bytes
        // before encryption.
        for (int i = 0; i < 300; ++i)
            user.append(QChar(0x100 + generator.bounded(0x700)));
        QTest::newRow("user name, 300 characters") << "login" << user << false;
        // 238 leaves 4 of the 242 bytes for the rest of the request. An upload also carries a
        // 4-byte size, so its longest name is 234, and 235 above is the first length refused.
        QTest::newRow("folder at the limit") << "cd" << QString(238, QLatin1Char('d')) << true;
        QTest::newRow("upload at the limit") << "put" << QString(234, QLatin1Char('u')) << true;
    }

    void overlongNames()
    {
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(bool, result);
        QVERIFY(writeFile(remote("probe.bin"), "abc"));
        QVERIFY(writeFile(local("small.bin"), "xyz"));
        // The folder at the limit must exist for cd to succeed. Creating the 300-character one may
        // fail, which does not matter, as its request is refused anyway.
        if (operation == QLatin1String("cd"))
            QDir().mkpath(remote(argument));
        bool loggedIn = false;
        // Starts as the opposite of the expected result, so an operation that was never run fails
        // the comparison.
        bool done = !result;
        int probeSize = 0;
        bool probed = false;
        withFileClient([&](Modbus2FileClient &client) {
            loggedIn = client.login(User, Password);
            Modbus2FileEntry entry;
            int size = 0;
            // A cd goes back with "..", so that the probe below is looked up in the root again.
            // For login, done stays false only if the long name is refused and a normal login
            // works afterwards.
            if (operation == QLatin1String("size"))
                done = client.fileSize(argument, size);
            else if (operation == QLatin1String("get"))
                done = client.get(argument, local("got.bin"));
            else if (operation == QLatin1String("put"))
                done = client.put(local("small.bin"), argument);
            else if (operation == QLatin1String("remove"))
                done = client.remove(argument);
            else if (operation == QLatin1String("cd"))
                done = client.cd(argument) && client.cd(QStringLiteral(".."));
            else if (operation == QLatin1String("list"))
                done = client.listFirst(entry, {argument});
            else if (operation == QLatin1String("login"))
                done = client.login(argument, Password) || !client.login(User, Password);
            // Sent on the same connection after the operation: an answer shows that the connection
            // and its login have survived.
            probed = client.fileSize(QStringLiteral("probe.bin"), probeSize);
        });
        QVERIFY(loggedIn);
        QCOMPARE(done, result);
        QVERIFY(probed);
        QCOMPARE(probeSize, 3);
        // For uploads the disk must agree with the client: no file after a refusal, a file at the
        // limit.
        if (operation == QLatin1String("put"))
            QCOMPARE(QFileInfo::exists(remote(argument)), result);
        QFile::remove(remote(argument));
        QDir(remote(argument)).removeRecursively();
        QVERIFY(sessionsGone());
    }

    // A login belongs to its connection: another connection cannot use it,
    // and it ends when its connection closes.
    void loginPerConnection()
    {
        const quint16 port = m_server.serverPort();
        // These stay empty if the thread returns early, and the comparisons below then fail.
        Modbus2Data refused, served, afterClose;
        inThread([&] {
            Modbus2TcpClient a, b;
            if (!a.connectToHost(QStringLiteral("127.0.0.1"), port) || !b.connectToHost(QStringLiteral("127.0.0.1"), port))
                return;
            Modbus2FileClient client;
            client.setModbusClient(&a);
            if (!client.login(User, Password))
                return;
            Modbus2Data request;
            request.addShort(Modbus2FileServer::FileSize);
            request.addText(QStringLiteral("data.bin"));
            // Connection b asks while a is logged in, and a then sends the same request, so the
            // different answers can only come from the connection.
            b.readWrite(1, 499, 2, refused, 498, request, 1000);
            a.readWrite(1, 499, 2, served, 498, request, 1000);
            a.disconnectFromHost();
            b.disconnectFromHost();
        });
        QCOMPARE(QByteArray(refused), QByteArray::fromHex("00000000"));
        // 0x000186A0 is 100000, the size of the data.bin that toolClient uploaded, so this test
        // needs that one to have run before it.
        QCOMPARE(QByteArray(served), QByteArray::fromHex("000186A0"));
        QVERIFY(sessionsGone());
    }

    void libmodbusClient()
    {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", m_server.serverPort());
        QVERIFY(ctx);
        uint16_t command[1] = {511};
        // The answer is filled with nines so that the zeros expected below must have come from the
        // server.
        uint16_t answer[3] = {9, 9, 9};
        uint16_t declined[1] = {};
        int rc[2] = {};
        int error = 0;
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            rc[0] = modbus_write_and_read_registers(ctx, 497, 1, command, 499, 1, declined);
            // errno belongs to the thread, so it has to be kept here, before the next call can
            // change it; the test's thread would read its own.
            error = errno;
            rc[1] = modbus_write_and_read_registers(ctx, 498, 1, command, 499, 3, answer);
            modbus_close(ctx);
        });
        // Freed before the checks, since a failing check returns at once and would leak the
        // context.
        modbus_free(ctx);
        QCOMPARE(rc[0], -1);
        QCOMPARE(error, int(EMBXILADD));
        QCOMPARE(rc[1], 3);
        QCOMPARE(QList<uint16_t>(answer, answer + 3), (QList<uint16_t>{1, 0, 0}));
    }

    void pymodbusPeer()
    {
        QVERIFY(writeFile(local("big.bin"), randomBytes(1 << 20)));
        QVERIFY(QDir().mkpath(remote("folder")));
        QVERIFY(writeFile(remote("odd.bin"), "odd"));
        // Mode 0441, which a newly written file would not normally have.
        QFile::setPermissions(remote("odd.bin"), QFile::ReadOwner | QFile::ReadGroup | QFile::ExeOther);
        QProcess peer;
        // The key is passed as 16 hex digits, padded with zeros. The peer moves 1 MiB in both
        // directions, so it gets 120 s instead of the default 10.
        const bool ran = runPeer(peer, ZebTest::systemPython(),
                                 {QStringLiteral(ZEB_TEST_DIR "/fileservice_peer.py"), QString::number(m_server.serverPort()),
                                  User, Password, QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                                  QStringLiteral(CRYPT_PEER_DIR), m_root, local("big.bin"), local("big.back")},
                                 120000);
        const QString output = QString::fromUtf8(peer.readAllStandardOutput());
        QVERIFY2(ran, qPrintable(output + QString::fromUtf8(peer.readAllStandardError())));
        // Counted once the peer has ended, and not written as a fixed number, because the root
        // also holds what earlier tests left there.
        const int entries = QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"login ok", "put 1048576", "get 1048576", QStringLiteral("entries %1").arg(entries)}));
        QProcess cmp;
        // cmp exits with a non-zero code when files differ, which makes runPeer return false. The
        // first call checks the way back, the second what the server stored.
        QVERIFY(runPeer(cmp, QStringLiteral("cmp"), {local("big.bin"), local("big.back")}));
        QVERIFY(runPeer(cmp, QStringLiteral("cmp"), {local("big.bin"), remote("big.bin")}));
        QVERIFY(sessionsGone());
    }
};

ZEB_TEST_CLASS(TestFileServicePeers)

#include "tst_fileservicepeers.moc"
