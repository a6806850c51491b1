// A client that pipelines requests and never reads its answers, against each
// stream server of the device (the tool's TCP and local-socket servers, the
// display's tool server): another client is answered within 1 s all along,
// and the server holds no more for the flooding connection than its bounds.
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
};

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
