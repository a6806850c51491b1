// The display's two servers: HmiServer against a recording runtime and a
// python AF_UNIX client, HmiToolServer against raw python sockets, pymodbus,
// mbpoll and libmodbus, with its signals queued into a window's thread.
#include "peerrunner.h"

#include "blockabi.h"
#include "hmiserver.h"
#include "hmiserverruntime.h"
#include "hmitoolserver.h"
#include "modbusfileserver.h"

#include "zebtest.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <modbus/modbus.h>

#include <cstring>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Records every call; registers answer their address, 40002 and 500 refuse.
class RecordingRuntime : public HmiServerRuntime
{
public:
    // The system area is plain memory without initial values; clearing it makes each word that a
    // test does not set read as 0.
    RecordingRuntime() { std::memset(&area, 0, sizeof area); }

    int state() override { return stateWord; }
    void setState(int state) override { calls << QStringLiteral("state %1").arg(state); stateWord = state; }
    void setBoardInputsActive(int flag) override { calls << QStringLiteral("inputs %1").arg(flag); }
    int read(int address, int count, QByteArray &answer) override
    {
        calls << QStringLiteral("read %1 %2").arg(address).arg(count);
        // A status other than 0 becomes the exception code of the answer: 1 here leads to 83 01,
        // the 3 of the program registers to 83 03.
        return fill(address, count, answer, 500, 1);
    }
    int write(int address, const QByteArray &data) override
    {
        // The bytes are noted as they arrive, big endian and without the byte count of the
        // request.
        calls << QStringLiteral("write %1 %2").arg(address).arg(QString::fromLatin1(data.toHex()));
        return address == 500 ? 1 : 0;
    }
    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress, const QByteArray &data) override
    {
        calls << QStringLiteral("readwrite %1 %2 %3 %4")
                     .arg(readAddress)
                     .arg(readCount)
                     .arg(writeAddress)
                     .arg(QString::fromLatin1(data.toHex()));
        // Accepts only equal read and write addresses. The -1 passed as the refused address
        // matches none of the requests, so fill always answers then.
        return readAddress != writeAddress ? 1 : fill(readAddress, readCount, answer, -1, 0);
    }
    int readProgramRegisters(int address, int count, QByteArray &answer) override
    {
        calls << QStringLiteral("program read %1 %2").arg(address).arg(count);
        return fill(address, count, answer, 40002, 3);
    }
    int writeProgramRegisters(int address, const QByteArray &data) override
    {
        calls << QStringLiteral("program write %1 %2").arg(address).arg(QString::fromLatin1(data.toHex()));
        return address == 40002 ? 3 : 0;
    }
    int systemWord(int byteOffset) override
    {
        // Copying with memcpy allows any byte offset whatever the type of the field there. The
        // word returns unsigned: -3 in the area comes back as 65533, fffd on the wire. This call
        // and setSystemWord are not noted in calls.
        quint16 word;
        std::memcpy(&word, reinterpret_cast<const char *>(&area) + byteOffset, 2);
        return word;
    }
    void setSystemWord(int byteOffset, int value) override
    {
        // Cuts the value to 16 bits. 0xfffe stored into a signed field reads as -2 afterwards.
        const quint16 word = quint16(value);
        std::memcpy(reinterpret_cast<char *>(&area) + byteOffset, &word, 2);
    }

    static int fill(int address, int count, QByteArray &answer, int refused, int status)
    {
        // Only the first address is compared, so a range that merely runs across the refused
        // register is answered.
        if (address == refused)
            return status;
        // Each register holds its own address, high byte first: two from 300 give 012c 012d. A
        // wrong offset in the server thus shows in the answer.
        for (int i = 0; i < count; ++i)
            answer.append(char((address + i) >> 8)).append(char(address + i));
        return 0;
    }

    BlockSystemArea area;
    int stateWord = 6;
    QStringList calls;
};

HmiServer *serverWith(RecordingRuntime **runtime)
{
    // The caller owns the server and the server owns the runtime. The pointer handed out through
    // the argument is valid only while the server lives.
    auto *server = new HmiServer;
    auto owned = std::make_unique<RecordingRuntime>();
    *runtime = owned.get();
    // Signed and unsigned values that all differ, so the answer fffd 0004 ffff 0002 proves both
    // which words are read and their order.
    owned->area.exchange376 = -3;
    owned->area.exchange378 = 4;
    owned->area.exchange380 = 2;
    owned->area.exchange390 = -1;
    server->setRuntime(std::move(owned));
    return server;
}

// Runs python3 -c script with arguments; its output lines.
QStringList python(const QString &script, const QStringList &args)
{
    QProcess peer;
    QStringList lines;
    // Waited for in this thread: the servers run in threads of their own.
    peer.start(ZebTest::systemPython(), QStringList{QStringLiteral("-c"), script} + args);
    if (!peer.waitForFinished(30000) || peer.exitCode() != 0) {
        qWarning() << peer.readAllStandardError();
        // A line that matches no expected output, so a failed script shows up in the caller's
        // comparison. The reason is in the log.
        return {QStringLiteral("failed")};
    }
    return QString::fromLatin1(peer.readAllStandardOutput()).trimmed().split('\n');
}

// Sends each hex frame and prints the answer in hex.
const char *rawClient = R"(
import socket, sys
if sys.argv[1] == 'tcp':
    s = socket.create_connection(('127.0.0.1', int(sys.argv[2])))
else:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[2])
s.settimeout(5)
for frame in sys.argv[3:]:
    s.sendall(bytes.fromhex(frame))
    print(s.recv(4096).hex())
)";

// Receives the tool server's signals in its own thread, like the display.
class TestWindow : public QObject
{
    Q_OBJECT

public:
    QStringList calls;
    // Holds one entry per call, in the same order as calls, so that a test can tell in which
    // thread a slot ran.
    QList<QThread *> threads;

public slots:
    void slotScreenshot() { note(QStringLiteral("screenshot")); }
    void slotMouseSim(bool down, int x, int y) { note(QStringLiteral("mouse %1 %2 %3").arg(down).arg(x).arg(y)); }
    void slotKeySim(int keyMask) { note(QStringLiteral("key %1").arg(keyMask)); }

private:
    void note(const QString &call)
    {
        calls << call;
        threads << QThread::currentThread();
    }
};

} // namespace

class TestHmiServers : public QObject
{
    Q_OBJECT

private slots:
    void hmiServer_data()
    {
        // The rows hold PDUs, function code first, without unit number or transport header. An
        // empty calls column means that none of the noted runtime functions was used.
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("calls");
        // Six words whatever the count: state, 0, 376, 378, 390, 380.
        QTest::newRow("246 x 2") << hex("03 00f6 0002") << hex("03 0c 0006 0000 fffd 0004 ffff 0002") << "";
        QTest::newRow("246 x 6, FC 4") << hex("04 00f6 0006") << hex("04 0c 0006 0000 fffd 0004 ffff 0002") << "";
        // 247 and 246 are commands to the runtime rather than stored words. The value is taken as
        // signed: ffff arrives as -1.
        QTest::newRow("write 246") << hex("06 00f6 0005") << hex("06 00f6 0005") << "state 5";
        QTest::newRow("write 247") << hex("06 00f7 0001") << hex("06 00f7 0001") << "inputs 1";
        QTest::newRow("write 247 signed") << hex("06 00f7 ffff") << hex("06 00f7 ffff") << "inputs -1";
        QTest::newRow("program read") << hex("03 9c40 0002") << hex("03 04 9c40 9c41") << "program read 40000 2";
        QTest::newRow("program read refused") << hex("03 9c42 0001") << hex("83 03") << "program read 40002 1";
        QTest::newRow("program write") << hex("10 9c40 0001 02 0007") << hex("10 9c40 0001")
                                       << "program write 40000 0007";
        QTest::newRow("program write refused") << hex("06 9c42 0007") << hex("86 03") << "program write 40002 0007";
        // These three rows fix the edges of the program range: 40000 to 59998 go to the program
        // registers, 39999 and 59999 to the ordinary read.
        QTest::newRow("59998 program") << hex("03 ea5e 0001") << hex("03 02 ea5e") << "program read 59998 1";
        QTest::newRow("59999 runtime") << hex("03 ea5f 0001") << hex("03 02 ea5f") << "read 59999 1";
        QTest::newRow("39999 runtime") << hex("03 9c3f 0001") << hex("03 02 9c3f") << "read 39999 1";
        QTest::newRow("runtime read") << hex("03 012c 0002") << hex("03 04 012c 012d") << "read 300 2";
        QTest::newRow("runtime read refused") << hex("03 01f4 0001") << hex("83 01") << "read 500 1";
        // FC 16 hands over the four data bytes in one call, and its answer repeats address and
        // count only.
        QTest::newRow("runtime write") << hex("10 0191 0002 04 18a4 0000") << hex("10 0191 0002")
                                       << "write 401 18a40000";
        QTest::newRow("runtime write refused") << hex("06 01f4 0001") << hex("86 01") << "write 500 0001";
        QTest::newRow("FC 23") << hex("17 0191 0002 0191 0001 02 17e1") << hex("17 04 0191 0192")
                               << "readwrite 401 2 401 17e1";
        QTest::newRow("FC 23 refused") << hex("17 0190 0001 0191 0001 02 17e1") << hex("97 01")
                                       << "readwrite 400 1 401 17e1";
        // An unsupported function gets exception 1 and does not reach the runtime.
        QTest::newRow("FC 5") << hex("05 0001 ff00") << hex("85 01") << "";
    }

    void hmiServer()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(QByteArray, response);
        QFETCH(QString, calls);
        RecordingRuntime *runtime = nullptr;
        std::unique_ptr<HmiServer> server(serverWith(&runtime));
        // Called directly, without a socket, so the calls are complete as soon as it returns.
        QCOMPARE(server->processRequest(1, pdu).toHex(' '), response.toHex(' '));
        QCOMPARE(runtime->calls.join('|'), calls);
    }

    // 249, 251 and 252 land in the system area; the sixth word read (380) is
    // not the word a write to 251 reaches (388).
    void exchangeWords()
    {
        RecordingRuntime *runtime = nullptr;
        std::unique_ptr<HmiServer> server(serverWith(&runtime));
        // 0x00fb is 251. The word goes through setSystemWord to exchange388.
        QCOMPARE(server->processRequest(1, hex("06 00fb fffe")), hex("06 00fb fffe"));
        QCOMPARE(runtime->area.exchange388, qint16(-2));
        QCOMPARE(server->processRequest(1, hex("06 00f9 0003")), hex("06 00f9 0003"));
        QCOMPARE(runtime->area.exchange378, quint16(3));
        // A write of two words starting at 252. The first one, 2, is looked for in exchange382.
        QCOMPARE(server->processRequest(1, hex("10 00fc 0002 04 0002 0009")), hex("10 00fc 0002"));
        QCOMPARE(runtime->area.exchange382, quint16(2));
        // Compared with the first values only 378 has changed, from 4 to 3. The last word is still
        // the 2 of exchange380, untouched by the -2 written through 251.
        QCOMPARE(server->processRequest(1, hex("03 00f6 0006")), hex("03 0c 0006 0000 fffd 0003 ffff 0002"));
        QVERIFY(runtime->calls.isEmpty());
        // Without a runtime everything is refused.
        HmiServer bare;
        QCOMPARE(bare.processRequest(1, hex("03 00f6 0006")), hex("83 01"));
        QCOMPARE(bare.processRequest(1, hex("06 00fb 0001")), hex("86 01"));
    }

    // The display's frames over the local socket, decoded with struct.
    void hmiServerLocalClient()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("HmiServer1");
        RecordingRuntime *runtime = nullptr;
        std::unique_ptr<HmiServer> server(serverWith(&runtime));
        // With a path as address the server listens on a local socket, which the client reaches
        // through its "unix" branch.
        QVERIFY(server->listen(path, 0));
        // The replacements must match the text of rawClient to the letter, or the script stays as
        // it was. Frames here start with the unit number, so got[1] is the function code and
        // got[2] the byte count. Twelve bytes are unpacked as signed (h) and unsigned (H) words,
        // which makes fffd print as -3.
        const QString script = QString::fromLatin1(rawClient).replace(
            "print(s.recv(4096).hex())",
            "got = s.recv(4096)\n"
            "    if got[1] == 3 and got[2] == 12:\n"
            "        print(struct.unpack('>HhhHhH', got[3:]))\n"
            "    else:\n"
            "        print(got.hex())").replace("import socket, sys", "import socket, struct, sys");
        // The FC 23 frame announces four registers and eight bytes but carries six, 17e1 0000
        // 0001. The runtime is expected to get exactly those six.
        const QStringList lines = python(script, {"unix", path, "010300f60002", "010600fbfffe",
                                                  "0117019100020191000408" "17e1" "0000" "0001",
                                                  "0103012c0045", "01039c400014"});
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("(6, 0, -3, 4, -1, 2)"));
        QCOMPARE(lines[1], QStringLiteral("010600fbfffe"));
        QCOMPARE(lines[2], QStringLiteral("0117040191" "0192"));
        QCOMPARE(lines[3].left(6), QStringLiteral("01038a"));
        // Two hex digits per byte: three header bytes and 69 registers of two bytes, 138 or 8a.
        QCOMPARE(lines[3].size(), 2 * (3 + 138));
        QCOMPARE(lines[4].left(10), QStringLiteral("010328" "9c40"));
        QCOMPARE(runtime->area.exchange388, qint16(-2));
        QCOMPARE(runtime->calls, (QStringList{"readwrite 401 2 401 17e100000001", "read 300 69",
                                              "program read 40000 20"}));
    }

    void toolServer_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("signal");
        // Commands are written to 403 (0x0193): a command word, the number of argument words, then
        // the arguments. A screenshot has none, and the next row shows that an extra one is
        // refused.
        QTest::newRow("screenshot") << hex("10 0193 0002 04 1900 0000") << hex("10 0193 0002") << "screenshot";
        QTest::newRow("screenshot with a word") << hex("10 0193 0003 06 1900 0001 0000") << hex("90 01") << "";
        // The arguments are x, y and button state, 0064 0032 0001, while the signal has the button
        // state first: down, 100, 50.
        QTest::newRow("mouse") << hex("10 0193 0005 0a 1902 0003 0064 0032 0001") << hex("10 0193 0005")
                               << "mouse 1 100 50";
        QTest::newRow("mouse signed, up") << hex("10 0193 0005 0a 1902 0003 ffff fffe 0000")
                                          << hex("10 0193 0005") << "mouse 0 -1 -2";
        QTest::newRow("key") << hex("10 0193 0003 06 1901 0001 0005") << hex("10 0193 0003") << "key 5";
        // Both words are there, but a key takes exactly one argument. The following row is the
        // opposite case, two announced and one sent.
        QTest::newRow("key, count 2") << hex("10 0193 0004 08 1901 0002 0005 0000") << hex("90 01") << "";
        QTest::newRow("count beyond the data") << hex("10 0193 0003 06 1901 0002 0005") << hex("90 01") << "";
        QTest::newRow("unknown command") << hex("10 0193 0002 04 1903 0000") << hex("90 01") << "";
        QTest::newRow("other address") << hex("10 0194 0002 04 1900 0000") << hex("90 01") << "";
        // FC 6 carries a single word, so the argument count is absent and even a valid command
        // word is refused.
        QTest::newRow("two bytes") << hex("06 0193 1900") << hex("86 01") << "";
        // A read is answered as a success with zero data bytes, not with an exception.
        QTest::newRow("FC 3") << hex("03 0193 0004") << hex("03 00") << "";
        // Both FC 23 rows write to 0x01f3. What makes a file request is the read address 0x01f0;
        // with 0x0064 the answer is exception ff.
        QTest::newRow("FC 23 not a file request") << hex("17 0064 0001 01f3 0001 02 0000") << hex("97 ff") << "";
        // The answer is filled with zeros to the three registers asked for.
        QTest::newRow("FC 23 close, padded") << hex("17 01f0 0003 01f3 0001 02 0000") << hex("17 06 0000 0000 0000")
                                             << "";
    }

    void toolServer()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(QByteArray, response);
        QFETCH(QString, signal);
        QTemporaryDir root;
        HmiToolServer server(root.path(), nullptr);
        QStringList got;
        // A connection to a lambda without a receiver runs in the emitting thread. processRequest
        // is called from this thread, so got is filled when it returns.
        connect(&server, &HmiToolServer::screenshot, [&] { got << QStringLiteral("screenshot"); });
        connect(&server, &HmiToolServer::mouseSim,
                [&](bool down, int x, int y) { got << QStringLiteral("mouse %1 %2 %3").arg(down).arg(x).arg(y); });
        connect(&server, &HmiToolServer::keySim, [&](int mask) { got << QStringLiteral("key %1").arg(mask); });
        QCOMPARE(server.processRequest(1, pdu).toHex(' '), response.toHex(' '));
        QCOMPARE(got.join('|'), signal);
        QCOMPARE(server.on_newConnection(), 0);
        QCOMPARE(server.on_disconnected(), 0);
    }

    // Frames over TCP reach a window in its own thread, queued.
    void toolServerToWindow()
    {
        QTemporaryDir root;
        HmiToolServer server(root.path(), nullptr);
        TestWindow window;
        // The window must be connected before the client sends, since a signal without a receiver
        // is lost.
        server.connectDisplay(&window);
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        // Each frame begins with a transaction number, a zero protocol word and the length of what
        // follows: 000b is 11, the unit number and ten bytes of PDU. The second frame is the FC 6
        // write that is refused.
        const QStringList lines = python(QString::fromLatin1(rawClient),
                                         {"tcp", QString::number(server.serverPort()),
                                          "00010000000b011001930002041900" "0000",
                                          "0002000000060106019319" "00",
                                          "0003000000110110019300050a1902000300640032" "0001",
                                          "00040000000d01100193000306190100010005"});
        QCOMPARE(lines, (QStringList{"000100000006011001930002", "000200000003018601",
                                     "000300000006011001930005", "000400000006011001930003"}));
        // Queued calls run once this thread's event loop turns, and python() only waits for the
        // process. The macro runs the loop until the calls are in. Four frames give three calls
        // because one was refused.
        QTRY_COMPARE(window.calls, (QStringList{"screenshot", "mouse 1 100 50", "key 5"}));
        for (QThread *thread : qAsConst(window.threads))
            QCOMPARE(thread, QThread::currentThread());
    }

    // Tools see the refusal the empty read answer means to them.
    void toolServerPeers()
    {
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        QTemporaryDir root;
        HmiToolServer server(root.path(), nullptr);
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        const QString port = QString::number(server.serverPort());
        QProcess mbpoll;
        // The option -0 makes the reference 403 the address on the wire, and -1 polls once instead
        // of repeating.
        mbpoll.start(QStringLiteral("mbpoll"),
                     {"-m", "tcp", "-p", port, "-0", "-r", "403", "-c", "2", "-1", "-t", "4:hex", "127.0.0.1"});
        QVERIFY(mbpoll.waitForFinished(20000));
        const QString out = QString::fromLatin1(mbpoll.readAllStandardOutput() + mbpoll.readAllStandardError());
        // Either an error exit or output without a value line for 403 passes; a register value
        // shown there would mean that the empty answer was taken for data.
        QVERIFY2(mbpoll.exitCode() != 0 || !out.contains("[403]:"), qPrintable(out));
        // pymodbus: a screenshot write, and a read the master takes as broken.
        const QString script = QStringLiteral(
            "import sys\n"
            "from pymodbus.client import ModbusTcpClient\n"
            "c = ModbusTcpClient('127.0.0.1', port=int(sys.argv[1]), timeout=3, retries=0)\n"
            "c.connect()\n"
            "w = c.write_registers(403, [6400, 0], slave=1)\n"
            "print('write', 'error' if w.isError() else 'ok')\n"
            "try:\n"
            "    r = c.read_holding_registers(403, 2, slave=1)\n"
            "    print('read', 'error' if r.isError() else r.registers)\n"
            "except Exception as e:\n"
            "    print('read', 'error')\n"
            "c.close()\n");
        // The spy has to exist before the script runs. 6400 is 0x1900, the screenshot command, and
        // retries=0 keeps the client from sending it again, so one signal is expected.
        QSignalSpy shots(&server, &HmiToolServer::screenshot);
        const QStringList lines = python(script, {port});
        QCOMPARE(lines.value(0), QStringLiteral("write ok"));
        // An answer without registers may be reported by the client as an error or as an empty
        // list, and both are accepted.
        QVERIFY2(lines.value(1) == QStringLiteral("read error") || lines.value(1) == QStringLiteral("read []"),
                 qPrintable(lines.join('|')));
        QTRY_COMPARE(shots.count(), 1);
    }

    // A refused listen (a held port) leaves the next one its own answer: the
    // port rule's second try depends on it.
    void listenAgainAfterRefusal()
    {
        // The holder lives to the end of the test, so its port stays taken during both attempts.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir root;
        HmiToolServer server(root.path(), nullptr);
        QVERIFY(!server.listen(QStringLiteral("127.0.0.1"), holder.serverPort()));
        // The same object tries again, now with port 0, which lets the system choose a free port.
        // serverPort must then give the new port and not the refused one.
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        QVERIFY(server.serverPort() != 0);
        QVERIFY(server.serverPort() != holder.serverPort());
    }

    // libmodbus writes a file below the root and reads it back.
    void toolServerFiles()
    {
        QTemporaryDir root;
        HmiToolServer server(root.path(), nullptr);
        QVERIFY(server.listen(QStringLiteral("127.0.0.1"), 0));
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.serverPort());
        QVERIFY(ctx);
        QList<int> statuses;
        QByteArray readBack;
        inThread([&] {
            // A failed connect leaves statuses empty, and the comparison with six zeros below
            // reports it. A QVERIFY here would only leave the lambda, not the test.
            if (modbus_connect(ctx) != 0)
                return;
            // One FC 23 exchange per file operation: the write address selects the operation and
            // its arguments, and the status and data are read from 0x1f0 in the same exchange.
            const auto call = [&](int writeAddress, const QByteArray &args, int readCount, uint16_t *answer) {
                QByteArray padded = args;
                if (padded.size() & 1)
                    padded.append('\0');
                QVector<uint16_t> words(padded.size() / 2);
                // libmodbus sends each word high byte first, so the bytes are packed that way to
                // keep their order: 'f' and '.' become 0x662e.
                for (int i = 0; i < words.size(); ++i)
                    words[i] = uint16_t((uchar(padded[2 * i]) << 8) | uchar(padded[2 * i + 1]));
                const int rc = modbus_write_and_read_registers(ctx, writeAddress, words.size(), words.constData(),
                                                               0x1f0, readCount, answer);
                // The first word of the answer is the status, 0 for success. -1 stands for an
                // exchange that failed or returned another number of registers.
                statuses << (rc == readCount ? answer[0] : -1);
            };
            uint16_t answer[32] = {};
            // The name is preceded by its length 5 and padded by one zero: eight bytes, four
            // registers. The file must be opened before the write at 0x1f5 and closed at 0x1f3
            // before it is opened again for reading.
            call(0x1f1, hex("0005") + "f.txt" + hex("00"), 2, answer);
            call(0x1f5, hex("00000000 0004") + "abcd", 2, answer);
            call(0x1f3, hex("0000"), 2, answer);
            call(0x1f2, hex("0005") + "f.txt" + hex("00"), 8, answer);
            call(0x1f4, hex("00000000 0004"), 8, answer);
            // Starts at 1 to leave out the status word. The seven words are copied now because the
            // next call overwrites the start of answer.
            for (int i = 1; i < 8; ++i)
                readBack.append(char(answer[i] >> 8)).append(char(answer[i]));
            call(0x1f3, hex("0000"), 2, answer);
            modbus_close(ctx);
        });
        // The context is used inside the lambda up to modbus_close, so it may be freed only after
        // inThread has returned.
        modbus_free(ctx);
        QCOMPARE(statuses, (QList<int>{0, 0, 0, 0, 0, 0}));
        QFile file(root.filePath("f.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read straight from the disk, independent of the server: exactly four bytes, without
        // length word or padding.
        QCOMPARE(file.readAll(), QByteArray("abcd"));
        // Looks for the text anywhere in the 14 bytes, since other words of the answer surround
        // it.
        QVERIFY2(readBack.contains("abcd"), readBack.toHex().constData());
    }
};

// As the window and test classes are declared in this .cpp file, moc's output is included after
// both.
ZEB_TEST_CLASS(TestHmiServers)
#include "tst_hmiservers.moc"
