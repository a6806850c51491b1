// BlocksContr in the block test harness: the tables and the catalog, CONTRS's
// mode machine, manual operation, setpoint source, sensor failure and output
// stages, and a float32 numpy reference of its PID, pre-filter and pulse
// generator. BlocksLinear's GAP and BlocksLogic's NOT serve as the test's
// float and byte sources (SignalRig).

#include "blockharness.h"
#include "blockscontr.h"
#include "contrstuning.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>
#include <limits>

namespace {

// The directory comes from the build as a string macro and is joined to the file name by literal
// concatenation, so ZEB_PLUGIN_DIR has to be a quoted string without a trailing slash. The linear
// and logic libraries are needed because the signal rig takes its sources from them.
const QString contrPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksContr.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
const QString logicPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogic.so");
// NaN has two roles: an input value in the not-a-number tests, and the mark for "no limits" or
// "not compared" in the descriptor table. It compares unequal even to itself, so the mark has to
// be tested with std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int Contrs = 92;
constexpr int Plant = 302;
// Repeats the constant of plantmodel.h, which is not included here. Both have to change together,
// or the checks against the guard use the wrong number.
constexpr int PlantMaxHalvings = 200;

// Value indices of CONTRS.
enum Par {
    // The order is the index in the type's parameter table, from PSpfn = 0 to PRspm = 24, and
    // matches the 25 parameters that typeEntries expects. An enumerator added in the middle shifts
    // the ones behind it and makes the tests write the wrong parameter.
    PSpfn, PCfunc, PCdif, PMan, PCact, PFail, PRngl, PRngh, PXp1, PXp2, PTn1, PTn2, PTv1, PTv2,
    PT1, PT2, PSh, PTp, PTt, PYlo, PYhi, PSplo, PSphi, PRspp, PRspm
};
// Several names exist both as a variable and as an input. The prefix keeps the tables apart: VFail
// is index 3 of the variables, IFail index 3 of the inputs, while OFail is index 0 of the outputs.
enum Var { VOff, VMan, VWext, VFail, VYdec, VYinc, VXeff, VWint, VYpid, VXw };
enum In { IOff, IMan, IWext, IFail, IX, IWextValue, IYp };
enum Out { OFail, OY1, OY2, OYpid, OXw, OWeff };

// Sends one JSON document to a Python script and returns the JSON array it prints. A script that
// fails or runs past 120 s gives an empty array, as does output that is not JSON, so callers
// compare the array's size before they use an element.
QJsonArray runPeer(const QString &script, const QByteArray &input)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/") + script});
    peer.write(input);
    // Closing the channel gives the script its end of input. A script that reads until the end
    // would otherwise wait, and the call would run into the timeout.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(script), peer.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// One CONTRS (instance 1) with sources on w_ext, fail, X, Wext and Yp.
class ContrsRig : public SignalRig
{
public:
    // Off and man get no source, as the tests work them through their variables. X starts at 20,
    // the value wint has after init, so a rig that changes nothing begins at deviation 0.
    ContrsRig(BlockHarness &h, const QMap<int, double> &parameters = {})
        : SignalRig(h, Contrs, {IWext, IFail, IX, IWextValue, IYp}), m_h(h)
    {
        // Parameters go in before init so that the block's initialisation already sees them. A
        // test that needs a change during operation calls parameter() later.
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            parameter(it.key(), it.value());
        set(IX, 20.0);
        init();
    }
    // Points into the harness's memory for instance 1. A second rig on the same harness uses
    // instance 1 too, so values needed from the first have to be copied before the second is
    // built.
    ContrsInstance *b() const { return block<ContrsInstance>(); }
    // Hands out the live controller state, writable although the method is const. Some tests use
    // this to put the controller into a state that would take long to reach, or that normal
    // operation does not produce.
    ContrsController &c() const { return b()->p.c; }
    void variable(int index, double v) { m_h.write(1, BlockClassVariable, index, v); }
    double var(int index) const { return m_h.value(1, BlockClassVariable, index); }
    double ypid() const { return out(OYpid); }
    bool y1() const { return out(OY1) != 0; }
    bool y2() const { return out(OY2) != 0; }

private:
    BlockHarness &m_h;
};

using ParameterMap = QMap<int, double>;

// The position in the string is the mode's number, so the letters have to follow the order of the
// mode values: mode 0 gives A, 4 gives H, 5 gives E. The range check keeps a damaged mode byte
// such as 77 from reading past the string.
char modeLetter(int mode)
{
    static const char letters[] = "ARTSHE";
    return mode >= 0 && mode < 6 ? letters[mode] : '?';
}

} // namespace

// One harness serves the whole class. The libraries are loaded once, and each test then builds its
// own layout, so no test relies on the instances another one left. Tests write values between
// cycles and read outputs, or the instance structure directly, afterwards. Where an independent
// result is wanted, the inputs are recorded, sent to a Python peer in one run, and compared cycle
// by cycle.
class TestBlocksContr : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    // Index of the CONTRS library in the registry's records; -1 until initTestCase has loaded it.
    int m_library = -1;

    // The heating branch's fit as PLANT's first cycle makes it.
    int plantFit(float tu, float tg, float *t1, float *t2)
    {
        // Indices 3 and 4 are tu1 and tg1. They are written before init because PLANT takes its
        // parameters over there, and one cycle is enough because the fit belongs to the first
        // cycle. The cooling branch keeps its defaults and is not looked at.
        SignalRig rig(m_h, Plant, {});
        rig.parameter(3, double(tu));
        rig.parameter(4, double(tg));
        rig.init();
        rig.cycle();
        const PlantBranch &b = rig.block<PlantInstance>()->heating;
        *t1 = b.t1;
        *t2 = b.t2;
        return b.halvings;
    }

private slots:
    void initTestCase()
    {
        // The load order fixes the record indices: linear 0, logic 1, contr 2. Another library
        // loaded ahead of contrPath would need a different m_library. QVERIFY2 leaves the function
        // at the first failure, so m_library stays -1 then.
        QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(logicPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(contrPath), qPrintable(m_h.errorString()));
        m_library = 2;
    }

    // ---- tables ----

    void typeEntries()
    {
        const BlockTypeEntry *c = m_h.type(Contrs);
        const BlockTypeEntry *p = m_h.type(Plant);
        QVERIFY(c && p);
        // The library registers two types in one contiguous table, CONTRS first and PLANT right
        // behind it. The pointer comparisons below check that the lookup by type number leads to
        // these very entries and not to copies.
        QCOMPARE(m_h.registry().records[std::size_t(m_library)].typeCount, 2);
        QCOMPARE(c, m_h.registry().records[std::size_t(m_library)].types);
        QCOMPARE(p, c + 1);
        const struct {
            const BlockTypeEntry *e;
            int parameters, variables, inputs, outputs, size, image;
        } cases[] = {{c, 25, 10, 7, 6, 1096, 88}, {p, 8, 0, 3, 1, 476, 32}};
        // The CONTRS counts agree with the enums at the top: 25, 10, 7 and 6. The instance and
        // image sizes pin the structures' layout, so a new member in either instance has to be
        // followed by new numbers here.
        for (const auto &k : cases) {
            QCOMPARE(int(k.e->parameterCount), k.parameters);
            QCOMPARE(int(k.e->variableCount), k.variables);
            QCOMPARE(int(k.e->inputCount), k.inputs);
            QCOMPARE(int(k.e->outputCount), k.outputs);
            QCOMPARE(int(k.e->instanceSize), k.size);
            QCOMPARE(int(k.e->imageSize), k.image);
        }
        // The harness returns its complaints as a list of strings. Comparing with an empty list,
        // instead of asking whether it is empty, makes a failure show what differs.
        QCOMPARE(m_h.checkLibrary(m_library), QStringList());
    }

    void descriptors_data()
    {
        // Class 0 is parameters, 1 variables, 2 inputs and 3 outputs, and the index counts within
        // its class. Each row is checked on a fresh layout with one instance of the type.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("textId");
        QTest::addColumn<double>("min"); // NaN: no limits (pins, enumerations)
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("initial"); // after init; NaN: not compared
        const int C = Contrs, P = Plant;
        // CONTRS's offsets show the value sizes. The six enumerations lie 2 bytes apart from 16 to
        // 26, the floats 4 bytes apart from 28. The three byte outputs take 160 to 162, and Ypid
        // starts at 164, the next multiple of 4. Text ids start at 17 because 1 to 16 belong to
        // the enumeration items.
        QTest::newRow("spfn") << C << 0 << 0 << 16 << 0x10 << 17 << NaN << NaN << 0.0;
        QTest::newRow("cfunc") << C << 0 << 1 << 18 << 0x10 << 18 << NaN << NaN << 1.0;
        QTest::newRow("cdif") << C << 0 << 2 << 20 << 0x10 << 19 << NaN << NaN << 1.0;
        QTest::newRow("man") << C << 0 << 3 << 22 << 0x10 << 20 << NaN << NaN << 0.0;
        QTest::newRow("cact") << C << 0 << 4 << 24 << 0x10 << 21 << NaN << NaN << 0.0;
        QTest::newRow("fail") << C << 0 << 5 << 26 << 0x10 << 22 << NaN << NaN << 0.0;
        QTest::newRow("rngl") << C << 0 << 6 << 28 << 0x2014 << 23 << -30000.0 << 999999.0 << -100.0;
        QTest::newRow("rngh") << C << 0 << 7 << 32 << 0x2014 << 24 << -30000.0 << 999999.0 << 1200.0;
        QTest::newRow("xp1") << C << 0 << 8 << 36 << 0x2014 << 25 << 1.0 << 9999.0 << 31.5;
        QTest::newRow("xp2") << C << 0 << 9 << 40 << 0x2014 << 26 << 1.0 << 9999.0 << 31.5;
        QTest::newRow("tn1") << C << 0 << 10 << 44 << 0x2014 << 27 << 1.0 << 9999.0 << 144.0;
        QTest::newRow("tn2") << C << 0 << 11 << 48 << 0x2014 << 28 << 1.0 << 9999.0 << 144.0;
        QTest::newRow("tv1") << C << 0 << 12 << 52 << 0x2014 << 29 << 1.0 << 9999.0 << 24.0;
        QTest::newRow("tv2") << C << 0 << 13 << 56 << 0x2014 << 30 << 1.0 << 9999.0 << 24.0;
        QTest::newRow("t1") << C << 0 << 14 << 60 << 0x2014 << 31 << 1.0 << 9999.0 << 10.0;
        QTest::newRow("t2") << C << 0 << 15 << 64 << 0x2014 << 32 << 1.0 << 9999.0 << 10.0;
        QTest::newRow("sh") << C << 0 << 16 << 68 << 0x14 << 33 << 0.0 << 9999.0 << 2.0;
        QTest::newRow("tp") << C << 0 << 17 << 72 << 0x2014 << 34 << 0.0 << 9999.0 << 0.0;
        QTest::newRow("tt") << C << 0 << 18 << 76 << 0x14 << 35 << 3.0 << 9999.0 << 60.0;
        QTest::newRow("ylo") << C << 0 << 19 << 80 << 0x2014 << 36 << -105.0 << 105.0 << 0.0;
        QTest::newRow("yhi") << C << 0 << 20 << 84 << 0x2014 << 37 << -105.0 << 105.0 << 100.0;
        QTest::newRow("splo") << C << 0 << 21 << 88 << 0x2014 << 38 << -30000.0 << 999999.0 << -100.0;
        QTest::newRow("sphi") << C << 0 << 22 << 92 << 0x2014 << 39 << -30000.0 << 999999.0 << 1200.0;
        QTest::newRow("rspp") << C << 0 << 23 << 96 << 0x2014 << 40 << 0.0 << 999999.0 << 0.0;
        QTest::newRow("rspm") << C << 0 << 24 << 100 << 0x2014 << 41 << 0.0 << 999999.0 << 0.0;
        QTest::newRow("var off") << C << 1 << 0 << 104 << 0x2009 << 42 << 0.0 << 1.0 << 0.0;
        QTest::newRow("var man") << C << 1 << 1 << 106 << 0x2009 << 43 << 0.0 << 1.0 << 0.0;
        // The start values of wext, fail and the variables that show results are left out of the
        // comparison. Limits and layout are still checked.
        QTest::newRow("var wext") << C << 1 << 2 << 108 << 0x2009 << 44 << 0.0 << 1.0 << NaN;
        QTest::newRow("var fail") << C << 1 << 3 << 110 << 0x2009 << 45 << 0.0 << 1.0 << NaN;
        QTest::newRow("var ydec") << C << 1 << 4 << 112 << 0x2009 << 46 << 0.0 << 1.0 << NaN;
        QTest::newRow("var yinc") << C << 1 << 5 << 114 << 0x2009 << 47 << 0.0 << 1.0 << NaN;
        QTest::newRow("var xeff") << C << 1 << 6 << 116 << 0x2015 << 48 << -30000.0 << 999999.0 << NaN;
        // wint's limits come from its function: splo and sphi at the call
        QTest::newRow("var wint") << C << 1 << 7 << 120 << 0x2095 << 49 << -100.0 << 1200.0 << 20.0;
        QTest::newRow("var ypid") << C << 1 << 8 << 124 << 0x35 << 50 << -105.0 << 105.0 << NaN;
        QTest::newRow("var xw") << C << 1 << 9 << 128 << 0x2015 << 51 << -30000.0 << 999999.0 << NaN;
        QTest::newRow("in off") << C << 2 << 0 << 132 << 0x02 << 52 << NaN << NaN << NaN;
        QTest::newRow("in man") << C << 2 << 1 << 136 << 0x02 << 53 << NaN << NaN << NaN;
        QTest::newRow("in w_ext") << C << 2 << 2 << 140 << 0x02 << 54 << NaN << NaN << NaN;
        QTest::newRow("in fail") << C << 2 << 3 << 144 << 0x02 << 55 << NaN << NaN << NaN;
        QTest::newRow("in X") << C << 2 << 4 << 148 << 0x16 << 56 << NaN << NaN << NaN;
        QTest::newRow("in Wext") << C << 2 << 5 << 152 << 0x16 << 57 << NaN << NaN << NaN;
        QTest::newRow("in Yp") << C << 2 << 6 << 156 << 0x16 << 58 << NaN << NaN << NaN;
        QTest::newRow("out fail") << C << 3 << 0 << 160 << 0x03 << 59 << NaN << NaN << NaN;
        QTest::newRow("out y1") << C << 3 << 1 << 161 << 0x03 << 60 << NaN << NaN << NaN;
        QTest::newRow("out y2") << C << 3 << 2 << 162 << 0x03 << 61 << NaN << NaN << NaN;
        QTest::newRow("out Ypid") << C << 3 << 3 << 164 << 0x17 << 62 << NaN << NaN << NaN;
        QTest::newRow("out xw") << C << 3 << 4 << 168 << 0x17 << 63 << NaN << NaN << NaN;
        QTest::newRow("out Weff") << C << 3 << 5 << 172 << 0x17 << 64 << NaN << NaN << NaN;
        QTest::newRow("x0") << P << 0 << 0 << 16 << 0x2014 << 65 << -30000.0 << 999999.0 << 20.0;
        QTest::newRow("x100") << P << 0 << 1 << 20 << 0x2014 << 66 << -30000.0 << 999999.0 << 1200.0;
        // The limit is stored as a float, and 0.001f widened to double is not the double 0.001.
        // The row has to go through the same rounding to compare equal.
        QTest::newRow("kp1") << P << 0 << 2 << 24 << 0x2014 << 67 << double(0.001f) << 100.0 << 1.5;
        QTest::newRow("tu1") << P << 0 << 3 << 28 << 0x2014 << 68 << 1.0 << 60.0 << 30.0;
        QTest::newRow("tg1") << P << 0 << 4 << 32 << 0x2014 << 69 << 120.0 << 10000.0 << 600.0;
        QTest::newRow("kp2") << P << 0 << 5 << 36 << 0x2014 << 70 << double(0.001f) << 100.0 << 1.5;
        QTest::newRow("tu2") << P << 0 << 6 << 40 << 0x2014 << 71 << 1.0 << 60.0 << 30.0;
        QTest::newRow("tg2") << P << 0 << 7 << 44 << 0x2014 << 72 << 120.0 << 10000.0 << 600.0;
        QTest::newRow("in y1") << P << 2 << 0 << 52 << 0x02 << 73 << NaN << NaN << NaN;
        QTest::newRow("in y2") << P << 2 << 1 << 56 << 0x02 << 74 << NaN << NaN << NaN;
        QTest::newRow("in Y") << P << 2 << 2 << 60 << 0x16 << 75 << NaN << NaN << NaN;
        QTest::newRow("out X") << P << 3 << 0 << 64 << 0x17 << 76 << NaN << NaN << NaN;
    }

    void descriptors()
    {
        QFETCH(int, type);
        QFETCH(int, cls);
        QFETCH(int, index);
        QFETCH(int, offset);
        QFETCH(int, flags);
        QFETCH(int, textId);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, initial);
        const BlockTypeEntry *e = m_h.type(type);
        QVERIFY(e);
        int gotOffset = 0, gotFlags = 0, gotText = 0;
        // Parameters and variables have value descriptors, inputs and outputs the shorter pin
        // descriptors. The three common fields are copied out so that one set of comparisons
        // serves both kinds.
        if (cls <= BlockClassVariable) {
            const BlockValueDescriptor &d = (cls == 0 ? e->parameters : e->variables)[index];
            gotOffset = d.offset, gotFlags = d.flags, gotText = d.textId;
            // Both indices are 0 in every value of the two types, which fits the limit table
            // having neither on-change nor visibility functions.
            QCOMPARE(int(d.onChangeIndex), 0);
            QCOMPARE(int(d.visibilityIndex), 0);
        } else {
            const BlockPinDescriptor &d = (cls == 2 ? e->inputs : e->outputs)[index];
            gotOffset = d.offset, gotFlags = d.flags, gotText = d.textId;
        }
        QCOMPARE(gotOffset, offset);
        QCOMPARE(gotFlags, flags);
        QCOMPARE(gotText, textId);
        QVERIFY(m_h.layout({type}));
        m_h.initAll();
        const BlockHarness::Limits l = m_h.limits(1, cls, index);
        // A row without limits has to be a pin or an enumeration. A numeric value whose limits
        // were left out of the table by mistake fails here instead of passing unchecked.
        if (std::isnan(min)) {
            QVERIFY(cls >= 2 || blockValueType(std::uint16_t(flags)) == BlockTypeEnum);
        } else {
            QVERIFY(l.valid);
            // Bit 0x80 in the flags says that the limits come from a function. Among the rows just
            // wint has it: 0x2095 & 0x80 is not zero, while xeff's 0x2015 & 0x80 is.
            QCOMPARE(l.fromFunction, (flags & 0x80) != 0);
            QCOMPARE(l.min, min);
            QCOMPARE(l.max, max);
        }
        if (!std::isnan(initial))
            QCOMPARE(m_h.value(1, cls, index), initial);
    }

    void limitTableAndEnumerations()
    {
        const BlockLimitTable *t = m_h.limitTableOf(m_h.type(Contrs));
        QVERIFY(t && t->limitFunctions && t->shortPairs && t->floatPairs);
        // A pointer that the library does not need has to be null. The tables that do exist are
        // compared entry by entry below.
        QVERIFY(!t->onChangeFunctions && !t->visibilityFunctions && !t->longPairs);
        QCOMPARE(t->shortPairs[0].min, std::int16_t(0));
        QCOMPARE(t->shortPairs[0].max, std::int16_t(0));
        QCOMPARE(t->shortPairs[1].max, std::int16_t(1));
        const float pairs[11][2] = {{0, 0},        {-30000, 999999}, {0.001f, 100}, {1, 60},   {120, 10000}, {1, 9999},
                                    {-105, 105},   {0, 9999},        {3, 9999},     {-105, 105}, {0, 999999}};
        // The pairs are compared by position, so a reordered table fails even if it holds the same
        // ranges. The range -105 to 105 stands in it twice, at 6 and at 9.
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(t->floatPairs[i].min, pairs[i][0]);
            QCOMPARE(t->floatPairs[i].max, pairs[i][1]);
        }
        // wint's limit function reads splo and sphi when it is called
        QVERIFY(m_h.layout({Contrs}));
        m_h.initAll();
        m_h.write(1, BlockClassParameter, PSplo, 5.0);
        m_h.write(1, BlockClassParameter, PSphi, 250.0);
        const BlockHarness::Limits l = m_h.limits(1, BlockClassVariable, VWint);
        QVERIFY(l.fromFunction);
        QCOMPARE(l.min, 5.0);
        QCOMPARE(l.max, 250.0);

        const BlockTypeEntry *c = m_h.type(Contrs);
        const struct {
            int index;
            // A flat list of pairs: {0, 11, 2, 12} means value 0 with text 11 and value 2 with
            // text 12. Values may have gaps, so an item's position is not its value.
            QVector<int> items; // value, text id pairs
        } enums[] = {{0, {0, 1, 1, 2}},
                     {1, {0, 3, 1, 4, 2, 5, 3, 6, 4, 7, 5, 8}},
                     {2, {0, 9, 1, 10}},
                     {3, {0, 11, 2, 12}},
                     {4, {0, 13, 1, 14}},
                     {5, {0, 15, 8, 16}}};
        for (const auto &k : enums) {
            const QVector<BlockEnumItem> items = m_h.enumItems(c, k.index);
            QCOMPARE(items.size() * 2, k.items.size());
            for (int i = 0; i < items.size(); ++i) {
                QCOMPARE(int(items[i].value), k.items[2 * i]);
                QCOMPARE(int(items[i].textId), k.items[2 * i + 1]);
            }
        }
        // Maps the six enumeration parameters to the lists above. Parameter 0, spfn, uses list 5
        // with the values 0 and 8; parameter 5, fail, uses list 3 with 0 and 2. That is why
        // damagedSettings can treat fail = 1 as an invalid value.
        const int enumOfParameter[6] = {5, 1, 2, 4, 0, 3};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(c->parameters[i].enumIndex), enumOfParameter[i]);
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        // The texts live in a plug-in of their own. The comparison ties the type tables to that
        // catalog, so a change to one has to be made in the other too.
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksContrText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(m_library, &plugin), QStringList());
    }

    void exportsExactlySix()
    {
        QCOMPARE(definedExports(contrPath), BlockHarness::libraryExports());
        // nothing in a cycle can allocate: the plug-in imports no allocator
        QProcess nm;
        // Lists the symbols the plug-in expects from elsewhere at load time. An allocation
        // anywhere in its code would show up here, whether or not a test happens to run that path.
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--undefined-only"), contrPath});
        QVERIFY(nm.waitForFinished(30000) && nm.exitCode() == 0);
        const QByteArray undefined = nm.readAllStandardOutput();
        // The leading space anchors the match at the start of a symbol, so a longer name that
        // merely ends in malloc does not count. _Znwm and _Znam are operator new and new[] for a
        // 64-bit size in the Itanium C++ ABI.
        for (const char *name : {" malloc", " calloc", " realloc", " _Znwm", " _Znam"})
            QVERIFY2(!undefined.contains(name), name);
    }

    // ---- CONTRS behaviour ----

    void twoInstancesControlApart()
    {
        // X unconnected (0.0) against the setpoint 20: the first cycle is P alone.
        QVERIFY(m_h.layout({Contrs, Contrs}));
        // The two instances differ in xp1 alone, so any state shared between them would pull their
        // outputs together.
        m_h.write(1, BlockClassParameter, PXp1, 31.5);
        m_h.write(2, BlockClassParameter, PXp1, 100.0);
        m_h.initAll();
        m_h.cycle();
        // The deviation in percent of the range: 20 of 1300 (from -100 to 1200) is 1.538 %. The
        // gain is the range divided by xp, so instance 1 gives 2000 / 31.5 = 63.49 and instance 2
        // gives 2000 / 100 = 20. Both lie inside the output limits, so no clamp hides the
        // difference.
        const double e = 20.0 * 100.0 / 1300.0;
        QVERIFY(qAbs(m_h.value(1, BlockClassOutput, OYpid) - e * 1300.0 / 31.5) < 1e-3);
        QVERIFY(qAbs(m_h.value(2, BlockClassOutput, OYpid) - e * 1300.0 / 100.0) < 1e-3);
        m_h.cycle(50);
        QVERIFY(m_h.value(1, BlockClassOutput, OYpid) > m_h.value(2, BlockClassOutput, OYpid) + 10.0);
    }

    void manualOperation()
    {
        ContrsRig r(m_h);
        r.set(IX, 10.0);
        r.cycle(20);
        const double automatic = r.ypid();
        // The deviation 10 alone gives 1000 / 31.5 = 31.7 %; the window leaves room for what the
        // other parts add in 20 cycles. The value must lie clear of both limits for the bumpless
        // checks to mean anything.
        QVERIFY(automatic > 20.0 && automatic < 60.0);
        QCOMPARE(r.var(VMan), 0.0);
        r.variable(VMan, 1);
        r.cycle();
        QCOMPARE(r.var(VMan), 1.0);
        QCOMPARE(int(r.c().mode), int(ModeManual));
        // Entering manual takes over the last automatic output. The tolerance allows for float
        // rounding, not for a step.
        QVERIFY2(qAbs(r.ypid() - automatic) < 1e-4, qPrintable(QString::number(r.ypid())));
        r.cycle(30); // the output holds in manual
        QVERIFY(qAbs(r.ypid() - automatic) < 1e-4);
        // yinc held for 10 s
        r.variable(VYinc, 1);
        // A held key moves the output by 0.2501 per cycle, so 100 cycles give 25.01. The two
        // cycles after the release show that the value then stays.
        r.cycle(100);
        r.variable(VYinc, 0);
        r.cycle(2);
        QVERIFY2(qAbs(r.ypid() - (automatic + 25.01)) < 2e-3, qPrintable(QString::number(r.ypid() - automatic, 'g', 9)));
        // ydec for 1 s, at the limit ylo the value stops
        r.variable(VYdec, 1);
        // Ten steps down take off 2.501: 25.01 - 2.501 = 22.509.
        r.cycle(10);
        QVERIFY(qAbs(r.ypid() - (automatic + 22.509)) < 2e-3);
        // 400 steps could take off about 100, more than the output can have here, so it has to
        // come to rest at ylo = 0 and not run below it.
        r.cycle(400);
        QCOMPARE(r.ypid(), 0.0);
        r.variable(VYdec, 0);
        // a written 0 leaves manual through the countdown, bumplessly
        r.variable(VYinc, 1);
        r.cycle(120);
        r.variable(VYinc, 0);
        r.cycle();
        const double manual = r.ypid();
        r.variable(VMan, 0);
        // The variable reads 0 at once, but the mode stays manual in the cycle that sees the
        // written 0 and in the next one. The third cycle is the first in automatic, hence two
        // cycles here and one more below.
        r.cycle(2);
        QCOMPARE(int(r.c().mode), int(ModeManual));
        QCOMPARE(r.var(VMan), 0.0);
        r.cycle();
        QCOMPARE(int(r.c().mode), int(ModeAutomatic));
        QVERIFY2(qAbs(r.ypid() - manual) < 0.1, qPrintable(QString::number(r.ypid() - manual)));
    }

    void smallForcedOutputsBecomeZero()
    {
        ContrsRig r(m_h);
        r.set(IX, 20.0);
        // Both variables are set before the first cycle. The deviation is 0, so manual starts from
        // output 0, and the single step is all there is.
        r.variable(VMan, 1);
        r.variable(VYinc, 1);
        r.cycle(); // entered, and one step
        // The step is a float constant, so the expected value is 0.2501f widened to double, not
        // the double 0.2501.
        QCOMPARE(r.ypid(), double(0.2501f));
        r.variable(VYinc, 0);
        r.cycle();
        QCOMPARE(r.ypid(), 0.0); // below 0.5 once no key is held
    }

    void externalSetpoint()
    {
        ContrsRig r(m_h);
        r.variable(VWint, 50.0);
        r.cycle();
        QCOMPARE(r.out(OWeff), 50.0);
        r.set(IWextValue, 80.0);
        r.set(IWext, 1);
        // While w_ext is set, wint itself shows the external value. The internal setpoint 50 is
        // therefore not visible during that time, and its return after the switch back is what the
        // last block checks.
        r.cycle(3);
        QCOMPARE(r.var(VWint), 80.0);
        QCOMPARE(r.out(OWeff), 80.0);
        QCOMPARE(r.var(VWext), 1.0);
        // The deviation is reported as X - W: an X below the setpoint gives a negative xw, here
        // -60.
        QCOMPARE(r.out(OXw), 20.0 - 80.0);
        r.set(IWext, 0);
        r.cycle();
        QCOMPARE(r.var(VWint), 50.0);
        QCOMPARE(r.out(OWeff), 50.0);
        QCOMPARE(r.var(VWext), 0.0);
    }

    void sensorFailure_data()
    {
        QTest::addColumn<double>("ylo");
        QTest::addColumn<int>("fail");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("failed");
        QTest::newRow("outputs off") << 0.0 << 0 << -31000.0 << true;
        // With the outputs switched off, Ypid is the larger of ylo and 0: 10 for ylo = 10, but 0
        // for ylo = -20, so a failure never leaves a cooling output standing.
        QTest::newRow("outputs off, ylo above 0") << 10.0 << 0 << -31000.0 << true;
        QTest::newRow("outputs off, negative ylo") << -20.0 << 0 << -31000.0 << true;
        QTest::newRow("flag with a valid value") << 0.0 << 0 << 5.0 << false;
        // The failure needs both the flag and an X of exactly -31000. Half a unit beside it is
        // taken as a measured value, however far outside the range it lies.
        QTest::newRow("flag with a value beside the break value") << 0.0 << 0 << -31000.5 << false;
    }

    void sensorFailure()
    {
        QFETCH(double, ylo);
        QFETCH(int, fail);
        QFETCH(double, x);
        QFETCH(bool, failed);
        ContrsRig flagged(m_h, {{PYlo, ylo}, {PFail, fail}});
        flagged.set(IX, 5.0);
        flagged.cycle(30);
        flagged.set(IFail, 1);
        flagged.set(IX, x);
        flagged.cycle(20);
        // The variable fail follows the input flag in each row, even where control goes on
        // normally. The output fail stays 0 in both situations, so the mode is what tells them
        // apart.
        QCOMPARE(flagged.var(VFail), 1.0);
        QCOMPARE(flagged.out(OFail), 0.0);
        if (failed) {
            QCOMPARE(int(flagged.c().mode), int(ModeFailure));
            QCOMPARE(flagged.ypid(), std::max(ylo, 0.0));
            QVERIFY(!flagged.y1() && !flagged.y2());
            // Under a sensor failure the deviation is not computed: output and variable both show
            // the break value -31000 instead of X - W.
            QCOMPARE(flagged.out(OXw), -31000.0);
            QCOMPARE(flagged.var(VXw), -31000.0);
            return;
        }
        // normal control: the same as a twin without the flag
        ContrsInstance snapshot = *flagged.b();
        ContrsRig twin(m_h, {{PYlo, ylo}, {PFail, fail}});
        twin.set(IX, 5.0);
        twin.cycle(30);
        twin.set(IX, x);
        twin.cycle(20);
        QCOMPARE(int(twin.c().mode), int(ModeAutomatic));
        QCOMPARE(int(snapshot.p.c.mode), int(ModeAutomatic));
        // The twin got the same X sequence without the flag. Equal outputs after 20 cycles mean
        // that the flag alone influenced nothing, not even the controller's history.
        QCOMPARE(twin.ypid(), double(snapshot.Ypid));
        QCOMPARE(twin.out(OXw), double(snapshot.xw));
    }

    void signalDevice()
    {
        // NZ = sh = 2: on at W - X >= 1, off at W - X <= -1
        ContrsRig r(m_h, {{PCfunc, 0}, {PYlo, 7.5}});
        // In the trace strings the number before the colon is the pin: input 4 is X with one value
        // per cycle, output 1 is y1 with one digit per cycle. The first cycle after init still
        // gives 0. W is 20, so 18.5 switches on, 19.5 to 20.9 hold it on, 21.5 switches off, 20.5
        // and 19.1 (W - X = 0.9) hold it off, and 18.5 switches on again.
        r.set(IX, 18.5);
        QCOMPARE(runTraces(r, {"4:18.5,18.5,19.5,20.5,20.9,21.5,20.5,19.1,18.5,18.0"}, {"1:0111100011"}),
                 QString());
        // A signal device has no continuous output, and Ypid shows ylo instead. The unusual 7.5
        // tells this apart from a plain 0.
        QCOMPARE(r.ypid(), 7.5);
        // direct action mirrors it
        ContrsRig d(m_h, {{PCfunc, 0}, {PCact, 1}});
        // With direct action 21.5 switches on and 18.5 switches off; 20.5 and 19.5 lie between the
        // thresholds and keep the last state.
        QCOMPARE(runTraces(d, {"4:21.5,21.5,20.5,19.5,18.5,19.5,21.5"}, {"1:0111001"}), QString());
        QCOMPARE(d.ypid(), 0.0);
        // manual: yinc switches on, ydec off
        ContrsRig m(m_h, {{PCfunc, 0}});
        m.set(IX, 20.0);
        m.variable(VMan, 1);
        m.cycle(2);
        QVERIFY(!m.y1());
        m.variable(VYinc, 1);
        m.cycle();
        QVERIFY(m.y1());
        m.variable(VYinc, 0);
        // Releasing the key does not switch the relay back. The state stays until ydec is pressed.
        m.cycle(5);
        QVERIFY(m.y1());
        m.variable(VYdec, 1);
        m.cycle();
        QVERIFY(!m.y1());
    }

    void pulseWidthModulation()
    {
        // manual 50 %: the heating relay's period is t1 (10 s), half of it on
        ContrsRig r(m_h);
        r.set(IX, 20.0);
        r.variable(VMan, 1);
        r.variable(VYinc, 1);
        // 200 steps of 0.2501 from 0 give 50.02 %.
        r.cycle(200);
        r.variable(VYinc, 0);
        QVERIFY(qAbs(r.ypid() - 50.02) < 1e-3);
        // Three periods pass before counting, so that a pulse begun while the output was still
        // rising does not enter the measurement.
        r.cycle(300);
        QVector<int> rises;
        int on = 0;
        bool last = r.y1();
        // 400 cycles are four periods of 10 s. The distances between rising edges check the
        // period, the count of cycles with y1 on checks the ratio: half of 400 is 200. Four rises
        // are not demanded, since the window may begin in the middle of a pulse.
        for (int i = 0; i < 400; ++i) {
            r.cycle();
            on += r.y1();
            if (r.y1() && !last)
                rises << i;
            last = r.y1();
        }
        QVERIFY(rises.size() >= 3);
        for (int i = 1; i < rises.size(); ++i)
            QVERIFY2(qAbs(rises[i] - rises[i - 1] - 100) <= 2, qPrintable(QString::number(rises[i] - rises[i - 1])));
        QVERIFY2(qAbs(on - 200) <= 4, qPrintable(QString::number(on)));

        // 100 %: on without a break
        ContrsRig full(m_h);
        // The deviation of 120 would ask for about 381 %, so the output sits at yhi = 100 and the
        // relay must not drop at the end of a period.
        full.set(IX, -100.0);
        full.cycle(30);
        QCOMPARE(full.ypid(), 100.0);
        for (int i = 0; i < 300; ++i) {
            full.cycle();
            QVERIFY(full.y1());
        }
        QVERIFY(!full.y2());

        // below 0.1 % nothing accumulates
        ContrsRig tiny(m_h, {{PYhi, 0.09}});
        // The large deviation drives the output to its limit, and yhi = 0.09 keeps it just under
        // the threshold. The 2000 cycles are long enough for a small accumulation to show.
        tiny.set(IX, 0.0);
        for (int i = 0; i < 2000; ++i) {
            tiny.cycle();
            QVERIFY(!tiny.y1());
            QCOMPARE(tiny.c().A, 0);
        }
        QCOMPARE(tiny.ypid(), double(0.09f));
    }

    void threePointCooling()
    {
        // X above W + sh: the output turns negative, y2 pulses with t2, y1 stays off
        ContrsRig r(m_h, {{PCfunc, 3}, {PYlo, -100.0}, {PT2, 20.0}});
        // X lies 15.75 above W, half of the default xp2 of 31.5, which makes the proportional
        // share about -50 %. The integral then carries the output past -50.
        r.set(IX, 35.75);
        int cycles = 0;
        // The cycle limit turns an output that never gets there into a failed check instead of an
        // endless loop.
        while (r.ypid() > -50.0 && cycles < 5000) {
            r.cycle();
            QVERIFY(!r.y1());
            ++cycles;
        }
        QVERIFY2(cycles < 5000, qPrintable(QString::number(r.ypid())));
        QCOMPARE(int(r.c().changeover), int(SideCooling));
        QVector<int> rises;
        bool last = r.y2();
        // 70 s hold at least two full periods of 20 s, enough for two rising edges wherever the
        // window begins.
        for (int i = 0; i < 700; ++i) {
            r.cycle();
            QVERIFY(!r.y1());
            if (r.y2() && !last)
                rises << i;
            last = r.y2();
        }
        QVERIFY(rises.size() >= 2);
        for (int i = 1; i < rises.size(); ++i) {
            const int period = rises[i] - rises[i - 1];
            // t2 = 20 s at 50 to 60 % (t1 would give half of it)
            QVERIFY2(period >= 190 && period <= 260, qPrintable(QString::number(period)));
        }
        QVERIFY(r.ypid() < -50.0);
        // X falls slowly below W - sh: back to heating, y1 pulses and y2
        // rests. (A step would leave the D part's kick in the integral at
        // the bumpless changeover, which then takes minutes to wind out.)
        for (int i = 0; i < 2000; ++i) {
            r.set(IX, 35.75 - 31.5 * i / 2000.0);
            r.cycle();
        }
        cycles = 0;
        // The integral built up while cooling has to wind out before y1 can pulse, so the wait is
        // open-ended up to 300 s.
        while (!r.y1() && cycles < 3000) {
            r.cycle();
            ++cycles;
        }
        QVERIFY2(cycles < 3000, qPrintable(QString::number(r.ypid())));
        QCOMPARE(int(r.c().changeover), int(SideHeating));
        for (int i = 0; i < 300; ++i) {
            r.cycle();
            QVERIFY(!r.y2());
        }
        QVERIFY(r.ypid() > 0.0);
    }

    void starDelta()
    {
        // y2 on at W - X >= sh, off at W - X <= 0; off in manual
        ContrsRig r(m_h, {{PCfunc, 2}});
        // With W = 20 and sh = 2 the trace reads: 17 gives 0 in the first cycle and 1 in the
        // second, 19 (W - X = 1) holds it on, 20.5 switches off, 19 holds it off, and 17.5
        // switches on again. The last state is on, so the manual check below sees it go off.
        QCOMPARE(runTraces(r, {"4:17,17,19,20.5,19,17.5"}, {"2:011001"}), QString());
        r.variable(VMan, 1);
        r.cycle();
        QVERIFY(!r.y2());
        ContrsRig d(m_h, {{PCfunc, 2}, {PCact, 1}});
        QCOMPARE(runTraces(d, {"4:23,23,21,19.5,21,22.5"}, {"2:011001"}), QString());
    }

    void motorStepRelaysNeverTogether()
    {
        ContrsRig r(m_h, {{PCfunc, 4}, {PTt, 60.0}});
        // A fixed seed and plain 32-bit wraparound arithmetic give the same sequence in every run,
        // so a failing cycle number can be reproduced.
        std::uint32_t seed = 12345;
        int open = 0, close = 0;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Bits 16 to 30 give 0 to 32767, so the noise lies from -0.5 to just under 0.5, and X
            // in the last third swings between 18 and 22. The first thirds hold X at 10 and at 30,
            // which drives the motor one way and then the other.
            const double noise = double(seed >> 16 & 0x7fff) / 32768.0 - 0.5;
            const double x = i < 1000 ? 10.0 : i < 2000 ? 30.0 : 20.0 + 4.0 * noise;
            r.set(IX, x);
            r.cycle();
            QVERIFY2(!(r.y1() && r.y2()), qPrintable(QString::number(i)));
            QCOMPARE(r.ypid(), 0.0); // without feedback Ypid shows ylo
            open += r.y1();
            close += r.y2();
        }
        // Without this the interlock check would also pass if neither relay ever moved.
        QVERIFY(open > 0 && close > 0);
    }

    void motorWithFeedback()
    {
        ContrsRig r(m_h, {{PCfunc, 5}, {PYlo, 10.0}, {PYhi, 90.0}});
        r.set(IX, -50.0); // far below W: open
        r.set(IYp, 40.0);
        int open = 0;
        for (int i = 0; i < 200; ++i) {
            r.cycle();
            open += r.y1();
            QVERIFY(!r.y2());
        }
        QVERIFY(open > 0);
        // With feedback Ypid shows the measured position Yp and not a computed output.
        QCOMPARE(r.ypid(), 40.0);
        // The deviation still asks for opening. The position alone stops the relay, because it has
        // reached yhi.
        r.set(IYp, 90.0); // at yhi the open relay stops
        for (int i = 0; i < 50; ++i) {
            r.cycle();
            QVERIFY(!r.y1());
        }
        r.set(IX, 200.0);
        r.set(IYp, 10.0); // at ylo the close relay stops
        for (int i = 0; i < 50; ++i) {
            r.cycle();
            QVERIFY(!r.y2());
        }
        // The same deviation with the position back inside the limits makes the close relay work
        // again, which shows that the position was what stopped it at ylo.
        r.set(IYp, 50.0);
        int close = 0;
        for (int i = 0; i < 50; ++i) {
            r.cycle();
            close += r.y2();
        }
        QVERIFY(close > 0);
        QCOMPARE(r.ypid(), 50.0);
    }

    void modeTransitions_data()
    {
        // One action before each cycle: m/M write 1/0 to the variable man,
        // o/O to off, f/F sensor failure on/off (fail and X -31000), g the
        // flag alone, '.' nothing. Modes after each cycle: A automatic,
        // R tuning requested, S sensor failure, H manual, E end of tuning.
        QTest::addColumn<int>("cfunc");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("modes");
        // One character per cycle in both strings. M is written before the third cycle, which
        // stays H, as does the fourth; the fifth is A. A release therefore shows in automatic two
        // cycles after the cycle that saw it.
        QTest::newRow("manual, 0 leaves through the countdown") << 1 << "m.M.." << "HHHHA";
        QTest::newRow("sensor failure and its countdown") << 1 << "f.F.." << "SSSSA";
        // The first F starts the countdown, which would end in cycle 4, but the f there keeps the
        // failure. After the second F in cycle 6 the countdown runs in full, and automatic returns
        // in cycle 8.
        QTest::newRow("failure returns during the countdown") << 1 << "fF.f.F..." << "SSSSSSSAA";
        QTest::newRow("the flag alone") << 1 << "g.." << "AAA";
        QTest::newRow("a request starts the tuner") << 1 << "o.." << "RRR";
        // Cancelling passes through the end mode for five cycles before automatic returns, longer
        // than the plain countdown after manual or a sensor failure.
        QTest::newRow("off 0 cancels a request") << 1 << "oO....." << "REEEEEA";
        QTest::newRow("manual takes a request over") << 1 << "m.o." << "HHRR";
        QTest::newRow("manual during a request") << 1 << "om..." << "REEEH";
        QTest::newRow("failure during a request") << 1 << "of.F...." << "REEESSSA";
        // Leaving manual with the failure still present goes to S in the same cycle. The countdown
        // only applies to the way back to automatic.
        QTest::newRow("manual outranks failure") << 1 << "fm.M" << "SHHS";
        QTest::newRow("failure while manual") << 1 << "mf.M.F..." << "HHHSSSSAA";
        QTest::newRow("request ignored in failure") << 1 << "fo.F..." << "SSSSSAA";
        QTest::newRow("request in manual with failure") << 1 << "mfo" << "HHH";
        // With cfunc 0 there is nothing to tune, so the mode stays A although the request was
        // written.
        QTest::newRow("signal device clears a request") << 0 << "o.m.M..." << "AAHHHHAA";
    }

    void modeTransitions()
    {
        QFETCH(int, cfunc);
        QFETCH(QString, actions);
        QFETCH(QString, modes);
        ContrsRig r(m_h, {{PCfunc, cfunc}});
        QString got;
        for (QChar a : actions) {
            switch (a.toLatin1()) {
            case 'm': r.variable(VMan, 1); break;
            case 'M': r.variable(VMan, 0); break;
            case 'o': r.variable(VOff, 1); break;
            case 'O': r.variable(VOff, 0); break;
            // Both inputs change together, as one without the other does not count as a sensor
            // failure.
            case 'f': r.set(IFail, 1), r.set(IX, -31000.0); break;
            case 'F': r.set(IFail, 0), r.set(IX, 20.0); break;
            case 'g': r.set(IFail, 1), r.set(IX, 20.0); break;
            default: break;
            }
            r.cycle();
            got += QLatin1Char(modeLetter(r.c().mode));
            // the variables read back their flags
            QCOMPARE(r.var(VMan), double(r.b()->p.b.manual));
            QCOMPARE(r.var(VOff), double(r.b()->p.b.tuneRequest));
            // The request may stand only in the two tuning modes. In any other mode the block has
            // to clear it in the same cycle, or it would start a tuning later, after the manual or
            // failure phase is over.
            QVERIFY(r.c().mode == ModeTuneRequested || r.c().mode == ModeTuning || !r.b()->p.b.tuneRequest);
        }
        for (int i = 0; i < modes.size(); ++i)
            if (modes[i] == QLatin1Char('?'))
                got[i] = QLatin1Char('?');
        QCOMPARE(got, modes);
    }

    void actionAndDerivative_data()
    {
        QTest::addColumn<int>("cact");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("heats");
        QTest::newRow("inverse, X below W") << 0 << 10.0 << true;
        QTest::newRow("inverse, X above W") << 0 << 30.0 << false;
        QTest::newRow("direct, X below W") << 1 << 10.0 << false;
        QTest::newRow("direct, X above W") << 1 << 30.0 << true;
    }

    void actionAndDerivative()
    {
        QFETCH(int, cact);
        QFETCH(double, x);
        QFETCH(bool, heats);
        ContrsRig r(m_h, {{PCact, cact}});
        r.set(IX, x);
        r.cycle(20);
        // A deviation of 10 in the right direction gives over 10 %, in the wrong one exactly ylo =
        // 0. The two comparisons together rule out a value in between, which would mean that both
        // directions act.
        QCOMPARE(r.ypid() > 10.0, heats);
        QCOMPARE(r.ypid() == 0.0, !heats);
    }

    void derivativeInput()
    {
        // A setpoint step below xp/2 (no restart) kicks D on the deviation
        // only; a move of X kicks both.
        for (int cdif : {0, 1}) {
            // The setpoint step of 10 stays below 31.5 / 2 = 15.75. A larger one could restart the
            // controller, and D would then say nothing about cdif.
            ContrsRig r(m_h, {{PCdif, cdif}});
            r.set(IX, 20.0);
            r.cycle(10);
            QCOMPARE(r.c().D, 0.0f);
            r.variable(VWint, 30.0);
            r.cycle();
            if (cdif == 1)
                QVERIFY(r.c().D > 1.0f);
            else
                QCOMPARE(r.c().D, 0.0f);
            // 30 s at constant inputs let the kick of the setpoint step fade, so the second check
            // sees the move of X alone.
            r.cycle(300);
            r.set(IX, 25.0);
            r.cycle();
            QVERIFY2(r.c().D < -1.0f, qPrintable(QString::number(r.c().D)));
        }
    }

    void meanOutputOnFailure_data()
    {
        QTest::addColumn<int>("raise"); // cycles of yinc in manual
        QTest::addColumn<double>("mean");
        // The rows give the output reached in manual: 12 steps of 0.2501 are 3.0012 %. 80 steps
        // are about 20 %, more than a failure may hold, so the mean is capped at 5.
        QTest::newRow("3 %") << 12 << 12 * double(0.2501f);
        QTest::newRow("capped at 5 %") << 80 << 5.0;
    }

    void meanOutputOnFailure()
    {
        QFETCH(int, raise);
        QFETCH(double, mean);
        ContrsRig r(m_h, {{PFail, 2}});
        r.set(IX, 20.0);
        r.variable(VMan, 1);
        // One cycle enters manual before the key is pressed, so that exactly the row's number of
        // steps is counted.
        r.cycle();
        r.variable(VYinc, 1);
        r.cycle(raise);
        r.variable(VYinc, 0);
        r.variable(VMan, 0);
        // Manual is left without a bump at deviation 0, so the controller keeps the manual value
        // as its steady output, and that is what gets averaged.
        r.cycle(600); // 60 s steady at the deviation 0
        QCOMPARE(int(r.c().mode), int(ModeAutomatic));
        r.cycle(20);
        QVERIFY(qAbs(r.c().meanValue - mean) < 1e-3);
        r.set(IFail, 1);
        r.set(IX, -31000.0);
        r.cycle(50);
        QCOMPARE(int(r.c().mode), int(ModeFailure));
        // The bumpless set-back subtracts the deviation of X = -31000 in
        // percent (about 2400) from the integral in float: a few thousandths.
        QVERIFY2(qAbs(r.ypid() - mean) < 1e-2, qPrintable(QString::number(r.ypid())));
        QCOMPARE(r.out(OXw), -31000.0);
        // a deviation beyond the band keeps the timer from running out
        ContrsRig band(m_h, {{PFail, 2}});
        // A deviation of 9 lasts 100 s here, longer than the 60 s that suffice above, and still
        // leaves the mean at 0. An output taken far from the setpoint would be a poor value to
        // hold through a failure.
        band.set(IX, 11.0);
        band.cycle(1000);
        QCOMPARE(band.c().meanValue, 0.0f);
    }

    void notANumberDoesNotStick_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("value");
        QTest::newRow("X NaN") << int(IX) << NaN;
        QTest::newRow("X +inf") << int(IX) << std::numeric_limits<double>::infinity();
        QTest::newRow("X -inf") << int(IX) << -std::numeric_limits<double>::infinity();
        QTest::newRow("Wext NaN") << int(IWextValue) << NaN;
        QTest::newRow("Wext -inf") << int(IWextValue) << -std::numeric_limits<double>::infinity();
    }

    void notANumberDoesNotStick()
    {
        QFETCH(int, input);
        QFETCH(double, value);
        // Each control function has its own output stage, so the bad input is tried with all six.
        for (int cfunc = 0; cfunc <= 5; ++cfunc) {
            ContrsRig r(m_h, {{PCfunc, cfunc}});
            r.set(IWextValue, 20.0);
            // Wext is used only while w_ext is set. The rows for Wext switch it on; in the rows
            // for X it stays off, so that W is wint.
            r.set(IWext, input == IWextValue);
            r.set(IX, 15.0);
            r.cycle(50);
            r.set(input, value);
            r.cycle(5);
            QVERIFY(std::isfinite(r.ypid()));
            // While the input is bad both relays have to be off, whatever the last good state was.
            QVERIFY(!r.y1() && !r.y2());
            r.set(input, input == IX ? 15.0 : 20.0);
            r.cycle(30);
            const ContrsController &c = r.c();
            // These values are carried from one cycle to the next. A single NaN stored in one of
            // them would come back in every later cycle, even with a good input.
            for (float v : {c.I, c.D, c.uPrev, c.vPrev, c.e, c.ePrev, c.y, c.P, c.Q, c.S, c.mean, c.rememberedW})
                QVERIFY2(std::isfinite(v), qPrintable(QString::number(cfunc)));
            QVERIFY(std::isfinite(r.ypid()));
            QVERIFY(std::isfinite(r.out(OXw)));
            // Finite values alone could also come from a controller that has stopped. At X = 15
            // the proportional part gives 500 / 31.5 = 15.9 %, so more than 5 shows that control
            // is working again. The other functions have no computed output in Ypid.
            if (cfunc >= 1 && cfunc <= 3)
                QVERIFY2(r.ypid() > 5.0, qPrintable(QString::number(r.ypid())));
        }
    }

    void tuneBackWritesTheParameters()
    {
        ContrsRig r(m_h);
        r.cycle(3);
        QCOMPARE(int(r.b()->header.changed), 0);
        // what a tuning leaves in the controller: set 0 and the periods
        r.b()->p.b.config.xp1 = 55.5f;
        r.b()->p.b.config.tn1 = 77.0f;
        r.b()->p.b.config.t1 = 4.0f;
        // The new values lie in the block's configuration, not yet in its parameters. The store
        // bits tell the next cycle what to take over, and the cycle clears them so that it happens
        // once.
        r.c().store = StoreSet0 | StoreTuning | StorePeriods;
        r.cycle();
        QCOMPARE(r.c().store, std::uint8_t(0));
        // The changed mark in the header goes up together with the parameters. It has to be reset
        // by whoever reads it; the block does not do so, which is why the test clears it below.
        QCOMPARE(int(r.b()->header.changed), 1);
        QCOMPARE(r.b()->par.xp1, 55.5f);
        QCOMPARE(r.b()->par.xp2, 55.5f); // cfunc 1: cooling follows heating
        QCOMPARE(r.b()->par.tn1, 77.0f);
        QCOMPARE(r.b()->par.t1, 4.0f);
        QCOMPARE(r.b()->par.t2, 4.0f);
        // a store without set 0 writes nothing back
        r.b()->header.changed = 0;
        // Different store bits share the same byte. Only a store that includes set 0 may touch the
        // parameters.
        r.c().store = StoreLimits;
        r.cycle();
        QCOMPARE(int(r.b()->header.changed), 0);
    }

    void damagedSettings_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");
        QTest::newRow("cfunc 9") << int(PCfunc) << 9.0;
        QTest::newRow("cfunc -1") << int(PCfunc) << -1.0;
        QTest::newRow("fail 1") << int(PFail) << 1.0;
        QTest::newRow("cact 7") << int(PCact) << 7.0;
        // rngl is -100 by default, so the range becomes 0. The percent conversion divides by the
        // range and has to cope with that.
        QTest::newRow("rngh = rngl") << int(PRngh) << -100.0;
        QTest::newRow("yhi below ylo") << int(PYhi) << -50.0;
    }

    void damagedSettings()
    {
        QFETCH(int, parameter);
        QFETCH(double, value);
        ContrsRig r(m_h, {{parameter, value}});
        // The sequence takes the damaged setting through normal control, a sensor failure and the
        // way back, so each of these paths meets it.
        r.set(IX, 10.0);
        r.cycle(100);
        r.set(IFail, 1);
        r.set(IX, -31000.0);
        r.cycle(10);
        r.set(IFail, 0);
        r.set(IX, 25.0);
        r.cycle(100);
        QVERIFY(std::isfinite(r.ypid()));
        const ContrsInstance *b = r.b();
        // Taking the smaller and the larger of the two limits makes the check hold for swapped
        // limits too: with yhi = -50 and ylo = 0 the output has to lie between -50 and 0.
        QVERIFY(b->ypid >= std::min(b->par.ylo, b->par.yhi) && b->ypid <= std::max(b->par.ylo, b->par.yhi));
        // An unknown control function must not drive a relay.
        if (parameter == PCfunc)
            QVERIFY(!r.y1() && !r.y2());
        // a damaged mode byte starts over in automatic
        r.c().mode = 77;
        r.cycle();
        QCOMPARE(int(r.c().mode), int(ModeAutomatic));
    }

    // ---- peers ----

    void matchesTheFloat32Reference()
    {
        // Fixed X sequences: a setpoint step, a ramp, seeded noise, a change
        // of yhi and a manual phase at fixed cycles.
        const int n = 1500;
        struct Case {
            QString name;
            QMap<int, double> par;
        };
        const QVector<Case> cases = {{"defaults", {}},
                                     {"narrow range", {{PRngl, 0.0}, {PRngh, 200.0}, {PXp1, 12.0}, {PTn1, 40.0}, {PTv1, 8.0}, {PT1, 5.0}}},
                                     {"ylo negative", {{PYlo, -30.0}, {PTv1, 1.0}, {PT1, 20.0}}}};
        QJsonArray peerCases;
        QVector<QVector<double>> xs, ws, yhis, mans, yincs, ydecs;
        std::uint32_t seed = 4711;
        for (int k = 0; k < cases.size(); ++k) {
            // In man a -1 means that nothing is written in that cycle. The variable is written
            // just twice, 1 at cycle 1000 and 0 at 1200, so the block's own handling of it is
            // tested in between.
            QVector<double> x(n), w(n), yhi(n), man(n, -1), yinc(n, 0), ydec(n, 0);
            for (int i = 0; i < n; ++i) {
                // The top 24 of the 32 bits give noise from -0.5 to just under 0.5. The seed runs
                // on from case to case, so each case gets different noise, but the same one in
                // every run.
                seed = seed * 1664525u + 1013904223u;
                const double noise = double(seed >> 8) / double(1u << 24) - 0.5;
                w[i] = i < 100 ? 20.0 : i < 900 ? 60.0 : 40.0;
                // the fall at 900 (change 20 > xp/2, xw -10 < xp/2) restarts
                x[i] = i < 200 ? 20.0 : i < 600 ? 20.0 + 0.1 * (i - 200) : i < 880 ? 58.0 + 3.0 * noise : 30.0 + 0.5 * noise;
                // Lowering yhi to 60 for 30 s tests the output limit while the integral is
                // running, and the release afterwards.
                yhi[i] = i >= 400 && i < 700 ? 60.0 : 100.0;
            }
            man[1000] = 1;
            // 40 steps up are about 10 %, 30 steps down about 7.5 %. The gaps between them check
            // that the value holds.
            for (int i = 1010; i < 1050; ++i)
                yinc[i] = 1;
            for (int i = 1100; i < 1130; ++i)
                ydec[i] = 1;
            man[1200] = 0;
            const QMap<int, double> &p = cases[k].par;
            // The reference has no defaults to fall back on here; it gets each value explicitly.
            // The fallbacks repeat the block's defaults from the descriptor table and have to
            // follow them.
            QJsonObject par{{"rngl", p.value(PRngl, -100.0)}, {"rngh", p.value(PRngh, 1200.0)}, {"xp1", p.value(PXp1, 31.5)},
                            {"tn1", p.value(PTn1, 144.0)},   {"tv1", p.value(PTv1, 24.0)},    {"t1", p.value(PT1, 10.0)},
                            {"sh", 2.0},                     {"ylo", p.value(PYlo, 0.0)}};
            auto arr = [](const QVector<double> &v) {
                QJsonArray a;
                for (double d : v)
                    a << d;
                return a;
            };
            peerCases << QJsonObject{{"par", par},      {"x", arr(x)},       {"w", arr(w)},      {"yhi", arr(yhi)},
                                     {"man", arr(man)}, {"yinc", arr(yinc)}, {"ydec", arr(ydec)}};
            xs << x, ws << w, yhis << yhi, mans << man, yincs << yinc, ydecs << ydec;
        }
        const QJsonArray theirs = runPeer(QStringLiteral("contrspeer.py"), QJsonDocument(peerCases).toJson(QJsonDocument::Compact));
        // A failed peer run gives an empty array, which stops the test here before a missing entry
        // is read as 0.
        QCOMPARE(theirs.size(), cases.size());
        for (int k = 0; k < cases.size(); ++k) {
            ContrsRig r(m_h, cases[k].par);
            const QJsonObject ref = theirs[k].toObject();
            const QJsonArray ypid = ref["ypid"].toArray(), xw = ref["xw"].toArray(), y1 = ref["y1"].toArray(),
                             near = ref["near"].toArray();
            const double range = cases[k].par.value(PRngh, 1200.0) - cases[k].par.value(PRngl, -100.0);
            int mismatched = 0;
            for (int i = 0; i < n; ++i) {
                // The writes come before the cycle, in step with the reference, which takes
                // element i of each sequence for cycle i.
                r.variable(VWint, ws[k][i]);
                r.parameter(PYhi, yhis[k][i]);
                if (mans[k][i] >= 0)
                    r.variable(VMan, mans[k][i]);
                r.variable(VYinc, yincs[k][i]);
                r.variable(VYdec, ydecs[k][i]);
                r.set(IX, xs[k][i]);
                r.cycle();
                const QString where = QStringLiteral("%1, cycle %2").arg(cases[k].name).arg(i);
                // The tolerance is 0.01 % of output. For the deviation below it scales with the
                // range: 0.13 at a range of 1300, 0.02 at 200.
                QVERIFY2(qAbs(r.ypid() - ypid[i].toDouble()) <= 1e-4 * 100.0,
                         qPrintable(where + QStringLiteral(": Ypid %1, reference %2").arg(r.ypid()).arg(ypid[i].toDouble())));
                QVERIFY2(qAbs(r.out(OXw) - xw[i].toDouble()) <= 1e-4 * range, qPrintable(where));
                if (int(r.y1()) != y1[i].toInt()) {
                    // The reference marks the cycles in which its pulse generator was close to a
                    // switching threshold. There a rounding difference may move an edge by a
                    // cycle; anywhere else a different y1 is an error. Fewer than five such cycles
                    // are tolerated per case.
                    QVERIFY2(near[i].toBool(), qPrintable(where + QStringLiteral(": y1 differs away from a threshold")));
                    ++mismatched;
                }
            }
            QVERIFY(mismatched < 5);
            QCOMPARE(int(r.c().mode), int(ModeAutomatic));
        }
    }

    void derivativeMatchesLfilter()
    {
        // On a v sequence without restarts (constant setpoint), D equals
        // lfilter([4a, -4a], [1, -a]) from the first cycle after the restart.
        const int n = 600;
        ContrsRig r(m_h, {{PTv1, 30.0}});
        QVector<double> v, d;
        std::uint32_t seed = 99;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = double(seed >> 8) / double(1u << 24) - 0.5;
            // X rises by 0.05 per cycle for 20 s and then jitters by up to 1 around 30. The ramp
            // shows the steady response, the noise the fast one.
            r.set(IX, 20.0 + (i < 200 ? 0.05 * i : 10.0 + 2.0 * noise));
            r.cycle();
            v << double(r.c().e);
            d << double(r.c().D);
        }
        QJsonArray seq;
        // The filter starts from rest, so the first value is taken off the whole sequence. The
        // sequence also begins at cycle 1, which is why d[i] is compared with ref[i - 1] below.
        for (int i = 1; i < n; ++i)
            seq << v[i] - v[0];
        const QJsonArray theirs = runPeer(QStringLiteral("contrspeer.py"),
                                          QJsonDocument(QJsonArray{QJsonObject{{"mode", "dpart"}, {"tv", 30.0}, {"v", seq}}})
                                              .toJson(QJsonDocument::Compact));
        QCOMPARE(theirs.size(), 1);
        const QJsonArray ref = theirs[0].toArray();
        QCOMPARE(ref.size(), n - 1);
        QCOMPARE(d[0], 0.0);
        for (int i = 1; i < n; ++i) {
            const double want = ref[i - 1].toDouble();
            // The absolute part keeps the check usable where the value passes through 0 and a
            // purely relative tolerance would shrink to nothing.
            QVERIFY2(qAbs(d[i] - want) <= 1e-4 + 1e-4 * qAbs(want),
                     qPrintable(QStringLiteral("cycle %1: %2, lfilter %3").arg(i).arg(d[i]).arg(want)));
        }
    }

    // ---- PLANT ----

    void plantCases_data()
    {
        QTest::addColumn<QVector<double>>("parameters"); // x0 x100 kp1 tu1 tg1 kp2 tu2 tg2
        QTest::addColumn<int>("heat");
        QTest::addColumn<int>("cool");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("settled"); // X after 60000 cycles (100 minutes)
        const QVector<double> defaults{20, 1200, 1.5, 30, 600, 1.5, 30, 600};
        // The settled value follows from X = x0 + (x100 - x0) / 100 * (kp1 * (100 * y1 + Y) - kp2
        // * 100 * y2), as the rows show. For y1 and Y = 20 with kp1 = 0.5 and the span 100 this is
        // 0.5 * 120 = 60; for the unequal branches it is 100 - 50 = 50.
        QTest::newRow("at rest") << defaults << 0 << 0 << 0.0 << 20.0;
        QTest::newRow("y1") << defaults << 1 << 0 << 0.0 << 20.0 + 1.5 * 1180.0;
        QTest::newRow("y1 and y2, equal branches") << defaults << 1 << 1 << 0.0 << 20.0;
        QTest::newRow("y2") << defaults << 0 << 1 << 0.0 << 20.0 - 1.5 * 1180.0;
        QTest::newRow("Y 50") << defaults << 0 << 0 << 50.0 << 20.0 + 0.75 * 1180.0;
        QTest::newRow("y1 and Y 20") << QVector<double>{0, 100, 0.5, 10, 200, 1, 10, 200} << 1 << 0 << 20.0 << 60.0;
        QTest::newRow("unequal branches") << QVector<double>{0, 100, 1.0, 5, 150, 0.5, 60, 120} << 1 << 1 << 0.0 << 50.0;
    }

    void plantCases()
    {
        QFETCH(QVector<double>, parameters);
        QFETCH(int, heat);
        QFETCH(int, cool);
        QFETCH(double, y);
        QFETCH(double, settled);
        SignalRig rig(m_h, Plant, {0, 1, 2});
        QVERIFY(rig.ok());
        for (int i = 0; i < parameters.size(); ++i)
            rig.parameter(i, parameters[i]);
        rig.set(0, heat);
        rig.set(1, cool);
        rig.set(2, y);
        rig.init();
        rig.cycle();
        QCOMPARE(rig.out(0), parameters[0]); // the first step moves s1 only
        rig.cycle(59999);
        // The tolerance is 0.1 % of the settled value, but not less than 0.001, so that a target
        // near 0 can still be met.
        QVERIFY2(qAbs(rig.out(0) - settled) <= 1e-3 * qMax(1.0, qAbs(settled)),
                 qPrintable(QString::number(rig.out(0), 'g', 9)));
        if (heat == cool && y == 0.0 && parameters[2] == parameters[5])
            QCOMPARE(rig.out(0), parameters[0]); // exactly: the branches cancel
    }

    void plantReadsItsParametersAtInit()
    {
        SignalRig rig(m_h, Plant, {0});
        rig.set(0, 1);
        rig.init();
        rig.cycle(100);
        const double before = rig.out(0);
        // New values written during operation have to wait for the next init. If x0 were read in
        // each cycle, X would jump by 480 at once; the check allows one cycle's ordinary rise of
        // less than 1.
        rig.parameter(0, 500.0); // x0
        rig.parameter(2, 50.0);  // kp1
        rig.cycle();
        QVERIFY(rig.out(0) > before && rig.out(0) < before + 1.0);
        rig.init();
        rig.cycle();
        QCOMPARE(rig.out(0), 500.0);
        rig.cycle(100);
        // The gain is 50 / 1.5 = 33.3 times as large, the span 700 / 1180 = 0.59 times, so the
        // rise after the new init is about 20 times the first one. More than 10 times is enough to
        // show that both parameters arrived.
        QVERIFY(rig.out(0) - 500.0 > 10.0 * (before - 20.0));
    }

    void plantFitAgainstScipy()
    {
        // Fitted pairs give back Tu and Tg by the inflection tangent; a ratio
        // above 0.1 keeps Tu and Tg as the time constants.
        const struct {
            float tu, tg;
            double tolerance;
        } cases[] = {{30, 600, 0.005}, {60, 600, 0.005}, {30, 300, 0.005}, {10, 1000, 0.01}};
        QJsonArray peerCases;
        QVector<std::pair<float, float>> fitted;
        for (const auto &c : cases) {
            float t1 = 0, t2 = 0;
            const int halvings = plantFit(c.tu, c.tg, &t1, &t2);
            // Zero halvings would mean that no fit took place, and reaching the maximum that the
            // search was cut off. Ratios of exactly 0.1, as in 60/600, still belong to the fitted
            // ones.
            QVERIFY(halvings > 0 && halvings < PlantMaxHalvings);
            QVERIFY(t1 != c.tu || t2 != c.tg);
            fitted.append({t1, t2});
            peerCases << QJsonObject{{"mode", "tangent"}, {"t1", double(t1)}, {"t2", double(t2)}};
        }
        const QJsonArray theirs = runPeer(QStringLiteral("plantpeer.py"), QJsonDocument(peerCases).toJson(QJsonDocument::Compact));
        QCOMPARE(theirs.size(), int(std::size(cases)));
        for (int i = 0; i < theirs.size(); ++i) {
            const QJsonObject o = theirs[i].toObject();
            const QString where = QStringLiteral("%1/%2: T1 %3, T2 %4, Tu %5, Tg %6")
                                      .arg(cases[i].tu).arg(cases[i].tg).arg(fitted[i].first).arg(fitted[i].second)
                                      .arg(o["tu"].toDouble()).arg(o["tg"].toDouble());
            // The peer builds the step response of the two fitted lags and reads Tu and Tg from
            // it. The fit is thus checked by going back to its inputs, not by comparing time
            // constants.
            QVERIFY2(qAbs(o["tu"].toDouble() / cases[i].tu - 1.0) <= cases[i].tolerance, qPrintable(where));
            QVERIFY2(qAbs(o["tg"].toDouble() / cases[i].tg - 1.0) <= cases[i].tolerance, qPrintable(where));
        }
        float t1 = 0, t2 = 0;
        // 60/120 is a ratio of 0.5. No search takes place, and the inputs come back unchanged, so
        // the comparison can be exact.
        QCOMPARE(plantFit(60, 120, &t1, &t2), 0);
        QCOMPARE(t1, 60.0f);
        QCOMPARE(t2, 120.0f);
        // the same fit in the block, at its first cycle
        SignalRig rig(m_h, Plant, {});
        // The block's defaults are 30 and 600 for both branches, the first of the cases above, so
        // both have to end at fitted[0].
        rig.init();
        PlantInstance *b = rig.block<PlantInstance>();
        QCOMPARE(int(b->firstCycle), 1);
        rig.cycle();
        QCOMPARE(int(b->firstCycle), 0);
        QCOMPARE(b->heating.t1, fitted[0].first);
        QCOMPARE(b->heating.t2, fitted[0].second);
        QCOMPARE(b->cooling.t2, fitted[0].second);
    }

    void plantFitSweep()
    {
        // The bisections end at their tolerances, far from the guard.
        int most = 0;
        for (int tu = 1; tu <= 60; ++tu) {
            // The balance time grows by 10 % per step, which covers the wide range evenly in ratio
            // with 47 values. The last of them is about 9600, so the upper limit 10000 is fitted
            // separately after the loop.
            for (double tg = 120.0; tg <= 10000.0; tg *= 1.1) {
                float t1 = 0, t2 = 0;
                const int n = plantFit(float(tu), float(tg), &t1, &t2);
                QVERIFY2(n < PlantMaxHalvings, qPrintable(QStringLiteral("%1/%2").arg(tu).arg(tg)));
                // The smaller time constant has to come first, and neither may be 0, since the
                // Euler step divides by them.
                QVERIFY(std::isfinite(t1) && std::isfinite(t2) && t1 > 0.0f && t2 > t1);
                most = std::max(most, n);
            }
            float t1 = 0, t2 = 0;
            QVERIFY(plantFit(float(tu), 10000.0f, &t1, &t2) < PlantMaxHalvings);
        }
        // The largest count has to stay below half of the guard, so that the guard never decides a
        // result within the permitted times.
        QVERIFY2(most < 100, qPrintable(QString::number(most)));
    }

    void plantEulerAgainstScipy()
    {
        // X under y1 against dlsim of the Euler recurrence and against the
        // continuous step response.
        const int n = 30000;
        SignalRig rig(m_h, Plant, {0});
        rig.set(0, 1);
        rig.init();
        QVector<double> x;
        for (int i = 0; i < n; ++i) {
            rig.cycle();
            x << rig.out(0);
        }
        const PlantInstance *b = rig.block<PlantInstance>();
        // The peer gets the constants the block has fitted, not tu1 and tg1, so this test checks
        // the integration alone and does not depend on the fit. A relay that is on drives the
        // branch with 100.
        const QJsonObject c{{"mode", "euler"}, {"t1", double(b->heating.t1)}, {"t2", double(b->heating.t2)},
                            {"gain", 1.5},     {"drive", 100.0},                {"n", n},
                            {"h", 0.1}};
        const QJsonArray theirs = runPeer(QStringLiteral("plantpeer.py"), QJsonDocument(QJsonArray{c}).toJson(QJsonDocument::Compact));
        QCOMPARE(theirs.size(), 1);
        const QJsonArray euler = theirs[0].toObject()["euler"].toArray();
        const QJsonArray continuous = theirs[0].toObject()["continuous"].toArray();
        QCOMPARE(euler.size(), n);
        // The peer's output is the branch value, which ends at 1.5 * 100 = 150. Times 11.8 this is
        // a final rise of 1770 in X.
        const double span = 1180.0 / 100.0; // X per unit of branch output
        const double final = 150.0 * span;
        for (int i = 0; i < n; ++i) {
            const double rise = x[i] - 20.0;
            // The same recurrence has to agree within 0.18. The continuous solution below may
            // differ by up to 17.7, because steps of 0.1 s are an approximation of it.
            QVERIFY2(qAbs(rise - euler[i].toDouble() * span) <= 1e-4 * final,
                     qPrintable(QStringLiteral("cycle %1: %2, dlsim %3").arg(i).arg(rise).arg(euler[i].toDouble() * span)));
            QVERIFY2(qAbs(rise - continuous[i].toDouble() * span) <= 0.01 * final, qPrintable(QString::number(i)));
        }
    }

    void plantDamagedTimes_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");
        // These values lie outside the parameter limits, as a damaged file could hold them. The
        // last row reverses the order of the two times, which the fit otherwise relies on.
        QTest::newRow("tg1 0") << 4 << 0.0;
        QTest::newRow("tu1 0") << 3 << 0.0;
        QTest::newRow("tu1 NaN") << 3 << NaN;
        QTest::newRow("tg2 negative") << 7 << -5.0;
        QTest::newRow("tu1 above tg1") << 3 << 20000.0;
    }

    void plantDamagedTimes()
    {
        QFETCH(int, parameter);
        QFETCH(double, value);
        SignalRig rig(m_h, Plant, {0, 1});
        rig.parameter(parameter, value);
        // Both relays are on, so that the damaged branch is driven whichever of the two it is.
        rig.set(0, 1);
        rig.set(1, 1);
        rig.init();
        rig.cycle(2000);
        QVERIFY(std::isfinite(rig.out(0)));
        const PlantInstance *b = rig.block<PlantInstance>();
        // 0.1 s is the step length. With a time constant of at least that, a step covers at most
        // the whole distance to its target and the lag cannot swing up.
        for (const PlantBranch *branch : {&b->heating, &b->cooling})
            QVERIFY(branch->t1 >= 0.1f && branch->t2 >= 0.1f && std::isfinite(branch->s2));
    }

    // ---- self-tuning ----

    void closedLoopTuning()
    {
        // CONTRS (cfunc 1, wint 600) tunes itself against PLANT's defaults.
        QVERIFY(m_h.layout({Contrs, Plant}));
        // Closes the loop: PLANT's output goes to X, and the two relays go to the heating and the
        // cooling input.
        QVERIFY(m_h.connect(1, IX, 2, 0));
        QVERIFY(m_h.connect(2, 0, 1, OY1));
        QVERIFY(m_h.connect(2, 1, 1, OY2));
        m_h.initAll();
        // wint is a variable that init sets to 20, so the setpoint has to be written after
        // initAll.
        m_h.write(1, BlockClassVariable, VWint, 600.0);
        m_h.cycle(10);
        m_h.write(1, BlockClassVariable, VOff, 1);
        ContrsInstance *b = m_h.instanceAs<ContrsInstance>(1);
        const float xp1 = b->par.xp1;
        int cycles = 0;
        m_h.cycle();
        // A reference into the running block, so the loop below sees each change of state without
        // fetching it again.
        const ContrsTuning &t = b->p.c.tune;
        QVERIFY(t.active);
        // the identification's input, for the replay: the frozen start
        // values and X% of every identifying cycle
        QJsonObject replay;
        QJsonArray xs;
        bool identifying = false;
        float tuAtEnd = 0, vmaxAtEnd = 0;
        int detailAtEnd = -1;
        while (t.active && cycles < 200000) {
            // Count and state are noted before the cycle. The cycle that starts the identification
            // changes both, and the replay needs the count as it stood at the step.
            const int countBefore = t.c;
            const std::uint8_t stateBefore = t.state;
            m_h.cycle();
            ++cycles;
            if (stateBefore == TuneHeatingWait && t.state == TuneHeatingIdent) {
                identifying = true;
                // These values are frozen when the step is made and form the replay's starting
                // point. The span is rngh - rngl = 1300. The controller parameters are taken now
                // because the tuning overwrites them at its end.
                replay = QJsonObject{{"b", double(b->p.c.w.tuneBand)}, {"xf", double(t.xf)}, {"slope", double(t.slope)},
                                     {"c", countBefore},  {"wref", double(t.wRef)}, {"dy", double(t.dy)},
                                     {"yb", double(t.yb)}, {"span", 1300.0},        {"tn", double(b->par.tn1)},
                                     {"tv", double(b->par.tv1)}, {"motor", false},  {"tt", 60.0}};
            }
            if (identifying) {
                // The cycle that enters the identification and the one that ends it both
                // contribute a sample. The replay has to see the same number, which is checked
                // below through its sample count.
                xs << double(b->p.c.xPercent);
                if (t.phase != PhaseIdentifying) {
                    identifying = false;
                    // The results are copied in the very cycle that ends the identification,
                    // before later stages of the tuning can change these members.
                    tuAtEnd = t.tu;
                    vmaxAtEnd = t.vmax;
                    detailAtEnd = t.detail;
                }
            }
        }
        qInfo("tuning: %d cycles, detail %d, delay %.1f s, rise %.1f s, xp %.2f, tn %.1f, tv %.1f, t1 %.2f",
              cycles, t.heat.detail, double(t.heat.delay), double(t.heat.rise), double(b->par.xp1),
              double(b->par.tn1), double(b->par.tv1), double(b->par.t1));
        QVERIFY(cycles < 200000);
        // Either of these two result codes is accepted here; tuningCases covers codes that belong
        // to failures.
        QVERIFY2(t.heat.detail == 1 || t.heat.detail == 2, qPrintable(QString::number(t.heat.detail)));
        QCOMPARE(int(b->header.changed), 1);
        QVERIFY(b->par.xp1 != xp1);
        QVERIFY(b->par.xp1 >= 1.0f && b->par.xp1 <= 999.9f);
        QVERIFY(b->par.tn1 >= 1.0f && b->par.tn1 <= 9999.0f);
        QVERIFY(b->par.tv1 >= 1.0f && b->par.tv1 <= 9999.0f);
        QVERIFY(b->par.t1 >= 0.4f);
        // The mode follows the end of the tuning one cycle later, together with the cleared
        // request.
        m_h.cycle();
        QCOMPARE(int(b->p.c.mode), int(ModeAutomatic));
        QCOMPARE(m_h.value(1, BlockClassVariable, VOff), 0.0);

        // the delay against scipy's inflection tangent of the fitted branch
        const PlantInstance *plant = m_h.instanceAs<PlantInstance>(2);
        const QJsonArray theirs = runPeer(
            QStringLiteral("plantpeer.py"),
            QJsonDocument(QJsonArray{QJsonObject{{"mode", "tangent"}, {"t1", double(plant->heating.t1)}, {"t2", double(plant->heating.t2)}}})
                .toJson(QJsonDocument::Compact));
        QCOMPARE(theirs.size(), 1);
        const double tu = theirs[0].toObject()["tu"].toDouble();
        // The reference is the tangent of the two lags as fitted, so an error of the fit does not
        // count against the tuner. The delay may be off by 20 %.
        QVERIFY2(qAbs(double(t.heat.delay) / tu - 1.0) <= 0.2,
                 qPrintable(QStringLiteral("delay %1 s, tangent %2 s").arg(double(t.heat.delay)).arg(tu)));

        // the float32 replay of the identification and the rule
        replay["x"] = xs;
        const QJsonArray again = runPeer(QStringLiteral("tunepeer.py"), QJsonDocument(QJsonArray{replay}).toJson(QJsonDocument::Compact));
        QCOMPARE(again.size(), 1);
        const QJsonObject r = again[0].toObject();
        auto relative = [](double a, double b) { return qAbs(a - b) <= 1e-4 * qMax(qAbs(a), qAbs(b)); };
        QCOMPARE(r["detail"].toInt(), detailAtEnd);
        // Equal sample counts show that the replay found its end at the same cycle. Only then are
        // the results that follow worth comparing.
        QCOMPARE(r["samples"].toInt(), xs.size());
        // The delay may differ by one unit in absolute terms, while the other results are compared
        // relatively to 0.01 %.
        QVERIFY2(qAbs(r["tu"].toDouble() - double(tuAtEnd)) <= 1.0, qPrintable(QString::number(r["tu"].toDouble())));
        QVERIFY2(relative(r["vmax"].toDouble(), double(vmaxAtEnd)), qPrintable(QString::number(r["vmax"].toDouble())));
        QVERIFY2(relative(r["xp"].toDouble(), double(b->par.xp1)), qPrintable(QString::number(r["xp"].toDouble())));
        QVERIFY2(relative(r["tn"].toDouble(), double(b->par.tn1)), qPrintable(QString::number(r["tn"].toDouble())));
        QVERIFY2(relative(r["tv"].toDouble(), double(b->par.tv1)), qPrintable(QString::number(r["tv"].toDouble())));
        QVERIFY2(relative(r["period"].toDouble(), double(b->par.t1)), qPrintable(QString::number(r["period"].toDouble())));
    }

    void tuningCases_data()
    {
        // X held by the test (no process): W 600 is 53.8 % of the range, D10 10 %.
        QTest::addColumn<ParameterMap>("parameters");
        // In percent of the range, W = 600 is 700 / 1300 = 53.8 and X = 535 is 48.8, so 5 below. X
        // = 795 is 68.8, so 15 above, and the 13 by which X falls after the step are 1 %.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("dropAfterStep"); // X falls by this once identifying
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("detail");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code"); // the heating result code the mode logic reads
        QTest::newRow("yhi 3: a step of 3 %") << ParameterMap{{PYhi, 3.0}} << 20.0 << 0.0 << 2000 << int(PhaseFailed)
                                              << 7 << int(TuneEnded) << 7;
        QTest::newRow("at rest 5 % below: waiting") << ParameterMap{} << 535.0 << 0.0 << 5000 << int(PhaseWaiting)
                                                    << 8 << int(TuneHeatingWait) << 8;
        // a failed wait leaves the heating record empty
        QTest::newRow("at rest 5 % below: the count runs out") << ParameterMap{} << 535.0 << 0.0 << 37000
                                                               << int(PhaseFailed) << 8 << int(TuneEnded) << 0;
        // Two cycles suffice for the failure. The phase has failed already while the state still
        // shows the heating wait, so a longer run would give a different row.
        QTest::newRow("15 % above: at once") << ParameterMap{} << 795.0 << 0.0 << 2 << int(PhaseFailed) << 8
                                             << int(TuneHeatingWait) << 0;
        QTest::newRow("falling after the step") << ParameterMap{} << 20.0 << 13.0 << 2000 << int(PhaseFailed) << 3
                                                << int(TuneEnded) << 3;
        // The run of 38000 cycles leaves room for the 36000 samples and for what comes before the
        // step.
        QTest::newRow("no response: no maximum in 36000 samples")
            << ParameterMap{} << 20.0 << 0.0 << 38000 << int(PhaseFailed) << 4 << int(TuneEnded) << 4;
    }

    void tuningCases()
    {
        // The alias is needed here: the comma in QMap<int, double> would split the macro's
        // arguments.
        QFETCH(ParameterMap, parameters);
        QFETCH(double, x);
        QFETCH(double, dropAfterStep);
        QFETCH(int, cycles);
        QFETCH(int, phase);
        QFETCH(int, detail);
        QFETCH(int, state);
        QFETCH(int, code);
        ContrsRig r(m_h, parameters);
        r.variable(VWint, 600.0);
        r.set(IX, x);
        r.cycle(5);
        r.variable(VOff, 1);
        // Taken before the first tuning cycle. The byte comparison below then shows that a failed
        // or waiting tuning has left each parameter alone.
        const ContrsParameters before = r.b()->par;
        for (int i = 0; i < cycles; ++i) {
            // X falls only once the step has been made. A fall before that would change the wait
            // instead of the identification.
            if (r.c().tune.state == TuneHeatingIdent && dropAfterStep != 0.0)
                r.set(IX, x - dropAfterStep);
            r.cycle();
        }
        const ContrsTuning &t = r.c().tune;
        QCOMPARE(int(t.phase), phase);
        QCOMPARE(int(t.detail), detail);
        QCOMPARE(int(t.state), state);
        // A failed tuning does not end by itself: it stays active, the request stands and the mode
        // remains "requested" until the operator clears off.
        QVERIFY(t.active);
        QCOMPARE(int(r.c().mode), int(ModeTuneRequested));
        QCOMPARE(r.var(VOff), 1.0);
        QVERIFY(std::memcmp(&before, &r.b()->par, sizeof before) == 0);
        QCOMPARE(int(r.b()->header.changed), 0);
        QCOMPARE(int(t.heatCode), code);
        if (state == TuneEnded)
            QCOMPARE(r.ypid(), 0.0); // the start output, held
        // clearing the request ends the tuning
        r.variable(VOff, 0);
        // Ten cycles are enough for the end mode, which takes five after a cancelled request, and
        // for the return to automatic.
        r.cycle(10);
        QVERIFY(!t.active);
        QCOMPARE(int(t.state), int(TuneIdle));
        QVERIFY(!t.hold);
        QCOMPARE(int(r.c().mode), int(ModeAutomatic));
    }

    void motorKindClosesFirst()
    {
        // cfunc 4: the motor runs fully closed (110 % of its travel) before
        // the heating wait; tt 60 s is 6 cycles per %.
        ContrsRig r(m_h, {{PCfunc, 4}});
        r.variable(VWint, 600.0);
        r.set(IX, 20.0);
        r.cycle(5);
        r.variable(VOff, 1);
        r.cycle();
        const ContrsTuning &t = r.c().tune;
        QCOMPARE(int(t.state), int(TuneMotorClosing));
        int closing = 0;
        // The loop ends when the state changes; the limit of 2000 keeps a motor that never
        // finishes from hanging the test.
        for (int i = 0; i < 2000 && t.state == TuneMotorClosing; ++i) {
            r.cycle();
            QVERIFY(!r.y1());
            closing += r.y2();
        }
        QCOMPARE(int(t.state), int(TuneHeatingWait));
        // 110 % at 6 cycles per % are 660 cycles. The two spare cycles cover the ones at the
        // beginning and the end of the phase.
        QVERIFY2(qAbs(closing - 660) <= 2, qPrintable(QString::number(closing)));
        QVERIFY(!r.y2());
    }

    void signalDeviceNeverTunes()
    {
        ContrsRig r(m_h, {{PCfunc, 0}});
        r.variable(VOff, 1);
        r.cycle(3);
        // The request is dropped and no tuning starts, so off reads 0 again instead of staying set
        // without effect.
        QVERIFY(!r.c().tune.active);
        QCOMPARE(r.var(VOff), 0.0);
    }

    // CONTRS (cfunc 3, ylo -100) with PLANT: until the heating side is tuned.
    ContrsInstance *heatingTuned()
    {
        // a NOT (3, reads true) and a GAP (4) stand by for a sensor break
        if (!m_h.layout({Contrs, Plant, 61, 20}) || !m_h.connect(1, IX, 2, 0) || !m_h.connect(2, 0, 1, OY1) ||
            !m_h.connect(2, 1, 1, OY2))
            return nullptr;
        // This helper returns a value, so Qt Test does not run it as a test of its own. The
        // parameters come before initAll, setpoint and request after it. A null result means that
        // the layout failed or the cooling wait was not reached within 100000 cycles.
        m_h.write(1, BlockClassParameter, PCfunc, 3);
        m_h.write(1, BlockClassParameter, PYlo, -100.0);
        m_h.initAll();
        m_h.write(1, BlockClassVariable, VWint, 600.0);
        m_h.cycle(10);
        m_h.write(1, BlockClassVariable, VOff, 1);
        ContrsInstance *b = m_h.instanceAs<ContrsInstance>(1);
        for (int i = 0; i < 100000 && b->p.c.tune.state != TuneCoolingWait; ++i)
            m_h.cycle();
        return b->p.c.tune.state == TuneCoolingWait ? b : nullptr;
    }

    void coolingStepAfterHeating()
    {
        ContrsInstance *b = heatingTuned();
        QVERIFY(b);
        const ContrsTuning &t = b->p.c.tune;
        QCOMPARE(int(t.heat.detail), 1);
        QCOMPARE(int(b->header.changed), 1); // the heating results are written back at once
        // Copied, because the value is a reference for the distance X covers later, while the
        // tuning state goes on changing.
        const float start = t.xs;
        QCOMPARE(t.wRef, start);
        // the controller runs on the new values until steady and far enough above
        int i = 0;
        for (; i < 100000 && t.state == TuneCoolingWait; ++i) {
            m_h.cycle();
            // During the cooling wait the output must not be held: the controller has to bring X
            // up with its new heating values. The state is asked again because the cycle just run
            // may have ended the wait.
            QVERIFY(!t.hold || t.state != TuneCoolingWait);
        }
        QCOMPARE(int(t.state), int(TuneCoolingIdent));
        QVERIFY(b->p.c.xPercent - start > 10.0f);
        // The step appears in the output one cycle after the change of state: full cooling, ylo =
        // -100, and held from then on.
        m_h.cycle();
        QCOMPARE(double(b->Ypid), -100.0);
        QVERIFY(t.hold);
        for (i = 0; i < 100000 && t.active; ++i)
            m_h.cycle();
        QVERIFY(!t.active);
        qInfo("cooling: detail %d, delay %.1f s, xp2 %.2f, tn2 %.1f, t2 %.2f", t.cool.detail, double(t.cool.delay),
              double(b->par.xp2), double(b->par.tn2), double(b->par.t2));
    }

    void tuningModeAndItsExits_data()
    {
        QTest::addColumn<char>("exit");
        QTest::addColumn<int>("after"); // mode once the tuning has ended
        QTest::newRow("manual") << 'm' << int(ModeManual);
        QTest::newRow("sensor failure") << 'f' << int(ModeFailure);
        QTest::newRow("request cleared") << 'o' << int(ModeAutomatic);
    }

    void tuningModeAndItsExits()
    {
        // A failed cooling wait after heating detail 1: the mode becomes
        // tuning, holding the start output, until one of the exits.
        QFETCH(char, exit);
        QFETCH(int, after);
        ContrsInstance *b = heatingTuned();
        QVERIFY(b);
        // Not const, since the test moves the tuner's state forward by hand.
        ContrsTuning &t = b->p.c.tune;
        m_h.cycle(5);
        // Set just past 36000, this saves the hour of process time that the wait would otherwise
        // need before it gives up.
        t.c = 36001; // the detector's count runs out at rest
        t.xw = b->p.c.xPercent;
        for (int i = 0; i < 5 && b->p.c.mode != ModeTuning; ++i)
            m_h.cycle();
        QCOMPARE(int(b->p.c.mode), int(ModeTuning));
        // The heating result is good here, unlike in tuningCases. That is the difference that
        // turns the mode into tuning instead of leaving it at "requested".
        QCOMPARE(int(t.heatCode), 1);
        QCOMPARE(int(t.state), int(TuneEnded));
        m_h.cycle(20);
        QCOMPARE(int(b->p.c.mode), int(ModeTuning));
        if (exit == 'm')
            m_h.write(1, BlockClassVariable, VMan, 1);
        if (exit == 'o')
            m_h.write(1, BlockClassVariable, VOff, 0);
        if (exit == 'f') {
            // X moves from PLANT to the GAP, and fail to the NOT that reads true. Connected
            // earlier, they would have broken the heating tuning that this test needs first.
            QVERIFY(m_h.connect(1, IX, 4, 0));
            QVERIFY(m_h.connect(1, IFail, 3, 0));
        }
        auto step = [&] {
            // Written before each cycle, so that CONTRS finds -31000 on X every time, whatever the
            // GAP's own cycle puts there.
            if (exit == 'f')
                m_h.write(4, BlockClassOutput, 0, -31000.0);
            m_h.cycle();
        };
        // Each of the three exits goes through the end mode first; the mode the row names follows
        // after it.
        step();
        QCOMPARE(int(b->p.c.mode), int(ModeTuneEnd));
        int i = 0;
        for (; i < 10 && b->p.c.mode == ModeTuneEnd; ++i)
            step();
        QVERIFY(!t.active);
        QVERIFY(!t.hold);
        QCOMPARE(int(b->p.c.mode), after);
        // The counter includes the step that reaches automatic, so 3 means two more cycles in the
        // end mode after the first one.
        if (after == ModeAutomatic)
            QCOMPARE(i, 3); // the countdown
        // ylo is -100 here, but with the outputs switched off Ypid is the larger of ylo and 0.
        if (after == ModeFailure)
            QCOMPARE(double(b->Ypid), 0.0);
    }

    void requestsWriteNothing()
    {
        // Neither type answers a request; a damaged one leaves the record as it was.
        QVERIFY(m_h.layout({Contrs, Plant}));
        m_h.initAll();
        const QByteArray garbage(1024, '\xff');
        for (int n = 1; n <= 2; ++n) {
            for (int kind : {1, 2, 3, 4, 5, -1}) {
                // A start value that no request uses, so that the comparison below fails if the
                // length is not set at all.
                int length = -7;
                // The stated length does not fit the 1024 bytes on purpose. Bytes and length have
                // to come back as they went in, for known kinds as well as for -1.
                QCOMPARE(m_h.request(n, kind, garbage, 1000000, &length), garbage);
                QCOMPARE(length, 1000000);
                // A negative length gives an empty record, and the length itself is still handed
                // back unchanged.
                QCOMPARE(m_h.request(n, kind, garbage, -5, &length), QByteArray());
                QCOMPARE(length, -5);
            }
        }
        m_h.registerAll();
        // Neither type registers anything, so both records stay empty after registerAll.
        QCOMPARE(m_h.registration(1), QByteArray());
        QCOMPARE(m_h.registration(2), QByteArray());
    }
};

// The moc include below has to stay after the class: the Q_OBJECT class is defined in a source
// file, and the generated code needs its full definition.
ZEB_TEST_CLASS(TestBlocksContr)
#include "tst_blockscontr.moc"
