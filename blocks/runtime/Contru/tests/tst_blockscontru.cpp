// The controller library's frame: the five types, their descriptors, default
// images, limit, on-change and visibility functions and enumerations,
// through the harness and against the BlocksContruText catalog.

#include "blockharness.h"
#include "blockscontru.h"
#include "contrufunctions.h"
#include "descriptionplugin.h"
#include "zebtest.h"

namespace {

// The file that initTestCase loads and whose exported symbols exportsExactlySix inspects; the
// directory is a build-time definition.
const QString contruPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksContru.so");

// Block numbers in the order init() lays the types out, starting at 1. Reordering that list
// without this enum would point the data rows at the wrong blocks.
enum Number { Contru = 1, Plant, Pwm, FastPwm, Contru2 };

} // namespace

// Loads the library once, then lays out one block of each type before every test. The data-driven
// tests name a value by block number, value class and catalog text id, and indexOf turns that id
// into the descriptor index the harness needs. Expectations are written as literals, so a changed
// table, default or function in the library shows up here as a failing row.
class TestBlocksContru : public QObject
{
    Q_OBJECT

    BlockHarness m_h;

    // A parameter or variable's index by its text id.
    int indexOf(int number, int valueClass, int textId) const
    {
        // Class 0 searches the parameters and any other class the variables; the data rows use 1
        // for variables.
        const BlockTypeEntry *e = m_h.typeOf(number);
        const BlockValueDescriptor *d = valueClass == 0 ? e->parameters : e->variables;
        const int n = valueClass == 0 ? e->parameterCount : e->variableCount;
        for (int i = 0; i < n; ++i)
            if (d[i].textId == textId)
                return i;
        // A block type without this text id gives -1, which the tests check before they use the
        // index of the value under test.
        return -1;
    }

private slots:
    // Qt Test runs this once before the others, and a failure here keeps the remaining tests from
    // running against a library that is not loaded.
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(contruPath), qPrintable(m_h.errorString()));
    }

    // Qt Test calls this before every test function and again for every data row. The rows count
    // on it: "Cfunc 0->2" and the "same" rows are right only when the preceding row's writes are
    // gone and the defaults are back.
    void init() { QVERIFY(m_h.layout({ContruType, PlantTuTgType, PwmType, FastPwmType, Contru2Type})); }

    void typeTable()
    {
        // This is the only library loaded, so its record is number 0.
        const BlockLibraryRecord &r = m_h.registry().records[0];
        QCOMPARE(r.typeCount, 5);
        // Rows follow the library's own type order. The image is the size of the default values,
        // not of the instance: PWM's 4 bytes are its one float Tp1 and FASTPWM's 16 its four
        // periods, while the instances take 96 and 312 bytes.
        struct Row {
            int id, parameters, variables, inputs, outputs, size, image;
        } rows[] = {{4724, 28, 36, 10, 11, 1744, 166},
                    {4725, 10, 10, 7, 2, 1272, 38},
                    {4726, 1, 1, 2, 1, 96, 4},
                    {4727, 4, 0, 8, 0, 312, 16},
                    {4728, 76, 51, 28, 17, 2548, 340}};
        for (int i = 0; i < 5; ++i) {
            const BlockTypeEntry &e = r.types[i];
            QCOMPARE(int(e.typeId), rows[i].id);
            QCOMPARE(int(e.parameterCount), rows[i].parameters);
            QCOMPARE(int(e.variableCount), rows[i].variables);
            QCOMPARE(int(e.inputCount), rows[i].inputs);
            QCOMPARE(int(e.outputCount), rows[i].outputs);
            QCOMPARE(int(e.instanceSize), rows[i].size);
            QCOMPARE(int(e.imageSize), rows[i].image);
        }
        // The harness returns its findings as text, so comparing with an empty list prints them
        // when there are any.
        QCOMPARE(m_h.checkLibrary(0), QStringList());
    }

    // Pin ids run through the catalog's numbers; CONTRU2 skips its header rows.
    void pinIds()
    {
        // Ids are collected type by type, and within a type as parameters, variables, inputs,
        // outputs. That order matters because the final comparison is of sequences, not of sets.
        const BlockLibraryRecord &r = m_h.registry().records[0];
        QList<int> ids;
        for (int t = 0; t < 5; ++t) {
            const BlockTypeEntry &e = r.types[t];
            for (int i = 0; i < e.parameterCount; ++i)
                ids << e.parameters[i].textId;
            for (int i = 0; i < e.variableCount; ++i)
                ids << e.variables[i].textId;
            for (int i = 0; i < e.inputCount; ++i)
                ids << e.inputs[i].textId;
            for (int i = 0; i < e.outputCount; ++i)
                ids << e.outputs[i].textId;
        }
        // From 44 to 351 there are 308 numbers; without the five skipped ones 303 remain. The
        // counts in typeTable add up to the same: 85 + 29 + 5 + 12 + 172. CONTRU therefore ends at
        // 128 and PLANTTUTG starts at 129.
        QList<int> expected;
        for (int id = 44; id <= 351; ++id)
            if (id != 175 && id != 199 && id != 214 && id != 228 && id != 233)
                expected << id;
        QCOMPARE(ids, expected);
    }

    // The channel programmer writes these cells by their offsets.
    void anchors()
    {
        const BlockTypeEntry *c = m_h.type(ContruType);
        // Index 26 is text id 44 + 26 = 70, the user setpoint. Inserting a parameter before it
        // would shift both index and offset, which is what these pairs catch.
        QCOMPARE(int(c->parameters[26].offset), 116);
        QCOMPARE(int(c->parameters[26].textId), 70);
        QCOMPARE(int(c->variables[0].offset), 184);
        const BlockTypeEntry *c2 = m_h.type(Contru2Type);
        // The same setpoint in CONTRU2: 176 + 39 gives 215, and the skipped ids 199 and 214 move
        // it to 217.
        QCOMPARE(int(c2->parameters[39].offset), 208);
        QCOMPARE(int(c2->parameters[39].textId), 217);
        QCOMPARE(int(c2->variables[0].offset), 356);
        // The catalog's order: Is_Man 8, Is_SpExt 9 (pin 81), Is_Fail 10 (pin 82).
        QCOMPARE(int(c->variables[8].textId), 80);
        QCOMPARE(int(c->variables[9].textId), 81);
        // Comparing with offsetof ties the descriptor to the member itself. If two neighbouring
        // flags were swapped in the structure, the text ids would still match and only the offsets
        // would tell.
        QCOMPARE(int(c->variables[9].offset), int(offsetof(ContruInstance, isSpExt)));
        QCOMPARE(int(c->variables[10].textId), 82);
        QCOMPARE(int(c->variables[10].offset), int(offsetof(ContruInstance, isFail)));
    }

    void functionTables()
    {
        // The enum counters are pinned as numbers so that an added or dropped index is noticed.
        // For visibility, 24 single entries, 18 for the parameter sets and 2 for the plant make
        // 44.
        QCOMPARE(int(LimCount), 15);
        QCOMPARE(int(ChgCount), 32);
        QCOMPARE(int(VisCount), 44);
        // The table reached through CONTRU holds the functions of the whole library, so these
        // loops also cover the entries that CONTRU2, PLANTTUTG and the PWM blocks use.
        const BlockLimitTable *t = m_h.limitTableOf(m_h.type(ContruType));
        for (int i = 0; i < LimCount; ++i)
            QVERIFY(t->limitFunctions[i].floatLimits);
        for (int i = 0; i < ChgCount; ++i)
            QVERIFY(t->onChangeFunctions[i]);
        for (int i = 0; i < VisCount; ++i)
            QVERIFY(t->visibilityFunctions[i]);
        QCOMPARE(t->shortPairs[1].min, std::int16_t(-9999));
        QCOMPARE(t->shortPairs[1].max, std::int16_t(9999));
        // Every index a descriptor names lies inside its table, and each
        // function is named by at least one descriptor.
        QSet<int> lim, chg, vis;
        const BlockLibraryRecord &r = m_h.registry().records[0];
        for (int ty = 0; ty < 5; ++ty) {
            const BlockTypeEntry &e = r.types[ty];
            for (int cls = 0; cls < 2; ++cls) {
                // Only parameters and variables carry these function indices, so two passes per
                // type are enough; inputs and outputs are left out.
                const BlockValueDescriptor *d = cls ? e.variables : e.parameters;
                const int n = cls ? e.variableCount : e.parameterCount;
                for (int i = 0; i < n; ++i) {
                    // limitIndex has two meanings. With the limit-function flag it selects a
                    // function; without it, on a float, it selects one of 17 fixed pairs and must
                    // stay below that.
                    if (d[i].flags & BlockFlagLimitFunction)
                        lim << d[i].limitIndex;
                    else if (blockValueType(d[i].flags) == BlockTypeFloat)
                        QVERIFY(d[i].limitIndex < 17);
                    if (d[i].flags & BlockFlagOnChange)
                        chg << d[i].onChangeIndex;
                    if (d[i].flags & BlockFlagVisibility)
                        vis << d[i].visibilityIndex;
                    if (blockValueType(d[i].flags) == BlockTypeEnum)
                        QVERIFY(d[i].enumIndex < 13);
                }
            }
        }
        // Size and maximum together prove there are no gaps: 15 different unsigned indices with 14
        // as the largest can only be 0 to 14. A function no descriptor names would lower the size,
        // and an index past the table would raise the maximum.
        QCOMPARE(lim.size(), 15);
        QCOMPARE(chg.size(), 32);
        QCOMPARE(vis.size(), 44);
        QCOMPARE(*std::max_element(lim.begin(), lim.end()), 14);
        QCOMPARE(*std::max_element(chg.begin(), chg.end()), 31);
        QCOMPARE(*std::max_element(vis.begin(), vis.end()), 43);
    }

    void enumerations()
    {
        const BlockEnumTable *t = m_h.enumTableOf(m_h.type(ContruType));
        // Enumeration k owns the items from starts[k] up to but not including starts[k + 1].
        // Thirteen enumerations therefore need fourteen entries, the last one closing the list:
        // number 1 runs from 6 to 11 and has five items, number 4 from 18 to 19 and has one.
        const int starts[] = {0, 6, 11, 15, 18, 19, 25, 27, 29, 32, 36, 38, 40, 43};
        // Text ids run on across the enumerations without restarting, from 1 to 43, directly below
        // the first pin id 44.
        int text = 1;
        for (int k = 0; k < 13; ++k) {
            QCOMPARE(int(t->starts[k]), starts[k]);
            const QVector<BlockEnumItem> items = m_h.enumItems(m_h.type(ContruType), k);
            QCOMPARE(items.size(), starts[k + 1] - starts[k]);
            for (int i = 0; i < items.size(); ++i) {
                // Values restart at 0 in every enumeration and have no holes, so an item's
                // position equals its stored value.
                QCOMPARE(int(items[i].value), i);
                QCOMPARE(int(items[i].textId), text++);
            }
        }
        QCOMPARE(int(t->starts[13]), 43);
        // Cfunc names Pid_ContrCfunc, Motor ContruMotor, CONTRU2's CType Contru2Ctype.
        QCOMPARE(int(m_h.type(ContruType)->parameters[0].enumIndex), 12);
        QCOMPARE(int(m_h.type(PlantTuTgType)->parameters[0].enumIndex), 10);
        QCOMPARE(int(m_h.type(Contru2Type)->parameters[2].enumIndex), 0);
    }

    // Limits of values with fixed ranges, as the block descriptions give them.
    void fixedLimits_data()
    {
        // Columns must be declared in the order the row helper streams its values, as Qt Test
        // matches them by position and type.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("valueClass");
        QTest::addColumn<int>("textId");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("offAllowed");
        // The last argument says whether the value may also be switched off; rows that leave it
        // out expect that flag to be clear.
        const auto row = [](const char *name, int number, int cls, int id, double lo, double hi, bool off = false) {
            QTest::newRow(name) << number << cls << id << lo << hi << off;
        };
        row("CONTRU Pb1", Contru, 0, 47, 1, 9999);
        // Off is a separate marker outside the range, so the limits stay 1 to 999999 and the
        // permission is checked through the descriptor's flag.
        row("CONTRU Tn1 off", Contru, 0, 49, 1, 999999, true);
        row("CONTRU Td2 off", Contru, 0, 52, 1, 999999, true);
        row("CONTRU Vd1", Contru, 0, 53, 1, 20);
        // Limits are stored as float. 0.4f widened to double is about 0.400000006, and the
        // comparison of doubles is tight enough to reject a plain 0.4; the other fractional limits
        // are written as floats for the same reason.
        row("CONTRU Tp2", Contru, 0, 56, double(0.4f), 999);
        row("CONTRU NzM", Contru, 0, 58, 0, 999);
        row("CONTRU Fw_D", Contru, 0, 60, 0, 1);
        row("CONTRU Hyst", Contru, 0, 61, 0, 999999);
        row("CONTRU TMot", Contru, 0, 62, 1, 999999);
        row("CONTRU TpMin", Contru, 0, 63, 0, 999);
        row("CONTRU Range", Contru, 0, 67, 0, 999999);
        row("CONTRU SpHigh", Contru, 0, 69, -30000, 999999);
        row("CONTRU Off", Contru, 1, 72, -9999, 9999);
        row("CONTRU YDiff", Contru, 1, 107, -99999, 999999);
        row("PLANTTUTG TotT", Plant, 0, 130, 0, double(999.9f));
        row("PLANTTUTG kp1", Plant, 0, 131, double(-999.9f), double(999.9f));
        row("PLANTTUTG tu1", Plant, 0, 132, 1, double(999.9f));
        row("PLANTTUTG kp2", Plant, 0, 134, -99999, double(999.9f));
        row("PLANTTUTG Offs", Plant, 0, 137, double(-999.9f), double(999.9f));
        row("PLANTTUTG Tm", Plant, 0, 138, 1, double(999.9f));
        row("PLANTTUTG Reset", Plant, 1, 139, -9999, 9999);
        row("PLANTTUTG Pv", Plant, 1, 148, -99999, 999999);
        row("PWM Tp1", Pwm, 0, 158, 0, 999);
        row("PWM Y1", Pwm, 1, 159, -9999, 9999);
        row("FASTPWM Tp4", FastPwm, 0, 166, 0, 999);
        row("CONTRU2 Y2", Contru2, 0, 194, -100, 100);
        row("CONTRU2 YmXwMax", Contru2, 0, 196, 0, 999999);
        row("CONTRU2 Sp2", Contru2, 0, 218, -30000, 999999);
        // Here the range itself includes 0, so 0 is an ordinary value and differs from off.
        row("CONTRU2 RtSp2 off", Contru2, 0, 221, 0, 999999, true);
        row("CONTRU2 StrtY", Contru2, 0, 222, 0, 100);
        row("CONTRU2 CutbTime off", Contru2, 0, 227, 0, 999999, true);
        row("CONTRU2 RatioStFac", Contru2, 0, 230, double(0.01f), double(99.99f));
        row("CONTRU2 GadapTrig3", Contru2, 0, 237, -30000, 999999);
        row("CONTRU2 Pb2_4", Contru2, 0, 251, 1, 9999);
        row("CONTRU2 Td2_4 off", Contru2, 0, 255, 1, 999999, true);
        row("CONTRU2 ParNo", Contru2, 1, 269, -9999, 9999);
        row("CONTRU2 Is_SpTarg", Contru2, 1, 295, -99999, 999999);
    }

    void fixedLimits()
    {
        QFETCH(int, number);
        QFETCH(int, valueClass);
        QFETCH(int, textId);
        const int index = indexOf(number, valueClass, textId);
        QVERIFY(index >= 0);
        const BlockHarness::Limits l = m_h.limits(number, valueClass, index);
        QVERIFY(l.valid);
        // Requires the range to come from the fixed pairs. A value moved to a limit function would
        // fail here even if the numbers happened to agree.
        QVERIFY(!l.fromFunction);
        QTEST(l.min, "min");
        QTEST(l.max, "max");
        const BlockTypeEntry *e = m_h.typeOf(number);
        // Read from the same descriptor list the value class chose, since an index is meaningful
        // only within its own list.
        const std::uint16_t flags = (valueClass == 0 ? e->parameters : e->variables)[index].flags;
        QTEST(bool(flags & BlockFlagOffAllowed), "offAllowed");
    }

    // Limits that follow other parameters; writes are engineering writes of
    // the parameters they depend on.
    void dynamicLimits_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("cfunc");
        QTest::addColumn<QVector<double>>("setup"); // ymin, ymax, spLow, spHigh
        QTest::addColumn<int>("valueClass");
        QTest::addColumn<int>("textId");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // The two setups tell the sources apart: in the wide one all four numbers differ and are
        // asymmetric, so an expected -50, 80, -20 or 300 can come from just one parameter.
        const QVector<double> plain{0, 100, 0, 1000};
        const QVector<double> wide{-50, 80, -20, 300};
        // Both controllers have to obey the same rules, so one set of rows is generated for each
        // with its own text ids; the type name in front keeps the row names distinct.
        for (int n : {int(Contru), int(Contru2)}) {
            const bool two = n == Contru2;
            const int yminId = two ? 191 : 64, ymaxId = two ? 192 : 65, y0Id = two ? 193 : 66;
            const int spUserId = two ? 217 : 70, spId = two ? 287 : 89, yManId = two ? 288 : 90;
            const QByteArray t = two ? "CONTRU2 " : "CONTRU ";
            const auto row = [&](const char *name, int cfunc, const QVector<double> &s, int cls, int id, double lo,
                                 double hi) {
                QTest::newRow((t + name).constData()) << n << cfunc << s << cls << id << lo << hi;
            };
            // Ymin has to stay at least 1 below Ymax: 100 - 1 gives 99 here, and 80 - 1 gives 79
            // in the wide setup. Its lower end depends on the controller kind: 0 for two-point,
            // -100 for three-point, -110 for step.
            row("Ymin 2Pkt", 0, plain, 0, yminId, 0, 99);
            row("Ymin 3Pkt", 1, wide, 0, yminId, -100, 79);
            row("Ymin step", 2, wide, 0, yminId, -110, 79);
            // An unknown Cfunc falls back to two-point through contruCfunc, so 7 must give the
            // same range as 0.
            row("Ymin raw Cfunc 7 acts as 2Pkt", 7, plain, 0, yminId, 0, 99);
            // The mirror of the Ymin rule: -50 + 1 gives -49 as the lower end. The upper end is
            // 100, or 110 for a step controller.
            row("Ymax 2Pkt", 0, wide, 0, ymaxId, -49, 100);
            row("Ymax 3Pkt", 1, wide, 0, ymaxId, -49, 100);
            row("Ymax step", 2, wide, 0, ymaxId, -49, 110);
            row("Y0", 1, wide, 0, y0Id, -50, 80);
            row("SpUser", 0, wide, 0, spUserId, -20, 300);
            row("Sp", 0, wide, 1, spId, -20, 300);
            // The manual output follows Ymin and Ymax, except for a step controller, where the
            // configured range is ignored in favour of -110 to 110.
            row("YMan 2Pkt", 0, wide, 1, yManId, -50, 80);
            row("YMan 3Pkt", 1, wide, 1, yManId, -50, 80);
            row("YMan step", 2, wide, 1, yManId, -110, 110);
            if (two)
                row("YmLim", 0, wide, 0, 195, -50, 80);
        }
        // The lower limit of tg is ten times its tu: 30 gives 300, and below 55.5 gives 555. The
        // setup then holds just that one number, and the Cfunc column is not used.
        QTest::newRow("PLANTTUTG tg1") << int(Plant) << 0 << QVector<double>{30} << 0 << 133 << 300.0
                                       << double(9999.9f);
        QTest::newRow("PLANTTUTG tg2") << int(Plant) << 0 << QVector<double>{55.5} << 0 << 136 << 555.0
                                       << double(9999.9f);
    }

    void dynamicLimits()
    {
        QFETCH(int, number);
        QFETCH(int, cfunc);
        QFETCH(QVector<double>, setup);
        QFETCH(int, valueClass);
        QFETCH(int, textId);
        if (number == Plant) {
            // Text id 133 depends on tu1 (132); the other plant row, 136, depends on tu2 (135).
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, textId == 133 ? 132 : 135), setup[0]));
        } else {
            const bool two = number == Contru2;
            // Cfunc is parameter 0 in both controllers and goes first, because a change of it can
            // reset Ymin and Ymax, as the onChange rows show, and would undo values written
            // earlier.
            QVERIFY(m_h.write(number, 0, 0, cfunc));
            // This must store the number unclamped. The two-point Ymax row expects -49, which
            // needs Ymin at -50 although Ymin's own two-point range starts at 0.
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, two ? 191 : 64), setup[0]));
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, two ? 192 : 65), setup[1]));
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, two ? 215 : 68), setup[2]));
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, two ? 216 : 69), setup[3]));
        }
        const int index = indexOf(number, valueClass, textId);
        QVERIFY(index >= 0);
        const BlockHarness::Limits l = m_h.limits(number, valueClass, index);
        QVERIFY(l.valid);
        QVERIFY(l.fromFunction);
        // Rounding to float first makes results comparable with the expectations: a limit computed
        // as 9999.9 in double becomes the same number as double(9999.9f).
        QTEST(double(float(l.min)), "min");
        QTEST(double(float(l.max)), "max");
    }

    // The images span the whole parameter block: PLANTTUTG's Tm is complete
    // although the declared image ends two bytes into it.
    void defaults()
    {
        const auto *c = m_h.instanceAs<ContruInstance>(Contru);
        QCOMPARE(c->p.dp, std::int16_t(1));
        QCOMPARE(c->p.pb1, 500.0f);
        QCOMPARE(c->p.tpMin, 0.1f);
        QCOMPARE(c->p.ymax, 100.0f);
        QCOMPARE(c->p.spHigh, 1000.0f);
        // The literal is split because a hex escape takes in all hex digits that follow, and C is
        // one; written together it would be read as part of the escape.
        QCOMPARE(QByteArray(c->p.pvUnit), QByteArray("\xc2\xb0" "C"));
        // The same text read through its descriptor, index 27 being the last of CONTRU's 28
        // parameters, so a wrong offset or length there shows although the member is right.
        QCOMPARE(m_h.text(Contru, 27), QByteArray("\xc2\xb0" "C"));
        const auto *p = m_h.instanceAs<PlantInstance>(Plant);
        QCOMPARE(p->p.tg2, 600.0f);
        QCOMPARE(p->p.offs, 20.0f);
        // PLANTTUTG's image of 38 bytes is one 2-byte value plus nine floats, without the padding
        // after the first. Tm, the last float, would be cut in half if only those bytes were
        // copied, so a complete 60 shows that the rest arrives.
        QCOMPARE(p->p.tm, 60.0f);
        QCOMPARE(m_h.instanceAs<PwmInstance>(Pwm)->tp1, 10.0f);
        for (float tp : m_h.instanceAs<FastPwmInstance>(FastPwm)->tp)
            QCOMPARE(tp, 10.0f);
        const auto *c2 = m_h.instanceAs<Contru2Instance>(Contru2);
        QCOMPARE(c2->p.dp, std::int16_t(1));
        QCOMPARE(c2->p.ymLim, 10.0f);
        // These two start switched off, so their default is the marker and not a number within
        // their limits.
        QCOMPARE(c2->p.rtPos, BlockOffValue);
        QCOMPARE(c2->p.cutbTime, BlockOffValue);
        QCOMPARE(c2->p.facMean, 0.5f);
        QCOMPARE(c2->p.gadapTrig[2], 3.0f);
        QCOMPARE(c2->p.sets[2].tdCool, 6.0f);
        QCOMPARE(QByteArray(c2->p.pvUnit), QByteArray("\xc2\xb0" "C"));
        // Nothing past the parameters: the variables start at zero.
        QCOMPARE(c2->off, std::int16_t(0));
        QCOMPARE(c->off, std::int16_t(0));
    }

    // Tool writes: the on-change functions flag, copy and adjust.
    void onChange_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("valueClass");
        QTest::addColumn<int>("textId");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expect");
        // Takes the expectation as one string, so rows that look at quite different members can
        // share a single column.
        const auto row = [](const char *name, int n, int cls, int id, double v, const char *expect) {
            QTest::newRow(name) << n << cls << id << v << QString::fromLatin1(expect);
        };
        // expect: semicolon-separated checks name=value on the instance after the write
        row("CONTRU Cfunc 0->2", Contru, 0, 44, 2, "ymin=-110;ymax=110;changed=1;reinit=1");
        row("CONTRU Cfunc 0->1", Contru, 0, 44, 1, "ymin=-100;ymax=100;changed=1;reinit=1");
        // An unchanged Cfunc must leave alone the -5 and 50 that the test puts in beforehand, and
        // request no new start.
        row("CONTRU Cfunc 0->0 same", Contru, 0, 44, 0, "ymin=-5;ymax=50;changed=0;reinit=0");
        // The raw value decides whether something changed, the mapped one what follows: 9 differs
        // from 0, so the output limits are set again, but to the two-point 0 and 100.
        row("CONTRU Cfunc raw 9 acts as 0", Contru, 0, 44, 9, "ymin=0;ymax=100;changed=1;reinit=1");
        // 500 is already the default. Unlike Fw_D or TMot, this function flags the write without
        // comparing old and new.
        row("CONTRU Pb1 same value still flags", Contru, 0, 47, 500, "params=1;reinit=0");
        row("CONTRU Y0", Contru, 0, 66, 10, "params=1");
        row("CONTRU NzP has none", Contru, 0, 57, 3, "params=0");
        // A real change raises two flags, the general one and one for the derivative weight; the
        // next row writes the default 1 and expects neither.
        row("CONTRU Fw_D changed", Contru, 0, 60, 0.5, "params=1;dweight=1");
        row("CONTRU Fw_D same", Contru, 0, 60, 1, "params=0;dweight=0");
        row("CONTRU TMot", Contru, 0, 62, 30, "reinit=1");
        row("CONTRU TMot same", Contru, 0, 62, 60, "reinit=0");
        row("CONTRU TpMin", Contru, 0, 63, 0.5, "reinit=1");
        // A changed user setpoint is copied into the working setpoint. Writing the 0 it already
        // has copies nothing, so Sp keeps the 7 set by the test, and a write to Sp does not travel
        // back.
        row("CONTRU SpUser copies into Sp", Contru, 0, 70, 250, "sp=250");
        row("CONTRU SpUser same leaves Sp", Contru, 0, 70, 0, "sp=7");
        row("CONTRU Sp alone leaves SpUser", Contru, 1, 89, 33, "spUser=0;sp=33");
        row("CONTRU YMan", Contru, 1, 90, 12, "manual=1");
        row("CONTRU YMan same", Contru, 1, 90, 0, "manual=0");
        row("CONTRU2 Cfunc 0->2", Contru2, 0, 176, 2, "ymin=-110;ymax=110;changed=1;reinit=1");
        // The parameter set is reported as a zero-based number, so set 1 reads as 0. The general
        // flag stays clear, which keeps a change to one set apart from a change to shared
        // parameters.
        row("CONTRU2 Pb1 marks set 1", Contru2, 0, 200, 400, "set=0;params=0");
        row("CONTRU2 Td2 marks set 1", Contru2, 0, 205, 8, "set=0");
        row("CONTRU2 Pb1_2 marks set 2", Contru2, 0, 238, 400, "set=1;params=0");
        row("CONTRU2 Tn2_3 marks set 3", Contru2, 0, 247, 30, "set=2");
        row("CONTRU2 Td2_4 marks set 4", Contru2, 0, 255, 9, "set=3");
        // Vd1 belongs to no set: it raises the general flag and leaves the set number at the -1
        // the test stored.
        row("CONTRU2 Vd1", Contru2, 0, 206, 5, "params=1;set=-1");
        row("CONTRU2 Hyst", Contru2, 0, 188, 5, "params=1");
        row("CONTRU2 Fw_D", Contru2, 0, 213, 0, "params=1;dweight=1");
        row("CONTRU2 TpMin", Contru2, 0, 190, 1, "reinit=1");
        row("CONTRU2 SpUser", Contru2, 0, 217, 95, "sp=95");
        row("CONTRU2 YMan", Contru2, 1, 288, 12, "manual=1");
        // Switching the motor model asks for a reset rather than a refit; the other plant
        // parameters tested below ask for a refit alone.
        row("PLANTTUTG Motor", Plant, 0, 129, 1, "reset=1;refit=0");
        row("PLANTTUTG Motor same", Plant, 0, 129, 0, "reset=0");
        row("PLANTTUTG TotT", Plant, 0, 130, 5, "refit=1;reset=0");
        // Keeps tg at ten times tu or more, matching its dynamic limit. tu1 = 100 needs 1000, so
        // the default 600 is raised; 60 needs exactly 600 and changes nothing.
        row("PLANTTUTG tu1 100 raises tg1", Plant, 0, 132, 100, "tg1=1000;refit=1");
        row("PLANTTUTG tu1 60 keeps tg1", Plant, 0, 132, 60, "tg1=600;refit=1");
        row("PLANTTUTG tu2 61 raises tg2", Plant, 0, 135, 61, "tg2=610;refit=1");
        row("PLANTTUTG tg2", Plant, 0, 136, 700, "refit=1");
        row("PLANTTUTG Tm same", Plant, 0, 138, 60, "refit=0");
        row("PLANTTUTG Offs has none", Plant, 0, 137, 5, "refit=0");
        row("PWM Tp1", Pwm, 0, 158, 5, "period0=1");
        row("PWM Tp1 same", Pwm, 0, 158, 10, "period0=0");
        // The four periods have separate flags, so changing the third must not touch the first.
        row("FASTPWM Tp3", FastPwm, 0, 165, 2, "period0=0;period2=1");
    }

    void onChange()
    {
        QFETCH(int, number);
        QFETCH(int, valueClass);
        QFETCH(int, textId);
        QFETCH(double, value);
        QFETCH(QString, expect);
        auto *c = m_h.instanceAs<ContruInstance>(Contru);
        auto *c2 = m_h.instanceAs<Contru2Instance>(Contru2);
        auto *p = m_h.instanceAs<PlantInstance>(Plant);
        // Starting values are stored directly in the instances, which runs no on-change function.
        // -5 and 50 are results no Cfunc row produces by a change, so an untouched limit can be
        // told from a rewritten one.
        c->p.ymin = -5;
        c->p.ymax = 50;
        c->sp = 7;
        c2->sp = 7;
        // Instances start zeroed, and 0 would already mean set 1; -1 stands for no set marked.
        c2->wrapper.changedSet = -1;
        const int index = indexOf(number, valueClass, textId);
        QVERIFY(index >= 0);
        // Written as the tool writes, because the behaviour under test belongs to that kind of
        // write; the setups of the other tests use the harness default.
        QVERIFY(m_h.write(number, valueClass, index, value, BlockHarness::Tool));
        // For plant and PWM rows this refers to CONTRU2's wrapper, which is harmless as their
        // expectations name no wrapper member.
        const ContruWrapper &w = number == Contru ? c->wrapper : c2->wrapper;
        for (const QString &check : expect.split(';')) {
            const QString name = check.section('=', 0, 0);
            const double want = check.section('=', 1).toDouble();
            // NaN equals nothing, not even itself, so a misspelt name in an expectation fails
            // instead of passing unnoticed.
            double got = qQNaN();
            if (name == "ymin")
                got = number == Contru ? c->p.ymin : c2->p.ymin;
            else if (name == "ymax")
                got = number == Contru ? c->p.ymax : c2->p.ymax;
            else if (name == "changed")
                got = static_cast<BlockInstanceHeader *>(m_h.instance(number))->changed;
            else if (name == "reinit")
                got = w.reinitRequest;
            else if (name == "params")
                got = w.paramsChanged;
            else if (name == "dweight")
                got = w.dWeightChanged;
            else if (name == "manual")
                got = w.manualChanged;
            else if (name == "set")
                got = w.changedSet;
            else if (name == "sp")
                got = number == Contru ? c->sp : c2->sp;
            else if (name == "spUser")
                got = number == Contru ? c->p.spUser : c2->p.spUser;
            else if (name == "reset")
                got = p->reset;
            else if (name == "refit")
                got = p->paramsChanged;
            else if (name == "tg1")
                got = p->p.tg1;
            else if (name == "tg2")
                got = p->p.tg2;
            else if (name == "period0")
                got = number == Pwm ? m_h.instanceAs<PwmInstance>(Pwm)->periodChanged
                                    : m_h.instanceAs<FastPwmInstance>(FastPwm)->periodChanged[0];
            else if (name == "period2")
                got = m_h.instanceAs<FastPwmInstance>(FastPwm)->periodChanged[2];
            // Exact comparison works because the expected numbers are whole and small enough for
            // float to hold precisely.
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1: %2").arg(check).arg(got)));
        }
    }

    // Which values the tool hides for a configuration: (number, parameter
    // text id, configuring writes as "textId=value", hidden).
    void visibility_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("textId");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("hidden");
        const auto row = [](const char *name, int n, int id, const char *setup, bool hidden) {
            QTest::newRow(name) << n << id << QString::fromLatin1(setup) << hidden;
        };
        for (int n : {int(Contru), int(Contru2)}) {
            const bool two = n == Contru2;
            const QByteArray t = two ? "CONTRU2 " : "CONTRU ";
            const int cf = two ? 176 : 44;
            // Builds the one configuring write from the type's Cfunc id: CONTRU2 with a
            // three-point controller becomes "176=1".
            const auto r = [&](const char *name, int id, int cfunc, bool hidden) {
                const QByteArray setup = QByteArray::number(cf) + "=" + QByteArray::number(cfunc);
                row((t + name).constData(), n, id, setup.constData(), hidden);
            };
            const int pb2 = two ? 201 : 48, vd2 = two ? 207 : 54, tp1 = two ? 208 : 55, tp2 = two ? 209 : 56;
            const int hyst = two ? 188 : 61, tmot = two ? 189 : 62, tpmin = two ? 190 : 63, y0 = two ? 193 : 66;
            // Checks both sides of the rule where it matters: second-side values such as Pb2 and
            // Tp2 show for three-point, while Hyst and TMot show for a step controller, which in
            // turn hides Tp1 and Y0.
            r("Pb2 2Pkt", pb2, 0, true);
            r("Pb2 3Pkt", pb2, 1, false);
            r("Vd2 step", vd2, 2, true);
            r("Tp1 3Pkt", tp1, 1, false);
            r("Tp1 step", tp1, 2, true);
            r("Tp2 2Pkt", tp2, 0, true);
            r("Tp2 3Pkt", tp2, 1, false);
            r("Hyst 2Pkt", hyst, 0, true);
            r("Hyst step", hyst, 2, false);
            r("TMot 3Pkt", tmot, 1, true);
            r("TMot step", tmot, 2, false);
            r("TpMin 2Pkt", tpmin, 0, true);
            r("Y0 step", y0, 2, true);
            r("Y0 2Pkt", y0, 0, false);
        }
        // An empty setup tests the value against the defaults alone.
        row("CONTRU2 Reserve", Contru2, 187, "", true);
        // YmLim needs two conditions, so the pair of rows keeps 179 at 4 and changes only the
        // controller kind; step hides it again.
        row("CONTRU2 YmLim mean 2Pkt", Contru2, 195, "179=4", false);
        row("CONTRU2 YmLim mean step", Contru2, 195, "179=4;176=2", true);
        row("CONTRU2 YmXwMax Ymax", Contru2, 196, "179=2", true);
        row("CONTRU2 StrtY off", Contru2, 222, "", true);
        row("CONTRU2 StrtTime on", Contru2, 224, "181=1", false);
        row("CONTRU2 RatioOffs Pv1", Contru2, 229, "178=0", true);
        row("CONTRU2 RatioOffs Ratio3", Contru2, 229, "178=3", false);
        row("CONTRU2 RatioStFac Ratio1", Contru2, 230, "178=1", false);
        row("CONTRU2 RatioStFac Mean", Contru2, 230, "178=5", true);
        row("CONTRU2 Fac3Komp", Contru2, 231, "178=4", false);
        row("CONTRU2 Fac3Komp Mean", Contru2, 231, "178=5", true);
        row("CONTRU2 FacMean", Contru2, 232, "178=5", false);
        row("CONTRU2 GadapHyst off", Contru2, 234, "186=0", true);
        row("CONTRU2 GadapHyst Disturb", Contru2, 234, "186=1", false);
        row("CONTRU2 GadapHyst InpSig", Contru2, 234, "186=2", true);
        row("CONTRU2 GadapTrig1 SpEff", Contru2, 235, "186=3", false);
        row("CONTRU2 GadapTrig2 Disturb", Contru2, 236, "186=1", true);
        row("CONTRU2 GadapTrig3 XwEff", Contru2, 237, "186=5", false);
        // The sets appear according to parameter 186: 0 hides set 2, 1 shows set 2 but still hides
        // set 3, and 2 shows sets 3 and 4 too. Values of the second side, such as Pb2_2 or Td2_4,
        // additionally need a three-point controller.
        row("CONTRU2 Pb1_2 off", Contru2, 238, "186=0", true);
        row("CONTRU2 Pb1_2 Disturb", Contru2, 238, "186=1", false);
        row("CONTRU2 Pb2_2 Disturb 2Pkt", Contru2, 239, "186=1", true);
        row("CONTRU2 Pb2_2 Disturb 3Pkt", Contru2, 239, "186=1;176=1", false);
        row("CONTRU2 Tn1_3 Disturb", Contru2, 246, "186=1", true);
        row("CONTRU2 Tn1_3 InpSig", Contru2, 246, "186=2", false);
        row("CONTRU2 Td2_4 InpSig 3Pkt", Contru2, 255, "186=2;176=1", false);
        row("CONTRU2 Td2_4 InpSig step", Contru2, 255, "186=2;176=2", true);
        row("CONTRU2 Td1_4 XwEff", Contru2, 254, "186=5", false);
        // The motor choice swaps two groups: with it on, the second-side kp2 disappears and Tm
        // appears; with it off, tg2 shows and Tm is hidden.
        row("PLANTTUTG kp2 motor", Plant, 134, "129=1", true);
        row("PLANTTUTG tg2 no motor", Plant, 136, "129=0", false);
        row("PLANTTUTG Tm no motor", Plant, 138, "129=0", true);
        row("PLANTTUTG Tm motor", Plant, 138, "129=1", false);
    }

    void visibility()
    {
        QFETCH(int, number);
        QFETCH(int, textId);
        QFETCH(QString, setup);
        // Empty parts are skipped, otherwise an empty setup would still yield one write with a
        // text id of 0.
        for (const QString &w : setup.split(';', Qt::SkipEmptyParts))
            QVERIFY(m_h.write(number, 0, indexOf(number, 0, w.section('=', 0, 0).toInt()), w.section('=', 1).toDouble()));
        const int index = indexOf(number, 0, textId);
        QVERIFY(index >= 0);
        // Asks about parameters alone, as no row here names a variable.
        QTEST(m_h.hidden(number, 0, index), "hidden");
    }

    // The library answers no request: whatever kind and length word a request
    // carries, its bytes and its length stay as they were.
    void requestsIgnored_data()
    {
        // Crosses known-looking, unknown and negative kinds with lengths below, at and beyond the
        // 1024-byte buffer, including negative ones, since the length word is taken as the request
        // carries it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        for (int kind : {0, 1, 2, 3, 4, 5, 99, -1})
            for (int length : {0, 7, 1024, -1, 5000, INT_MIN})
                QTest::newRow(qPrintable(QStringLiteral("kind %1 length %2").arg(kind).arg(length))) << kind << length;
    }

    void requestsIgnored()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        // A patterned buffer makes writes visible: stepping by 7 runs through all 256 byte values
        // before repeating, so a cleared or constant-filled stretch would differ.
        QByteArray bytes(1024, 0);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        // Runs over all five blocks, relying on the Number enum being consecutive.
        for (int n = Contru; n <= Contru2; ++n) {
            int after = 0;
            const QByteArray answer = m_h.request(n, kind, bytes, length, &after);
            QCOMPARE(after, length);
            // The answer is cut to the part of the length that fits the buffer: 7 compares seven
            // bytes, -1 and INT_MIN none, and 5000 the full 1024.
            QCOMPARE(answer, bytes.left(std::clamp(length, 0, 1024)));
        }
        QCOMPARE(m_h.registration(Contru), QByteArray());
    }

    // Compares for equality, so an extra exported symbol fails just as a lacking one does.
    void exportsExactlySix() { QCOMPARE(ZebTest::definedExports(contruPath), BlockHarness::libraryExports()); }

    // The catalog's own ranges for Ymin, Ymax, Y0, YmLim (-100..100), tg1 and
    // tg2, and Cfail's four items stand against the runtime's limit functions
    // and five enumeration items; the comparison checks fixed ranges only.
    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        // The catalog is a separate plugin; its own error text is shown if it cannot be loaded,
        // before any comparison is attempted.
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksContruText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        // Enumeration 1 holds items 6 to 10 of the starts list, hence five; this pins the
        // difference from the catalog's four on the runtime side.
        QCOMPARE(m_h.enumItems(m_h.type(Contru2Type), 1).size(), 5);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, where the full class is visible.
ZEB_TEST_CLASS(TestBlocksContru)
#include "tst_blockscontru.moc"
