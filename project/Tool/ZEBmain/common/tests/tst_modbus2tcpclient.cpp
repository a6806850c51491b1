/*
 * Checks the Modbus TCP client over real connections, mostly to a ModbusTestServer whose register
 * mapping or scripted handler decides what comes back. A handler gets the raw request frame and
 * returns the chunks to send, so a data row can cut, falsify or flood an answer. The tests then
 * compare the data, the error code and the number of requests the server counted, which shows
 * whether the client retried. Here error 3 goes with an answer that arrived but gave no data, 13
 * with no usable answer in time, and 10 with a missing connection.
 */
#include "modbus2tcpclient.h"
#include "modbustestserver.h"
#include "zebtest.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>

#include <modbus/modbus.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using Answer = ModbusTestServer::Handler;
// The handler type travels through QVariant in the data tables, so addColumn and QFETCH need it as
// a metatype.
Q_DECLARE_METATYPE(Answer)

namespace {

// Builds the register bytes as they stand on the wire, high byte first. Negative values wrap to 16
// bits, so -1 becomes FF FF.
QByteArray words(std::initializer_list<int> values)
{
    Modbus2Data bytes;
    for (int v : values)
        bytes.addShort(v);
    return bytes;
}

// An answer frame of one read of `count` registers, all 0x0101.
QByteArray readAnswer(const QByteArray &request, int count)
{
    // The PDU is the function code, the byte count and the register bytes. For count 2 that is 6
    // bytes, and 13 with the 7-byte MBAP header in front.
    QByteArray pdu(2 + 2 * count, '\1');
    // Offset 7 is the first byte after the MBAP header, so the answer repeats the function code of
    // the request.
    pdu[0] = request.at(7);
    pdu[1] = char(2 * count);
    return ModbusTestServer::answerFrame(request, pdu);
}

// A frame of another transaction, as a device that floods would send it.
QByteArray otherFrame(const QByteArray &request)
{
    QByteArray other = request;
    // Flipping one bit of the transaction number's high byte guarantees a mismatch whatever number
    // the client chose: 0x0001 becomes 0x4001.
    other[0] = char(other.at(0) ^ 0x40);
    return readAnswer(other, 2);
}

} // namespace

class TestModbus2TcpClient : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<int>("function");
        // One row per function code; the switch in roundTrips() needs a case for each, or the row
        // would check no data.
        for (int f : {1, 2, 3, 4, 5, 6, 16, 23})
            QTest::newRow(qPrintable(QString("fc%1").arg(f))) << f;
    }

    void roundTrips()
    {
        QFETCH(int, function);
        ModbusTestServer server(ZebTest::freeTcpPort());
        QVERIFY(server.isListening());
        modbus_mapping_t *map = server.mapping();
        // The two bit tables get different patterns, and the two register tables below different
        // bases, so a read from the wrong table cannot give the expected data.
        for (int i = 0; i < 11; ++i) {
            map->tab_bits[i] = (i % 3 == 0);
            map->tab_input_bits[i] = (i % 2 == 0);
        }
        for (int i = 0; i < 200; ++i) {
            map->tab_registers[i] = quint16(0x1000 + i);
            map->tab_input_registers[i] = quint16(0x2000 + i);
        }

        Modbus2TcpClient client;
        QVERIFY(client.connectToDevice(server.address(), 2000));
        QVERIFY(client.isConnected());
        // The spies start after connecting, so their entry 0 belongs to the one request made in
        // the switch.
        QSignalSpy tx(&client, &Modbus2TcpClient::dumpTx);
        QSignalSpy rx(&client, &Modbus2TcpClient::dumpRx);
        Modbus2Data data;
        switch (function) {
        case 1: // bits 0, 3, 6, 9 of 11
            // This overload takes the function code after the count; the shorter one used for case
            // 3 reads holding registers.
            QVERIFY(client.read(1, 0, 11, 1, data));
            // Bits are packed lowest first: 0, 3 and 6 give 1 + 8 + 64 = 0x49, and bit 9 is bit 1
            // of the second byte, 0x02.
            QCOMPARE(data, QByteArray("\x49\x02", 2));
            break;
        case 2: // bits 0, 2, 4, 6, 8, 10
            QVERIFY(client.read(1, 0, 11, 2, data));
            // Bits 0, 2, 4 and 6 give 0x55; bits 8 and 10 give 1 + 4 = 0x05 in the second byte.
            QCOMPARE(data, QByteArray("\x55\x05", 2));
            break;
        case 3:
            QVERIFY(client.read(1, 10, 3, data));
            QCOMPARE(data, words({0x100A, 0x100B, 0x100C}));
            // The dump begins at the unit number, without the six MBAP bytes before it. The
            // explicit length is needed because the frame contains zero bytes, at which a plain
            // literal would end.
            QCOMPARE(tx.at(0).at(0).toByteArray(), QByteArray("\x01\x03\x00\x0A\x00\x03", 6));
            // The byte count 6 stands for three registers of two bytes.
            QCOMPARE(rx.at(0).at(0).toByteArray(), "\x01\x03\x06" + words({0x100A, 0x100B, 0x100C}));
            break;
        case 4:
            QVERIFY(client.read(1, 5, 2, 4, data));
            QCOMPARE(data, words({0x2005, 0x2006}));
            break;
        case 5:
            // Modbus codes a coil that is switched on as 0xFF00, not as 1.
            QVERIFY(client.writeCoil(1, 7, 0xFF00));
            QCOMPARE(int(map->tab_bits[7]), 1);
            break;
        case 6:
            QVERIFY(client.write(1, 9, 0xBEEF));
            QCOMPARE(int(map->tab_registers[9]), 0xBEEF);
            break;
        case 16:
            QVERIFY(client.write(1, 20, words({1, 2, -1})));
            QCOMPARE(int(map->tab_registers[20]), 1);
            // The last of the three values, -1, must arrive as an unsigned 16-bit register.
            QCOMPARE(int(map->tab_registers[22]), 0xFFFF);
            break;
        case 23:
            // The read range 30 to 31 and the write range 40 to 41 do not overlap, so the result
            // does not depend on which half the device does first. Register 30 holds 0x1000 + 30 =
            // 0x101E.
            QVERIFY(client.readWrite(1, 30, 2, data, 40, words({0x4242, 0x4343})));
            QCOMPARE(data, words({0x101E, 0x101F}));
            QCOMPARE(int(map->tab_registers[41]), 0x4343);
            break;
        }
        QCOMPARE(client.lastError(), 0);
        // A count of 1 proves that the right data came from the first attempt and not from a
        // retry.
        QCOMPARE(server.requests(), 1);
        QVERIFY(!client.isBusy());
        // The same connection carries the next request with the next transaction.
        QVERIFY(client.read(1, 0, 1, data));
        QCOMPARE(server.requests(), 2);
    }

    void exceptionAnswerIsNotRetried()
    {
        ModbusTestServer server(ZebTest::freeTcpPort());
        Modbus2TcpClient client;
        QVERIFY(client.connectToDevice(server.address(), 2000));
        Modbus2Data data;
        // Registers 190 to 209 are asked for, but the mapping ends at 199, so the device answers
        // with an exception.
        QVERIFY(!client.read(1, 190, 20, data)); // past the 200 registers
        QCOMPARE(client.lastError(), 3);
        // An exception is a complete answer: asking again would only bring the same refusal.
        QCOMPARE(server.requests(), 1);
        QVERIFY(data.isEmpty());
    }

    void silentDeviceIsAskedThreeTimes()
    {
        // An empty chunk list makes the server take the request and send nothing.
        ModbusTestServer server(ZebTest::freeTcpPort(),
                                [](const QByteArray &) { return QList<QByteArray>(); });
        Modbus2TcpClient client;
        QVERIFY(client.connectToDevice(server.address(), 2000));
        Modbus2Data data;
        // The 100 ms apply to each attempt, which keeps the three attempts short.
        QVERIFY(!client.read(1, 0, 2, data, 100));
        QCOMPARE(client.lastError(), 13);
        // The default is one request plus two retries. The count is polled, so it may reach 3
        // shortly after read() has returned.
        QTRY_COMPARE(server.requests(), 3);
        QVERIFY(!client.isBusy());
    }

    // Answers the server gives: split frames are one answer; frames of other
    // transactions are skipped; a frame that never completes is no answer.
    void framing_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        QTest::newRow("split in two writes") << Answer([](const QByteArray &rq) {
            const QByteArray frame = readAnswer(rq, 2);
            // The cut after 4 bytes lies inside the MBAP header, before the length field, so the
            // client cannot yet know how long the frame is.
            return QList<QByteArray>{frame.left(4), frame.mid(4)};
        }) << true << 1;
        QTest::newRow("split after header") << Answer([](const QByteArray &rq) {
            const QByteArray frame = readAnswer(rq, 2);
            // Nine bytes are the header, the function code and the byte count; the register bytes
            // follow in the second chunk.
            return QList<QByteArray>{frame.left(9), frame.mid(9)};
        }) << true << 1;
        QTest::newRow("stale frame first") << Answer([](const QByteArray &rq) {
            QByteArray old = rq;
            // One less than the current transaction number, as a leftover of the previous request
            // would carry.
            old[1] = char(old.at(1) - 1);
            // Both frames go out in one chunk, so the client has to skip the first and go on
            // parsing the bytes it already holds.
            return QList<QByteArray>{readAnswer(old, 2) + readAnswer(rq, 2)};
        }) << true << 1;
        QTest::newRow("never completes") << Answer([](const QByteArray &rq) {
            // 10 of 13 bytes: the header promises more than ever comes, so each attempt runs into
            // its time-out.
            return QList<QByteArray>{readAnswer(rq, 2).left(10)};
        }) << false << 3;
        QTest::newRow("other transaction only") << Answer([](const QByteArray &rq) {
            QByteArray other = rq;
            other[0] = char(other.at(0) + 1);
            return QList<QByteArray>{readAnswer(other, 2)};
        }) << false << 3;
        QTest::newRow("MBAP length zero") << Answer([](const QByteArray &rq) {
            // The first four bytes of the request keep the transaction number valid, so only the
            // length field is wrong: zero leaves no room even for the unit number.
            return QList<QByteArray>{rq.left(4) + QByteArray("\0\0", 2)};
        }) << false << 3;
        QTest::newRow("MBAP length oversized") << Answer([](const QByteArray &rq) {
            // The length field claims 0x7FFF = 32767 bytes, far more than a Modbus frame may have.
            return QList<QByteArray>{rq.left(4) + QByteArray("\x7F\xFF\x01\x03", 4)};
        }) << false << 3;
        QTest::newRow("short PDU") << Answer([](const QByteArray &rq) {
            // The frame is consistent in itself but carries one register where two were asked for.
            // It is a complete answer, hence one request and no retry.
            return QList<QByteArray>{readAnswer(rq, 1)};
        }) << false << 1;
        QTest::newRow("wrong byte count") << Answer([](const QByteArray &rq) {
            QByteArray frame = readAnswer(rq, 2);
            // Offset 8 is the byte count: it now says 5 although 4 register bytes follow, while
            // the MBAP length still fits.
            frame[8] = 5;
            return QList<QByteArray>{frame};
        }) << false << 1;
    }

    void framing()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        ModbusTestServer server(ZebTest::freeTcpPort(), answer);
        Modbus2TcpClient client;
        QVERIFY(client.connectToDevice(server.address(), 2000));
        Modbus2Data data;
        // With 300 ms for each attempt, a row that expects three requests takes about 0.9 s.
        QCOMPARE(client.read(1, 0, 2, data, 300), ok);
        if (ok) {
            QCOMPARE(data, words({0x0101, 0x0101}));
            QCOMPARE(client.lastError(), 0);
        } else {
            // A single request means the answer was complete but refused, error 3; three requests
            // mean that the attempts were used up, error 13.
            QCOMPARE(client.lastError(), requests == 1 ? 3 : 13);
        }
        QTRY_COMPARE(server.requests(), requests);
        QVERIFY(!client.isBusy());
    }

    // A device that floods frames of other transactions: skipping them keeps
    // to the time-out and costs linear time, so the answer behind a large
    // flood is found at once and a flood without end fails at the time-out.
    void floods_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200000 other frames, then the answer") << Answer([](const QByteArray &rq) {
            // Each foreign frame has 13 bytes, so 2.6 MB lie before the real answer. Skipping that
            // moved the remaining bytes for each frame would take quadratic time.
            return QList<QByteArray>{otherFrame(rq).repeated(200000) + readAnswer(rq, 2)};
        }) << true;
        QTest::newRow("400000 other frames, no answer") << Answer([](const QByteArray &rq) {
            return QList<QByteArray>{otherFrame(rq).repeated(400000)};
        }) << false;
        QTest::newRow("other frames past the time-out") << Answer([](const QByteArray &rq) {
            QList<QByteArray> chunks;
            for (int i = 0; i < 20; ++i)
                chunks << otherFrame(rq).repeated(20000);
            // The right answer does come last, yet the row expects failure: foreign frames must
            // not extend the time-out.
            chunks << readAnswer(rq, 2);
            return chunks;
        }) << false;
    }

    void floods()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, ok);
        const int timeout = 300;
        ModbusTestServer server(ZebTest::freeTcpPort(), answer);
        Modbus2TcpClient client;
        // Without retries the elapsed time is that of a single attempt and can be compared with
        // one time-out.
        client.setRetryCount(0);
        QVERIFY(client.connectToDevice(server.address(), 2000));
        Modbus2Data data;
        QElapsedTimer clock;
        // Started after connecting, so the connection time does not count.
        clock.start();
        QCOMPARE(client.read(1, 0, 2, data, timeout), ok);
        const qint64 elapsed = clock.elapsed();
        // The upper limit is 300 + 300 = 600 ms; the margin allows for a busy machine.
        QVERIFY2(elapsed < timeout + 300, qPrintable(QString("took %1 ms").arg(elapsed)));
        if (ok) {
            QCOMPARE(data, words({0x0101, 0x0101}));
            QCOMPARE(client.lastError(), 0);
        } else {
            // A failure must also not come early, which would mean that the flood itself ended the
            // wait. The 5 ms allow for timer rounding.
            QVERIFY(elapsed >= timeout - 5);
            QCOMPARE(client.lastError(), 13);
        }
        QVERIFY(!client.isBusy());
        client.disconnectFromDevice();
    }

    // An answer that comes after its request timed out is dropped when the
    // next request goes out, even one that carries the next request's
    // transaction number: the next request gets its own answer.
    void lateAnswerIsDropped()
    {
        // A bare socket is used because this device must send while no request is pending, which a
        // handler called for a request cannot do.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        // The port stays 0 from the initialisation, so the system picks a free one; getsockname()
        // below reads it back.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0);
        // Listening starts before the thread does, so the client can connect even if accept() has
        // not been reached yet.
        QVERIFY(::listen(listener, 1) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0);
        // The semaphores fix the order: first read times out, late answer is sent, second read
        // starts.
        QSemaphore timedOut;
        QSemaphore lateSent;
        // A device that answers the first request only after its time-out,
        // with the transaction number the next request will have.
        std::thread device([&] {
            const int peer = ::accept(listener, nullptr, nullptr);
            auto request = [peer] {
                // 12 bytes: 7 of header, then function code, address and count.
                QByteArray frame(12, '\0'); // MBAP and a read of holding registers
                int got = 0;
                // TCP may deliver the request in pieces, so it is collected until all 12 bytes are
                // there.
                while (got < frame.size()) {
                    const ssize_t n = ::recv(peer, frame.data() + got, size_t(frame.size() - got), 0);
                    // A closed connection or an error gives an empty array, which the caller takes
                    // as the end of the talk.
                    if (n <= 0)
                        return QByteArray();
                    got += int(n);
                }
                return frame;
            };
            QByteArray first = request();
            // The limit of 5 s keeps the thread from waiting forever, so join() can return.
            timedOut.tryAcquire(1, 5000);
            first[1] = char(first.at(1) + 1);
            QByteArray late = readAnswer(first, 2);
            // Offset 9 is the first register byte. The late answer reads 0xDE01, so taking it for
            // the second answer would show in the data.
            late[9] = char(0xDE); // not the registers' 0x0101
            ::send(peer, late.constData(), size_t(late.size()), MSG_NOSIGNAL);
            lateSent.release();
            const QByteArray second = request();
            if (!second.isEmpty()) {
                const QByteArray answer = readAnswer(second, 2);
                ::send(peer, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            }
            ::close(peer);
        });

        Modbus2TcpClient client;
        client.setRetryCount(0);
        // The results are kept in variables and checked after join(): a failing QVERIFY returns at
        // once, and destroying a thread that is still joinable terminates the program.
        const bool connected = client.connectToDevice(QString("127.0.0.1:%1").arg(ntohs(address.sin_port)), 2000);
        Modbus2Data data;
        const bool first = connected && client.read(1, 0, 2, data, 100);
        // Released even if connecting failed, so the thread does not sit out its full wait.
        timedOut.release();
        // On loopback the late answer is at the client once it is sent.
        lateSent.tryAcquire(1, 5000);
        const bool second = connected && client.read(1, 0, 2, data, 2000);
        // Closing the connection before join() ends a recv() in which the device may still be
        // waiting.
        client.disconnectFromDevice();
        device.join();
        ::close(listener);
        QVERIFY(connected);
        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(data, words({0x0101, 0x0101}));
    }

    void connecting()
    {
        ModbusTestServer server(ZebTest::freeTcpPort());
        Modbus2TcpClient client;
        Modbus2Data data;
        QVERIFY(!client.isValid());
        // A client that was never connected must fail with error 10 instead of waiting for an
        // answer.
        QVERIFY(!client.read(1, 0, 1, data));
        QCOMPARE(client.lastError(), 10);

        // Both refused addresses name the port of a listening server, so the failure comes from
        // the address text: a host name here, a trailing letter after the port below.
        QVERIFY(!client.connectToDevice(QString("localhost:%1").arg(server.port()), 500));
        QVERIFY(!client.connectToDevice(QString("127.0.0.1:%1x").arg(server.port()), 500));
        // The failed attempts must leave the client able to connect.
        QVERIFY(client.connectToDevice(server.address(), 2000));
        QVERIFY(client.isValid());

        QSignalSpy lost(&client, &Modbus2Client::disconnected);
        client.disconnectFromDevice();
        QVERIFY(!client.isConnected());
        QVERIFY(!client.read(1, 0, 1, data));
        QCOMPARE(client.lastError(), 10);
    }

    void deviceLostWhileConnected()
    {
        Modbus2TcpClient client;
        QSignalSpy lost(&client, &Modbus2Client::disconnected);
        {
            // The inner block ends the server's life while the client stays connected.
            ModbusTestServer server(ZebTest::freeTcpPort());
            QVERIFY(client.connectToDevice(server.address(), 2000));
        }
        // wait() runs the event loop, in which the client gets to notice the closed connection.
        QVERIFY(lost.wait(2000));
        QVERIFY(!client.isConnected());
        Modbus2Data data;
        QVERIFY(!client.read(1, 0, 1, data, 100));
        // Error 10, not 13: the loss is already known, so no time-out is involved.
        QCOMPARE(client.lastError(), 10);
    }
};

ZEB_TEST_CLASS(TestModbus2TcpClient)
#include "tst_modbus2tcpclient.moc"
