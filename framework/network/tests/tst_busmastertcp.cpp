#include "zebtest.h"

#include "jvnbusmasterext.h"
#include "jvntcpsocket.h"
#include "modbuspeers.h"

#include <atomic>
#include <memory>
#include <sys/socket.h>

namespace {

enum PeerMode { Correct, WrongTransaction, WrongLength, SplitReply, CloseMidFrame, Exception, Silent };
std::atomic<int> peerMode{Correct};

// Answers a read of two registers (0x0102, 0x0304) as the mode says.
void scriptedPeer(int socket, int, const char *bytes, int length)
{
    if (length < 8)
        return;
    QByteArray reply(bytes, 2);
    reply.append("\x00\x00\x00\x07", 4).append(bytes[6]).append("\x03\x04\x01\x02\x03\x04", 6);
    switch (peerMode.load()) {
    case WrongTransaction: reply[1] = char(reply.at(1) + 1); break;
    case WrongLength: reply[5] = 9; break;
    case Exception: reply = reply.left(4) + QByteArray("\x00\x03", 2) + bytes[6] + "\x83\x02"; break;
    case SplitReply:
        tcpsSend(socket, reply.constData(), 5);
        QThread::msleep(20);
        reply = reply.mid(5);
        break;
    case CloseMidFrame:
        tcpsSend(socket, reply.constData(), 4);
        shutdown(socket, SHUT_RDWR);
        return;
    case Silent: return;
    default: break;
    }
    tcpsSend(socket, reply.constData(), reply.size());
}

struct FrameLog
{
    QList<QByteArray> requests;
    QList<QByteArray> responses;
};

void logFrames(const unsigned char *request, int requestLength, const unsigned char *response,
               int responseLength, void *userData)
{
    auto *log = static_cast<FrameLog *>(userData);
    if (request)
        log->requests << QByteArray(reinterpret_cast<const char *>(request), requestLength);
    if (response)
        log->responses << QByteArray(reinterpret_cast<const char *>(response), responseLength);
}

} // namespace

class TestBusMasterTcp : public QObject
{
    Q_OBJECT

    int m_scriptedPort = 0;

private slots:
    void initTestCase()
    {
        m_scriptedPort = ZebTest::freeTcpPort();
        QCOMPARE(tcpsListen(m_scriptedPort, scriptedPeer), 0);
    }

    void libmodbusTcp()
    {
        const int port = ZebTest::freeTcpPort();
        std::unique_ptr<LibModbusServer> server(LibModbusServer::tcp(port));
        QVERIFY(server->isRunning());
        JvnBusMasterExt master;
        QCOMPARE(master.open("127.0.0.1", port), 0);

        short values[10] = {};
        QCOMPARE(master.readMultiple(1, 0, values, 10), 0);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(values[i], short(1000 + i));
        const short written[3] = {-1, 2, 300};
        QCOMPARE(master.writeMultiple(1, 20, written, 3), 0);
        QCOMPARE(server->registerValue(21), 2);
        QCOMPARE(master.writeSingle(1, 30, -5), 0);
        QCOMPARE(server->registerValue(30), 0xfffb);

        QCOMPARE(master.writeMultiple(1, 60), 0);
        QCOMPARE(master.setWord(11), 0);
        QCOMPARE(master.setWord(12), 0);
        QCOMPARE(master.sendMessage(), 0);
        QCOMPARE(server->registerValue(61), 12);

        float floats[2] = {};
        const float pi = 3.25f;
        QCOMPARE(master.readWriteMultiple(1, 70, floats, 1, 70, &pi, 1), 0);
        QCOMPARE(floats[0], 3.25f);

        QCOMPARE(master.readMultiple(1, 0, 3), 0);
        QCOMPARE(master.index(), 3);
        QCOMPARE(master.getShort(), 1000);
        QCOMPARE(master.getLong(), (1001 << 16) | 1002);

        short untouched = 5;
        QCOMPARE(master.readMultiple(1, 99, &untouched, 2), -1);
        QCOMPARE(untouched, short(5));
        QCOMPARE(master.close(), 0);
    }

    // Opening a TCP link restarts the process-wide transaction counter at 1.
    void transactionCounter()
    {
        FrameLog log;
        JvnBusMasterExt first;
        JvnBusMasterExt second;
        first.setMessageCallback(logFrames, &log);
        second.setMessageCallback(logFrames, &log);
        peerMode = Correct;
        QCOMPARE(first.open("127.0.0.1", m_scriptedPort), 0);
        QCOMPARE(first.readMultiple(1, 0, 2), 0);
        QCOMPARE(first.readMultiple(1, 0, 2), 0);
        QCOMPARE(second.open("127.0.0.1", m_scriptedPort), 0);
        QCOMPARE(second.readMultiple(1, 0, 2), 0);
        QCOMPARE(first.readMultiple(1, 0, 2), 0);
        QCOMPARE(log.requests.size(), 4);
        QCOMPARE(log.requests.at(0).toHex(' '), QByteArray("00 01 00 00 00 06 01 03 00 00 00 02"));
        QCOMPARE(log.requests.at(1).left(2).toHex(), QByteArray("0002"));
        QCOMPARE(log.requests.at(2).left(2).toHex(), QByteArray("0001"));
        QCOMPARE(log.requests.at(3).left(2).toHex(), QByteArray("0002"));
        QCOMPARE(log.responses.size(), 4);
        QCOMPARE(log.responses.at(0).toHex(' '), QByteArray("00 01 00 00 00 07 01 03 04 01 02 03 04"));
        first.close();
        second.close();
    }

    void hostilePeers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cursorResult");
        QTest::newRow("correct") << int(Correct) << 0;
        QTest::newRow("wrong transaction") << int(WrongTransaction) << -1;
        QTest::newRow("wrong length") << int(WrongLength) << -1;
        QTest::newRow("reply in two pieces") << int(SplitReply) << -1;
        QTest::newRow("closes mid-frame") << int(CloseMidFrame) << -1;
        QTest::newRow("exception") << int(Exception) << 0;
        QTest::newRow("silent") << int(Silent) << -1;
    }

    void hostilePeers()
    {
        QFETCH(int, mode);
        QFETCH(int, cursorResult);
        peerMode = mode;
        JvnBusMasterExt master;
        QCOMPARE(master.open("127.0.0.1", m_scriptedPort), 0);
        short values[2] = {9, 9};
        const int expected = mode == Correct ? 0 : -1;
        QCOMPARE(master.readMultiple(1, 0, values, 2), expected);
        QCOMPARE(values[0], short(mode == Correct ? 0x0102 : 9));
        if (mode != CloseMidFrame && mode != Silent) {
            QCOMPARE(master.readMultiple(1, 0, 2), cursorResult);
        }
        master.close();
    }

    void connectFailures()
    {
        JvnBusMasterExt master;
        QCOMPARE(master.open("127.0.0.1", ZebTest::freeTcpPort()), -1);
        QCOMPARE(master.close(), -1);
        QCOMPARE(master.open(static_cast<const char *>(nullptr), 502), -1);
        QCOMPARE(master.open("127.0.0.1", 0), -1);
    }
};

ZEB_TEST_CLASS(TestBusMasterTcp)
#include "tst_busmastertcp.moc"
