/*
 * Runs JvnBusMasterExt over pseudo-terminals against three kinds of far end. ScriptedPty returns
 * fixed or computed replies, for checking the exact request bytes and the handling of bad answers.
 * LineEnd controls timing, for checking that a receive ends on time even on a line that never
 * falls silent. A libmodbus server behind a socat pair shows that the master works with an
 * independent implementation. The far end is created before the master in each test, because the
 * master opens its device.
 */
#include "zebtest.h"

#include "jvnbusmasterext.h"
#include "modbuspeers.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// A well-formed reply to the master's requests: registers read as 0x0100 + i.
QByteArray goodReply(const QByteArray &request)
{
    // The last two bytes are the CRC; withCrc adds a fresh one to the reply.
    const QByteArray frame = request.left(request.size() - 2);
    const int function = uint8_t(frame.at(1));
    QByteArray reply = frame.left(2);
    // Both functions carry the read count in bytes 4 and 5, also 23, whose write part comes later.
    // A count of 10 gives byte count 20 and the registers 0x0100 to 0x0109.
    if (function == 3 || function == 23) {
        const int count = (uint8_t(frame.at(4)) << 8) | uint8_t(frame.at(5));
        reply.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            reply.append(char(0x01)).append(char(i));
    } else {
        // A write is confirmed by its first six bytes: unit, function, address, and the value or
        // the register count.
        reply = frame.left(6);
    }
    return withCrc(reply);
}

enum LineBehaviour { Chatters, RepliesAtOnce, LateReply };

// The far end of a pseudo-terminal: a line that chatters without ever
// pausing for the 5 ms that end a frame, or a slave that answers a read of
// two registers at once or late, but within the time-out. (A direct pty
// rather than a socat pair: each hop through the kernel's flip buffers can
// pause the line on a busy machine, and socat adds one.)
class LineEnd
{
public:
    LineEnd(LineBehaviour behaviour, int delayMs)
        : m_behaviour(behaviour), m_delayMs(delayMs)
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            // A failed set-up leaves the device name empty, which the test checks before opening
            // it.
            m_fd = -1;
            return;
        }
        m_device = ptsname(m_fd);
        m_thread = std::thread([this] { run(); });
    }
    ~LineEnd()
    {
        // The thread uses the descriptor, so it is stopped and joined before the close.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QByteArray device() const { return m_device; }

private:
    void run()
    {
        QElapsedTimer clock;
        clock.start();
        if (m_behaviour == Chatters) {
            // A few bytes every millisecond. Bounded: a receive without a
            // deadline ends when this does.
            const char noise[8] = {'\x01', '\x03', '\x55', '\xaa', '\x0f', '\xf0', '\x33', '\xcc'};
            // 6 seconds is well past the longest receive the test allows, 1000 + 1067 + 250 = 2317
            // ms, so a receive that waits for the noise to end fails the time check.
            while (!m_stop && clock.elapsed() < 6000) {
                if (::write(m_fd, noise, sizeof noise) < 0)
                    QThread::usleep(1000); // no slave side yet
                QThread::usleep(1000);
            }
            return;
        }
        // Wait for the request, then answer it.
        while (!m_stop) {
            // Short waits let the thread notice m_stop when no request arrives.
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN))
                break;
        }
        QThread::msleep(30); // the request is complete
        char sink[256];
        if (::read(m_fd, sink, sizeof sink) < 0)
            return;
        // Unit 1, function 3, four data bytes: the registers hold 1 and 2, the values the test
        // expects.
        const QByteArray reply = withCrc(bytes({1, 3, 4, 0, 1, 0, 2}));
        // Only LateReply uses the delay, which comes on top of the 30 ms above.
        if (m_behaviour == LateReply)
            QThread::msleep(ulong(m_delayMs));
        if (::write(m_fd, reply.constData(), size_t(reply.size())) < 0)
            qWarning("line end: write failed");
    }

    int m_fd = -1;
    QByteArray m_device;
    LineBehaviour m_behaviour;
    int m_delayMs;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Selects the master call of a row, since a data table holds values and not calls.
enum Operation { ReadTen, WriteSingle, WriteShorts, WriteOddBytes, WriteByCursor, ReadWrite, WriteFloat };

} // namespace

// Qt needs these declarations to keep the enums in test table columns and fetch them again.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(LineBehaviour)

class TestBusMasterRtu : public QObject
{
    Q_OBJECT

private slots:
    void requestOnTheWire_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("read 10 registers") << ReadTen << bytes({1, 3, 0x01, 0x02, 0, 10});
        QTest::newRow("write single") << WriteSingle << bytes({2, 6, 0, 5, 0xff, 0xfe});
        // Address 16, two registers, four bytes; -32768 goes out as 80 00.
        QTest::newRow("write words") << WriteShorts << bytes({1, 16, 0, 16, 0, 2, 4, 0, 1, 0x80, 0});
        // Three bytes are filled up with a zero to two whole registers, so the byte count is 4.
        QTest::newRow("write odd bytes") << WriteOddBytes << bytes({1, 16, 0, 0, 0, 2, 4, 'a', 'b', 'c', 0});
        QTest::newRow("cursor: 3 words") << WriteByCursor << bytes({1, 16, 0, 7, 0, 3, 6, 0, 1, 0, 2, 0, 3});
        // Reads two registers from 0 and writes one, the value 5, to 10. The read part comes first
        // in the frame.
        QTest::newRow("read/write") << ReadWrite << bytes({1, 23, 0, 0, 0, 2, 0, 10, 0, 1, 2, 0, 5});
        QTest::newRow("write float") << WriteFloat << bytes({1, 16, 0, 0, 0, 2, 4, 0x3f, 0x80, 0, 0});
    }

    // The bytes on the wire, CRC low byte first, and what the reply stores.
    void requestOnTheWire()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, frame);
        ScriptedPty pty(goodReply);
        JvnBusMasterExt master;
        QCOMPARE(master.open(pty.device().constData(), 19200, 2, 8, 1), 0);
        short words[2] = {0x1234, -32768};
        short read[2] = {0, 0};
        const float one = 1.0f;
        int result = -1;
        switch (operation) {
        case ReadTen: result = master.readMultiple(1, 0x0102, 10); break;
        case WriteSingle: result = master.writeSingle(2, 5, -2); break;
        case WriteShorts: words[0] = 1; result = master.writeMultiple(1, 16, words, 2); break;
        case WriteOddBytes:
            result = master.writeMultiple(1, 0, reinterpret_cast<const unsigned char *>("abc"), 3);
            break;
        case WriteByCursor:
            QCOMPARE(master.writeMultiple(1, 7), 0);
            // Beginning a cursor request sends nothing; sendMessage sends it once the words are
            // appended, with register count 3 and byte count 6.
            QCOMPARE(pty.lastRequest(), QByteArray());
            master.setWord(1);
            master.setWord(2);
            master.setWord(3);
            result = master.sendMessage();
            break;
        case ReadWrite:
            words[0] = 5;
            result = master.readWriteMultiple(1, 0, read, 2, 10, words, 1);
            // goodReply numbers the registers from 0x0100, whatever address was asked for.
            QCOMPARE(read[0], short(0x0100));
            QCOMPARE(read[1], short(0x0101));
            break;
        case WriteFloat: result = master.writeMultiple(1, 0, &one, 1); break;
        }
        QCOMPARE(result, 0);
        // Compared as hex text so that a mismatch prints readable bytes.
        QCOMPARE(pty.lastRequest().toHex(' '), withCrc(frame).toHex(' '));
        if (operation == ReadTen) {
            // The cursor stands behind unit, function and byte count. The length is 3 + 20 = 23,
            // so the CRC is not counted.
            QCOMPARE(master.index(), 3);
            QCOMPARE(master.length(), 23);
            QCOMPARE(master.getShort(), 0x0100);
            QCOMPARE(master.getShort(), 0x0101);
        }
        QCOMPARE(master.close(), 0);
        // The first close dropped the link, so a second one has nothing to close.
        QCOMPARE(master.close(), -1);
    }

    void badReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("cursorRead");
        const QByteArray good = bytes({1, 3, 4, 0, 1, 0, 2});
        QByteArray badCrc = withCrc(good);
        // Flips one bit in the last byte, so the frame is right except for its CRC.
        badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
        QTest::newRow("bad CRC") << badCrc << -1;
        // 0x83 is function 3 with the top bit set, which marks an exception. Its CRC is good, so
        // the cursor form accepts the frame, while the forms that return values refuse it.
        QTest::newRow("exception") << withCrc(bytes({1, 0x83, 2})) << 0;
        QTest::newRow("wrong function") << withCrc(bytes({1, 4, 4, 0, 1, 0, 2})) << 0;
        // Announces eight data bytes but carries four; the next row announces four and carries
        // two.
        QTest::newRow("count larger than data") << withCrc(bytes({1, 3, 8, 0, 1, 0, 2})) << 0;
        QTest::newRow("short data") << withCrc(bytes({1, 3, 4, 0, 1})) << 0;
        QTest::newRow("short frame") << bytes({1, 3, 4}) << -1;
        // ff ff is the CRC of an empty frame, so a check of the CRC alone would accept these two
        // bytes.
        QTest::newRow("two bytes") << bytes({0xff, 0xff}) << -1;
        // 302 bytes with the CRC, more than the 256 of a full frame.
        QTest::newRow("longer than the buffer") << withCrc(QByteArray(300, '\x01')) << -1;
    }

    // Hostile replies give -1 and leave the caller's values as they were.
    void badReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, cursorRead);
        ScriptedPty pty([reply](const QByteArray &) { return reply; });
        JvnBusMasterExt master;
        QCOMPARE(master.open(pty.device().constData(), 9600, 0, 8, 1), 0);
        short values[2] = {0x5555, 0x5555};
        // The marker 0x5555 shows that nothing is stored from a reply that fails, not even its
        // first register.
        QCOMPARE(master.readMultiple(1, 0, values, 2), -1);
        QCOMPARE(values[0], short(0x5555));
        QCOMPARE(values[1], short(0x5555));
        float floats[1] = {7.0f};
        QCOMPARE(master.readMultiple(1, 0, floats, 1), -1);
        QCOMPARE(floats[0], 7.0f);
        // The cursor form leaves exception replies to the caller.
        QCOMPARE(master.readMultiple(1, 0, 2), cursorRead);
        master.close();
    }

    void silentSlaveTimesOut()
    {
        ScriptedPty pty([](const QByteArray &) { return QByteArray(); });
        JvnBusMasterExt master;
        QCOMPARE(master.open(pty.device().constData(), 9600, 0, 8, 1), 0);
        QElapsedTimer timer;
        timer.start();
        short value = 9;
        QCOMPARE(master.readMultiple(1, 0, &value, 1), -1);
        // The time-out is 1000 ms; the 10 ms less allow for rounding in the clocks.
        QVERIFY(timer.elapsed() >= 990);
        QCOMPARE(value, short(9));
        // A time-out leaves an empty response.
        QCOMPARE(master.length(), 0);
        master.close();
    }

    // A serial receive ends at the master's time-out (1000 ms) plus the time
    // a full 256-byte frame takes at the line's speed and character format
    // (start bit, data bits, parity, stop bits), however long the line goes
    // on chattering; answers within the time-out still count. (A
    // pseudo-terminal keeps speed and stop bits but no parity setting.)
    void chatteringLine_data()
    {
        QTest::addColumn<LineBehaviour>("behaviour");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("frameMs"); // 256 characters on the line
        // 8N1 takes 10 bits a character: 256 x 10 / 9600 s is 266.7 ms, rounded up to 267.
        QTest::newRow("chatter, 9600 8N1") << Chatters << 9600 << 1 << -1 << 267;
        // The second stop bit makes 11 bits a character: 256 x 11 / 19200 s is 146.7 ms, so 147.
        QTest::newRow("chatter, 19200 8N2") << Chatters << 19200 << 2 << -1 << 147;
        QTest::newRow("chatter, 2400 8N1") << Chatters << 2400 << 1 << -1 << 1067;
        QTest::newRow("chatter, 115200 8N1") << Chatters << 115200 << 1 << -1 << 23;
        QTest::newRow("chatter, 4800 8N2") << Chatters << 4800 << 2 << -1 << 587;
        QTest::newRow("chatter, 38400 8N1") << Chatters << 38400 << 1 << -1 << 67;
        QTest::newRow("chatter, 57600 8N2") << Chatters << 57600 << 2 << -1 << 49;
        QTest::newRow("reply at once") << RepliesAtOnce << 9600 << 1 << 0 << 267;
        QTest::newRow("reply just before the time-out") << LateReply << 9600 << 1 << 0 << 267;
    }

    void chatteringLine()
    {
        QFETCH(LineBehaviour, behaviour);
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        QFETCH(int, result);
        QFETCH(int, frameMs);
        const int timeout = 1000; // the master's, fixed
        // LateReply answers about 30 + 850 = 880 ms after the request arrives, which leaves some
        // 120 ms before the time-out.
        LineEnd line(behaviour, timeout - 150);
        QVERIFY(!line.device().isEmpty());
        JvnBusMasterExt master;
        QCOMPARE(master.open(line.device().constData(), baud, 0, 8, stopBits), 0);
        QElapsedTimer clock;
        clock.start();
        short values[2] = {9, 9};
        QCOMPARE(master.readMultiple(1, 0, values, 2), result);
        const qint64 elapsed = clock.elapsed();
        // The 250 ms are slack for a busy machine; at 9600 baud with one stop bit the limit is
        // 1000 + 267 + 250 = 1517 ms.
        QVERIFY2(elapsed <= timeout + frameMs + 250, qPrintable(QString("took %1 ms").arg(elapsed)));
        if (result == 0) {
            QCOMPARE(values[0], short(1));
            QCOMPARE(values[1], short(2));
        } else {
            // A receive ended by the time limit leaves the caller's values alone.
            QCOMPARE(values[0], short(9));
        }
        master.close();
    }

    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::newRow("missing device") << QByteArray("/dev/nonexistent-tty") << 9600 << 0 << 8;
        // This one can be opened as a file but has no terminal settings.
        QTest::newRow("not a tty") << QByteArray("/dev/null") << 9600 << 0 << 8;
        QTest::newRow("odd baud rate") << QByteArray() << 12345 << 0 << 8;
        QTest::newRow("parity code 5") << QByteArray() << 9600 << 5 << 8;
        QTest::newRow("data bits 9") << QByteArray() << 9600 << 0 << 9;
    }

    void openFailures()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, baud);
        QFETCH(int, parity);
        QFETCH(int, dataBits);
        ScriptedPty pty(goodReply);
        // An empty name stands for the pseudo-terminal, a device that does work, so in those rows
        // only the one bad setting can make open fail.
        if (device.isEmpty())
            device = pty.device();
        JvnBusMasterExt master;
        QCOMPARE(master.open(device.constData(), baud, parity, dataBits, 1), -1);
        // A failed open leaves no link behind, so there is nothing to close.
        QCOMPARE(master.close(), -1);
        QCOMPARE(master.open(0, 9600, 0, 8, 1), -1);
    }

    // libmodbus RTU server on one end of a socat pseudo-terminal pair.
    void libmodbusRtu()
    {
        SocatPair pair;
        QVERIFY(pair.start());
        // Declared after the pair and so destroyed before it: the server's thread has ended by the
        // time socat is stopped.
        std::unique_ptr<LibModbusServer> server(LibModbusServer::rtu(pair.b(), 7));
        QVERIFY(server->isRunning());
        JvnBusMasterExt master;
        QCOMPARE(master.open(pair.a().toLocal8Bit().constData(), 19200, 0, 8, 1), 0);

        short values[10] = {};
        QCOMPARE(master.readMultiple(7, 0, values, 10), 0);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(values[i], short(1000 + i));

        const short written[3] = {-1, 2, 300};
        QCOMPARE(master.writeMultiple(7, 20, written, 3), 0);
        // registerValue is unsigned, so the -1 that was written reads as 0xffff.
        QCOMPARE(server->registerValue(20), 0xffff);
        QCOMPARE(server->registerValue(22), 300);
        QCOMPARE(master.writeSingle(7, 30, 4321), 0);
        QCOMPARE(server->registerValue(30), 4321);

        const float floats[2] = {1.5f, -2.25f};
        float back[2] = {};
        QCOMPARE(master.writeMultiple(7, 40, floats, 2), 0);
        // Each float takes two registers, 40 to 43 here. libmodbus only stores the raw words, so
        // this checks that writing and reading use the same word order.
        QCOMPARE(master.readMultiple(7, 40, back, 2), 0);
        QCOMPARE(back[0], 1.5f);
        QCOMPARE(back[1], -2.25f);

        short readBack[2] = {};
        const short five = 5;
        // Registers 20 and 21 still hold -1 and 2 from the write above, while 5 goes to register
        // 50 in the same exchange.
        QCOMPARE(master.readWriteMultiple(7, 20, readBack, 2, 50, &five, 1), 0);
        QCOMPARE(readBack[0], short(-1));
        QCOMPARE(server->registerValue(50), 5);

        // Beyond the server's 100 registers: an exception reply, no values.
        short untouched = 77;
        // Register 99 exists but 100 does not, and the server refuses the request as a whole.
        QCOMPARE(master.readMultiple(7, 99, &untouched, 2), -1);
        QCOMPARE(untouched, short(77));
        // The exception frame stays in the buffer after the failed call, so a caller can still
        // look at it.
        QCOMPARE(master.buffer()[1], 0x83);
        master.close();
    }
};

ZEB_TEST_CLASS(TestBusMasterRtu)
#include "tst_busmasterrtu.moc"
