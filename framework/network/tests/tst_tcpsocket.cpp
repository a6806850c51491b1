#include "zebtest.h"

#include "jvntcpsocket.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <vector>

namespace {

// Holding register i (0-based) holds 10 * (i + 1).
void registerResponder(int socket, int, const char *bytes, int length)
{
    if (length < 12 || bytes[7] != 3) {
        if (length >= 8) {
            const char exception[] = {bytes[0], bytes[1], 0, 0, 0, 3, bytes[6],
                                      char(bytes[7] | 0x80), 1};
            tcpsSend(socket, exception, sizeof exception);
        }
        return;
    }
    const int start = (uint8_t(bytes[8]) << 8) | uint8_t(bytes[9]);
    const int count = (uint8_t(bytes[10]) << 8) | uint8_t(bytes[11]);
    QByteArray reply(bytes, 2);
    reply.append('\0').append('\0').append(char((3 + 2 * count) >> 8)).append(char(3 + 2 * count));
    reply.append(bytes[6]).append('\x03').append(char(2 * count));
    for (int i = 0; i < count; ++i) {
        const int value = 10 * (start + i + 1);
        reply.append(char(value >> 8)).append(char(value));
    }
    tcpsSend(socket, reply.constData(), reply.size());
}

void echo(int socket, int, const char *bytes, int length)
{
    tcpsSend(socket, bytes, length);
}

// Sends one byte and waits for its echo: true when the server serves us.
bool served(int socket)
{
    if (tcpsSend(socket, "x", 1) != 1)
        return false;
    char buffer[8];
    int size = sizeof buffer;
    return tcpsRecv(socket, buffer, &size, 2000) == 0 && size == 1;
}

// A connection that the server serves; entries of clients that have just
// gone are freed by their threads, so a refusal is tried again for a while.
int servedClient(int port)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int socket = tcpsConnect("127.0.0.1", port);
        if (socket && served(socket))
            return socket;
        tcpsDisconnect(socket);
        QTest::qWait(20);
    }
    return 0;
}

} // namespace

class TestTcpSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(tcpsInit(), 0);
    }

    // mbpoll, a real Modbus TCP client, reads what our responder serves.
    void mbpollReadsListenServer()
    {
        const QString mbpoll = ZebTest::requireProgram("mbpoll");
        QVERIFY(!mbpoll.isEmpty());
        const int port = ZebTest::freeTcpPort();
        QCOMPARE(tcpsListen(port, registerResponder), 0);
        QProcess client;
        client.start(mbpoll, {"-m", "tcp", "-p", QString::number(port), "-a", "1", "-r", "1",
                              "-c", "10", "-1", "127.0.0.1"});
        QVERIFY(client.waitForFinished(10000));
        const QString output = QString::fromLocal8Bit(client.readAllStandardOutput());
        QCOMPARE(client.exitCode(), 0);
        QRegularExpression line("^\\[(\\d+)\\]:\\s+(-?\\d+)", QRegularExpression::MultilineOption);
        int seen = 0;
        for (auto it = line.globalMatch(output); it.hasNext(); ++seen) {
            const auto match = it.next();
            QCOMPARE(match.captured(2).toInt(), 10 * match.captured(1).toInt());
        }
        QCOMPARE(seen, 10);
    }

    // Ten clients are served; the eleventh is refused, not stored past the
    // table, and a freed entry takes the next client.
    void eleventhClientRefused()
    {
        const int port = ZebTest::freeTcpPort();
        QCOMPARE(tcpsListen(port, echo), 0);
        std::vector<int> clients;
        for (int i = 0; i < 10; ++i) {
            clients.push_back(servedClient(port));
            QVERIFY(clients.back());
        }
        const int eleventh = tcpsConnect("127.0.0.1", port);
        QVERIFY(eleventh);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!served(eleventh));
        QVERIFY(timer.elapsed() < 1500); // closed by the server, not timed out
        tcpsDisconnect(eleventh);

        tcpsDisconnect(clients.back());
        clients.pop_back();
        clients.push_back(servedClient(port));
        QVERIFY(clients.back());
        for (int socket : clients)
            tcpsDisconnect(socket);
    }

    void receiveTimesOut()
    {
        const int port = ZebTest::freeTcpPort();
        QCOMPARE(tcpsListen(port, [](int, int, const char *, int) {}), 0);
        const int socket = tcpsConnect("127.0.0.1", port);
        QVERIFY(socket);
        char buffer[16];
        int size = sizeof buffer;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(tcpsRecv(socket, buffer, &size, 150), -1);
        QVERIFY(timer.elapsed() >= 149);
        QCOMPARE(size, 0);
        size = 0;
        QCOMPARE(tcpsRecv(socket, buffer, &size, 10), -1);
        QCOMPARE(tcpsRecv(socket, buffer, nullptr, 10), -1);
        tcpsDisconnect(socket);
    }

    void failures()
    {
        QCOMPARE(tcpsConnect("127.0.0.1", ZebTest::freeTcpPort()), 0);
        QCOMPARE(tcpsConnect(nullptr, 502), 0);
        QCOMPARE(tcpsConnect("127.0.0.1", 70000), 0);
        QCOMPARE(tcpsSend(0, "x", 1), -1);
        // A port that is taken is reported, not passed over in silence.
        const int port = ZebTest::freeTcpPort();
        QCOMPARE(tcpsListen(port, echo), 0);
        QCOMPARE(tcpsListen(port, echo), -1);
        QCOMPARE(tcpsListen(0, echo), -1);
    }
};

ZEB_TEST_CLASS(TestTcpSocket)
#include "tst_tcpsocket.moc"
