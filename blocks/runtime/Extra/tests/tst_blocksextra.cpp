// BlocksExtra: the plug-in by name and its exports, the nineteen type tables
// against their data models and the description catalog, the enumerations
// and limits, the request-item writers (Python's struct as their peer) and
// the small blocks, with the clock replaced or against Python's localtime.

#include "blockharness.h"
#include "blockmessage.h"
#include "blocksextra.h"
#include "descriptionplugin.h"
#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QLibrary>
#include <QProcess>

#include <cmath>
#include <limits>

using extratest::linkedExports;

namespace {

// These three paths repeat the ones in extratest. The file imports linkedExports alone from that
// namespace, so the unqualified names here stay unambiguous; importing the whole namespace would
// make extraPath, logicPath and linearPath clash.
const QString extraPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksExtra.so");
const QString logicPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogic.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The order matters twice. pluginLoadsByName expects the exported table in just this sequence, and
// defaults() lays the list out as blocks, where a type's block number is its position counted from
// 1: TREND is block 1, LOGFILE block 6, QM71_2 block 19. A type inserted in the middle shifts the
// numbers used there.
const QVector<int> typeOrder{99, 125, 126, 127, 129, 131, 132, 133, 134, 135, 136, 137, 138, 139, 800, 899, 4712,
                             4713, 4714};

// Unscoped on purpose of use: the names convert to int by themselves, so they fit straight into
// the QVector<int> that layout() takes and compare with the plain type column of the data tables.
enum Type {
    TREND = 99, STATUS = 125, CONST = 126, PASSH = 127, BLPARA = 129, LOGFILE = 131, LOGDATA = 132,
    ALOGDATA = 133, DLOGDATA = 134, ACONST = 135, DCONST = 136, LANG = 137, LOGFILE2 = 138, CALLPG = 139,
    TEST = 800, SYSTEM = 899, TANK = 4712, QM71_1 = 4713, QM71_2 = 4714
};

// A fixed clock for the tests that read the blocks' date and time.
std::tm fixedTime;
// A plain function, so that it can be assigned to extra::localTime. It copies fixedTime at the
// moment of the call, which lets a test change the time between two cycles without installing the
// clock again.
std::tm fixedClock() { return fixedTime; }

// Takes calendar numbers and converts them to the C library's convention, where years count from
// 1900 and months from 0: 2026, 3 becomes tm_year 126 and tm_mon 2.
std::tm makeTime(int year, int month, int day, int hour, int minute, int second)
{
    // Zeroing leaves the weekday, the day of the year and the daylight flag at 0. Nothing
    // normalises the structure afterwards, so a test may rely on just the six fields set here.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Returns the local time as six unpadded numbers in one line, such as "2026 3 7 9 5 4". If python3
// cannot be started the result is empty, and the caller has to check for that before it splits the
// line into fields.
QByteArray pythonLocaltime()
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {"-c", "import time; t = time.localtime(); print('%d %d %d %d %d %d' % t[:6])"});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().trimmed();
}

// Python's struct decodes each request item (hex, one per line): the words
// and the text, or what is wrong with the item.
QStringList decodeItems(const QList<QByteArray> &items)
{
    // The answers are matched to the items by position alone. Each item goes out as one line of
    // hex, and the caller compares the returned list as a whole with its expected lines.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(ZEB_TEST_DIR "/requestitems.py")});
    p.waitForStarted();
    for (const QByteArray &item : items)
        p.write(item.toHex() + '\n');
    // Closing the channel gives the script its end of input. A script that reads until then would
    // otherwise keep waiting, and waitForFinished would run into its 60 seconds.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // On a failing exit the script's error text joins the list, so the caller's comparison fails
    // and shows the reason instead of just a shorter list.
    if (p.exitCode() != 0)
        lines << QString::fromUtf8(p.readAllStandardError());
    return lines;
}

// Meant for a length of zero or more: QByteArray takes a negative size as a request to read up to
// a terminating null. The test with a damaged length therefore compares the length itself and does
// not come through here.
QByteArray requestBytes(const BlockRequest &r) { return QByteArray(r.data, r.length); }

// Tables of no entries may be null pointers on both sides.
bool sameBytes(const void *a, const void *b, std::size_t bytes)
{
    // The length is tested first because memcmp must not be given null pointers, even for zero
    // bytes. With bytes to compare, a null on either side counts as a difference.
    return bytes == 0 || (a && b && std::memcmp(a, b, bytes) == 0);
}

// BLPARA (1) on TEST (2): X1 from a GAP (3), store from a NOT (4) when wired.
// Sources are written before every cycle and run after the block.
struct BlparaRig {
    // Held by reference, so the harness must outlive the rig. Building a rig lays the harness out
    // anew and discards the blocks of an earlier test.
    BlockHarness &h;
    bool storeWired;
    bool ok = false;
    BlparaRig(BlockHarness &harness, bool store) : h(harness), storeWired(store)
    {
        // Block numbers follow the position in this list: 129 is block 1, 800 block 2, the GAP 20
        // block 3 and the NOT 61 block 4. The NOT is appended last so that the other three keep
        // their numbers with and without it.
        QVector<int> types{129, 800, 20};
        if (store)
            types << 61;
        // Input 1 is X1 and input 0 is store. Without the NOT, input 0 stays unconnected, which is
        // the case where BLPARA writes on a difference instead of on an edge.
        ok = h.layout(types) && h.connect(1, 1, 3, 0) && (!store || h.connect(1, 0, 4, 0));
        // The target is block 2, value id 1, that is TEST's parameter 1, which target() reads
        // back. The block number goes in ahead of the id because a changed number clears the id
        // when it is written the way the tool does it, as blparaOnChange shows.
        ok = ok && h.write(1, BlockClassParameter, 0, 2) && h.write(1, BlockClassParameter, 1, 1);
        h.initAll();
    }
    // Runs the given number of cycles with the same inputs. With the default Delay of 1.0 s and
    // cycles of 100 ms, ten steps stay inside a hold and the eleventh is the first that may act,
    // which is why the tests step by 10, then by 1.
    void step(double x, int store = 0, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // Written again in each turn, since the GAP runs after BLPARA in the same cycle and
            // puts its own result in this output. A single write before the loop would reach the
            // first cycle alone.
            h.write(3, BlockClassOutput, 0, x);
            if (storeWired)
                h.write(4, BlockClassOutput, 0, store);
            h.cycle();
        }
    }
    // Reads TEST's own parameter, not what BLPARA reports, so a test can tell a value that was
    // really stored from one that BLPARA merely shows at y().
    double target() const { return h.value(2, BlockClassParameter, 1); }
    double valid() const { return h.value(1, BlockClassOutput, 0); }
    double y() const { return h.value(1, BlockClassOutput, 1); }
};

} // namespace

// Runs the blocks through one harness shared by the tests. Qt calls initTestCase once to register
// the libraries and init ahead of each test function or data row; a test then lays out the blocks
// it needs, which replaces the previous layout. The system area and the service table outlive a
// layout, so a test that changes the cycle time, the recorder limit or a service puts the old
// value back. The table tests compare descriptors with literal rows, while the behaviour tests
// write inputs, run cycles and read outputs.
class TestBlocksExtra : public QObject
{
    Q_OBJECT

private:
    // Library 0 in this harness is the linked BlocksExtra, because initTestCase adds it first.
    // checkLibrary(0), compareWithCatalog(0) and records[0] depend on that order.
    BlockHarness m_h;

private slots:
    void initTestCase()
    {
        // The block code comes in as linked functions, not as the plug-in file. Tests can thereby
        // reach into it, for example to replace extra::localTime, and pluginLoadsByName then shows
        // that the built plug-in carries the same tables.
        QVERIFY2(m_h.addLibrary(linkedExports(), QStringLiteral("BlocksExtra (linked)")), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(logicPath), qPrintable(m_h.errorString()));  // NOT: a byte source
        QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString())); // GAP: a float source
    }
    // Undoes the clock replacement of clockBlocksFixedTime. Doing it here and not at the end of
    // that test also covers the case where one of its checks fails and returns early.
    void init() { extra::localTime = extra::pcLocalTime; }

    // ---- the plug-in and its tables ----

    void pluginLoadsByName()
    {
        // The name carries neither the "lib" prefix nor the ".so" suffix; QLibrary adds what the
        // platform uses. This is the difference from the full paths at the top of the file.
        QLibrary library(QStringLiteral(ZEB_PLUGIN_DIR "/BlocksExtra"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto size = reinterpret_cast<FuncTableSizeFunction>(library.resolve("funcTableSize"));
        const auto table = reinterpret_cast<FuncTableFunction>(library.resolve("funcTable"));
        const auto limits = reinterpret_cast<LimitTableFunction>(library.resolve("limitTable"));
        const auto enums = reinterpret_cast<EnumTableFunction>(library.resolve("enumTable"));
        const auto zero = reinterpret_cast<SetZeroAddressFunction>(library.resolve("setZeroAddress"));
        const auto area = reinterpret_cast<SetSystemAddressFunction>(library.resolve("setSystemAddress"));
        // resolve() yields null for a missing name, so the six pointers are checked together
        // before the first one is called.
        QVERIFY(size && table && limits && enums && zero && area);
        QCOMPARE(size(), 19);
        QVector<int> ids;
        const BlockTypeEntry *types = table();
        for (int i = 0; i < size(); ++i)
            ids << types[i].typeId;
        QCOMPARE(ids, typeOrder);
        // The plug-in's tables are the linked code's, byte for byte.
        const BlockTypeEntry *linked = extra::types();
        for (int i = 0; i < size(); ++i) {
            const BlockTypeEntry &a = types[i], &b = linked[i];
            // The comparison runs from typeId to the end of the entry and leaves out what lies
            // ahead of it. The tables an entry points to are compared by content below, since two
            // copies of the code may hold them at different addresses.
            QCOMPARE(std::memcmp(&a.typeId, &b.typeId, sizeof a - offsetof(BlockTypeEntry, typeId)), 0);
            QVERIFY(sameBytes(a.parameters, b.parameters, a.parameterCount * sizeof(BlockValueDescriptor)));
            QVERIFY(sameBytes(a.variables, b.variables, a.variableCount * sizeof(BlockValueDescriptor)));
            QVERIFY(sameBytes(a.inputs, b.inputs, a.inputCount * sizeof(BlockPinDescriptor)));
            QVERIFY(sameBytes(a.outputs, b.outputs, a.outputCount * sizeof(BlockPinDescriptor)));
            QVERIFY(sameBytes(a.defaults, b.defaults, a.imageSize));
        }
        // 70 is the number of enumeration items, the sum of the list sizes that enumerations()
        // checks. It has to grow together with them, or the added items go uncompared.
        QCOMPARE(std::memcmp(enums()->items, extra::enums()->items, 70 * sizeof(BlockEnumItem)), 0);
        QCOMPARE(std::memcmp(limits()->floatPairs, extra::limits()->floatPairs, 16 * sizeof(BlockFloatPair)), 0);
        float cell = 0;
        QCOMPARE(zero(&cell), &cell);
        BlockSystemArea a{};
        QCOMPARE(area(&a), &a);
    }

    // The six of every block library and the two trend exports.
    void exportsExactlyEight()
    {
        // Compared as a complete sorted list, so a symbol that leaks out of the plug-in fails the
        // test just as a missing export does.
        QStringList names = BlockHarness::libraryExports() << "trendData" << "trendInfo";
        names.sort();
        QCOMPARE(definedExports(extraPath), names);
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 19);
    }

    void matchesItsCatalog()
    {
        // The texts come from a plug-in of their own, found by name in the same directory. An
        // empty result list means that no difference was found.
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksExtraText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }

    // Counts, sizes and image lengths of the type table.
    void typeTable_data()
    {
        // The last count is the sum of the parameters' own lengths, without padding and without
        // variables. For TREND that is 2 + 4 + 4 + 4 x 64 = 266, although its parameters span 268
        // bytes of the instance, from offset 16 to 284. LOGFILE gives 2 + 4 + 4 + 64 + 64 = 138
        // and its variable adds nothing.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("counts"); // parameters, variables, inputs, outputs, size, image
        using V = QVector<int>;
        QTest::newRow("TREND") << 99 << V{7, 0, 5, 0, 6328, 266};
        QTest::newRow("STATUS") << 125 << V{0, 0, 2, 10, 60, 0};
        QTest::newRow("CONST") << 126 << V{16, 0, 0, 18, 156, 64};
        QTest::newRow("PASSH") << 127 << V{1, 0, 1, 1, 32, 2};
        QTest::newRow("BLPARA") << 129 << V{3, 0, 2, 2, 68, 8};
        QTest::newRow("LOGFILE") << 131 << V{5, 1, 3, 4, 184, 138};
        QTest::newRow("LOGDATA") << 132 << V{24, 0, 17, 1, 1204, 1040};
        QTest::newRow("ALOGDATA") << 133 << V{16, 0, 9, 1, 624, 528};
        QTest::newRow("DLOGDATA") << 134 << V{8, 0, 9, 1, 608, 512};
        QTest::newRow("ACONST") << 135 << V{1, 0, 0, 1, 32, 4};
        QTest::newRow("DCONST") << 136 << V{1, 0, 0, 1, 24, 2};
        QTest::newRow("LANG") << 137 << V{0, 0, 1, 1, 32, 0};
        QTest::newRow("LOGFILE2") << 138 << V{6, 7, 3, 8, 216, 140};
        QTest::newRow("CALLPG") << 139 << V{0, 0, 2, 1, 36, 0};
        QTest::newRow("TEST") << 800 << V{18, 3, 10, 12, 180, 68};
        QTest::newRow("SYSTEM") << 899 << V{12, 0, 0, 0, 420, 398};
        QTest::newRow("TANK") << 4712 << V{74, 1, 2, 5, 472, 292};
        QTest::newRow("QM71_1") << 4713 << V{22, 19, 2, 14, 3744, 66};
        QTest::newRow("QM71_2") << 4714 << V{7, 4, 1, 1, 68, 18};
    }
    void typeTable()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, counts);
        const BlockTypeEntry *e = m_h.type(type);
        QVERIFY(e);
        QCOMPARE((QVector<int>{e->parameterCount, e->variableCount, e->inputCount, e->outputCount, e->instanceSize,
                               int(e->imageSize)}),
                 counts);
    }

    // Each type's descriptors as its data model gives them: one line per
    // value, "class offset flags enum limit onchange visibility" (pins: "class
    // offset flags"). Text ids, decimals and limits pairs are held to the
    // catalog by matchesItsCatalog.
    void descriptors_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("rows");
        // Builds the rows of n equal values that lie step bytes apart: range("i", 292, 4, 4,
        // "0x16") yields offsets 292, 296, 300 and 304. The text in rest is appended unchanged, so
        // it must hold the columns its class needs, six for values and one for pins.
        auto range = [](const char *cls, int first, int step, int n, const char *rest) {
            QStringList l;
            for (int i = 0; i < n; ++i)
                l << QStringLiteral("%1 %2 %3").arg(QLatin1String(cls)).arg(first + step * i).arg(QLatin1String(rest));
            return l;
        };
        // The rows stand in the order in which descriptors() collects them: parameters, variables,
        // inputs, outputs. A row in the wrong group fails even when its contents are right.
        QTest::newRow("TREND") << 99
                               << (QStringList{"p 16 0x10 14 0 0 0", "p 20 0x4014 0 1 0 0", "p 24 0x4014 0 1 0 0"}
                                   + range("p", 28, 64, 4, "0x18 0 0 0 0") + QStringList{"i 288 0x2"}
                                   + range("i", 292, 4, 4, "0x16"));
        QTest::newRow("STATUS") << 125
                                << (range("i", 20, 4, 2, "0x2") + range("o", 28, 1, 4, "0x3")
                                    + range("o", 32, 4, 6, "0x17"));
        QTest::newRow("CONST") << 126
                               << (range("p", 16, 4, 16, "0x6014 0 1 0 0") + QStringList{"o 84 0x3", "o 85 0x3"}
                                   + range("o", 88, 4, 16, "0x17"));
        QTest::newRow("PASSH") << 127 << QStringList{"p 16 0x10 6 0 0 0", "i 20 0x16", "o 24 0x17"};
        QTest::newRow("BLPARA") << 129
                                << QStringList{"p 16 0x108 0 1 0 0", "p 18 0x8 0 4 0 0", "p 20 0x114 0 6 3 0",
                                               "i 28 0x2",           "i 32 0x16",         "o 36 0x3",
                                               "o 40 0x17"};
        QTest::newRow("LOGFILE") << 131
                                 << (QStringList{"p 16 0x10 4 0 0 0", "p 20 0x2094 0 0 0 0", "p 24 0x14 0 7 0 0",
                                                 "p 28 0x18 0 0 0 0", "p 92 0x18 0 0 0 0", "v 156 0x9 0 2 0 0"}
                                     + range("i", 160, 4, 3, "0x2") + range("o", 172, 1, 3, "0x3")
                                     + QStringList{"o 176 0x17"});
        QTest::newRow("LOGDATA") << 132
                                 << (range("p", 16, 2, 8, "0x10 3 0 0 0") + range("p", 32, 64, 8, "0x18 0 0 0 0")
                                     + range("p", 544, 64, 8, "0x18 0 0 0 0") + range("i", 1060, 4, 8, "0x2")
                                     + QStringList{"i 1092 0x16"} + range("i", 1096, 4, 8, "0x16")
                                     + QStringList{"o 1128 0x17"});
        QTest::newRow("ALOGDATA") << 133
                                  << (range("p", 16, 2, 8, "0x10 3 0 0 0") + range("p", 32, 64, 8, "0x18 0 0 0 0")
                                      + QStringList{"i 548 0x16"} + range("i", 552, 4, 8, "0x16")
                                      + QStringList{"o 584 0x17"});
        QTest::newRow("DLOGDATA") << 134
                                  << (range("p", 16, 64, 8, "0x18 0 0 0 0") + range("i", 532, 4, 8, "0x2")
                                      + QStringList{"i 564 0x16", "o 568 0x17"});
        QTest::newRow("ACONST") << 135 << QStringList{"p 16 0x6014 0 1 0 0", "o 24 0x17"};
        QTest::newRow("DCONST") << 136 << QStringList{"p 16 0x10 1 0 0 0", "o 20 0x3"};
        QTest::newRow("LANG") << 137 << QStringList{"i 20 0x16", "o 24 0x17"};
        QTest::newRow("LOGFILE2") << 138
                                  << (QStringList{"p 16 0x10 4 0 0 0", "p 18 0x110 0 0 1 0", "p 20 0x2094 0 1 0 0",
                                                  "p 24 0x14 0 7 0 0", "p 28 0x18 0 0 0 0", "p 92 0x18 0 0 0 0"}
                                      + range("v", 156, 2, 3, "0x9 0 2 0 0") + range("v", 164, 4, 4, "0x15 0 10 0 0")
                                      + range("i", 180, 4, 3, "0x2") + range("o", 192, 1, 6, "0x3")
                                      + QStringList{"o 200 0x17", "o 204 0x17"});
        QTest::newRow("CALLPG") << 139 << QStringList{"i 20 0x2", "i 24 0x16", "o 28 0x17"};
        QTest::newRow("TEST") << 800
                              << (QStringList{"p 16 0x10 10 0 0 0"} + range("p", 20, 4, 3, "0x2014 0 4 0 0")
                                  + range("p", 32, 4, 6, "0x14 0 11 0 0")
                                  + QStringList{"p 56 0x2014 0 13 0 0", "p 60 0x10 11 0 0 0", "p 64 0x2014 0 2 0 0",
                                                "p 68 0x2014 0 2 0 0", "p 72 0x2034 0 2 0 0"}
                                  + range("p", 76, 4, 3, "0x2014 0 2 0 0")
                                  + QStringList{"v 88 0x2015 0 2 0 0", "v 92 0x2015 0 2 0 0", "v 96 0x2015 0 4 0 0"}
                                  + range("i", 100, 4, 4, "0x2") + range("i", 116, 4, 6, "0x16")
                                  + range("o", 140, 1, 5, "0x3") + range("o", 148, 4, 7, "0x17"));
        // An index of 0 can be a real entry. In these rows bit 0x200 goes with a visibility
        // function and bit 0x100 with an on-change function. Brightness, 0x214 with visibility 0,
        // is hidden by the first function of the table, whereas the restart parameter, 0x110 with
        // visibility 0, has none and stays visible.
        QTest::newRow("SYSTEM") << 899
                                << QStringList{"p 16 0x214 0 5 0 0",      "p 20 0x210 13 0 0 1",
                                               "p 22 0x210 12 0 0 2",     "p 24 0x4218 0 0 0 3",
                                               "p 88 0x6218 0 0 0 3",     "p 152 0x110 5 0 5 0",
                                               "p 154 0x2318 0 0 5 4",    "p 218 0x2318 0 0 5 4",
                                               "p 282 0x110 5 0 5 0",     "p 284 0x2318 0 0 5 5",
                                               "p 348 0x2318 0 0 5 5",    "p 412 0x110 8 0 6 0"};
        QStringList tank{"p 16 0x110 9 0 2 0"};
        // The five dimensions from HT to Dk take visibility 6 to 10. The sixth hide flag, the
        // density's, belongs to offset 44 with index 11, because an enumeration without a
        // visibility function lies between them at offset 40.
        for (int i = 0; i < 5; ++i)
            tank << QStringLiteral("p %1 0x314 0 8 2 %2").arg(20 + 4 * i).arg(6 + i);
        tank << "p 40 0x110 7 0 4 0" << "p 44 0x314 0 8 2 11" << "p 48 0x314 0 15 2 12" << "p 52 0x214 0 3 0 13";
        // Level and volume alternate, two rows to a point. For k = 8 the offset is 88 and the
        // visibility index 22, which is the level of point 5; k = 9 is its volume. The last row, k
        // = 63, ends at offset 312, where the variable begins.
        for (int k = 0; k < 64; ++k)
            tank << QStringLiteral("p %1 0x314 0 8 2 %2").arg(56 + 4 * k).arg(14 + k);
        tank << "v 312 0x15 0 3 0 0" << "i 316 0x16" << "i 320 0x16" << "o 324 0x3";
        tank += range("o", 328, 4, 4, "0x17");
        QTest::newRow("TANK") << 4712 << tank;
        QTest::newRow("QM71_1")
            << 4713
            << (QStringList{"p 16 0x210 22 0 0 78", "p 20 0x214 0 9 0 79", "p 24 0x10 17 0 0 0", "p 26 0x210 20 0 0 80",
                            "p 28 0x210 21 0 0 81", "p 30 0x210 18 0 0 82", "p 32 0x210 19 0 0 83",
                            "p 34 0x210 2 0 0 84",  "p 36 0x214 0 12 0 85", "p 40 0x214 0 14 0 86",
                            "p 44 0x8 0 6 0 0"}
                + range("p", 48, 4, 8, "0x54 0 3 0 0") + range("p", 80, 2, 2, "0x48 0 3 0 0")
                + QStringList{"p 84 0x4048 0 7 0 0"} + range("v", 88, 2, 10, "0x9 0 3 0 0")
                + range("v", 108, 4, 6, "0x15 0 3 0 0")
                + QStringList{"v 132 0x9 0 3 0 0", "v 136 0x15 0 3 0 0", "v 140 0x9 0 3 0 0", "i 144 0x16",
                              "i 148 0x16"}
                + range("o", 152, 1, 3, "0x3") + range("o", 156, 4, 11, "0x17"));
        QTest::newRow("QM71_2") << 4714
                                << QStringList{"p 16 0x10 16 0 0 0", "p 18 0x208 0 5 0 87", "p 20 0x48 0 3 0 0",
                                               "p 24 0x54 0 3 0 0",  "p 28 0x48 0 3 0 0",   "p 32 0x54 0 3 0 0",
                                               "p 36 0x48 0 3 0 0",  "v 40 0x9 0 3 0 0",    "v 42 0x9 0 3 0 0",
                                               "v 44 0x15 0 3 0 0",  "v 48 0x9 0 3 0 0",    "i 52 0x16",
                                               "o 56 0x17"};
    }
    void descriptors()
    {
        QFETCH(int, type);
        QFETCH(QStringList, rows);
        const BlockTypeEntry *e = m_h.type(type);
        QVERIFY(e);
        // Everything is turned into the same text form as the expected rows and compared in one
        // go. A missing or extra descriptor then shows up as well, which a loop over the expected
        // rows alone would miss.
        QStringList got;
        auto hex = [](int v) { return QStringLiteral("0x%1").arg(v, 0, 16); };
        auto values = [&](const char *cls, const BlockValueDescriptor *d, int n) {
            for (int i = 0; i < n; ++i)
                got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                           .arg(QLatin1String(cls)).arg(d[i].offset).arg(hex(d[i].flags)).arg(d[i].enumIndex)
                           .arg(d[i].limitIndex).arg(d[i].onChangeIndex).arg(d[i].visibilityIndex);
        };
        auto pins = [&](const char *cls, const BlockPinDescriptor *d, int n) {
            for (int i = 0; i < n; ++i)
                got << QStringLiteral("%1 %2 %3").arg(QLatin1String(cls)).arg(d[i].offset).arg(hex(d[i].flags));
        };
        values("p", e->parameters, e->parameterCount);
        values("v", e->variables, e->variableCount);
        pins("i", e->inputs, e->inputCount);
        pins("o", e->outputs, e->outputCount);
        QCOMPARE(got, rows);
    }

    // A laid-out instance of every type holds the defaults of its data model.
    void defaults()
    {
        // The blocks are laid out but not initialised, so what is read here are the defaults
        // themselves. SYSTEM's restart shows the difference: it is 0 at this point and becomes 1
        // with the init, as clockBlocksFixedTime checks.
        QVERIFY(m_h.layout(typeOrder));
        auto p = [&](int number, int index) { return m_h.value(number, BlockClassParameter, index); };
        QCOMPARE(p(1, 0), 1.0);    // TREND sample
        QCOMPARE(p(1, 2), 100.0);  // x100
        QCOMPARE(m_h.text(1, 3), QByteArray());
        QCOMPARE(p(3, 15), 0.0);   // CONST y16
        QCOMPARE(p(5, 2), 1.0);    // BLPARA Delay
        QCOMPARE(p(6, 1), 1.0);    // LOGFILE Sample
        QCOMPARE(p(6, 2), 300.0);  // MemSize
        QCOMPARE(m_h.text(6, 3), QByteArray("LogFile"));
        QCOMPARE(m_h.text(6, 4), QByteArray("Kommentar:---"));
        QCOMPARE(m_h.text(7, 8), QByteArray("Name_d1"));
        QCOMPARE(m_h.text(7, 23), QByteArray("Name_X8"));
        QCOMPARE(m_h.text(8, 15), QByteArray("Name_X8"));
        QCOMPARE(m_h.text(9, 0), QByteArray("Name_d1"));
        QCOMPARE(p(11, 0), 1.0);   // DCONST z1
        QCOMPARE(m_h.text(13, 4), QByteArray("LogFile"));
        // TEST's parameters in their order. Values such as 238.4 and 45.3 have no exact float
        // form, so both sides are brought to float before they are compared; as doubles they would
        // differ.
        const QVector<double> test{3, 0, 100, 0, 100, 100, 180, 180, 180, 180, 60, 1, 0, 1200, 100, 238.4, 240, 45.3};
        for (int i = 0; i < test.size(); ++i)
            QCOMPARE(float(p(15, i)), float(test[i]));
        QCOMPARE(p(16, 0), 100.0); // SYSTEM brightness
        QCOMPARE(p(16, 1), 1.0);   // zone
        QCOMPARE(m_h.text(16, 3), QByteArray("01.01.2014"));
        QCOMPARE(m_h.text(16, 4), QByteArray("00:00:00"));
        QCOMPARE(m_h.text(16, 6), QByteArray("192.168.1.21"));
        QCOMPARE(m_h.text(16, 7), QByteArray("255.255.255.0"));
        QCOMPARE(m_h.text(16, 9), QByteArray("192.168.1.22"));
        QCOMPARE(p(16, 11), 0.0);  // restart before init
        QCOMPARE(p(17, 8), 32.0);  // TANK Ref_P_Number
        const QVector<double> ph{1, 25, 1, 1, 2, 1, 2, 1};
        for (int i = 0; i < ph.size(); ++i)
            QCOMPARE(p(18, i), ph[i]);
        QCOMPARE(p(19, 0), 1.0);   // QM71_2 calib
    }

    void enumerations()
    {
        const BlockEnumTable *t = extra::enums();
        const QVector<int> sizes{2, 2, 3, 4, 2, 2, 2, 2, 2, 6, 5, 2, 2, 1, 10, 3, 2, 2, 3, 3, 6, 2, 2};
        // The lists lie end to end in one item array, and list k runs from starts[k] up to but not
        // including starts[k + 1]. The 23 lists therefore need 24 starts, the last of which is the
        // total of 70.
        for (int k = 0; k < sizes.size(); ++k)
            QCOMPARE(t->starts[k + 1] - t->starts[k], sizes[k]);
        // Text ids run on without a gap across the lists, item 0 having id 1. Inserting an item in
        // the middle moves the ids of the items behind it.
        for (int i = 0; i < 70; ++i)
            QCOMPARE(int(t->items[i].textId), i + 1);
        auto values = [&](int k) {
            QVector<int> v;
            for (int i = t->starts[k]; i < t->starts[k + 1]; ++i)
                v << t->items[i].value;
            return v;
        };
        QCOMPARE(values(2), (QVector<int>{1, 2, 3}));                                        // Isokorr
        QCOMPARE(values(8), (QVector<int>{1, 2}));                                           // Restart
        QCOMPARE(values(14), (QVector<int>{0, 1, 3, 10, 30, 60, 180, 600, 1800, 3600}));     // TrendSample
        QCOMPARE(values(13), (QVector<int>{1}));                                             // TimeZone
        QCOMPARE(values(20), (QVector<int>{1, 2, 3, 4, 5, 6}));                              // puffersatz
        QCOMPARE(int(t->starts[23]), 70);
    }

    void limitTable()
    {
        const BlockLimitTable *t = extra::limits();
        QVERIFY(!t->longPairs); // no block has an i32 value
        QCOMPARE(t->shortPairs[7].min, std::int16_t(-32768));
        QCOMPARE(t->shortPairs[5].max, std::int16_t(2250));
        QCOMPARE(t->floatPairs[2].min, -999.9f);
        QCOMPARE(t->floatPairs[15].max, 32.0f);
        // The sample limit follows the system area's lower limit.
        QVERIFY(m_h.layout({LOGFILE, LOGFILE2}));
        // Changed after the layout, to show that the limit is fetched from the system area when it
        // is asked for and is not fixed at the layout. The default of 1.0 would not tell the two
        // apart.
        m_h.systemArea()->recorderLowerLimit = 0.5f;
        for (int n : {1, 2}) {
            // The sample interval is parameter 1 in LOGFILE but parameter 2 in LOGFILE2, which has
            // one more parameter ahead of it.
            const BlockHarness::Limits l = m_h.limits(n, BlockClassParameter, n == 1 ? 1 : 2);
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(l.min, 0.5);
            QCOMPARE(l.max, 999999.0);
        }
        // The system area is shared with the tests that follow, so the lower limit goes back to
        // its former value.
        m_h.systemArea()->recorderLowerLimit = 1.0f;
    }

    void systemVisibility()
    {
        QVERIFY(m_h.layout({SYSTEM}));
        // These five, from brightness to the time text, have no condition. The two address pairs
        // that follow depend on the mode parameter in front of each: 5 governs 6 and 7, and 8
        // governs 9 and 10.
        for (int i : {0, 1, 2, 3, 4})
            QVERIFY(m_h.hidden(1, BlockClassParameter, i));
        for (int i : {5, 8, 11})
            QVERIFY(!m_h.hidden(1, BlockClassParameter, i));
        QVERIFY(m_h.hidden(1, BlockClassParameter, 6));  // addr0 under DHCP
        QVERIFY(m_h.hidden(1, BlockClassParameter, 10)); // mask1 under DHCP
        m_h.write(1, BlockClassParameter, 5, 1, BlockHarness::Tool);
        QVERIFY(!m_h.hidden(1, BlockClassParameter, 6));
        QVERIFY(!m_h.hidden(1, BlockClassParameter, 7));
        // The second pair has to stay hidden here, which shows that the two modes are independent
        // of each other.
        QVERIFY(m_h.hidden(1, BlockClassParameter, 9));
        // The network on-change functions do nothing.
        const QByteArray before(static_cast<const char *>(m_h.instance(1)), 420);
        QCOMPARE(m_h.setString(1, 6, "10.0.0.1"), 0);
        QByteArray after(static_cast<const char *>(m_h.instance(1)), 420);
        QCOMPARE(after.mid(154, 8), QByteArray("10.0.0.1"));
        // The address text fills the 64 bytes from 154 to 217. With that stretch cut out, the rest
        // of the 420-byte instance must be unchanged, the change marks in the header included.
        QCOMPARE(after.left(154) + after.mid(218), before.left(154) + before.mid(218));
    }

    // The transmitters' visibility follows their parameters; TANK's follows
    // the hide flags its geometry step sets (none yet: all shown but Reserve).
    void otherVisibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("writes"); // parameter, value, ...
        QTest::addColumn<QVector<int>>("hidden"); // parameter indexes hidden afterwards
        using V = QVector<int>;
        // Parameter 0 is hidden because no temperature signal is wired, parameter 1 because
        // tempInp is 1 by default, and 7, 8 and 9 have no condition. The rows below change one
        // setting each and list the whole set again.
        QTest::newRow("QM71_1 defaults") << 4713 << V{} << V{0, 1, 7, 8, 9};
        QTest::newRow("QM71_1 manual temperature") << 4713 << V{0, 2} << V{0, 7, 8, 9};
        // Data entry, calFunc 2, takes away both the buffer choice and the calibration type, and
        // with them the two nominal values, so 3 to 6 join the defaults.
        QTest::newRow("QM71_1 data entry") << 4713 << V{2, 2} << V{0, 1, 3, 4, 5, 6, 7, 8, 9};
        // Buffer set 6 hides both nominal values; a calibration type of 1 in the next row hides
        // the second one alone.
        QTest::newRow("QM71_1 entered buffers") << 4713 << V{3, 6} << V{0, 1, 5, 6, 7, 8, 9};
        QTest::newRow("QM71_1 one point") << 4713 << V{4, 1} << V{0, 1, 6, 7, 8, 9};
        QTest::newRow("QM71_2 offset") << 4714 << V{} << V{};
        QTest::newRow("QM71_2 concentration") << 4714 << V{0, 2} << V{1};
        QTest::newRow("TANK") << 4712 << V{} << V{9};
    }
    void otherVisibility()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, writes);
        QFETCH(QVector<int>, hidden);
        QVERIFY(m_h.layout({type}));
        // The list holds pairs of parameter index and value. The writes go the tool's way, as an
        // operator's change would.
        for (int i = 0; i + 1 < writes.size(); i += 2)
            QVERIFY(m_h.write(1, BlockClassParameter, writes[i], writes[i + 1], BlockHarness::Tool));
        QVector<int> got;
        for (int i = 0; i < m_h.typeOf(1)->parameterCount; ++i)
            if (m_h.hidden(1, BlockClassParameter, i))
                got << i;
        QCOMPARE(got, hidden);
    }

    void tankVisibilityReadsItsFlags()
    {
        QVERIFY(m_h.layout({TANK}));
        // The flags are set directly in the instance and no cycle runs, so the block's own
        // geometry step cannot replace them before they are read.
        TankGeometry &g = m_h.instanceAs<TankInstance>(1)->geometry;
        g.hide[0] = g.hide[5] = 1;
        g.hideRefNumber = 1;
        // Bit k stands for point k + 1, and a point's two rows begin at parameter 10 + 2 x k. Bit
        // 4 thus hides 18 and 19, bit 31 hides 72 and 73. The operand must be unsigned, as bit 31
        // is the sign bit of an int.
        g.hiddenPoints = 1u << 31 | 1u << 4;
        QVector<int> got;
        for (int i = 0; i < 74; ++i)
            if (m_h.hidden(1, BlockClassParameter, i))
                got << i;
        // HT, stank_Di, Ref_P_Number, Reserve, point 5 and point 32 (level and volume).
        QCOMPARE(got, (QVector<int>{1, 7, 8, 9, 18, 19, 72, 73}));
    }

    // ---- request-item writers, decoded by Python's struct ----

    void requestItems()
    {
        QList<QByteArray> items;
        QStringList expected;
        // Each writer starts on a zeroed request, so its item begins at length 0. Item and
        // expected line are stored in step, and a single Python run at the end decodes the whole
        // list.
        auto add = [&](auto write, const char *line) {
            BlockRequest r{};
            write(r);
            items << requestBytes(r);
            expected << QLatin1String(line);
        };
        // The address becomes two words of two parts each: 192 x 256 + 168 = 49320 and 1 x 256 +
        // 21 = 277.
        add([](BlockRequest &r) { reqNetModule(&r, 32001, 2, "192.168.1.21", "PORT_ETH"); },
            "1 32001 2 49320 277 4 |PORT_ETH|");
        add([](BlockRequest &r) { reqNetModule(&r, 5, 0, "10.0.0.7", "A"); }, "1 5 0 2560 7 4 |A|");
        add([](BlockRequest &r) { reqNetModule(&r, 1, 0, "", ""); }, "1 1 0 32512 1 4 ||");
        add([](BlockRequest &r) { reqNetModule(&r, 1, 0, "0", "x"); }, "1 1 0 0 1 4 |x|");
        add([](BlockRequest &r) { reqNetModule(&r, 1, 0, "garbage", "x"); }, "1 1 0 32512 1 4 |x|");
        // Numbers beyond 255 or int keep only their low 16 bits of the word.
        add([](BlockRequest &r) { reqNetModule(&r, 1, 0, "99999999999999999999.1.2.3", "x"); },
            "1 1 0 65281 515 4 |x|");
        add([](BlockRequest &r) { reqModule2(&r, 32289, 1, 0, 0, "LED"); }, "2 32289 1 0 0 4 |LED|");
        add([](BlockRequest &r) { reqModule3(&r, 32290, 0, 0, 0, "RELAIS"); }, "3 32290 0 0 0 4 |RELAIS|");
        add([](BlockRequest &r) { reqChannel(&r, 8, "LED RED"); }, "8 5 |LED RED|");
        // An empty name and a null one give the same item, in which nothing follows the code.
        add([](BlockRequest &r) { reqChannel(&r, 8, ""); }, "8");
        add([](BlockRequest &r) { reqChannel(&r, 8, nullptr); }, "8");
        // SYSTEM's description: one module item of code 3, empty name.
        add([this](BlockRequest &r) {
            if (m_h.layout({SYSTEM})) {
                const QByteArray a = m_h.request(1, BlockRequestDescribe, {});
                std::memcpy(r.data, a.constData(), std::size_t(a.size()));
                r.length = a.size();
            }
        },
            "3 32292 0 0 0 4 ||");
        QCOMPARE(decodeItems(items), expected);
        // The same item byte by byte, with the high byte of each word first: 0003 is the code and
        // 7e24 is 32292. It relies on SYSTEM's item being the last one added.
        QCOMPARE(items.last().toHex(), QByteArray("00037e2400000000000000040000"));
    }

    // The writers never write past the request: a full request keeps its
    // length, a long text is refused, a huge address text is read safely.
    void requestWritersAtTheBound()
    {
        BlockRequest r{};
        std::memset(r.data, 0x55, sizeof r.data);
        // Four bytes are left, too few for a module item, so this request counts as full for the
        // writer.
        r.length = BlockMessageSize - 4;
        reqModule2(&r, 1, 2, 3, 4, "name");
        QVERIFY(r.length <= BlockMessageSize);
        const std::string longName(5000, 'n');
        const std::string longAddress(100000, '1');
        BlockRequest s{};
        reqNetModule(&s, 1, 0, longAddress.c_str(), longName.c_str());
        // The first number saturates, and the text stops there: INT_MAX.0.0.1,
        // of which the words keep the low 16 bits; the name does not fit.
        QCOMPARE(requestBytes(s).toHex(), QByteArray("000100010000ff0000010004"));
        BlockRequest t{};
        // The writer must leave such a request alone. An item added at a negative length would
        // land in front of the data.
        t.length = -8; // a damaged length word
        reqChannel(&t, 8, "KEY 1");
        QCOMPARE(t.length, -8);
    }

    // ---- constants ----

    void constants()
    {
        QVERIFY(m_h.layout({CONST, ACONST, DCONST, DCONST}));
        // Multiples of 0.5 are exact in float, so the values come back equal. Parameter i appears
        // at output 2 + i, because the first two outputs are the fixed 0 and 1.
        for (int i = 0; i < 16; ++i)
            m_h.write(1, BlockClassParameter, i, i * 1.5 - 3);
        m_h.write(2, BlockClassParameter, 0, -12.25);
        m_h.write(4, BlockClassParameter, 0, 2); // not a DigitalState value: 0
        m_h.initAll();
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 0.0);
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), 1.0);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m_h.value(1, BlockClassOutput, 2 + i), i * 1.5 - 3);
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), -12.25);
        QCOMPARE(m_h.value(3, BlockClassOutput, 0), 1.0);
        QCOMPARE(m_h.value(4, BlockClassOutput, 0), 0.0);
        // Written after the init and without another one: the next cycle has to pick up the new
        // value by itself.
        m_h.write(3, BlockClassParameter, 0, 0);
        m_h.cycle();
        QCOMPARE(m_h.value(3, BlockClassOutput, 0), 0.0);
    }

    // ---- the clock blocks ----

    void clockBlocksFixedTime()
    {
        fixedTime = makeTime(2026, 3, 7, 9, 5, 4);
        extra::localTime = fixedClock;
        QVERIFY(m_h.layout({STATUS, SYSTEM}));
        m_h.initAll();
        const StatusInstance *s = m_h.instanceAs<StatusInstance>(1);
        // The init sets the last LED states to 255, so this is checked before the first cycle
        // runs.
        QCOMPARE(int(s->lastLed[0]), 255);
        QCOMPARE(int(s->lastLed[1]), 255);
        QCOMPARE(m_h.value(2, BlockClassParameter, 11), 1.0); // restart "---"
        m_h.cycle();
        QVector<double> outs;
        for (int i = 4; i < 10; ++i)
            outs << m_h.value(1, BlockClassOutput, i);
        QCOMPARE(outs, (QVector<double>{2026, 3, 7, 9, 5, 4}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_h.value(1, BlockClassOutput, i), 0.0); // keys are not written
        QCOMPARE(m_h.text(2, 3), QByteArray("07.03.2026"));
        QCOMPARE(m_h.text(2, 4), QByteArray("09:05:04"));
        // The block writes its date and time texts itself, and that must not count as a changed
        // parameter. In systemRequests the same mark goes to 1 when a restart request is answered.
        QCOMPARE(int(m_h.instanceAs<SystemInstance>(2)->header.changed), 0);
        QCOMPARE(int(m_h.instanceAs<SystemInstance>(2)->firstCycle), 0);
        // Out-of-range clock fields stay inside the 64-byte texts.
        std::tm wild{};
        // The largest year that still survives the addition of 1900 without overflowing an int.
        // Together with the smallest possible day it gives about the longest date text the fields
        // can produce.
        wild.tm_year = std::numeric_limits<int>::max() - 1900;
        wild.tm_mday = std::numeric_limits<int>::min();
        wild.tm_hour = -1;
        fixedTime = wild;
        m_h.cycle();
        QVERIFY(m_h.text(2, 3).size() < BlockStringSize);
        QCOMPARE(m_h.text(2, 4).left(3), QByteArray("-1:"));
    }

    void clockBlocksAgainstPython()
    {
        QVERIFY(m_h.layout({STATUS, SYSTEM}));
        m_h.initAll();
        // The time is taken before and after the cycle, and the blocks may agree with either. This
        // allows for a second that ends between the two readings, which a single comparison would
        // report as a failure.
        const QByteArray before = pythonLocaltime();
        m_h.cycle();
        const QByteArray after = pythonLocaltime();
        QVERIFY2(!before.isEmpty(), "python3 did not run");
        QStringList outs;
        for (int i = 4; i < 10; ++i)
            outs << QString::number(m_h.value(1, BlockClassOutput, i));
        const QByteArray status = outs.join(' ').toLatin1();
        QVERIFY2(status == before || status == after, status + " / " + before + " / " + after);
        // Turns Python's year, month, day order into SYSTEM's two texts: "2026 3 7 9 5 4" becomes
        // "07.03.2026 09:05:04". It needs six fields, hence the check for an empty answer further
        // up.
        auto texts = [](const QByteArray &line) {
            const QList<QByteArray> f = line.split(' ');
            return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", f[2].toInt(), f[1].toInt(), f[0].toInt(),
                                     f[3].toInt(), f[4].toInt(), f[5].toInt()).toLatin1();
        };
        const QByteArray system = m_h.text(2, 3) + ' ' + m_h.text(2, 4);
        QVERIFY2(system == texts(before) || system == texts(after), system);
    }

    // ---- SYSTEM's requests ----

    void systemRequests()
    {
        QVERIFY(m_h.layout({SYSTEM}));
        m_h.initAll();
        m_h.registerAll();
        QCOMPARE(m_h.registration(1), beShorts({9}));
        QCOMPARE(m_h.request(1, BlockRequestData, {}), beShorts({1}));
        QCOMPARE(int(m_h.instanceAs<SystemInstance>(1)->header.changed), 0);
        // The restart request works once. The next data request answers 2 instead of 1, puts the
        // parameter back to 1 and marks the instance as changed; the request after that answers 1
        // again.
        QVERIFY(m_h.write(1, BlockClassParameter, 11, 2, BlockHarness::Tool)); // "ja"
        QCOMPARE(m_h.request(1, BlockRequestData, {}), beShorts({2}));
        QCOMPARE(m_h.value(1, BlockClassParameter, 11), 1.0);
        QCOMPARE(int(m_h.instanceAs<SystemInstance>(1)->header.changed), 1);
        QCOMPARE(m_h.request(1, BlockRequestData, {}), beShorts({1}));
        // Appended at the length; other kinds answer nothing.
        QCOMPARE(m_h.request(1, BlockRequestData, "ab"), QByteArray("ab") + beShorts({1}));
        QCOMPARE(m_h.request(1, BlockRequestConfigure, {}), QByteArray());
        QCOMPARE(m_h.request(1, 77, {}), QByteArray());
        // A request with no room left keeps the restart request for the next one.
        m_h.write(1, BlockClassParameter, 11, 2, BlockHarness::Tool);
        int length = 0;
        // One byte is free and the answer needs two. The length must stay as it was, and so must
        // the parameter, as a request cleared without an answer would be lost.
        m_h.request(1, BlockRequestData, QByteArray(BlockMessageSize, 'x'), BlockMessageSize - 1, &length);
        QCOMPARE(length, BlockMessageSize - 1);
        QCOMPARE(m_h.value(1, BlockClassParameter, 11), 2.0);
        // Lengths below zero or beyond the message are refused the same way, for data and for
        // description requests. The pending restart survives them and is delivered by the last
        // request of the test.
        for (int damaged : {-3, BlockMessageSize + 1, 5000, std::numeric_limits<int>::max()}) {
            m_h.request(1, BlockRequestData, {}, damaged, &length);
            QCOMPARE(length, damaged);
            QCOMPARE(m_h.value(1, BlockClassParameter, 11), 2.0);
            m_h.request(1, BlockRequestDescribe, {}, damaged, &length);
            QCOMPARE(length, damaged);
        }
        QCOMPARE(m_h.request(1, BlockRequestData, {}), beShorts({2}));
    }

    // ---- PASSH ----

    void passh_data()
    {
        // The input is rounded and then held to 0 to 7: 9.7 becomes 10 and then 7, 2.5 becomes 3,
        // and a negative input or NaN becomes 0. Mode 1 adds 0x8000 to the requested word but not
        // to the active level, so 4 gives 0x8004 and 4.
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("input");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("active");
        QTest::newRow("unconnected") << false << 0 << 0.0 << 0 << 0;
        QTest::newRow("unconnected, mode 1") << false << 1 << 0.0 << 0x8000 << 0;
        QTest::newRow("9.7 gives 7") << true << 0 << 9.7 << 7 << 7;
        QTest::newRow("2.5 rounds up") << true << 0 << 2.5 << 3 << 3;
        QTest::newRow("2.49") << true << 0 << 2.49 << 2 << 2;
        QTest::newRow("mode 1, 4") << true << 1 << 4.0 << 0x8004 << 4;
        QTest::newRow("negative") << true << 0 << -3.0 << 0 << 0;
        QTest::newRow("NaN") << true << 0 << NaN << 0 << 0;
        QTest::newRow("+1e30") << true << 0 << 1e30 << 7 << 7;
        QTest::newRow("-1e30") << true << 1 << -1e30 << 0x8000 << 0;
        QTest::newRow("infinity") << true << 0 << double(INFINITY) << 7 << 7;
    }
    void passh()
    {
        QFETCH(bool, wired);
        QFETCH(int, mode);
        QFETCH(double, input);
        QFETCH(int, word);
        QFETCH(int, active);
        SignalRig rig(m_h, PASSH, wired ? QVector<int>{0} : QVector<int>{});
        QVERIFY(rig.ok());
        rig.parameter(0, mode);
        // Both words start with values no row expects. The init has to clear the first one, and
        // the cycle has to replace the second even when the input is not wired.
        m_h.setSystemWord16(376, 0x1234);
        m_h.setSystemWord16(378, 0x55);
        rig.init();
        QCOMPARE(int(m_h.systemArea()->exchange376), 0);
        rig.set(0, input);
        rig.cycle();
        // Read as unsigned, since a word with bit 0x8000 set would compare as a negative number if
        // the field is signed.
        QCOMPARE(int(std::uint16_t(m_h.systemArea()->exchange376)), word);
        QCOMPARE(int(m_h.systemArea()->exchange378), active);
        QCOMPARE(rig.out(0), double(active));
    }

    void passhKeepsALoginLevel()
    {
        SignalRig rig(m_h, PASSH, {0});
        QVERIFY(rig.ok());
        rig.init();
        rig.set(0, 2);
        rig.cycle();
        QCOMPARE(rig.out(0), 2.0);
        // The level changes from outside while input and mode stay the same, so the block must
        // follow it and not set it back. The request word is cleared as well, to show that the
        // block writes that one again regardless.
        m_h.setSystemWord16(378, 5); // the login raised it
        m_h.setSystemWord16(376, 0);
        rig.cycle(3);
        QCOMPARE(rig.out(0), 5.0);
        QCOMPARE(int(m_h.systemArea()->exchange376), 2); // requested every cycle
        rig.set(0, 3);                                   // the input changes: it sets the level again
        rig.cycle();
        QCOMPARE(rig.out(0), 3.0);
        rig.parameter(0, 1); // so does the mode
        m_h.setSystemWord16(378, 6);
        rig.cycle();
        QCOMPARE(rig.out(0), 3.0);
        QCOMPARE(int(std::uint16_t(m_h.systemArea()->exchange376)), 0x8003);
    }

    // ---- LANG and CALLPG ----

    void langWritesOnChangeOnly()
    {
        SignalRig rig(m_h, LANG, {0});
        QVERIFY(rig.ok());
        rig.init();
        // 99 is a marker: as long as it stands, the block has not written its request. The output
        // comes from the other word, here 4, and not from the input.
        m_h.setSystemWord16(380, 99);
        m_h.setSystemWord16(382, 4);
        rig.cycle(); // input 0 = the last request: nothing written
        QCOMPARE(int(m_h.systemArea()->exchange380), 99);
        QCOMPARE(rig.out(0), 4.0);
        // A changed input is rounded and requested once, 1.6 as 2. Clearing the word afterwards
        // shows that an unchanged input does not request it again.
        rig.set(0, 1.6);
        rig.cycle();
        QCOMPARE(int(m_h.systemArea()->exchange380), 2);
        m_h.setSystemWord16(380, 0); // the HMI took it over; no rewrite while the input stays
        m_h.setSystemWord16(382, 2);
        rig.cycle(3);
        QCOMPARE(int(m_h.systemArea()->exchange380), 0);
        QCOMPARE(rig.out(0), 2.0);
        // The output must keep following the active word, which is still 2, whatever the input
        // brings. The order counts for the check after the loop, which expects the request left by
        // -1e30.
        for (double v : {NaN, 1e30, -1e30}) {
            rig.set(0, v);
            rig.cycle();
            QCOMPARE(rig.out(0), 2.0);
        }
        QCOMPARE(int(std::int16_t(m_h.systemArea()->exchange380)), -32768); // -1e30, saturated
        rig.set(0, 1e30);
        rig.cycle();
        QCOMPARE(int(m_h.systemArea()->exchange380), 32767);
    }

    void callpgFollowsThePage()
    {
        SignalRig rig(m_h, CALLPG, {0, 1});
        QVERIFY(rig.ok());
        rig.init();
        for (int page : {0, 12, -5, 32767}) {
            // The cast keeps the bit pattern, so -5 is stored as 0xfffb and has to come back as
            // -5. The NaN at the second input shows that the page number does not depend on it.
            m_h.setSystemWord16(388, quint16(page));
            rig.set(1, NaN);
            rig.cycle();
            QCOMPARE(rig.out(0), double(page));
        }
    }

    // ---- BLPARA ----

    // The value id addresses a parameter below 1000 and variable id - 1000
    // from 1000 to 1999; a recording service shows what is asked for.
    void blparaAddressesTheValue_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("asked");
        QTest::newRow("0") << 0 << "3 0 0";
        QTest::newRow("999") << 999 << "3 0 999";
        QTest::newRow("1000") << 1000 << "3 1 0";
        QTest::newRow("1500: variable 500") << 1500 << "3 1 500";
        QTest::newRow("1999") << 1999 << "3 1 999";
        QTest::newRow("2000: nothing") << 2000 << "";
        QTest::newRow("-1: nothing") << -1 << "";
    }
    void blparaAddressesTheValue()
    {
        QFETCH(int, id);
        QFETCH(QString, asked);
        // The replacement service is a plain function pointer, and a lambda converts to one only
        // if it captures nothing. A static variable can be used without a capture, but it keeps
        // its contents between the rows and so is cleared first.
        static QString seen;
        seen.clear();
        QVERIFY(m_h.layout({BLPARA}));
        m_h.write(1, BlockClassParameter, 0, 3);
        m_h.write(1, BlockClassParameter, 1, id);
        m_h.initAll();
        // The service table is changed in place, so the replacement applies to whatever calls the
        // service until the saved pointer is put back.
        BlockServices &s = const_cast<BlockServices &>(services(m_h.systemArea()));
        const auto saved = s.getValue;
        s.getValue = [](int block, int cls, int index, float *out) {
            seen = QStringLiteral("%1 %2 %3").arg(block).arg(cls).arg(index);
            *out = 4.5f;
            return 0;
        };
        m_h.cycle();
        // Put back ahead of the checks. A failing check leaves the function at once, and later
        // tests would then run with the replacement.
        s.getValue = saved;
        QCOMPARE(seen, asked);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), asked.isEmpty() ? 0.0 : 1.0);
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), asked.isEmpty() ? 0.0 : 4.5);
    }

    void blparaValidity_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("valid");
        QTest::addColumn<double>("y");
        // 1002 is variable 2, since ids from 1000 on count variables. These rows use the real
        // services; an id or block number out of range and a service that finds no value end
        // alike, with valid and y at 0.
        QTest::newRow("variable 2 of TEST by 1002") << 2 << 1002 << 1 << 33.0;
        QTest::newRow("parameter 1 of TEST") << 2 << 1 << 1 << 12.5;
        QTest::newRow("2000: no id") << 2 << 2000 << 0 << 0.0;
        QTest::newRow("negative id") << 2 << -1 << 0 << 0.0;
        QTest::newRow("block 0") << 0 << 1 << 0 << 0.0;
        QTest::newRow("negative block") << -4 << 1 << 0 << 0.0;
        QTest::newRow("failing service: no block 9") << 9 << 1 << 0 << 0.0;
        QTest::newRow("failing service: no parameter 500") << 2 << 500 << 0 << 0.0;
        QTest::newRow("failing service: variable 500 (1500)") << 2 << 1500 << 0 << 0.0;
    }
    void blparaValidity()
    {
        QFETCH(int, block);
        QFETCH(int, id);
        QFETCH(int, valid);
        QFETCH(double, y);
        QVERIFY(m_h.layout({BLPARA, TEST}));
        m_h.write(2, BlockClassParameter, 1, 12.5);
        m_h.write(2, BlockClassVariable, 2, 33.0);
        m_h.write(1, BlockClassParameter, 0, block);
        m_h.write(1, BlockClassParameter, 1, id);
        m_h.initAll();
        m_h.cycle(3);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), double(valid));
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), y);
    }

    void blparaOnChange()
    {
        QVERIFY(m_h.layout({BLPARA}));
        m_h.write(1, BlockClassParameter, 0, 4);
        m_h.write(1, BlockClassParameter, 1, 7);
        m_h.initAll();
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 4, BlockHarness::Tool)); // same block: id kept
        QCOMPARE(m_h.value(1, BlockClassParameter, 1), 7.0);
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 5, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, BlockClassParameter, 1), 0.0);
        const BlparaInstance *b = m_h.instanceAs<BlparaInstance>(1);
        // The hold is kept in cycles: 1.0 s at 100 ms makes 10, the 0.7 s below 7, and 2.0 s at 50
        // ms makes 40.
        QCOMPARE(b->delayCycles, 10);
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 0.7, BlockHarness::Tool));
        QCOMPARE(b->delayCycles, 7);
        m_h.systemArea()->cycleTime = 50;
        // Had the same value been computed again, 0.7 s at 50 ms would give 14. The 7 shows that
        // the function acts on a change of the value, not on the write.
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 0.7, BlockHarness::Tool)); // unchanged: not recomputed
        QCOMPARE(b->delayCycles, 7);
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 2.0, BlockHarness::Tool));
        QCOMPARE(b->delayCycles, 40);
        // A cycle time of 0 would mean a division by zero. The block falls back to 100 ms, so 3.0
        // s makes 30.
        m_h.systemArea()->cycleTime = 0; // damaged: the default cycle
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 3.0, BlockHarness::Tool));
        QCOMPARE(b->delayCycles, 30);
        m_h.systemArea()->cycleTime = 100;
        // Delays that do not fit must end at a definite number, 0 or one of the i32 limits. The
        // write is followed by an init here, so this covers the calculation made there.
        for (double d : {NaN, 1e30, -1e30}) {
            m_h.write(1, BlockClassParameter, 2, d);
            m_h.initAll();
            QVERIFY(b->delayCycles == 0 || b->delayCycles == std::numeric_limits<std::int32_t>::max()
                    || b->delayCycles == std::numeric_limits<std::int32_t>::min());
        }
    }

    // BLPARA writes X1 into TEST's ymin (parameter 1) through the services;
    // Delay 1.0 s holds for 10 cycles of 100 ms after a read, change or write.
    void blparaWritesWithStoreOpen()
    {
        BlparaRig r(m_h, false);
        QVERIFY(r.ok);
        // The first cycle reads the target and starts the hold, so ten steps leave it at 0. The
        // eleventh finds X1 different from the value read and writes it.
        r.step(5.0, 0, 10); // first read, then the hold: nothing written
        QCOMPARE(r.target(), 0.0);
        QCOMPARE(r.valid(), 1.0);
        r.step(5.0);
        QCOMPARE(r.target(), 5.0);
        QCOMPARE(r.y(), 5.0);
        // Eleven steps last longer than a hold, so it is the tolerance that prevents this write
        // and not the delay. It also leaves the block free to write 6.0 in the very next step.
        r.step(5.000001, 0, 11); // within 0.00001: never written
        QCOMPARE(r.target(), 5.0);
        r.step(6.0);
        QCOMPARE(r.target(), 6.0);
        // A change elsewhere is followed after the hold and held again.
        m_h.write(2, BlockClassParameter, 1, 7.0);
        // The write of 6.0 started a new hold, during which y() still shows 6.0 although the
        // target is already 7.0. The step after it takes over the 7.0 and holds again, and X1 wins
        // the step after that second hold.
        r.step(6.0, 0, 10);
        QCOMPARE(r.y(), 6.0);
        r.step(6.0);
        QCOMPARE(r.y(), 7.0);
        QCOMPARE(r.target(), 7.0);
        r.step(6.0, 0, 10);
        QCOMPARE(r.target(), 7.0);
        r.step(6.0);
        QCOMPARE(r.target(), 6.0);
        // A non-finite input is never written; a huge finite one is.
        r.step(NaN, 0, 15);
        QCOMPARE(r.target(), 6.0);
        QCOMPARE(r.y(), 6.0);
        r.step(1e30, 0, 11);
        QCOMPARE(float(r.target()), 1e30f);
        QCOMPARE(r.valid(), 1.0);
    }

    void blparaWritesOnARisingEdge()
    {
        BlparaRig r(m_h, true);
        QVERIFY(r.ok);
        // Past the hold and with X1 different from the target, the variant without a store input
        // would have written by now. With store wired and at 0, the target stays untouched.
        r.step(5.0, 0, 12);
        QCOMPARE(r.target(), 0.0); // no write condition
        r.step(5.0, 1);
        QCOMPARE(r.target(), 5.0);
        r.step(6.0, 1, 20); // store held: no second write
        QCOMPARE(r.target(), 5.0);
        // Store has to be seen at 0 for one cycle before the next 1 counts as an edge again. The
        // twenty cycles before it have already used up the hold of the first write.
        r.step(6.0, 0);
        r.step(6.0, 1);
        QCOMPARE(r.target(), 6.0);
        QCOMPARE(r.y(), 6.0);
    }

    void blparaFailingWrite()
    {
        BlparaRig r(m_h, false);
        QVERIFY(r.ok);
        BlockServices &s = const_cast<BlockServices &>(services(m_h.systemArea()));
        const auto saved = s.setValue;
        // A result other than 0 reports failure. Eleven steps bring the block just to its first
        // write attempt, which this service refuses.
        s.setValue = [](int, int, int, float) { return 1; };
        r.step(5.0, 0, 11);
        s.setValue = saved;
        QCOMPARE(r.valid(), 0.0);
        QCOMPARE(r.y(), 0.0); // the last value kept
        r.step(5.0, 0, 10);   // held after the failed write
        QCOMPARE(r.target(), 0.0);
        r.step(5.0);
        QCOMPARE(r.target(), 5.0);
        QCOMPARE(r.valid(), 1.0);
    }

    // ---- hostile values on every float input ----

    void nonFiniteInputs_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("input");
        // Three rows for each type. The type number is part of the row name, so a failure names
        // the block and the value that caused it.
        for (int type : typeOrder)
            for (double v : {NaN, 1e30, -1e30})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(type).arg(v))) << type << v;
    }
    void nonFiniteInputs()
    {
        QFETCH(int, type);
        QFETCH(double, input);
        const BlockTypeEntry *e = m_h.type(type);
        QVector<int> wired;
        for (int i = 0; i < e->inputCount; ++i)
            wired << i;
        SignalRig rig(m_h, type, wired);
        QVERIFY(rig.ok());
        // BLPARA needs a target that exists. It is pointed at itself, block 1, parameter 2, so a
        // wrong write would show in its own Delay, which starts at 1.0.
        if (type == BLPARA) {
            rig.parameter(0, 1); // reads its own Delay
            rig.parameter(1, 2);
        }
        // The hostile value goes to the float inputs; inputs of another type get 1.0, so that what
        // they enable is switched on.
        for (int i = 0; i < e->inputCount; ++i)
            rig.set(i, blockValueType(e->inputs[i].flags) == BlockTypeFloat ? input : 1.0);
        rig.init();
        // More cycles than BLPARA's hold of ten, so that its write attempt falls within the test
        // as well.
        rig.cycle(15);
        // The transmitters pass a signal that is no number on as their
        // measured value: no value in, no value out.
        const bool passesNaN = (type == QM71_1 || type == QM71_2) && std::isnan(input);
        for (int i = 0; i < e->outputCount && !passesNaN; ++i)
            QVERIFY2(std::isfinite(rig.out(i)), qPrintable(QStringLiteral("output %1: %2").arg(i).arg(rig.out(i))));
        if (type == BLPARA && std::isnan(input))
            QCOMPARE(rig.out(1), 1.0); // its Delay, never overwritten by a NaN X1
    }
};

// The class declares Q_OBJECT inside a .cpp file, so its generated meta-object code is included
// below, after the class definition it refers to.
ZEB_TEST_CLASS(TestBlocksExtra)
#include "tst_blocksextra.moc"
