// The older family's Modbus master over a local socket, against a python
// AF_UNIX server that answers as each case plans (whole, split, late,
// exceptions, silence, a closed connection).
#include "modbuslocalclient.h"

#include "zebtest.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// An empty word gives an empty array, so a call can name no data at all.
QByteArray hex(const QString &text) { return QByteArray::fromHex(text.toLatin1().replace(' ', "")); }

// Listens on argv[1] (made visible once it accepts); per step it prints the
// request it got as "req <hex>", sends the step's chunks (the first after
// "delay" ms, the others "gap" ms apart) and prints "sent". A step with
// "close" ends the connection instead of answering.
const char *peerScript = R"(
import json, os, socket, sys, time
path, plan = sys.argv[1], json.loads(sys.argv[2])
srv = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
srv.bind(path + '.new')
srv.listen(1)
os.rename(path + '.new', path)
srv.settimeout(20)
conn, _ = srv.accept()
conn.settimeout(20)
for step in plan:
    req = conn.recv(4096)
    if not req:
        break
    print('req ' + req.hex(), flush=True)
    if step.get('close'):
        conn.close()
        print('sent', flush=True)
        sys.exit(0)
    for i, chunk in enumerate(step.get('send', [])):
        time.sleep((step.get('delay', 0) if i == 0 else step.get('gap', 0)) / 1000.0)
        conn.sendall(bytes.fromhex(chunk))
    print('sent', flush=True)
try:
    while conn.recv(4096):
        pass
except OSError:
    pass
)";

// Owns the python process and all it has printed so far. Both waitSent and requests add to the
// same m_out, so lines read while waiting are still there when the requests are listed.
class Peer
{
public:
    // The socket file itself is the ready signal. The script binds under another name, listens,
    // and then renames, so a client that sees the path can connect at once. Gives false when the
    // path has not appeared after 10 s or python has ended before.
    bool start(const QString &path, const QJsonArray &plan)
    {
        m_process.start(ZebTest::systemPython(),
                        {QStringLiteral("-c"), QString::fromLatin1(peerScript), path,
                         QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact))});
        QDeadlineTimer deadline(10000);
        // The state check ends the wait early when python cannot start or dies. qWait keeps events
        // running meanwhile, so that the process state is kept up to date.
        while (!QFile::exists(path) && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            QTest::qWait(5);
        return QFile::exists(path);
    }
    // Waits until the peer has finished n steps.
    bool waitSent(int n)
    {
        QDeadlineTimer deadline(10000);
        // Counts the lines printed since the start, not since the last call, so n is a running
        // total of steps. The short wait of 50 ms lets the loop look at the deadline again when
        // nothing comes.
        for (;;) {
            m_out += m_process.readAllStandardOutput();
            if (m_out.count("sent\n") >= n)
                return true;
            if (deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(50);
        }
    }
    // The requests in the order they came, as hex without the "req " in front. The script ends
    // after the client has closed the connection, so disconnect first; otherwise this waits out
    // its 10 s.
    QStringList requests()
    {
        m_process.waitForFinished(10000);
        m_out += m_process.readAllStandardOutput();
        QStringList out;
        for (const QByteArray &line : m_out.split('\n'))
            if (line.startsWith("req "))
                out << QString::fromLatin1(line.mid(4));
        return out;
    }
    ~Peer()
    {
        // A failed check leaves the test function early, with the script possibly still in accept
        // or recv for up to 20 s. Killing it and waiting spares that time and leaves no running
        // process for QProcess to complain about.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

// With no chunks the peer reads the request and prints "sent" without answering, which is how a
// row plans silence. The gap matters from the second chunk on.
QJsonObject step(const QStringList &chunks, int delay = 0, int gap = 0)
{
    return QJsonObject{{"send", QJsonArray::fromStringList(chunks)}, {"delay", delay}, {"gap", gap}};
}

// One call as the row names it: "mw unit address data", "ws unit address
// value", "rm unit address count", "mrw unit readAddress readCount
// writeAddress data", "short unit address value", "req unit pdu",
// followed by the time-out in ms. Gives "result" or "result data".
QString runCall(ModbusClient &client, const QString &call)
{
    const QStringList a = call.split(' ');
    // Base 0 takes "0xA100" as well as "16". A word that is missing or no number reads as 0.
    const auto n = [&a](int i) { return a.value(i).toInt(nullptr, 0); };
    // A marker that no answer gives. If it is still there after the call, the client did not touch
    // the output.
    QByteArray data("untouched");
    int result = 0;
    if (a[0] == "mw")
        return QString::number(client.multipleWrite(n(1), n(2), hex(a[3]), n(4)));
    if (a[0] == "ws")
        return QString::number(client.writeSingle(n(1), n(2), n(3), n(4)));
    if (a[0] == "short")
        return QString::number(client.writeShort(n(1), n(2), n(3), n(4)));
    if (a[0] == "rm")
        result = client.readMultiple(n(1), n(2), n(3), data, n(4));
    else if (a[0] == "mrw")
        result = client.multipleReadWrite(n(1), n(2), n(3), data, n(4), hex(a[5]), n(6));
    else if (a[0] == "req")
        result = client.request(n(1), hex(a[2]), data, n(3));
    // The marker is printed as it is, other data as hex. So "-1 " means the output was emptied,
    // while "-1 untouched" means it was left alone.
    return QStringLiteral("%1 %2").arg(result).arg(QString::fromLatin1(data == "untouched" ? data : data.toHex()));
}

// The vtable offset of a virtual member (Itanium: the pointer holds 1 + it).
template <typename F>
qptrdiff slot(F function)
{
    // A member pointer cannot be cast to an integer, so its bytes are copied. It is two words long
    // and the first is the one wanted: with 8-byte pointers a raw value of 97 gives (97 - 1) / 8 =
    // 12.
    qptrdiff raw = 0;
    std::memcpy(&raw, &function, sizeof raw);
    return (raw - 1) / qptrdiff(sizeof(void *));
}

// A Qt message handler is a plain function and can capture nothing, so the lines have to go to a
// global. Clear it before each use.
QStringList g_debug;
void collectDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_debug << message;
}

} // namespace

class TestModbusClient : public QObject
{
    Q_OBJECT

private slots:
    // The peer answers one plan step per request, in order. Results stand in the order of the
    // calls, with none for "sync". Requests are what the peer received: unit, function code and
    // data, with no transport header or checksum around them.
    void calls_data()
    {
        QTest::addColumn<QJsonArray>("plan");
        QTest::addColumn<QStringList>("calls");   // the last word: time-out in ms
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("requests");

        // Three bytes become four, so the request says 2 registers (0002) and 4 bytes (04), then
        // 01020300. The answer repeats address and register count.
        QTest::newRow("FC 16, three bytes padded")
            << QJsonArray{step({"0210a1000002"})} << QStringList{"mw 2 0xA100 010203 2000"} << QStringList{"0"}
            << QStringList{"0210a10000020401020300"};
        // 0x90 is function 0x10 with the top bit set. The code behind it, 02, is what the call
        // returns.
        QTest::newRow("FC 16 exception")
            << QJsonArray{step({"019002"})} << QStringList{"mw 1 0xA100 0102 2000"} << QStringList{"2"}
            << QStringList{"0110a1000001020102"};
        // Shorter than the echo: waits for the rest until the time-out.
        QTest::newRow("FC 16 answer cut short")
            << QJsonArray{step({"0110a100"})} << QStringList{"mw 1 0xA100 0102 300"} << QStringList{"-1"}
            << QStringList{"0110a1000001020102"};
        // A single value also goes out as function 16, with one register and two bytes, where
        // writeSingle uses function 6.
        QTest::newRow("writeShort")
            << QJsonArray{step({"011000100001"})} << QStringList{"short 1 16 0x1234 2000"} << QStringList{"0"}
            << QStringList{"01100010000102" "1234"};
        // The answer's byte count 04 fits the 2 registers asked. The caller gets the data without
        // unit, function and count.
        QTest::newRow("FC 23")
            << QJsonArray{step({"01170411223344"})} << QStringList{"mrw 1 0xC000 2 0xE800 aabbccdd 2000"}
            << QStringList{"0 11223344"} << QStringList{"0117c0000002e800000204aabbccdd"};
        QTest::newRow("FC 23, odd write data padded")
            << QJsonArray{step({"01170200ff"})} << QStringList{"mrw 1 0xC000 1 0xE800 aabbcc 2000"}
            << QStringList{"0 00ff"} << QStringList{"0117c0000001e800000204aabbcc00"};
        // Unlike functions 3, 6 and 16, an exception here gives -1 and not its code, and the
        // output is emptied.
        QTest::newRow("FC 23 exception")
            << QJsonArray{step({"019701"})} << QStringList{"mrw 1 0xC000 2 0xE800 aabb 2000"}
            << QStringList{"-1 "} << QStringList{"0117c0000002e800000102aabb"};
        // A normal answer for 0 registers would be three bytes long, just as an exception is. The
        // length cannot tell them apart, so the function code has to.
        QTest::newRow("FC 23 exception, no registers asked")
            << QJsonArray{step({"019701"})} << QStringList{"mrw 1 0xC000 0 0xE800 aabb 2000"}
            << QStringList{"-1 "} << QStringList{"0117c0000000e800000102aabb"};
        // 200 registers: the count byte wraps (400 & 0xff), the length
        // decides; the answer comes in three pieces.
        QTest::newRow("FC 23, 200 registers in pieces")
            << QJsonArray{step({"011790" + QString(200, 'a'), QString(200, 'b'), QString(400, 'c')}, 0, 30)}
            << QStringList{"mrw 1 0xC000 200 0xE800 00 2000"}
            << QStringList{"0 " + QString(200, 'a') + QString(200, 'b') + QString(400, 'c')}
            << QStringList{"0117c00000c8e80000010200" "00"};
        // Fewer registers than asked: over when its own count is, judged -1.
        QTest::newRow("FC 23, fewer registers than asked")
            << QJsonArray{step({"011702aabb"})} << QStringList{"mrw 1 0xC000 2 0xE800 aabb 2000"}
            << QStringList{"-1 aabb"} << QStringList{"0117c0000002e800000102aabb"};
        // One register was asked and the count byte announces four bytes. The result is -1, yet
        // the bytes that came are handed over.
        QTest::newRow("FC 3, more registers than asked")
            << QJsonArray{step({"010304", "00010002"}, 0, 40)} << QStringList{"rm 1 5 1 2000"}
            << QStringList{"-1 00010002"} << QStringList{"010300050001"};
        // The first piece ends before the count byte and the third inside the data, so the client
        // has to collect until the announced length is there.
        QTest::newRow("split answer")
            << QJsonArray{step({"0117", "04", "112233", "44"}, 0, 40)}
            << QStringList{"mrw 1 0xC000 2 0xE800 aabbccdd 2000"} << QStringList{"0 11223344"}
            << QStringList{"0117c0000002e800000204aabbccdd"};
        // Three calls share one connection, so an exception must not disturb what follows. The
        // last one gets four bytes where two were due: -1, with the bytes kept.
        QTest::newRow("FC 3, exception and wrong length")
            << QJsonArray{step({"018302"}), step({"0103020001"}), step({"01030400010002"})}
            << QStringList{"rm 1 5 2 2000", "rm 1 5 1 2000", "rm 1 6 1 2000"}
            << QStringList{"2 ", "0 0001", "-1 00010002"}
            << QStringList{"010300050002", "010300050001", "010300060001"};
        // A good answer repeats the request byte for byte. 0x86 is function 6 with the top bit
        // set, and 03 becomes the result.
        QTest::newRow("FC 6 echo and exception")
            << QJsonArray{step({"0106000a0007"}), step({"018603"})}
            << QStringList{"ws 1 10 7 2000", "ws 1 11 7 2000"} << QStringList{"0", "3"}
            << QStringList{"0106000a0007", "0106000b0007"};
        // The caller gives the function code 41 itself and finds it again in the output; the unit
        // 07 is added and taken off by the client.
        QTest::newRow("request as it is")
            << QJsonArray{step({"07410102"})} << QStringList{"req 7 4101 2000"} << QStringList{"0 410102"}
            << QStringList{"074101"};
        QTest::newRow("silence: -1, data untouched")
            << QJsonArray{step({})} << QStringList{"mrw 1 0xC000 2 0xE800 aabb 300"}
            << QStringList{"-1 untouched"} << QStringList{"0117c0000002e800000102aabb"};
        // A late answer is dropped before the next request, which gets its own.
        QTest::newRow("late answer")
            << QJsonArray{step({"0103020001"}, 600), step({"0103020002"})}
            << QStringList{"rm 1 1 1 200", "sync", "rm 1 2 1 2000"} << QStringList{"-1 untouched", "0 0002"}
            << QStringList{"010300010001", "010300020001"};
        // One of the four announced bytes came. Such a part is not handed over, while a complete
        // answer of the wrong size is.
        QTest::newRow("half an answer, then silence")
            << QJsonArray{step({"011704aa"})} << QStringList{"mrw 1 0xC000 2 0xE800 aabb 300"}
            << QStringList{"-1 untouched"} << QStringList{"0117c0000002e800000102aabb"};
        // The second call fails without a request reaching the peer, so one request is listed for
        // two calls.
        QTest::newRow("closed by the server")
            << QJsonArray{QJsonObject{{"close", true}}} << QStringList{"mw 1 1 00 2000", "mw 1 1 00 2000"}
            << QStringList{"-1", "-1"} << QStringList{"011000010001020000"};
    }

    void calls()
    {
        QFETCH(QJsonArray, plan);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, results);
        QFETCH(QStringList, requests);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("field.sock"));
        Peer peer;
        QVERIFY(peer.start(path, plan));
        ModbusLocalClient client;
        QCOMPARE(client.connectToServer(path, 0, 2000), 0);
        QVERIFY(client.isConnected());
        QStringList got;
        // Counts the real calls, one plan step each. "sync" therefore waits until the answers to
        // all calls so far have been sent, so that the late one is already there when the next
        // request goes out.
        int done = 0;
        for (const QString &call : calls) {
            if (call == "sync") {
                QVERIFY(peer.waitSent(done));
                continue;
            }
            const int timeout = call.section(' ', -1).toInt();
            QElapsedTimer clock;
            clock.start();
            got << runCall(client, call);
            ++done;
            // No answer (output untouched) means the whole time-out; any
            // answer returns at once.
            if (got.last().endsWith("untouched"))
                QVERIFY2(clock.elapsed() >= timeout - 20, qPrintable(QString::number(clock.elapsed())));
            // The second of slack is for a loaded machine. Where an answer comes, the time-out of
            // 2000 ms keeps a client that hangs from passing.
            QVERIFY2(clock.elapsed() < timeout + 1000, qPrintable(QString::number(clock.elapsed())));
        }
        QCOMPARE(got, results);
        // Has to come before peer.requests(), which waits for the script to see the connection
        // end.
        client.disconnectFromServer();
        QVERIFY(!client.isConnected());
        QCOMPARE(peer.requests(), requests);
    }

    // The base class has no transport of its own and refuses with -1. A local client that was
    // never connected does the same, at once and without touching the output.
    void notConnected()
    {
        ModbusClient base;
        QByteArray response("kept");
        QCOMPARE(base.connectToServer(QStringLiteral("x"), 0, 10), -1);
        QVERIFY(!base.isConnected());
        QCOMPARE(base.transact(QByteArray("\x01\x03", 2), response, 10), -1);

        ModbusLocalClient client;
        QVERIFY(!client.isConnected());
        // The three calls could wait 5 s each. Together they must stay below 1 s, so a missing
        // connection is noticed before any waiting.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client.transact(QByteArray("\x01\x03", 2), response, 5000), -1);
        QCOMPARE(client.multipleWrite(1, 2, QByteArray("ab"), 5000), -1);
        QCOMPARE(client.multipleReadWrite(1, 2, 1, response, 3, QByteArray("ab"), 5000), -1);
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(response, QByteArray("kept"));
        QTemporaryDir dir;
        QCOMPARE(client.connectToServer(dir.filePath(QStringLiteral("none")), 0, 500), -1);
        QVERIFY(!client.isConnected());
    }

    // The fieldbus client calls the transport through the table: slots 12-15.
    void virtualSlots()
    {
        // A virtual member added or moved ahead of these four in the class would shift the numbers
        // and fail here.
        QCOMPARE(slot(&ModbusClient::connectToServer), qptrdiff(12));
        QCOMPARE(slot(&ModbusClient::disconnectFromServer), qptrdiff(13));
        QCOMPARE(slot(&ModbusClient::isConnected), qptrdiff(14));
        QCOMPARE(slot(&ModbusClient::transact), qptrdiff(15));
    }

    // The last argument turns on one line per call: the arguments in decimal (0xC000 is 49152),
    // the request in hex, the answer without its unit, and the result. The third call passes false
    // and must add no line, though it ends in an exception.
    void debugLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("field.sock"));
        Peer peer;
        QVERIFY(peer.start(path, {step({"01170411223344"}), step({"0110a1000001"}), step({"019002"})}));
        ModbusLocalClient client;
        QCOMPARE(client.connectToServer(path, 0, 2000), 0);
        QByteArray read;
        g_debug.clear();
        // Installed just around the three calls and put back before the first check. A failing
        // QCOMPARE returns from the function, and would otherwise leave the handler in place for
        // later tests.
        const QtMessageHandler old = qInstallMessageHandler(collectDebug);
        const int r1 = client.multipleReadWrite(1, 0xC000, 2, read, 0xE800, hex("aabbccdd"), 2000, true);
        const int r2 = client.multipleWrite(1, 0xA100, hex("0102"), 2000, true);
        const int r3 = client.multipleWrite(1, 0xA100, hex("0102"), 2000, false);
        qInstallMessageHandler(old);
        QCOMPARE(r1, 0);
        QCOMPARE(r2, 0);
        QCOMPARE(r3, 2);
        QCOMPARE(g_debug, (QStringList{
                              "ModbusClient::multipleReadWrite 1 49152 2 59392 \"0117c0000002e800000204aabbccdd\" "
                              "\"170411223344\" 0",
                              "ModbusClient::multipleWrite 1 41216 \"0110a1000001020102\" \"10a1000001\" 0"}));
    }
};

ZEB_TEST_CLASS(TestModbusClient)
#include "tst_modbusclient.moc"
