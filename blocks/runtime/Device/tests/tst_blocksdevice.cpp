// BlocksDevice in the block test harness: the requests of the hardware
// binding and the fieldbus client, the universal input's sensor ranges,
// clamping and unit conversion, visibility, FRONT_USB through the hardware
// layer stand-in's controls, CLOCK against Python's time.localtime under
// libfaketime, and every description through the test's description reader.

#include "blockharness.h"
#include "blocklayout.h"
#include "blocksdevice.h"
#include "Device1/tests/clockchild.h"
#include "descriptionplugin.h"
#include "hardware.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Both paths come from the build's plugin directory, so the tests run against the built shared
// libraries instead of code linked into the test.
const QString devicePath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksDevice.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
// Signal sources from the Var library. Tests wire output 0 of these blocks to device inputs: a
// float from Ainpb, a byte from Dinpb.
constexpr int Ainpb = 901, Dinpb = 902;
enum { SystemType = 401, LedType = 9101, KeyType = 9102, ClockType = 9103, RelaisType = 9104, FrontUsbType = 9105,
       DinpoutA = 9108, DinpoutB = 9109, AinpA1 = 9111, AinpA2 = 9113, AinpA2S = 9115, AoutA1 = 9131,
       // Only the types that a test addresses by name are listed; allTypes below holds the
       // complete set.
       CounterA1 = 9151, Dio6A1 = 9171, Dio6A2 = 9172, Counter2B3 = 9187 };
// Parameters of the universal input.
enum { Enabled, InputType, Unit, Correction, ColdFunction, FilterTime, FilterBand, FaultValue, Offset, ColdTemperature,
       // The order is the block's parameter index, so the numbers in the test scripts follow it:
       // "7=850" writes FaultValue and "1:=9" writes InputType.
       FieldMin, FieldMax, ProcessMin, ProcessMax };

// Position matters: a test that loads this list finds type allTypes[n - 1] in block n.
// descriptionsParsed writes to blocks 7 and 30 by number, so an entry inserted before them shifts
// those writes to another type.
const QVector<int> allTypes = {401,  9101, 9102, 9103, 9104, 9105, 9108, 9109, 9111, 9112, 9113, 9114, 9115, 9116,
                               9121, 9122, 9123, 9124, 9125, 9126, 9131, 9132, 9141, 9142, 9151, 9152, 9161, 9162,
                               9171, 9172, 9173, 9175, 9176, 9177, 9181, 9182, 9183, 9185, 9186, 9187};

} // namespace

// Qt Test runs the private slots in order of declaration and calls a test once per row of its
// _data slot. Tests that need blocks lay out their own through load, so they do not depend on
// instances left by an earlier one.
class TestBlocksDevice : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots. The libraries loaded in initTestCase stay loaded, and with them any
    // state a library keeps outside its instances.
    BlockHarness m_h;

    // Blocks are numbered from 1 in the order of the list. A failing QVERIFY in here returns from
    // load only; the calling test carries on.
    void load(const QVector<int> &types)
    {
        QVERIFY(m_h.layout(types));
        m_h.initAll();
    }
    // Writes the cell of output 0 directly as one byte, so use it only on blocks whose first
    // output is a byte, as with Dinpb here. Values above 255 would be cut to their low byte.
    void setByte(int number, int value)
    {
        *static_cast<std::uint8_t *>(blockOutputCell(m_h.instance(number), *m_h.typeOf(number), 0)) = std::uint8_t(value);
    }

private slots:
    void initTestCase()
    {
        // The device library has to be loaded first: libraryAndCatalog addresses it as record 0.
        QVERIFY2(m_h.loadLibrary(devicePath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
    }

    void libraryAndCatalog()
    {
        // The count and the lookups work together. A type added to the library breaks the count,
        // and one removed or renumbered breaks a lookup, until allTypes and this number are
        // updated.
        QCOMPARE(m_h.registry().records[0].typeCount, 40);
        for (int type : allTypes)
            QVERIFY(m_h.type(type));
        // The check returns its findings as strings; an empty list means that it found none.
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksDeviceText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        // Compared as a whole, so an additional exported symbol fails just as a missing one does.
        QCOMPARE(definedExports(devicePath), BlockHarness::libraryExports());
    }

    // Linked to the hardware layer at load time, all symbols bound then.
    void linkedToTheLayer()
    {
        // Reads the dynamic section of the built file, because the link options leave their trace
        // there: the needed library and the flag for immediate binding. With immediate binding an
        // unresolved symbol shows up when the library is loaded, not at the first call.
        QProcess readelf;
        readelf.start(ZebTest::requireProgram(QStringLiteral("readelf")), {"-d", devicePath});
        QVERIFY(readelf.waitForFinished(60000));
        const QByteArray dynamic = readelf.readAllStandardOutput();
        QVERIFY(dynamic.contains("Shared library: [libHardware.so]"));
        QVERIFY(dynamic.contains("BIND_NOW") || dynamic.contains("NOW"));
    }

    void registration()
    {
        // Request kind 1 is answered with one big-endian word, 4 for LED and KEY and 3 for the
        // others, or with nothing at all by SYSTEM, CLOCK and FRONT_USB.
        load(allTypes);
        for (int n = 1; n <= allTypes.size(); ++n) {
            const int type = allTypes[n - 1];
            const bool none = type == SystemType || type == ClockType || type == FrontUsbType;
            const QByteArray expected = none ? QByteArray() : beShorts({type == LedType || type == KeyType ? 4 : 3});
            QCOMPARE(m_h.request(n, 1, {}, 0), expected);
        }
    }

    // The edge cases of the universal input and the other blocks: a script
    // of parameter writes ("p=v" engineering, "p:=v" tool), then a check.
    void universalInput_data()
    {
        // The writes run in order. In the rows about clamping and conversion, engineering writes
        // set up the starting state and the last write, made as the tool, is the change under
        // test.
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");  // NaN: not checked
        QTest::addColumn<double>("min");    // limits of `parameter`; NaN: not checked
        QTest::addColumn<double>("max");
        // NaN marks a column that the row leaves unchecked, since 0 and negative numbers are real
        // expectations here.
        const double n = qQNaN();
        // The limits follow the unit: -270 degC * 1.8 + 32 = -454 and 1370 degC * 1.8 + 32 = 2498.
        QTest::newRow("type K in degF refuses 3000") << QStringList{"1=15", "2=1"} << int(FaultValue) << n << -454.0 << 2498.0;
        QTest::newRow("type 5 degC") << QStringList{"1=5"} << int(ColdTemperature) << n << -200.0 << 850.0;
        // Same conversion with a fractional result: -196 * 1.8 + 32 = -320.8, and 1300 * 1.8 + 32
        // = 2372.
        QTest::newRow("type N degF") << QStringList{"1=16", "2=1"} << int(FieldMin) << n << double(-320.8f) << 2372.0;
        QTest::newRow("type 4 (20 mA): wide") << QStringList{"1=4"} << int(ProcessMax) << n << -30000.0 << 30000.0;
        // Type 9 accepts -50 to 125, so a value that was valid for type 5 is pulled to the nearer
        // end when the type changes. The next three rows test the lower end, a value half a degree
        // too high and the limit itself.
        QTest::newRow("5 to 9 clamps 850 to 125") << QStringList{"1=5", "7=850", "1:=9"} << int(FaultValue) << 125.0 << n << n;
        QTest::newRow("5 to 9 clamps -200 to -50") << QStringList{"1=5", "12=-200", "1:=9"} << int(ProcessMin) << -50.0 << n << n;
        QTest::newRow("just above the new max") << QStringList{"1=5", "7=125.5", "1:=9"} << int(FaultValue) << 125.0 << n << n;
        QTest::newRow("the new max itself stays") << QStringList{"1=5", "13=125", "1:=9"} << int(ProcessMax) << 125.0 << n << n;
        // Offset keeps 5000 although that lies far outside the new sensor's range.
        QTest::newRow("offset is not clamped") << QStringList{"1=5", "8=5000", "1:=9"} << int(Offset) << 5000.0 << n << n;
        QTest::newRow("type 22: max first, then min") << QStringList{"1=4", "10=-5", "1:=22"} << int(FieldMin) << 0.0 << n << n;
        // 100 * 1.8 + 32 = 212. A change of unit rewrites the stored values, so they keep meaning
        // the same temperature.
        QTest::newRow("degC to degF: 100 to 212") << QStringList{"7=100", "2:=1"} << int(FaultValue) << 212.0 << n << n;
        // Offset is converted like a temperature, including the 32: 10 * 1.8 + 32 = 50, not the 18
        // of a plain difference.
        QTest::newRow("degC to degF: offset 10 to 50") << QStringList{"8=10", "2:=1"} << int(Offset) << 50.0 << n << n;
        QTest::newRow("degF to degC: 212 to 100") << QStringList{"2=1", "11=212", "2:=0"} << int(FieldMax) << 100.0 << n << n;
        // Writing the unit that is already set must not convert again, or 100 would become
        // something else with every repeated write.
        QTest::newRow("same unit again: nothing") << QStringList{"7=100", "2:=0"} << int(FaultValue) << 100.0 << n << n;
        // FilterTime is not a temperature; converted like one, 2 would turn into 35.6.
        QTest::newRow("filter not converted") << QStringList{"5=2", "2:=1"} << int(FilterTime) << 2.0 << n << n;
    }
    void universalInput()
    {
        QFETCH(QStringList, writes);
        QFETCH(int, parameter);
        QFETCH(double, value);
        QFETCH(double, min);
        QFETCH(double, max);
        load({AinpA1});
        for (const QString &w : writes) {
            // The longer separator has to be looked for first. Splitting "1:=9" at "=" would leave
            // "1:", which toInt turns into 0, and the write would go to Enabled.
            const bool tool = w.contains(":=");
            const QStringList parts = w.split(tool ? ":=" : "=");
            QVERIFY(m_h.write(1, 0, parts[0].toInt(), parts[1].toDouble(), tool ? BlockHarness::Tool : BlockHarness::Engineering));
        }
        // Both sides are narrowed to float, the precision in which the block's values are
        // expected, so fractions such as -320.8 compare equal.
        if (!qIsNaN(value))
            QCOMPARE(float(m_h.value(1, 0, parameter)), float(value));
        if (!qIsNaN(min)) {
            const BlockHarness::Limits l = m_h.limits(1, 0, parameter);
            // The limits must be marked as coming from a function, because they change with sensor
            // type and unit.
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(float(l.min), float(min));
            QCOMPARE(float(l.max), float(max));
        }
    }

    // Requests and what the block sets: data read at the length word.
    void requests_data()
    {
        // consumed is the request's length word after the call, and outputs lists the leading
        // outputs from index 0 on; outputs beyond the list are not checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("writes"); // engineering parameter writes "p=v"
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<QVector<double>>("outputs");

        // Test values such as 12.5 are exact in binary floating point, which the plain == in
        // requests() relies on.
        const QByteArray v = beFloat(12.5f);
        QTest::newRow("universal valid") << int(AinpA1) << QStringList{} << 4 << beShorts({0, 0}) + v << 8
                                         << QVector<double>{1, 12.5};
        // A nonzero status word clears the valid output and replaces the measured 12.5 by
        // FaultValue, 850 by default. The next row does the same through the second status word,
        // with FaultValue set to -3.
        QTest::newRow("universal status 1") << int(AinpA1) << QStringList{} << 4 << beShorts({1, 0}) + v << 8
                                            << QVector<double>{0, 850};
        QTest::newRow("universal status 2nd") << int(AinpA1) << QStringList{"7=-3"} << 4 << beShorts({0, 4}) + v << 8
                                              << QVector<double>{0, -3};
        // A disabled input reports valid and still delivers FaultValue, not the 12.5 received. The
        // next row shows that the status words no longer matter then. The 8 bytes are consumed all
        // the same, so the following module finds its data.
        QTest::newRow("universal disabled") << int(AinpA1) << QStringList{"0=0"} << 4 << beShorts({0, 0}) + v << 8
                                            << QVector<double>{1, 850};
        QTest::newRow("universal disabled, bad status") << int(AinpA1) << QStringList{"0=0", "7=1"} << 4
                                                        << beShorts({9, 9}) + v << 8 << QVector<double>{1, 1};
        QTest::newRow("standard disabled") << int(AinpA2) << QStringList{"0=0", "4=7"} << 4 << beShorts({0, 0}) + v << 8
                                           << QVector<double>{1, 7};
        QTest::newRow("millivolt valid") << int(AinpA2S) << QStringList{} << 4 << beShorts({0, 0}) + v << 8
                                         << QVector<double>{1, 12.5};
        // An analog output takes only the two status words, 4 bytes; either one being nonzero is
        // enough to clear its single output.
        QTest::newRow("AOUT status") << int(AoutA1) << QStringList{} << 4 << beShorts({0, 1}) << 4 << QVector<double>{0};
        QTest::newRow("AOUT ok") << int(AoutA1) << QStringList{} << 4 << beShorts({0, 0}) << 4 << QVector<double>{1};
        // Unlike the analog inputs, the counter stores the received 42 even when the status clears
        // its valid output.
        QTest::newRow("counter stores the count") << int(CounterA1) << QStringList{} << 4 << beShorts({0, 3}) + beFloat(42)
                                                  << 8 << QVector<double>{0, 42};
        // The key words arrive in reverse: word 0 goes to output 3 and word 3 to output 0.
        QTest::newRow("KEY 1, 0, 0, 0") << int(KeyType) << QStringList{} << 4 << beShorts({1, 0, 0, 0}) << 8
                                        << QVector<double>{0, 0, 0, 1};
        // Only the low byte of a word counts: 0x100 gives 0 and 0x17f gives 127. Reversed, the low
        // bytes 0, 2, 0, 127 become 127, 0, 2, 0.
        QTest::newRow("KEY low bytes") << int(KeyType) << QStringList{} << 4 << beShorts({0x100, 2, 0, 0x17f}) << 8
                                       << QVector<double>{127, 0, 2, 0};
        // Here the words keep their order, and again the low byte decides: 0x201 gives 1.
        QTest::newRow("DINPOUT") << int(DinpoutA) << QStringList{} << 4 << beShorts({1, 0, 1, 0, 0, 0x201}) << 12
                                 << QVector<double>{1, 0, 1, 0, 0, 1};
        // One module status word, then a pair of words per point: 13 words, 26 bytes. The second
        // word of a pair is the point, and any nonzero value gives 1, so 5 and even 0x100 count as
        // set. The 9 in the first word of a pair changes nothing here.
        QTest::newRow("DIO6 points") << int(Dio6A1) << QStringList{} << 4
                                     << beShorts({0, 9, 1, 9, 0, 0, 5, 0, 0, 0, 0, 0, 0x100}) << 26
                                     << QVector<double>{1, 1, 0, 1, 0, 0, 1};
        // A nonzero module status clears only the valid output; the points are still taken over.
        QTest::newRow("DIO6 module status") << int(Dio6A1) << QStringList{} << 4
                                            << beShorts({3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}) << 26
                                            << QVector<double>{0, 1, 0, 1, 0, 0, 0};
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(QStringList, writes);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(int, consumed);
        QFETCH(QVector<double>, outputs);
        load({type});
        for (const QString &w : writes)
            QVERIFY(m_h.write(1, 0, w.section('=', 0, 0).toInt(), w.section('=', 1).toDouble()));
        // Starts at -1, a length no row expects, so a call that fails to report its length cannot
        // pass by accident.
        int left = -1;
        m_h.request(1, kind, data, 0, &left);
        QCOMPARE(left, consumed);
        for (int i = 0; i < outputs.size(); ++i)
            QVERIFY2(m_h.value(1, 3, i) == outputs[i], qPrintable(QStringLiteral("output %1: %2").arg(i).arg(m_h.value(1, 3, i))));
    }

    void configurationAndOutputs()
    {
        // Blocks 9 and 10 are the signal sources; blocks 1 to 8 are the devices under test.
        load({AinpA1, AinpA2, AoutA1, CounterA1, DinpoutB, Dio6A1, LedType, RelaisType, Ainpb, Dinpb});
        // One point of each digital module becomes an output: the third of DINPOUT B and the fifth
        // of DIO6.
        m_h.write(5, 0, 2, 1);
        m_h.write(6, 0, 4, 1);
        // Request kind 3 returns the configuration, here five words and nine floats for the
        // fourteen parameters. The 850 is the default FaultValue.
        QCOMPARE(m_h.request(1, 3, {}, 0), beShorts({1, 0, 0, 1, 1}) + beFloat(0) + beFloat(0) + beFloat(850)
                                                  + beFloat(0.5f) + beFloat(0.5f) + beFloat(-30000) + beFloat(30000)
                                                  + beFloat(-30000) + beFloat(30000));
        QCOMPARE(m_h.request(2, 3, {}, 0), beShorts({1, 3}) + beFloat(0) + beFloat(0.5f) + beFloat(5) + beFloat(0)
                                                  + beFloat(20) + beFloat(0) + beFloat(20));
        QCOMPARE(m_h.request(3, 3, {}, 0), beShorts({1}) + beFloat(0) + beFloat(20) + beFloat(0) + beFloat(20));
        QCOMPARE(m_h.request(4, 3, {}, 0), beShorts({0}) + beFloat(0) + beFloat(1));
        // DINPOUT answers with the codes 9 for an input and 10 for an output, the same codes its
        // description uses for the points. DIO6 below answers with its plain modes 0 and 1.
        QCOMPARE(m_h.request(5, 3, {}, 0), beShorts({9, 9, 10, 9, 9, 9}));
        QCOMPARE(m_h.request(6, 3, {}, 0), beShorts({0, 0, 0, 0, 1, 0}));
        m_h.write(9, 3, 0, 3.5);
        setByte(10, 1);
        QVERIFY(m_h.connect(3, 0, 9, 0));
        QVERIFY(m_h.connect(4, 2, 10, 0)); // reset
        QVERIFY(m_h.connect(4, 4, 9, 0));  // SetValue
        QVERIFY(m_h.connect(5, 5, 10, 0));
        QVERIFY(m_h.connect(6, 0, 10, 0));
        QVERIFY(m_h.connect(7, 0, 10, 0)); // red
        QVERIFY(m_h.connect(8, 3, 10, 0));
        // Request kind 5 collects the values for the hardware from the connected inputs. Inputs
        // left unconnected show up as 0.
        QCOMPARE(m_h.request(3, 5, {}, 0), beFloat(3.5f));
        QCOMPARE(m_h.request(4, 5, {}, 0), beShorts({0, 0, 1, 0}) + beFloat(3.5f));
        QCOMPARE(m_h.request(5, 5, {}, 0), beShorts({0, 0, 0, 0, 0, 1}));
        QCOMPARE(m_h.request(6, 5, {}, 0), beShorts({1, 0, 0, 0, 0, 0}));
        // LED words are reversed: red is input 0 but comes second. The relays below keep their
        // order, so input 3 fills the fourth word.
        QCOMPARE(m_h.request(7, 5, {}, 0), beShorts({0, 1}));
        QCOMPARE(m_h.request(8, 5, {}, 0), beShorts({0, 0, 0, 1}));
    }

    // One card unit: the fieldbus client's shared requests through three modules.
    void sharedRequestThroughThreeModules()
    {
        load({AinpA1, AoutA1, CounterA1, Ainpb});
        QVERIFY(m_h.connect(2, 0, 4, 0));
        QVERIFY(m_h.connect(3, 4, 4, 0));
        // Written after connecting and with no cycle before the requests, so each module has to
        // fetch the source's current value while it handles the request.
        m_h.write(4, 3, 0, -1.5);
        BlockRequest r{};
        // One request structure passes through all three modules. Each appends at the length word
        // and advances it, so the order of the calls is the order of the data.
        r.kind = 5;
        for (int n = 1; n <= 3; ++n)
            m_h.typeOf(n)->request(m_h.instance(n), &r);
        // The input module adds nothing, the analog output 4 bytes, and the counter four words and
        // a float, 12 bytes: 16 in all.
        QCOMPARE(QByteArray(r.data, r.length), beFloat(-1.5f) + beShorts({0, 0, 0, 0}) + beFloat(-1.5f));
        const QByteArray in = beShorts({0, 0}) + beFloat(4.5f) + beShorts({0, 2}) + beShorts({0, 0}) + beFloat(77);
        // Must start zeroed: the length word is the read position, and the first module has to
        // begin at byte 0.
        BlockRequest s{};
        s.kind = 4;
        std::memcpy(s.data, in.constData(), std::size_t(in.size()));
        // Running ends of the three parts: 8 bytes for the input, 4 more for the analog output, 8
        // more for the counter. A module that consumes too much or too little shifts all that
        // follow.
        const int ends[] = {8, 12, 20};
        for (int n = 1; n <= 3; ++n) {
            m_h.typeOf(n)->request(m_h.instance(n), &s);
            QCOMPARE(s.length, ends[n - 1]);
        }
        QCOMPARE(m_h.value(1, 3, 1), 4.5);
        QCOMPARE(m_h.value(1, 3, 0), 1.0);
        // The second status word of this module was 2; the modules before and after it stay valid,
        // so a fault does not spread.
        QCOMPARE(m_h.value(2, 3, 0), 0.0);
        QCOMPARE(m_h.value(3, 3, 0), 1.0);
        QCOMPARE(m_h.value(3, 3, 1), 77.0);
    }

    void visibility_data()
    {
        // The list is exact: a parameter missing from it must be visible.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QVector<int>>("hidden");
        QTest::newRow("universal defaults (1000 mV, offset)") << int(AinpA1) << QStringList{}
                                                              << QVector<int>{2, 4, 9, 10, 11, 12, 13};
        // Only Enabled stays visible, which leaves a way to switch the input on again.
        QTest::newRow("universal disabled") << int(AinpA1) << QStringList{"0=0"}
                                            << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        // Correction decides what is shown: 2 brings up the four two-point values and hides
        // Offset, while 0 in the next row hides both groups.
        QTest::newRow("Pt100 two-point") << int(AinpA1) << QStringList{"1=5", "3=2"} << QVector<int>{4, 8, 9};
        QTest::newRow("KTY") << int(AinpA1) << QStringList{"1=9", "3=0"} << QVector<int>{4, 8, 9, 10, 11, 12, 13};
        // ColdTemperature (9) appears only when ColdFunction is set to the constant junction;
        // compare the next row, which leaves the default.
        QTest::newRow("type K, constant junction") << int(AinpA1) << QStringList{"1=15", "4=2"} << QVector<int>{10, 11, 12, 13};
        QTest::newRow("type K, measured junction") << int(AinpA1) << QStringList{"1=15"} << QVector<int>{9, 10, 11, 12, 13};
        // ColdFunction = 2 has no effect for a sensor that is not a thermocouple: 4 and 9 stay
        // hidden, and so does the unit.
        QTest::newRow("type 12 (20 kOhm)") << int(AinpA1) << QStringList{"1=12", "4=2"} << QVector<int>{2, 4, 9, 10, 11, 12, 13};
        QTest::newRow("standard") << int(AinpA2) << QStringList{} << QVector<int>{};
        QTest::newRow("standard disabled") << int(AinpA2) << QStringList{"0=0"} << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("millivolt") << int(AinpA2S) << QStringList{} << QVector<int>{1};
        QTest::newRow("millivolt disabled") << int(AinpA2S) << QStringList{"0=0"} << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8};
        // Parameter 0 of the counters selects the mode, and the mode hides either parameter 2 or
        // parameter 1.
        QTest::newRow("counter up/down") << int(CounterA1) << QStringList{} << QVector<int>{2};
        QTest::newRow("counter frequency") << int(Counter2B3) << QStringList{"0=1"} << QVector<int>{1};
    }
    void visibility()
    {
        QFETCH(int, type);
        QFETCH(QStringList, writes);
        QFETCH(QVector<int>, hidden);
        load({type});
        for (const QString &w : writes)
            QVERIFY(m_h.write(1, 0, w.section('=', 0, 0).toInt(), w.section('=', 1).toDouble()));
        for (int p = 0; p < m_h.typeOf(1)->parameterCount; ++p)
            QVERIFY2(m_h.hidden(1, 0, p) == hidden.contains(p), qPrintable(QStringLiteral("parameter %1").arg(p)));
    }

    // Every description through the reader, to its exact end.
    void descriptionsParsed()
    {
        load(allTypes);
        // Both writes must come before the requests, because the channel codes in a description
        // follow the configured direction: 10 for an output, 9 for an input.
        m_h.write(7, 0, 1, 1); // DINPOUT_A: point 2 an output
        m_h.write(30, 0, 0, 1); // DIO6_A2: point 1 an output
        QJsonArray answers;
        QVector<int> described;
        for (int n = 1; n <= allTypes.size(); ++n) {
            const QByteArray a = m_h.request(n, 2, {}, 0);
            if (a.isEmpty())
                continue;
            // Keeps the type next to its answer. The reader's results carry no type and are
            // matched by position further down.
            described << allTypes[n - 1];
            answers.append(QJsonObject{{"hex", QString::fromLatin1(a.toHex())}, {"words", 5}});
        }
        // All 40 types except SYSTEM, CLOCK and FRONT_USB, which answer with nothing.
        QCOMPARE(described.size(), 37);
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HARNESS_DIR "/descriptionreader.py")});
        peer.write(QJsonDocument(QJsonObject{{"answers", answers}}).toJson(QJsonDocument::Compact));
        // Ends the reader's standard input, so that it can tell that the JSON is complete.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(60000) && peer.exitCode() == 0);
        const QJsonArray parsed = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
        QCOMPARE(parsed.size(), described.size());
        // Each description is flattened to one string: the five header words, the name in quotes,
        // then one part per channel joined by "|". A channel without text is just its number.
        QMap<int, QString> got;
        for (int i = 0; i < described.size(); ++i) {
            const QJsonObject o = parsed[i].toObject();
            QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
            QVERIFY(o.value("end").toBool());
            QStringList header;
            for (const QJsonValue &w : o.value("header").toArray())
                header << QString::number(w.toInt());
            QStringList parts{header.join(' ') + " '" + o.value("name").toString() + "'"};
            for (const QJsonValue &c : o.value("channels").toArray())
                parts << (QString::number(c.toArray()[0].toInt())
                          + (c.toArray()[1].isNull() ? QString() : ' ' + c.toArray()[1].toString()));
            got.insert(described[i], parts.join('|'));
        }
        QCOMPARE(got.value(9101), QStringLiteral("3 32289 0 0 0 ''|8 LED RED|8 LED GREEN"));
        QCOMPARE(got.value(9102), QStringLiteral("3 32291 0 0 0 ''|8 KEY 1|8 KEY 2|8 KEY 3|8 KEY 4"));
        QCOMPARE(got.value(9104), QStringLiteral("2 32290 1 0 0 'BASECARD'|8 RELAIS 1|8 RELAIS 2|8 RELAIS 3|8 RELAIS 4"));
        QCOMPARE(got.value(9108), QStringLiteral("2 32273 0 0 0 'DINPOUT A'|9 DIGITAL 1|10 DIGITAL 2|9 DIGITAL 3|9 DIGITAL 4|9 DIGITAL 5|9 DIGITAL 6"));
        QCOMPARE(got.value(9109), QStringLiteral("2 32274 0 0 0 'DINPOUT B'|9 DIGITAL 1|9 DIGITAL 2|9 DIGITAL 3|9 DIGITAL 4|9 DIGITAL 5|9 DIGITAL 6"));
        QCOMPARE(got.value(9111), QStringLiteral("2 32384 1 1 0 ''|6|6|11 INPUT 1"));
        QCOMPARE(got.value(9122), QStringLiteral("2 32387 1 1 0 ''|6|6|11 INPUT 3"));
        QCOMPARE(got.value(9114), QStringLiteral("2 32389 1 1 0 ''|6|6|11 INPUT 4"));
        QCOMPARE(got.value(9126), QStringLiteral("2 32403 1 1 0 ''|6|6|11 INPUT 4"));
        QCOMPARE(got.value(9141), QStringLiteral("2 32394 1 1 0 ''|6|6|12 OUTPUT 1"));
        QCOMPARE(got.value(9152), QStringLiteral("2 32397 1 2 0 ''|6|6|11 COUNTER 2"));
        QCOMPARE(got.value(9183), QStringLiteral("2 32530 1 2 0 ''|6|6|11 COUNTER 3"));
        QCOMPARE(got.value(9185), QStringLiteral("2 32532 1 2 0 ''|6|6|11 COUNTER 1"));
        // The second module numbers its points from 7 to 12. Point 7 has code 10 because of the
        // write to block 30 above.
        QCOMPARE(got.value(9172), QStringLiteral("2 32513 1 1 0 ''|6|6 DIGITAL 2 No. 7|10 DIGITAL 2 No. 7"
                                                 "|6 DIGITAL 2 No. 8|9 DIGITAL 2 No. 8|6 DIGITAL 2 No. 9|9 DIGITAL 2 No. 9"
                                                 "|6 DIGITAL 2 No. 10|9 DIGITAL 2 No. 10|6 DIGITAL 2 No. 11|9 DIGITAL 2 No. 11"
                                                 "|6 DIGITAL 2 No. 12|9 DIGITAL 2 No. 12"));
        // Type 9177 is checked only at both ends: its numbering has to run from 13 to 18.
        QVERIFY(got.value(9177).endsWith("|9 DIGITAL 3 No. 18"));
        QVERIFY(got.value(9177).startsWith("2 32518 1 1 0 ''|6|6 DIGITAL 3 No. 13|9 DIGITAL 3 No. 13|"));
    }

    // FRONT_USB through the stand-in: one read every eleventh cycle shared
    // by all instances, Valid from the word's low byte, 0 on failure, and a
    // restart on a rising Reset seen across the library.
    void frontUsb()
    {
        hwSimReset();
        // Two FRONT_USB instances with both Resets wired to one source, so that sharing across
        // instances becomes visible.
        load({FrontUsbType, FrontUsbType, Dinpb});
        QCOMPARE(m_h.value(1, 3, 0), 0.0);
        QVERIFY(m_h.connect(1, 0, 3, 0));
        QVERIFY(m_h.connect(2, 0, 3, 0));
        hwSimSetFrontUsb(0x301, 0);
        // Find the shared countdown's zero: the cycle whose call count rises.
        int before = hwSimCalls("hwReadFrontUSBInfo");
        // The phase of the countdown at this point is unknown, hence the search. The guard of 30
        // exceeds one full period of eleven, so a read that never comes ends in a failed
        // comparison and not in an endless loop.
        int guard = 0;
        while (hwSimCalls("hwReadFrontUSBInfo") == before && guard++ < 30)
            m_h.typeOf(1)->cycle(m_h.instance(1));
        QCOMPARE(m_h.value(1, 3, 0), 1.0); // low byte of 0x301
        // Ten calls of either instance later, the next read.
        before = hwSimCalls("hwReadFrontUSBInfo");
        // Set right after a read, so the old value has to survive until the next one is due.
        hwSimSetFrontUsb(0, -1);
        // Five rounds over two instances are ten calls. Were the countdown kept per instance, each
        // would have counted only five and the eleventh call below would not read.
        for (int i = 0; i < 5; ++i) {
            m_h.typeOf(1)->cycle(m_h.instance(1));
            m_h.typeOf(2)->cycle(m_h.instance(2));
        }
        QCOMPARE(hwSimCalls("hwReadFrontUSBInfo"), before);
        QCOMPARE(m_h.value(1, 3, 0), 1.0);
        m_h.typeOf(2)->cycle(m_h.instance(2));
        QCOMPARE(hwSimCalls("hwReadFrontUSBInfo"), before + 1);
        QCOMPARE(m_h.value(2, 3, 0), 0.0); // the failure
        // Rising Reset restarts once, whichever instance sees it first.
        const int restarts = hwSimFrontUsbRestarts();
        // Held at 1 for three cycles with two instances watching, yet only one restart may follow.
        setByte(3, 1);
        m_h.cycle(3);
        QCOMPARE(hwSimFrontUsbRestarts(), restarts + 1);
        setByte(3, 0);
        m_h.cycle();
        // Going from 0 to 2 is no rising edge, but the later step from 2 to 1 is one, so the reset
        // has to compare with exactly 1.
        setByte(3, 2); // not 1
        m_h.cycle();
        QCOMPARE(hwSimFrontUsbRestarts(), restarts + 1);
        setByte(3, 1);
        m_h.cycle();
        QCOMPARE(hwSimFrontUsbRestarts(), restarts + 2);
    }

    void systemDoesNothing()
    {
        hwSimReset();
        load({SystemType});
        // The parameter keeps its default of 100 and accepts a write, but neither the write nor
        // the cycles may reach the hardware layer.
        QCOMPARE(m_h.value(1, 0, 0), 100.0);
        QVERIFY(m_h.write(1, 0, 0, 55, BlockHarness::Tool));
        m_h.cycle(3);
        QCOMPARE(m_h.request(1, 2, {}, 0), QByteArray());
        QCOMPARE(hwSimCalls("hwSetDisplayBrightness"), 0);
    }

    void clockAgainstLocaltime_data()
    {
        // The instants sit where local time is easily computed wrong: the jump from 01:59:59 to
        // 03:00:00, an hour that occurs twice, and the 29th of February.
        QTest::addColumn<QByteArray>("instant");
        QTest::newRow("winter") << QByteArray("2026-01-02 03:04:05");
        QTest::newRow("switch day, before") << QByteArray("2026-03-29 01:59:59");
        QTest::newRow("switch day, after") << QByteArray("2026-03-29 03:00:00");
        QTest::newRow("October, repeated hour") << QByteArray("2026-10-25 02:30:00");
        QTest::newRow("leap day") << QByteArray("2028-02-29 12:00:59");
    }
    void clockAgainstLocaltime()
    {
        QFETCH(QByteArray, instant);
        if (!QFile::exists(QLatin1String(faketimeLibrary)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        const QProcessEnvironment env = frozenClockEnvironment(instant);
        // The test starts itself again as a child, running just clockChild, because libfaketime
        // has to be in place when a process starts and cannot change the clock of the running one.
        const QByteArray child = runChild(QCoreApplication::applicationFilePath(), {"TestBlocksDevice", "clockChild"}, env);
        // The child's output also contains the test log, so the result line is found by its
        // marker; the 6 below skips "CLOCK " itself.
        const int at = child.indexOf("CLOCK ");
        QVERIFY2(at >= 0, child.constData());
        // Python runs in the same environment and thus sees the same frozen instant and time zone.
        QCOMPARE(child.mid(at + 6).split('\n').first(), pythonLocaltime(env));
    }
    void clockChild()
    {
        // In an ordinary run of the suite the variable is not set, and the slot skips itself.
        if (qEnvironmentVariableIsEmpty("ZEB_CLOCK_CHILD"))
            QSKIP("runs as clockAgainstLocaltime's child");
        load({ClockType});
        m_h.cycle();
        printClockOutputs(m_h, 1);
    }

    void hostileRequests_data()
    {
        // Lengths that are negative, odd, near the end of the message buffer or at the limits of
        // int, where adding to them would overflow, each combined with the five known request
        // kinds and one that no other test uses.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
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
            // A block may leave a bad length untouched or set one inside the buffer. Any other
            // result would send the next module in the shared request to a position outside the
            // data.
            int left = 0;
            m_h.request(n, kind, junk, length, &left);
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize),
                     qPrintable(QStringLiteral("type %1 left %2").arg(allTypes[n - 1]).arg(left)));
        }
    }
};

// The class name given here is also the first argument with which clockAgainstLocaltime starts its
// child, so both have to change together.
ZEB_TEST_CLASS(TestBlocksDevice)
#include "tst_blocksdevice.moc"
