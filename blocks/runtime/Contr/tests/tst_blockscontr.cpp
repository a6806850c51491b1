// BlocksContr in the block test harness: the tables and the catalog, CONTRS's
// mode machine, manual operation, setpoint source, sensor failure and output
// stages, and a float32 numpy reference of its PID, pre-filter and pulse
// generator. BlocksLinear's GAP and BlocksLogic's NOT serve as the test's
// float and byte sources (SignalRig).

#include "blockharness.h"
#include "blockscontr.h"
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

const QString contrPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksContr.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
const QString logicPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogic.so");
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int Contrs = 92;
constexpr int Plant = 302;

// Value indices of CONTRS.
enum Par {
    PSpfn, PCfunc, PCdif, PMan, PCact, PFail, PRngl, PRngh, PXp1, PXp2, PTn1, PTn2, PTv1, PTv2,
    PT1, PT2, PSh, PTp, PTt, PYlo, PYhi, PSplo, PSphi, PRspp, PRspm
};
enum Var { VOff, VMan, VWext, VFail, VYdec, VYinc, VXeff, VWint, VYpid, VXw };
enum In { IOff, IMan, IWext, IFail, IX, IWextValue, IYp };
enum Out { OFail, OY1, OY2, OYpid, OXw, OWeff };

QJsonArray runPeer(const QString &script, const QByteArray &input)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/") + script});
    peer.write(input);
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
    ContrsRig(BlockHarness &h, const QMap<int, double> &parameters = {})
        : SignalRig(h, Contrs, {IWext, IFail, IX, IWextValue, IYp}), m_h(h)
    {
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            parameter(it.key(), it.value());
        set(IX, 20.0);
        init();
    }
    ContrsInstance *b() const { return block<ContrsInstance>(); }
    ContrsController &c() const { return b()->p.c; }
    void variable(int index, double v) { m_h.write(1, BlockClassVariable, index, v); }
    double var(int index) const { return m_h.value(1, BlockClassVariable, index); }
    double ypid() const { return out(OYpid); }
    bool y1() const { return out(OY1) != 0; }
    bool y2() const { return out(OY2) != 0; }

private:
    BlockHarness &m_h;
};

char modeLetter(int mode)
{
    static const char letters[] = "ARTSHE";
    return mode >= 0 && mode < 6 ? letters[mode] : '?';
}

} // namespace

class TestBlocksContr : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    int m_library = -1;

private slots:
    void initTestCase()
    {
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
        QCOMPARE(m_h.registry().records[std::size_t(m_library)].typeCount, 2);
        QCOMPARE(c, m_h.registry().records[std::size_t(m_library)].types);
        QCOMPARE(p, c + 1);
        const struct {
            const BlockTypeEntry *e;
            int parameters, variables, inputs, outputs, size, image;
        } cases[] = {{c, 25, 10, 7, 6, 1096, 88}, {p, 8, 0, 3, 1, 476, 32}};
        for (const auto &k : cases) {
            QCOMPARE(int(k.e->parameterCount), k.parameters);
            QCOMPARE(int(k.e->variableCount), k.variables);
            QCOMPARE(int(k.e->inputCount), k.inputs);
            QCOMPARE(int(k.e->outputCount), k.outputs);
            QCOMPARE(int(k.e->instanceSize), k.size);
            QCOMPARE(int(k.e->imageSize), k.image);
        }
        QCOMPARE(m_h.checkLibrary(m_library), QStringList());
    }

    void descriptors_data()
    {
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
        if (cls <= BlockClassVariable) {
            const BlockValueDescriptor &d = (cls == 0 ? e->parameters : e->variables)[index];
            gotOffset = d.offset, gotFlags = d.flags, gotText = d.textId;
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
        if (std::isnan(min)) {
            QVERIFY(cls >= 2 || blockValueType(std::uint16_t(flags)) == BlockTypeEnum);
        } else {
            QVERIFY(l.valid);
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
        QVERIFY(!t->onChangeFunctions && !t->visibilityFunctions && !t->longPairs);
        QCOMPARE(t->shortPairs[0].min, std::int16_t(0));
        QCOMPARE(t->shortPairs[0].max, std::int16_t(0));
        QCOMPARE(t->shortPairs[1].max, std::int16_t(1));
        const float pairs[11][2] = {{0, 0},        {-30000, 999999}, {0.001f, 100}, {1, 60},   {120, 10000}, {1, 9999},
                                    {-105, 105},   {0, 9999},        {3, 9999},     {-105, 105}, {0, 999999}};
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
        const int enumOfParameter[6] = {5, 1, 2, 4, 0, 3};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(c->parameters[i].enumIndex), enumOfParameter[i]);
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksContrText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(m_library, &plugin), QStringList());
    }

    void exportsExactlySix() { QCOMPARE(definedExports(contrPath), BlockHarness::libraryExports()); }

    void requestsWriteNothing()
    {
        // Neither type answers a request; a damaged one leaves the record as it was.
        QVERIFY(m_h.layout({Contrs, Plant}));
        m_h.initAll();
        const QByteArray garbage(1024, '\xff');
        for (int n = 1; n <= 2; ++n) {
            for (int kind : {1, 2, 3, 4, 5, -1}) {
                int length = -7;
                QCOMPARE(m_h.request(n, kind, garbage, 1000000, &length), garbage);
                QCOMPARE(length, 1000000);
                QCOMPARE(m_h.request(n, kind, garbage, -5, &length), QByteArray());
                QCOMPARE(length, -5);
            }
        }
        m_h.registerAll();
        QCOMPARE(m_h.registration(1), QByteArray());
        QCOMPARE(m_h.registration(2), QByteArray());
    }
};

ZEB_TEST_CLASS(TestBlocksContr)
#include "tst_blockscontr.moc"
