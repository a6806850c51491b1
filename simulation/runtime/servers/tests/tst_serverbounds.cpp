// A client that pipelines requests and never reads its answers, against each
// stream server of the device (the tool's TCP and local-socket servers, the
// display's tool server): another client is answered within 1 s all along,
// and the server holds no more for the flooding connection than its bounds.
// Once such a client reads again, it gets every answer, in order.
#include "hmitoolserver.h"
#include "modbus2localserver.h"
#include "modbus2tcpserver.h"
#include "registerhandler.h"
#include "serverconnection.h"

#include "zebtest.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The next line of the peer's output, serving events meanwhile; empty when
// none came within timeout ms.
QString nextLine(QProcess &peer, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!peer.canReadLine() && clock.elapsed() < timeout && peer.state() != QProcess::NotRunning)
        QTest::qWait(5);
    return QString::fromLatin1(peer.readLine()).trimmed();
}

// One request of a second client and the time until its whole answer came;
// the answer is empty when it did not come within 3 s.
QByteArray exchange(QIODevice &socket, const QByteArray &request, int answerSize, qint64 *ms)
{
    QElapsedTimer clock;
    clock.start();
    socket.write(request);
    QByteArray answer;
    while (answer.size() < answerSize && clock.elapsed() < 3000) {
        QTest::qWait(1);
        answer += socket.readAll();
    }
    *ms = clock.elapsed();
    return answer;
}

// What one server under test offers.
struct Target
{
    QStringList peer;                          // flood_peer.py's first three arguments
    std::function<QIODevice *()> connect;      // a second client, connected
    QByteArray request;                        // its request: register 5, one register
    QByteArray answer;                         // and the answer to it
    std::function<int()> peak;                 // the server's most bytes held for a connection
    std::shared_ptr<QObject> keep;             // the server and its handler
    quint16 port = 0;                          // its TCP port, or
    QString path;                              // its socket file
    // Request i of a pipelining client (a read of 125 registers from a
    // register that changes with i, the transaction number i) and the
    // answer that belongs to it.
    std::function<QByteArray(int)> pipelined;
    std::function<QByteArray(int)> pipelinedAnswer;
};

// A connected, non-blocking socket whose receive buffer is small, so that
// answers the client leaves unread reach the server's bound soon.
int rawConnect(const Target &target)
{
    const int fd = ::socket(target.path.isEmpty() ? AF_INET : AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    int connected = -1;
    if (target.path.isEmpty()) {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(target.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    } else {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = target.path.toLocal8Bit();
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    if (connected != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// The answer of a read of 125 registers from register 1 + i % 800 (the
// test handler's registers hold their own numbers).
QByteArray registerRun(int i)
{
    QByteArray bytes("\x03\xfa", 2);
    const int first = 1 + i % 800;
    for (int r = first; r < first + 125; ++r)
        bytes.append(char(r >> 8)).append(char(r));
    return bytes;
}

QByteArray readRun(int i)
{
    const int first = 1 + i % 800;
    return QByteArray("\x03", 1) + char(first >> 8) + char(first) + QByteArray("\x00\x7d", 2);
}

QByteArray mbap(int i, const QByteArray &pdu)
{
    return QByteArray(1, char(i >> 8)) + char(i) + QByteArray(2, '\0') + char((pdu.size() + 1) >> 8)
        + char(pdu.size() + 1) + '\x01' + pdu;
}

} // namespace

class TestServerBounds : public QObject
{
    Q_OBJECT

private slots:
    void floodingPeer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("tool TCP server") << "Modbus2TcpServer";
        QTest::newRow("tool local server") << "Modbus2LocalServer";
        QTest::newRow("display tool server") << "HmiToolServer";
    }

    void floodingPeer()
    {
        QFETCH(QString, server);
        QTemporaryDir dir;
        Target target = makeTarget(server, dir.path());
        QVERIFY(target.connect);

        QProcess peer;
        peer.start(ZebTest::systemPython(), QStringList{QStringLiteral(ZEB_TEST_DIR "/flood_peer.py")} + target.peer);
        QVERIFY(peer.waitForStarted());
        QCOMPARE(nextLine(peer, 10000), QStringLiteral("connected"));

        // Another client all along: while the peer floods, until the
        // server holds answers at its bound (and so reads the peer no
        // more), and on for a while after.
        std::unique_ptr<QIODevice> other(target.connect());
        QVERIFY(other);
        QElapsedTimer clock;
        clock.start();
        qint64 bound = -1;
        int exchanges = 0;
        while (clock.elapsed() < 60000 && (bound < 0 || clock.elapsed() < bound + 500)) {
            qint64 ms = 0;
            QCOMPARE(exchange(*other, target.request, target.answer.size(), &ms).toHex(' '),
                     target.answer.toHex(' '));
            QVERIFY2(ms < 1000, qPrintable(QStringLiteral("answered after %1 ms").arg(ms)));
            ++exchanges;
            if (bound < 0 && target.peak() >= ServerConnection::MaxUnsent)
                bound = clock.elapsed();
            QTest::qWait(20);
        }
        peer.kill();
        peer.waitForFinished();
        // Never more than the bound, one read ahead and one answer.
        const int peak = target.peak();
        QVERIFY2(bound >= 0, qPrintable(QStringLiteral("the bound was not reached: %1 bytes held").arg(peak)));
        QVERIFY2(peak <= ServerConnection::MaxUnsent + ServerConnection::ReadAhead + 260,
                 qPrintable(QString::number(peak)));
        qInfo().noquote() << server << exchanges << "exchanges, the bound reached after" << bound << "ms; peak held"
                          << peak;
    }

    // A client that pipelines requests without reading until the server
    // holds answers at its bound, then reads: the server serves it again,
    // and every answer comes, in the order of the requests, those sent
    // while it waited and those sent after.
    void servedAgainInOrder_data() { floodingPeer_data(); }

    void servedAgainInOrder()
    {
        QFETCH(QString, server);
        QTemporaryDir dir;
        Target target = makeTarget(server, dir.path());
        QVERIFY(target.pipelined);
        const int fd = rawConnect(target);
        QVERIFY(fd >= 0);
        // What is sent and how far, what came back and how many answers of
        // it were checked.
        QByteArray out;
        int outDone = 0;
        int requests = 0;
        QByteArray in;
        int answers = 0;
        auto sendSome = [&](int upTo) {
            for (;;) {
                if (outDone == out.size()) {
                    if (requests == upTo)
                        return;
                    out = target.pipelined(requests++);
                    outDone = 0;
                }
                const ssize_t n = ::send(fd, out.constData() + outDone, size_t(out.size() - outDone), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                outDone += int(n);
            }
        };
        QElapsedTimer clock;
        clock.start();
        while (target.peak() < ServerConnection::MaxUnsent && clock.elapsed() < 60000) {
            sendSome(requests + 64);
            QTest::qWait(1);
        }
        QVERIFY2(target.peak() >= ServerConnection::MaxUnsent,
                 qPrintable(QStringLiteral("the bound was not reached: %1 bytes held after %2 requests")
                                .arg(target.peak())
                                .arg(requests)));
        const int waiting = requests;
        // Another client is served meanwhile.
        std::unique_ptr<QIODevice> other(target.connect());
        QVERIFY(other);
        qint64 ms = 0;
        QCOMPARE(exchange(*other, target.request, target.answer.size(), &ms).toHex(' '), target.answer.toHex(' '));
        // Reading again, and a thousand requests more.
        const int total = waiting + 1000;
        const int answerSize = target.pipelinedAnswer(0).size();
        while (answers < total && clock.elapsed() < 120000) {
            sendSome(total);
            char buffer[65536];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                in.append(buffer, int(n));
            QVERIFY2(n != 0, qPrintable(QStringLiteral("closed after %1 answers").arg(answers)));
            int at = 0;
            for (; in.size() - at >= answerSize; at += answerSize, ++answers) {
                if (in.mid(at, answerSize) != target.pipelinedAnswer(answers)) {
                    ::close(fd);
                    QFAIL(qPrintable(QStringLiteral("answer %1 of %2: %3 instead of %4")
                                         .arg(answers)
                                         .arg(total)
                                         .arg(QString::fromLatin1(in.mid(at, answerSize).toHex(' ')),
                                              QString::fromLatin1(target.pipelinedAnswer(answers).toHex(' ')))));
                }
            }
            in.remove(0, at);
            QTest::qWait(1);
        }
        ::close(fd);
        QVERIFY2(answers == total, qPrintable(QStringLiteral("%1 answers of %2").arg(answers).arg(total)));
        QVERIFY(in.isEmpty());
        qInfo().noquote() << server << waiting << "requests sent until the bound," << total << "answered in order";
    }

private:
    static Target makeTarget(const QString &server, const QString &folder)
    {
        Target target;
        if (server == QLatin1String("Modbus2TcpServer") || server == QLatin1String("Modbus2LocalServer")) {
            auto handler = std::make_shared<RegisterHandler>();
            if (server == QLatin1String("Modbus2TcpServer")) {
                auto *tcp = new Modbus2TcpServer(handler.get());
                tcp->addHandler(handler.get());
                if (!tcp->listen(QHostAddress::LocalHost, 0))
                    return target;
                const quint16 port = tcp->serverPort();
                target.peer = QStringList{"tcp", QString::number(port), "mbap"};
                target.connect = [port]() -> QIODevice * { return connectTcp(port); };
                target.request = hex("0042 0000 0006 01 03 0005 0001");
                target.answer = hex("0042 0000 0005 01 03 02 0005");
                target.peak = [tcp] { return tcp->peakHeldBytes(); };
                target.port = port;
                target.pipelined = [](int i) { return mbap(i, readRun(i)); };
                target.pipelinedAnswer = [](int i) { return mbap(i, registerRun(i)); };
            } else {
                auto *local = new Modbus2LocalServer(handler.get());
                local->addHandler(handler.get());
                const QString path = folder + QStringLiteral("/ToolServer1");
                if (!local->listen(path))
                    return target;
                target.peer = QStringList{"unix", path, "local"};
                target.connect = [path]() -> QIODevice * {
                    auto *socket = new QLocalSocket;
                    socket->connectToServer(path);
                    if (!socket->waitForConnected(3000)) {
                        delete socket;
                        return nullptr;
                    }
                    return socket;
                };
                target.request = hex("01 03 0005 0001");
                target.answer = hex("01 03 02 0005");
                target.peak = [local] { return local->peakHeldBytes(); };
                target.path = path;
                target.pipelined = [](int i) { return QByteArray(1, '\x01') + readRun(i); };
                target.pipelinedAnswer = [](int i) { return QByteArray(1, '\x01') + registerRun(i); };
                QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
                QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
            }
            target.keep = handler;
            return target;
        }
        // The display's tool server serves in a thread of its own; its reads
        // answer no register bytes.
        auto tool = std::make_shared<HmiToolServer>(folder, nullptr);
        if (!tool->listen(QStringLiteral("127.0.0.1"), 0))
            return target;
        const quint16 port = tool->serverPort();
        target.peer = QStringList{"tcp", QString::number(port), "mbap"};
        target.connect = [port]() -> QIODevice * { return connectTcp(port); };
        target.request = hex("0042 0000 0006 01 03 0005 0001");
        target.answer = hex("0042 0000 0003 01 03 00");
        HmiToolServer *raw = tool.get();
        target.peak = [raw] { return raw->peakHeldBytes(); };
        target.port = port;
        target.pipelined = [](int i) { return mbap(i, readRun(i)); };
        target.pipelinedAnswer = [](int i) { return mbap(i, QByteArray("\x03\x00", 2)); };
        target.keep = tool;
        return target;
    }

    static QIODevice *connectTcp(quint16 port)
    {
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, port);
        if (!socket->waitForConnected(3000)) {
            delete socket;
            return nullptr;
        }
        return socket;
    }
};

ZEB_TEST_CLASS(TestServerBounds)
#include "tst_serverbounds.moc"
