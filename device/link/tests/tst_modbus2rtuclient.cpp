/*
 * Checks the serial RTU client over pseudo-terminal pairs. The client opens one end; the other is
 * held by a libmodbus server or by a ScriptedSerialPeer that returns bytes chosen by the test,
 * with sound or damaged checksums. Parsing of settings and mapping of port names need no port at
 * all. The pair is started first, then the peer, then the client connects, and the locals are
 * declared in that order so that they are torn down in reverse while the terminals still exist.
 */
#include "zebtest.h"

#include "jvncrc.h"
#include "modbus2data.h"
#include "modbus2rtuclient.h"
#include "ptypair.h"
#include "rtutestserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The checksum function returns the byte that goes on the line first in the high half, so the high
// byte is appended first. For 01 03 00 00 00 02 the line shows C4 and then 0B, as
// readsFromLibmodbus() expects.
QByteArray withCrc(const QByteArray &frame)
{
    const unsigned short crc =
        modbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size());
    QByteArray out = frame;
    out.append(char(crc >> 8));
    out.append(char(crc & 0xFF));
    return out;
}

// The far end of a pseudo-terminal: each request (bytes followed by 20 ms of
// silence) is answered with the pieces the test makes from it, written
// gapMs apart.
class ScriptedSerialPeer
{
public:
    using Reply = std::function<QList<QByteArray>(const QByteArray &request)>;

    ScriptedSerialPeer(const QString &device, Reply reply, int gapMs = 0)
        : m_reply(std::move(reply))
        , m_gapMs(gapMs)
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, and
        // O_NONBLOCK keeps read() from hanging. If the open fails no thread is started, and the
        // destructor copes with both cases.
        m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        // Raw mode stops the terminal from echoing or translating bytes; a 0D inside a frame could
        // otherwise arrive as 0A.
        termios tio;
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        m_thread = std::thread([this] { run(); });
    }

    ~ScriptedSerialPeer()
    {
        // The thread sees the flag after its current poll of at most 20 ms or after its current
        // reply. It is joined before the descriptor is closed, so it can't work on a closed one.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    QByteArray lastRequest()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRequest;
    }

private:
    void run()
    {
        QByteArray request;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The timeout doubles as the end-of-frame mark. While bytes keep coming, poll()
            // returns above 0 and the loop collects them; 20 quiet milliseconds with a filled
            // buffer lead on to the reply.
            const int ready = ::poll(&p, 1, 20);
            if (ready > 0) {
                char buffer[256];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n > 0)
                    request.append(buffer, int(n));
                continue;
            }
            if (request.isEmpty())
                continue;
            {
                // Stored before the reply is written, so a test that has received its answer can
                // read lastRequest() without waiting.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lastRequest = request;
            }
            const QList<QByteArray> pieces = m_reply(request);
            request.clear();
            for (int i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_gapMs));
                if (::write(m_fd, pieces.at(i).constData(), size_t(pieces.at(i).size())) < 0)
                    break;
            }
        }
    }

    Reply m_reply;
    int m_gapMs = 0;
    int m_fd = -1;
    std::mutex m_mutex;
    QByteArray m_lastRequest;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// PDUs without unit and checksum; a test puts the unit byte in front and passes the result through
// withCrc().
const QByteArray ReadTwo = QByteArray::fromHex("0300000002");
const QByteArray AnswerPdu = QByteArray::fromHex("0304000A0014");

} // namespace

class TestModbus2RtuClient : public QObject
{
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("format");
        QTest::newRow("all given") << "COM1:9600:7O2" << true << "COM1" << 9600 << "7O2";
        // Missing parts take the defaults 9600 and 8E1, and so does a baud rate that is present
        // but empty.
        QTest::newRow("port only") << "COM3" << true << "COM3" << 9600 << "8E1";
        QTest::newRow("no format") << "COM4:19200" << true << "COM4" << 19200 << "8E1";
        QTest::newRow("empty baud") << "COM4::8N1" << true << "COM4" << 9600 << "8N1";
        QTest::newRow("device path") << "/dev/ttyUSB0:19200:8N1" << true << "/dev/ttyUSB0" << 19200 << "8N1";
        // The outputs are filled even when parsing fails: "fast" gives 0, and the negative rate
        // below comes back as -9600. A caller has to look at the result, not at the values.
        QTest::newRow("baud not a number") << "COM1:fast:8N1" << false << "COM1" << 0 << "8N1";
        QTest::newRow("negative baud") << "COM1:-9600" << false << "COM1" << -9600 << "8E1";
        QTest::newRow("a part too many") << "COM1:9600:8N1:x" << false << "COM1" << 9600 << "8N1";
        QTest::newRow("no port") << ":9600" << false << "" << 9600 << "8E1";
    }

    void settings()
    {
        QFETCH(QString, settings);
        QFETCH(bool, ok);
        QFETCH(QString, portName);
        QFETCH(int, baud);
        QFETCH(QString, format);
        QString name;
        int rate = 0;
        QString fmt;
        QCOMPARE(Modbus2RtuClient::parseSettings(settings, name, rate, fmt), ok);
        QCOMPARE(name, portName);
        QCOMPARE(rate, baud);
        QCOMPARE(fmt, format);
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
        // COMn stands for /dev/ttyS(n-1) in either case, so com4 gives ttyS3. COM0 would give -1
        // and is therefore returned unchanged.
        QTest::newRow("com4") << "com4" << "/dev/ttyS3";
        QTest::newRow("path") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("COM0") << "COM0" << "COM0";
    }

    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QCOMPARE(Modbus2RtuClient::systemLocation(name), location);
    }

    void formatsThatDoNotOpen()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        Modbus2RtuClient client;
        // The format lacks its third character, the stop bits.
        QVERIFY(!client.connectToDevice(ptys.a() + ":9600:8N"));
        QVERIFY(!client.open(ptys.a(), 9600, "8E5")); // 1.5 stop bits
        QVERIFY(!client.isValid());
        QVERIFY(!client.connectToDevice("/nonexistent/tty:9600:8N1"));
        // The same object opens now, so the refusals above leave nothing behind that blocks a
        // later attempt.
        QVERIFY(client.connectToDevice(ptys.a() + ":19200:7O2"));
        QVERIFY(client.isValid());
    }

    // Against libmodbus at 9600 8E1, with socat dumping the line; mbpoll's
    // request for the same registers has the same bytes.
    void readsFromLibmodbus()
    {
        PtyPair ptys;
        QVERIFY(ptys.start(true));
        RtuTestServer server(ptys.b(), 9600, 'E', 8, 1);
        QVERIFY(server.isRunning());
        server.setRegister(0, 10);
        server.setRegister(1, 20);

        Modbus2RtuClient client;
        // Just the path is given, so the defaults apply; they have to match the 9600 8E1 of the
        // server.
        QVERIFY(client.connectToDevice(ptys.a(), 1000));
        Modbus2Data data;
        QVERIFY2(client.read(1, 0, 2, data, 1000), qPrintable(QString::number(client.lastError())));
        QCOMPARE(QByteArray(data), QByteArray::fromHex("000A0014"));
        // Retried because the dump may lag behind the answer. The eight bytes are unit, PDU and
        // checksum; more traffic may follow them.
        QTRY_VERIFY(ptys.dumpedBytes().startsWith("01 03 00 00 00 02 C4 0B"));

        // A pair of its own, so that this dump starts with the request of mbpoll and not with the
        // traffic above.
        PtyPair mbpollPtys;
        QVERIFY(mbpollPtys.start(true));
        RtuTestServer mbpollServer(mbpollPtys.b(), 9600, 'E', 8, 1);
        QVERIFY(mbpollServer.isRunning());
        const QString mbpoll = ZebTest::requireProgram("mbpoll");
        QVERIFY(!mbpoll.isEmpty());
        QProcess run;
        // mbpoll counts references from 1, so "-r 1" is register address 0. "-1" makes it poll
        // once and exit, which waitForFinished() relies on.
        run.start(mbpoll, {"-m", "rtu", "-b", "9600", "-P", "even", "-a", "1", "-r", "1", "-c", "2", "-1",
                           mbpollPtys.a()});
        QVERIFY(run.waitForFinished(10000));
        QTRY_VERIFY(mbpollPtys.dumpedBytes().startsWith("01 03 00 00 00 02 C4 0B"));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("pdu");
        QByteArray badCrc = withCrc(QByteArray::fromHex("01") + AnswerPdu);
        // Flipping one bit makes the checksum wrong whatever its value is.
        badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
        QTest::newRow("good") << withCrc(QByteArray::fromHex("01") + AnswerPdu) << true << AnswerPdu;
        QTest::newRow("bad crc") << badCrc << false << AnswerPdu;
        QTest::newRow("other unit") << withCrc(QByteArray::fromHex("02") + AnswerPdu) << false << AnswerPdu;
        // The checksum is right, but no function code is left between it and the unit, so the PDU
        // stays empty.
        QTest::newRow("unit and crc only") << withCrc(QByteArray::fromHex("01")) << false << QByteArray();
        QTest::newRow("one byte") << QByteArray::fromHex("01") << false << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QByteArray, pdu);
        PtyPair ptys;
        QVERIFY(ptys.start());
        // The peer thread uses reply by reference; reply is declared earlier and so outlives the
        // peer.
        ScriptedSerialPeer peer(ptys.b(), [&](const QByteArray &) { return QList<QByteArray>{reply}; });
        Modbus2RtuClient client;
        QVERIFY(client.connectToDevice(ptys.a(), 1000));
        QVERIFY(client.send(1, ReadTwo));
        Modbus2Data answer;
        QCOMPARE(client.recv(answer, 1000), ok);
        QCOMPARE(QByteArray(answer), pdu);
        if (!ok)
            QCOMPARE(client.lastError(), int(Modbus2Client::InvalidAnswer));
        QCOMPARE(peer.lastRequest(), withCrc(QByteArray::fromHex("01") + ReadTwo));
    }

    void answerInTwoPiecesIsOneFrame()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        const QByteArray frame = withCrc(QByteArray::fromHex("01") + AnswerPdu);
        // At 9600 baud and 11 bits a character, the 3.5 character gap that ends an RTU frame is
        // about 4 ms. The 5 ms pause is longer, yet the 3 and 6 bytes must still be joined into
        // one frame.
        ScriptedSerialPeer peer(
            ptys.b(), [&](const QByteArray &) { return QList<QByteArray>{frame.left(3), frame.mid(3)}; }, 5);
        Modbus2RtuClient client;
        QVERIFY(client.connectToDevice(ptys.a(), 1000));
        Modbus2Data data;
        QVERIFY(client.read(1, 0, 2, data, 1000));
        QCOMPARE(QByteArray(data), QByteArray::fromHex("000A0014"));
    }

    void silenceTimesOutAndReopens()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        Modbus2RtuClient client;
        QVERIFY(client.connectToDevice(ptys.a(), 1000));
        QVERIFY(client.send(1, ReadTwo));
        QElapsedTimer clock;
        // Started after send(), so the 200 ms below are the wait of recv() alone. Nothing has
        // opened the far end, so no answer can come.
        clock.start();
        Modbus2Data answer;
        QVERIFY(!client.recv(answer, 200));
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(client.lastError(), int(Modbus2Client::NoAnswer));
        QVERIFY(client.isValid()); // reopened for the next request
    }

    void sendOnAClosedPortTriesToReopen()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        Modbus2RtuClient client;
        QVERIFY(client.connectToDevice(ptys.a(), 1000));
        client.disconnectFromDevice();
        // Attached after the disconnect above, so that the one signal counted comes from the
        // failing send().
        QSignalSpy disconnected(&client, &Modbus2RtuClient::disconnected);
        // The call fails although it reopens the port. The request is not sent afterwards, so the
        // caller has to send it again.
        QVERIFY(!client.send(1, ReadTwo));
        QCOMPARE(client.lastError(), int(Modbus2Client::NotValid));
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(client.isValid());
    }
};

ZEB_TEST_CLASS(TestModbus2RtuClient)
#include "tst_modbus2rtuclient.moc"
