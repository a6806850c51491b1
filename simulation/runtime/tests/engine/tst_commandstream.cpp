// The command stream and the register maps against streams, map set-ups and
// answers that an independent python peer (commandstream_peer.py, struct
// only) writes from readable tables; trend requests; random streams.

#include "blockengine.h"
#include "blockvalues.h"
#include "commandstream.h"
#include "enginefixture.h"
#include "registermaps.h"
#include "zebtest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Runs the python peer once and keeps its cases for later calls. Emptiness is the cache test, so a
// run that timed out after 20 s or wrote no valid JSON array is tried again on the next call.
QJsonArray peerCases()
{
    static QJsonArray cases;
    if (cases.isEmpty()) {
        QProcess peer;
        peer.start(ZebTest::systemPython(), {QStringLiteral(ZEB_TEST_DIR "/commandstream_peer.py")});
        if (peer.waitForFinished(20000))
            cases = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
    }
    return cases;
}

QByteArray hex(const QJsonValue &v)
{
    // An absent JSON field becomes an empty byte array here, which peer() uses to tell cases
    // without an expected read answer.
    return QByteArray::fromHex(v.toString().toLatin1());
}

// The data in memory of exactly its size, so a read past it is caught.
int command(const QByteArray &stream)
{
    // An empty stream still gets a one-byte block, while the size handed on stays 0.
    std::unique_ptr<char[]> copy(new char[std::size_t(std::max(1, int(stream.size())))]);
    std::memcpy(copy.get(), stream.constData(), std::size_t(stream.size()));
    return rntmCommand(copy.get(), int(stream.size()));
}

QByteArray answer(int size)
{
    // The bytes are copied out, so a later command that overwrites the response buffer cannot
    // change an answer already taken.
    return QByteArray(rntmResponseBuffer() + RntmAnswerOffset, size);
}

void clearResponse()
{
    // The fill makes bytes that a command leaves unwritten differ from zeros and from the previous
    // answer.
    std::memset(rntmResponseBuffer(), 0xee, RntmResponseSize);
}

// A laid-out empty engine, so a test area exists.
void emptyEngine()
{
    rntmInit();
    rntmSetCapacity(0);
    rntmAllocateInstances();
}

// Returns what the EngineValues plugin recorded since the last call and clears it, so each check
// sees only its own calls. The text is copied into the QString before the clear.
QString calls(EnginePlugins &plugins)
{
    using Calls = const char *(*)();
    using Clear = void (*)();
    const QString text = QString::fromLatin1(reinterpret_cast<Calls>(plugins.resolve("EngineValues", "recordedCalls"))());
    reinterpret_cast<Clear>(plugins.resolve("EngineValues", "clearRecordedCalls"))();
    return text;
}

// High byte first, low 16 bits only: 6405 is 0x1905 and gives the bytes 19 05.
QByteArray be16(int v)
{
    return QByteArray(1, char(v >> 8)) + char(v);
}

} // namespace

// Qt runs init() and cleanup() around every data row, so each row starts with newly loaded
// plugins, an empty laid-out engine and a filled response buffer. Tests that need instances build
// them on top of that.
class TestCommandStream : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        // The engine has to be started before emptyEngine() can lay it out and before calls() can
        // resolve names in the plugins.
        QVERIFY(m_plugins->startEngine({"EngineValues", "EngineTypes", "BlocksLinear"}));
        emptyEngine();
        clearResponse();
        // Drops whatever was recorded during start and layout, so that trend() can compare the
        // full text of its own calls.
        calls(*m_plugins);
    }
    void cleanup() { m_plugins.reset(); }

    void peer_data()
    {
        QTest::addColumn<QJsonObject>("c");
        const QJsonArray cases = peerCases();
        // A peer that failed leaves an empty array. Without this check the table would have no
        // rows and no stream would be compared.
        QVERIFY2(cases.size() > 50, "the python peer wrote no cases");
        for (const QJsonValue &c : cases)
            QTest::newRow(qPrintable(c.toObject().value("name").toString())) << c.toObject();
    }
    // A case is driven by the fields it has, in a fixed order: stream, answer, instance, register
    // read, register write, snapshot, check stream. The engine is not reset in between, so the
    // check stream can read back what the register write changed.
    void peer()
    {
        QFETCH(QJsonObject, c);
        // Bytes 0 to 2 are never written.
        rntmResponseBuffer()[0] = 'a';
        rntmResponseBuffer()[1] = 'b';
        rntmResponseBuffer()[2] = 'c';
        QCOMPARE(command(hex(c["stream"])), c["result"].toInt());
        QCOMPARE(QByteArray(rntmResponseBuffer(), 3), QByteArray("abc"));
        if (c.contains("answer")) {
            const QByteArray expected = hex(c["answer"]);
            QCOMPARE(answer(expected.size()).toHex(' '), expected.toHex(' '));
        }
        if (c.contains("testType"))
            QVERIFY(rntmInstance(0, c["testType"].toInt()));
        if (c.contains("read")) {
            const int first = c["read"].toArray()[0].toInt();
            const int count = c["read"].toArray()[1].toInt();
            // Four guard bytes follow the registers: for a count of 3 the buffer has 10 bytes, 6
            // for the answer and 4 that must keep 0x5a.
            QByteArray buffer(2 * count + 4, char(0x5a));
            QCOMPARE(rntmReadRegisters(first, count, reinterpret_cast<unsigned char *>(buffer.data())),
                     c["readResult"].toInt());
            // A case without an expected answer checks just the result and the guard bytes.
            const QByteArray expected = hex(c["readAnswer"]);
            if (!expected.isEmpty())
                QCOMPARE(buffer.left(2 * count).toHex(' '), expected.toHex(' '));
            // Exactly count registers.
            QCOMPARE(buffer.mid(2 * count), QByteArray(4, char(0x5a)));
        }
        if (c.contains("write")) {
            const QByteArray registers = QByteArray::fromHex(c["write"].toArray()[1].toString().toLatin1());
            // The vector has exactly the size of the registers, so a read past them can be caught.
            // Two bytes make one register: 4 bytes are written as 2 registers.
            std::vector<unsigned char> exact(registers.begin(), registers.end());
            QCOMPARE(rntmWriteRegisters(exact.data(), c["write"].toArray()[0].toInt(), int(exact.size() / 2)), 0);
        }
        if (c.contains("snapshot")) {
            unsigned char buffer[64];
            const int n = rntmRecorderSnapshot(buffer, sizeof buffer);
            // Comparing n bytes with the whole expected text checks the returned length as well as
            // the content.
            QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), n).toHex(' '), hex(c["snapshot"]).toHex(' '));
        }
        if (c.contains("check")) {
            // Clearing first ensures that the answer compared below comes from the check stream
            // and not from the first command.
            clearResponse();
            QCOMPARE(command(hex(c["check"])), 0);
            const QByteArray expected = hex(c["checkAnswer"]);
            QCOMPARE(answer(expected.size()).toHex(' '), expected.toHex(' '));
        }
    }

    void snapshotStopsAtTheBufferEnd()
    {
        QVERIFY(rntmSetTestInstanceSize(200) == 0);
        rntmInit();
        QCOMPARE(rntmCreateMap(3, 3), 0);
        // Indexes 0 to 2 take registers 1 to 3 and fill the map, so index 3 is the first one past
        // its capacity and is refused.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rntmSetMapEntry(3, i, i + 1, -1, 0, 2, 0), 0);
        QCOMPARE(rntmSetMapEntry(3, 3, 9, 0, 0, 0, 0), -1);
        QCOMPARE(rntmSetRecorderActive(1), 0);
        QVERIFY(rntmRecorderActive());
        unsigned char buffer[12];
        std::memset(buffer, 0x5a, sizeof buffer);
        // The buffer has 12 bytes but only 10 are offered. The snapshot uses 8 of them and leaves
        // byte 8 at its fill, so what does not fit is left out and not written in part.
        QCOMPARE(rntmRecorderSnapshot(buffer, 10), 8);
        QCOMPARE(int(buffer[8]), 0x5a);
        // A reset empties the maps with the pool.
        rntmReset();
        QVERIFY(!rntmRecorderActive());
        RntmMapEntry e;
        // Register 1 was mapped by entry 0 above, so a failed lookup shows that the entry has
        // gone.
        QVERIFY(!rntmFindRegister(1, &e));
    }

    void mapLimits_data()
    {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("result");
        QTest::newRow("map 4") << 4 << 10 << -1;
        QTest::newRow("map -1") << -1 << 10 << -1;
        QTest::newRow("negative capacity") << 0 << -1 << -1;
        QTest::newRow("65536 entries") << 0 << 65536 << -1;
        QTest::newRow("beyond the pool") << 0 << 65535 * 6 << -1;
        // The largest capacity accepted for one map; one more entry, in the row with 65536, is
        // refused.
        QTest::newRow("65535 entries") << 0 << 65535 << 0;
        QTest::newRow("empty") << 2 << 0 << 0;
    }
    void mapLimits()
    {
        QFETCH(int, map);
        QFETCH(int, capacity);
        QFETCH(int, result);
        QCOMPARE(rntmCreateMap(map, capacity), result);
        // Entry 0 exists only if the map was made and has room. The "empty" row therefore creates
        // its map with result 0 and still refuses the entry.
        QCOMPARE(rntmSetMapEntry(map, 0, 1, 0, 0, 0, 0), result == 0 && capacity > 0 ? 0 : -1);
        // The index equal to the capacity is one past the last entry, so it is refused in every
        // row, whether the map was made or not.
        QCOMPARE(rntmSetMapEntry(map, capacity, 1, 0, 0, 0, 0), -1);
    }

    void programHooks()
    {
        // The first hook supplies the two words that opcode 6405 answers. The second turns the
        // three arguments of opcode 6406 into text.
        rntmSetProgramHooks(
            [](std::uint16_t w[2]) {
                w[0] = 0x1234;
                w[1] = 0xfffe;
            },
            [](int a, int b, int c, char text[64]) {
                std::snprintf(text, 64, "%d-%d-%d", a, b, c);
                // The hook's -1 does not fail the stream: the command below still returns 0 and
                // its answer carries the text.
                return -1;
            });
        const QByteArray stream = be16(6405) + be16(0) + be16(6406) + be16(3) + be16(1) + be16(2) + be16(3);
        QCOMPARE(command(be16(6405) + be16(0)), 0);
        // This answer is the two words alone, high byte first, without an opcode or length in
        // front.
        QCOMPARE(answer(4), QByteArray::fromHex("1234fffe"));
        QCOMPARE(command(be16(6406) + be16(3) + be16(1) + be16(2) + be16(3)), 0);
        // The 68 bytes are the opcode, the length 64 and the text field: 5 characters of "1-2-3"
        // and 59 zeros.
        QCOMPARE(answer(68), be16(6406) + be16(64) + QByteArray("1-2-3") + QByteArray(59, 0));
        // The hooks outlive this test unless they are taken out, and would then answer the streams
        // of later tests.
        rntmSetProgramHooks(nullptr, nullptr);
    }

    void trend_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("calls");
        // The first sample wanted, as 32 bits high byte first: 16, which comes back as the second
        // number in the recorded trendData calls.
        const QByteArray start = QByteArray::fromHex("00000010");
        QTest::newRow("info") << be16(101) + be16(2) << 0 << "trendInfo 2\n";
        QTest::newRow("data 12") << be16(102) + be16(2) + start + be16(12) << 0 << "trendData 2 16 12\n";
        // The largest count accepted. At 20 bytes a sample, 25 samples take 500 bytes of the
        // answer; 26 are refused before the block is called.
        QTest::newRow("data 25") << be16(102) + be16(2) + start + be16(25) << 0 << "trendData 2 16 25\n";
        QTest::newRow("data 26") << be16(102) + be16(2) + start + be16(26) << -1 << "";
        QTest::newRow("data 65535") << be16(102) + be16(2) + start + be16(65535) << -1 << "";
        QTest::newRow("data cut") << be16(102) + be16(2) + start << -1 << "";
        // An unknown code for a real trend instance is no error, but the block is not called.
        QTest::newRow("other code") << be16(103) + be16(2) << 0 << "";
        QTest::newRow("not a trend") << be16(101) + be16(1) << -1 << "";
        QTest::newRow("no instance") << be16(101) + be16(3) << -1 << "";
        QTest::newRow("cut") << be16(101) + QByteArray(1, 0) << -1 << "";
    }
    void trend()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, result);
        QFETCH(QString, calls);
        // Replaces the empty engine of init(): instance 1 has type 920 and instance 2 type 99, the
        // trend type. The rows for instances 1 and 3 rely on this numbering.
        rntmInit();
        rntmSetCapacity(2);
        rntmAddInstance(920);
        rntmAddInstance(99);
        QCOMPARE(rntmAllocateInstances(), 0);
        std::memset(rntmTrendAnswerBuffer(), 0x5a, RntmTrendAnswerSize);
        std::vector<char> exact(request.begin(), request.end());
        QCOMPARE(rntmTrendRequest(exact.data(), int(exact.size())), result);
        // The fetched column hides the helper of the same name, hence the global qualifier.
        QCOMPARE(::calls(*m_plugins), calls);
        if (calls.startsWith("trendInfo"))
            QCOMPARE(QByteArray(rntmTrendAnswerBuffer(), 7), QByteArray("\x5a\x5a\x5aINFO"));
        if (calls.startsWith("trendData")) {
            const int count = calls.section(' ', 3).trimmed().toInt();
            // The last byte of the last sample holds its own offset in the data. For 12 samples
            // that is byte 3 + 240 - 1 = 242 with the value 239, cast to char on both sides.
            QCOMPARE(int(rntmTrendAnswerBuffer()[3 + 20 * count - 1]), char(20 * count - 1));
        }
        QCOMPARE(int(rntmTrendAnswerBuffer()[0]), 0x5a);
    }

    // BlocksExtra's TREND through the register-402 path: the description and
    // the samples land from byte 3 of the trend answer buffer, big-endian.
    void realTrendBlock()
    {
        // The old plugins go first, because the assignment alone would build the new object before
        // destroying the old one.
        m_plugins.reset();
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        // The library has to be in the plugin folder before startEngine() is asked for it by name.
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksExtra.so"), m_plugins->pluginPath("BlocksExtra")));
        QVERIFY(m_plugins->startEngine({"BlocksExtra"}));
        QCOMPARE(rntmSetCapacity(1), 0);
        QVERIFY(rntmAddInstance(99) >= 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        QCOMPARE(rntmSetInt(1, 0, 0, 0), 0); // a sample every cycle
        rntmInitAll();
        QCOMPARE(rntmRun(3), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rntmCycle(), 0);
        std::memset(rntmTrendAnswerBuffer(), 0x5a, RntmTrendAnswerSize);
        const QByteArray info = be16(101) + be16(1);
        QCOMPARE(rntmTrendRequest(info.constData(), int(info.size())), 0);
        // Three cycles with one sample each give a count of 3.
        QCOMPARE(QByteArray(rntmTrendAnswerBuffer() + 3, 4), QByteArray::fromHex("00000003"));
        QCOMPARE(QByteArray(rntmTrendAnswerBuffer(), 3), QByteArray(3, '\x5a'));
        // Samples count from 0, so a start of 2 with two samples asks for the last one taken and
        // the one after it.
        const QByteArray data = be16(102) + be16(1) + QByteArray::fromHex("00000002") + be16(2);
        QCOMPARE(rntmTrendRequest(data.constData(), int(data.size())), 0);
        // Sample 2 at 0.3 s (0x3e99999a) with four unconnected inputs, then
        // sample 3, not taken yet: zero words.
        const QByteArray nan = QByteArray::fromHex("7fc00000");
        // A sample is the time and four inputs, 4 bytes each. Two samples end at byte 3 + 40, so
        // byte 43 below must keep its fill.
        QCOMPARE(QByteArray(rntmTrendAnswerBuffer() + 3, 40),
                 QByteArray::fromHex("3e99999a") + nan + nan + nan + nan + QByteArray(20, 0));
        QCOMPARE(int(rntmTrendAnswerBuffer()[43]), 0x5a);
    }

    // 100,000 random records in streams of up to 64 records: known opcodes
    // with random payloads and word counts, unknown opcodes, cut records.
    void randomStreams()
    {
        // The fixed seed gives the same streams on every run, so a failure can be repeated.
        std::mt19937 random(52);
        const int opcodes[] = {6100, 6101, 6102, 6103, 6104, 6105, 6106, 6107, 6108, 6110, 6111, 6112, 6113,
                               6199, 6400, 6401, 6402, 6403, 6404, 6405, 6406, 6109, 0, 65535};
        // Gives 0 to n - 1; n must be above 0.
        auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        int records = 0;
        int failures = 0;
        while (records < 100000) {
            // The fixed opening records added below do not count towards the 100,000.
            QByteArray stream;
            // Mostly a build first, so the value paths have instances.
            if (pick(4) != 0)
                stream += be16(6101) + be16(0) + be16(6102) + be16(1) + be16(3) + be16(6103) + be16(2) + be16(0)
                          + be16(920) + be16(6103) + be16(2) + be16(0) + be16(920) + be16(6103) + be16(2) + be16(0)
                          + be16(99) + be16(6104) + be16(0) + be16(6111) + be16(1) + be16(920);
            const int n = 1 + pick(64);
            for (int i = 0; i < n && records < 100000; ++i, ++records) {
                const int opcode = opcodes[pick(int(sizeof opcodes / sizeof *opcodes))];
                // One record in eight claims any word count up to 65535, the others fewer than 40.
                const int words = pick(8) == 0 ? int(random() & 0xffff) : pick(40);
                stream += be16(opcode) + be16(words);
                // One record in ten may carry fewer bytes than it claims, so the following
                // record's head is taken for its payload. The 4096-byte limit below shortens the
                // very large ones in the same way.
                const int bytes = pick(10) == 0 ? pick(2 * words + 1) : 2 * words;
                for (int b = 0; b < bytes && b < 4096; ++b) {
                    // Small numbers reach real instances, classes and indexes.
                    const int kind = pick(4);
                    stream += char(kind == 0 ? random() : kind == 1 ? 0 : kind == 2 ? pick(4) : pick(13));
                }
            }
            if (command(stream) != 0)
                ++failures;
            unsigned char registers[64];
            // At most 31 registers, or 62 bytes, are read, which fits the 64-byte buffer.
            rntmReadRegisters(pick(300), pick(32), registers);
            rntmWriteRegisters(registers, pick(300), pick(32));
            rntmRecorderSnapshot(registers, sizeof registers);
            char trend[10];
            for (char &c : trend)
                c = char(random());
            // The lengths 1 to 10 run up to a complete data request: code, instance, 32-bit start
            // and count.
            rntmTrendRequest(trend, 1 + pick(10));
        }
        // Single results are not compared; the test passes if the engine survives the input. At
        // least one refused stream shows that the error paths were reached.
        QVERIFY(failures > 0);
    }
};

ZEB_TEST_CLASS(TestCommandStream)
#include "tst_commandstream.moc"
