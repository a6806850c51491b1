// Value access over the EngineValues fixture (VALUES 920, TREND 99): the
// write rules, changed marking, on-change calls and the descriptions.

#include "blockengine.h"
#include "blockvalues.h"
#include "enginefixture.h"
#include "zebtest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

enum : int { Values = 920, Trend = 99 };
// Parameter indexes of VALUES.
enum : int { Mode, ModeOff, Level, Wide, WideOff, Toggle, Small, Limited, Tiny, Big, Name, Second };

// Copies the bytes out instead of casting the pointer, so a read at any offset breaks no alignment
// or aliasing rule. The caller must pick the type that really lies at that offset.
template <typename T>
T at(const void *instance, int offset)
{
    T value;
    std::memcpy(&value, static_cast<const char *>(instance) + offset, sizeof value);
    return value;
}

// Builds instances 1 to count in the order the engine needs: capacity, adding, allocation.
// Selecting the block type at the end also gives the test instance, number 0, its type; until then
// its values can't be reached.
bool buildValues(int count)
{
    rntmInit();
    if (rntmSetCapacity(count) != 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (rntmAddInstance(Values) != 0)
            return false;
    return rntmAllocateInstances() == 0 && rntmSelectBlockType(Values) == 0;
}

// Returns the callbacks that the plugin has recorded since the last clearing. By default it clears
// them too, so each comparison covers only what happened after the previous one.
QString calls(EnginePlugins &plugins, bool clear = true)
{
    using Calls = const char *(*)();
    using Clear = void (*)();
    // The text is copied into a QString before the plugin's record is cleared. With the raw
    // pointer alone, the result would depend on a buffer the next call empties.
    const QString text = QString::fromLatin1(reinterpret_cast<Calls>(plugins.resolve("EngineValues", "recordedCalls"))());
    if (clear)
        reinterpret_cast<Clear>(plugins.resolve("EngineValues", "clearRecordedCalls"))();
    return text;
}

// Reads the flag from the header at the very start of the instance. Number 0, the test instance,
// works as well.
std::uint16_t changedFlag(int number)
{
    return at<BlockInstanceHeader>(rntmInstance(number), 0).changed;
}

} // namespace

// Every test starts from two fresh VALUES instances: number 1 is written to, and number 2 mostly
// serves as the control that must not change. Results are checked through the getters, through raw
// offsets in the instance memory and through the callbacks recorded by the plugin.
class TestBlockValues : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(m_plugins->startEngine({"EngineValues", "EngineTypes"}));
        QVERIFY(buildValues(2));
        // Drops whatever was recorded during the setup, so that the tests can compare the record
        // exactly.
        calls(*m_plugins);
    }
    void cleanup() { m_plugins.reset(); }

    // For a refused row, stored is the default of that parameter, since a refused write must leave
    // the old value in place.
    void integerWrites_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stored");
        // With the range (0,1), -1 isn't a value but the order to flip the current one. It passes
        // although it lies below the minimum.
        QTest::newRow("(0,1) -1 toggles 0 to 1") << int(Toggle) << -1 << 0 << 1;
        QTest::newRow("(0,1) 2 refused") << int(Toggle) << 2 << -1 << 0;
        // The same -1 is an ordinary value once the range is other than (0,1).
        QTest::newRow("(-10,10) -1 stored") << int(Small) << -1 << 0 << -1;
        QTest::newRow("(-10,10) 11 refused") << int(Small) << 11 << -1 << 3;
        // -32000 stands for "off". Small doesn't permit it, so it is just a number below -10.
        QTest::newRow("(-10,10) off refused") << int(Small) << -32000 << -1 << 3;
        QTest::newRow("enum item") << int(Mode) << 32767 << 0 << 32767;
        QTest::newRow("enum no item") << int(Mode) << 5 << -1 << 1;
        QTest::newRow("enum -1 never matches") << int(Mode) << -1 << -1 << 1;
        // The low 15 bits of 65535 equal 32767, which is an item. The value must be compared at
        // full width, or a masked comparison would accept it.
        QTest::newRow("enum 65535 not 32767") << int(Mode) << 65535 << -1 << 1;
        QTest::newRow("enum off refused") << int(Mode) << -32000 << -1 << 1;
        // Even with the 0x20 attribute an enumeration takes only its items. The float parameter
        // WideOff does accept -32000 with it.
        QTest::newRow("enum off refused with 0x20") << int(ModeOff) << -32000 << -1 << 2;
        QTest::newRow("enum ignores min/max") << int(ModeOff) << 7 << 0 << 7;
        QTest::newRow("limit function 100") << int(Limited) << 100 << 0 << 100;
        QTest::newRow("limit function 101") << int(Limited) << 101 << -1 << 0;
        QTest::newRow("byte -10") << int(Tiny) << -10 << 0 << -10;
        QTest::newRow("byte 11") << int(Tiny) << 11 << -1 << 1;
        QTest::newRow("long 100000") << int(Big) << 100000 << 0 << 100000;
        QTest::newRow("long 100001") << int(Big) << 100001 << -1 << 9;
        QTest::newRow("type 4 -20000") << int(Second) << -20000 << 0 << -20000;
        // 70000 doesn't fit in 16 bits. Cut down it would become 4464, a harmless-looking number,
        // so the check must come before the narrowing.
        QTest::newRow("type 4 70000 refused") << int(Second) << 70000 << -1 << 5;
        QTest::newRow("float by integer") << int(Level) << 75 << 0 << 75;
        // A string parameter refuses numbers, but reading it as an integer succeeds and gives 0.
        // The getter's result is therefore 0 in every row.
        QTest::newRow("string by integer") << int(Name) << 1 << -1 << 0;
    }
    void integerWrites()
    {
        QFETCH(int, index);
        QFETCH(int, value);
        QFETCH(int, result);
        QFETCH(int, stored);
        QCOMPARE(rntmSetInt(1, 0, index, value), result);
        // No row expects -99, so a getter that reports success without writing its result is
        // noticed.
        int read = -99;
        QCOMPARE(rntmGetInt(1, 0, index, &read), 0);
        QCOMPARE(read, stored);
        // Nothing else moved: instance 2 keeps its defaults.
        int other = -99;
        QCOMPARE(rntmGetInt(2, 0, index, &other), 0);
        // Defaults of the twelve parameters in index order, from Mode with 1 to Second with 5. A
        // new parameter in the fixture needs its entry here at the same position.
        QCOMPARE(other, QList<int>({1, 2, 50, 0, 0, 0, 3, 0, 1, 9, 0, 5})[index]);
    }

    // Two flips lead from 0 to 1 and back to 0, so the order acts on the stored value and doesn't
    // simply set 1.
    void toggleBack()
    {
        QCOMPARE(rntmSetInt(1, 0, Toggle, -1), 0);
        QCOMPARE(rntmSetInt(1, 0, Toggle, -1), 0);
        int read = -1;
        rntmGetInt(1, 0, Toggle, &read);
        QCOMPARE(read, 0);
    }

    void floatWrites_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("result");
        QTest::addColumn<float>("stored");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("1000 over (0,100)") << int(Level) << 1000.0f << -1 << 50.0f;
        QTest::newRow("100 at max") << int(Level) << 100.0f << 0 << 100.0f;
        // NaN compares false with both limits, so a test for "below min or above max" alone would
        // let it through. It needs a check of its own.
        QTest::newRow("NaN float") << int(Level) << nan << -1 << 50.0f;
        QTest::newRow("inf float") << int(Level) << inf << -1 << 50.0f;
        QTest::newRow("2.9 to 16-bit") << int(Small) << 2.9f << 0 << 2.0f;
        // The fraction is cut towards zero: -2.9 becomes -2, not -3.
        QTest::newRow("-2.9 to 16-bit") << int(Small) << -2.9f << 0 << -2.0f;
        QTest::newRow("NaN 16-bit") << int(Small) << nan << -1 << 3.0f;
        // Must be refused before the conversion, because casting a float to an integer type that
        // can't hold it is undefined in C++.
        QTest::newRow("1e10 16-bit") << int(Small) << 1e10f << -1 << 3.0f;
        QTest::newRow("NaN (0,1) is no toggle") << int(Toggle) << nan << -1 << 0.0f;
        QTest::newRow("NaN enum") << int(Mode) << nan << -1 << 1.0f;
        QTest::newRow("NaN long") << int(Big) << nan << -1 << 9.0f;
        // -1.5 is cut to -1 first and then acts as the flip order, so 0 becomes 1. The conversion
        // comes before the toggle rule.
        QTest::newRow("-1.5 toggles (0,1)") << int(Toggle) << -1.5f << 0 << 1.0f;
        QTest::newRow("off without 0x20") << int(Wide) << -32000.0f << -1 << 0.0f;
        QTest::newRow("off with 0x20") << int(WideOff) << -32000.0f << 0 << -32000.0f;
        QTest::newRow("999999") << int(Wide) << 999999.0f << 0 << 999999.0f;
        QTest::newRow("string") << int(Name) << 1.0f << -1 << 0.0f;
    }
    void floatWrites()
    {
        QFETCH(int, index);
        QFETCH(float, value);
        QFETCH(int, result);
        QFETCH(float, stored);
        QCOMPARE(rntmSetFloat(1, 0, index, value), result);
        float read = -99;
        QCOMPARE(rntmGetFloat(1, 0, index, &read), 0);
        QCOMPARE(read, stored);
    }

    // The log column shows how far a write got: nothing for a refusal by length, only "check" when
    // the validation refuses, and "check" plus "string" once the text is stored.
    void strings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("log");
        const QByteArray c63(63, 'x');
        // The longest text that fits: 63 characters and the terminator make 64 bytes. Longer texts
        // are refused whole, not shortened. The "string" line carries the old text "unit".
        QTest::newRow("63 stored") << c63 << 0 << c63 << QString("check " + c63 + "\nstring 1 unit\n");
        QTest::newRow("64 refused") << QByteArray(64, 'x') << -1 << QByteArray("unit") << QString();
        QTest::newRow("300 refused") << QByteArray(300, 'x') << -1 << QByteArray("unit") << QString();
        // The validation's own code, 7, reaches the caller unchanged. Callers must test for
        // nonzero and not only for -1.
        QTest::newRow("validation refuses") << QByteArray("bad") << 7 << QByteArray("unit") << QString("check bad\n");
        QTest::newRow("empty") << QByteArray("") << 0 << QByteArray("") << QString("check \nstring 1 unit\n");
    }
    void strings()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(QByteArray, stored);
        QFETCH(QString, log);
        QCOMPARE(rntmSetString(1, 0, Name, text.constData()), result);
        // The getter also writes a terminator at index 64, so the caller's buffer needs 65 bytes.
        // The fill with 'z' shows that this byte is really set.
        char out[65];
        std::memset(out, 'z', sizeof out);
        QCOMPARE(rntmGetString(1, 0, Name, out), 0);
        QCOMPARE(QByteArray(out), stored);
        QCOMPARE(out[64], '\0');
        QCOMPARE(calls(*m_plugins), log);
        QCOMPARE(changedFlag(1), std::uint16_t(result == 0 ? 1 : 0));
        // Strings go only where a string is.
        QCOMPARE(rntmSetString(1, 0, Level, "1"), -1);
        QCOMPARE(rntmSetString(1, 3, 0, "1"), -1);
    }

    // The callbacks run with the value from before the write: Level goes from 50 to 12.5 and the
    // record shows 50. The refused 40 makes no call, so four writes leave three lines.
    void onChangeGetsOldValue()
    {
        QCOMPARE(rntmSetFloat(1, 0, Level, 12.5f), 0);
        QCOMPARE(rntmSetInt(1, 0, Small, 4), 0);
        QCOMPARE(rntmSetInt(1, 0, Big, -5), 0);
        QCOMPARE(rntmSetInt(1, 0, Small, 40), -1);
        QCOMPARE(calls(*m_plugins), QStringLiteral("float 1 50\nshort 1 3\nlong 1 9\n"));
        // Quiet mode suppresses the callback but not the write, which still returns 0.
        rntmSetQuiet(1);
        QCOMPARE(rntmSetInt(1, 0, Small, 5), 0);
        QCOMPARE(calls(*m_plugins), QString());
        rntmSetQuiet(0);
    }

    // Only a parameter written on a real instance outside quiet mode sets the flag. The other rows
    // each change one of these conditions and must leave it at 0.
    void changedFlags_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("valueClass");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("marked");
        QTest::newRow("parameter") << 1 << 0 << int(Small) << false << true;
        QTest::newRow("parameter quiet") << 1 << 0 << int(Small) << true << false;
        QTest::newRow("test instance") << 0 << 0 << int(Small) << false << false;
        QTest::newRow("variable") << 1 << 1 << 1 << false << false;
        QTest::newRow("output") << 1 << 3 << 0 << false << false;
    }
    void changedFlags()
    {
        QFETCH(int, instance);
        QFETCH(int, valueClass);
        QFETCH(int, index);
        QFETCH(bool, quiet);
        QFETCH(bool, marked);
        // Starts from no marks at all, so that the flag and the overall rntmChanged can come only
        // from the single write below.
        rntmClearChanged();
        rntmSetQuiet(quiet ? 1 : 0);
        QCOMPARE(rntmSetInt(instance, valueClass, index, 4), 0);
        rntmSetQuiet(0);
        QCOMPARE(changedFlag(instance), std::uint16_t(marked ? 1 : 0));
        QCOMPARE(rntmChanged(), marked);
        QCOMPARE(changedFlag(2), std::uint16_t(0));
    }

    // Value classes are 0 for parameters, 1 for variables, 2 for inputs and 3 for outputs. Indexes
    // start at 0, so with 12 parameters 11 is the last and 12 is already refused. Instances start
    // at 1, with 0 for the test instance.
    void lookups_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("valueClass");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::newRow("last parameter") << 1 << 0 << 11 << int(BlockTypeShort2);
        QTest::newRow("parameter = count") << 1 << 0 << 12 << -1;
        QTest::newRow("variable = count") << 1 << 1 << 2 << -1;
        QTest::newRow("input = count") << 1 << 2 << 2 << -1;
        QTest::newRow("output = count") << 1 << 3 << 2 << -1;
        QTest::newRow("output 1") << 2 << 3 << 1 << int(BlockTypeByte);
        QTest::newRow("negative index") << 1 << 0 << -1 << -1;
        QTest::newRow("class 4") << 1 << 4 << 0 << -1;
        QTest::newRow("class -1") << 1 << -1 << 0 << -1;
        QTest::newRow("instance = count + 1") << 3 << 0 << 0 << -1;
        QTest::newRow("instance -1") << -1 << 0 << 0 << -1;
        QTest::newRow("test instance") << 0 << 1 << 0 << int(BlockTypeFloat);
    }
    void lookups()
    {
        QFETCH(int, instance);
        QFETCH(int, valueClass);
        QFETCH(int, index);
        QFETCH(int, type);
        QCOMPARE(rntmValueType(instance, valueClass, index), type);
        // A value that exists can be read by all three getters whatever its type, so one
        // expectation serves them all. Only a wrong address gives -1.
        const int expected = type < 0 ? -1 : 0;
        int i = 0;
        float f = 0;
        char text[65];
        QCOMPARE(rntmGetInt(instance, valueClass, index, &i), expected);
        QCOMPARE(rntmGetFloat(instance, valueClass, index, &f), expected);
        QCOMPARE(rntmGetString(instance, valueClass, index, text), expected);
        // The setters are tried only on bad addresses. On a good one the outcome would depend on
        // the type and limits of the value.
        if (type < 0) {
            QCOMPARE(rntmSetInt(instance, valueClass, index, 0), -1);
            QCOMPARE(rntmSetFloat(instance, valueClass, index, 0), -1);
        }
    }

    // Sets the engine up again without selecting a block type. Instance 0 then has no type, and
    // every access to it must fail cleanly with -1.
    void testInstanceBeforeSelection()
    {
        rntmInit();
        rntmSetCapacity(0);
        rntmAllocateInstances();
        QCOMPARE(rntmValueType(0, 0, 0), -1);
        QCOMPARE(rntmSetInt(0, 0, 0, 0), -1);
    }

    // rntmConnect counts instances from 0 and names the input first: (0, 0, 1, 0) joins input 0 of
    // instance 1 to output 0 of instance 2. The value functions below count the same instances
    // from 1.
    void inputsAreReadOnly()
    {
        // Output 0 of instance 2 feeds input 0 of instance 1.
        QCOMPARE(rntmConnect(0, 0, 1, 0), 0);
        QCOMPARE(rntmSetFloat(2, 3, 0, 1e9f), 0);
        float f = 0;
        QCOMPARE(rntmGetFloat(1, 2, 0, &f), 0);
        QCOMPARE(f, 1e9f);
        // The input holds a handle to its source cell, not a value. A write that went through
        // would overwrite the handle and break the connection, so it is compared again after the
        // refusals.
        const BlockHandle cell = at<BlockHandle>(rntmInstance(1), 120);
        QCOMPARE(rntmSetFloat(1, 2, 0, 3.0f), -1);
        QCOMPARE(rntmSetInt(1, 2, 1, 1), -1);
        QCOMPARE(at<BlockHandle>(rntmInstance(1), 120), cell);
        int b = -1;
        QCOMPARE(rntmGetInt(1, 2, 1, &b), 0); // unconnected: the zero cell
        QCOMPARE(b, 0);
    }

    // Outputs have no limits. A byte output keeps the low eight bits of an integer, 300 - 256 =
    // 44, and cuts a float towards zero. -32000 needs no permission, yet NaN is still refused and
    // leaves the earlier value. None of these writes triggers a callback.
    void outputs()
    {
        QCOMPARE(rntmSetInt(1, 3, 1, 300), 0);
        QCOMPARE(at<std::int8_t>(rntmInstance(1), 132), std::int8_t(44));
        QCOMPARE(rntmSetFloat(1, 3, 1, -2.9f), 0);
        QCOMPARE(at<std::int8_t>(rntmInstance(1), 132), std::int8_t(-2));
        QCOMPARE(rntmSetFloat(1, 3, 0, -32000.0f), 0);
        QCOMPARE(rntmSetFloat(1, 3, 0, std::numeric_limits<float>::quiet_NaN()), -1);
        QCOMPARE(at<float>(rntmInstance(1), 128), -32000.0f);
        QCOMPARE(calls(*m_plugins), QString());
    }

    // Output 1 lies at offset 132, so the instance ends at 136. A plain copy of 64 bytes would run
    // on into instance 2.
    void stringReadStaysInTheInstance()
    {
        // Output 1 is 4 bytes before the end; instance 2's header follows.
        QCOMPARE(rntmSetInt(1, 3, 1, 'A'), 0);
        char out[65];
        std::memset(out, 'z', sizeof out);
        QCOMPARE(rntmGetString(1, 3, 1, out), 0);
        QCOMPARE(out[0], 'A');
        // The header of instance 2 holds its number and so is not all zero. If the read went past
        // the end, this loop would find it.
        for (int i = 1; i < 65; ++i)
            QCOMPARE(out[i], '\0');
    }

    // Blocks reach the values through these function pointers in the system area. The same limits
    // apply there: Level takes 25 and refuses 250, which is over 100.
    void systemAreaServices()
    {
        const BlockServices &sv = services(rntmSystemArea());
        QVERIFY(sv.getValue && sv.setValue);
        QCOMPARE(sv.setValue(2, 0, Level, 25.0f), 0);
        float f = 0;
        QCOMPARE(sv.getValue(2, 0, Level, &f), 0);
        QCOMPARE(f, 25.0f);
        QCOMPARE(sv.setValue(2, 0, Level, 250.0f), -1);
    }

    // The describing functions count value classes from 1, so parameters are 1 here and 0 in
    // rntmSetInt. The attributes byte holds a kind code above three flag bits: ModeOff has 4 << 3
    // | 2, which is 34.
    void describeValues()
    {
        QCOMPARE(rntmSetInt(1, 0, Mode, 32767), 0);
        RntmValueDescription d[12];
        QCOMPARE(rntmDescribeValues(1, 1, 0, 12, d), 0);
        // The visibility callback runs once for the whole call, not once for each of the twelve
        // records.
        QCOMPARE(calls(*m_plugins), QStringLiteral("visibility\n"));
        QCOMPARE(int(d[Mode].attributes), 4 << 3);
        QCOMPARE(int(d[Mode].detail), 3);
        QCOMPARE(d[Mode].textId, std::int16_t(1));
        QCOMPARE(d[Mode].value.s.value, std::int16_t(32767));
        // The text id of the item whose value is 32767, the same pair that enumItems finds. The
        // write at the start makes this differ from the default item.
        QCOMPARE(d[Mode].value.s.text, std::int16_t(102));
        QCOMPARE(int(d[ModeOff].attributes), 4 << 3 | 2);
        QCOMPARE(int(d[Level].attributes), 1 << 3);
        QCOMPARE(int(d[Level].detail), 2);
        QCOMPARE(d[Level].value.f, 50.0f);
        QCOMPARE(int(d[Limited].attributes), 2 << 3 | 4);
        QCOMPARE(int(d[Big].attributes), 3 << 3);
        QCOMPARE(d[Big].value.l, 9);
        QCOMPARE(int(d[Name].attributes), 7 << 3);
        // The record has no room for a string, so its value is 0 and the text must be fetched with
        // rntmGetString.
        QCOMPARE(d[Name].value.l, 0);
        QCOMPARE(int(d[Second].attributes), 2 << 3 | 1);
        QCOMPARE(d[Second].value.s.value, std::int16_t(5));
        QCOMPARE(d[Second].value.s.text, std::int16_t(0));
        // An enumeration value without an item: -1 as its text.
        std::int16_t bad = 5;
        // Written straight to the memory of Mode at offset 16, because rntmSetInt refuses 5 as no
        // item of the enumeration.
        std::memcpy(static_cast<char *>(rntmInstance(1)) + 16, &bad, 2);
        QCOMPARE(rntmDescribeValues(1, 1, 0, 1, d), 0);
        QCOMPARE(d[0].value.s.text, std::int16_t(-1));
        // A pin: text id, hidden 0, decimals.
        QCOMPARE(rntmDescribeValues(1, 4, 0, 1, d), 0);
        QCOMPARE(int(d[0].attributes), 1 << 3);
        QCOMPARE(int(d[0].detail), 1);
        QCOMPARE(d[0].textId, std::int16_t(17));
        // Past the last value: the records before it are filled.
        QCOMPARE(rntmDescribeValues(1, 2, 1, 2, d), -1);
        // Value 1 is the last of this class, so asking for two values from there fails on the
        // second. The caller gets -1 although the first record is valid.
        QCOMPARE(d[0].textId, std::int16_t(14));
    }

    // With a bad instance number the output arrays are still defined: all records asked for are
    // zeroed and the result is -1.
    void describeBadInstance_data()
    {
        QTest::addColumn<int>("instance");
        QTest::newRow("count + 1") << 3;
        QTest::newRow("negative") << -1;
    }
    void describeBadInstance()
    {
        QFETCH(int, instance);
        RntmValueDescription d[40];
        RntmValueLimits l[40];
        BlockEnumItem e[70];
        // The pattern makes untouched bytes visible. Each array has one record more than is asked
        // for, and that last one must keep the pattern.
        std::memset(d, 0x55, sizeof d);
        std::memset(l, 0x55, sizeof l);
        std::memset(e, 0x55, sizeof e);
        QCOMPARE(rntmDescribeValues(instance, 1, 0, 39, d), -1);
        QCOMPARE(rntmDescribeLimits(instance, 1, 0, 39, l), -1);
        QCOMPARE(rntmEnumItems(instance, 1, 0, 69, e), -1);
        const auto zeros = [](const void *p, int n) {
            const char *c = static_cast<const char *>(p);
            return std::all_of(c, c + n, [](char x) { return x == 0; });
        };
        QVERIFY(zeros(d, 39 * sizeof *d));
        QVERIFY(zeros(l, 39 * sizeof *l));
        QVERIFY(zeros(e, 69 * sizeof *e));
        // Only the records asked for.
        QCOMPARE(int(d[39].attributes), 0x55);
        // The field is 16 bits wide, so two pattern bytes make 0x5555.
        QCOMPARE(int(l[39].code), 0x5555);
        QCOMPARE(int(e[69].value), 0x5555);
    }

    // The code tells which pair to read: f for the float code 1, l for the integer codes. Codes go
    // by storage here, so Tiny has 5 and Second has 6, while describeValues gives Second the kind
    // 2.
    void describeLimits()
    {
        RntmValueLimits l[12];
        QCOMPARE(rntmDescribeLimits(1, 1, 0, 12, l), 0);
        QCOMPARE(int(l[Mode].code), 4);
        QCOMPARE(int(l[Level].code), 1);
        QCOMPARE(l[Level].f.min, 0.0f);
        QCOMPARE(l[Level].f.max, 100.0f);
        QCOMPARE(l[Wide].f.max, 999999.0f);
        QCOMPARE(int(l[Small].code), 2);
        QCOMPARE(l[Small].l.min, -10);
        // The upper limit reported here is the one that writing obeys: 100 is accepted and 101
        // refused.
        QCOMPARE(l[Limited].l.max, 100);
        QCOMPARE(int(l[Tiny].code), 5);
        QCOMPARE(int(l[Big].code), 3);
        QCOMPARE(l[Big].l.min, -100000);
        QCOMPARE(int(l[Name].code), 7);
        QCOMPARE(l[Name].l.min, 0);
        QCOMPARE(int(l[Second].code), 6);
        // Pins: the type's code with 0 and 0.
        QCOMPARE(rntmDescribeLimits(1, 4, 0, 2, l), 0);
        QCOMPARE(int(l[0].code), 1);
        QCOMPARE(l[0].f.max, 0.0f);
        QCOMPARE(int(l[1].code), 5);
    }

    // The count must not exceed the number of items. ModeOff has two, so asking for three fails,
    // as does a negative count or a parameter that is no enumeration.
    void enumItems()
    {
        BlockEnumItem e[4];
        QCOMPARE(rntmEnumItems(1, 1, Mode, 3, e), 0);
        QCOMPARE(e[2].value, std::int16_t(32767));
        QCOMPARE(e[2].textId, std::int16_t(102));
        QCOMPARE(rntmEnumItems(1, 1, ModeOff, 2, e), 0);
        QCOMPARE(e[0].textId, std::int16_t(200));
        // More than the enumeration holds, or no enumeration at all.
        QCOMPARE(rntmEnumItems(1, 1, ModeOff, 3, e), -1);
        QCOMPARE(rntmEnumItems(1, 1, Level, 1, e), -1);
        QCOMPARE(rntmEnumItems(1, 1, Mode, -1, e), -1);
    }
};

ZEB_TEST_CLASS(TestBlockValues)
#include "tst_blockvalues.moc"
