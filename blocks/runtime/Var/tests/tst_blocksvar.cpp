// BlocksVar in the block test harness: the HMI blocks' hold, store and
// non-volatile paths as one step table, the records checked by Python's
// zlib, the pass-through types, the library's tables, exports and catalog.

#include "blockharness.h"
#include "blocksvar.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <zlib.h>

namespace {

const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
constexpr int FirstRecord = 8; // the first record of a fresh allocation

// Sends the request as one compact JSON object on the script's stdin and parses its stdout as a
// JSON array. An empty array means failure: on a timeout or a nonzero exit code *error takes the
// script's stderr, so callers test isEmpty() before they look at rows.
QJsonArray runPeer(const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/nvpeer.py")});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Closing stdin gives the script its end of file; a script that reads its whole input would
    // otherwise wait until the 60 s limit.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// A 12-byte record with its CRC-32: number, type and a float or an i16.
QByteArray record(quint16 number, quint16 type, double value)
{
    // The zero fill matters for the i16 records: bytes 10 and 11 stay 0, yet they lie inside the
    // CRC's range and in every 12-byte comparison.
    QByteArray r(12, 0);
    std::memcpy(r.data() + 4, &number, 2);
    std::memcpy(r.data() + 6, &type, 2);
    // Only 911 takes the float form. Another type's value is cut to an i16, so record(1, 912, 7.5)
    // carries 7.
    if (type == 911) {
        const float f = float(value);
        std::memcpy(r.data() + 8, &f, 4);
    } else {
        const qint16 s = qint16(value);
        std::memcpy(r.data() + 8, &s, 2);
    }
    // The CRC covers the eight bytes from 4 to 11, that is number, type and value, and goes in
    // front of them at 0. It must therefore be computed after the value is in place.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(r.constData() + 4), 8));
    std::memcpy(r.data(), &crc, 4);
    return r;
}

} // namespace

// Qt Test runs initTestCase() once, then init() before each test function and each data row. The
// harness, with its loaded libraries, system words and non-volatile image, lives through all of
// them.
class TestBlocksVar : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // The tests set this switch before they lay out and initialise blocks, because a stored record
    // is restored during init.
    void nvOn(bool on) { m_h.setSystemWord32(32, on ? 1 : 0); }

private slots:
    void initTestCase()
    {
        // This library must load first: structure() and matchesItsCatalog() address it as library
        // 0. Types 20 and 61, used as signal sources below, are not among its sixteen types.
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    void init()
    {
        // Each row starts with nv off, a blank first record and the allocation at its beginning.
        // Without the restart a block's record would not land at FirstRecord, where the rows poke
        // and compare.
        nvOn(false);
        m_h.pokeNv(FirstRecord, QByteArray(12, 0));
        m_h.restartNvAllocation();
    }

    // Steps after init, on instance 1 (x wired to a source unless "open"):
    //   x=v input; cN N cycles; w=v display write of the variable (with
    //   on-change); clr clears the changed flag; y?v, v?v, p<i>?v, chg?n,
    //   hold?n expectations.
    void hmiSteps_data()
    {
        // The column names and types must match the QFETCH calls in hmiSteps(), and each row
        // streams its values in this order.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<QVector<double>>("parameters"); // index, value, ...
        QTest::addColumn<bool>("nv");
        QTest::addColumn<QByteArray>("stored"); // record at the first offset
        QTest::addColumn<QStringList>("steps");
        using V = QVector<double>;
        using L = QStringList;
        const QByteArray none;
        // Init starts a hold of 10 cycles at the harness's 100 ms, so x = 1 has no effect in c10
        // and arrives in cycle 11. With the hold used up, x = 2 then passes in a single cycle.
        // Parameter 1 is the store switch, parameter 0 the stored value.
        QTest::newRow("AOUTH store YES: 1.0 -> 2.0 after the hold, changed flag (nv off)")
            << 911 << true << V{1, 1} << false << none
            << L{"x=1", "c10", "y?0", "v?0", "c1", "y?1", "v?1", "p0?1", "chg?1", "clr", "x=2", "c1", "y?2", "v?2",
                 "p0?2", "chg?1"};
        QTest::newRow("AOUTH store NO: follows, parameter and flag untouched")
            << 911 << true << V{0, 4} << false << none << L{"x=2", "c11", "y?2", "v?2", "p0?4", "chg?0"};
        // The two small steps lie 0.000009 above and below 1 but 0.000018 apart. Both being
        // ignored shows that x is compared with the variable and not with the previous x; 1.0001
        // is off by 0.0001 and passes.
        QTest::newRow("AOUTH changes of at most 0.00001 ignored")
            << 911 << true << V{1, 1} << false << none
            << L{"x=1", "c11", "clr", "x=1.000009", "c1", "v?1", "y?1", "chg?0", "x=0.999991", "c1", "v?1", "x=1.0001",
                 "c1", "v?1.0001", "chg?1"};
        // The cycles after the write add up as 1 + 8 + 1 = 10: the tenth brings the hold to 0 but
        // still outputs 5, and the eleventh takes x = 3 again.
        QTest::newRow("AOUTH display write 5.0 holds y 10 cycles against x 3.0")
            << 911 << true << V{} << false << none
            << L{"x=3", "c11", "y?3", "w=5", "hold?10", "c1", "y?5", "c8", "y?5", "v?5", "c1", "y?5", "hold?0", "c1",
                 "y?3", "v?3"};
        QTest::newRow("AOUTH display write with store YES keeps the parameter")
            << 911 << false << V{1, 1} << false << none << L{"c10", "w=6.5", "p0?6.5", "chg?1", "c20", "y?6.5"};
        // Writing 2 over the start value 2 leaves the expired hold at 0; only the real change to 3
        // sets it back to 10.
        QTest::newRow("AOUTH the same value written again does not restart the hold")
            << 911 << false << V{0, 2} << false << none << L{"c10", "hold?0", "w=2", "hold?0", "w=3", "hold?10"};
        QTest::newRow("AOUTH x open: y is the variable") << 911 << false << V{0, 7.5} << false << none
                                                          << L{"c30", "y?7.5", "v?7.5"};
        // For DOUTH parameter 1 is inv and parameter 2 is store. Inversion touches only y: during
        // the hold the variable 0 gives y 1, and once x = 1 is taken the variable is 1 and y is 0.
        QTest::newRow("DOUTH inv with x = 1: y 0, variable 1")
            << 912 << true << V{1, 1} << false << none << L{"x=1", "c10", "y?1", "c1", "y?0", "v?1"};
        // Init copies the start value 1 straight to y; the first cycle applies inv and turns y to
        // 0 while the variable stays 1.
        QTest::newRow("DOUTH start value shown uninverted at init")
            << 912 << false << V{0, 1, 1, 1} << false << none << L{"y?1", "v?1", "c1", "y?0"};
        QTest::newRow("DOUTH store YES sets the changed flag and the parameter")
            << 912 << true << V{2, 1} << false << none << L{"x=1", "c11", "p0?1", "chg?1", "y?1"};
        QTest::newRow("DOUTH display write holds against x")
            << 912 << true << V{} << false << none << L{"x=0", "c11", "w=1", "c10", "y?1", "c1", "y?0", "v?0"};
        // After the first write has set flag, parameter and hold, ten cycles and clr bring hold
        // and flag back to 0. A second write of the same 1 must leave both there.
        QTest::newRow("DOUT2H repeated write changes nothing the second time")
            << 914 << false << V{2, 1} << false << none
            << L{"c10", "w=1", "chg?1", "p0?1", "hold?10", "c10", "clr", "w=1", "chg?0", "hold?0"};
        // The AOUT2H instance ends before nvOffset, so it has no record to write and reports
        // through the flag whatever the nv switch says.
        QTest::newRow("AOUT2H stores through the changed flag even with nv on")
            << 913 << true << V{1, 1} << true << none << L{"x=4", "c11", "p0?4", "chg?1"};
        QTest::newRow("DINPH dir and inv")
            << 910 << true << V{0, 1} << false << none << L{"x=0", "c1", "v?1", "x=1", "c1", "v?0"};
        QTest::newRow("DINPH dir") << 910 << true << V{} << false << none << L{"x=1", "c1", "v?1", "x=0", "c1", "v?0"};
        QTest::newRow("AINPH follows x") << 909 << true << V{} << false << none << L{"x=-2.5", "c1", "v?-2.5"};
        // No cycle runs here: init alone replaces the parameter 1 with the record's 7.5 and
        // carries it to the variable and y.
        QTest::newRow("AOUTH nv on: own record restored")
            << 911 << false << V{0, 1} << true << record(1, 911, 7.5) << L{"p0?7.5", "v?7.5", "y?7.5"};
        // CRC and block number are both right in this record, so the type word is the one thing
        // that can reject it. The next row does the same for the block number.
        QTest::newRow("AOUTH nv on: another type's record at the offset ignored")
            << 911 << false << V{0, 1} << true << record(1, 912, 7.5) << L{"p0?1", "v?1", "y?1"};
        QTest::newRow("AOUTH nv on: another instance's record ignored")
            << 911 << false << V{0, 1} << true << record(2, 911, 7.5) << L{"p0?1", "v?1"};
        // 7.5 is stored as the bytes 00 00 F0 40 from offset 8. Flipping 0x10 in byte 9 gives
        // about 7.50195, a plausible value that only the CRC, left as it was, exposes.
        QByteArray flipped = record(1, 911, 7.5);
        flipped[9] = char(flipped[9] ^ 0x10);
        QTest::newRow("AOUTH nv on: a damaged record ignored")
            << 911 << false << V{0, 1} << true << flipped << L{"p0?1", "v?1"};
        QTest::newRow("AOUTH nv on: store writes the record, not the flag")
            << 911 << true << V{1, 1} << true << none << L{"x=2", "c11", "p0?2", "chg?0", "rec?2"};
        QTest::newRow("DOUTH nv on: own record restored")
            << 912 << false << V{} << true << record(1, 912, 1) << L{"p0?1", "v?1", "y?1"};
        QTest::newRow("DOUTH nv on: AOUTH's record ignored")
            << 912 << false << V{} << true << record(1, 911, 1) << L{"p0?0", "v?0"};
        // No cycle follows the write, so the record has to be stored by the on-change call itself.
        QTest::newRow("DOUTH nv on: display write stores the record")
            << 912 << false << V{2, 1} << true << none << L{"w=1", "rec?1", "chg?0"};
    }

    void hmiSteps()
    {
        QFETCH(int, type);
        QFETCH(bool, wired);
        QFETCH(QVector<double>, parameters);
        QFETCH(bool, nv);
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, steps);
        // The switch and the poked record have to be in place before rig.init(), which is when the
        // block looks for its record.
        nvOn(nv);
        if (!stored.isEmpty())
            m_h.pokeNv(FirstRecord, stored);
        // The block under test is instance 1 in the rig. An empty list leaves x open, and a listed
        // 0 wires input 0 to a source that rig.set() drives.
        SignalRig rig(m_h, type, wired ? QVector<int>{0} : QVector<int>{});
        QVERIFY(rig.ok());
        // Parameters come as index and value pairs and must be written before init, which takes
        // the start value from them.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            QVERIFY(rig.parameter(int(parameters[i]), parameters[i + 1]));
        rig.init();
        BlockInstanceHeader *header = m_h.instanceAs<BlockInstanceHeader>(1);
        // hold lies at 36 in the AOUTH layout and at 32 in the DOUTH layout, and the 2H types
        // share these offsets. AINPH and DINPH have no such cell, so their rows must not use a
        // hold step.
        const int holdOffset = type == 911 || type == 913 ? 36 : 32;
        for (const QString &step : steps) {
            // The step is split at the first = or ?, so "p0?6.5" gives "p0" and 6.5. In the chain
            // below "clr" has to come before the cN rule, which would take it for a cycle step,
            // and that rule skips steps with a ? so that "chg?1" reaches its own branch.
            const QString what = step.section(QRegularExpression("[=?]"), 0, 0);
            // y is compared with this double exactly, so y steps need numbers a float can hold,
            // such as 7.5. The v and p steps round both sides to float first, which is what lets
            // "v?1.0001" match.
            const double v = step.section(QRegularExpression("[=?]"), 1).toDouble();
            const QString at = QStringLiteral("step %1").arg(step);
            if (step.startsWith("x="))
                rig.set(0, step.mid(2) == "nan" ? std::nan("") : v);
            else if (step == "clr")
                header->changed = 0;
            else if (step.startsWith('c') && !step.contains('?'))
                rig.cycle(step.mid(1).toInt());
            else if (step.startsWith("w="))
                QVERIFY(m_h.write(1, BlockClassVariable, 0, v, BlockHarness::Tool));
            else if (what == "y")
                QVERIFY2(rig.out(0) == v, qPrintable(at + QStringLiteral(": y %1").arg(rig.out(0))));
            else if (what == "v")
                QVERIFY2(float(m_h.value(1, BlockClassVariable, 0)) == float(v),
                         qPrintable(at + QStringLiteral(": value %1").arg(m_h.value(1, BlockClassVariable, 0))));
            else if (what.startsWith('p'))
                QVERIFY2(float(m_h.value(1, BlockClassParameter, what.mid(1).toInt())) == float(v),
                         qPrintable(at + QStringLiteral(": %1").arg(m_h.value(1, BlockClassParameter, what.mid(1).toInt()))));
            else if (what == "chg")
                QVERIFY2(header->changed == v, qPrintable(at + QStringLiteral(": %1").arg(header->changed)));
            else if (what == "hold") {
                std::int32_t hold;
                // Copied by byte offset because one step table serves two instance layouts.
                std::memcpy(&hold, reinterpret_cast<char *>(header) + holdOffset, 4);
                QVERIFY2(hold == v, qPrintable(at + QStringLiteral(": %1").arg(hold)));
            } else if (what == "rec")
                QCOMPARE(m_h.nvImage().mid(FirstRecord, 12), record(1, quint16(type), v));
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

    void holdFollowsTheCycleTime_data()
    {
        QTest::addColumn<int>("cycleTime");
        QTest::addColumn<int>("hold");
        // The hold is 1000 ms divided by the cycle time and cut to a whole number: 1000 / 300
        // gives 3 and 1000 / 1500 gives 0. A cycle time of 0 has to end at the largest 32-bit
        // integer.
        QTest::newRow("100 ms") << 100 << 10;
        QTest::newRow("300 ms truncates") << 300 << 3;
        QTest::newRow("1500 ms") << 1500 << 0;
        QTest::newRow("0 ms saturates") << 0 << 2147483647;
    }
    void holdFollowsTheCycleTime()
    {
        QFETCH(int, cycleTime);
        QFETCH(int, hold);
        // The hold is worked out during init, so the cycle time must be set before initAll().
        m_h.setSystemWord32(4, quint32(cycleTime));
        QVERIFY(m_h.layout({911, 912}));
        m_h.initAll();
        // Put back before the comparisons, since a failing QCOMPARE leaves the function at once
        // and the other tests count on 10 cycles of hold.
        m_h.setSystemWord32(4, 100);
        QCOMPARE(m_h.instanceAs<AouthInstance>(1)->hold, hold);
        QCOMPARE(m_h.instanceAs<DouthInstance>(2)->hold, hold);
    }

    // The records as the store holds them after the blocks' writes, checked
    // by zlib.crc32 and struct in Python; a flipped byte reads back 3 and is
    // ignored at the next load.
    void recordsCheckedByZlib()
    {
        nvOn(true);
        // Instances are numbered from 1 in list order: AOUTH 1, DOUTH 2 and their sources 3 and 4.
        // With 12 bytes each, the two records lie at 8 and 20.
        QVERIFY(m_h.layout({911, 912, 20, 61}));
        QVERIFY(m_h.connect(1, 0, 3, 0));
        QVERIFY(m_h.connect(2, 0, 4, 0));
        // Switches store on, which is parameter 1 in AOUTH but parameter 2 in DOUTH.
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 1));
        QVERIFY(m_h.write(2, BlockClassParameter, 2, 1));
        m_h.initAll();
        // Uses up the hold, so that the next cycle takes x.
        m_h.cycle(10);
        m_h.write(3, BlockClassOutput, 0, -1234.5);
        m_h.write(4, BlockClassOutput, 0, 1);
        m_h.cycle(1); // the sources' own cycle would overwrite what was set
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), -1234.5);
        const QByteArray image = m_h.nvImage();
        QString error;
        // The layout string describes the bytes behind the CRC, little-endian: i16 number, u16
        // type, float value. The answer's row starts with the CRC verdict, and -1234.5 is exact in
        // a float, so the row can be compared directly.
        const QJsonArray a = runPeer({{"records", QJsonArray{QString::fromLatin1(image.mid(8, 12).toHex())}},
                                      {"layout", "<hHf"}},
                                     &error);
        QVERIFY2(!a.isEmpty(), qPrintable(error));
        QCOMPARE(a.at(0).toArray(), (QJsonArray{true, 1, 911, -1234.5}));
        // "<hHh" describes six of the eight bytes under the CRC; the last two are the padding
        // after the i16 value.
        const QJsonArray d = runPeer({{"records", QJsonArray{QString::fromLatin1(image.mid(20, 12).toHex())}},
                                      {"layout", "<hHh"}},
                                     &error);
        QVERIFY2(!d.isEmpty(), qPrintable(error));
        QCOMPARE(d.at(0).toArray(), (QJsonArray{true, 2, 912, 1}));

        // The display's write goes to the record too.
        m_h.write(1, BlockClassVariable, 0, 3.25, BlockHarness::Tool);
        const QJsonArray w = runPeer({{"records", QJsonArray{QString::fromLatin1(m_h.nvImage().mid(8, 12).toHex())}},
                                      {"layout", "<hHf"}},
                                     &error);
        QCOMPARE(w.at(0).toArray(), (QJsonArray{true, 1, 911, 3.25}));

        // A flipped value byte: the CRC fails, the store answers 3, the block keeps its parameter.
        QByteArray damaged = m_h.nvImage().mid(8, 12);
        // Byte 10 belongs to the float 3.25, whose bytes are 00 00 50 40; the flip would make it
        // 3.265625.
        damaged[10] = char(damaged[10] ^ 0x01);
        m_h.pokeNv(8, damaged);
        char buffer[12];
        QCOMPARE(services(m_h.systemArea()).nvRead(12, 8, buffer), 3);
        // Starts the allocation over so that the new layout's blocks meet the same two records at
        // 8 and 20.
        m_h.restartNvAllocation();
        QVERIFY(m_h.layout({911, 912}));
        // 9 differs from both the good and the damaged value, so finding it after init proves that
        // the record was not used.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 9));
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), 9.0);
        QCOMPARE(m_h.value(2, BlockClassParameter, 0), 1.0); // DOUTH's intact record still restores
    }

    // Store NO: the non-volatile record is allocated but never written.
    void storeNoWritesNothing()
    {
        // Store is left at its default, which is off. Twenty cycles are well past the hold, so the
        // block has taken x = 5 and had its chance to write.
        nvOn(true);
        SignalRig rig(m_h, 911, {0});
        QVERIFY(rig.ok());
        rig.init();
        rig.set(0, 5);
        rig.cycle(20);
        QCOMPARE(m_h.instanceAs<AouthInstance>(1)->nvOffset, FirstRecord);
        QCOMPARE(m_h.nvImage().mid(FirstRecord, 12), QByteArray(12, 0));
    }

    // The connector, variable, comment and structure types only hold cells.
    void passThroughTypes()
    {
        // Instances 1 to 10 are the library's plain types and 11 is a source for the sink at 4.
        // Thus 2 is AINPB, 3 is DINPB and 6 is the comment block.
        QVERIFY(m_h.layout({10000, 901, 902, 903, 904, 991, 905, 906, 907, 908, 20}));
        QVERIFY(m_h.connect(4, 0, 11, 0));
        // Written before init on purpose: the two outputs must survive init, registration and
        // three cycles unchanged.
        m_h.write(2, BlockClassOutput, 0, 2.5);
        m_h.write(3, BlockClassOutput, 0, 1);
        m_h.initAll();
        m_h.registerAll();
        m_h.cycle(3);
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 2.5);
        QCOMPARE(m_h.value(3, BlockClassOutput, 0), 1.0);
        QCOMPARE(m_h.value(6, BlockClassParameter, 0), 240.0);
        QCOMPARE(m_h.value(6, BlockClassParameter, 1), 120.0);
        QCOMPARE(m_h.text(6, 2), QByteArray());
        for (int i = 1; i <= 10; ++i) {
            // None of the ten adds anything when registering, and a request must come back with
            // the bytes it was sent.
            QCOMPARE(m_h.registration(i), QByteArray());
            QCOMPARE(m_h.request(i, 4, QByteArray(8, 'a')), QByteArray(8, 'a'));
        }
        // The text cell has 64 bytes, so of 80 characters 63 remain, followed by the terminator.
        QVERIFY(m_h.writeText(6, 2, QByteArray(80, 'c')));
        QCOMPARE(m_h.text(6, 2), QByteArray(63, 'c'));
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 16);
        // Table order is not numeric order: 10000 leads and 991 stands between 904 and 905. The
        // sizes below follow the same order.
        const int order[] = {10000, 901, 902, 903, 904, 991, 905, 906, 907, 908, 909, 910, 911, 912, 913, 914};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(int(m_h.registry().records[0].types[i].typeId), order[i]);
        // The last two entries are 4 bytes smaller than those of 911 and 912, because the 2H
        // instances stop before nvOffset.
        const int sizes[] = {24, 28, 24, 28, 28, 92, 28, 28, 28, 24, 32, 28, 44, 40, 40, 36};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(int(m_h.registry().records[0].types[i].instanceSize), sizes[i]);
        // The flags of AOUTH and AOUT2H differ only in bit 0x20, for the parameter and for the
        // variable alike.
        QCOMPARE(m_h.type(911)->parameters[0].flags, std::uint16_t(0x6034));
        QCOMPARE(m_h.type(913)->parameters[0].flags, std::uint16_t(0x6014));
        QCOMPARE(m_h.type(911)->variables[0].flags, std::uint16_t(0x0135));
        QCOMPARE(m_h.type(913)->variables[0].flags, std::uint16_t(0x0115));
        // Each of the four output types has its own on-change function, 0 to 3 in type order.
        for (int t : {911, 912, 913, 914})
            QCOMPARE(int(m_h.type(t)->variables[0].onChangeIndex), t - 911);
        for (int e = 0; e < 3; ++e) {
            const QVector<BlockEnumItem> items = m_h.enumItems(m_h.type(912), e);
            QCOMPARE(items.size(), 2);
            for (int k = 0; k < 2; ++k) {
                QCOMPARE(int(items[k].value), k);
                // Text ids run on across the three two-item enumerations: 1 and 2, 3 and 4, 5 and
                // 6.
                QCOMPARE(int(items[k].textId), 2 * e + k + 1);
            }
        }
        // Instance numbers follow this list, so limits(1) is the comment block, 2 DOUTH, 3 DINPH
        // and 4 AOUTH.
        QVERIFY(m_h.layout({991, 912, 910, 911}));
        const BlockHarness::Limits width = m_h.limits(1, BlockClassParameter, 0);
        QCOMPARE(width.min, 10.0);
        QCOMPARE(width.max, 999999.0);
        QCOMPARE(m_h.limits(2, BlockClassVariable, 0).max, 1.0);
        QCOMPARE(m_h.limits(3, BlockClassVariable, 0).max, 1.0);
        QCOMPARE(m_h.limits(4, BlockClassVariable, 0).min, -30000.0);
    }

    void exportsExactlySix()
    {
        QCOMPARE(definedExports(varPath), BlockHarness::libraryExports());
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksVarText"), qPrintable(plugin.errorString()));
        // The catalog comparison returns a list of differences, so an empty list is the pass.
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }
};

ZEB_TEST_CLASS(TestBlocksVar)
#include "tst_blocksvar.moc"
