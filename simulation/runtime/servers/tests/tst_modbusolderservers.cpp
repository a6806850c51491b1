// The older server family: the request decoding against a test server's
// handlers, its TCP transport to libmodbus, mbpoll and raw python sockets,
// its local transport to a python AF_UNIX client, and the threaded mode.
#include "peerrunner.h"

#include "modbuslocalserver.h"
#include "modbustcpserver.h"

#include "zebtest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <modbus/modbus.h>

#include <atomic>

namespace {

// Checks Modbus servers at two levels: request bodies handed straight to processRequest, and whole
// frames sent over TCP or a Unix socket by separate clients. TestServer's handlers log their
// decoded arguments as text and answer with register numbers, so a test can compare both the reply
// bytes and the call behind them. The threaded test uses no such handlers: it receives the
// requestRead signal and answers through answerRead at once, after the wait has expired, or not at
// all. Its waits are shortened by a static scale, which cleanup restores after each test.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Register i reads i; writes land in `written`; address 999 refuses with 2.
template <typename Base>
class TestServer : public Base
{
public:
    // The return value decides the reply: 0 sends the registers added to answer, anything else
    // becomes the exception code. Address 999 returns 2, so a read of it is answered 83 02.
    int slotRequestRead(int address, int count, ModbusData &answer) override
    {
        // Logged before the refusal below, so a refused read still shows up in calls. The unit is
        // taken during the call, which shows that it is already set when the handler runs.
        calls.append(QStringLiteral("read %1 %2 unit %3").arg(address).arg(count).arg(this->unitId()));
        if (address == 999)
            return 2;
        for (int i = 0; i < count; ++i)
            answer.addShort(address + i);
        return 0;
    }
    // Logs the data bytes as received, not as register values, so missing or surplus bytes show in
    // the text.
    int slotRequestWrite(int address, ModbusData &data) override
    {
        calls.append(QStringLiteral("write %1 %2").arg(address).arg(QString::fromLatin1(data.data().toHex())));
        return address == 999 ? 2 : 0;
    }
    // Unlike the other two handlers this one has no refusing address. The log puts the read range
    // before the write address, the order of the fields in the request.
    int slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                             ModbusData &data) override
    {
        calls.append(QStringLiteral("readwrite %1 %2 %3 %4")
                         .arg(readAddress)
                         .arg(readCount)
                         .arg(writeAddress)
                         .arg(QString::fromLatin1(data.data().toHex())));
        for (int i = 0; i < readCount; ++i)
            answer.addShort(readAddress + i);
        return 0;
    }
    // One entry per handler call, in order of arrival. An empty list proves that a request was
    // turned down before it reached a handler.
    QStringList calls;
};

// Runs python3 with a script and arguments; its standard output.
QString python(const QString &script, const QStringList &args, bool *ok)
{
    QProcess peer;
    // With -c, the first entry of args is sys.argv[1] in the script.
    peer.start(ZebTest::systemPython(), QStringList{QStringLiteral("-c"), script} + args);
    QElapsedTimer clock;
    clock.start();
    // Polls with qWait instead of blocking in waitForFinished, so that this thread's event loop
    // keeps running and a server living in it can answer the peer. After 20 s the loop gives up
    // and ok becomes false.
    while (peer.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QTest::qWait(5);
    *ok = peer.state() == QProcess::NotRunning && peer.exitCode() == 0;
    if (!*ok)
        qWarning() << peer.readAllStandardError();
    // Trimming drops the last newline; without it, callers that split at line ends would get an
    // extra empty entry. On failure this is whatever was printed so far.
    return QString::fromLatin1(peer.readAllStandardOutput()).trimmed();
}

// Sends each hex argument as one write and prints what came back within
// a short wait (hex, "-" for nothing).
const char *rawClient = R"(
import socket, sys, time
family = sys.argv[1]
if family == 'tcp':
    s = socket.create_connection(('127.0.0.1', int(sys.argv[2])))
else:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[2])
s.settimeout(0.5)
for frame in sys.argv[3:]:
    s.sendall(bytes.fromhex(frame))
    time.sleep(0.2)
    try:
        got = s.recv(4096)
    except socket.timeout:
        got = b''
    print(got.hex() if got else '-')
)";

} // namespace

class TestModbusOlderServers : public QObject
{
    Q_OBJECT

private slots:
    // The scale is static and so outlives each server. Without this reset, the short waits of a
    // threaded row would carry over into later tests.
    void cleanup() { ModbusServer::setWaitScale(100); }

    // An empty call column means that no handler may run. Refusals carry the function code with
    // its top bit set, then the exception code: 05 becomes 85 01.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("call");
        QTest::newRow("FC 3 x 10") << hex("03 0001 000a")
                                   << hex("03 14 0001 0002 0003 0004 0005 0006 0007 0008 0009 000a")
                                   << "read 1 10 unit 5";
        QTest::newRow("FC 4 like 3") << hex("04 0010 0001") << hex("04 02 0010") << "read 16 1 unit 5";
        QTest::newRow("status 2") << hex("03 03e7 0001") << hex("83 02") << "read 999 1 unit 5";
        QTest::newRow("FC 5") << hex("05 0001 ff00") << hex("85 01") << "";
        QTest::newRow("FC 6 to 246") << hex("06 00f6 0005") << hex("06 00f6 0005") << "write 246 0005";
        // The value field is missing altogether: it is decoded as 0, and both the write and the
        // echoed reply carry 0000.
        QTest::newRow("FC 6 short") << hex("06 00f6") << hex("06 00f6 0000") << "write 246 0000";
        // The byte count says 9 but four bytes follow. The handler gets those four, and the reply
        // repeats only address and count.
        QTest::newRow("FC 16 wrong byte count") << hex("10 0064 0002 09 0102 0304")
                                                << hex("10 0064 0002") << "write 100 01020304"
                                                                           ;
        QTest::newRow("FC 23") << hex("17 0007 0002 0009 0001 02 abcd") << hex("17 04 0007 0008")
                               << "readwrite 7 2 9 abcd";
        // With no function code to echo, the reply is built on 0, which gives 80.
        QTest::newRow("empty pdu") << QByteArray() << hex("80 01") << "";
        QTest::newRow("FC 0x41") << hex("41") << hex("c1 01") << "";
    }

    void decoding()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(QByteArray, response);
        QFETCH(QString, call);
        TestServer<ModbusServer> server;
        QCOMPARE(server.processRequest(5, pdu).toHex(' '), response.toHex(' '));
        QCOMPARE(server.calls.join('|'), call);
        // The unit stays readable after the request is done, also for rows where no handler ran.
        QCOMPARE(server.unitId(), 5);
    }

    // FC 16 takes every byte from offset 6, whatever the byte count says.
    void fc16BytesAsTheyAre()
    {
        TestServer<ModbusServer> server;
        // The count asks for 3 registers (6 bytes) and the byte count says 2, yet all 7 bytes
        // after it reach the handler, even the odd last one.
        server.processRequest(1, hex("10 0001 0003 02 0a0b 0c0d 0e0f 10"));
        QCOMPARE(server.calls.join('|'), QStringLiteral("write 1 0a0b0c0d0e0f10"));
    }

    // A plain ModbusServer answers exception 1 to reads, writes and the combined request, so a
    // subclass has to override a handler before its function is served.
    void baseHandlersRefuse()
    {
        ModbusServer server;
        QCOMPARE(server.processRequest(1, hex("03 0000 0001")), hex("83 01"));
        QCOMPARE(server.processRequest(1, hex("10 0000 0001 02 0001")), hex("90 01"));
        QCOMPARE(server.processRequest(1, hex("17 0000 0001 0000 0001 02 0001")), hex("97 01"));
        ModbusData a, b;
        QCOMPARE(server.on_requestMessage(a, b), 1);
    }

    // Each argument after the port is one write of the raw client and gives one output line, so
    // the expected list has one entry per write, not per request. The two joined requests
    // therefore share an entry, and the unfinished frame gives "-".
    void tcpFrames()
    {
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        auto *server = new TestServer<ModbusTcpServer>;
        // Port 0 lets the system pick a free port, which is read back for the clients.
        QVERIFY(server->listen(QStringLiteral("127.0.0.1"), 0));
        const QString port = QString::number(server->serverPort());
        QVERIFY(server->serverPort() != 0);
        bool ok = false;
        const QStringList lines = python(QString::fromLatin1(rawClient),
                                         {"tcp", port,
                                          // The Part's frame.
                                          "0007000000060103 00f60006",
                                          // Protocol identifier 5: served, answered with 0.
                                          "0008000500060103 00010001",
                                          // Two joined requests: two replies.
                                          "000900000006010300020001" "000a00000006010300030001",
                                          // A split request: one reply once whole; a 5-byte
                                          // start waits for its rest.
                                          "000b0000", "0006010300040001",
                                          // A frame that ends after the unit: 80 01.
                                          "000c0000000109"},
                                         &ok)
                                      .split('\n');
        QVERIFY(ok);
        // In the first reply the length 000f is 15: unit, function code, byte count and 12 bytes
        // for six registers from 00f6 (246). The transaction number is echoed, while the protocol
        // field is 0 even where the request sent 5.
        QCOMPARE(lines, (QStringList{"00070000000f01030c00f600f700f800f900fa00fb", "000800000005010302" "0001",
                                     "0009000000050103020002" "000a000000050103020003", "-",
                                     "000b000000050103020004", "000c0000000309" "8001"}));
        // mbpoll reads and writes.
        QProcess mbpoll;
        // -0 makes the addresses count from 0, so -r 20 is register 20 on the wire and reads back
        // 20; -1 polls once and exits. Without -1 mbpoll would go on polling until the wait below
        // ran out.
        mbpoll.start(QStringLiteral("mbpoll"), {"-m", "tcp", "-p", port, "-0", "-r", "20", "-c", "3", "-1",
                                                QStringLiteral("127.0.0.1")});
        QVERIFY(mbpoll.waitForFinished(20000));
        const QString out = QString::fromLatin1(mbpoll.readAllStandardOutput());
        QVERIFY2(out.contains("[20]: \t20") && out.contains("[22]: \t22"), qPrintable(out));
        // Values after the host turn the call into a write, here of two registers from 30. Only
        // the exit code is checked.
        mbpoll.start(QStringLiteral("mbpoll"), {"-m", "tcp", "-p", port, "-0", "-r", "30", QStringLiteral("127.0.0.1"),
                                                "7", "8"});
        QVERIFY(mbpoll.waitForFinished(20000));
        QCOMPARE(mbpoll.exitCode(), 0);
        delete server;
    }

    void libmodbusClient()
    {
        TestServer<ModbusTcpServer> server;
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.serverPort());
        QVERIFY(ctx);
        uint16_t regs[4] = {};
        uint16_t both[2] = {};
        const uint16_t values[2] = {0x1234, 0x5678};
        // Starts as zeros, so a failed connect, which returns early from the lambda, shows up as a
        // mismatch in the comparison below.
        int rc[5] = {};
        int refusal = 0;
        // libmodbus calls block until the reply is there, so they run off the test's thread. The
        // lambda writes to locals by reference, and these are read only after inThread has
        // returned.
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            rc[0] = modbus_read_registers(ctx, 40, 4, regs);
            rc[1] = modbus_write_register(ctx, 246, 5);
            rc[2] = modbus_write_registers(ctx, 70, 2, values);
            rc[3] = modbus_write_and_read_registers(ctx, 80, 2, values, 90, 2, both);
            rc[4] = modbus_read_registers(ctx, 999, 1, regs + 3);
            // errno belongs to the thread that made the call and may be changed by modbus_close,
            // so it is saved here, at once.
            refusal = errno;
            modbus_close(ctx);
        });
        modbus_free(ctx);
        // libmodbus returns the number of registers handled: 4 read, 1 and 2 written, 2 read back
        // by the combined call. The refused read gives -1, and exception 2 arrives as EMBXILADD.
        QCOMPARE(QList<int>(rc, rc + 5), (QList<int>{4, 1, 2, 2, -1}));
        QCOMPARE(refusal, int(EMBXILADD));
        QCOMPARE(regs[0], uint16_t(40));
        QCOMPARE(both[1], uint16_t(91));
        QVERIFY(server.calls.contains("write 246 0005"));
        QVERIFY(server.calls.contains("write 70 12345678"));
        // The client names the write address first (80, then 90), while the handler gets the read
        // address first.
        QVERIFY(server.calls.contains("readwrite 90 2 80 12345678"));
    }

    void localFrames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("older.sock");
        TestServer<ModbusLocalServer> server;
        QVERIFY(server.listen(path, 0));
        QCOMPARE(server.fullServerName(), path);
        // Users outside the owner and group must be able neither to read nor to write the socket
        // file.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
        bool ok = false;
        // Local frames have no header: the unit byte, then the request body, and the reply has the
        // same form.
        const QStringList lines = python(QString::fromLatin1(rawClient), {"unix", path, "010300f60006", "ff0300010001"},
                                         &ok)
                                      .split('\n');
        QVERIFY(ok);
        QCOMPARE(lines, (QStringList{"01030c00f600f700f800f900fa00fb", "ff03020001"}));
        // Unit byte ff reaches the handler as -1, so the unit is treated as signed here, while the
        // reply still carries ff.
        QVERIFY(server.calls.contains("read 1 1 unit -1"));
        // A second server cannot take the live name.
        ModbusLocalServer second;
        QVERIFY(!second.listen(path, 0));
    }

    void heldPort()
    {
        QTcpServer holder;
        // holder keeps the port bound until the test ends, so the first listen has to fail by
        // returning false.
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        ModbusTcpServer server;
        QVERIFY(!server.listen(QStringLiteral("127.0.0.1"), holder.serverPort()));
        ModbusTcpServer other;
        QVERIFY(!other.listen(QStringLiteral("not an address"), 0));
    }

    void threaded_data()
    {
        QTest::addColumn<QString>("plan");    // per request: "now", "late", "soon", "never"
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QList<int>>("units"); // unitId() seen by each answer
        QTest::addColumn<int>("scale");        // of the 5000 ms waits, in percent
        // At 4 percent the 5000 ms wait is 200 ms, so a "late" answer at 400 ms misses it. At 10
        // percent the wait is 500 ms and "soon" answers after 750 ms, when the second request has
        // already been sent.
        QTest::newRow("in time") << "now now" << QStringList{"03020011", "03020012"} << QList<int>{1, 2} << 4;
        QTest::newRow("late: exc 1, the next served") << "late now" << QStringList{"8301", "03020012"}
                                                      << QList<int>{1, 2} << 4;
        // The late answer comes (after 1.5 waits) while the next request
        // waits at the gate: it still reads its own request's unit.
        QTest::newRow("late while the next waits") << "soon now" << QStringList{"8301", "03020012"}
                                                   << QList<int>{1, 2} << 10;
        // The empty units list shows that the second request is never handed to the answerer: its
        // step is "now", so it would have been recorded.
        QTest::newRow("never: the next exc 1 too") << "never now" << QStringList{"8301", "8301"} << QList<int>{}
                                                   << 4;
    }

    void threaded()
    {
        QFETCH(QString, plan);
        QFETCH(QStringList, replies);
        QFETCH(QList<int>, units);
        QFETCH(int, scale);
        // Set before the server exists and before wait is computed, so that the "soon" delay below
        // follows the same scale.
        ModbusServer::setWaitScale(scale);
        const int wait = ModbusServer::scaledWaitMs(5000);
        ModbusTcpServer server;
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        server.setThreadedMode(true);
        const QStringList steps = plan.split(' ');
        int request = 0;
        QList<int> seen;
        QObject answerer;
        // The queued connection runs the lambda in answerer's thread, whichever thread emits, so
        // request and seen need no lock. The event loop must run for any answer to be given.
        connect(&server, &ModbusServer::requestRead, &answerer,
                [&](ModbusServer *sender, int address, int) {
                    // Steps are used up in order of arrival. Past the end of the plan value()
                    // gives an empty string, which matches no branch and leaves the request
                    // unanswered.
                    const QString step = steps.value(request++);
                    ModbusData data;
                    data.addShort(address + 0x10);
                    // data is copied into the closure because the answer may run long after this
                    // lambda has returned. The unit is read when answering, not on arrival, which
                    // is what the units column checks.
                    const auto answer = [sender, data, &seen] {
                        seen << sender->unitId();
                        sender->answerRead(0, data);
                    };
                    if (step == "now")
                        answer();
                    else if (step == "late")
                        QTimer::singleShot(400, &answerer, answer);
                    else if (step == "soon")
                        QTimer::singleShot(wait * 3 / 2, &answerer, answer);
                },
                Qt::QueuedConnection);
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.serverPort());
        QStringList got;
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            // 3 s is well above the server's shortened waits, so the client is still listening
            // when exception 1 comes.
            modbus_set_response_timeout(ctx, 3, 0);
            for (int i = 1; i <= 2; ++i) {
                // Unit, function 3, address i, count 1; libmodbus puts the TCP header in front.
                // Request 1 reads address 1 and is answered with 1 + 0x10, hence 03020011.
                uint8_t raw[] = {uint8_t(i), 3, 0, uint8_t(i), 0, 1};
                uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
                modbus_send_raw_request(ctx, raw, 6);
                const int n = modbus_receive_confirmation(ctx, answer);
                // Skips the 7 header bytes and keeps the reply body. A timeout returns -1 and is
                // recorded as "none", so a missing reply differs from an exception.
                got << (n > 7 ? QByteArray(reinterpret_cast<char *>(answer) + 7, n - 7).toHex() : QByteArray("none"));
                // Exception 1 comes after about 200 ms and the late answer at about 400 ms, so
                // this pause lets the answer arrive before request 2 is sent. "soon" has no pause,
                // so there the two overlap.
                if (i == 1 && steps.first() == "late")
                    QThread::msleep(400); // the late answer arrives meanwhile
            }
            modbus_close(ctx);
        });
        modbus_free(ctx);
        QCOMPARE(got, replies);
        QCOMPARE(seen, units);
    }
};

ZEB_TEST_CLASS(TestModbusOlderServers)
#include "tst_modbusolderservers.moc"
