// BlocksDevice1 in the block test harness: the requests of the hardware
// binding (LED, KEY) and the fieldbus client (card blocks), the clock
// against Python's time.localtime under libfaketime, and every description
// through the test's own description reader.

#include "blockharness.h"
#include "blocklayout.h"
#include "blocksdevice1.h"
#include "clockchild.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>



namespace {

const QString device1Path = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksDevice1.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
// Source blocks that feed inputs: Dinpb supplies a byte, Ainpb a float.
constexpr int Ainpb = 901, Dinpb = 902;
enum { Led = 9101, Key = 9102, Clock = 9103, Relais = 9104, DinpoutA = 9108, DinpoutB = 9109 };

// Instance n of a full layout is allTypes[n - 1]. descriptionsParsed writes to instances 5 and 6
// by number, so a type inserted ahead of 9108 would misdirect those writes.
const QVector<int> allTypes = {9101, 9102, 9103, 9104, 9108, 9109, 9111, 9112, 9113, 9114, 9121,
                               9122, 9123, 9124, 9131, 9132, 9141, 9142, 9151, 9152, 9161, 9162};

} // namespace

// Each test lays out its own instances, sends them requests as a service would and compares bytes
// and outputs. Instances are numbered from 1 in the order given to load. In the harness calls,
// group 0 addresses parameters and group 3 outputs.
class TestBlocksDevice1 : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // The layout comes first because initAll works on the instances it creates.
    void load(const QVector<int> &types)
    {
        QVERIFY(m_h.layout(types));
        m_h.initAll();
    }
    // Pokes output cell 0 as one raw byte, which lets a test feed a digital input with values
    // other than 0 and 1, such as 2 or 7.
    void setByte(int number, int value)
    {
        *static_cast<std::uint8_t *>(blockOutputCell(m_h.instance(number), *m_h.typeOf(number), 0)) = std::uint8_t(value);
    }

private slots:
    void initTestCase()
    {
        // The device library has to be loaded first: libraryAndCatalog addresses it as record 0.
        QVERIFY2(m_h.loadLibrary(device1Path), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
    }

    void libraryAndCatalog()
    {
        // With the loop below this ties allTypes to the library: 22 entries in both, so a new type
        // cannot go in without extending the list.
        QCOMPARE(m_h.registry().records[0].typeCount, 22);
        for (int type : allTypes)
            QVERIFY(m_h.type(type));
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksDevice1Text"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        QCOMPARE(definedExports(device1Path), BlockHarness::libraryExports());
        // Nothing of the hardware layer, and no function flags.
        QProcess readelf;
        // The dynamic section names the libraries the loader must pull in; libHardware among them
        // would mean a direct link to the hardware layer.
        readelf.start(ZebTest::requireProgram(QStringLiteral("readelf")), {"-d", device1Path});
        QVERIFY(readelf.waitForFinished(60000));
        QVERIFY(!readelf.readAllStandardOutput().contains("libHardware"));
        for (int type : allTypes) {
            const BlockTypeEntry *e = m_h.type(type);
            // Masking first lets other flags be set; just these three must be clear.
            for (int i = 0; i < e->parameterCount; ++i)
                QCOMPARE(e->parameters[i].flags & (BlockFlagLimitFunction | BlockFlagOnChange | BlockFlagVisibility), 0);
        }
    }

    void registration()
    {
        load(allTypes);
        for (int n = 1; n <= allTypes.size(); ++n) {
            const int type = allTypes[n - 1];
            // LED and KEY belong to the hardware service (4), the others to the fieldbus (3), and
            // CLOCK leaves the request empty because it needs neither.
            const QByteArray expected = type == Clock ? QByteArray() : beShorts({type == Led || type == Key ? 4 : 3});
            QCOMPARE(m_h.request(n, 1, {}, 0), expected);
        }
    }

    // Requests with what the block answers and the outputs it sets. The
    // wiring: "enable" connects KEY's input to a DINPB set to `source`.
    void requests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("source"); // -1: nothing connected
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        // For kind 4, how many bytes the block moved the read position; 0 means it took nothing.
        QTest::addColumn<int>("consumed");
        QTest::addColumn<QByteArray>("answer"); // kinds 3 and 5
        QTest::addColumn<QVector<double>>("outputs");

        // KEY fills its outputs in reverse: the first word lands in output 3, the last in output
        // 0.
        const QByteArray keys = beShorts({1, 0, 0, 0});
        QTest::newRow("KEY enable open") << int(Key) << -1 << 4 << keys << 8 << QByteArray() << QVector<double>{0, 0, 0, 1};
        // These words read the same from both ends, so this row tests the enable input and not the
        // order.
        QTest::newRow("KEY enable 1") << int(Key) << 1 << 4 << beShorts({0, 1, 1, 0}) << 8 << QByteArray()
                                      << QVector<double>{0, 1, 1, 0};
        // A connected 0 blocks the keys: nothing is consumed and the 1 in the data reaches no
        // output.
        QTest::newRow("KEY enable 0") << int(Key) << 0 << 4 << keys << 0 << QByteArray() << QVector<double>{0, 0, 0, 0};
        // A plain nonzero check would wrongly let this one through.
        QTest::newRow("KEY enable 2 is not 1") << int(Key) << 2 << 4 << keys << 0 << QByteArray()
                                               << QVector<double>{0, 0, 0, 0};
        // Just the low byte of a word counts. From the last word to the first: 0x0101 gives 1, 2
        // stays 2, 0x017f gives 127 and 0x0100 gives 0.
        QTest::newRow("KEY low bytes") << int(Key) << -1 << 4 << beShorts({0x0100, 0x017f, 2, 0x0101}) << 8
                                       << QByteArray() << QVector<double>{1, 2, 127, 0};
        // Output 0 is valid and output 1 the value, so the expected vector starts with 0.
        QTest::newRow("AINP_A1 12.5") << 9111 << -1 << 4 << beFloat(12.5f) << 4 << QByteArray()
                                      << QVector<double>{0, 12.5};
        QTest::newRow("AINP_B4 -3") << 9124 << -1 << 4 << beFloat(-3.0f) << 4 << QByteArray() << QVector<double>{0, -3};
        QTest::newRow("COUNTER_B2 kind 4") << 9162 << -1 << 4 << beFloat(1234.0f) << 4 << QByteArray()
                                           << QVector<double>{0, 1234};
        // Words map to outputs in order here, unlike KEY; 0x0102 gives 2 and 0x037f gives 127. Six
        // words make the 12 bytes.
        QTest::newRow("DINPOUT_A kind 4") << int(DinpoutA) << -1 << 4 << beShorts({1, 0, 0x0102, 0, 0, 0x037f}) << 12
                                          << QByteArray() << QVector<double>{1, 0, 2, 0, 0, 127};
        // An output card leaves the read position where it was, so a block reading after it still
        // finds its own data.
        QTest::newRow("AOUT_A1 reads nothing") << 9131 << -1 << 4 << beShorts({0, 0}) << 0 << QByteArray()
                                               << QVector<double>{0};
        QTest::newRow("AINP_A1 kind 3") << 9111 << -1 << 3 << QByteArray() << 0
                                        << beFloat(0) + beFloat(20) + beFloat(0) + beFloat(20000) << QVector<double>{};
        // A2 uses StandardInput and A1 UniversalInput, whose range fields lie at different
        // offsets, so both are asked for the same 16 bytes.
        QTest::newRow("AINP_A2 kind 3") << 9113 << -1 << 3 << QByteArray() << 0
                                        << beFloat(0) + beFloat(20) + beFloat(0) + beFloat(20000) << QVector<double>{};
        // Empty answers matter too: bytes added for a kind the block does not serve would shift
        // what others append.
        QTest::newRow("AOUT kind 3 empty") << 9142 << -1 << 3 << QByteArray() << 0 << QByteArray() << QVector<double>{};
        QTest::newRow("COUNTER kind 5 empty") << 9151 << -1 << 5 << QByteArray() << 0 << QByteArray() << QVector<double>{};
        QTest::newRow("DINPOUT kind 3 empty") << int(DinpoutB) << -1 << 3 << QByteArray() << 0 << QByteArray()
                                              << QVector<double>{};
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(int, source);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(int, consumed);
        QFETCH(QByteArray, answer);
        QFETCH(QVector<double>, outputs);
        load({type, Dinpb});
        // With -1 the input stays open, which KEY treats as enabled.
        if (source >= 0) {
            QVERIFY(m_h.connect(1, 0, 2, 0));
            setByte(2, source);
        }
        // No row expects -1, so a length that was never stored fails the check.
        int left = -1;
        const QByteArray a = m_h.request(1, kind, data, 0, &left);
        // For kind 4 the length is a read position and is compared; for the other kinds the block
        // writes, so the bytes are compared.
        if (kind == 4)
            QCOMPARE(left, consumed);
        else
            QCOMPARE(a, answer);
        // Exact comparison works because the expected values all have an exact float form.
        for (int i = 0; i < outputs.size(); ++i)
            QVERIFY2(m_h.value(1, 3, i) == outputs[i], qPrintable(QStringLiteral("output %1: %2").arg(i).arg(m_h.value(1, 3, i))));
        // The card types run from 9111 to 9162; KEY and DINPOUT lie below and use output 0 for
        // data.
        if (type >= 9111 && type <= 9162)
            QCOMPARE(m_h.value(1, 3, 0), 0.0); // valid is never written
    }

    void outputsToTheServices()
    {
        // Instances 1 to 4 are the blocks under test, 5 and 6 digital sources and 7 an analog one.
        // connect takes the input's instance and index, then the source's.
        load({Led, Relais, DinpoutA, 9132, Dinpb, Dinpb, Ainpb});
        setByte(5, 1);
        setByte(6, 7);
        QVERIFY(m_h.connect(1, 1, 5, 0)); // green
        // Red is still open and reads 0.
        QCOMPARE(m_h.request(1, 5, {}, 0), beShorts({1, 0}));
        QVERIFY(m_h.connect(1, 0, 6, 0)); // red: the byte as it is
        QCOMPARE(m_h.request(1, 5, {}, 0), beShorts({1, 7}));
        QVERIFY(m_h.connect(2, 2, 5, 0));
        // Inputs count from 0, so index 2 is the third relay.
        QCOMPARE(m_h.request(2, 5, {}, 0), beShorts({0, 0, 1, 0}));
        QVERIFY(m_h.connect(3, 5, 5, 0));
        QCOMPARE(m_h.request(3, 5, {}, 0), beShorts({0, 0, 0, 0, 0, 1}));
        QVERIFY(m_h.connect(4, 0, 7, 0));
        m_h.write(7, 3, 0, 4.25);
        QCOMPARE(m_h.request(4, 5, {}, 0), beFloat(4.25f));
        // One shared kind 5 through the relay and digital blocks.
        BlockRequest r{};
        r.kind = 5;
        // Calls the request functions directly so that the length carries over from block to
        // block: 8 bytes from the relays, 12 from the digital points and 4 from the analog output.
        for (int n : {2, 3, 4})
            m_h.typeOf(n)->request(m_h.instance(n), &r);
        QCOMPARE(QByteArray(r.data, r.length), beShorts({0, 0, 1, 0, 0, 0, 0, 0, 0, 1}) + beFloat(4.25f));
    }

    // Every description through the reader, to its exact end.
    void descriptionsParsed()
    {
        load(allTypes);
        // Mode index 1 is point 2. Setting it to 1 turns that channel's code from 9 to 10 while
        // its neighbours stay at 9.
        m_h.write(5, 0, 1, 1); // DINPOUT_A: point 2 an output
        m_h.write(6, 0, 5, 1); // DINPOUT_B: point 6
        QJsonArray answers;
        QVector<int> described;
        for (int n = 1; n <= allTypes.size(); ++n) {
            // CLOCK has no description. Skipping it breaks the match with allTypes, so described
            // keeps the type of each answer.
            if (allTypes[n - 1] == Clock)
                continue;
            described << allTypes[n - 1];
            answers.append(QJsonObject{{"hex", QString::fromLatin1(m_h.request(n, 2, {}, 0).toHex())}, {"words", 5}});
        }
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HARNESS_DIR "/descriptionreader.py")});
        peer.write(QJsonDocument(QJsonObject{{"answers", answers}}).toJson(QJsonDocument::Compact));
        // Gives the reader its end of input; a reader waiting for more would run into the timeout.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(60000) && peer.exitCode() == 0);
        const QJsonArray parsed = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
        QCOMPARE(parsed.size(), described.size());
        // Header numbers, quoted name, then code and name of each channel, joined by bars. For the
        // card blocks, class and channel agree with cardModules: 9112 gives 32385 and INPUT 3.
        const QMap<int, QString> expected = {
            {9101, "3 32289 0 0 0 ''|8 LED RED|8 LED GREEN"},
            {9102, "3 32291 0 0 0 ''|8 KEY 1|8 KEY 2|8 KEY 3|8 KEY 4"},
            {9104, "2 32290 1 0 0 'BASECARD'|8 RELAIS 1|8 RELAIS 2|8 RELAIS 3|8 RELAIS 4"},
            {9108, "2 32273 1 1 0 'SLOT A'|9 DIGITAL 1|10 DIGITAL 2|9 DIGITAL 3|9 DIGITAL 4|9 DIGITAL 5|9 DIGITAL 6"},
            {9109, "2 32274 1 1 0 'SLOT B'|9 DIGITAL 1|9 DIGITAL 2|9 DIGITAL 3|9 DIGITAL 4|9 DIGITAL 5|10 DIGITAL 6"},
            {9111, "2 32384 1 1 0 'SLOT A'|11 INPUT 1"},
            {9112, "2 32385 1 1 0 'SLOT A'|11 INPUT 3"},
            {9113, "2 32388 1 1 0 'SLOT A'|11 INPUT 2"},
            {9114, "2 32389 1 1 0 'SLOT A'|11 INPUT 4"},
            {9121, "2 32386 1 1 0 'SLOT B'|11 INPUT 1"},
            {9122, "2 32387 1 1 0 'SLOT B'|11 INPUT 3"},
            {9123, "2 32390 1 1 0 'SLOT B'|11 INPUT 2"},
            {9124, "2 32391 1 1 0 'SLOT B'|11 INPUT 4"},
            {9131, "2 32392 1 1 0 'SLOT A'|12 OUTPUT 1"},
            {9132, "2 32393 1 1 0 'SLOT A'|12 OUTPUT 2"},
            {9141, "2 32394 1 1 0 'SLOT B'|12 OUTPUT 1"},
            {9142, "2 32395 1 1 0 'SLOT B'|12 OUTPUT 2"},
            {9151, "2 32396 1 2 0 'SLOT A'|11 COUNTER 1"},
            {9152, "2 32397 1 2 0 'SLOT A'|11 COUNTER 2"},
            {9161, "2 32398 1 2 0 'SLOT B'|11 COUNTER 1"},
            {9162, "2 32399 1 2 0 'SLOT B'|11 COUNTER 2"},
        };
        for (int i = 0; i < described.size(); ++i) {
            const QJsonObject o = parsed[i].toObject();
            QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
            QVERIFY(o.value("end").toBool());
            QStringList parts;
            QStringList header;
            for (const QJsonValue &w : o.value("header").toArray())
                header << QString::number(w.toInt());
            parts << header.join(' ') + " '" + o.value("name").toString() + "'";
            for (const QJsonValue &c : o.value("channels").toArray())
                parts << QString::number(c.toArray()[0].toInt()) + ' ' + c.toArray()[1].toString();
            // A type without an entry yields an empty string and so fails.
            QCOMPARE(parts.join('|'), expected.value(described[i]));
        }
    }

    // CLOCK's outputs against Python's time.localtime at frozen instants.
    void clockAgainstLocaltime_data()
    {
        QTest::addColumn<QByteArray>("instant");
        QTest::newRow("winter") << QByteArray("2026-01-02 03:04:05");
        // Berlin jumps from 02:00 to 03:00 on this day, so this row and the next lie just two
        // seconds apart.
        QTest::newRow("before the switch") << QByteArray("2026-03-29 01:59:59");
        QTest::newRow("after the switch") << QByteArray("2026-03-29 03:00:01");
        // 02:30 happens twice in this night. Both processes get the same setting, and the test
        // asks that they agree.
        QTest::newRow("back in October") << QByteArray("2026-10-25 02:30:00");
        QTest::newRow("new year") << QByteArray("2025-12-31 23:59:59");
    }
    void clockAgainstLocaltime()
    {
        QFETCH(QByteArray, instant);
        if (!QFile::exists(QLatin1String(faketimeLibrary)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        const QProcessEnvironment env = frozenClockEnvironment(instant);
        // A preload takes effect at process start, so the test starts its own program again,
        // limited to clockChild.
        const QByteArray child = runChild(QCoreApplication::applicationFilePath(), {"TestBlocksDevice1", "clockChild"}, env);
        const int at = child.indexOf("CLOCK ");
        QVERIFY2(at >= 0, child.constData());
        // Skips the six characters of the tag and drops the lines that follow it.
        const QByteArray ours = child.mid(at + 6).split('\n').first();
        QCOMPARE(ours, pythonLocaltime(env));
    }
    void clockChild()
    {
        // As a slot it also runs in a normal pass, where the clock is live and there is nothing to
        // compare with.
        if (qEnvironmentVariableIsEmpty("ZEB_CLOCK_CHILD"))
            QSKIP("runs as clockAgainstLocaltime's child");
        load({Clock});
        // clockCycle fills the outputs, so one cycle must run before they are printed.
        m_h.cycle();
        printClockOutputs(m_h, 1);
    }

    void hostileRequests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        // Six kinds, with 77 as an unknown one, times ten lengths: negative, odd, close around
        // 1024 and both ends of int. Each row goes to all 22 types.
        for (int kind : {1, 2, 3, 4, 5, 77})
            for (int length : {-7, -1, 1, 1019, 1022, 1023, 1024, 5000, INT_MIN, INT_MAX})
                QTest::addRow("kind %d length %d", kind, length) << kind << length;
    }
    void hostileRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        load(allTypes);
        const QByteArray junk(BlockMessageSize, char(0x7f));
        for (int n = 1; n <= allTypes.size(); ++n) {
            int left = 0;
            m_h.request(n, kind, junk, length, &left);
            // Either the block left the length alone, even one out of range, or it ended inside
            // the buffer.
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize),
                     qPrintable(QStringLiteral("type %1 left %2").arg(allTypes[n - 1]).arg(left)));
        }
    }
};

ZEB_TEST_CLASS(TestBlocksDevice1)
#include "tst_blocksdevice1.moc"
