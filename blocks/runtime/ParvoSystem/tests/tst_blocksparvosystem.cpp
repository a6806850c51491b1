// BlocksParvoSystem in the block test harness: the 22 members' layout and
// descriptors against the published figures and the catalog, and the
// requests as the fieldbus client sends them. A python station written from
// the module word lists alone builds a station's input record and decodes
// every answer; numpy's float32 is the reference for the unit conversions.

#include "blockharness.h"
#include "blocklayout.h"
#include "descriptionplugin.h"
#include "modulesystem/parvomodules.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString libraryPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksParvoSystem.so");
const QString commPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
// Type numbers of the port blocks that portLookup wires to a coupler. With a usage the coupler
// accepts, 184 resolves to port index 0 and 185 to index 1, which is why the RTU rows expect 256
// and 257.
constexpr int SerialC3 = 184, SerialC4 = 185;
constexpr int Ainpb = 901, Dinpb = 902; // BlocksVar: outputs the test sets
constexpr int Rtu = 9001, Eth = 9005, Vkb = 9006;

// The order matters. libraryAndCatalog compares entry i with entry i of the library's type table,
// and hostileRequests loads the list as it stands and relies on 9005 being block 2.
const QVector<int> allTypes = {9001, 9005, 9006, 9010, 9011, 9012, 9013, 9014, 9015, 9016, 9017,
                               9018, 9019, 9020, 9021, 9022, 9023, 9024, 9025, 9026, 9027, 9028};

QByteArray shorts(std::initializer_list<int> values) { return beShorts(values); }
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (float f : values)
        b += beFloat(f);
    return b;
}

// Sends one JSON object to the python station on its standard input and returns the JSON object it
// prints. An empty result means failure, so callers test isEmpty() first and then show the text in
// error, which is filled from the peer's standard error when the script times out or exits with a
// non-zero code.
QJsonObject runPeer(const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/stationpeer.py")});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Gives the script its end of input. A reader that takes standard input to the end would
    // otherwise block until the 60 second wait below runs out.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).object();
}

} // namespace

class TestBlocksParvoSystem : public QObject
{
    Q_OBJECT

private:
    // One harness serves the whole class: the libraries are loaded once in initTestCase, and each
    // test lays out its own blocks through load(). In its calls the second argument picks the cell
    // group: 0 parameters, 1 the status variable, 3 outputs.
    BlockHarness m_h;

    // Lays out one block per entry and initialises them. Blocks are numbered from 1 in list order,
    // so load({9028, Ainpb}) makes the module block 1 and the source block 2; a type may appear
    // more than once.
    void load(const QVector<int> &types)
    {
        QVERIFY(m_h.layout(types));
        m_h.initAll();
    }
    QByteArray ask(int number, int kind, const QByteArray &data = {}, int length = 0, int *left = nullptr)
    {
        // The length goes in as the position where the block starts and comes back in left as the
        // position where it stopped. For kind 4 that is a read position in data; for the answering
        // kinds it is where the answer is appended.
        return m_h.request(number, kind, data, length, left);
    }
    // Output `index` of block `number` by its descriptor.
    double out(int number, int index) const { return m_h.value(number, 3, index); }

private slots:
    void initTestCase()
    {
        // This library has to be loaded first, because libraryAndCatalog reads it as record 0 of
        // the registry. The other two supply the port blocks and the settable sources that the
        // tests connect.
        QVERIFY2(m_h.loadLibrary(libraryPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(commPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
    }

    // Checks the library as a whole: its own consistency, its agreement with the description
    // catalog, its exported symbols, and the limit, on-change and visibility tables that the
    // parameter descriptors point into.
    void libraryAndCatalog()
    {
        QCOMPARE(m_h.registry().records[0].typeCount, 22);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksParvoSystemText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        QCOMPARE(definedExports(libraryPath), BlockHarness::libraryExports());
        const BlockTypeEntry *table = m_h.registry().records[0].types;
        for (int i = 0; i < 22; ++i)
            QCOMPARE(int(table[i].typeId), allTypes[i]);
        const BlockLimitTable *limits = m_h.limitTableOf(table);
        // 46 limit, 23 on-change and 95 visibility functions, none empty.
        int limitCount = 0, changeCount = 0, hideCount = 0;
        // The table sizes are worked out from the descriptors as the highest index used plus one,
        // so a highest limitIndex of 45 gives 46. An index counts only when its flag is set;
        // without the flag it does not refer to a function table.
        for (int i = 0; i < 22; ++i)
            for (int p = 0; p < table[i].parameterCount; ++p) {
                const BlockValueDescriptor &d = table[i].parameters[p];
                if (d.flags & BlockFlagLimitFunction)
                    limitCount = std::max(limitCount, d.limitIndex + 1);
                if (d.flags & BlockFlagOnChange)
                    changeCount = std::max(changeCount, d.onChangeIndex + 1);
                if (d.flags & BlockFlagVisibility)
                    hideCount = std::max(hideCount, d.visibilityIndex + 1);
            }
        QCOMPARE(limitCount, 46);
        // 23 fits one function per channel with a unit: four each for 9022, 9023, 9024, 9026 and
        // 9027, two for 9025 and one for 9028. The 46 limit functions are twice that, in line with
        // a temperature range and an offset range per such channel.
        QCOMPARE(changeCount, 23);
        QCOMPARE(hideCount, 95);
        // The loops run to the counts just confirmed, so each index a descriptor can hold is known
        // to lead to a function and not to a null entry.
        for (int i = 0; i < 46; ++i)
            QVERIFY(limits->limitFunctions[i].floatLimits);
        for (int i = 0; i < 23; ++i)
            QVERIFY(limits->onChangeFunctions[i]);
        for (int i = 0; i < 95; ++i)
            QVERIFY(limits->visibilityFunctions[i]);
        QCOMPARE(limits->shortPairs[6].min, std::int16_t(5));
        QCOMPARE(limits->floatPairs[8].max, 16.0f);
        const BlockEnumTable *enums = m_h.enumTableOf(table);
        QCOMPARE(int(enums->starts[21]), 68);
        QCOMPARE(m_h.enumItems(table, 12).size(), 11);             // thermocouple types
        QCOMPARE(m_h.enumItems(table, 19).first().value, std::int16_t(1)); // IoBoardSlot 1, 2
    }

    // Counts, sizes and where status, the first input, conf and the slot
    // output lie, for every member.
    void layout_data()
    {
        QTest::addColumn<int>("type");
        // Worked example for 9014: parameters start at offset 16 and take 8 * 2 = 16 bytes, so
        // status lies at 32. The first input follows at 36, and nine inputs of 4 bytes put conf at
        // 72.
        QTest::addColumn<QVector<int>>("figures"); // par, in, out, size, image, status, input 0, conf, slot out
        const struct {
            int type;
            QVector<int> f;
        } rows[] = {
            {9001, {1, 1, 3, 48, 2, 18, 20, 24, 28}},         {9005, {1, 0, 3, 96, 64, 80, -1, 84, 88}},
            {9006, {0, 1, 3, 36, 0, 18, 20, 24, 28}},         {9010, {2, 1, 11, 48, 4, 20, 24, 28, 40}},
            {9011, {2, 1, 11, 48, 4, 20, 24, 28, 40}},        {9012, {2, 1, 11, 48, 4, 20, 24, 28, 40}},
            {9013, {2, 1, 7, 44, 4, 20, 24, 28, 36}},         {9014, {8, 9, 11, 92, 16, 32, 36, 72, 84}},
            {9015, {8, 9, 11, 92, 16, 32, 36, 72, 84}},       {9016, {3, 5, 7, 60, 6, 22, 24, 44, 52}},
            {9017, {40, 1, 7, 196, 136, 160, 164, 168, 188}}, {9018, {20, 1, 5, 124, 76, 96, 100, 104, 116}},
            {9019, {18, 1, 5, 108, 64, 80, 84, 88, 100}},     {9020, {24, 5, 7, 152, 88, 112, 116, 136, 144}},
            {9021, {30, 3, 5, 164, 108, 128, 132, 144, 156}}, {9022, {48, 1, 7, 212, 160, 176, 180, 184, 204}},
            {9023, {48, 1, 7, 212, 160, 176, 180, 184, 204}}, {9024, {48, 1, 7, 212, 160, 176, 180, 184, 204}},
            {9025, {26, 1, 5, 140, 88, 112, 116, 120, 132}},  {9026, {52, 1, 7, 244, 176, 208, 212, 216, 236}},
            {9027, {52, 1, 7, 244, 176, 208, 212, 216, 236}}, {9028, {22, 2, 6, 132, 78, 96, 100, 108, 124}},
        };
        for (const auto &r : rows)
            QTest::addRow("%d", r.type) << r.type << r.f;
    }
    void layout()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, figures);
        const BlockTypeEntry *e = m_h.type(type);
        // The type must be found before the vector below reads through the pointer.
        QVERIFY(e);
        // A type without inputs reports -1 for the input offset, since inputs[0] does not exist
        // there; 9005 is the one such row. The last output is the slot, so its index depends on
        // the output count.
        const QVector<int> got = {e->parameterCount, e->inputCount, e->outputCount, e->instanceSize, int(e->imageSize),
                                  e->variables[0].offset, e->inputCount ? e->inputs[0].offset : -1,
                                  e->outputs[0].offset, e->outputs[e->outputCount - 1].offset};
        QCOMPARE(got, figures);
        QCOMPARE(int(e->variableCount), 1);
        // The whole parameter block is defaulted, alignment gaps included.
        QVERIFY(blockParameterEnd(*e) <= e->variables[0].offset);
    }

    // The instance structs both libraries share give the same offsets.
    void sharedLayouts()
    {
        // The offsets are compared with the C++ structs because other code reads the same memory
        // through those structs. Adding or moving a cell in the built layout without changing the
        // struct would make such a reader pick up a neighbouring value.
        const BlockTypeEntry *ai = m_h.type(9017);
        QCOMPARE(int(ai->variables[0].offset), int(offsetof(parvo::AnalogIn, status)));
        QCOMPARE(int(ai->inputs[0].offset), int(offsetof(parvo::AnalogIn, slotIn)));
        QCOMPARE(int(ai->outputs[2].offset), int(offsetof(parvo::AnalogIn, ai)));
        QCOMPARE(int(ai->outputs[6].offset), int(offsetof(parvo::AnalogIn, slot)));
        // A channel holds 34 bytes of values, which is the image of 136 divided by four. The first
        // channel ends at 50 without a gap, while the later ones need 2 bytes of alignment each:
        // 50 + 36 = 86 and 86 + 36 = 122.
        const int channelStarts[] = {16, 50, 86, 122};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(int(ai->parameters[c * 10].offset), channelStarts[c]);
        const BlockTypeEntry *ph = m_h.type(9028);
        QCOMPARE(int(ph->parameters[10].offset), int(offsetof(parvo::PhModule, function2)));
        QCOMPARE(int(ph->parameters[21].offset), int(offsetof(parvo::PhModule, pvMax2)));
        QCOMPARE(int(ph->inputs[1].offset), int(offsetof(parvo::PhModule, ao1)));
        QCOMPARE(int(m_h.type(Rtu)->inputs[0].offset), int(offsetof(parvo::RtuCoupler, port)));
        QCOMPARE(int(m_h.type(Vkb)->variables[0].offset), int(offsetof(parvo::VkbCoupler, status)));
    }

    void defaults()
    {
        // Blocks 1 to 6 in this order; the first argument of the checks below picks the type.
        load({9017, 9022, 9026, 9028, 9005, 9001});
        // The declared image is 136 bytes from offset 16 and so ends at 152, whereas channel 4
        // starts at 122 and holds 34 bytes, reaching at least 156. The last parameters are
        // therefore set only if the whole block is defaulted and not just the image size.
        QCOMPARE(m_h.value(1, 0, 38), 20.0);  // ProzessvalueMaxChannel4, past the declared image
        QCOMPARE(m_h.value(1, 0, 39), 0.0);   // AVChannel4
        QCOMPARE(m_h.value(1, 0, 1), 3.0);    // InputTypeChannel1
        QCOMPARE(m_h.value(2, 0, 5), 850.0);  // FaultValueChannel1
        QCOMPARE(m_h.value(2, 0, 47), 850.0); // ProzessvalueMaxChannel4
        // Channels of 9026 have 13 parameters, so index 16 is the fourth parameter of channel 2.
        // The same place in channel 1, index 3, defaults to 0 because the odd channels are of
        // another kind than the even ones.
        QCOMPARE(m_h.value(3, 0, 16), 730.0); // O2 external temperature, channel 2
        QCOMPARE(m_h.value(3, 0, 3), 0.0);
        QCOMPARE(m_h.value(4, 0, 15), 25.0);
        QCOMPARE(m_h.text(5, 0), QByteArray("192.168.1.68"));
        QCOMPARE(m_h.value(6, 0, 0), 1.0);
        for (int n = 1; n <= 6; ++n) // slot carries the own number
            QCOMPARE(out(n, m_h.typeOf(n)->outputCount - 1), double(n));
    }

    void registration()
    {
        // coupler 5 → ZK4410_0_1 8 → ZK4426_0_2 9
        load({Ainpb, Ainpb, Ainpb, Ainpb, Eth, Ainpb, Ainpb, 9010, 9021});
        // Arguments are the receiving block and its input, then the source block and its output.
        // Output 2 of the coupler and output 10 of 9010 are their last outputs, the slots, which
        // carry the block's own number. That is how a module learns who stands before it.
        QVERIFY(m_h.connect(8, 0, 5, 2));
        QVERIFY(m_h.connect(9, 0, 8, 10));
        QCOMPARE(ask(5, 1), shorts({1}));
        // A module answers 2 and the number of the block it hangs on, here 5; a coupler answers a
        // single 1, having no predecessor to name.
        QCOMPARE(ask(8, 1), shorts({2, 5}));
        QCOMPARE(ask(9, 1), shorts({2, 8}));
        // An open slot is 0; 12.9 truncates; a huge value saturates.
        load({9028, Ainpb});
        QCOMPARE(ask(1, 1), shorts({2, 0}));
        QVERIFY(m_h.connect(1, 0, 2, 0));
        m_h.write(2, 3, 0, 12.9);
        QCOMPARE(ask(1, 1), shorts({2, 12}));
        // The slot arrives as a floating-point value and has to become a 16-bit word. The
        // saturated result is 0xFFFF, written as -1 here, and the NaN below must give 0, so
        // neither depends on an out-of-range conversion.
        m_h.write(2, 3, 0, 1e20);
        QCOMPARE(ask(1, 1), shorts({2, -1}));
        m_h.write(2, 3, 0, std::nan(""));
        QCOMPARE(ask(1, 1), shorts({2, 0}));
    }

    void descriptions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("answer");
        // The answer is 7 words, 8 bytes of name and 9 words: 14 + 8 + 18 = 40 bytes. The words
        // after the name mirror the kind 4 data in requests_data: a 6 stands where a two-byte word
        // is read and an 11 where a float is read.
        QTest::newRow("ZK4426_0_2") << 9021
                                    << shorts({3, 608, 2, 136, 2, 4, 8}) + "ZK4426_0"
                                           + shorts({6, 6, 11, 6, 11, 6, 6, 12, 12});
        QTest::newRow("ZK4420_0_1") << 9017
                                    << shorts({3, 512, 1, 136, 2, 4, 8}) + "ZK4420_0"
                                           + shorts({6, 6, 11, 6, 11, 6, 11, 6, 11});
        QTest::newRow("ZK4416_0_1") << 9016
                                    << shorts({3, 352, 1, 8, 2, 4, 8}) + "ZK4416_0"
                                           + shorts({6, 6, 6, 6, 6, 8, 8, 8, 8});
        QTest::newRow("ZK4402_0_4 default") << Eth << shorts({1, 32, 1, 0xC0A8, 0x0144, 4, 8}) + "ZK4402_0" + shorts({6});
        // Without a resolved port the coupler sends the fixed words 0x00FF and 3 * 256 in place of
        // address * 256 + port and baud * 256 + parity.
        QTest::newRow("ZK4401_0_4 open port") << Rtu << shorts({1, 16, 1, 0x00FF, 0x0300, 4, 8}) + "ZK4401_0" + shorts({6});
        QTest::newRow("ZK4440_0_1 open port") << Vkb << shorts({1, 1024, 1, 0xFFFF, 4, 8}) + "ZK4440_0" + shorts({6});
    }
    void descriptions()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, answer);
        load({type});
        QCOMPARE(ask(1, 2), answer);
    }

    void ethernetAddress_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("described");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("10.0.0.7") << QByteArray("10.0.0.7") << shorts({2560, 7}) << shorts({2560, 7});
        // A missing last part is read differently by the two requests: the description takes it as
        // 1, giving 2 * 256 + 1 = 0x0201, and the record takes it as 0, giving 0x0200. The two
        // columns exist for this difference.
        QTest::newRow("three parts") << QByteArray("10.1.2") << shorts({0x0A01, 0x0201}) << shorts({0x0A01, 0x0200});
        QTest::newRow("empty") << QByteArray("") << shorts({0x7F00, 0x0001}) << shorts({0x7F00, 0x0000});
        // The digits fill the whole cell, so no terminating zero follows and reading has to stop
        // at the cell's size. The number is far above 255, and the first part is limited to 255,
        // which gives 0xFF00.
        QTest::newRow("64 bytes unterminated") << QByteArray(64, '1') << shorts({0xFF00, 0x0001})
                                               << shorts({0xFF00, 0x0000});
    }
    void ethernetAddress()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, described);
        QFETCH(QByteArray, record);
        load({Eth});
        char *cell = m_h.instanceAs<parvo::EthCoupler>(1)->addr;
        // Clearing the whole cell first removes the rest of the default address, which would
        // otherwise follow a shorter test address. The copy is cut at the cell size, so a
        // full-length address leaves no zero at the end.
        std::memset(cell, 0, BlockStringSize);
        std::memcpy(cell, address.constData(), std::size_t(std::min(address.size(), BlockStringSize)));
        QCOMPARE(ask(1, 2), shorts({1, 32, 1}) + described + shorts({4, 8}) + "ZK4402_0" + shorts({6}));
        QCOMPARE(ask(1, 3), record);
    }

    void portLookup_data()
    {
        QTest::addColumn<int>("coupler");
        QTest::addColumn<int>("portType"); // 0: open
        QTest::addColumn<int>("usage");
        // A resolved RTU port gives address * 256 + port index, then baud * 256 + parity: 1 * 256
        // + 1 = 257 for X_C4 and 5 * 256 + 2 for the settings. The VKB coupler sends just the
        // index, and the 4 after it belongs to the fixed part of its answer.
        QTest::addColumn<QByteArray>("words"); // the two words after 1, class, 1
        // addr 1: 256 + port; baud 5 parity 2 when copied
        QTest::newRow("RTU X_C3 usage 3") << Rtu << SerialC3 << 3 << shorts({256, 5 * 256 + 2});
        QTest::newRow("RTU X_C4 usage 3") << Rtu << SerialC4 << 3 << shorts({257, 5 * 256 + 2});
        QTest::newRow("RTU unconnected") << Rtu << 0 << 3 << shorts({0x00FF, 3 * 256});
        QTest::newRow("RTU usage 2, no port yet") << Rtu << SerialC3 << 2 << shorts({0x00FF, 3 * 256});
        QTest::newRow("RTU not a port block") << Rtu << Ainpb << 3 << shorts({0x00FF, 3 * 256});
        QTest::newRow("VKB X_C3 usage 4") << Vkb << SerialC3 << 4 << shorts({0, 4});
        QTest::newRow("VKB X_C4 usage 4") << Vkb << SerialC4 << 4 << shorts({1, 4});
        QTest::newRow("VKB usage 3") << Vkb << SerialC4 << 3 << shorts({0xFFFF, 4});
        QTest::newRow("VKB unconnected") << Vkb << 0 << 4 << shorts({0xFFFF, 4});
    }
    void portLookup()
    {
        QFETCH(int, coupler);
        QFETCH(int, portType);
        QFETCH(int, usage);
        QFETCH(QByteArray, words);
        // The open rows still load a second block but leave it unconnected, so the layout has two
        // blocks in each row.
        load({coupler, portType ? portType : Ainpb});
        if (portType) {
            // The port blocks are wired from output 1 and the plain analog source from output 0.
            // The source stands for a connection that exists but does not lead to a port block.
            QVERIFY(m_h.connect(1, 0, 2, portType == Ainpb ? 0 : 1));
            if (portType != Ainpb) {
                // Usage, baud and parity are set before the first request, because that request
                // looks the port up. A usage the coupler does not accept leaves the port
                // unresolved, as the row with usage 2 shows.
                m_h.write(2, 0, 0, usage);
                m_h.write(2, 0, 1, 5);
                m_h.write(2, 0, 2, 2);
            }
        }
        const QByteArray d = ask(1, 2);
        // Skips the first three words, 6 bytes, and compares the next two.
        QCOMPARE(d.mid(6, 4), words);
        QCOMPARE(ask(1, 3), QByteArray()); // serial couplers have no record
        QCOMPARE(ask(1, 5), QByteArray());
        // The rest applies to the two rows in which an RTU coupler found its port.
        if (coupler != Rtu || (portType != SerialC3 && portType != SerialC4) || usage != 3)
            return;
        // Found once, the index stays while the usage changes; the settings follow.
        m_h.write(2, 0, 0, 1);
        // Usage 1 would not have been accepted for a first lookup, so the unchanged 256 or 257
        // shows that the index was kept. The new baud 7 appearing as 7 * 256 + 2 shows that the
        // settings are read again for each description.
        m_h.write(2, 0, 1, 7);
        QCOMPARE(ask(1, 2).mid(6, 4), shorts({256 + (portType == SerialC4), 7 * 256 + 2}));
    }

    // The fieldbus client's kind 4 and kind 5, one block per row.
    void requests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value pairs written first
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVector<double>>("outputs"); // from output 0 on
        QTest::addColumn<int>("status");
        const QVector<double> none;
        // Status word, then word and float for the first channel, word and float for the second,
        // then two more words. The 9s are fillers that must not reach an output; only the status
        // and the two floats do.
        const QByteArray zk4426 = shorts({0, 9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9});
        QTest::newRow("ZK4426 status 0") << 9021 << none << zk4426 << QVector<double>{1, 1, 4.5, -1.0} << 0;
        // With 0x20 the outputs take the fault values from the parameters and not the floats
        // received. Channels have 9 parameters here, so the fault value at index 2 of channel 1 is
        // at 9 + 2 = 11 for channel 2.
        QTest::newRow("ZK4426 status 0x20")
            << 9021 << QVector<double>{2, 7.5, 11, -3} << shorts({0x20, 9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9})
            << QVector<double>{0, 0, 7.5, -3} << 0x20;
        // The second fault value is not written in this row and keeps its default 0, so output 3
        // goes to 0 although -1.0 was received.
        QTest::newRow("ZK4426 status 0x10")
            << 9021 << QVector<double>{2, 7.5} << shorts({0x10, 9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9})
            << QVector<double>{1, 0, 7.5, 0} << 0x10;
        QTest::newRow("ZK4426 status 0x30")
            << 9021 << none << shorts({0x30, 9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9})
            << QVector<double>{0, 0, 0, 0} << 0x30;
        QTest::newRow("ZK4426 other bits only reach status") << 9021 << none
            << shorts({0x41, 9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9})
            << QVector<double>{1, 1, 4.5, -1.0} << 0x41;
        QTest::newRow("ZK4410 status 0x10")
            << 9010 << none << shorts({0x10, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1})
            << QVector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 0x10;
        // After the status come two words per input, and the second one carries the value. The
        // pairs (0,1), (0,0), (0,7) give 1, 0, 1: a non-zero word such as 7 must come out as
        // exactly 1.
        QTest::newRow("ZK4410 status 0")
            << 9010 << none << shorts({0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1})
            << QVector<double>{1, 1, 1, 0, 1, 0, 1, 0, 0, 1} << 0;
        QTest::newRow("ZK4412 status 0") << 9013 << none << shorts({0, 0, 1, 0, 0, 0, 1, 0, 0})
                                         << QVector<double>{1, 1, 1, 0, 1, 0} << 0;
        QTest::newRow("ZK4415_0_1 leaves conf and valid") << 9014 << none << shorts({0, 1, 1, 1, 1, 1, 1, 1, 1})
                                                          << QVector<double>{0, 0, 0} << 0;
        QTest::newRow("ZK4415_1_1 sets them") << 9015 << none << shorts({0, 1, 1, 1, 1, 1, 1, 1, 1})
                                              << QVector<double>{1, 1, 0} << 0;
        QTest::newRow("ZK4416 status 0x20") << 9016 << none << shorts({0x20, 1, 1, 1, 1}) << QVector<double>{0, 0, 0} << 0x20;
        QTest::newRow("ZK4425 status 0") << 9020 << none << shorts({0, 7, 7, 7, 7}) << QVector<double>{1, 1, 0} << 0;
        // Channels have 10 parameters, so indexes 2 and 12 are the fault values of channels 1 and
        // 2. Channels 3 and 4 show 0, their default, and not the received 3 and 4.
        QTest::newRow("ZK4420 status 0x20 fault values")
            << 9017 << QVector<double>{2, 1.5, 12, -2.25} << shorts({0x20, 0}) + floats({1}) + shorts({0}) + floats({2})
                   + shorts({0}) + floats({3}) + shorts({0}) + floats({4})
            << QVector<double>{0, 0, 1.5, -2.25, 0, 0} << 0x20;
        QTest::newRow("ZK4432 status 0") << 9028 << none
            << shorts({0, 1}) + floats({7}) + shorts({1}) + floats({25.5f}) + shorts({1}) + floats({-1}) + shorts({1})
            << QVector<double>{1, 1, 7, 25.5, -1} << 0;
        // The second value falls back to 25, the untouched default of FaultValueChannel2. The
        // third has no fault parameter, so it becomes 0.0 and not the received -1.
        QTest::newRow("ZK4432 status 0x10: the third value 0")
            << 9028 << QVector<double>{3, 4} << shorts({0x10, 1}) + floats({7}) + shorts({1}) + floats({25.5f}) + shorts({1})
                   + floats({-1}) + shorts({1})
            << QVector<double>{1, 0, 4, 25, 0} << 0x10;
        QTest::newRow("ZK4431_1_2 status 0") << 9026 << none
            << shorts({0, 0}) + floats({1}) + shorts({0}) + floats({2}) + shorts({0}) + floats({3}) + shorts({0}) + floats({4})
            << QVector<double>{1, 1, 1, 2, 3, 4} << 0;
        // On a coupler the status drives valid: 0 gives 1, and the 3 of the next row gives 0. Its
        // conf output keeps its starting value in both rows.
        QTest::newRow("coupler status 0") << Eth << none << shorts({0}) << QVector<double>{0, 1} << 0;
        QTest::newRow("coupler status 3, conf untouched") << Rtu << none << shorts({3}) << QVector<double>{0, 0} << 3;
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(QByteArray, data);
        QFETCH(QVector<double>, outputs);
        QFETCH(int, status);
        load({type});
        // Parameters are written before the request because fault values are read while the answer
        // is taken over. The row holds index and value alternately.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            QVERIFY(m_h.write(1, 0, int(parameters[i]), parameters[i + 1]));
        int left = -1;
        ask(1, 4, data, 0, &left);
        // In a station several blocks read one record in turn, so a block that stopped early or
        // late would shift the data of the blocks behind it.
        QCOMPARE(left, data.size()); // read exactly its own part
        for (int i = 0; i < outputs.size(); ++i)
            QVERIFY2(out(1, i) == outputs[i], qPrintable(QStringLiteral("output %1: %2").arg(i).arg(out(1, i))));
        QCOMPARE(int(quint16(m_h.value(1, 1, 0))), status);
    }

    // 0x10 keeps an earlier valid false even after a later 0x20.
    void validKeptOnConfigurationError()
    {
        load({9021});
        const QByteArray rest = shorts({9}) + floats({4.5f}) + shorts({9}) + floats({-1.0f}) + shorts({9, 9});
        ask(1, 4, shorts({0x10}) + rest);
        QCOMPARE(out(1, 1), 0.0);
        ask(1, 4, shorts({0x20}) + rest);
        QCOMPARE(out(1, 1), 0.0);
        QCOMPARE(out(1, 0), 0.0);
        // An error-free status brings both outputs back to 1, so the earlier faults leave nothing
        // behind.
        ask(1, 4, shorts({0}) + rest);
        QCOMPARE(out(1, 0), 1.0);
        QCOMPARE(out(1, 1), 1.0);
    }

    void outputRecords()
    {
        load({9015, Dinpb, Dinpb, 9028, Ainpb, 9021, 9020});
        QCOMPARE(ask(1, 5), shorts({0, 0, 0, 0, 0, 0, 0, 0})); // unconnected: 0
        // On 9015 the value inputs come first and the slot last, so inputs 1 and 7 fill words 1
        // and 7 of the record, counted from 0. The modules wired further down have the slot at
        // input 0, so there input 1 is AO1 and input 4 is AO4.
        QVERIFY(m_h.connect(1, 1, 2, 0));
        QVERIFY(m_h.connect(1, 7, 3, 0));
        *static_cast<std::uint8_t *>(blockOutputCell(m_h.instance(2), *m_h.typeOf(2), 0)) = 1;
        *static_cast<std::uint8_t *>(blockOutputCell(m_h.instance(3), *m_h.typeOf(3), 0)) = 7;
        // The source cell holding 7 must be sent as 1, as any non-zero state is on the receiving
        // side.
        QCOMPARE(ask(1, 5), shorts({0, 1, 0, 0, 0, 0, 0, 1}));
        QVERIFY(m_h.connect(4, 1, 5, 0)); // AO1 of the pH module
        QVERIFY(m_h.connect(6, 2, 5, 0)); // AO2 of ZK4426
        QVERIFY(m_h.connect(7, 4, 5, 0)); // AO4 of ZK4425
        m_h.write(5, 3, 0, -2.5);
        QCOMPARE(ask(4, 5), floats({-2.5f}));
        QCOMPARE(ask(6, 5), floats({0, -2.5f}));
        QCOMPARE(ask(7, 5), floats({0, 0, 0, -2.5f}));
        QCOMPARE(ask(4, 3).left(10), shorts({1, 1, 0}) + QByteArray(4, '\0')); // ZK4432: 1, enabled, 0, 0.0
        // The first word of the record is a constant 1 and the second is the channel's enable, so
        // this write changes the second word and leaves the first.
        m_h.write(4, 0, 0, 0); // EnabledChannel1
        QCOMPARE(ask(4, 3).left(6), shorts({1, 0, 0}));
    }

    // The python station builds one input record for a coupler and one member
    // of each class in chain order and decodes every kind 2, 3 and 5 answer.
    void stationPeer()
    {
        const QVector<int> chain = {Rtu, 9010, 9013, 9014, 9016, 9017, 9018, 9019, 9020, 9021, 9022, 9025, 9026, 9028};
        // The 14 chain members come first, so block n is chain[n - 1]; the other 8 types follow
        // only to have their answers decoded, which covers all 22.
        load(chain + QVector<int>{Eth, Vkb, 9011, 9012, 9015, 9023, 9024, 9027});
        QJsonArray station;
        for (int i = 0; i < chain.size(); ++i) {
            QJsonArray values;
            const int type = chain[i];
            const int digital = type == 9010 ? 8 : type == 9013 ? 4 : 0;
            const int analog = type == 9017 || type == 9022 || type == 9026 ? 4
                : type == 9018 || type == 9019 || type == 9021 || type == 9025 ? 2
                : type == 9028 ? 3 : 0;
            // Values differ between channels and between blocks, so a swapped or shifted channel
            // shows up. The analog ones are 0.1 * (i * 10 + k) - 3.0; for 9017 at i = 5 they run
            // from 2.0 to 2.3.
            for (int k = 0; k < digital; ++k)
                values.append((k + i) % 3 == 0 ? 0 : k + 1);
            for (int k = 0; k < analog; ++k)
                values.append(0.1 * (i * 10 + k) - 3.0);
            station.append(QJsonObject{{"type", type}, {"status", 0}, {"values", values}});
        }
        QJsonArray answers;
        // Three answers per block in the order 2, 3, 5, so the kind 3 answer of block n lies at (n
        // - 1) * 3 + 1. The default checks at the end of the test rely on this order.
        for (int n = 1; n <= m_h.count(); ++n)
            for (int kind : {2, 3, 5})
                answers.append(QJsonObject{{"type", int(m_h.typeOf(n)->typeId)}, {"kind", kind},
                                           {"hex", QString::fromLatin1(ask(n, kind).toHex())}});
        QString error;
        const QJsonObject peer = runPeer(QJsonObject{{"station", station}, {"answers", answers}}, &error);
        QVERIFY2(!peer.isEmpty(), qPrintable(error));
        const QJsonArray decoded = peer.value("decoded").toArray();
        QCOMPARE(decoded.size(), answers.size());
        for (const QJsonValue &d : decoded)
            QVERIFY2(!d.toObject().contains("error"), qPrintable(d.toObject().value("error").toString()));

        // The input record through the chain, as the client hands it on.
        const QByteArray record = QByteArray::fromHex(peer.value("record").toString().toLatin1());
        BlockRequest r{};
        r.kind = BlockRequestStatus;
        std::memcpy(r.data, record.constData(), std::size_t(record.size()));
        r.length = 0;
        // One request passes through the blocks in chain order, and its length is the shared read
        // position: each block starts where the one before stopped. Another order would hand
        // blocks each other's data.
        for (int n = 1; n <= chain.size(); ++n)
            m_h.typeOf(n)->request(m_h.instance(n), &r);
        // The blocks together must use up the record exactly, with no byte left over.
        QCOMPARE(r.length, record.size());
        const QJsonArray expected = peer.value("expected").toArray();
        // Starts at 2 because block 1 is the coupler, which has no channel values and leaves conf
        // alone.
        for (int n = 2; n <= chain.size(); ++n) {
            const QJsonArray values = expected[n - 1].toArray();
            const bool keeps = chain[n - 1] == 9014; // ZK4415_0_1 leaves conf and valid
            QCOMPARE(out(n, 0), keeps ? 0.0 : 1.0); // conf
            QCOMPARE(out(n, 1), keeps ? 0.0 : 1.0); // valid
            for (int k = 0; k < values.size(); ++k)
                QVERIFY2(out(n, 2 + k) == values[k].toDouble(),
                         qPrintable(QStringLiteral("block %1 output %2: %3, expected %4")
                                        .arg(n).arg(2 + k).arg(out(n, 2 + k)).arg(values[k].toDouble())));
        }
        // Kind 3 defaults as the published records give them (ZK4432: 1, 1, 0, 0.0 …).
        const QJsonArray ph = decoded[(chain.indexOf(9028)) * 3 + 1].toObject().value("values").toArray();
        QCOMPARE(ph[0].toInt(), 1);
        QCOMPARE(ph[1].toInt(), 1);
        QCOMPARE(ph[2].toInt(), 0);
        QCOMPARE(ph[3].toDouble(), 0.0);
        QCOMPARE(ph[4].toDouble(), 0.0);   // OffsetChannel1
        QCOMPARE(ph[12].toInt(), 2);       // KorrekturVerfahrenChannel1
        // The constant 0 that opens channel 2 takes a place in the record without being a
        // parameter, so positions behind it differ from parameter indexes.
        QCOMPARE(ph[13].toInt(), 0);       // channel 2 starts with 0
        QCOMPARE(ph[14].toInt(), 1);       // InputFunction2
        QCOMPARE(ph[18].toDouble(), 25.0); // FaultValueChannel2
        const QJsonArray rtd = decoded[(chain.indexOf(9022)) * 3 + 1].toObject().value("values").toArray();
        // The record has its own order: the input type precedes the enable here, although the
        // enable is parameter 0, and the fault value is parameter 5 but stands at position 4.
        QCOMPARE(rtd[0].toInt(), 0);       // InputType
        QCOMPARE(rtd[1].toInt(), 1);       // Enabled
        QCOMPARE(rtd[4].toDouble(), 850.0); // FaultValue
        QCOMPARE(rtd[11].toInt(), 1);      // KorrekturVerfahren last
        const QJsonArray ai = decoded[(chain.indexOf(9017)) * 3 + 1].toObject().value("values").toArray();
        QCOMPARE(ai[0].toInt(), 3); // InputType first
        QCOMPARE(ai[8].toDouble(), 20.0);
    }

    // A station longer than the data area: blocks whose part would pass its
    // end append or read nothing, and keep their outputs.
    void stationStopsAtTheEnd()
    {
        QVector<int> types(50, 9026); // 40 bytes of description, 26 of input each
        load(types);
        BlockRequest r{};
        r.kind = BlockRequestDescribe;
        int appended = 0;
        for (int n = 1; n <= 50; ++n) {
            const int before = r.length;
            m_h.typeOf(n)->request(m_h.instance(n), &r);
            if (r.length != before)
                ++appended;
        }
        // 1024 / 40 = 25 whole descriptions, 1000 bytes. The 26th would end at 1040, so it and
        // those after it must leave the length alone and not append a partial answer.
        QCOMPARE(appended, 1024 / 40);
        QCOMPARE(r.length, 1024 / 40 * 40);
        QVERIFY(r.length <= 1024);
        BlockRequest s{};
        s.kind = BlockRequestStatus;
        int read = 0;
        for (int n = 1; n <= 50; ++n) {
            // The request is zero-filled, so a block that reads its part sets AI1 to 0, while one
            // that stops keeps the 99. With 26 bytes each, 39 blocks read up to 1014 and the 40th
            // would need 1040.
            m_h.write(n, 3, 2, 99); // AI1 before
            const int before = s.length;
            m_h.typeOf(n)->request(m_h.instance(n), &s);
            if (s.length != before)
                ++read;
            else
                QCOMPARE(out(n, 2), 99.0);
        }
        QCOMPARE(read, 1024 / 26);
        QCOMPARE(s.length, 1024 / 26 * 26);
    }

    void visibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("writes"); // index, value pairs
        QTest::addColumn<QVector<int>>("hidden"); // parameter indexes hidden; others shown
        // A channel has 12 parameters, so the hidden group 8 to 11 repeats at 20, 32 and 44.
        QTest::newRow("RTD defaults") << 9022 << QVector<int>{}
                                      << QVector<int>{8, 9, 10, 11, 20, 21, 22, 23, 32, 33, 34, 35, 44, 45, 46, 47};
        // The enable itself, index 12, stays visible while 13 to 23 are hidden; otherwise the
        // channel could not be switched on again.
        QTest::newRow("RTD channel 2 off") << 9022 << QVector<int>{12, 0}
            << QVector<int>{8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35, 44, 45, 46, 47};
        // Correction method 2 swaps the parameters on show: the offset at index 4 disappears and
        // the four points at 8 to 11 appear. The other channels keep their default view.
        QTest::newRow("RTD channel 1 two-point") << 9022 << QVector<int>{3, 2}
            << QVector<int>{4, 20, 21, 22, 23, 32, 33, 34, 35, 44, 45, 46, 47};
        QTest::newRow("TC defaults") << 9025 << QVector<int>{} << QVector<int>{3, 9, 10, 11, 12, 16, 22, 23, 24, 25};
        QTest::newRow("TC channel 1 disabled") << 9025 << QVector<int>{0, 0}
            << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 22, 23, 24, 25};
        // Channel 2 starts at 13. Its function 3 reveals the external temperature at 16, and its
        // correction 2 reveals 22 to 25 and hides the offset at 18, while channel 1 keeps its
        // defaults.
        QTest::newRow("TC channel 2 constant, two-point") << 9025 << QVector<int>{13, 3, 17, 2}
            << QVector<int>{3, 9, 10, 11, 12, 18};
        QTest::newRow("O2 channel 2 disabled hides its unit") << 9026 << QVector<int>{13, 0}
            << QVector<int>{3, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 29, 35, 36, 37, 38, 42, 48,
                            49, 50, 51};
        QTest::newRow("ZK4420 channel 3 off") << 9017 << QVector<int>{20, 0}
                                              << QVector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29};
        QTest::newRow("ZK4421 channel 2 off") << 9018 << QVector<int>{10, 0}
                                              << QVector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19};
        QTest::newRow("ZK4426 input 1 off, outputs always shown") << 9021 << QVector<int>{0, 0}
                                                                  << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("pH defaults") << 9028 << QVector<int>{} << QVector<int>{2, 12, 18, 19, 20, 21};
        QTest::newRow("pH external, two-point") << 9028 << QVector<int>{10, 2, 13, 2} << QVector<int>{2, 12, 14};
    }
    void visibility()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, writes);
        QFETCH(QVector<int>, hidden);
        load({type});
        for (int i = 0; i + 1 < writes.size(); i += 2)
            QVERIFY(m_h.write(1, 0, writes[i], writes[i + 1], BlockHarness::Tool));
        // Goes through each parameter and not just the listed ones, so one that is hidden by
        // mistake fails as well as one that should be hidden and is not.
        for (int p = 0; p < m_h.typeOf(1)->parameterCount; ++p)
            QVERIFY2(m_h.hidden(1, 0, p) == hidden.contains(p), qPrintable(QStringLiteral("parameter %1").arg(p)));
    }

    void temperatureLimits_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unitIndex");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QVector<double>>("limits"); // °C min, max, °F min, max
        // Fahrenheit limits are the Celsius ones times 1.8 plus 32: -200 gives -328 and 850 gives
        // 1562. Offsets use the same formula with the 32 included, so -400 gives -688.
        QTest::newRow("RTD fault ch1") << 9022 << 2 << 5 << QVector<double>{-200, 850, -328, 1562};
        QTest::newRow("RTD offset ch4") << 9024 << 38 << 40 << QVector<double>{-400, 400, -688, 752};
        QTest::newRow("RTD field max ch3") << 9023 << 26 << 33 << QVector<double>{-200, 850, -328, 1562};
        QTest::newRow("TC fault ch2") << 9025 << 15 << 19 << QVector<double>{-3000, 3000, -5368, 5432};
        QTest::newRow("TC external ch1") << 9027 << 2 << 3 << QVector<double>{-3000, 3000, -5368, 5432};
        QTest::newRow("TC offset ch2") << 9027 << 15 << 18 << QVector<double>{-400, 400, -688, 752};
        // In 9026 the external temperature has a different range per kind of channel: 400 either
        // way for channel 1, 3000 for channel 2. Type 9027 has 3000 for its channel 1, so the
        // range cannot be picked by parameter position alone.
        QTest::newRow("TC/O2: TC external ch1") << 9026 << 2 << 3 << QVector<double>{-400, 400, -688, 752};
        QTest::newRow("TC/O2: O2 external ch2") << 9026 << 15 << 16 << QVector<double>{-3000, 3000, -5368, 5432};
        QTest::newRow("pH temperature") << 9028 << 11 << 15 << QVector<double>{-50, 200, -58, 392};
        QTest::newRow("pH offset") << 9028 << 11 << 14 << QVector<double>{-100, 100, -148, 212};
    }
    void temperatureLimits()
    {
        QFETCH(int, type);
        QFETCH(int, unitIndex);
        QFETCH(int, parameter);
        QFETCH(QVector<double>, limits);
        load({type});
        for (int unit : {0, 1}) {
            m_h.write(1, 0, unitIndex, unit); // engineering: no conversion
            const BlockHarness::Limits l = m_h.limits(1, 0, parameter);
            // fromFunction makes sure the limits were computed from the current unit and are not a
            // static pair that happens to match.
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(l.min, limits[2 * unit]);
            QCOMPARE(l.max, limits[2 * unit + 1]);
        }
    }

    // A unit change converts every temperature of its channel, offset
    // included, as numpy's float32 does; other channels stay.
    void unitChangeConverts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unitIndex");
        QTest::addColumn<QVector<int>>("temperatures");
        QTest::addColumn<QVector<int>>("untouched");
        QTest::newRow("RTD channel 1") << 9022 << 2 << QVector<int>{4, 5, 8, 9, 10, 11} << QVector<int>{6, 7, 17, 21};
        QTest::newRow("RTD channel 4") << 9024 << 38 << QVector<int>{40, 41, 44, 45, 46, 47} << QVector<int>{5, 42};
        QTest::newRow("TC channel 2") << 9025 << 15 << QVector<int>{16, 18, 19, 22, 23, 24, 25} << QVector<int>{6, 20};
        QTest::newRow("O2 channel 2") << 9026 << 15 << QVector<int>{16, 18, 19, 22, 23, 24, 25} << QVector<int>{3, 29};
        QTest::newRow("pH channel 2") << 9028 << 11 << QVector<int>{12, 14, 15, 18, 19, 20, 21} << QVector<int>{3, 16};
    }
    void unitChangeConverts()
    {
        QFETCH(int, type);
        QFETCH(int, unitIndex);
        QFETCH(QVector<int>, temperatures);
        QFETCH(QVector<int>, untouched);
        load({type});
        // 12.3 has no exact float form, so it brings out rounding differences that round defaults
        // such as 850 would hide.
        m_h.write(1, 0, temperatures[0], 12.3); // a value besides the defaults
        QJsonArray before;
        for (int p : temperatures)
            before.append(m_h.value(1, 0, p));
        QVector<double> kept;
        for (int p : untouched)
            kept << m_h.value(1, 0, p);
        QString error;
        const QJsonObject peer = runPeer(QJsonObject{{"convert", before}}, &error);
        QVERIFY2(!peer.isEmpty(), qPrintable(error));
        // Written as the tool does, which runs the on-change function. The plain write used in
        // temperatureLimits changes the unit without converting.
        QVERIFY(m_h.write(1, 0, unitIndex, 1, BlockHarness::Tool));
        for (int i = 0; i < temperatures.size(); ++i)
            QCOMPARE(m_h.value(1, 0, temperatures[i]), peer.value("fahrenheit").toArray()[i].toDouble());
        // Converting again would turn 850, already 1562, into 2843.6, so an unchanged unit has to
        // be recognised.
        QVERIFY(m_h.write(1, 0, unitIndex, 1, BlockHarness::Tool)); // the same unit again: nothing
        QCOMPARE(m_h.value(1, 0, temperatures[1]), peer.value("fahrenheit").toArray()[1].toDouble());
        QVERIFY(m_h.write(1, 0, unitIndex, 0, BlockHarness::Tool));
        // Compared with the peer's own way back and not with the starting values, because two
        // float32 conversions need not return the exact number.
        for (int i = 0; i < temperatures.size(); ++i)
            QCOMPARE(m_h.value(1, 0, temperatures[i]), peer.value("celsius").toArray()[i].toDouble());
        // Checked after both conversions, so a value that had been converted there without the way
        // back, or rounded on the way, would show.
        for (int i = 0; i < untouched.size(); ++i)
            QCOMPARE(m_h.value(1, 0, untouched[i]), kept[i]);
        QVERIFY(m_h.write(1, 0, unitIndex, 7, BlockHarness::Tool)); // no unit: nothing converted
        QCOMPARE(m_h.value(1, 0, temperatures[1]), peer.value("celsius").toArray()[1].toDouble());
    }

    void rtdDefaultMaximumInFahrenheit()
    {
        load({9022});
        // Index 2 is the unit of channel 1 and 1 selects Fahrenheit: 850 * 1.8 + 32 is exactly
        // 1562, a fixed figure that does not depend on the python peer.
        QVERIFY(m_h.write(1, 0, 2, 1, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, 0, 9), 1562.0); // FieldvalueMaxChannel1
    }

    // Damaged and hostile requests: every answer stays in the data area and
    // no block reads past it (the sanitizer run covers this too).
    void hostileRequests_data()
    {
        QTest::addColumn<int>("kind");
        // Lengths sit below zero, just before, at and past the 1024-byte data area, and at the
        // limits of int, where adding a block's size to the length could overflow.
        QTest::addColumn<int>("length");
        for (int kind : {1, 2, 3, 4, 5, 99})
            for (int length : {-7, -1, 1, 1000, 1015, 1020, 1022, 1023, 1024, 5000, INT_MIN, INT_MAX})
                QTest::addRow("kind %d length %d", kind, length) << kind << length;
    }
    void hostileRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        load(allTypes);
        std::memset(m_h.instanceAs<parvo::EthCoupler>(2)->addr, '9', BlockStringSize); // unterminated
        QByteArray junk(BlockMessageSize, char(0x7f));
        for (int i = 0; i < junk.size(); i += 4) // NaN and huge floats wherever a value is read
            junk[i] = char(0xff);
        for (int n = 1; n <= allTypes.size(); ++n) {
            int left = 0;
            ask(n, kind, junk, length, &left);
            // Two outcomes are allowed: the block leaves the length as it came, even if that is
            // out of range, or it ends inside the data area.
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize),
                     qPrintable(QStringLiteral("block %1 left %2").arg(n).arg(left)));
        }
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header; without it the class's meta-object code would be missing.
ZEB_TEST_CLASS(TestBlocksParvoSystem)
#include "tst_blocksparvosystem.moc"
