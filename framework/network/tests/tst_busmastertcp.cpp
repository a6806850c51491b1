#include "zebtest.h"

#include "jvnbusmasterext.h"
#include "jvntcpsocket.h"
#include "modbuspeers.h"

#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

enum PeerMode {
    Correct, WrongTransaction, WrongLength, SplitReply, CloseMidFrame, Exception, Silent,
    // Peers that leave bytes behind for later exchanges.
    AnswersTwice, FirstAnsweredTwice, StrayFrameAfterReply, OtherTransactionFirst, FloodThenReply,
    // Answers at once and sends the same reply again 50 ms later, before it
    // reads the next request.
    AnswersTwiceLate
};
std::atomic<int> peerMode{Correct};
std::atomic<int> peerRequests{0};
// Requests the peer has finished answering, extra frames included.
std::atomic<int> peerAnswered{0};
// Exchanges the master has finished: a second frame goes out only after the
// master took the reply, so the two never arrive as one read.
std::atomic<int> masterDone{0};

// Answers a read of two registers (0x0102, 0x0304) as the mode says.
void scriptedPeer(int socket, int, const char *bytes, int length)
{
    if (length < 8)
        return;
    // Counted only once the master's side holds every byte sent: a frame
    // handed to the loopback can still wait in the kernel's queue, and the
    // test's next request must meet the extra frames already there.
    struct Done
    {
        int socket;
        ~Done()
        {
            QDeadlineTimer deadline(2000);
            int unacknowledged = 0;
            while (ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 && !deadline.hasExpired())
                QThread::usleep(200);
            ++peerAnswered;
        }
    } done{socket};
    QByteArray reply(bytes, 2);
    reply.append("\x00\x00\x00\x07", 4).append(bytes[6]).append("\x03\x04\x01\x02\x03\x04", 6);
    QByteArray other = reply;
    other[0] = char(other.at(0) ^ 0x40);
    // Each send goes out at once, as a device's frames do.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const bool first = peerRequests.fetch_add(1) == 0;
    switch (peerMode.load()) {
    case AnswersTwice:
    case FirstAnsweredTwice:
    case StrayFrameAfterReply:
        tcpsSend(socket, reply.constData(), reply.size());
        if (peerMode == FirstAnsweredTwice && !first)
            return;
        // Apart from the reply, so that it is a frame of its own.
        {
            QDeadlineTimer taken(2000);
            while (masterDone.load() < peerRequests.load() && !taken.hasExpired())
                QThread::usleep(200);
        }
        if (peerMode == StrayFrameAfterReply)
            reply = other;
        break;
    case OtherTransactionFirst:
    case FloodThenReply:
        if (first) {
            const QByteArray stray = peerMode == FloodThenReply ? other.repeated(500) : other;
            tcpsSend(socket, stray.constData(), stray.size());
            QThread::msleep(10);
        }
        break;
    case AnswersTwiceLate:
        tcpsSend(socket, reply.constData(), reply.size());
        QThread::msleep(50);
        break;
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

    // Closes the link even when a comparison fails, as the peer's table
    // has room for ten connections only.
    using Closer = std::unique_ptr<JvnBusMasterExt, int (*)(JvnBusMasterExt *)>;
    static Closer closer(JvnBusMasterExt &master)
    {
        return Closer(&master, [](JvnBusMasterExt *m) { return m->close(); });
    }

    // Sets the peer's mode with its counters at zero and links the master.
    int openScripted(JvnBusMasterExt &master, int mode)
    {
        peerMode = mode;
        peerRequests = 0;
        peerAnswered = 0;
        masterDone = 0;
        return master.open("127.0.0.1", m_scriptedPort);
    }

    // The peer has sent all it meant to for the given number of requests.
    // Closing before then leaves its thread, and its entry of the shared
    // client table, waiting on frames that cannot be delivered.
    static bool peerFinished(int requests)
    {
        QDeadlineTimer deadline(5000);
        while (peerAnswered.load() < requests && !deadline.hasExpired())
            QThread::msleep(1);
        return peerAnswered.load() == requests;
    }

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

    // Peers that answer twice, send frames nobody asked for, or answer
    // another transaction first: whatever they leave on the connection is
    // dropped before the next request, and a late copy of a reply the
    // master already took is passed over, so only the exchange that met a
    // foreign frame fails (-1, as a wrong transaction number always does)
    // and the ones after it succeed.
    void laggingPeers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("results");
        // Whether the master pauses after each exchange until the peer has
        // sent all it meant to, as a poll cycle does.
        QTest::addColumn<bool>("pause");
        QTest::newRow("correct") << int(Correct) << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("answers every request twice") << int(AnswersTwice) << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("answers the first request twice") << int(FirstAnsweredTwice) << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("frame of another transaction after each reply")
            << int(StrayFrameAfterReply) << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("another transaction before the first reply")
            << int(OtherTransactionFirst) << QList<int>{-1, 0, 0, 0} << true;
        QTest::newRow("flood of other transactions before the first reply")
            << int(FloodThenReply) << QList<int>{-1, 0, 0, 0} << true;
        // The late copy reaches the master while it waits for the next
        // reply: a reply to a transaction it has finished, passed over.
        QTest::newRow("each reply again 50 ms later, exchanges back to back")
            << int(AnswersTwiceLate) << QList<int>{0, 0, 0, 0, 0, 0} << false;
    }

    void laggingPeers()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, results);
        QFETCH(bool, pause);
        FrameLog log;
        JvnBusMasterExt master;
        master.setMessageCallback(logFrames, &log);
        QCOMPARE(openScripted(master, mode), 0);
        const Closer closing = closer(master);
        QList<int> got;
        for (int i = 0; i < results.size(); ++i) {
            short values[2] = {9, 9};
            got << master.readMultiple(1, 0, values, 2);
            masterDone = i + 1;
            QCOMPARE(values[0], short(got.last() == 0 ? 0x0102 : 9));
            // A poll cycle: the peer's extra frames arrive before the next
            // request (on the loopback a sent frame is there at once).
            if (pause)
                QVERIFY(peerFinished(i + 1));
        }
        QCOMPARE(got, results);
        QVERIFY(peerFinished(results.size()));
        // Each request went out once, with the next transaction number.
        QCOMPARE(log.requests.size(), results.size());
        for (int i = 0; i < log.requests.size(); ++i)
            QCOMPARE(log.requests.at(i).left(2).toHex(), QByteArray::number(i + 1, 16).rightJustified(4, '0'));
    }

    // A reply of a transaction this master never sent still fails the
    // exchange, also when a late copy of a finished one came first.
    void foreignAfterLateCopy()
    {
        JvnBusMasterExt master;
        QCOMPARE(openScripted(master, AnswersTwiceLate), 0);
        const Closer closing = closer(master);
        QCOMPARE(master.readMultiple(1, 0, 2), 0);
        // Read by the peer once its late copy has gone out.
        peerMode = WrongTransaction;
        QCOMPARE(master.readMultiple(1, 0, 2), -1);
        peerMode = Correct;
        QCOMPARE(master.readMultiple(1, 0, 2), 0);
        QVERIFY(peerFinished(3));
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
