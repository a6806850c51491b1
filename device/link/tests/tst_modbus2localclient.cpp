/*
 * Checks the local-socket Modbus client against a server thread that the tests script themselves.
 * A test starts a LocalPeer on the full socket path, waits until it listens and connects the
 * client by the bare name; what the client sends is recorded in the thread and read back under a
 * mutex. initTestCase() has to come first, because it moves the runtime folder from which
 * serverPath() builds the path.
 */
#include "zebtest.h"

#include "modbus2data.h"
#include "modbus2localclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace {

// A local-socket server of the test's own in a thread: each request read is
// answered with the pieces the test makes from it, 20 ms apart.
class LocalPeer : public QThread
{
public:
    using Reply = std::function<QList<QByteArray>(const QByteArray &request)>;

    LocalPeer(const QString &name, Reply reply)
        : m_name(name)
        , m_reply(std::move(reply))
    {
    }

    ~LocalPeer() override
    {
        // Both loops in run() look at the interruption flag about every 50 ms while idle, so
        // wait() ends soon. Joining here also keeps m_reply and m_requests alive until the thread
        // has stopped using them.
        requestInterruption();
        wait();
    }

    bool startListening()
    {
        start();
        // The socket is opened inside the thread, so a client that connects too early could find
        // no server. The wait lasts at most 500 times 10 ms, about 5 s; if listen() fails the flag
        // stays false and the full time passes.
        for (int i = 0; i < 500 && !m_listening; ++i)
            QThread::msleep(10);
        return m_listening;
    }

    QList<QByteArray> requests()
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

protected:
    void run() override
    {
        // Created in run() so that the server and its sockets belong to the thread that uses them.
        // No event loop runs here; the waitFor calls do the work.
        QLocalServer server;
        // A socket file left behind by a run that crashed would make listen() fail.
        QLocalServer::removeServer(m_name);
        m_listening = server.listen(m_name);
        if (!m_listening)
            return;
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(50))
                continue;
            QLocalSocket *socket = server.nextPendingConnection();
            while (!isInterruptionRequested() && socket->state() == QLocalSocket::ConnectedState) {
                if (!socket->waitForReadyRead(50))
                    continue;
                const QByteArray request = socket->readAll();
                {
                    QMutexLocker lock(&m_mutex);
                    m_requests.append(request);
                }
                // Called outside the lock, so requests() is not held up by the reply. An empty
                // list sends nothing and leaves the request open.
                const QList<QByteArray> pieces = m_reply(request);
                for (int i = 0; i < pieces.size(); ++i) {
                    if (i > 0)
                        QThread::msleep(20);
                    socket->write(pieces.at(i));
                    socket->waitForBytesWritten(1000);
                }
            }
            delete socket;
        }
    }

private:
    QString m_name;
    Reply m_reply;
    std::atomic<bool> m_listening{false};
    QMutex m_mutex;
    QList<QByteArray> m_requests;
};

// Function 3, address 0, two registers; the answer carries 4 data bytes, 10 and 20. The unit byte
// is not part of either and is put in front where a frame is needed.
const QByteArray ReadTwo = QByteArray::fromHex("0300000002");
const QByteArray AnswerPdu = QByteArray::fromHex("0304000A0014");

QString serverName()
{
    // The process id keeps test runs that go on at the same time apart.
    return QStringLiteral("zebtest-local-%1").arg(QCoreApplication::applicationPid());
}

// Where the client looks for a name without a path.
QString serverPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/')
           + serverName();
}

} // namespace

class TestModbus2LocalClient : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // A runtime folder of the test's own.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void answers_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("pdu");
        const QByteArray whole = QByteArray::fromHex("01") + AnswerPdu;
        QTest::newRow("whole") << QList<QByteArray>{whole} << true << AnswerPdu;
        // The first piece is 01 03 04 and ends right after the byte count, so recv() has to go on
        // reading for the other four bytes.
        QTest::newRow("two pieces") << QList<QByteArray>{whole.left(3), whole.mid(3)} << true << AnswerPdu;
        // The PDU is still handed out when the unit is wrong; just the result and the last error
        // tell the caller.
        QTest::newRow("other unit") << QList<QByteArray>{QByteArray::fromHex("02") + AnswerPdu} << false << AnswerPdu;
        QTest::newRow("unit only") << QList<QByteArray>{QByteArray::fromHex("01")} << false << QByteArray();
    }

    void answers()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, ok);
        QFETCH(QByteArray, pdu);
        LocalPeer peer(serverPath(), [&](const QByteArray &) { return pieces; });
        QVERIFY(peer.startListening());
        Modbus2LocalClient client;
        QVERIFY(client.connectToDevice(serverName(), 1000));
        QVERIFY(client.isConnected());
        QVERIFY(client.send(1, ReadTwo));
        Modbus2Data answer;
        QCOMPARE(client.recv(answer, 1000), ok);
        QCOMPARE(QByteArray(answer), pdu);
        if (!ok)
            QCOMPARE(client.lastError(), int(Modbus2Client::InvalidAnswer));
        // A local frame is the unit byte followed by the PDU, without checksum or header: 01 03 00
        // 00 00 02.
        QTRY_COMPARE(peer.requests(), QList<QByteArray>{QByteArray::fromHex("01") + ReadTwo});
    }

    void requestsThroughTheBase()
    {
        // The normal answer to function 16 is unit, function, address and count, which are the
        // first 6 bytes of the request.
        LocalPeer peer(serverPath(), [](const QByteArray &request) {
            // Registers 0 and 1 hold 10 and 20; a write is echoed.
            if (request.size() > 1 && request.at(1) == 16)
                return QList<QByteArray>{request.left(6)};
            return QList<QByteArray>{QByteArray::fromHex("01") + AnswerPdu};
        });
        QVERIFY(peer.startListening());
        Modbus2LocalClient client;
        QVERIFY(client.connectToDevice(serverName(), 1000));
        Modbus2Data data;
        QVERIFY(client.read(1, 0, 2, data, 1000));
        QCOMPARE(QByteArray(data), QByteArray::fromHex("000A0014"));
        QVERIFY(client.write(1, 0, QByteArray::fromHex("0001"), 1000));
    }

    void refusals()
    {
        Modbus2LocalClient never;
        QVERIFY(!never.send(1, ReadTwo));
        QCOMPARE(never.lastError(), int(Modbus2Client::NotValid));
        QVERIFY(!never.connectToDevice(serverName() + "-missing", 200));
        QVERIFY(!never.isConnected());

        // With no answer ever sent, the second send() below meets a request that is still open and
        // must be refused as busy.
        LocalPeer peer(serverPath(), [](const QByteArray &) { return QList<QByteArray>(); });
        QVERIFY(peer.startListening());
        Modbus2LocalClient client;
        QVERIFY(client.connectToDevice(serverName(), 1000));
        QVERIFY(client.send(1, ReadTwo));
        QVERIFY(!client.send(1, ReadTwo)); // the first answer was not fetched
        QCOMPARE(client.lastError(), int(Modbus2Client::Busy));
        client.disconnectFromDevice();
        QVERIFY(!client.isConnected());
    }
};

ZEB_TEST_CLASS(TestModbus2LocalClient)
#include "tst_modbus2localclient.moc"
