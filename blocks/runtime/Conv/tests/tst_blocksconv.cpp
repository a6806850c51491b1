// BlocksConv in the block test harness: traces of every block, COUN2's kept
// count, MEAN's rounds, Python struct and numpy as peers, the library's
// tables, exports and description catalog.

#include "blockharness.h"
#include "blocksconv.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <zlib.h>

#include <cmath>

namespace {

const QString convPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksConv.so");

// Sends the request as JSON on the peer's standard input and reads its answer from standard
// output. On a timeout or a nonzero exit code it fills error and returns a null value, which
// callers see as an empty array. Unreadable output also ends as an empty array but leaves error
// untouched, so callers have to compare the size of the answer with what they asked for.
QJsonValue runPeer(const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/convpeer.py")});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Closing the channel gives the peer its end of input; a peer that reads to the end would
    // otherwise wait until the timeout.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// A COUN2 record as the block writes it, CRC-32 of the rest in front.
QByteArray nvRecord(quint16 number, quint16 type, float count, bool goodCrc = true)
{
    // Twelve bytes: the CRC at 0, the instance number at 4, the type at 6 and the count at 8. The
    // fields are copied in the byte order of the host.
    QByteArray r(12, 0);
    std::memcpy(r.data() + 4, &number, 2);
    std::memcpy(r.data() + 6, &type, 2);
    std::memcpy(r.data() + 8, &count, 4);
    // The CRC covers the 8 bytes behind it and not itself, so it can be computed only after the
    // other fields are in place.
    quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(r.constData() + 4), 8));
    // One flipped bit is enough to make a record whose number, type and count are right but whose
    // CRC is not.
    if (!goodCrc)
        crc ^= 1;
    std::memcpy(r.data(), &crc, 4);
    return r;
}

} // namespace

// Most tests build a SignalRig with one block of the wanted type, set its parameters, call init
// and then run cycles, reading outputs through pins or straight from the instance struct. The rigs
// work on the one shared harness, so system words and NV contents set by a test have to be put
// back or prepared again by the next one that depends on them.
class TestBlocksConv : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

private slots:
    void initTestCase()
    {
        // This library has to be loaded first: structure() and matchesItsCatalog() address it as
        // library 0.
        QVERIFY2(m_h.loadLibrary(convPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // Qt Test runs this before each test function and each data row. Clearing word 32 takes COUN2
    // back to saving through its parameters, so the tests that set it to 1 do not affect later
    // ones.
    void init() { m_h.setSystemWord32(32, 0); }

    // "pin:trace", one character or comma-separated value per cycle.
    void traces_data()
    {
        // The parameters column is a flat list of pairs: V{2, 5, 3, 8} sets parameter 2 to 5 and
        // parameter 3 to 8. A comma in a trace marks whole values instead of characters, so "0:5,"
        // is one cycle with the value 5. A dot leaves a cycle unchecked. An input trace may be
        // shorter than the expected one, as in the PULS rows, where a single value stands for the
        // whole run.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value, ...
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        using V = QVector<double>;
        using L = QStringList;
        // The same two bytes, 0xFFFF, read as -1 when signed and as 65535 when unsigned, so this
        // row and the next tell the two modes apart.
        QTest::newRow("AOCTET int16 ff ff") << 2 << V{0, 3} << L{"0:255,", "1:255,"} << L{"0:-1,"};
        QTest::newRow("AOCTET uint16 ff ff") << 2 << V{0, 2} << L{"0:255,", "1:255,"} << L{"0:65535,"};
        QTest::newRow("AOCTET int8 80") << 2 << V{0, 1} << L{"0:128,"} << L{"0:-128,"};
        // 513 is 0x0201, and only its low byte 1 counts.
        QTest::newRow("AOCTET low 8 bits of a 16-bit value") << 2 << V{0, 0} << L{"0:513,"} << L{"0:1,"};
        // The value is limited before its low byte is taken. The low byte of 1e9 itself is 0, so
        // 255 shows that the limit came first.
        QTest::newRow("AOCTET huge byte input saturates") << 2 << V{0, 0} << L{"0:1e9,"} << L{"0:255,"};
        // The first input is the least significant byte: 0 + 1 * 256 = 256.
        QTest::newRow("AOCTET NaN byte input reads 0") << 2 << V{0, 2} << L{"0:nan,", "1:1,"} << L{"0:256,"};
        // Modes run from 0 to 6; a number beyond them converts nothing and the output keeps its
        // initial 0.
        QTest::newRow("AOCTET Ioct 7 leaves Y1") << 2 << V{0, 7} << L{"0:5,"} << L{"0:0,"};
        // 1.0f is 0x3F800000, which gives 0, 0, 128, 63 with the least significant byte first.
        QTest::newRow("AOCTET float 1.0 to bytes")
            << 2 << V{1, 6} << L{"4:1,"} << L{"1:0,", "2:0,", "3:128,", "4:63,"};
        QTest::newRow("AOCTET int32 -1 to bytes")
            << 2 << V{1, 5} << L{"4:-1,"} << L{"1:255,", "2:255,", "3:255,", "4:255,"};
        QTest::newRow("AOCTET uint32 of -5 saturates to 0")
            << 2 << V{1, 4} << L{"4:-5,"} << L{"1:0,", "2:0,", "3:0,", "4:0,"};
        // Limited to 65535, which fills the first two bytes; the upper two are 0 because the type
        // has only 16 bits.
        QTest::newRow("AOCTET uint16 of 1e20 saturates")
            << 2 << V{1, 2} << L{"4:1e20,"} << L{"1:255,", "2:255,", "3:0,", "4:0,"};
        QTest::newRow("AOCTET uint8 of NaN is 0") << 2 << V{1, 0} << L{"4:nan,"} << L{"1:0,", "2:0,"};
        QTest::newRow("AOCTET Ooct 9 leaves the bytes") << 2 << V{1, 9} << L{"4:7,"} << L{"1:0,"};
        // The fraction is dropped: 5 is binary 101, so outputs 0 and 2 are set.
        QTest::newRow("ABIN BIN 5.4") << 71 << V{} << L{"8:5.4,"}
                                      << L{"0:1", "1:0", "2:1", "3:0", "4:0", "5:0", "6:0", "7:0"};
        QTest::newRow("ABIN BIN 300 sets all") << 71 << V{} << L{"8:300,"}
                                               << L{"0:1", "1:1", "2:1", "3:1", "4:1", "5:1", "6:1", "7:1"};
        QTest::newRow("ABIN BIN -3 sets none") << 71 << V{} << L{"8:-3,"} << L{"0:0", "2:0", "7:0"};
        QTest::newRow("ABIN BIN 1e10 saturates to all") << 71 << V{} << L{"8:1e10,"} << L{"0:1", "7:1"};
        QTest::newRow("ABIN BIN NaN sets none") << 71 << V{} << L{"8:nan,"} << L{"0:0", "7:0"};
        // Pins 0, 2 and 7 weigh 1, 4 and 128, together 133.
        QTest::newRow("ABIN BIN Y") << 71 << V{} << L{"0:1", "2:1", "7:1"} << L{"8:133,"};
        // The low four bits are the units and the high four the tens: 1 + 8 + 10 = 19.
        QTest::newRow("ABIN BCD d1 d4 d5: 19") << 71 << V{0, 1} << L{"0:1", "3:1", "4:1"} << L{"8:19,"};
        // Four set bits make 15, which is no decimal digit, so the units stop at 9.
        QTest::newRow("ABIN BCD units above 9 limited") << 71 << V{0, 1} << L{"0:1", "1:1", "2:1", "3:1"}
                                                        << L{"8:9,"};
        // Bits worth 20 and 80 would make 100; the tens digit is limited to 9 by itself, giving
        // 90.
        QTest::newRow("ABIN BCD tens above 9 limited") << 71 << V{0, 1} << L{"5:1", "7:1"} << L{"8:90,"};
        QTest::newRow("ABIN BCD tens without d8 kept") << 71 << V{0, 1} << L{"4:1", "5:1", "6:1"} << L{"8:70,"};
        // Units 7 set the first three outputs; the tens digit 4 is the third bit of the upper
        // half, output 6.
        QTest::newRow("ABIN BCD 47") << 71 << V{0, 1} << L{"8:47,"}
                                     << L{"0:1", "1:1", "2:1", "3:0", "4:0", "5:0", "6:1", "7:0"};
        QTest::newRow("ABIN BCD 150 shows 99") << 71 << V{0, 1} << L{"8:150,"}
                                               << L{"0:1", "1:0", "2:0", "3:1", "4:1", "5:0", "6:0", "7:1"};
        // Exactly one input may be set in this mode; two at once give 0 rather than the lower or
        // the higher number.
        QTest::newRow("ABIN 1OF8 d3 d5: 0") << 71 << V{0, 2} << L{"2:1", "4:1"} << L{"8:0,"};
        QTest::newRow("ABIN 1OF8 d5: 5") << 71 << V{0, 2} << L{"4:1"} << L{"8:5,"};
        QTest::newRow("ABIN 1OF8 X 3") << 71 << V{0, 2} << L{"8:3,"} << L{"2:1", "0:0", "3:0"};
        QTest::newRow("ABIN 1OF8 X 9 sets none") << 71 << V{0, 2} << L{"8:9,"} << L{"0:0", "7:0"};
        QTest::newRow("ABIN select 5: all off") << 71 << V{0, 5} << L{"0:1", "8:3,"} << L{"8:0,", "0:0", "1:0"};
        QTest::newRow("TRUNC -2.7") << 72 << V{} << L{"0:-2.7,"} << L{"0:-2,"};
        QTest::newRow("TRUNC 2.7") << 72 << V{} << L{"0:2.7,"} << L{"0:2,"};
        // A float this large has no fraction to cut off and does not fit a 32-bit integer, so it
        // must come through unchanged.
        QTest::newRow("TRUNC 1e20 stays") << 72 << V{} << L{"0:1e20,"} << L{"0:1e20,"};
        const QString tenth = QStringLiteral("0000000001");
        // 3600 pulses per hour is one per second, and with cycles of 100 ms that means nine zeros
        // and then a pulse.
        QTest::newRow("PULS full scale: every 10") << 73 << V{2, 3600} << L{"0:1,"} << L{"0:" + tenth.repeated(3)};
        QTest::newRow("PULS half scale: every 20")
            << 73 << V{2, 3600} << L{"0:0.5,"} << L{"0:" + QString(19, '0') + "1" + QString(19, '0') + "1"};
        QTest::newRow("PULS at x0: never") << 73 << V{2, 3600} << L{"0:0,"} << L{"0:" + QString(50, '0')};
        QTest::newRow("PULS below x0: never") << 73 << V{2, 3600} << L{"0:-4,"} << L{"0:" + QString(50, '0')};
        QTest::newRow("PULS puls 0: never") << 73 << V{} << L{"0:1,"} << L{"0:" + QString(50, '0')};
        // An output needs one low cycle between two pulses to show a new edge, so even 1e6 per
        // hour gives no more than every second cycle.
        QTest::newRow("PULS at most every 2nd cycle") << 73 << V{2, 1e6} << L{"0:1,"} << L{"0:010101"};
        QTest::newRow("PULS NaN input: never") << 73 << V{2, 3600} << L{"0:nan,"} << L{"0:" + QString(30, '0')};
        // With both ends at 0 the span is zero and cannot serve as a divisor; an input above it
        // counts as full scale.
        QTest::newRow("PULS x100 = x0: full") << 73 << V{1, 0, 2, 3600} << L{"0:1,"} << L{"0:" + tenth};
        // With max 3, rising edges fall on cycles 1, 3, 5, 7 and 9. The fourth one, on cycle 7,
        // wraps 3 to 0 and raises carry, which is still set when the next edge counts to 1.
        QTest::newRow("COUN up only: wraps with carry") << 74 << V{3, 3} << L{"0:0101010101"}
                                                        << L{"2:0,1,1,2,2,3,3,0,0,1", "0:0000000111"};
        // Edges on both inputs in the same cycle cancel out and the count stays at 0.
        QTest::newRow("COUN up and down rising together")
            << 74 << V{} << L{"0:0110", "1:0110"} << L{"2:0,0,0,0"};
        QTest::newRow("COUN down only: wraps to max with borrow")
            << 74 << V{3, 3} << L{"1:010101"} << L{"2:0,3,3,2,2,1", "1:.1...."};
        QTest::newRow("COUN reset") << 74 << V{2, 5} << L{"3:1"} << L{"2:5,", "0:1"};
        QTest::newRow("COUN preset from y0") << 74 << V{1, 2.5} << L{"2:1"} << L{"2:2.5,"};
        // A preset from the input is rounded, 2.5 to 3, while the one from y0 in the row above
        // keeps its fraction.
        QTest::newRow("COUN preset from the input, rounded")
            << 74 << V{0, 1} << L{"2:1", "4:2.5,"} << L{"2:3,"};
        QTest::newRow("COUN preset -2.5 rounds away from zero")
            << 74 << V{0, 1, 2, -10} << L{"2:1", "4:-2.5,"} << L{"2:-3,"};
        QTest::newRow("COUN preset above max") << 74 << V{0, 1, 3, 50} << L{"2:1", "4:1e30,"} << L{"2:50,"};
        QTest::newRow("COUN preset NaN: carry and borrow set") << 74 << V{0, 1} << L{"2:1", "4:nan,"} << L{"0:1"};
        // The range here is 5 to 8. Without any edge or reset input, a count outside it is taken
        // to min and both flags are raised.
        QTest::newRow("COUN count outside the range resets")
            << 74 << V{2, 5, 3, 8} << L{"0:0"} << L{"2:5,", "0:1", "1:1"};
        // The first rising edge comes on cycle 1, so cycle 0 still shows the initial 7.
        QTest::newRow("COUN2 starts at initValue") << 76 << V{5, 7} << L{"0:0101"} << L{"2:7,8,8,9"};
        QTest::newRow("COUN2 max default 9999") << 76 << V{5, 9999} << L{"0:0101"} << L{"2:9999,0,0,1", "0:0111"};
    }

    void traces()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        QVector<int> wired;
        // Only the pins named in the inputs column are wired, so a row also covers how the block
        // treats its unconnected inputs.
        for (const QString &s : inputs)
            wired << s.section(QLatin1Char(':'), 0, 0).toInt();
        SignalRig rig(m_h, type, wired);
        QVERIFY(rig.ok());
        // Parameters go in before rig.init(), because init derives starting state from them, such
        // as COUN2's count from initValue.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            QVERIFY(rig.parameter(int(parameters[i]), parameters[i + 1]));
        rig.init();
        const QString difference = runTraces(rig, inputs, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Covers saving through the parameters: the block copies its count into initValue and raises
    // header.changed, at most once per 600 cycles however often the count moves. The test stands
    // in for the runtime by clearing the flag.
    void coun2ChangedAtMostOncePer600Cycles()
    {
        SignalRig rig(m_h, 76, {0});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(1, 1)); // store YES
        rig.init();
        Coun2Instance *b = rig.block<Coun2Instance>();
        QCOMPARE(b->countdown, 600);
        // Word 32 is 0 here, so no NV record is reserved.
        QCOMPARE(b->nvOffset, -1);
        QVector<int> sets;
        for (int c = 0; c < 1800; ++c) {
            rig.set(0, c % 2);
            rig.cycle();
            if (b->header.changed) {
                sets << c;
                QCOMPARE(b->initValue, b->count);
                b->header.changed = 0; // the runtime saved the parameters
            }
        }
        // The count changes on every odd cycle, so each interval of 600 ends with a change
        // waiting: 300 edges by cycle 599, 600 by 1199 and 900 by 1799.
        QCOMPARE(sets, (QVector<int>{599, 1199, 1799}));
        // A quiet interval, then a change is kept at once.
        for (int c = 0; c < 700; ++c)
            rig.cycle();
        // The input stayed high for the 700 cycles. A level does not count, so there was nothing
        // to save even though the interval ran out.
        QCOMPARE(int(b->header.changed), 0);
        rig.set(0, 0);
        rig.cycle();
        rig.set(0, 1);
        rig.cycle();
        QCOMPARE(int(b->header.changed), 1);
    }

    // With word 32 set to 1 the count goes to an NV record instead, after 20 cycles rather than
    // 600, and header.changed stays clear. Allocation has to be restarted before the rig is built,
    // so that the block gets the record at offset 8.
    void coun2KeepsItsCountInNvMemory()
    {
        m_h.setSystemWord32(32, 1);
        m_h.restartNvAllocation();
        SignalRig rig(m_h, 76, {0});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(1, 1));
        rig.init();
        Coun2Instance *b = rig.block<Coun2Instance>();
        QCOMPARE(b->countdown, 20);
        QCOMPARE(b->nvOffset, 8);
        for (int c = 0; c < 20; ++c) {
            rig.set(0, c % 2);
            rig.cycle();
        }
        // Twenty cycles hold ten rising edges, on cycles 1, 3 and so on to 19; the last one falls
        // in the cycle that saves.
        QCOMPARE(b->count, 10.0f);
        QCOMPARE(int(b->header.changed), 0);
        QCOMPARE(m_h.nvImage().mid(8, 12), nvRecord(1, 76, 10.0f));
        // The next engineering load reads it back.
        m_h.restartNvAllocation();
        // The allocation was restarted, so this block gets the same offset 8 and finds the record.
        // Neither store nor initValue is set here; the 10 can come only from NV memory.
        SignalRig again(m_h, 76, {0});
        QVERIFY(again.ok());
        again.init();
        QCOMPARE(again.block<Coun2Instance>()->initValue, 10.0f);
        QCOMPARE(again.block<Coun2Instance>()->count, 10.0f);
    }

    // Records the block must not take, and the one it must.
    void coun2NvRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("initValue");
        // The block under test is instance 1 of type 76, so number, type and CRC all match. The
        // refused records below leave initValue at the 3 set as a parameter.
        QTest::newRow("own record") << nvRecord(1, 76, 42.0f) << 42.0;
        QTest::newRow("another instance's") << nvRecord(2, 76, 42.0f) << 3.0;
        QTest::newRow("another type's") << nvRecord(1, 74, 42.0f) << 3.0;
        QTest::newRow("damaged (CRC)") << nvRecord(1, 76, 42.0f, false) << 3.0;
        // Number 0 and type 0 do not fit the block, so blank memory is not taken for a saved count
        // of 0.
        QTest::newRow("all zero") << QByteArray(12, 0) << 3.0;
        QTest::newRow("all ones") << QByteArray(12, '\xff') << 3.0;
        // The CRC is good, so the record is taken with its NaN. The -1 is a marker for this case,
        // as a comparison with NaN could not state the expectation.
        QTest::newRow("NaN count counts on from 0") << nvRecord(1, 76, std::nanf("")) << -1.0;
    }

    void coun2NvRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(double, initValue);
        m_h.setSystemWord32(32, 1);
        m_h.restartNvAllocation();
        // The record has to be in place before rig.init(), which is where the block reads it.
        // Offset 8 is where the first allocation after a restart lands.
        m_h.pokeNv(8, record);
        SignalRig rig(m_h, 76, {0});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(5, 3.0));
        rig.init();
        Coun2Instance *b = rig.block<Coun2Instance>();
        if (initValue < 0) {
            QVERIFY(std::isnan(b->initValue));
            rig.set(0, 0);
            rig.cycle();
            rig.set(0, 1);
            rig.cycle(); // outside min..max: back to min, then counts
            QVERIFY(std::isfinite(b->count));
        } else {
            QCOMPARE(double(b->initValue), initValue);
            QCOMPARE(double(b->count), initValue);
        }
    }

    // The sample input is not wired, so the block takes its values by time, one per interval of 1
    // second. The inputs are squares, which differ from cycle to cycle, so a value taken a cycle
    // early or late changes the mean.
    void meanRoundOfFour()
    {
        SignalRig rig(m_h, 75, {3});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(0, 4));
        rig.init();
        MeanInstance *b = rig.block<MeanInstance>();
        QCOMPARE(b->interval, 1.0f);
        QVector<float> taken;
        int roundEnd = -1;
        float meanAtEnd = 0;
        QVector<int> readyCycles;
        for (int c = 0; c < 60; ++c) {
            const float x = float(c * c) / 7.0f;
            rig.set(3, x);
            const int before = b->index;
            rig.cycle();
            // A moved index shows that the block took the value of this cycle. This runs before
            // roundEnd is set below, so the fourth sample is still recorded.
            if (b->index != before && roundEnd < 0)
                taken << x;
            if (b->ready && roundEnd < 0) {
                roundEnd = c;
                meanAtEnd = b->mean;
            }
            if (b->ready)
                readyCycles << c;
        }
        QCOMPARE(taken.size(), 4);
        QCOMPARE(roundEnd, 39); // a sample every 10 cycles of 100 ms
        QCOMPARE(meanAtEnd, (taken[0] + taken[1] + taken[2] + taken[3]) / 4.0f);
        // Ready for about 0.8 s.
        QVERIFY(readyCycles.size() >= 8 && readyCycles.size() <= 9);
        QCOMPARE(readyCycles.first(), 39);
        // The last ready cycle follows from the number of them, so the output stayed on without a
        // break.
        QCOMPARE(readyCycles.last(), 39 + readyCycles.size() - 1);
    }

    void meanResets_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("resets");
        QTest::newRow("valno changed") << 0 << 5.0 << true;
        QTest::newRow("valno the same") << 0 << 3.0 << false;
        QTest::newRow("unit to minutes") << 1 << 1.0 << true;
        QTest::newRow("unit the same") << 1 << 0.0 << false;
        QTest::newRow("sample changed") << 2 << 0.5 << true;
        QTest::newRow("sample the same") << 2 << 1.0 << false;
    }

    // Stops two samples into a round of three and then writes a parameter as an engineering tool
    // would. Only a write that changes the value may restart the round; writing the same value
    // again must keep the samples.
    void meanResets()
    {
        QFETCH(int, parameter);
        QFETCH(double, value);
        QFETCH(bool, resets);
        SignalRig rig(m_h, 75, {2, 3});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(0, 3));
        rig.init();
        rig.set(3, 6.0);
        for (int c = 0; c < 4; ++c) { // two samples on the edges
            rig.set(2, c % 2);
            rig.cycle();
        }
        MeanInstance *b = rig.block<MeanInstance>();
        QCOMPARE(int(b->index), 2);
        QVERIFY(m_h.write(1, BlockClassParameter, parameter, value, BlockHarness::Tool));
        QCOMPARE(int(b->index), resets ? 0 : 2);
        // The mean is already 6 after two of three samples, so the first round shows a mean before
        // it is complete.
        QCOMPARE(b->mean, resets ? 0.0f : 6.0f);
        if (parameter == 1 && resets)
            QCOMPARE(b->interval, 60.0f);
        if (parameter == 2 && resets)
            QCOMPARE(b->interval, 0.5f);
    }

    void meanResetInputAndDisable()
    {
        SignalRig rig(m_h, 75, {0, 1, 2, 3});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(0, 2));
        rig.init();
        MeanInstance *b = rig.block<MeanInstance>();
        rig.set(3, 4.0);
        // The all-dots expectation checks nothing; it only makes the traces run for ten cycles.
        const QString difference = runTraces(rig, {"0:0000110000", "1:0000000100", "2:0101010101"},
                                             {"1:.........."});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Samples on cycles 1 and 3 end a round; 5 is disabled; the reset
        // on 7 clears, the edge on 9 starts again.
        QCOMPARE(int(b->index), 1);
        QCOMPARE(b->mean, 4.0f);
        QCOMPARE(int(b->firstRound), 1);
        QCOMPARE(int(b->ready), 0);
    }

    // Collects the inputs at the same edges as the block and compares the mean at the end of each
    // full round of 7 with numpy's. The fixed seed repeats the same sequence on every run.
    void meanAgainstNumpy()
    {
        const int valno = 7;
        SignalRig rig(m_h, 75, {2, 3});
        QVERIFY(rig.ok());
        QVERIFY(rig.parameter(0, valno));
        rig.init();
        MeanInstance *b = rig.block<MeanInstance>();
        QRandomGenerator random(31);
        QJsonArray rounds;
        QVector<float> ours;
        QVector<float> current;
        bool sample = false;
        for (int c = 0; c < 3000; ++c) {
            const float x = float(random.bounded(2000.0) - 1000.0);
            // The level flips in about one cycle of three, which makes a rising edge in about one
            // of six. 3000 cycles thus give some 500 samples and about 70 rounds, above the 50
            // demanded below.
            sample = random.bounded(3) == 0 ? !sample : sample;
            rig.set(2, sample);
            rig.set(3, x);
            // Has to be worked out before the cycle, since the block overwrites previousSample
            // during it.
            const bool edge = sample && !b->previousSample;
            rig.cycle();
            if (!edge)
                continue;
            current << x;
            if (int(current.size()) == valno) {
                QJsonArray v;
                for (float s : current)
                    v << double(s);
                rounds << v;
                ours << b->mean;
                current.clear();
            }
        }
        QVERIFY(rounds.size() > 50);
        QString error;
        const QJsonArray theirs = runPeer({{"mean", rounds}}, &error).toArray();
        QVERIFY2(theirs.size() == rounds.size(), qPrintable(error));
        // The tolerance allows for rounding in the block's float sum; near 1000, neighbouring
        // floats are already about 6e-5 apart.
        for (int i = 0; i < ours.size(); ++i)
            QVERIFY2(std::fabs(ours[i] - float(theirs.at(i).toDouble())) <= 2e-4f,
                     qPrintable(QStringLiteral("round %1: %2, numpy %3").arg(i).arg(double(ours[i])).arg(theirs.at(i).toDouble())));
    }

    // Checks both directions against Python's struct: 500 random byte quadruples through the seven
    // decode modes, then 700 values back into bytes, 100 per mode.
    void aoctetAgainstStruct()
    {
        QRandomGenerator random(2);
        QVector<QVector<int>> quads;
        QJsonArray request;
        for (int i = 0; i < 500; ++i) {
            QVector<int> q;
            QJsonArray j;
            for (int k = 0; k < 4; ++k) {
                q << int(random.bounded(256));
                j << q.last();
            }
            quads << q;
            request << j;
        }
        QString error;
        const QJsonArray decoded = runPeer({{"decode", request}}, &error).toArray();
        QVERIFY2(decoded.size() == 500, qPrintable(error));
        for (int mode = 0; mode <= 6; ++mode) {
            SignalRig rig(m_h, 2, {0, 1, 2, 3});
            QVERIFY(rig.ok());
            QVERIFY(rig.parameter(0, mode));
            rig.init();
            for (int i = 0; i < 500; ++i) {
                for (int k = 0; k < 4; ++k)
                    rig.set(k, quads[i][k]);
                rig.cycle();
                const float y = rig.block<AoctetInstance>()->y1;
                const double v = decoded.at(i).toArray().at(mode).toDouble();
                // Random bytes can form a NaN, which JSON has no number for, so the peer gives the
                // bit pattern. A 32-bit integer fits a double exactly.
                if (mode == 6) {
                    quint32 bits;
                    std::memcpy(&bits, &y, 4);
                    QCOMPARE(bits, quint32(v));
                } else {
                    QCOMPARE(y, float(v));
                }
            }
        }
        // Values back into bytes, each within its type's range.
        const double ranges[7][2] = {{0, 255},   {-128, 127},          {0, 65535},         {-32768, 32767},
                                     {0, 4.29e9}, {-2.147e9, 2.147e9}, {-1e30, 1e30}};
        QJsonArray pairs;
        QVector<QPair<int, float>> xs;
        for (int i = 0; i < 700; ++i) {
            const int mode = i % 7;
            float x = float(ranges[mode][0] + random.generateDouble() * (ranges[mode][1] - ranges[mode][0]));
            // Values spread evenly up to 1e30 are nearly all huge, so every second one of this
            // mode is replaced by one between -1 and 1.
            if (mode == 6 && i % 2)
                x = float(random.generateDouble() * 2 - 1);
            xs << qMakePair(mode, x);
            // Sends x after its rounding to float, so the peer encodes exactly the value the block
            // receives.
            pairs << QJsonArray{mode, double(x)};
        }
        const QJsonArray encoded = runPeer({{"encode", pairs}}, &error).toArray();
        QVERIFY2(encoded.size() == xs.size(), qPrintable(error));
        SignalRig rig(m_h, 2, {4});
        QVERIFY(rig.ok());
        rig.init();
        for (int i = 0; i < xs.size(); ++i) {
            // Writes the mode straight into the instance, so one rig serves all seven modes. All
            // four bytes are compared below, and leftovers from the previous mode would show up.
            rig.block<AoctetInstance>()->ooct = std::int16_t(xs[i].first);
            rig.set(4, xs[i].second);
            rig.cycle();
            for (int k = 0; k < 4; ++k)
                QVERIFY2(rig.out(1 + k) == encoded.at(i).toArray().at(k).toDouble(),
                         qPrintable(QStringLiteral("mode %1, x %2, byte %3").arg(xs[i].first).arg(double(xs[i].second), 0, 'g', 9).arg(k)));
        }
    }

    // Checks the library's own tables, then lays out COUN, MEAN and PULS as instances 1 to 3 to
    // see their defaults and their places in the image.
    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 7);
        const int order[] = {2, 71, 72, 73, 74, 75, 76};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(int(m_h.registry().records[0].types[i].typeId), order[i]);
        QCOMPARE(m_h.type(75)->parameters[2].flags, std::uint16_t(0x2114));
        QCOMPARE(m_h.enumItems(m_h.type(2), 1).size(), 7);
        QCOMPARE(m_h.enumItems(m_h.type(71), 0).size(), 3);
        QCOMPARE(m_h.enumItems(m_h.type(76), 4).size(), 2);
        QVERIFY(m_h.layout({74, 75, 73}));
        m_h.initAll();
        QCOMPARE(m_h.instanceAs<CounInstance>(1)->max, 9999.0f);
        QCOMPARE(m_h.instanceAs<MeanInstance>(2)->valno, 100.0f);
        QCOMPARE(m_h.instanceAs<MeanInstance>(2)->sample, 1.0f);
        QCOMPARE(m_h.instanceAs<PulsInstance>(3)->x100, 1.0f);
        // Image space follows the layout order: MEAN starts at 14 and PULS at 24, so MEAN takes 10
        // bytes.
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(2)->imageOffset, 14u);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(3)->imageOffset, 24u);
        const BlockHarness::Limits puls = m_h.limits(3, BlockClassParameter, 2);
        // 18000 per hour is 5 per second, one pulse every second cycle of 100 ms, which is the
        // fastest rate the PULS trace allows.
        QCOMPARE(puls.max, 18000.0);
        m_h.registerAll();
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void exportsExactlySix()
    {
        // Compares the whole export list, so a symbol that slips out by accident fails as well as
        // one that is missing.
        QCOMPARE(definedExports(convPath), BlockHarness::libraryExports());
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksConvText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }
};

ZEB_TEST_CLASS(TestBlocksConv)
#include "tst_blocksconv.moc"
