// BlocksSelect in the block test harness: traces of every block, recipes,
// the voter against numpy, the library's tables, exports and catalog.

#include "blockharness.h"
#include "blocksselect.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>

namespace {

// The plugin directory macro and the file name are joined into one literal by the compiler.
// Loading and the export check share this path, so both look at the same library file.
const QString selectPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksSelect.so");
constexpr double Invalid = 1.5e37;

} // namespace

class TestBlocksSelect : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions, so the libraries stay loaded from one to the next.
    // BlocksSelect is loaded first and therefore has index 0, which structure() and
    // matchesItsCatalog() rely on.
    BlockHarness m_h;

    // Takes the pin number in front of each colon, so "2:01" and "4:1" give pins 2 and 4. The rig
    // is told to wire exactly these, which is how a row leaves a pin open: by not naming it.
    static QVector<int> wiredOf(const QStringList &inputs)
    {
        QVector<int> wired;
        for (const QString &s : inputs)
            wired << s.section(QLatin1Char(':'), 0, 0).toInt();
        return wired;
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs initTestCase() before the other slots and skips them if it fails. Keep this
        // load first, because later tests address the library as record 0.
        QVERIFY2(m_h.loadLibrary(selectPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // "pin:trace", one character or comma-separated value per cycle.
    void traces_data()
    {
        // The columns must match the QFETCH names and types in traces(). A trailing comma as in
        // "6:4," marks a comma-separated list with a single value, while "2:01" without a comma
        // means two cycles, 0 and then 1.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value, ...
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        using V = QVector<double>;
        using L = QStringList;
        QTest::newRow("SELD seld1 1, seld2 0: d3") << 6 << V{} << L{"2:01", "4:1"} << L{"0:01", "1:0,0"};
        // Pin 4 is the high select bit and pin 5 the low one: 00, 01, 10, 11 pick pins 0, 1, 2, 3
        // in turn. Each data pin is 1 just in the cycle it should be picked, so a wrong choice
        // shows as 0.
        QTest::newRow("SELD seld bits pick d1..d4")
            << 6 << V{} << L{"0:1000", "1:0100", "2:0010", "3:0001", "4:0011", "5:0101"} << L{"0:1111"};
        QTest::newRow("SELD Select 4.0: d4, Casc 1") << 6 << V{} << L{"3:1", "6:4,"} << L{"0:1", "1:1,"};
        // Only d1 is 1, so the output drops as soon as Select reaches 1.5 and d2 is picked. The
        // second output is Select minus 3 without rounding: 1.49 gives -1.51 and 3.5 gives 0.5.
        QTest::newRow("SELD Select thresholds")
            << 6 << V{} << L{"0:1", "6:1.49,1.5,2.49,3.5"} << L{"0:1000", "1:-1.51,-1.5,-0.51,0.5"};
        // NaN compares false with any threshold, so this row pins down the choice that is left for
        // it: the last input.
        QTest::newRow("SELD Select NaN picks d4") << 6 << V{} << L{"3:1", "6:nan,"} << L{"0:1"};
        QTest::newRow("SELV2 Select open: X1, Casc -3") << 39 << V{} << L{"0:7,"} << L{"0:7,", "1:-3,"};
        QTest::newRow("SELV2 Select 3") << 39 << V{} << L{"2:9,", "4:3,"} << L{"0:9,", "1:0,"};
        QTest::newRow("SELV2 Select 4 continues with X4") << 39 << V{} << L{"3:5,", "4:4,"} << L{"0:5,", "1:1,"};
        // Outputs 0 to 2 are the largest, middle and smallest value, outputs 3 to 5 the numbers of
        // their inputs, counted from 1. With two valid inputs the middle repeats the largest: 5
        // and 7 give 7, 7, 5 from inputs 3, 3, 1.
        QTest::newRow("EXTR X2 open") << 30 << V{} << L{"0:5,", "2:7,"}
                                      << L{"0:7,", "3:3,", "1:7,", "4:3,", "2:5,", "5:1,"};
        // With no valid input the values read 1.5e37 and the input numbers 0, a number that no
        // real input has.
        QTest::newRow("EXTR all open") << 30 << V{} << L{}
                                       << L{"0:1.5e37,", "1:1.5e37,", "2:1.5e37,", "3:0,", "4:0,", "5:0,"};
        QTest::newRow("EXTR one connected") << 30 << V{} << L{"1:-4,"}
                                            << L{"0:-4,", "1:-4,", "2:-4,", "3:2,", "4:2,", "5:2,"};
        QTest::newRow("EXTR sorted") << 30 << V{} << L{"0:2,", "1:9,", "2:-1,"}
                                     << L{"0:9,", "1:2,", "2:-1,", "3:2,", "4:1,", "5:3,"};
        QTest::newRow("EXTR ties keep X1 first") << 30 << V{} << L{"0:3,", "1:3,", "2:3,"}
                                                 << L{"3:1,", "4:2,", "5:3,"};
        // A wired input at -1.5e37 is treated like an open one, so 8 and 2 remain and the result
        // is 8, 8, 2 from inputs 2, 2, 3.
        QTest::newRow("EXTR -1.5e37 is invalid")
            << 30 << V{} << L{"0:-1.5e37,", "1:8,", "2:2,"} << L{"0:8,", "1:8,", "2:2,", "3:2,", "4:2,", "5:3,"};
        QTest::newRow("EXTR two at -1.5e37")
            << 30 << V{} << L{"0:-1.5e37,", "1:-2e37,", "2:6,"} << L{"0:6,", "1:6,", "2:6,", "3:3,", "4:3,", "5:3,"};
        // The 5 is already there at init and does not change afterwards, so it counts as no new
        // extreme and both outputs stay 0.
        QTest::newRow("PEAK constant input keeps 0") << 31 << V{} << L{"2:5,"} << L{"0:0,0,0", "1:0,0,0"};
        QTest::newRow("PEAK new extremes") << 31 << V{} << L{"2:0,3,1,-2,2"} << L{"0:0,3,3,3,3", "1:0,0,0,-2,-2"};
        QTest::newRow("PEAK stop") << 31 << V{} << L{"0:010", "2:0,3,4"} << L{"0:0,0,4"};
        // The reset in the second cycle sets both extremes to the current 5. The following 1 then
        // lowers the minimum and leaves the maximum at 5.
        QTest::newRow("PEAK reset") << 31 << V{} << L{"1:010", "2:0,5,1"} << L{"0:0,5,5", "1:0,5,1"};
        // While pin 0 is 1 the output keeps its last value: 2 and 3 are passed over, and 4 comes
        // through once the pin is 0 again.
        QTest::newRow("TRST hold") << 32 << V{} << L{"0:0110", "1:1,2,3,4"} << L{"0:1,1,1,4"};
        // Parameters 0 to 3 are the outputs for input 0, parameters 4 to 7 those for input 1. The
        // pairs set 0, 3, 4 and 7, so output 2 reads two untouched parameters and shows 0.
        QTest::newRow("SELC") << 33 << V{0, 1, 3, 4, 4, 5, 7, 8} << L{"0:01"}
                              << L{"0:1,5", "2:0,0", "3:4,8"};
        // The first three choices come from parameters left at their defaults 1, 2 and 3. The
        // fourth takes the value wired to pin 2.
        QTest::newRow("SELP by d1 d2") << 34 << V{} << L{"0:0011", "1:0101", "2:9,"} << L{"0:1,2,3,9"};
        QTest::newRow("SELV1 by d1 d2") << 35 << V{} << L{"0:0011", "1:0101", "2:1,", "3:2,", "4:3,", "5:4,"}
                                        << L{"0:1,2,3,4"};
        QTest::newRow("SOUT by d1 d2") << 36 << V{} << L{"0:0011", "1:0101", "2:6,"}
                                       << L{"0:6,0,0,0", "1:0,6,0,0", "2:0,0,6,0", "3:0,0,0,6"};
        // Values are on pins 4, 6, 8 and their weights on 5, 7, 9. Diff is left at its default 1,
        // so 10 is apart from 20.5 and 20, and the voter averages those two: 40.5 / 2 = 20.25 with
        // a total weight of 2.
        QTest::newRow("2OF3 all wired, X1 off: 20.25")
            << 38 << V{} << L{"4:10,", "6:20.5,", "8:20,"} << L{"0:1", "1:0", "2:20.25,", "3:2,"};
        // The values are within Diff, but 1 and -1 add up to 0 and would be the divisor. The voter
        // is expected to answer -1 instead.
        QTest::newRow("2OF3 weights sum to 0: -1")
            << 38 << V{} << L{"4:10,", "5:1,", "6:10.5,", "7:-1,"} << L{"2:-1,", "3:0,", "0:0"};
        // Pin 3 turns the voting off. The first usable value is then passed on unaveraged together
        // with its own weight, here 10 and 3, and the second error output is set.
        QTest::newRow("2OF3 off, all within Diff: X1")
            << 38 << V{} << L{"3:1", "4:10,", "5:3,", "6:10.5,", "8:10.2,"} << L{"0:0", "1:1", "2:10,", "3:3,"};
        QTest::newRow("2OF3 off, X1 apart: X2")
            << 38 << V{} << L{"3:1", "4:0,", "6:10.5,", "8:10.2,"} << L{"0:0", "1:1", "2:10.5,", "3:1,"};
        QTest::newRow("2OF3 off, none working: 0")
            << 38 << V{} << L{"3:1", "0:1", "4:4,"} << L{"1:1", "2:0,", "3:0,"};
        // Diff 10 keeps the values together, so the failure bit alone removes X2: (1 + 3) / 2 = 2.
        // One failure raises just the first error output.
        QTest::newRow("2OF3 one failure: err1")
            << 38 << V{0, 10} << L{"1:1", "4:1,", "6:5,", "8:3,"} << L{"0:1", "1:0", "2:2,", "3:2,"};
        QTest::newRow("2OF3 two failures: err2, the last")
            << 38 << V{} << L{"0:1", "1:1", "4:1,", "6:5,", "8:3,"} << L{"0:1", "1:1", "2:3,", "3:1,"};
        QTest::newRow("2OF3 fail on an open input counts not")
            << 38 << V{0, 10} << L{"0:1", "6:5,", "8:3,"} << L{"0:0", "1:0", "2:4,", "3:2,"};
        // With two inputs there is no majority to tell which one is wrong. Both errors are set,
        // yet the mean (1 + 3) / 2 = 2 is still given out.
        QTest::newRow("2OF3 two wired apart: err1 and err2")
            << 38 << V{} << L{"4:1,", "8:3,"} << L{"0:1", "1:1", "2:2,", "3:2,"};
        QTest::newRow("2OF3 all apart: both, all three")
            << 38 << V{} << L{"4:1,", "6:5,", "8:9,"} << L{"0:1", "1:1", "2:5,", "3:3,"};
        // (1 * 3 + 1.5 + 1.5) / 5 = 1.2. The open weights of X2 and X3 count as 1.
        QTest::newRow("2OF3 all close: weighted")
            << 38 << V{} << L{"4:1,", "5:3,", "6:1.5,", "8:1.5,"} << L{"0:0", "1:0", "2:1.2,", "3:5,"};
        QTest::newRow("2OF3 nothing wired") << 38 << V{} << L{"5:2,"} << L{"0:0", "1:0", "2:0,", "3:0,"};
    }

    void traces()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        SignalRig rig(m_h, type, wiredOf(inputs));
        QVERIFY(rig.ok());
        // The list holds index and value in turn; the bound i + 1 ignores a last index that has no
        // value.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            QVERIFY(rig.parameter(int(parameters[i]), parameters[i + 1]));
        // Inputs hold their first value at init (PEAK and TRST read it there).
        for (const QString &s : inputs)
            rig.set(s.section(QLatin1Char(':'), 0, 0).toInt(), traceValues(s.section(QLatin1Char(':'), 1)).value(0));
        rig.init();
        const QString difference = runTraces(rig, inputs, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void rezept_data()
    {
        QTest::addColumn<double>("setNo");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("shown"); // recipe shown, 0 = the inputs
        // The set number is rounded to the nearest recipe, and just 1 to 5 exist: 2.4 shows 2, 2.5
        // shows 3, while 0.4 rounds to 0, 5.5 to 6, and both pass the inputs through.
        QTest::newRow("2.4 shows 2") << 2.4 << false << 2;
        QTest::newRow("2.5 shows 3") << 2.5 << false << 3;
        QTest::newRow("5.4 shows 5") << 5.4 << false << 5;
        QTest::newRow("5.5 passes") << 5.5 << false << 0;
        QTest::newRow("0 passes") << 0.0 << false << 0;
        QTest::newRow("0.4 passes") << 0.4 << false << 0;
        QTest::newRow("-3 passes") << -3.0 << false << 0;
        QTest::newRow("NaN passes") << double(NAN) << false << 0;
        QTest::newRow("manual passes") << 2.0 << true << 0;
    }

    void rezept()
    {
        QFETCH(double, setNo);
        QFETCH(bool, manual);
        QFETCH(int, shown);
        SignalRig rig(m_h, 37, {0, 1, 2, 3, 4, 5, 6});
        QVERIFY(rig.ok());
        // Recipe k + 1 starts at parameter 4 * k. The values name their place: parameter 6 is k =
        // 1, j = 2 and gets 22.
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < 4; ++j)
                QVERIFY(rig.parameter(4 * k + j, 10 * (k + 1) + j));
        rig.init();
        // The inputs are negative and the recipes positive, so each output shows which of the two
        // it came from.
        for (int j = 0; j < 4; ++j)
            rig.set(2 + j, -1.0 - j);
        rig.set(1, manual);
        rig.set(6, setNo);
        rig.cycle();
        for (int j = 0; j < 4; ++j)
            QCOMPARE(rig.out(j), shown ? 10.0 * shown + j : -1.0 - j);
        // Output 4 is the set number minus 5, unrounded, ready for a following block. The expected
        // value is worked out in float because the block's values are floats: in double, 2.4 - 5
        // would differ in the late digits.
        if (!std::isnan(setNo))
            QCOMPARE(float(rig.out(4)), float(setNo) - 5.0f);
        // A store pulse copies the inputs into the recipe shown, once.
        RezeptInstance *b = rig.block<RezeptInstance>();
        rig.set(0, 1);
        rig.cycle();
        // The changed flag goes up only if a recipe was really written. When the inputs are passed
        // through there is no target, and the loop below finds all five recipes as they were set.
        QCOMPARE(int(b->header.changed), shown ? 1 : 0);
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(double(b->set[k - 1][1]), k == shown ? -2.0 : 10.0 * k + 1);
        // Cleared by hand so that a second copy would be noticed. The new input 77 gives such a
        // copy something to write.
        b->header.changed = 0;
        rig.set(3, 77.0);
        rig.cycle(); // store still high: no second copy
        QCOMPARE(int(b->header.changed), 0);
    }

    // Pin 0 goes 2, 1, 0, 1. The copy needs a value of exactly 1 following a 0, so only the last
    // step stores the 5.
    void rezeptStoreNeedsExactly1()
    {
        SignalRig rig(m_h, 37, {0, 2, 6});
        QVERIFY(rig.ok());
        rig.init();
        rig.set(6, 1.0);
        rig.set(2, 5.0);
        RezeptInstance *b = rig.block<RezeptInstance>();
        rig.set(0, 2); // a byte of 2 is true but not a store
        rig.cycle();
        QCOMPARE(b->set[0][0], 0.0f);
        rig.set(0, 1); // remembered 2: not a rising edge
        rig.cycle();
        QCOMPARE(b->set[0][0], 0.0f);
        rig.set(0, 0);
        rig.cycle();
        rig.set(0, 1);
        rig.cycle();
        QCOMPARE(b->set[0][0], 5.0f);
    }

    void voterAgainstNumpy()
    {
        // The fixed seed gives the same 300 cases on each run, so a failing case number can be
        // reproduced.
        QRandomGenerator random(38);
        QJsonArray cases;
        QVector<float> ours;
        for (int round = 0; round < 300; ++round) {
            // A random mask of wired inputs and weights; values close enough to average.
            QVector<int> wired;
            // bounded(7) yields 0 to 6, so the mask runs from 1 to 7 and at least one value is
            // wired. Bit i stands for value pin 4 + 2 * i and weight pin 5 + 2 * i.
            const int mask = 1 + int(random.bounded(7));
            const int weights = int(random.bounded(8));
            for (int i = 0; i < 3; ++i)
                if (mask & 1 << i) {
                    wired << 4 + 2 * i;
                    if (weights & 1 << i)
                        wired << 5 + 2 * i;
                }
            SignalRig rig(m_h, 38, wired);
            QVERIFY(rig.ok());
            // The values lie below 100, so a Diff of 1000 keeps any of them from being apart and
            // leaves the plain weighted mean to compare.
            QVERIFY(rig.parameter(0, 1000.0));
            rig.init();
            QJsonArray values, ws;
            for (int i = 0; i < 3; ++i) {
                if (!(mask & 1 << i))
                    continue;
                const float x = float(random.bounded(100.0));
                // An open weight must act as 1, so the peer is given 1 for it.
                const float w = (weights & 1 << i) ? float(random.bounded(5.0)) : 1.0f;
                rig.set(4 + 2 * i, x);
                rig.set(5 + 2 * i, w);
                values << double(x);
                ws << double(w);
            }
            rig.cycle();
            cases << QJsonArray{values, ws};
            ours << float(rig.out(2));
        }
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/selectpeer.py")});
        peer.write(QJsonDocument(cases).toJson(QJsonDocument::Compact));
        // Closing the channel gives the script the end of its input; a script that reads to the
        // end would otherwise wait until the timeout.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(60000));
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
        const QJsonArray theirs = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
        // Output that is not valid JSON parses to an empty array and fails here, before the loop
        // pairs results by index.
        QCOMPARE(theirs.size(), ours.size());
        // The tolerance is relative with a floor: 0.005 at a result of 50, and 0.0001 for results
        // of 1 or less.
        for (int i = 0; i < ours.size(); ++i)
            QVERIFY2(std::fabs(ours[i] - float(theirs.at(i).toDouble())) <= 1e-4f * std::max(1.0f, std::fabs(ours[i])),
                     qPrintable(QStringLiteral("case %1: %2, numpy %3").arg(i).arg(double(ours[i])).arg(theirs.at(i).toDouble())));
    }

    void voterWeightReferences()
    {
        SignalRig rig(m_h, 38, {4, 6, 7});
        QVERIFY(rig.ok());
        rig.init();
        const TwoOfThreeInstance *b = rig.block<TwoOfThreeInstance>();
        // Pins 4 and 6 carry the first two values, so bits 0 and 1 are set. Their weights resolve
        // to the constant one for the open pin 5 and to the input's own handle for pin 7; the
        // unwired third value gets 0.
        QCOMPARE(b->connectedMask, 3);
        QCOMPARE(b->weightRef[0], WeightOne);
        QCOMPARE(b->weightRef[1], b->in[1].weight);
        QCOMPARE(b->weightRef[2], 0u);
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 11);
        // The table lists its types by rising id; a new type changes this list and the count
        // above.
        const int order[] = {6, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        for (int i = 0; i < 11; ++i)
            QCOMPARE(int(m_h.registry().records[0].types[i].typeId), order[i]);
        QCOMPARE(m_h.type(34)->parameters[0].flags, std::uint16_t(0x2014));
        QCOMPARE(m_h.type(33)->parameters[0].flags, std::uint16_t(0x0014));
        // Parameter 19 is the last of 5 * 4 floats: 16 bytes of header + 19 * 4 = 92.
        QCOMPARE(m_h.type(37)->parameters[19].offset, std::uint16_t(92));
        QCOMPARE(m_h.type(37)->parameters[19].textId, std::uint16_t(85));
        // Instances are numbered from 1 in this order, so below 1 is type 34, 2 is type 38 and 3
        // is type 37.
        QVERIFY(m_h.layout({34, 38, 37}));
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassParameter, 2), 3.0);
        QCOMPARE(m_h.value(2, BlockClassParameter, 0), 1.0);
        const BlockHarness::Limits rezept = m_h.limits(3, BlockClassParameter, 0);
        // The limits are floats widened to double. The literal -29.999 in double is a different
        // number, so the expected value takes the same path.
        QCOMPARE(rezept.min, double(-29.999f));
        QCOMPARE(rezept.max, double(999.999f));
        m_h.registerAll();
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void exportsExactlySix()
    {
        // Both lists must be equal, so an additional symbol fails the test just as a missing one
        // does.
        QCOMPARE(definedExports(selectPath), BlockHarness::libraryExports());
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksSelectText"), qPrintable(plugin.errorString()));
        const QStringList problems = m_h.compareWithCatalog(0, &plugin);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output is included after the class is complete.
ZEB_TEST_CLASS(TestBlocksSelect)
#include "tst_blocksselect.moc"
