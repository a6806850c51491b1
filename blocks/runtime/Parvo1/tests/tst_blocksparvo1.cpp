// BlocksParvo1 in the block test harness: the couplers and modules as the
// fieldbus client drives them (register, describe, configure, then one
// shared kind 5 and one shared kind 4 per rack). Python's ipaddress is the
// reference for the Ethernet coupler's address words, and a description
// reader of the test's own parses every kind-2 answer.

#include "blockharness.h"
#include "blocklayout.h"
#include "Comm/blockscomm.h"
#include "descriptionplugin.h"
#include "modulesystem/parvomodules.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using namespace parvo;

namespace {

// The Parvo1 library holds the blocks under test; the other two supply the blocks they are wired
// to: serial ports from Comm, settable outputs from Var.
const QString parvoPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksParvo1.so");
const QString commPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
constexpr int SerialC3 = 184, SerialC4 = 185;
constexpr int Ainpb = 901, Dinpb = 902; // BlocksVar: outputs the test sets

// Shorts go high byte first, which is why the expected address words can be compared directly with
// the packed bytes from Python.
QByteArray shorts(std::initializer_list<int> values) { return beShorts(values); }
QByteArray floatBytes(float f) { return beFloat(f); }

// Passes the request as JSON on the script's standard input and reads one JSON value from its
// output. On failure it returns a null value, whose toArray() is empty, so callers detect it by
// checking the array's size and then print the error.
QJsonValue runPython(const QString &script, const QStringList &arguments, const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // The script reads its input up to the end of the stream; with the channel left open it would
    // wait until the timeout.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    const QJsonDocument d = QJsonDocument::fromJson(peer.readAllStandardOutput());
    // Output that is not JSON ends up as an empty object, which the callers' size check also
    // refuses.
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

} // namespace

// Drives each block type through its request function and compares the bytes it leaves and the
// outputs it sets. The libraries are loaded once, and each test that needs instances lays out its
// own with load(), so no test depends on values another one wrote. Where a test has a _data slot,
// each row is one case and gets a fresh layout.
class TestBlocksParvo1 : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: the loaded libraries stay, the instances are replaced by each load().
    BlockHarness m_h;

    // Lays out the types (numbers from 1) and runs init.
    void load(const QVector<int> &types)
    {
        // The layout comes first because init reads the type id and the number from each
        // instance's header.
        QVERIFY(m_h.layout(types));
        m_h.initAll();
    }
    // The length is the position in the data where the block starts, and left receives the
    // position after the call. For most tests both can be left out, as a single block starts at 0.
    QByteArray ask(int number, int kind, const QByteArray &data = {}, int length = 0, int *left = nullptr)
    {
        return m_h.request(number, kind, data, length, left);
    }

private slots:
    void initTestCase()
    {
        // The order counts: libraryAndCatalog addresses the Parvo1 library as number 0.
        QVERIFY2(m_h.loadLibrary(parvoPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(commPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
    }

    void libraryAndCatalog()
    {
        QCOMPARE(m_h.registry().records[0].typeCount, 8);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksParvo1Text"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        QCOMPARE(definedExports(parvoPath), BlockHarness::libraryExports());
        // Declared image sizes in bytes, by type id. Three are smaller than the parameter block in
        // the struct: type 9017 declares 136 although its parameters run from offset 16 to 160,
        // which is 144 bytes. The next test covers what lies behind them.
        const int images[][2] = {{9001, 2}, {9005, 64}, {9006, 0}, {9013, 4}, {9016, 6}, {9017, 136}, {9020, 88}, {9030, 78}};
        for (const auto &t : images)
            QCOMPARE(int(m_h.type(t[0])->imageSize), t[1]);
    }

    // The whole parameter block starts at its defaults, the tails the
    // declared image sizes leave out included.
    void defaultsCoverTheParameterBlock()
    {
        load({AnalogInType, AnalogOutType, PhType});
        // The second argument of value() picks the group: 0 is the parameters, 1 the status, 3 the
        // outputs. Parameters 38 and 39 are the last 8 bytes of the analog input's block, just
        // behind its 136 declared bytes.
        QCOMPARE(m_h.value(1, 0, 38), 20000.0); // ProzessvalueMaxChannel4
        QCOMPARE(m_h.value(1, 0, 39), 0.0);     // AVChannel4
        QCOMPARE(m_h.value(2, 0, 23), 20.0);    // PV_MaxChannel4
        QCOMPARE(m_h.value(3, 0, 21), 200.0);   // ProzessvalueMaxChannel2
        // The slot output is the block's own number as a float, so the third block in the layout
        // reports 3.
        QCOMPARE(m_h.instanceAs<AnalogIn>(1)->slot, 1.0f);
        QCOMPARE(m_h.instanceAs<PhModule>(3)->slot, 3.0f);
    }

    // The fieldbus client's requests, one row per case: the layout, then a
    // request to one block and what it answers and sets.
    void requests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        // Compared for the kinds other than 4 only; kind 4 rows are checked against their own
        // data, so some leave this empty.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVector<double>>("outputs"); // from output 0; empty: not checked
        QTest::addColumn<int>("status");              // -1: not checked

        const QByteArray none;
        // The message is one status for the module, then a pair for each input, its own status and
        // its value. The outputs are conf, valid and the four inputs, so 1, 0, 1, 0 arrives from
        // the second short of each pair.
        QTest::newRow("ZK4412 kind 4, status 0") << int(DigitalInType) << 4 << shorts({0, 0, 1, 0, 0, 0, 1, 0, 0})
                                                 << shorts({0, 0, 1, 0, 0, 0, 1, 0, 0})
                                                 << QVector<double>{0, 1, 1, 0, 1, 0} << 0;
        // A non-zero module status clears valid and all inputs, though the message still carries
        // ones. The whole message must still be consumed, since another block's part may follow.
        QTest::newRow("ZK4412 kind 4, status 5") << int(DigitalInType) << 4 << shorts({5, 0, 1, 0, 0, 0, 1, 0, 0})
                                                 << shorts({5, 0, 1, 0, 0, 0, 1, 0, 0})
                                                 << QVector<double>{0, 0, 0, 0, 0, 0} << 5;
        QTest::newRow("ZK4412 kind 3") << int(DigitalInType) << 3 << none << shorts({0, 10}) << QVector<double>{} << -1;
        // An input module has no output values to send, so it adds nothing to the shared kind 5
        // request.
        QTest::newRow("ZK4412 kind 5 empty") << int(DigitalInType) << 5 << none << none << QVector<double>{} << -1;
        // Outputs here are conf, valid and the four fail flags; a faulty module status clears
        // valid and leaves the flags at 0, even with 1 in each channel's short.
        QTest::newRow("ZK4416 kind 4, status 3")
            << int(RelayOutType) << 4 << shorts({3, 1, 1, 1, 1}) << shorts({3, 1, 1, 1, 1})
            << QVector<double>{0, 0, 0, 0, 0, 0} << 3;
        QTest::newRow("ZK4416 kind 3") << int(RelayOutType) << 3 << none << shorts({0, 15, 0}) << QVector<double>{} << -1;
        // One status, then a short and a float per channel, 2 + 4 * 6 = 26 bytes. The 9 in a
        // channel's short does not stop its value from being taken over. The chosen numbers are
        // exact as floats, as the outputs are compared with ==.
        QTest::newRow("ZK4420 kind 4, status 0")
            << int(AnalogInType) << 4
            << shorts({0, 9}) + floatBytes(1.5f) + shorts({9}) + floatBytes(-2) + shorts({9}) + floatBytes(3)
                   + shorts({9}) + floatBytes(4e6f)
            << QByteArray() << QVector<double>{0, 1, 1.5, -2, 3, 4e6} << 0;
        // Unlike the digital input, this module leaves its status variable at 0 when the message
        // reports 2; the fault shows only in valid and the zeroed outputs.
        QTest::newRow("ZK4420 kind 4, status 2 keeps status")
            << int(AnalogInType) << 4
            << shorts({2, 0}) + floatBytes(1.5f) + shorts({0}) + floatBytes(-2) + shorts({0}) + floatBytes(3)
                   + shorts({0}) + floatBytes(4)
            << QByteArray() << QVector<double>{0, 0, 0, 0, 0, 0} << 0;
        // The 7 in each channel's short does not set a fail flag while the module's status is 0.
        QTest::newRow("ZK4425 kind 4") << int(AnalogOutType) << 4 << shorts({0, 7, 7, 7, 7}) << shorts({0, 7, 7, 7, 7})
                                       << QVector<double>{0, 1, 0, 0, 0, 0} << 0;
        // Three channels instead of four: 2 + 3 * 6 = 20 bytes, and outputs conf, valid and three
        // values.
        QTest::newRow("ZK4432 kind 4, status 0")
            << int(PhType) << 4
            << shorts({0, 1}) + floatBytes(7.0f) + shorts({1}) + floatBytes(25.5f) + shorts({1}) + floatBytes(-1)
            << QByteArray() << QVector<double>{0, 1, 7, 25.5, -1} << 0;
        QTest::newRow("ZK4432 kind 4, status 1")
            << int(PhType) << 4
            << shorts({1, 0}) + floatBytes(7.0f) + shorts({0}) + floatBytes(25.5f) + shorts({0}) + floatBytes(-1)
            << QByteArray() << QVector<double>{0, 0, 0, 0, 0} << 0;
        QTest::newRow("ZK4402 kind 4") << int(EthCouplerType) << 4 << shorts({0}) << shorts({0})
                                       << QVector<double>{0, 1} << 0;
        // The status here would be -1, which this column uses for "not checked", so the row relies
        // on valid being 0.
        QTest::newRow("ZK4440 kind 4 fault") << int(VkbCouplerType) << 4 << shorts({-1}) << shorts({-1})
                                             << QVector<double>{0, 0} << -1;
        QTest::newRow("ZK4402 kind 1") << int(EthCouplerType) << 1 << none << shorts({1}) << QVector<double>{} << -1;
        QTest::newRow("ZK4402 kind 3 default") << int(EthCouplerType) << 3 << none << shorts({0x7f00, 0x0001})
                                               << QVector<double>{} << -1;
        QTest::newRow("ZK4440 kind 3 no port") << int(VkbCouplerType) << 3 << none << shorts({-1}) << QVector<double>{}
                                               << -1;
        // In order: address 1, port index -1 for none, then baud, parity, data bits and stop bits
        // as moduleInit sets them.
        QTest::newRow("ZK4401 kind 3 defaults") << int(RtuCouplerType) << 3 << none << shorts({1, -1, 3, 0, 8, 0})
                                                << QVector<double>{} << -1;
        // The coupler's kind 5 answer is a change flag; 0 means that nothing differs from what was
        // reported before.
        QTest::newRow("ZK4401 kind 5 no port") << int(RtuCouplerType) << 5 << none << shorts({0}) << QVector<double>{}
                                               << -1;
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, answer);
        QFETCH(QVector<double>, outputs);
        QFETCH(int, status);
        load({type});
        const QByteArray a = ask(1, kind, data, 0);
        // Kind 4 answers what the block read; kinds 1, 3 and 5 what it wrote.
        QCOMPARE(a, kind == 4 ? data : answer);
        // An empty vector skips the loop, so rows without expected outputs check the answer alone.
        for (int i = 0; i < outputs.size(); ++i)
            QVERIFY2(m_h.value(1, 3, i) == outputs[i],
                     qPrintable(QStringLiteral("output %1: %2").arg(i).arg(m_h.value(1, 3, i))));
        if (status != -1)
            QCOMPARE(m_h.value(1, 1, 0), double(status));
    }

    void moduleRegistersBehindItsCoupler()
    {
        // Eleven blocks before the coupler, so that it is instance 12.
        QVector<int> types(11, VkbCouplerType);
        // The coupler becomes block 12, the digital input 13 and the analog output 14.
        types << EthCouplerType << DigitalInType << AnalogOutType;
        load(types);
        // Input 0 of a module is its slot input. The coupler's slot is output 2, behind conf and
        // valid; the digital input's is output 6, behind four more values.
        QVERIFY(m_h.connect(13, 0, 12, 2));
        QVERIFY(m_h.connect(14, 0, 13, 6));
        // A module answers 2 and the number of the block its slot input is wired to. The analog
        // output therefore names the digital input, 13, and not the coupler at the head of the
        // chain.
        QCOMPARE(ask(13, 1), shorts({2, 12}));
        QCOMPARE(ask(14, 1), shorts({2, 13}));
        QCOMPARE(ask(12, 1), shorts({1}));
        // An open slot is instance 0; a slot carrying 12.9 truncates to 12.
        load({DigitalInType, Ainpb});
        // The digital input is now block 1 and its slot input is not wired yet; the Ainpb block
        // supplies values that no real slot output would carry.
        QCOMPARE(ask(1, 1), shorts({2, 0}));
        QVERIFY(m_h.connect(1, 0, 2, 0));
        m_h.write(2, 3, 0, 12.9);
        QCOMPARE(ask(1, 1), shorts({2, 12}));
        // 1e20 is clamped to the largest int, 0x7fffffff, whose low 16 bits are 0xffff, read as
        // -1.
        m_h.write(2, 3, 0, 1e20);
        QCOMPARE(ask(1, 1), shorts({2, -1})); // saturated, then cut to 16 bits
    }

    void relayOutputs_data()
    {
        // One entry per relay input; -1 leaves that input unconnected.
        QTest::addColumn<QVector<int>>("inputs");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("do2") << QVector<int>{0, 1, 0, 0} << shorts({0, 1, 0, 0});
        QTest::newRow("all open") << QVector<int>{-1, -1, -1, -1} << shorts({0, 0, 0, 0});
        // Any non-zero byte counts as on and is sent as 1, so the 7 must not reach the message.
        QTest::newRow("byte 7 is on") << QVector<int>{7, 0, 0, 1} << shorts({1, 0, 0, 1});
    }
    void relayOutputs()
    {
        QFETCH(QVector<int>, inputs);
        QFETCH(QByteArray, answer);
        load({RelayOutType, Dinpb, Dinpb, Dinpb, Dinpb});
        for (int i = 0; i < 4; ++i) {
            if (inputs[i] < 0)
                continue;
            // Input i is fed by block 2 + i. The byte is stored straight into the source's output
            // cell, so that a value such as 7 arrives there as it is.
            QVERIFY(m_h.connect(1, i, 2 + i, 0));
            *static_cast<std::uint8_t *>(blockOutputCell(m_h.instance(2 + i), *m_h.typeOf(2 + i), 0)) = std::uint8_t(inputs[i]);
        }
        QCOMPARE(ask(1, 5), answer);
    }

    void analogOutputsAndConfiguration()
    {
        load({AnalogOutType, Ainpb, Ainpb, PhType});
        // Input 0 is the slot, so the analog outputs are inputs 1 to 4; AO1 and AO3 stay open on
        // purpose.
        QVERIFY(m_h.connect(1, 2, 2, 0)); // AO2
        QVERIFY(m_h.connect(1, 4, 3, 0)); // AO4
        QVERIFY(m_h.connect(4, 1, 2, 0)); // pH AO1
        m_h.write(2, 3, 0, 1.25);
        m_h.write(3, 3, 0, -7.5);
        // Open inputs still send a 0 each: the message has no channel numbers, so leaving one out
        // would shift the values behind it.
        QCOMPARE(ask(1, 5), floatBytes(0) + floatBytes(1.25f) + floatBytes(0) + floatBytes(-7.5f));
        QCOMPARE(ask(4, 5), floatBytes(1.25f));
        QByteArray config;
        // One record per channel: output type, fault value, then the two ranges, all at their
        // defaults. It takes 22 bytes, not the struct's 24, because the padding behind the type is
        // not sent.
        for (int c = 0; c < 4; ++c)
            config += shorts({1}) + floatBytes(0) + floatBytes(0) + floatBytes(20) + floatBytes(0) + floatBytes(20);
        QCOMPARE(ask(1, 3), config);
        // No parameter was written, so these are the values the pH module sends for its defaults:
        // channel 1 with ranges up to 16, then channel 2 with ranges from -50 to 200.
        const QByteArray ph = shorts({0, 1, 0}) + floatBytes(0) + floatBytes(0) + floatBytes(0) + floatBytes(0.5f)
            + floatBytes(0.5f) + floatBytes(0) + floatBytes(16) + floatBytes(0) + floatBytes(16) + shorts({2, 0, 1, 0})
            + floatBytes(0) + floatBytes(0) + floatBytes(25) + floatBytes(0.5f) + floatBytes(0.5f) + floatBytes(-50)
            + floatBytes(200) + floatBytes(-50) + floatBytes(200) + shorts({1});
        QCOMPARE(ask(4, 3), ph);
        load({AnalogInType});
        // Each channel has ten parameters, so channel 2 starts at 10 and channel 4 at 30. The
        // enable is a channel's first parameter and the input type its second.
        m_h.write(1, 0, 10, 0); // EnabledChannel2
        m_h.write(1, 0, 31, 2); // InputTypeChannel4
        QByteArray in;
        // The input type is sent ahead of the enable. A disabled channel keeps its full record of
        // 2 + 2 + 7 * 4 + 2 = 34 bytes, so the positions of the others do not depend on it.
        for (int c = 0; c < 4; ++c)
            in += shorts({c == 3 ? 2 : 3, c == 1 ? 0 : 1}) + floatBytes(0) + floatBytes(0.5f) + floatBytes(5)
                + floatBytes(0) + floatBytes(20) + floatBytes(0) + floatBytes(20000) + shorts({0});
        QCOMPARE(ask(1, 3), in);
    }

    // One rack: the fieldbus client hands one request from block to block.
    void sharedRequestThroughThreeModules()
    {
        load({EthCouplerType, DigitalInType, AnalogOutType, PhType, Ainpb});
        // One source feeds both the first analog output and the pH module's output, so 2.5 has to
        // turn up in two places of the shared message.
        QVERIFY(m_h.connect(3, 1, 5, 0));
        QVERIFY(m_h.connect(4, 1, 5, 0));
        m_h.write(5, 3, 0, 2.5);
        BlockRequest r{};
        r.kind = 5;
        r.length = 0;
        // The calls must follow the rack's order, as each block appends behind what the previous
        // ones left.
        for (int n = 1; n <= 4; ++n)
            m_h.typeOf(n)->request(m_h.instance(n), &r);
        const QByteArray out(r.data, r.length);
        // The coupler and the digital input add nothing; the analog output adds four floats and
        // the pH module one, 20 bytes together.
        QCOMPARE(out, floatBytes(2.5f) + floatBytes(0) + floatBytes(0) + floatBytes(0) + floatBytes(2.5f));

        // Four parts back to back: 2 bytes for the coupler, 18 for the digital input, 10 for the
        // analog output, 20 for the pH module. The analog output's part reports status 4, to show
        // that a faulty module in the middle does not disturb the one behind it.
        const QByteArray in = shorts({0}) + shorts({0, 0, 1, 0, 1, 0, 0, 0, 1}) + shorts({4, 0, 0, 0, 0})
            + shorts({0, 0}) + floatBytes(6.5f) + shorts({0}) + floatBytes(21) + shorts({0}) + floatBytes(0.25f);
        BlockRequest s{};
        s.kind = 4;
        std::memcpy(s.data, in.constData(), std::size_t(in.size()));
        // For kind 4 the length is a read position and not the size of the data; each block moves
        // it past its own part.
        s.length = 0;
        int before = 0;
        // Running totals of the four parts: 2, 2 + 18, 20 + 10, 30 + 20. A block that read too
        // little or too much would shift every later one.
        const int ends[] = {2, 20, 30, 50};
        for (int n = 1; n <= 4; ++n) {
            m_h.typeOf(n)->request(m_h.instance(n), &s);
            QVERIFY2(s.length == ends[n - 1], qPrintable(QStringLiteral("block %1 left %2 after %3").arg(n).arg(s.length).arg(before)));
            before = s.length;
        }
        QCOMPARE(m_h.value(1, 3, 1), 1.0);
        QCOMPARE(m_h.value(2, 3, 1), 1.0);
        QCOMPARE(m_h.value(2, 3, 2), 1.0);
        QCOMPARE(m_h.value(2, 3, 3), 1.0);
        QCOMPARE(m_h.value(2, 3, 4), 0.0);
        QCOMPARE(m_h.value(2, 3, 5), 1.0);
        // The analog output is not valid, yet the pH module behind it still gets its three values.
        QCOMPARE(m_h.value(3, 3, 1), 0.0); // status 4
        QCOMPARE(m_h.value(3, 1, 0), 4.0);
        QCOMPARE(m_h.value(4, 3, 1), 1.0);
        QCOMPARE(m_h.value(4, 3, 2), 6.5);
        QCOMPARE(m_h.value(4, 3, 3), 21.0);
        QCOMPARE(m_h.value(4, 3, 4), 0.25);
    }

    // Kind 3 counts missing parts as 127, 0, 0, 0; the description header
    // (the shared request builder) as 127, 0, 0, 1.
    void ethernetAddressWords_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("header");
        // 192 * 256 + 168 = 0xC0A8 and 1 * 256 + 10 = 0x010A.
        QTest::newRow("192.168.1.10") << QByteArray("192.168.1.10") << shorts({0xC0A8, 0x010A}) << shorts({0xC0A8, 0x010A});
        // Here the two columns differ: the missing fourth part is 0 in the kind 3 answer but 1 in
        // the header.
        QTest::newRow("three parts") << QByteArray("10.1.2") << shorts({0x0A01, 0x0200}) << shorts({0x0A01, 0x0201});
        QTest::newRow("one part") << QByteArray("10") << shorts({0x0A00, 0x0000}) << shorts({0x0A00, 0x0001});
        QTest::newRow("empty") << QByteArray("") << shorts({0x7F00, 0x0000}) << shorts({0x7F00, 0x0001});
        // Nothing can be read from the first part, so all four keep their default.
        QTest::newRow("letters") << QByteArray("abc") << shorts({0x7F00, 0x0000}) << shorts({0x7F00, 0x0001});
        // The first part is clamped to INT_MAX; times 256 plus 1, cut to 16 bits, leaves 0xFF01.
        // The three parts behind it are still read.
        QTest::newRow("huge numbers saturate") << QByteArray("99999999999.1.2.3") << shorts({0xFF01, 0x0203})
                                               << shorts({0xFF01, 0x0203});
        // The digits fill the cell with no room for a terminator, so the block has to stop at 64
        // bytes by itself.
        QTest::newRow("64 bytes unterminated") << QByteArray(64, '1') << shorts({0xFF00, 0x0000}) << shorts({0xFF00, 0x0001});
    }
    void ethernetAddressWords()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, header);
        load({EthCouplerType});
        // The text goes straight into the cell and not through the text check, which would refuse
        // rows such as "abc".
        char *cell = static_cast<EthCoupler *>(m_h.instance(1))->addr;
        std::memset(cell, 0, BlockStringSize);
        std::memcpy(cell, address.constData(), std::size_t(std::min(address.size(), BlockStringSize)));
        QCOMPARE(ask(1, 3), answer);
        // The header starts with three shorts, 6 bytes; the two address words follow.
        QCOMPARE(ask(1, 2).mid(6, 4), header);
    }

    // Python's ipaddress packs 200 random addresses; the coupler's kind 3
    // and its description header carry the same words.
    void ethernetAddressesAgainstIpaddress()
    {
        QJsonArray addresses;
        // The fixed seed gives the same 200 addresses in each run, so a failure can be repeated.
        QRandomGenerator rng(36);
        for (int i = 0; i < 200; ++i)
            addresses.append(QStringLiteral("%1.%2.%3.%4").arg(rng.bounded(256)).arg(rng.bounded(256)).arg(rng.bounded(256)).arg(rng.bounded(256)));
        QString error;
        const QString script = QStringLiteral(
            "import ipaddress, json, sys\n"
            "print(json.dumps([ipaddress.IPv4Address(a).packed.hex() for a in json.load(sys.stdin)['a']]))\n");
        // The interpreter gets a file path, so the script is written to a directory that is
        // removed when the test ends.
        QTemporaryDir dir;
        QFile f(dir.filePath("pack.py"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        // Closing writes out what is still buffered; Python must find the whole script.
        f.close();
        const QJsonArray packed = runPython(f.fileName(), {}, QJsonObject{{"a", addresses}}, &error).toArray();
        // A failed script gives an empty array, so this also guards the indexing below.
        QVERIFY2(packed.size() == 200, qPrintable(error));
        load({EthCouplerType});
        for (int i = 0; i < 200; ++i) {
            const QByteArray text = addresses[i].toString().toLatin1();
            // Each generated address must also pass the text check, which reports 0 for an
            // accepted text.
            QCOMPARE(m_h.checkText(1, 0, text), 0);
            QVERIFY(m_h.writeText(1, 0, text));
            const QByteArray expected = QByteArray::fromHex(packed[i].toString().toLatin1());
            QCOMPARE(ask(1, 3), expected);
            QCOMPARE(ask(1, 2).mid(6, 4), expected);
        }
    }

    void addressCheck_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QByteArray("192.168.1.10") << true;
        QTest::newRow("zeros") << QByteArray("0.0.0.0") << true;
        QTest::newRow("255") << QByteArray("255.255.255.255") << true;
        // Just above the largest part the check allows.
        QTest::newRow("256") << QByteArray("1.2.3.256") << false;
        QTest::newRow("three parts") << QByteArray("10.10.10") << false;
        QTest::newRow("five parts") << QByteArray("1.2.3.4.5") << false;
        QTest::newRow("letter") << QByteArray("1.2.3.a") << false;
        // The sign and the leading blank in this row and the next would be read by addressWords;
        // only the check keeps such texts out.
        QTest::newRow("sign") << QByteArray("1.2.3.-4") << false;
        QTest::newRow("blank") << QByteArray(" 1.2.3.4") << false;
        QTest::newRow("too short") << QByteArray("1.2.3") << false;
        // One more than the 15 characters of the longest valid address.
        QTest::newRow("16 characters") << QByteArray("100.100.100.1000") << false;
        QTest::newRow("long digit run") << QByteArray("99999999999999.1") << false;
    }
    void addressCheck()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        load({EthCouplerType});
        QCOMPARE(m_h.checkText(1, 0, text) == 0, accepted);
    }

    void rtuCouplerAndSerialPort_data()
    {
        QTest::addColumn<int>("portType");
        QTest::addColumn<int>("usage");
        // After the port index come baud, parity, data bits and stop bits.
        QTest::addColumn<QByteArray>("described"); // port index and the four settings
        // The RTU coupler accepts a serial port only with usage 3. The settings 5, 1, 7, 1 all
        // differ from the coupler's defaults 3, 0, 8, 0, so a match cannot be mistaken for them.
        QTest::newRow("X_C3 usage 3") << SerialC3 << 3 << shorts({0, 5, 1, 7, 1});
        QTest::newRow("X_C4 usage 3") << SerialC4 << 3 << shorts({1, 5, 1, 7, 1});
        // With another usage the port is treated as if none were connected: index -1 and the
        // default settings.
        QTest::newRow("X_C3 usage 2") << SerialC3 << 2 << shorts({-1, 3, 0, 8, 0});
        QTest::newRow("X_C4 usage 4") << SerialC4 << 4 << shorts({-1, 3, 0, 8, 0});
        QTest::newRow("not a port") << Ainpb << 3 << shorts({-1, 3, 0, 8, 0});
        QTest::newRow("open") << 0 << 3 << shorts({-1, 3, 0, 8, 0});
    }
    void rtuCouplerAndSerialPort()
    {
        QFETCH(int, portType);
        QFETCH(int, usage);
        QFETCH(QByteArray, described);
        // The open row has no port type, so an Ainpb block fills the second place without being
        // wired.
        load({RtuCouplerType, portType ? portType : Ainpb});
        if (portType) {
            // A port block is wired from its output 1, the Ainpb block from its only value at
            // output 0.
            QVERIFY(m_h.connect(1, 0, 2, portType == Ainpb ? 0 : 1));
            if (portType != Ainpb) {
                // Parameter 0 of the port is its usage; 1 to 4 are the settings in the order the
                // coupler sends them.
                m_h.write(2, 0, 0, usage);
                m_h.write(2, 0, 1, 5);
                m_h.write(2, 0, 2, 1);
                m_h.write(2, 0, 3, 7);
                m_h.write(2, 0, 4, 1);
            }
        }
        // The description is asked for first, as in real use; it must already carry the port's
        // settings.
        const QByteArray d = ask(1, 2);
        QCOMPARE(d.left(8), shorts({1, 304, 1, 1}));
        QCOMPARE(d.mid(8, 10), described);
        // The configuration holds the same five values, with the coupler's address ahead of them.
        QCOMPARE(ask(1, 3), shorts({1}) + described);
        // The settings were already taken over by the description, so nothing counts as changed.
        QCOMPARE(ask(1, 5), shorts({0}));
        // The rest is about following a port, which the rows without a match do not have.
        if (described.left(2) == shorts({-1}))
            return;
        // Settings follow the port block; a later match keeps the index
        // even when the usage leaves 3.
        m_h.write(2, 0, 1, 6);
        // Asking also takes over the new setting, so the change is reported once and the second
        // request answers 0.
        QCOMPARE(ask(1, 5), shorts({1}));
        QCOMPARE(ask(1, 5), shorts({0}));
        // The coupler's own address counts as a change just like a port setting.
        m_h.write(1, 0, 0, 17);
        QCOMPARE(ask(1, 5), shorts({1}));
        QCOMPARE(ask(1, 3).left(4), shorts({17, portType == SerialC3 ? 0 : 1}));
        // With usage 1 the port would no longer be accepted anew, but the stop bits changed along
        // with it still arrive, and the index stays.
        m_h.write(2, 0, 0, 1);
        m_h.write(2, 0, 4, 0);
        QCOMPARE(ask(1, 2).mid(8, 10), shorts({portType == SerialC3 ? 0 : 1, 6, 1, 7, 0}));
    }

    void vkbCouplerPortIndex_data()
    {
        QTest::addColumn<int>("portType");
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("index");
        QTest::newRow("X_C3 usage 4") << SerialC3 << 4 << 0;
        QTest::newRow("X_C4 usage 4") << SerialC4 << 4 << 1;
        // This coupler wants usage 4; usage 3, which the RTU coupler accepts, leaves it without a
        // port.
        QTest::newRow("X_C4 usage 3") << SerialC4 << 3 << -1;
        QTest::newRow("not a port") << Ainpb << 4 << -1;
    }
    void vkbCouplerPortIndex()
    {
        QFETCH(int, portType);
        QFETCH(int, usage);
        QFETCH(int, index);
        load({VkbCouplerType, portType});
        QVERIFY(m_h.connect(1, 0, 2, portType == Ainpb ? 0 : 1));
        // Only a port block has a usage to set.
        if (portType != Ainpb)
            m_h.write(2, 0, 0, usage);
        QCOMPARE(ask(1, 2), shorts({1, 1280, 1, index, 4, 8}) + QByteArray("ZK4440_0") + shorts({6}));
        QCOMPARE(ask(1, 3), shorts({index}));
        if (index < 0)
            return;
        m_h.write(2, 0, 0, 0); // the index is kept
        QCOMPARE(ask(1, 3), shorts({index}));
        QCOMPARE(ask(1, 2).mid(6, 2), shorts({index}));
    }

    // Every type's description through the reader, to its exact end.
    void descriptionsParsed()
    {
        load({RtuCouplerType, EthCouplerType, VkbCouplerType, DigitalInType, RelayOutType, AnalogInType, AnalogOutType, PhType});
        // The number of shorts at the head of each description, which the reader is told because
        // it differs: the RTU coupler has nine with its port settings, the keyboardless form of
        // ZK4440 four.
        const int words[] = {9, 5, 4, 5, 5, 5, 5, 5};
        QJsonArray answers;
        for (int n = 1; n <= 8; ++n)
            answers.append(QJsonObject{{"hex", QString::fromLatin1(ask(n, 2).toHex())}, {"words", words[n - 1]}});
        QString error;
        const QJsonArray parsed = runPython(QStringLiteral(HARNESS_DIR "/descriptionreader.py"), {},
                                            QJsonObject{{"answers", answers}}, &error).toArray();
        QVERIFY2(parsed.size() == 8, qPrintable(error));
        // The codes follow the messages. ZK4412 has one for the status and a pair per input, as
        // its kind 4 message has; ZK4416 has five for kind 4 and then four for the relay values of
        // kind 5.
        const struct {
            int form, objectClass;
            const char *name;
            QVector<int> codes;
        } expected[] = {
            {1, 304, "ZK4401_0", {6}},
            {1, 320, "ZK4402_0", {6}},
            {1, 1280, "ZK4440_0", {6}},
            {3, 544, "ZK4412_0", {6, 6, 7, 6, 7, 6, 7, 6, 7}},
            {3, 608, "ZK4416_0", {6, 6, 6, 6, 6, 8, 8, 8, 8}},
            {3, 768, "ZK4420_0", {6, 6, 11, 6, 11, 6, 11, 6, 11}},
            {3, 848, "ZK4425_0", {6, 6, 6, 6, 6, 12, 12, 12, 12}},
            {3, 1056, "ZK4432_0", {6, 6, 11, 6, 11, 6, 11, 12}},
        };
        for (int i = 0; i < 8; ++i) {
            const QJsonObject o = parsed[i].toObject();
            // The reader reports a description it cannot parse in its own entry, so the message
            // names the fault instead of failing on a missing field.
            QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
            // True only when the reader stopped exactly at the last byte, so surplus bytes fail as
            // well.
            QVERIFY(o.value("end").toBool());
            QCOMPARE(o.value("header").toArray()[0].toInt(), expected[i].form);
            QCOMPARE(o.value("header").toArray()[1].toInt(), expected[i].objectClass);
            QCOMPARE(o.value("name").toString(), QString::fromLatin1(expected[i].name));
            QVector<int> codes;
            for (const QJsonValue &c : o.value("channels").toArray()) {
                codes << c.toArray()[0].toInt();
                QVERIFY(c.toArray()[1].isNull()); // channel codes carry no names here
            }
            QCOMPARE(codes, expected[i].codes);
        }
        // Form 3's numbers.
        QCOMPARE(parsed[3].toObject().value("header").toArray(), (QJsonArray{3, 544, 1, 8, 1}));
        QCOMPARE(parsed[5].toObject().value("header").toArray(), (QJsonArray{3, 768, 1, 136, 1}));
    }

    void visibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("writes"); // index, value pairs
        QTest::addColumn<QVector<int>>("hidden"); // parameter indexes hidden; others shown
        QTest::newRow("ZK4420 all enabled") << int(AnalogInType) << QVector<int>{} << QVector<int>{};
        // Parameter 20 is the enable of channel 3. It stays visible together with 21; hiding it
        // would leave no way to switch the channel on again.
        QTest::newRow("ZK4420 channel 3 off") << int(AnalogInType) << QVector<int>{20, 0}
                                              << QVector<int>{22, 23, 24, 25, 26, 27, 28, 29};
        QTest::newRow("pH defaults") << int(PhType) << QVector<int>{} << QVector<int>{2, 12, 18, 19, 20, 21};
        // Switching channel 1 off hides its correction values whatever the correction is set to.
        QTest::newRow("pH channel 1 off") << int(PhType) << QVector<int>{0, 0}
                                          << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 18, 19, 20, 21};
        QTest::newRow("pH offset 1") << int(PhType) << QVector<int>{1, 1} << QVector<int>{6, 7, 8, 9, 12, 18, 19, 20, 21};
        QTest::newRow("pH channel 2 off") << int(PhType) << QVector<int>{10, 0}
                                          << QVector<int>{2, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        // Function 3 shows parameter 12 but hides the two-point values 18 to 21, although the
        // correction is two-point.
        QTest::newRow("pH constant, two-point") << int(PhType) << QVector<int>{10, 3, 13, 2}
                                                << QVector<int>{2, 14, 18, 19, 20, 21};
        // With function 2 it is the other way round: 12 is hidden and 18 to 21 are shown.
        QTest::newRow("pH external, two-point") << int(PhType) << QVector<int>{10, 2, 13, 2} << QVector<int>{2, 12, 14};
    }
    void visibility()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, writes);
        QFETCH(QVector<int>, hidden);
        load({type});
        for (int i = 0; i + 1 < writes.size(); i += 2)
            QVERIFY(m_h.write(1, 0, writes[i], writes[i + 1], BlockHarness::Tool));
        // Goes through all parameters, so one that is hidden without being listed fails too.
        for (int p = 0; p < m_h.typeOf(1)->parameterCount; ++p)
            QVERIFY2(m_h.hidden(1, 0, p) == hidden.contains(p), qPrintable(QStringLiteral("parameter %1").arg(p)));
    }

    void phUnitAndLimits_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("temperatureMin");
        QTest::addColumn<double>("temperatureMax");
        QTest::addColumn<double>("offsetMin");
        QTest::addColumn<double>("offsetMax");
        QTest::newRow("degC") << 0 << -50.0 << 200.0 << -100.0 << 100.0;
        QTest::newRow("degF") << 1 << -58.0 << 392.0 << -148.0 << 212.0;
    }
    void phUnitAndLimits()
    {
        QFETCH(int, unit);
        QFETCH(double, temperatureMin);
        QFETCH(double, temperatureMax);
        QFETCH(double, offsetMin);
        QFETCH(double, offsetMax);
        load({PhType});
        m_h.write(1, 0, 11, unit); // engineering: no conversion
        // The external temperature, the fault value and the four range ends of channel 2 share one
        // limit function.
        for (int p : {12, 15, 18, 19, 20, 21}) {
            const BlockHarness::Limits l = m_h.limits(1, 0, p);
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(l.min, temperatureMin);
            QCOMPARE(l.max, temperatureMax);
        }
        const BlockHarness::Limits o = m_h.limits(1, 0, 14);
        QVERIFY(o.valid && o.fromFunction);
        QCOMPARE(o.min, offsetMin);
        QCOMPARE(o.max, offsetMax);
        // Channel 1 keeps its pair limits.
        QCOMPARE(m_h.limits(1, 0, 2).max, 5.0);
        // Channel 1 has no unit to choose, so its limits are fixed numbers and not computed by a
        // function.
        QVERIFY(!m_h.limits(1, 0, 2).fromFunction);
    }

    void phUnitChangeConverts()
    {
        load({PhType});
        m_h.write(1, 0, 12, 100);  // TemperaturExternChannel2
        m_h.write(1, 0, 14, 10);   // OffsetChannel2
        m_h.write(1, 0, 15, 100);  // FaultValueChannel2
        // Writing as the tool runs the unit change function, unlike the plain writes above. 100
        // becomes 100 * 1.8 + 32 = 212.
        QVERIFY(m_h.write(1, 0, 11, 1, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, 0, 12), 212.0);
        QCOMPARE(m_h.value(1, 0, 14), 50.0);
        QCOMPARE(m_h.value(1, 0, 15), 212.0);
        QCOMPARE(m_h.value(1, 0, 18), -58.0); // field min -50
        QCOMPARE(m_h.value(1, 0, 19), 392.0);
        QCOMPARE(m_h.value(1, 0, 21), 392.0); // process max: its default, not 0, converted
        QCOMPARE(m_h.value(1, 0, 16), 0.5);   // the filter is no temperature
        // A second conversion would turn 212 into 413.6.
        QVERIFY(m_h.write(1, 0, 11, 1, BlockHarness::Tool)); // the same unit again
        QCOMPARE(m_h.value(1, 0, 12), 212.0);
        // Back again: (212 - 32) * 5 / 9 = 100.
        QVERIFY(m_h.write(1, 0, 11, 0, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, 0, 12), 100.0);
        QCOMPARE(m_h.value(1, 0, 14), 10.0);
        QCOMPARE(m_h.value(1, 0, 19), 200.0);
        QVERIFY(m_h.write(1, 0, 11, 7, BlockHarness::Tool)); // no unit: nothing converted
        QCOMPARE(m_h.value(1, 0, 12), 100.0);
    }

    // Damaged and hostile requests: every answer stays in the data area and
    // no block reads past it (ASan runs this too).
    void hostileRequests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        // Kind 99 is one no block knows. The lengths are negative, odd, close to 1024 on both
        // sides, and the two ends of int, where adding to the length before comparing would
        // overflow.
        for (int kind : {1, 2, 3, 4, 5, 99})
            for (int length : {-7, -1, 1, 1015, 1020, 1022, 1023, 1024, 5000, INT_MIN, INT_MAX})
                QTest::addRow("kind %d length %d", kind, length) << kind << length;
    }
    void hostileRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        load({RtuCouplerType, EthCouplerType, VkbCouplerType, DigitalInType, RelayOutType, AnalogInType, AnalogOutType, PhType});
        static_cast<EthCoupler *>(m_h.instance(2))->addr[0] = '9';
        // Fills the whole cell, so the address has no terminator while the block builds its
        // answers from it.
        std::memset(static_cast<EthCoupler *>(m_h.instance(2))->addr, '9', BlockStringSize); // unterminated
        const QByteArray junk(BlockMessageSize, char(0x7f));
        for (int n = 1; n <= 8; ++n) {
            int left = 0;
            ask(n, kind, junk, length, &left);
            // A block may leave the position untouched, even an invalid one; if it moves it, the
            // new one must lie within the message.
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize),
                     qPrintable(QStringLiteral("block %1 left %2").arg(n).arg(left)));
        }
    }
};

// The generated file included below needs the complete class, so it has to stay at the end.
ZEB_TEST_CLASS(TestBlocksParvo1)
#include "tst_blocksparvo1.moc"
