// The display's Modbus transport and client: frames byte for byte, the
// answers as the runtime's server, a TCP server (pymodbus) and a raw socket
// give them, the connected flag, the reconnect and the slots' lines.

#include "amodbusclient.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiresponder.h"
#include "linkedclient.h"
#include "zebtest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace HmiLib2;

// Makes the mode storable in a QVariant, the form in which Qt Test carries table values and signal
// arguments.
Q_DECLARE_METATYPE(HmiResponder::Mode)

namespace {

// A pymodbus 3.0 TCP server on 127.0.0.1: holding registers from 0, unit 1,
// registers 246.. hold 1, 2, 3, ...
const char PymodbusServer[] = R"(
import sys, asyncio
from pymodbus.server import StartAsyncTcpServer
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, ModbusServerContext
async def main():
    block = ModbusSequentialDataBlock(0, [0] * 1000)
    for i in range(10):
        block.setValues(246 + i, [i + 1])
    context = ModbusServerContext(slaves={1: ModbusSlaveContext(hr=block, zero_mode=True)}, single=False)
    await StartAsyncTcpServer(context, address=("127.0.0.1", int(sys.argv[1])))
asyncio.run(main())
)";

// Tries real connections until one is accepted, because a started process is not yet a listening
// one. The 10 s limit is checked between attempts, so the last one may run past it by up to 200 ms
// plus the pause. The probe lives for one round, so its connection is dropped again at once.
bool waitForPort(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return true;
        // A refused connection fails immediately; without this pause the loop would spin at full
        // speed while the server is still loading.
        QTest::qWait(50);
    }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row. The tests build their own client and peer as
// locals, so neither links nor the client singleton carry over from one test to the next.
class TestHmiClient : public QObject
{
    Q_OBJECT

private slots:
    // The responder is running but the client is never told to connect. Reads must then come back
    // empty and writes false, and the empty frame log proves that nothing reached a server on the
    // quiet.
    void noConnection()
    {
        HmiResponder responder;
        QVERIFY(responder.start());
        HmiClient client;
        QVERIFY(!client.isConnected());
        QCOMPARE(client.readRegisters(2048, 4).size(), 0);
        QVERIFY(!client.writeShort(249, 3));
        QCOMPARE(client.readWriteRegisters(401, 2, 401, hexBytes("1905 0000")).size(), 0);
        QVERIFY(responder.frames().isEmpty());
    }

    void localReadBytes()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.setWords(246, {6, 0, 0x1234, -2}));
        const HmiModbusData data = link.client->readRegisters(246, 4);
        // Registers travel high byte first, and negative words in two's complement: -2 becomes
        // fffe. The read position must still be at 0, so that the caller's first extraction starts
        // with register 246.
        QCOMPARE(data.data(), hexBytes("0006 0000 1234 fffe"));
        QCOMPARE(data.pos(), 0);
        // A local link carries the bare frame, without MBAP header or checksum: unit 1, function
        // 3, address 00F6 = 246, count 4.
        QCOMPARE(link.responder.frames(), QList<QByteArray>{hexBytes("01 03 00 F6 00 04")});
        QVERIFY(link.responder.errors().isEmpty());
    }

    // What a read makes of each kind of answer (2 registers at 246).
    void readAnswers_data()
    {
        // An accepted answer yields its data without unit, function and byte count; an exception
        // for the function asked yields its one code byte; the rest yields nothing. A caller can
        // therefore tell an exception from a failure by the size: 1 against 0.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("register data") << hexBytes("01 03 04 00 01 00 02") << hexBytes("0001 0002");
        QTest::newRow("exception") << hexBytes("01 83 02") << hexBytes("02");
        QTest::newRow("echo") << hexBytes("01 03 00 F6 00 02") << QByteArray();
        // The count promises 6 bytes but 4 follow, so the data must not be handed out as a shorter
        // read.
        QTest::newRow("byte count beyond the data") << hexBytes("01 03 06 00 01 00 02") << QByteArray();
        QTest::newRow("other unit") << hexBytes("02 03 04 00 01 00 02") << QByteArray();
        QTest::newRow("other function") << hexBytes("01 04 04 00 01 00 02") << QByteArray();
        // 90 is function 16 with the exception bit 80 set, so it does not answer a request of
        // function 3, whose exception is 83.
        QTest::newRow("other exception") << hexBytes("01 90 02") << QByteArray();
        QTest::newRow("one byte") << hexBytes("01") << QByteArray();
        QTest::newRow("no registers") << hexBytes("01 03 00") << QByteArray();
    }

    void readAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        LinkedClient link;
        QVERIFY(link.open());
        // The rule is keyed on the first two bytes of the request, unit 1 and function 3, and puts
        // the row's bytes in place of the register data.
        QVERIFY(link.responder.addRule(hexBytes("0103"), answer));
        // Answers whose end the bytes leave open end at the wait.
        QCOMPARE(link.client->transport()->transfer(hexBytes("01 03 00 F6 00 02"), 300), result);
    }

    // What a write makes of each kind of answer (5 registers at 401).
    void writeAnswers_data()
    {
        // A write succeeds on an exact echo of unit, function, address and count: 01 10, 0191 =
        // 401, 0005. The failing echo rows change one of these fields at a time, so a check that
        // was dropped shows up as one named row.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("echo") << hexBytes("01 10 01 91 00 05") << true;
        QTest::newRow("exception") << hexBytes("01 90 02") << false;
        QTest::newRow("register data") << hexBytes("01 10 04 00 01 00 02") << false;
        QTest::newRow("echo of other registers") << hexBytes("01 10 01 92 00 05") << false;
        QTest::newRow("echo of another count") << hexBytes("01 10 01 91 00 04") << false;
        QTest::newRow("echo of another unit") << hexBytes("02 10 01 91 00 05") << false;
        QTest::newRow("echo of function 6") << hexBytes("01 06 01 91 00 05") << false;
    }

    void writeAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, result);
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.addRule(hexBytes("0110"), answer));
        // The count is derived from the data: 10 bytes make 5 registers, which is what the echo
        // has to repeat.
        QCOMPARE(link.client->writeData(401, hexBytes("0001 0002 0003 0004 0005")), result);
        // The log must hold exactly one frame in the failing rows too, so a rejected answer does
        // not make the client send the write again. The 0a before the data is its length in bytes.
        QCOMPARE(link.responder.frames(), QList<QByteArray>{hexBytes("01 10 01 91 00 05 0a 0001 0002 0003 0004 0005")});
    }

    // Random answers, most of them broken: the result is empty, one
    // exception byte, or register data the answer carries, and the next
    // good exchange is not disturbed.
    void randomAnswers()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // 6 lies at 246 and 1 at 251 with zeros between, so the two values read after the loop
        // cannot come from a neighbouring register.
        QVERIFY(link.responder.setWords(246, {6, 0, 0, 0, 0, 1}));
        AModbusClient *transport = link.client->transport();
        // The fixed seed gives the same answers on each run, so a failing round can be repeated.
        QRandomGenerator random(71);
        for (int round = 0; round < 150; ++round) {
            // The upper bound is exclusive: answers are 1 to 39 bytes long.
            QByteArray answer(int(random.bounded(1, 40)), '\0');
            for (char &byte : answer)
                byte = char(random.bounded(256));
            // Mostly our unit and function, so that the deeper checks run.
            if (round % 2 == 0 && answer.size() >= 2) {
                // Rounds divisible by 4 look like register data (function 3), the other even
                // rounds like an exception (83). Odd rounds stay fully random.
                answer[0] = 1;
                answer[1] = char(round % 4 == 0 ? 3 : 0x83);
            }
            QVERIFY(link.responder.addRule(hexBytes("0103"), answer));
            // A broken answer may use up the whole wait; at 20 ms, 150 rounds wait about 3 s at
            // worst.
            const QByteArray result = transport->transfer(hexBytes("01 03 00 F6 00 06"), 20);
            if (!result.isEmpty()) {
                // The result must be an unbroken piece of the answer, so bytes left from an
                // earlier round or made up by the parser are caught.
                QVERIFY2(answer.contains(result), answer.toHex().constData());
                // One byte may be an exception code, which has no byte count; anything longer must
                // match the count in the answer's third byte.
                QVERIFY(result.size() == 1 || result.size() == quint8(answer.at(2)));
            }
        }
        // Lets leftover bytes of the last rounds arrive first, so that the good exchange has to
        // cope with them.
        QTest::qWait(50);
        // No client is passed here; link.open() has already checked that its client is the
        // process's singleton.
        HmiDataClient data;
        QCOMPARE(data.readStatus(), 6);
        QCOMPARE(data.deviceLanguage(), 1);
    }

    // The rules give no bytes of their own, so the responder's regular answer is what gets split.
    // Ten registers must arrive as all 20 bytes, not as the first piece, and a write whose echo
    // comes in pieces must still count as done.
    void splitAnswerIsWhole()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.setWords(2048, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QVERIFY(link.responder.addRule(hexBytes("0103"), QByteArray(), HmiResponder::Mode::Split));
        QCOMPARE(link.client->readRegisters(2048, 10).size(), 20);
        QVERIFY(link.responder.addRule(hexBytes("0110"), QByteArray(), HmiResponder::Mode::Split));
        QVERIFY(link.client->writeShort(249, 3));
        QCOMPARE(link.responder.words(249, 1), QVector<int>{3});
    }

    // The late answer has the unit, function and byte count that the next read expects, and a
    // local frame has no transaction id to tell them apart. Its values are 0063 while the
    // registers hold 6 and 7, so stale bytes taken for the new answer would show.
    void lateBytesDoNotConfuseTheNext()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.setWords(246, {6, 7}));
        QVERIFY(link.responder.addRule(hexBytes("0103"), hexBytes("01 03 04 00 63 00 63"), HmiResponder::Mode::Late,
                                       1, 200));
        AModbusClient *transport = link.client->transport();
        // The wait of 50 ms ends well before the answer, which is delayed by 200 ms.
        QCOMPARE(transport->transfer(hexBytes("01 03 00 F6 00 02"), 50), QByteArray());
        // The late answer arrives while nobody waits for it.
        QTest::qWait(400);
        QCOMPARE(link.client->readRegisters(246, 2).data(), hexBytes("0006 0007"));
    }

    void silenceEndsAtTheWait()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.addRule(hexBytes("0110"), QByteArray(), HmiResponder::Mode::Silence));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(link.client->transport()->transfer(hexBytes("01 10 00 F9 00 01 02 00 03"), 200), QByteArray());
        // The lower bound leaves room for timer slack under the 200 ms asked for; the upper one is
        // wide enough for a busy machine, yet fails if the call hangs.
        QVERIFY(timer.elapsed() >= 150);
        QVERIFY(timer.elapsed() < 3000);
    }

    // Frames the display must never send: a byte count that wraps.
    void oversizedRequestsAreRefusedUnsent()
    {
        LinkedClient link;
        QVERIFY(link.open());
        AModbusClient *transport = link.client->transport();
        // 248 bytes are 124 registers, one more than Modbus allows in a function 16 request. The
        // 246 bytes written below are 123 registers, the largest legal write, so the two calls pin
        // the limit from both sides.
        QVERIFY(!transport->writeMultipleRegisters(1, 401, QByteArray(248, '\0')));
        QVERIFY(!transport->writeMultipleRegisters(1, 401, QByteArray()));
        // A read may ask for 125 registers at most, as their 250 bytes must fit the answer's
        // one-byte count; 126 is the first refused value, here and in the combined call.
        QCOMPARE(transport->readHoldingRegisters(1, 2048, 126), QByteArray());
        QCOMPARE(transport->readWriteMultipleRegisters(1, 401, 126, 401, hexBytes("0001")), QByteArray());
        // This has to be checked before the legal write below, which does reach the log.
        QVERIFY(link.responder.frames().isEmpty());
        QVERIFY(transport->writeMultipleRegisters(1, 4000, QByteArray(246, '\1')));
        QVERIFY(link.responder.errors().isEmpty());
    }

    void tcpFrames()
    {
        HmiResponder responder;
        QVERIFY(responder.startTcp());
        QVERIFY(responder.setWords(246, {5, 6, 7, 8}));
        AModbusClient transport;
        QVERIFY(transport.connectToHost(QStringLiteral("127.0.0.1:%1").arg(responder.port()), 2000));
        QCOMPARE(transport.readHoldingRegisters(1, 246, 4), hexBytes("0005 0006 0007 0008"));
        // The header is transaction id 1, protocol 0 and length 6, which counts the bytes after
        // the length field, from the unit to the end.
        QCOMPARE(responder.frames().value(0), hexBytes("00 01 00 00 00 06 01 03 00 F6 00 04"));
        // An answer carrying another transaction id is no answer.
        QVERIFY(responder.addTransactionIdRule(hexBytes("0103"), 7));
        QCOMPARE(transport.readHoldingRegisters(1, 246, 4), QByteArray());
        // The request whose answer was rejected has used up id 2, so the write after it carries 3.
        // Reusing an id would let a delayed answer match the wrong request.
        QCOMPARE(responder.frames().value(1).left(2), hexBytes("0002"));
        QVERIFY(transport.writeMultipleRegisters(1, 249, hexBytes("0003")));
        QCOMPARE(responder.frames().value(2), hexBytes("0003 0000 0009 01 10 00 F9 00 01 02 00 03"));
    }

    // Broken MBAP headers from a raw socket: id, protocol and length checked.
    void tcpHeaders_data()
    {
        // A new transport's first request carries id 1, so the rows are built around 0001. In the
        // good row the length 7 covers unit, function, byte count and four data bytes; the length
        // rows announce one byte less and two more than that.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("good") << hexBytes("0001 0000 0007 01 03 04 00 01 00 02") << hexBytes("00010002");
        QTest::newRow("transaction id 2") << hexBytes("0002 0000 0007 01 03 04 00 01 00 02") << QByteArray();
        QTest::newRow("protocol 1") << hexBytes("0001 0001 0007 01 03 04 00 01 00 02") << QByteArray();
        QTest::newRow("length short") << hexBytes("0001 0000 0006 01 03 04 00 01 00 02") << QByteArray();
        QTest::newRow("length long") << hexBytes("0001 0000 0009 01 03 04 00 01 00 02") << QByteArray();
        QTest::newRow("header only") << hexBytes("0001 0000") << QByteArray();
        QTest::newRow("exception") << hexBytes("0001 0000 0003 01 83 02") << hexBytes("02");
    }

    void tcpHeaders()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        AModbusClient transport;
        QVERIFY(transport.connectToHost(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 2000));
        QVERIFY(server.waitForNewConnection(2000));
        QTcpSocket *peer = server.nextPendingConnection();
        // The peer answers from the event loop, which a client that does
        // not block runs while it waits.
        QTimer::singleShot(0, peer, [peer, answer] {
            // The timer fires once the event loop runs, which is inside transfer(). Client and
            // peer share this thread, so a blocking wait would keep the answer from ever being
            // written.
            peer->write(answer);
            peer->flush();
        });
        transport.setBlocking(false);
        const QByteArray got = transport.transfer(hexBytes("01 03 00 F6 00 02"), 500);
        QCOMPARE(got, result);
    }

    // The 65536th request carries id 0, and its answer is taken.
    void transactionIdWraps()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port is left at 0 for the system to choose; getsockname() then writes the chosen one
        // into address, from where the connect below takes it.
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 1) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0);
        // Written by the peer thread and read by the test, hence atomic. Starting at -1 keeps the
        // first id from counting as a wrap.
        std::atomic<int> lastId(-1);
        std::atomic<int> wraps(0);
        // A peer of its own thread: every request of 12 bytes is answered
        // with its id and one register.
        std::thread peer([&] {
            const int fd = ::accept(listener, nullptr, nullptr);
            unsigned char request[12];
            for (;;) {
                size_t got = 0;
                // TCP keeps no message borders, so a read may return part of a request. The 12
                // bytes are the 7-byte header including the unit, then function, address and
                // count.
                while (got < sizeof request) {
                    const ssize_t n = ::read(fd, request + got, sizeof request - got);
                    // The client's disconnect ends the read with 0, which is how the thread
                    // normally finishes.
                    if (n <= 0) {
                        ::close(fd);
                        return;
                    }
                    got += size_t(n);
                }
                const int id = (request[0] << 8) | request[1];
                if (id < lastId)
                    ++wraps;
                lastId = id;
                // Length 5 covers unit, function, byte count 2 and the register's two bytes.
                const unsigned char answer[] = {request[0], request[1], 0, 0, 0, 5, 1, 3, 2, 0, 1};
                if (::write(fd, answer, sizeof answer) != sizeof answer)
                    break;
            }
            ::close(fd);
        });
        AModbusClient transport;
        const bool connected =
            transport.connectToHost(QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port)), 2000);
        int good = 0;
        // Results are counted, not checked, inside the loop: a failing QVERIFY returns from the
        // test, and destroying a std::thread that was not joined terminates the process. The
        // checks therefore follow join().
        for (int i = 0; connected && i < 65536; ++i)
            good += transport.readHoldingRegisters(1, 246, 1) == hexBytes("0001") ? 1 : 0;
        transport.disconnectFromHost();
        // Without a connection the peer still sits in accept(); shutting the listener down wakes
        // it, and its read on the invalid descriptor then ends the thread. Otherwise join() would
        // hang.
        if (!connected)
            ::shutdown(listener, SHUT_RDWR);
        peer.join();
        ::close(listener);
        QVERIFY(connected);
        QCOMPARE(good, 65536);
        // Ids run 1, 2, ... 65535, 0: the last is 0, and the id falls below its predecessor
        // exactly once.
        QCOMPARE(lastId.load(), 0);
        QCOMPARE(wraps.load(), 1);
    }

    void pymodbusServer()
    {
        const quint16 port = ZebTest::freeTcpPort();
        QProcess server;
        // Lets Python's error output appear in the test's own, for instance when a module cannot
        // be imported.
        server.setProcessChannelMode(QProcess::ForwardedChannels);
        server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(PymodbusServer),
                                                           QString::number(port)});
        QVERIFY(server.waitForStarted());
        // waitForStarted() tells that the process runs, not that the server is listening yet.
        QVERIFY(waitForPort(port));
        HmiClient client;
        client.connectToHost(QStringLiteral("127.0.0.1:%1").arg(port));
        QVERIFY(client.isConnected());
        QCOMPARE(client.readRegisters(246, 4).data(), hexBytes("0001 0002 0003 0004"));
        // A long takes two registers, high word first: 1234 at 300 and 5678 at 301.
        QVERIFY(client.writeLong(300, 0x12345678));
        QCOMPARE(client.readRegisters(300, 2).data(), hexBytes("1234 5678"));
        QVERIFY(client.writeFloat(302, 1.5f));
        // 1.5 is 3FC00000 as an IEEE single. One exchange writes 304 and reads 302 and 303; the
        // ranges do not overlap, so the read after it is what proves the write.
        QCOMPARE(client.readWriteRegisters(302, 2, 304, hexBytes("0009")).data(), hexBytes("3FC0 0000"));
        QCOMPARE(client.readRegisters(304, 1).data(), hexBytes("0009"));
        // The server loop does not end by itself, so the process is killed and then waited for.
        server.kill();
        server.waitForFinished();
    }

    void hostTexts_data()
    {
        // For texts that must be refused, the port column is only a filler and the test expects 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("tried");
        // 502 is the standard Modbus TCP port, used when the text names none.
        QTest::newRow("no colon") << QStringLiteral("127.0.0.1") << 502 << true;
        QTest::newRow("port") << QStringLiteral("127.0.0.1:1502") << 1502 << true;
        QTest::newRow("name") << QStringLiteral("localhost:1502") << 0 << false;
        QTest::newRow("port not a number") << QStringLiteral("127.0.0.1:50x") << 0 << false;
        QTest::newRow("port too big") << QStringLiteral("127.0.0.1:70000") << 0 << false;
        QTest::newRow("empty") << QString() << 0 << false;
    }

    void hostTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(bool, tried);
        AModbusClient transport;
        transport.connectToHost(text, 100);
        // Whether the connect succeeds does not matter, so no server is needed. lastPort() tells
        // whether the text was accepted: it stays 0 on a new transport if the text was refused
        // before any attempt.
        QCOMPARE(transport.lastPort(), tried ? port : 0);
    }

    void hostTextWithPortConnects()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        AModbusClient transport;
        QSignalSpy connected(&transport, &AModbusClient::connected);
        // The server never accepts in code; the system completes the connection from the listen
        // queue, which is enough for the client.
        QVERIFY(transport.connectToHost(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 2000));
        QVERIFY(transport.isConnected());
        QCOMPARE(transport.lastPort(), int(server.serverPort()));
        QCOMPARE(connected.count(), 1);
    }

    void ownDisconnectIsQuietLaterLossIsNot()
    {
        HmiResponder responder;
        QVERIFY(responder.start());
        AModbusClient transport;
        QSignalSpy lost(&transport, &AModbusClient::disconnected);
        QVERIFY(transport.connectToServer(responder.path(), 2000));
        transport.disconnectFromHost();
        // The same spy watches the whole test, so the final count of 1 also rules out a signal
        // from this disconnect that arrives late.
        QCOMPARE(lost.count(), 0);
        QVERIFY(!transport.isConnected());
        QVERIFY(transport.connectToServer(responder.path(), 2000));
        QVERIFY(transport.isConnected());
        responder.stop();
        QTRY_COMPARE(lost.count(), 1);
        QVERIFY(!transport.isConnected());
    }

    void reconnectsAfterTheServerRestarts()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // Has to be registered before the stop that causes the message; the test also fails if the
        // message never comes.
        QTest::ignoreMessage(QtDebugMsg, "HmiClient::slotDisconnected");
        link.responder.stop();
        QTRY_VERIFY(!link.client->isConnected());
        QVERIFY(!link.client->writeShort(249, 1));
        QCOMPARE(link.client->readRegisters(246, 6).size(), 0);
        QVERIFY(link.responder.start());
        QElapsedTimer timer;
        timer.start();
        // Nothing calls connectToServer() again: the client must find the restarted server by
        // itself, while QTRY keeps the event loop running for it.
        QTRY_VERIFY_WITH_TIMEOUT(link.client->isConnected(), 2000);
        QVERIFY(timer.elapsed() <= 2000);
        QVERIFY(link.responder.setWords(246, {6}));
        QCOMPARE(link.client->readRegisters(246, 1).data(), hexBytes("0006"));
    }

    void secondConnectReplacesTheLink()
    {
        HmiResponder first;
        HmiResponder second;
        QVERIFY(first.start());
        QVERIFY(second.start());
        QVERIFY(second.setWords(246, {42}));
        HmiClient client;
        client.connectToServer(first.path());
        QVERIFY(client.isConnected());
        client.connectToServer(second.path());
        QVERIFY(client.isConnected());
        // 002a is 42, a value set in the second responder alone; the first one's empty log
        // confirms that no request went to the old link.
        QCOMPARE(client.readRegisters(246, 1).data(), hexBytes("002a"));
        QVERIFY(first.frames().isEmpty());
    }

    void missingServer()
    {
        QTemporaryDir dir;
        HmiClient client;
        // The new temporary directory is empty, so the path names no socket. The failed connect
        // must leave a client that can still be called and reads as empty.
        client.connectToServer(dir.filePath(QStringLiteral("HmiServer1")));
        QVERIFY(!client.isConnected());
        QCOMPARE(client.readRegisters(246, 6).size(), 0);
    }

    void slotsWriteTheirNames()
    {
        HmiClient client;
        // Messages are matched by their exact text and a missing one fails the test. The text
        // expected from slotStarted() is slotReloadProg3, not the slot's own name.
        QTest::ignoreMessage(QtDebugMsg, "slotReload");
        client.slotReload();
        QTest::ignoreMessage(QtDebugMsg, "slotReboot");
        client.slotReboot();
        QTest::ignoreMessage(QtDebugMsg, "slotReloadProg3");
        client.slotStarted();
    }

    void singleton()
    {
        // Holds only if no client of an earlier test is still alive, which is why tests must not
        // leak one.
        QVERIFY(!HmiClient::instance());
        // On the heap, so that it can go before the second one. The first client made stays the
        // instance, and when it is deleted the instance becomes null although the second still
        // lives: nobody takes over.
        auto *first = new HmiClient;
        HmiClient second;
        QCOMPARE(HmiClient::instance(), first);
        delete first;
        QVERIFY(!HmiClient::instance());
    }
};

ZEB_TEST_CLASS(TestHmiClient)
#include "tst_hmiclient.moc"
