// BlocksLogic in the block test harness: cycle-by-cycle traces of every
// block, the library's tables, exports and description catalog.

#include "blockharness.h"
#include "blockslogic.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

namespace {

// The directory macro must expand to a string literal, since it is joined to the file name by
// literal concatenation at compile time.
const QString logicPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogic.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");

} // namespace

class TestBlocksLogic : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions: the libraries stay loaded, while each test lays out its own
    // instances.
    BlockHarness m_h;

private slots:
    void initTestCase()
    {
        // Has to be loaded first, because the later tests address this library as record 0.
        QVERIFY2(m_h.loadLibrary(logicPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString())); // GAP as a float source
    }

    // Inputs and outputs as "pin:trace", one character (or comma-separated
    // value) per cycle; a source not listed stays unconnected.
    void traces_data()
    {
        // The column names and types must match the QFETCH calls in traces(), which look them up
        // by name at run time.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value, ...
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        using V = QVector<double>;
        using L = QStringList;
        QTest::newRow("AND open inputs are true") << 60 << V{} << L{} << L{"0:1", "1:0"};
        QTest::newRow("AND table")
            << 60 << V{} << L{"0:11110", "1:11101", "2:11011", "3:10111"} << L{"0:10000", "1:01111"};
        QTest::newRow("AND one wired") << 60 << V{} << L{"2:0101"} << L{"0:0101"};
        QTest::newRow("OR open inputs are false") << 62 << V{} << L{} << L{"0:0", "1:1"};
        QTest::newRow("OR table") << 62 << V{} << L{"0:1000", "1:0100", "3:0010"} << L{"0:1110", "1:0001"};
        QTest::newRow("EXOR open") << 64 << V{} << L{} << L{"0:0", "1:1"};
        QTest::newRow("EXOR table") << 64 << V{} << L{"0:0101", "1:0011"} << L{"0:0110", "1:1001"};
        QTest::newRow("NOT open") << 61 << V{} << L{} << L{"0:1"};
        QTest::newRow("NOT wired") << 61 << V{} << L{"0:010"} << L{"0:101"};
        QTest::newRow("BOUNCE delay 0 passes through") << 63 << V{} << L{"0:01011"} << L{"0:01011"};
        // The input rises in cycle 1 and the output in cycle 4. The fall in cycle 7 would show
        // only after the trace has ended.
        QTest::newRow("BOUNCE 0.3 s: 3 cycles later") << 63 << V{0, 0.3} << L{"0:01111110"} << L{"0:00001111"};
        QTest::newRow("BOUNCE 0.3 s: 2-cycle glitch swallowed")
            << 63 << V{0, 0.3} << L{"0:0110000"} << L{"0:0000000"};
        // The edge in cycle 1 comes through in cycle 7, six cycles later; rounding the delay to 7
        // would make this row fail.
        QTest::newRow("BOUNCE 0.7 s: 6 ticks, not 7") << 63 << V{0, 0.7} << L{"0:011111111"} << L{"0:000000011"};
        // The drop in cycle 3 discards the first count, so the output follows the second edge: 4 +
        // 3 = 7.
        QTest::newRow("BOUNCE change restarts the count")
            << 63 << V{0, 0.3} << L{"0:011011110"} << L{"0:000000011"};
        QTest::newRow("BOUNCE huge delay never passes") << 63 << V{0, 1e30} << L{"0:01111"} << L{"0:00000"};
        QTest::newRow("BOUNCE NaN delay passes through") << 63 << V{0, std::nan("")} << L{"0:0110"} << L{"0:0110"};
        // The only edge is in cycle 1. The signal's drop in cycle 2 leaves the output at 1, as the
        // clock merely stays high.
        QTest::newRow("FLIP latches on the edge only")
            << 65 << V{} << L{"0:11000", "1:01111"} << L{"0:01111", "1:10000"};
        // The edge in cycle 1 latches 1. In cycle 4 the clock rises again with the signal at 0,
        // and that edge clears the output.
        QTest::newRow("FLIP held clock does not relatch")
            << 65 << V{} << L{"0:01100", "1:01101"} << L{"0:01110", "1:10001"};
        QTest::newRow("FLIP reset beats the edge") << 65 << V{} << L{"0:1", "1:0101", "2:0100"} << L{"0:0001"};
        // The clock's edge falls into the reset and is used up there, so releasing the reset in
        // cycle 2 does not latch.
        QTest::newRow("FLIP clock held through reset") << 65 << V{} << L{"0:1", "1:1111", "2:1100"} << L{"0:0000"};
        QTest::newRow("FLIP clock byte must be exactly 1") << 65 << V{} << L{"0:1", "1:02"} << L{"0:00"};
        // The default of 1 s makes ten cycles, counted from the trigger cycle itself: 0 to 9.
        QTest::newRow("MONO 1 s: 10 cycles") << 66 << V{} << L{"0:1000000000000"}
                                             << L{"0:1111111111000", "1:0000000000111"};
        // The second trigger starts the full length anew, so the last cycle of the pulse is 5 + 10
        // - 1 = 14.
        QTest::newRow("MONO retrigger in cycle 5 to cycle 14")
            << 66 << V{} << L{"0:1000010000000000"} << L{"0:1111111111111110"};
        QTest::newRow("MONO channel 2 on the falling edge")
            << 66 << V{} << L{"1:11000000000000"} << L{"2:00111111111100", "3:11000000000011", "0:0"};
        QTest::newRow("MONO INPUT mode, input 0: one cycle")
            << 66 << V{0, 1} << L{"0:1000", "2:0"} << L{"0:1000"};
        // The trailing comma marks a list of values; without it the text would be read one
        // character per cycle. The last value given holds for the rest of the trace.
        QTest::newRow("MONO INPUT mode, 0.3 s") << 66 << V{0, 1} << L{"0:10000", "2:0.3,"} << L{"0:11100"};
        // In cycle 4 the input asks for only 2 cycles, but 4 have already run, so the pulse ends
        // at once.
        QTest::newRow("MONO duration lowered ends the pulse")
            << 66 << V{0, 1} << L{"0:100000", "2:1,1,1,1,0.2,0.2"} << L{"0:111100"};
        QTest::newRow("MONO Ti2 0.5 s") << 66 << V{3, 0.5} << L{"1:10000000"} << L{"2:01111100"};
        // Step 1 waits for pin 0 and step 2 for pin 1. In step 3 the open third pin holds the
        // sequence.
        QTest::newRow("STEP enters step 1, then d1") << 68 << V{} << L{"0:0100", "1:0011"}
                                                     << L{"1:1,2,3,3", "0:1111"};
        QTest::newRow("STEP reset with casc 10")
            << 68 << V{} << L{"10:1000", "13:10,"} << L{"1:10,11,11,11"};
        // Nine rising edges, in cycles 1 to 17, lead from step 1 to step 10. The tenth, in cycle
        // 19, clears active but leaves the step shown at 10.
        QTest::newRow("STEP skip from 9 to 10, then inactive")
            << 68 << V{} << L{"12:01010101010101010101"}
            << L{"1:1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10,10,10", "0:11111111111111111110"};
        QTest::newRow("STEP d10 at step 10 ends the sequence")
            << 68 << V{} << L{"12:0101010101010101010", "9:0000000000000000001"}
            << L{"1:1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10,10", "0:1111111111111111110"};
        // Skip rises during the stop and is still high when the stop ends in cycle 3, yet the
        // block stays in step 1.
        QTest::newRow("STEP stop swallows a skip edge")
            << 68 << V{} << L{"11:01100", "12:01110"} << L{"1:1,1,1,1,1"};
        // The dots and nan entries leave the first 20 cycles unchecked. The sequence ends in cycle
        // 19, and the reset in cycle 20 restores active and step 1.
        QTest::newRow("STEP reset brings active back")
            << 68 << V{} << L{"12:0101010101010101010100", "10:0000000000000000000010"}
            << L{"0:" + QString(20, QLatin1Char('.')) + "11", "1:" + QString("nan,").repeated(20) + "1,1"};
        QTest::newRow("STEP huge casc saturates") << 68 << V{} << L{"10:1", "13:3e9,"} << L{"1:2147483647,"};
        QTest::newRow("STEP NaN casc shows 0") << 68 << V{} << L{"10:1", "13:nan,"} << L{"1:0"};
        QTest::newRow("TIME1 zero delays follow d1") << 69 << V{} << L{"0:01101"} << L{"0:01101", "1:10010"};
        // The cycle of the edge is the first of ten ticks, so the output rises in cycle 9 and not
        // in cycle 10.
        QTest::newRow("TIME1 1 s: rises 9 cycles after the edge")
            << 69 << V{1, 1.0} << L{"0:111111111111"} << L{"0:000000000111"};
        // The same 0.7 s makes 7 ticks here but 6 in BOUNCE, so the two conversions cannot be
        // swapped for one another.
        QTest::newRow("TIME1 0.7 s: 7 ticks") << 69 << V{1, 0.7} << L{"0:11111111"} << L{"0:00000011"};
        QTest::newRow("TIME1 on 10, off 5: 3-cycle pulse swallowed")
            << 69 << V{1, 1.0, 2, 0.5} << L{"0:1110000000000000"} << L{"0:0000000000000000"};
        // Two cycles of input are enough for an on delay of 3 ticks, as the output rises in cycle
        // 2 although the input has just dropped. The off delay counts from cycle 2 as well and its
        // tenth tick is cycle 11.
        QTest::newRow("TIME1 on 3, off 10: 2-cycle pulse at 2 and 11")
            << 69 << V{1, 0.3, 2, 1.0} << L{"0:11000000000000"} << L{"0:00111111111000"};
        QTest::newRow("TIME1 off delay") << 69 << V{2, 0.3} << L{"0:110000"} << L{"0:111100"};
        QTest::newRow("TIME1 INPUT mode, negative inputs: 2 ticks")
            << 69 << V{0, 1} << L{"0:1110000", "1:-5,", "2:-5,"} << L{"0:0111000"};
        QTest::newRow("TIME1 INPUT mode, 0.3 s from the input")
            << 69 << V{0, 1} << L{"0:11111", "1:0.3,"} << L{"0:00111"};
        QTest::newRow("TIME1 INPUT mode, NaN input: 0 ticks")
            << 69 << V{0, 1} << L{"0:0110", "1:nan,", "2:nan,"} << L{"0:0110"};
    }

    void traces()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        // Only the pins named before the colon are wired; the others stay open and show the
        // block's behaviour for unconnected inputs.
        QVector<int> wired;
        for (const QString &s : inputs)
            wired << s.section(QLatin1Char(':'), 0, 0).toInt();
        SignalRig rig(m_h, type, wired);
        QVERIFY(rig.ok());
        // Parameters are written before init, so that the blocks start from these values. The
        // condition i + 1 < size leaves out an index without a value.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            QVERIFY(rig.parameter(int(parameters[i]), parameters[i + 1]));
        rig.init();
        const QString difference = runTraces(rig, inputs, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void initialState()
    {
        // Instances are numbered from 1 in the order of this list, so 3 is the bouncer, 5 is MONO
        // and 6 is STEP below.
        QVERIFY(m_h.layout({60, 61, 63, 65, 66, 68, 69}));
        m_h.initAll();
        // The inverted outputs must already be 1 after init, before a first cycle has run.
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), 1.0); // AND notz1
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 1.0); // NOT
        QCOMPARE(m_h.value(4, BlockClassOutput, 1), 1.0); // FLIP notz1
        const MonoInstance *mono = m_h.instanceAs<MonoInstance>(5);
        QCOMPARE(mono->ti1, 1.0f);
        QCOMPARE(mono->length1, 10u);
        QCOMPARE(mono->notz2, std::uint8_t(1));
        const StepInstance *step = m_h.instanceAs<StepInstance>(6);
        QCOMPARE(step->step, 1.0f);
        QCOMPARE(step->active, std::uint8_t(1));
        QCOMPARE(m_h.value(7, BlockClassOutput, 1), 1.0); // TIME1 notz1
        // The bouncer keeps the tick count it computed.
        QVERIFY(m_h.write(3, BlockClassParameter, 0, 0.7));
        // The new delay is written after init, so the tick count is taken over by the cycle.
        m_h.cycle();
        QCOMPARE(m_h.instanceAs<BounceInstance>(3)->delayCount, 6);
        // Registering must leave the answer of each of these blocks empty.
        m_h.registerAll();
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 9);
        const int order[] = {60, 61, 62, 63, 64, 65, 66, 68, 69};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int(m_h.registry().records[0].types[i].typeId), order[i]);
        // The numbering has a hole here: 67 belongs to no type.
        QVERIFY(!m_h.type(67));
        QCOMPARE(m_h.type(66)->parameters[2].flags, std::uint16_t(0x2014));
        QCOMPARE(m_h.type(66)->parameters[0].flags, std::uint16_t(0x10));
        QCOMPARE(m_h.type(68)->inputs[13].flags, std::uint16_t(0x16));
        QCOMPARE(m_h.type(68)->outputs[1].flags, std::uint16_t(0x17));
        QCOMPARE(m_h.type(60)->inputs[0].flags, std::uint16_t(0x02));
        QCOMPARE(m_h.type(60)->outputs[0].flags, std::uint16_t(0x03));
        const QVector<BlockEnumItem> items = m_h.enumItems(m_h.type(66), 0);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].value, std::int16_t(1));
        QCOMPARE(items[1].textId, std::int16_t(2));
        QVERIFY(m_h.layout({66, 63}));
        BlockHarness::Limits ti = m_h.limits(1, BlockClassParameter, 3);
        QVERIFY(ti.valid);
        // The limit is stored as a float and 0.1f widened to double differs from 0.1, so the
        // expected value takes the same route.
        QCOMPARE(ti.min, double(0.1f));
        QCOMPARE(ti.max, 999999.0);
        BlockHarness::Limits delay = m_h.limits(2, BlockClassParameter, 0);
        QCOMPARE(delay.min, 0.0);
    }

    void exportsExactlySix()
    {
        // Comparing the whole lists makes an additional export fail just as a missing one does.
        QCOMPARE(definedExports(logicPath), BlockHarness::libraryExports());
    }

    void matchesItsCatalog()
    {
        // The texts come from a separate plugin, so a type or text changed on one side only shows
        // up here.
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksLogicText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }
};

// The class is declared in a .cpp file, so the meta-object code generated for it is included
// below, where the class is complete.
ZEB_TEST_CLASS(TestBlocksLogic)
#include "tst_blockslogic.moc"
