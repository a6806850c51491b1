// PROG3 in the block test harness over a stand-in of the runtime's channel
// model (channelmodelfixture): the chain walk, the totals against a Python
// reference over random programs, the setpoint path against numpy.interp,
// loops, program cycles, end actions and the segment synchronisation of a
// two-channel chain.

#include "blockharness.h"
#include "blocksprog.h"
#include "channelmodelfixture.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

#include <zlib.h>

#include <cmath>
#include <ctime>

using namespace prog;
using channelmodel::Header;
using channelmodel::Seg;

namespace {

// The three library paths come from macros the build defines, so the plugins are loaded from the
// build's own directories rather than from a system search path.
const QString progPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksProg.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
constexpr int Ainpb = 901; // a float source without a cycle of its own
constexpr int InPv = 11;
constexpr int InSpContr = 12;
const QString contruPath = QStringLiteral(FIXTURE_DIR "/libFixtureContru.so");
// Positions in the block's variable list, as var() and setVar() take them. They are plain numbers
// that have to match the order in which the block registers its variables; the compiler cannot
// check that.
enum { VPrTime = 2, VPrSeg = 3, VPresTime = 37, VPresSeg = 38 };
enum { OTsnet = 18 };
enum { VReset = 0, VRun = 1, VSearch = 4, VExtHold = 5, VContinue = 6, VSegCount = 15, VStateOperate = 16,
       VAutoHold = 17, VProgNo = 19, VSegLoop = 22, VProgLoop = 24, VBlockMask = 28 };
// Positions in the block's output list for out(). OutSlot below counts in the same list, while
// InSlot, InPv and InSpContr are input pin numbers.
enum { OReset = 0, ORun = 2, OEnd = 3, OHold = 4, OSegEnd = 5, OWait = 6, OProgno = 15, OSegno = 16, OTpnet = 17,
       OTprest = 19, OSp = 21, OSpTarg = 22 };
constexpr int InSlot = 8, OutSlot = 24;
// Segment kinds for the type field of a Seg. Segments are numbered from 1 throughout, with Start
// as segment 1, so the first segment that takes time is segment 2.
enum { Start = 1, Time = 2, Ramp = 3, Step = 4, Hold = 5, Wait = 6, Loop = 7, End = 8 };

// Feeds `input` to a reference script on its standard input and parses its standard output as a
// JSON array. On a timeout or a non-zero exit it fills `error` with the script's stderr and
// returns a null value, which is why callers test isArray() before they index the result.
QJsonValue runPython(const QString &script, const QByteArray &input, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {script});
    peer.write(input);
    // Closing the channel gives the script its end of input; one that reads to the end would
    // otherwise block until the two-minute limit.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// Writes each segment as [type, setpoint, value]. A ramp's gradient is narrowed to float first so
// that the reference computes with the single-precision figure: a gradient of 100 * 60 / 7 per
// minute changes by that, one of 1/8 does not.
QJsonArray toJson(const QVector<Seg> &segments)
{
    QJsonArray a;
    for (const Seg &s : segments)
        a.append(QJsonArray{s.type, double(s.setpoint), s.type == Ramp ? double(float(s.value)) : s.value});
    return a;
}

} // namespace

// One harness serves all tests, and each test lays out its own blocks in it. The state numbers
// compared below are, as the tests drive them: 0 reset, 1 preset, 2 search, 3 wait segment, 4
// stopped, 5 hold, 6 running, 7 waiting at a segment end, 8 program end, 9 finished, 10 waiting
// after a restart.
class TestChannelProgrammer : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // Instance numbers start at 1 in layout order. Fetch the pointer again after a new layout
    // instead of keeping it, as the tests do.
    Prog3Instance *block(int n) const { return m_h.instanceAs<Prog3Instance>(n); }
    double out(int n, int i) const { return m_h.value(n, BlockClassOutput, i); }
    double var(int n, int i) const { return m_h.value(n, BlockClassVariable, i); }
    void setVar(int n, int i, double v) { m_h.write(n, BlockClassVariable, i, v); }

    // `count` PROG3 chained through their slot pins (1 the master).
    bool chain(int count)
    {
        // Lays out `count` copies of the same type. Callers wrap the result in QVERIFY, so a
        // failed layout or connection stops the test before any cycle runs.
        if (!m_h.layout(QVector<int>(count, Prog3Type)))
            return false;
        // Each block's slot input takes the slot output of the block before it. Block 1's slot
        // stays open, and that makes it the master.
        for (int n = 2; n <= count; ++n)
            if (!m_h.connect(n, InSlot, n - 1, OutSlot))
                return false;
        // Initialisation has to follow the connections, because the blocks work out their channel
        // numbers there: chainWalk reads them before the first cycle.
        m_h.initAll();
        return true;
    }
    // Through start-up into phase 3 with program `program` selected and
    // reset released: the chain starts in the next cycle.
    void selectAndRelease(int program)
    {
        // The program is chosen while the reset variable still has its initial 1, so the twelve
        // start-up cycles pass in reset. Only the master's variables are written; the slaves
        // follow the master.
        setVar(1, VProgNo, program);
        m_h.cycle(12);
        setVar(1, VReset, 0);
        setVar(1, VRun, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(progPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(contruPath), qPrintable(m_h.errorString()));
        // Set once for the whole class. The cycle step the tests reckon with is 0.1 s, so ten
        // cycles make one second of program time.
        m_h.setSystemWord32(4, 100);
        // The blocks read their programs through these operations, which is how a program given to
        // addProgram() reaches them.
        m_h.setProgramOperations(channelmodel::operations());
    }
    // Qt Test calls this before each test function and again before each data row, so no program
    // is carried over. Tests that build several programs in a loop have to call clear()
    // themselves.
    void init() { channelmodel::clear(); }

    void requests()
    {
        QVERIFY(chain(1));
        QCOMPARE(m_h.request(1, BlockRequestRegister, {}, 0), beShorts({19}));
        const QByteArray a = m_h.request(1, BlockRequestData, {}, 0);
        // Five shorts and five four-byte values: 10 + 20 = 30 bytes. The next check compares just
        // the ten bytes of shorts.
        QCOMPARE(a.size(), 2 + 4 * 2 + 5 * 4);
        QCOMPARE(a.left(10), beShorts({0, 0, 1, 1, 0}));
        // A status request is answered with no bytes at all, even when it carries data.
        QCOMPARE(m_h.request(1, BlockRequestStatus, QByteArray(8, 1), 0), QByteArray());
    }

    void chainWalk()
    {
        QVERIFY(chain(3));
        for (int n = 1; n <= 3; ++n) {
            // The channel number is the position in the chain, counted from 1 at the master.
            QCOMPARE(int(block(n)->channel), n);
            QCOMPARE(int(block(n)->slave), n > 1 ? 1 : 0);
        }
        QCOMPARE(int(block(1)->memberCount), 3);
        m_h.cycle();
        // The low four bits of the master's mask carry the chain length, here 3, and no higher bit
        // is set because no other pin is connected. The comparison is made on signed shorts, where
        // the slave's 0xFFC1 is -63.
        QCOMPARE(qint16(var(1, VBlockMask)), qint16(3));
        QCOMPARE(qint16(var(2, VBlockMask)), qint16(0xFFC1));
    }

    // Slot inputs in a loop, and a chain longer than a program's 20
    // channels: init ends, nobody writes outside an instance.
    void damagedChains()
    {
        // Every slot is connected here, so a walk back towards a master would go 1, 3, 2, 1
        // without end. The expected outcome is that each block stands alone as channel 1 and is
        // nobody's slave.
        QVERIFY(m_h.layout({Prog3Type, Prog3Type, Prog3Type}));
        QVERIFY(m_h.connect(1, InSlot, 3, OutSlot));
        QVERIFY(m_h.connect(2, InSlot, 1, OutSlot));
        QVERIFY(m_h.connect(3, InSlot, 2, OutSlot));
        m_h.initAll();
        m_h.cycle(3);
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(int(block(n)->slave), 0);
            QCOMPARE(int(block(n)->channel), 1);
        }

        // Blocks 1 to 20 form one chain. Block 21 finds it full and becomes a master of its own,
        // with channel 1.
        QVERIFY(chain(21));
        QCOMPARE(int(block(1)->memberCount), 20);
        QCOMPARE(int(block(20)->channel), 20);
        QCOMPARE(int(block(21)->slave), 0);
        QCOMPARE(int(block(21)->channel), 1);
        m_h.cycle(15);
        // The mask has four bits for the length, so 20 shows as 20 & 15 = 4. The fifteen cycles
        // before it run the overlong chain past start-up.
        QCOMPARE(qint16(var(1, VBlockMask)) & 0xf, 20 & 0xf);
    }

    // tprest at the start against the Python reference over 200 random
    // programs (times, ramps, holds, steps, waits, loops).
    void totalsAgainstPython()
    {
        // The fixed seed yields the same 200 programs on each run, so the program number in a
        // failure message can be looked up again.
        QRandomGenerator rng(38);
        QVector<QVector<Seg>> programs;
        for (int p = 0; p < 200; ++p) {
            QVector<Seg> s{{Start, float(rng.bounded(100))}};
            // Between 2 and 13 segments go between Start and End.
            const int n = 2 + int(rng.bounded(12));
            for (int i = 0; i < n; ++i) {
                // Seven values for six kinds: 5 and 6 both fall through to the loop, so loops come
                // up twice as often and nesting is well covered.
                const int pick = int(rng.bounded(7));
                // Quarter steps from -100 to 399.75 are exact in a float, so the setpoints
                // themselves add no rounding difference between block and reference. The ramp
                // gradients, 1/8 to 50, are exact as well and never zero.
                const float sp = float(rng.bounded(2000)) / 4.0f - 100.0f;
                if (pick == 0)
                    s.append({Time, sp, double(rng.bounded(5000))});
                else if (pick == 1)
                    s.append({Ramp, sp, double(1 + rng.bounded(400)) / 8.0});
                else if (pick == 2)
                    s.append({Hold, 0, double(rng.bounded(9000))});
                else if (pick == 3)
                    s.append({Step, sp});
                else if (pick == 4)
                    s.append(Seg{Wait});
                else
                    s.append({Loop, float(1 + rng.bounded(quint32(s.size() + 1))), double(rng.bounded(5))});
            }
            // The loop target above is drawn from 1 to the loop's own number. With three segments
            // present the loop becomes segment 4, and bounded(4) + 1 gives 1 to 4. A loop can thus
            // reach back to Start or point at itself, and its pass count of 0 to 4 includes the
            // zero case.
            s.append(Seg{End});
            programs.append(s);
        }
        // All programs go to Python in one call, so the interpreter starts once rather than 200
        // times.
        QJsonArray list;
        for (const QVector<Seg> &s : programs)
            list.append(toJson(s));
        QString error;
        const QJsonValue peer = runPython(QStringLiteral(PEER_DIR "/channelpeer.py"),
                                          QJsonDocument(QJsonObject{{"programs", list}}).toJson(), &error);
        QVERIFY2(peer.isArray(), qPrintable(error));
        for (int p = 0; p < programs.size(); ++p) {
            // Each program is stored as number 1, so the preceding one has to be removed first.
            channelmodel::clear();
            QVERIFY(channelmodel::addProgram(1, Header{}, {programs[p]}));
            QVERIFY(chain(1));
            selectAndRelease(1);
            // One cycle starts the program, and no program time has passed yet, so the remaining
            // time equals the whole total.
            m_h.cycle();
            const double expected = peer.toArray()[p].toObject()["total"].toDouble();
            const double got = out(1, OTprest);
            // The limit is 1 ms for short programs and one millionth of the total for long ones.
            // Nested loops can make a total of 50000 s, where 0.05 s is allowed; a fixed
            // millisecond would be finer than a float can hold there.
            QVERIFY2(std::fabs(got - expected) <= std::max(1e-3, std::fabs(expected) * 1e-6),
                     qPrintable(QStringLiteral("program %1: tprest %2, reference %3").arg(p).arg(got, 0, 'g', 10).arg(expected, 0, 'g', 10)));
            // The count includes the Start and End segments.
            QCOMPARE(var(1, VSegCount), double(programs[p].size()));
        }
    }

    // The setpoint through time, ramp and hold segments against numpy.interp
    // at the program net time the cycle started from.
    void setpointPathAgainstNumpy()
    {
        QRandomGenerator rng(381);
        QVector<QVector<Seg>> programs;
        for (int p = 0; p < 4; ++p) {
            QVector<Seg> s{{Start, float(rng.bounded(100))}};
            // Tracks the setpoint at which the next segment begins, because a ramp's gradient
            // depends on it. A hold leaves it unchanged.
            float last = s[0].setpoint;
            for (int i = 0; i < 6; ++i) {
                const int pick = int(rng.bounded(3));
                const float sp = float(rng.bounded(400)) - 100.0f + 0.5f;
                // Whole seconds from 1 to 20, so each segment ends on a multiple of the 0.1 s
                // cycle.
                const int seconds = 1 + int(rng.bounded(20));
                if (pick == 0) {
                    s.append({Time, sp, double(seconds)});
                    last = sp;
                } else if (pick == 1) { // a gradient that takes whole seconds: the cycle grid holds
                    // Gradients are per minute. From 0.5 to 100.5 in 5 s gives 100 * 60 / 5 = 1200
                    // per minute, and the ramp then lasts exactly those 5 s.
                    s.append({Ramp, sp, double(std::fabs(sp - last)) * 60.0 / seconds});
                    last = sp;
                } else {
                    s.append({Hold, 0, double(seconds)});
                }
            }
            s.append(Seg{End});
            programs.append(s);
        }
        QJsonArray list;
        for (const QVector<Seg> &s : programs)
            list.append(toJson(s));
        QString error;
        // 20000 samples 1 ms apart cover the first 20 s of each program. Cycles beyond that are
        // skipped in the loop below, though the program still has to run to its end.
        const int samples = 20000;
        const QJsonValue peer = runPython(QStringLiteral(PEER_DIR "/channelpeer.py"),
                                          QJsonDocument(QJsonObject{{"programs", list}, {"dt", 0.001}, {"cycles", samples}}).toJson(),
                                          &error);
        QVERIFY2(peer.isArray(), qPrintable(error));
        for (int p = 0; p < programs.size(); ++p) {
            channelmodel::clear();
            QVERIFY(channelmodel::addProgram(1, Header{}, {programs[p]}));
            QVERIFY(chain(1));
            selectAndRelease(1);
            const QJsonArray sp = peer.toArray()[p].toObject()["sp"].toArray();
            int checked = 0;
            // Six segments of at most 20 s take 1200 cycles, so 3000 leave ample room, and a
            // program that never reaches state 9 fails the check after the loop instead of hanging
            // the test.
            for (int c = 0; c < 3000 && block(1)->state != 9; ++c) {
                m_h.cycle();
                const Prog3Instance *b = block(1);
                // After a running cycle the net time is already one step ahead of the setpoint the
                // block put out, so 0.1 s is taken off. In the cycle that enters a segment,
                // segmentNet is still 0 and nothing has been added yet.
                const double net = b->state == 6 && b->segmentNet > 0 ? b->net - 0.1 : b->net;
                // The sample index is the time in milliseconds. Rounding is needed because adding
                // 0.1 again and again is inexact: 2.9999999 s must give 3000, not 2999.
                const int at = int(std::lround(net * 1000));
                if (at < 0 || at >= samples)
                    continue;
                QVERIFY2(std::fabs(out(1, OSp) - sp[at].toDouble()) < 1e-3,
                         qPrintable(QStringLiteral("program %1 cycle %2: sp %3, numpy %4").arg(p).arg(c).arg(out(1, OSp)).arg(sp[at].toDouble())));
                ++checked;
            }
            QCOMPARE(int(block(1)->state), 9);
            // Guards against a run that passes because nearly all its cycles were skipped.
            QVERIFY(checked > 50);
        }
    }

    // Target 2, passes 3: segments 2 and 3 run three times, then 5.
    void loopRunsItsSpanAgain()
    {
        // The segments are 1 Start, 2 and 3 timed, 4 the loop, 5 timed, 6 End. Three passes over 2
        // + 3 take 6 s and segment 5 one more, which gives the 7 s expected below, known already
        // at the start.
        QVERIFY(channelmodel::addProgram(1, Header{},
                                         {{{Start, 0}, {Time, 10, 1}, {Time, 20, 1}, {Loop, 2, 3}, {Time, 30, 1}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        m_h.cycle();
        QCOMPARE(out(1, OTprest), 7.0);
        QVector<int> visited;
        for (int c = 0; c < 200 && block(1)->state != 9; ++c) {
            m_h.cycle();
            // Records a segment number only when it changes. Segment 4 is missing from the
            // expected list because the loop takes no cycle of its own, so it is never seen on the
            // output.
            const int s = int(out(1, OSegno));
            if (visited.isEmpty() || visited.last() != s)
                visited << s;
        }
        QCOMPARE(visited, (QVector<int>{2, 3, 2, 3, 2, 3, 5, 6}));
        QCOMPARE(int(block(1)->state), 9);
        // The net time counts repeated passes in full and does not jump back with the segment
        // number.
        QVERIFY(std::fabs(out(1, OTpnet) - 7.0) < 1e-6);
    }

    void programCyclesRunTwice()
    {
        Header h;
        h.cycles = 2;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        // Counts entries into state 8, not cycles spent in it. The starting value -1 matches no
        // state, so the first entry counts too.
        int ends = 0, previous = -1;
        for (int c = 0; c < 100 && block(1)->state != 9; ++c) {
            m_h.cycle();
            if (block(1)->state == 8 && previous != 8)
                ++ends;
            previous = block(1)->state;
        }
        QCOMPARE(ends, 2);
        // The loop counter keeps its final value after the program has finished.
        QCOMPARE(var(1, VProgLoop), 2.0);
        QCOMPARE(int(block(1)->state), 9);
    }

    void endActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("activeAfter"); // the first program's active count at the end
        QTest::addColumn<int>("program");     // the program running at the end
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("followUp");
        // The follow-up program is set to 2 in the first rows as well, which shows that it is
        // ignored unless the end action is 3.
        QTest::newRow("0 controller off") << 0 << 0 << 1 << 9 << 2;
        QTest::newRow("1 controller setpoint") << 1 << 1 << 1 << 9 << 2;
        QTest::newRow("2 hold") << 2 << 1 << 1 << 9 << 2;
        QTest::newRow("3 follow-up program") << 3 << 0 << 2 << 6 << 2;
        // No program 7 is added, so the start of the follow-up fails: the program output drops to
        // 0 and the block stays finished.
        QTest::newRow("3 follow-up program missing") << 3 << 0 << 0 << 9 << 7;
    }
    void endActions()
    {
        QFETCH(int, action);
        QFETCH(int, activeAfter);
        QFETCH(int, program);
        QFETCH(int, state);
        QFETCH(int, followUp);
        Header h;
        h.endAction = action;
        h.followUp = followUp;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {End}}}));
        // The 100 s segment makes sure that program 2 is still running when the states are read.
        QVERIFY(channelmodel::addProgram(2, Header{}, {{{Start, 5}, {Time, 50, 100}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        // Program 1 needs ten cycles after its start; thirty cover its end and the change to
        // program 2.
        m_h.cycle(30);
        // The active count tells whether the block still holds the program. Holding on to it fits
        // end actions 1 and 2; switching off or moving on to another program gives it up.
        QCOMPARE(channelmodel::activeCount(1), activeAfter);
        QCOMPARE(out(1, OProgno), double(program));
        QCOMPARE(int(block(1)->state), state);
        if (action == 3)
            QCOMPARE(channelmodel::activeCount(2), program == 2 ? 1 : 0);
    }

    // Two channels synchronised at segment ends: the faster one waits in
    // state 7; after five cycles autoHoldState shows 4 and hold is on.
    void segmentSynchronisation()
    {
        Header h;
        h.sync = 2;
        // Segment 2 lasts 1 s in channel 1 and 2 s in channel 2, so the master waits about ten
        // cycles at its end.
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {Time, 20, 1}, {End}},
                                                {{Start, 0}, {Time, 10, 2}, {Time, 20, 1}, {End}}}));
        QVERIFY(chain(2));
        selectAndRelease(1);
        QCOMPARE(out(1, OProgno), 1.0);
        QCOMPARE(out(2, OProgno), 1.0);
        QCOMPARE(var(2, VReset), 1.0); // the slave's own variable is not what it follows
        int waited = 0;
        bool sawHold = false;
        // Ends once the slave has entered segment 3. The limit of forty cycles stops the test if
        // the two never get past the segment end.
        for (int c = 0; c < 40 && out(2, OSegno) < 3; ++c) {
            m_h.cycle();
            if (block(1)->state == 7 && block(2)->state == 6) {
                ++waited;
                // Checked from the seventh waiting cycle on, which leaves a margin over the five
                // cycles after which the wait is shown.
                if (waited > 6) {
                    QCOMPARE(var(1, VAutoHold), 4.0);
                    QCOMPARE(out(1, OHold), 1.0);
                    sawHold = true;
                }
            }
        }
        QVERIFY(waited >= 9);
        QVERIFY(sawHold);
        m_h.cycle(); // the master, first in the cycle, goes on in the next one
        QCOMPARE(out(1, OSegno), 3.0);
        QCOMPARE(out(2, OSegno), 3.0);
        QCOMPARE(out(1, ORun), 1.0); // off during the long wait, on again at once
    }

    // One PROG3 with a pv source (instance 2) on program 1, started.
    void runWithPv(double pv)
    {
        QVERIFY(m_h.layout({Prog3Type, Ainpb}));
        QVERIFY(m_h.connect(1, InPv, 2, 0));
        // The source has no cycle that would overwrite its output, so the value written here stays
        // until a test changes it. It is in place before the first cycle, because the search at
        // the start reads it.
        m_h.write(2, BlockClassOutput, 0, pv);
        m_h.initAll();
        selectAndRelease(1);
        m_h.cycle(); // reset -> preset: segment 2 and the program's search
    }

    // The rows share one shape: 0 to 100 in 10 s (segment 2), a 10 s hold (3), 100 to 200 in 10 s
    // (4), End (5). A pv of 60 lies 60/100 of the way into segment 2, hence 6 s; a pv of 150 lies
    // half way into segment 4, hence 5 s.
    void searchAtStart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("falling");
        QTest::addColumn<double>("pv");
        QTest::addColumn<int>("segment");
        QTest::addColumn<double>("sp");
        QTest::addColumn<double>("tsnet");
        QTest::newRow("no search") << 0 << false << 60.0 << 2 << 0.0 << 0.0;
        QTest::newRow("segment search inside") << 1 << false << 60.0 << 2 << 60.0 << 6.0;
        // A segment search looks no further than the current segment. A pv beyond its end moves on
        // to the start of the next one, while the program search below goes on to segment 4 for
        // the same 150.
        QTest::newRow("segment search beyond: next segment") << 1 << false << 150.0 << 3 << 100.0 << 0.0;
        QTest::newRow("segment search below the start") << 1 << false << -5.0 << 2 << 0.0 << 0.0;
        QTest::newRow("program search in the first ramp") << 2 << false << 50.0 << 2 << 50.0 << 5.0;
        QTest::newRow("program search over the hold, rising") << 2 << false << 150.0 << 4 << 150.0 << 5.0;
        QTest::newRow("program search over the hold, falling") << 2 << true << 50.0 << 4 << 50.0 << 5.0;
        QTest::newRow("program search past the end") << 2 << false << 500.0 << 5 << 200.0 << 0.0;
    }
    void searchAtStart()
    {
        QFETCH(int, mode);
        QFETCH(bool, falling);
        QFETCH(double, pv);
        QFETCH(int, segment);
        QFETCH(double, sp);
        QFETCH(double, tsnet);
        Header h;
        h.searchMode = mode;
        // The falling variant mirrors the setpoints: 200 to 100, hold, 100 to 0.
        const float a = falling ? 200 : 0, b = 100, c = falling ? 0 : 200;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, a}, {Time, b, 10}, {Hold, 0, 10}, {Time, c, 10}, {End}}}));
        runWithPv(pv);
        QCOMPARE(out(1, OSegno), double(segment));
        // Compared as floats because Qt then allows a relative difference of about one in 100000;
        // for doubles it is about one in 10^12, too strict for interpolated single-precision
        // values.
        QCOMPARE(float(out(1, OSp)), float(falling && mode == 0 ? 200.0 : sp));
        QCOMPARE(float(out(1, OTsnet)), float(tsnet));
    }

    // The program is 0 to 100 in segment 2, a hold in 3, 100 to 200 in 4, each 10 s long, and End
    // as 5. Segment 3 therefore begins at 10 s, and a preset to 25 s lands 5 s into segment 4 at
    // setpoint 150.
    void preset_data()
    {
        QTest::addColumn<bool>("bySegment");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("segment");
        QTest::addColumn<double>("tpnet");
        QTest::addColumn<double>("sp");
        QTest::newRow("segment 3") << true << 3.0 << 3 << 10.0 << 100.0;
        QTest::newRow("segment 3.9 truncated") << true << 3.9 << 3 << 10.0 << 100.0;
        QTest::newRow("segment 0: at least 2") << true << 0.0 << 2 << 0.0 << 0.0;
        // Out-of-range requests are clamped to the segments 2 to 5, and a NaN is treated like the
        // lower limit. The End segment stands at the full 30 s.
        QTest::newRow("segment 99: at most the end") << true << 99.0 << 5 << 30.0 << 200.0;
        QTest::newRow("segment NaN") << true << double(NAN) << 2 << 0.0 << 0.0;
        QTest::newRow("time 5 s") << false << 5.0 << 2 << 5.0 << 50.0;
        QTest::newRow("time 15 s") << false << 15.0 << 3 << 15.0 << 100.0;
        QTest::newRow("time 25 s") << false << 25.0 << 4 << 25.0 << 150.0;
        QTest::newRow("time beyond the program") << false << 1000.0 << 5 << 30.0 << 200.0;
    }
    void preset()
    {
        QFETCH(bool, bySegment);
        QFETCH(double, value);
        QFETCH(int, segment);
        QFETCH(double, tpnet);
        QFETCH(double, sp);
        QVERIFY(channelmodel::addProgram(1, Header{}, {{{Start, 0}, {Time, 100, 10}, {Hold, 0, 10}, {Time, 200, 10}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        // Lets the program run first, so the preset has to replace a position already under way.
        m_h.cycle(3);
        // The value is written before the command, so the cycle that sees the command finds the
        // right target.
        setVar(1, bySegment ? VPresSeg : VPresTime, value);
        setVar(1, bySegment ? VPrSeg : VPrTime, 1);
        m_h.cycle(2);
        QCOMPARE(int(block(1)->state), 1); // held while the command stays
        QCOMPARE(out(1, OSegno), double(segment));
        // Two cycles have passed with the command on and the time still equals the target, so the
        // program does not advance in state 1.
        QVERIFY2(std::fabs(out(1, OTpnet) - tpnet) < 1e-4, qPrintable(QString::number(out(1, OTpnet))));
        QVERIFY2(std::fabs(out(1, OSp) - sp) < 1e-4, qPrintable(QString::number(out(1, OSp))));
        setVar(1, bySegment ? VPrSeg : VPrTime, 0);
        m_h.cycle(2);
        // What follows depends on the target: within the program it runs on, while a preset to the
        // End segment goes to state 8 or 9.
        QVERIFY(block(1)->state == 6 || block(1)->state == 8 || block(1)->state == 9);
    }

    // ---- restart ----

    // Runs program 1 (restart mode and time given) for `cycles`, then lays
    // the block out again with its stored parameters, the record aged to
    // `age` seconds (INT_MIN: as the block left it, the clock decides).
    // pvValid: -1 unconnected, else its level.
    void restart(int mode, int restartTime, int age, int pvValid, bool nv, const std::function<void()> &between = {})
    {
        // System word 32 selects where the block keeps its restart record: in non-volatile storage
        // or in its RcvBuffer. It outlives this helper, so the callers that use the NV form set it
        // back to 0.
        m_h.setSystemWord32(32, nv ? 1 : 0);
        // Starts the NV allocation afresh so that the block gets the same offset here as in the
        // second layout below.
        m_h.restartNvAllocation();
        Header h;
        h.restartMode = mode;
        h.restartTime = restartTime;
        h.searchMode = 1;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 100, 10}, {Time, 0, 10}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        // 35 cycles bring the program into its first 10 s ramp, so the record holds a position in
        // mid-segment.
        m_h.cycle(35);
        QCOMPARE(int(block(1)->state), 6);
        // Either form yields the same 28 bytes: a four-byte checksum, then 24 bytes of data. In
        // the RcvBuffer the checksum is at offset 12 and the data at 16.
        QByteArray record = nv ? m_h.nvImage().mid(block(1)->nvOffset, 28)
                               : QByteArray(block(1)->rcvBuffer + 12, 4) + QByteArray(block(1)->rcvBuffer + 16, 24);
        if (age != INT_MIN) { // age it and seal it again, as the store would have it
            const qint32 saved = qint32(std::time(nullptr)) - age;
            // The time of saving is a 32-bit value at offset 16 of the data. A negative age puts
            // it in the future.
            std::memcpy(record.data() + 4 + 16, &saved, 4);
            // The checksum covers the 24 data bytes and has to be computed again after the change;
            // otherwise the record would be rejected as damaged and its age never looked at.
            const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(record.constData() + 4), 24));
            std::memcpy(record.data(), &crc, 4);
        }
        // Runs after the record was taken and before the new block starts, the point at which
        // clockChild moves the clock on.
        if (between)
            between();
        // Stays all zero in the NV case, so whatever the new block restores can come only from the
        // NV record.
        QByteArray buffer(64, 0);
        // The offset is read from the old instance, so this has to happen before the new layout.
        if (nv)
            m_h.pokeNv(block(1)->nvOffset, record);
        else
            buffer.replace(12, 28, record);
        m_h.restartNvAllocation();
        // Type 902 serves as the pvValid source. It is laid out in either case, but connected only
        // if a level is wanted.
        QVERIFY(m_h.layout({Prog3Type, 902}));
        if (pvValid >= 0) {
            QVERIFY(m_h.connect(1, 7, 2, 0));
            m_h.write(2, BlockClassOutput, 0, pvValid);
        }
        // The buffer is filled between layout and initAll(), so that the new block finds it when
        // it starts up.
        std::memcpy(block(1)->rcvBuffer, buffer.constData(), 64);
        m_h.initAll();
    }
    // Returns the number of the first cycle after which start-up has reached phase 2, or -1 if
    // forty cycles are not enough.
    int cyclesToPhase2()
    {
        for (int c = 1; c <= 40; ++c) {
            m_h.cycle();
            if (block(1)->phase >= 2)
                return c;
        }
        return -1;
    }

    void restartModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("restartTime");
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("nv");
        QTest::addColumn<int>("state"); // after start-up
        QTest::newRow("continue, 5 s") << 4 << 600 << 5 << false << 6;
        QTest::newRow("continue, 5 s, NV") << 4 << 600 << 5 << true << 6;
        // With a restart time of 0 even a record 5 s old is too old, and the block comes up in
        // reset.
        QTest::newRow("restart time 0") << 4 << 0 << 5 << false << 0;
        QTest::newRow("restart time 0, NV") << 4 << 0 << 5 << true << 0;
        // 61 s against an allowed 60 s: one second over the limit already prevents the restart. A
        // record from the future, in the next row, is refused as well.
        QTest::newRow("older than the restart time") << 4 << 60 << 61 << false << 0;
        QTest::newRow("saved in the future") << 4 << 600 << -30 << false << 0;
        QTest::newRow("controller setpoint") << 1 << 600 << 5 << false << 10;
        QTest::newRow("hold") << 3 << 600 << 5 << false << 3;
        QTest::newRow("program restart") << 2 << 600 << 5 << false << 6;
    }
    void restartModes()
    {
        QFETCH(int, mode);
        QFETCH(int, restartTime);
        QFETCH(int, age);
        QFETCH(bool, nv);
        QFETCH(int, state);
        restart(mode, restartTime, age, -1, nv);
        // Phase 0 restores the record and phase 1 continues, so after two cycles a continued
        // program is running again.
        m_h.cycle(2);
        if (state == 6 && mode == 4) {
            QCOMPARE(int(block(1)->state), 6);
            // The saved net time: where the record was written last (the state change to running, or the NV save).
            float saved;
            // The net time is a float at offset 12 of the data, behind the four checksum bytes.
            // The tolerance of 0.01 s is a tenth of a cycle, so continuing even one cycle off
            // would show.
            std::memcpy(&saved, block(1)->nvRecord + 4 + 12, 4);
            QVERIFY(std::fabs(out(1, OTpnet) - saved) < 0.01);
        } else {
            // The other outcomes get seventeen cycles in all, enough for the whole start-up,
            // before the state is read.
            m_h.cycle(15);
            QCOMPARE(int(block(1)->state), state);
        }
        m_h.setSystemWord32(32, 0);
    }

    // Segment and program search after a restart wait at least 10 cycles
    // and for pvValid, at most 30 cycles.
    void restartSearchWaitsForPvValid_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pvValid");
        QTest::addColumn<int>("cycles");
        for (int mode : {5, 6}) {
            // An unconnected pvValid counts as valid. The counts include the cycle in which phase
            // 2 is first seen: a minimum wait of 10 gives 11, the limit of 30 gives 31.
            QTest::addRow("mode %d unconnected", mode) << mode << -1 << 11;
            QTest::addRow("mode %d valid", mode) << mode << 1 << 11;
            QTest::addRow("mode %d never valid", mode) << mode << 0 << 31;
        }
    }
    void restartSearchWaitsForPvValid()
    {
        QFETCH(int, mode);
        QFETCH(int, pvValid);
        QFETCH(int, cycles);
        restart(mode, 600, 5, pvValid, false);
        QCOMPARE(cyclesToPhase2(), cycles);
    }

    // Both storage forms against Python's zlib.crc32; a flipped byte sends
    // start-up from phase 0 straight to phase 2.
    void restartRecordCheckedByZlib_data()
    {
        QTest::addColumn<bool>("nv");
        QTest::newRow("RcvBuffer") << false;
        QTest::newRow("non-volatile record") << true;
    }
    void restartRecordCheckedByZlib()
    {
        QFETCH(bool, nv);
        restart(4, 600, 5, -1, nv);
        m_h.cycle(2); // phase 0 restores, phase 1 continues
        QCOMPARE(int(block(1)->phase), 2);
        // Without these cycles the checksum under test could be the one restart() computed itself
        // when it aged the record.
        m_h.cycle(40); // the block's own saves
        QByteArray record = nv ? m_h.nvImage().mid(block(1)->nvOffset, 28)
                    : QByteArray(block(1)->rcvBuffer + 12, 4) + QByteArray(block(1)->rcvBuffer + 16, 24);
        QString error;
        const QJsonValue peer = runPython(QStringLiteral(PEER_DIR "/restartpeer.py"),
                                          QJsonDocument(QJsonObject{{"crc", QString::fromLatin1(record.left(4).toHex())},
                                                                    {"data", QString::fromLatin1(record.mid(4).toHex())}})
                                              .toJson(),
                                          &error);
        QVERIFY2(peer.isArray(), qPrintable(error));
        const QJsonArray f = peer.toArray();
        // The script returns the verdict first and then the decoded fields, so both the checksum
        // and the layout of the data are verified from outside.
        QCOMPARE(f[0].toBool(), true);
        QCOMPARE(f[1].toInt(), 1);  // instance number
        QCOMPARE(f[2].toInt(), 27); // type id
        QCOMPARE(f[4].toInt(), 1);  // program
        QCOMPARE(f[5].toInt(), 1);  // run
        // Flipped: no restore.
        record[4 + 12] = char(record[4 + 12] ^ 0x40);
        // The changed bit lies in the saved net time while the checksum stays as it was, so the
        // two no longer agree.
        QByteArray buffer(64, 0);
        if (nv)
            m_h.pokeNv(block(1)->nvOffset, record);
        else
            buffer.replace(12, 28, record);
        m_h.restartNvAllocation();
        QVERIFY(m_h.layout({Prog3Type}));
        std::memcpy(block(1)->rcvBuffer, buffer.constData(), 64);
        m_h.initAll();
        m_h.cycle();
        // A single cycle goes from phase 0 to phase 2 and skips the continuation in phase 1; the
        // block is then in reset.
        QCOMPARE(int(block(1)->phase), 2);
        QCOMPARE(int(block(1)->state), 0);
        // After the failed check the RcvBuffer is zero throughout, so the damaged record cannot be
        // picked up at a later start.
        QCOMPARE(QByteArray(block(1)->rcvBuffer, 64), QByteArray(64, 0));
        m_h.setSystemWord32(32, 0);
    }

    // ---- the linked controller ----

    void controllerLink_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("linked");
        QTest::newRow("CONTRU") << 4724 << true;
        QTest::newRow("CONTRU2") << 4728 << true;
        QTest::newRow("another block") << Ainpb << false;
    }
    // End action 0 switches the controller off at the end; a start switches
    // it on; reset mode 1 takes its setpoint as the target in reset.
    void controllerLink()
    {
        QFETCH(int, type);
        QFETCH(bool, linked);
        Header h;
        h.endAction = 0;
        h.resetMode = 1;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 5}, {Time, 10, 1}, {End}}}));
        QVERIFY(m_h.layout({Prog3Type, type}));
        QVERIFY(m_h.connect(1, InSpContr, 2, 0));
        // The fixture's controllers have their setpoint in parameter 0 and their off switch in
        // variable 0: 1 is off, 0 is on. The float source has neither, so it is not written to.
        const bool contru = type != Ainpb;
        if (contru) {
            m_h.write(2, BlockClassParameter, 0, 42.0);
            m_h.write(2, BlockClassVariable, 0, 1);
        }
        m_h.initAll();
        // The link is made during initialisation and depends on the type of the block behind the
        // pin, not merely on the pin being connected.
        QCOMPARE(block(1)->controller != 0, linked);
        setVar(1, VProgNo, 1);
        m_h.cycle(12);
        // In reset the target is the controller's 42. Without a link it falls back to the Start
        // segment's setpoint, 5.
        QCOMPARE(float(out(1, OSpTarg)), linked ? 42.0f : 5.0f);
        if (contru)
            m_h.write(2, BlockClassParameter, 0, 43.0);
        m_h.cycle();
        setVar(1, VReset, 0);
        setVar(1, VRun, 1);
        m_h.cycle();
        // The start cleared the off switch that was set to 1 above; the last check sees it set
        // again once the program has ended.
        if (contru)
            QCOMPARE(m_h.value(2, BlockClassVariable, 0), linked ? 0.0 : 1.0);
        m_h.cycle(30);
        QCOMPARE(int(block(1)->state), 9);
        if (contru)
            QCOMPARE(m_h.value(2, BlockClassVariable, 0), 1.0);
    }

    // Restart mode 0: the controller goes off and the block waits in state 10.
    void restartSwitchesControllerOff()
    {
        Header h;
        h.restartMode = 0;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 100, 10}, {End}}}));
        QVERIFY(m_h.layout({Prog3Type, 4724}));
        QVERIFY(m_h.connect(1, InSpContr, 2, 0));
        m_h.initAll();
        selectAndRelease(1);
        m_h.cycle(5);
        // The running program has the controller switched on. This gives the 1 after the restart
        // its meaning.
        QCOMPARE(m_h.value(2, BlockClassVariable, 0), 0.0);
        // A deep copy, taken before the new layout replaces the instance that owns the buffer.
        const QByteArray buffer(block(1)->rcvBuffer, 64);
        QVERIFY(m_h.layout({Prog3Type, 4724}));
        QVERIFY(m_h.connect(1, InSpContr, 2, 0));
        std::memcpy(block(1)->rcvBuffer, buffer.constData(), 64);
        m_h.initAll();
        m_h.cycle(15);
        QCOMPARE(int(block(1)->state), 10);
        QCOMPARE(m_h.value(2, BlockClassVariable, 0), 1.0);
    }

    // The restart window by the wall clock, moved by libfaketime in a child
    // of this test: 5 s after the save, restart mode 4 continues with a
    // restart time of 600 s and starts in reset with 0; modes 5 and 6 wait
    // for pvValid at most 30 cycles.
    void restartUnderFaketime()
    {
        const char *const faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
        // A missing library fails the test instead of skipping it, so the clock checks cannot drop
        // out unnoticed.
        if (!QFile::exists(QLatin1String(faketime)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LD_PRELOAD takes effect only when a process starts, so the test has to run its own
        // executable again rather than set the variable for itself.
        env.insert("LD_PRELOAD", faketime);
        // The faked time comes from this file. With the cache off it is read again at each query,
        // so the child can move its clock by rewriting the file while it runs.
        env.insert("FAKETIME_TIMESTAMP_FILE", dir.filePath("stamp"));
        env.insert("FAKETIME_NO_CACHE", "1");
        // The monotonic clock stays real, so timeouts and elapsed-time measurements in the child
        // are not disturbed by the jumps.
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("TZ", "UTC");
        // Serves two purposes: it tells clockChild that it runs as the child and gives it the path
        // of the time file.
        env.insert("ZEB_PROG3_CLOCK_CHILD", dir.filePath("stamp"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QByteArray child = runChild(QCoreApplication::applicationFilePath(), {"TestChannelProgrammer", "clockChild"}, env);
        // The child reports through plain lines on its standard output. They have to match its
        // printf formats exactly; on a failure the whole output is shown.
        for (const char *line : {"PROG3 mode=4 time=600 nv=0 state=6", "PROG3 mode=4 time=0 nv=0 state=0",
                                 "PROG3 mode=4 time=600 nv=1 state=6", "PROG3 mode=4 time=0 nv=1 state=0",
                                 "PROG3 mode=5 phase2=31", "PROG3 mode=6 phase2=31"})
            QVERIFY2(child.contains(line), child.constData());
    }
    void clockChild()
    {
        // As a private slot this also runs in the normal pass, where the variable is not set and
        // the test skips itself.
        const QString stamp = qEnvironmentVariable("ZEB_PROG3_CLOCK_CHILD");
        if (stamp.isEmpty())
            QSKIP("runs as restartUnderFaketime's child");
        // Rewrites the time file. The QFile closes at the end of the lambda, so the new time is on
        // disk before the block next asks for the clock.
        auto setClock = [&](const char *text) {
            QFile f(stamp);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        const auto later = [&] { setClock("2026-03-01 12:00:05\n"); };
        for (int nv : {0, 1}) {
            for (int time : {600, 0}) {
                channelmodel::clear();
                setClock("2026-03-01 12:00:00\n");
                // INT_MIN leaves the record as the block saved it. Its time therefore comes from
                // the faked clock, and `later` makes it 5 s old before the new block starts.
                restart(4, time, INT_MIN, -1, nv, later);
                m_h.cycle(20);
                std::printf("PROG3 mode=4 time=%d nv=%d state=%d\n", time, nv, int(block(1)->state));
            }
        }
        for (int mode : {5, 6}) {
            channelmodel::clear();
            setClock("2026-03-01 12:00:00\n");
            // pvValid is connected but 0, so both search modes run into the 30-cycle limit and
            // report 31.
            restart(mode, 600, INT_MIN, 0, false, later);
            std::printf("PROG3 mode=%d phase2=%d\n", mode, cyclesToPhase2());
        }
        // Output to a pipe is buffered in blocks, so this hands the lines over at once instead of
        // leaving them until the process exits.
        std::fflush(stdout);
        m_h.setSystemWord32(32, 0);
    }

    // A changed program while running: the position stays, the remaining
    // time follows the change.
    void programChangeKeepsThePosition()
    {
        QVERIFY(channelmodel::addProgram(1, Header{}, {{{Start, 0}, {Time, 100, 10}, {Time, 0, 10}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        m_h.cycle(32); // start, dispatch, then 30 cycles of segment 2
        QCOMPARE(out(1, OSegno), 2.0);
        const double before = out(1, OTprest);
        const qint32 longer = 20;
        // Overwrites the third segment's time, a 32-bit value at offset 12 of its stored bytes,
        // behind the block's back: 10 s become 20 s.
        std::memcpy(channelmodel::segmentBytes(1, 1, 3) + 12, &longer, 4);
        // The flag is up for a single cycle, which is enough for the block to take the change.
        channelmodel::setChanged(1, true);
        m_h.cycle();
        channelmodel::setChanged(1, false);
        QCOMPARE(out(1, OSegno), 2.0);
        // The remaining time grows by the added 10 s and shrinks by the 0.1 s of the cycle just
        // run.
        QVERIFY2(std::fabs(out(1, OTprest) - (before + 10 - 0.1)) < 1e-4, qPrintable(QString::number(out(1, OTprest))));
    }

    void blockMaskOfTheMaster()
    {
        QVERIFY(m_h.layout({Prog3Type, 902, Ainpb}));
        QVERIFY(m_h.connect(1, 0, 2, 0));  // reset
        QVERIFY(m_h.connect(1, 1, 2, 0));  // run
        QVERIFY(m_h.connect(1, 9, 3, 0));  // presTime
        QVERIFY(m_h.connect(1, 13, 3, 0)); // progNo
        m_h.initAll();
        m_h.cycle();
        // Each of the four connected pins sets one high bit, and the low bits hold the chain
        // length 1: 0xC141 in all.
        QCOMPARE(qint16(var(1, VBlockMask)), qint16(0x8000 | 0x4000 | 0x0100 | 0x0040 | 1));
    }

    // A wait segment in one channel: the whole chain waits at that segment
    // end, and Continue lets both go on.
    void chainWaitsTogether()
    {
        Header h;
        h.sync = 2;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {Wait}, {Time, 20, 1}, {End}},
                                                {{Start, 0}, {Time, 10, 1}, {Time, 20, 1}, {End}}}));
        QVERIFY(chain(2));
        selectAndRelease(1);
        // Both channels reach the pause after about 1 s, but not necessarily in the same cycle, so
        // the loop waits for both.
        for (int c = 0; c < 30 && !(block(1)->state == 3 && block(2)->state == 3); ++c)
            m_h.cycle();
        QCOMPARE(int(block(1)->state), 3);
        QCOMPARE(int(block(2)->state), 3);
        // The master stands in its wait segment, number 3, while the slave has no such segment and
        // is kept at the end of its own segment 2. Their segment numbers stay one apart after
        // Continue.
        QCOMPARE(out(1, OSegno), 3.0);
        QCOMPARE(out(2, OSegno), 2.0);
        QCOMPARE(out(1, OWait), 1.0);
        m_h.cycle(5);
        QCOMPARE(int(block(1)->state), 3);
        setVar(1, VContinue, 1);
        m_h.cycle(6);
        QCOMPARE(out(1, OSegno), 4.0);
        QCOMPARE(out(2, OSegno), 3.0);
        QCOMPARE(var(1, VContinue), 0.0); // cleared five cycles after it was taken
    }

    // Outside the band, or on extHold: hold (state 5), autoHoldState by the
    // cause; after the cause ends the state runs on, autoHoldState and the
    // hold output stay 9 cycles, stateOperate shows 5 for 10.
    void bandHold_data()
    {
        QTest::addColumn<double>("pv");
        QTest::addColumn<bool>("extHold");
        QTest::addColumn<int>("cause");
        QTest::newRow("above the band") << 5.0 << false << 2;
        QTest::newRow("below the band") << -5.0 << false << 1;
        QTest::newRow("external hold") << 0.0 << true << 3;
    }
    void bandHold()
    {
        QFETCH(double, pv);
        QFETCH(bool, extHold);
        QFETCH(int, cause);
        // The segment runs from 0 to 0 over 100 s, so the setpoint stays 0. With a band of 1 to
        // either side, a pv of 5 or -5 is outside it at any moment.
        Seg flat{Time, 0, 100};
        flat.lower = flat.upper = 1.0f;
        QVERIFY(channelmodel::addProgram(1, Header{}, {{{Start, 0}, flat, {End}}}));
        runWithPv(0.0);
        m_h.cycle(3);
        QCOMPARE(int(block(1)->state), 6);
        m_h.write(2, BlockClassOutput, 0, pv);
        if (extHold)
            setVar(1, VExtHold, 1);
        // Three cycles allow for the band result reaching the state machine a cycle late.
        m_h.cycle(3);
        QCOMPARE(int(block(1)->state), 5);
        QCOMPARE(var(1, VAutoHold), double(cause));
        QCOMPARE(out(1, OHold), 1.0);
        QCOMPARE(var(1, VStateOperate), 5.0);
        const double held = out(1, OTpnet);
        // Both causes are taken away whichever was used; for the other one this changes nothing.
        m_h.write(2, BlockClassOutput, 0, 0.0);
        setVar(1, VExtHold, 0);
        m_h.cycle(3); // the band is computed after the state machine: one cycle later for a band hold
        QCOMPARE(int(block(1)->state), 6);
        QVERIFY(out(1, OTpnet) > held);
        // Nine cycles after the release the display is still up; after the three that follow, both
        // its times have run out.
        m_h.cycle(6);
        QCOMPARE(var(1, VAutoHold), double(cause));
        QCOMPARE(var(1, VStateOperate), 5.0);
        m_h.cycle(3);
        QCOMPARE(var(1, VAutoHold), 0.0);
        QCOMPARE(out(1, OHold), 0.0);
        QCOMPARE(var(1, VStateOperate), 6.0);
    }

    // Time synchronisation: the slave follows the master's net time, and the
    // master's program end puts the slave there too.
    void timeSynchronisation()
    {
        Header h;
        h.sync = 1;
        // The master's program lasts 2 s, the slave's 4 s with a ramp to 50.
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 2}, {End}}, {{Start, 0}, {Time, 50, 4}, {End}}}));
        QVERIFY(chain(2));
        selectAndRelease(1);
        m_h.cycle(8);
        QCOMPARE(int(block(2)->state), 6);
        QVERIFY(out(1, OTpnet) > 0.5);
        QCOMPARE(out(2, OTpnet), out(1, OTpnet));
        // 28 cycles are past the master's 2 s and well before the slave's own 4 s, so the slave's
        // state 9 can come only from the master. Its setpoint is then near 25.
        m_h.cycle(20);
        QCOMPARE(int(block(1)->state), 9);
        QCOMPARE(int(block(2)->state), 9);
        QVERIFY(out(2, OSp) < 50.0); // stopped where the master's end found it
    }

    // ---- program search through step segments ----

    // Program search from segment `from` (2: at the start; later ones are
    // preset there first and then searched with the search command).
    void programSearchThroughSteps_data()
    {
        // A negative `from` picks the third program, whose step runs against its direction; the
        // sign is dropped afterwards.
        QTest::addColumn<bool>("falling");
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("pv");
        QTest::addColumn<int>("segment");
        QTest::addColumn<double>("sp");
        // rising: 0 -> 50 (2), step 80 (3), 80 -> 100 (4), end (5)
        QTest::newRow("rising, inside the first ramp") << false << 2 << 30.0 << 2 << 30.0;
        // 60 lies between the ramp's end at 50 and the step's 80, a value no segment passes
        // through, so the search settles on the step and its setpoint.
        QTest::newRow("rising, inside the jump: onto the step") << false << 2 << 60.0 << 3 << 80.0;
        QTest::newRow("rising, over the step into the next ramp") << false << 2 << 90.0 << 4 << 90.0;
        QTest::newRow("rising, past the end") << false << 2 << 200.0 << 5 << 100.0;
        QTest::newRow("rising, back over the step") << false << 4 << 30.0 << 2 << 30.0;
        QTest::newRow("rising, back into the jump") << false << 4 << 60.0 << 3 << 80.0;
        QTest::newRow("rising, stays in its ramp") << false << 4 << 90.0 << 4 << 90.0;
        // falling: 100 -> 50 (2), step 20 (3), 20 -> 0 (4), end (5)
        QTest::newRow("falling, inside the jump: onto the step") << true << 2 << 30.0 << 3 << 20.0;
        QTest::newRow("falling, over the step into the next ramp") << true << 2 << 10.0 << 4 << 10.0;
        QTest::newRow("falling, back over the step") << true << 4 << 70.0 << 2 << 70.0;
        // rising with a step down (2: 0 -> 100, step 20, 20 -> 200): the
        // walk ends at the step against the program's direction
        QTest::newRow("step against the direction ends the walk") << false << -2 << 150.0 << 3 << 20.0;
        // Although 150 occurs in segment 4 (20 to 200), the forward row above stops at the step
        // because the setpoint falls there from 100 to 20. Backwards from segment 4 the same step
        // bars the way, and the result is that segment's start at 20.
        QTest::newRow("step against the direction, backward") << false << -4 << 10.0 << 4 << 20.0;
    }
    void programSearchThroughSteps()
    {
        QFETCH(bool, falling);
        QFETCH(int, from);
        QFETCH(double, pv);
        QFETCH(int, segment);
        QFETCH(double, sp);
        Header h;
        h.searchMode = 2;
        QVector<Seg> segments;
        if (from < 0)
            segments = {{Start, 0}, {Time, 100, 10}, {Step, 20}, {Time, 200, 10}, {End}};
        else if (falling)
            segments = {{Start, 100}, {Time, 50, 10}, {Step, 20}, {Time, 0, 10}, {End}};
        else
            segments = {{Start, 0}, {Time, 50, 10}, {Step, 80}, {Time, 100, 10}, {End}};
        from = std::abs(from);
        QVERIFY(channelmodel::addProgram(1, h, {segments}));
        // For a later start position the pv is first set to the program's initial setpoint, so the
        // search at the start stays in segment 2.
        runWithPv(from == 2 ? pv : (falling ? 100.0 : 0.0));
        if (from != 2) {
            setVar(1, VPresSeg, from);
            setVar(1, VPrSeg, 1);
            m_h.cycle();
            QCOMPARE(out(1, OSegno), double(from));
            // The pv changes while the preset still holds the block, so the program search is the
            // first to act on it.
            m_h.write(2, BlockClassOutput, 0, pv);
            setVar(1, VPrSeg, 0);
            setVar(1, VSearch, 1);
            m_h.cycle(3); // state 1 -> 2, then the search runs once
            QCOMPARE(int(block(1)->state), 2);
        }
        QCOMPARE(out(1, OSegno), double(segment));
        QCOMPARE(float(out(1, OSp)), float(sp));
    }

    // ---- band hold across a chain ----

    // One channel of a two-channel chain outside its band holds both: it
    // shows its own cause (1 below, 2 above), the other channel 3; both
    // run on together once the pv is back.
    void bandHoldsTheChain_data()
    {
        // The rows cover all three sync settings, since a band hold stops the whole chain whatever
        // the channels are synchronised by.
        QTest::addColumn<int>("outside");
        QTest::addColumn<double>("pv");
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("sync");
        QTest::newRow("master above") << 1 << 5.0 << 2 << 0;
        QTest::newRow("master below") << 1 << -5.0 << 1 << 0;
        QTest::newRow("slave above") << 2 << 5.0 << 2 << 0;
        QTest::newRow("slave below") << 2 << -5.0 << 1 << 0;
        QTest::newRow("slave above, time synchronised") << 2 << 5.0 << 2 << 1;
        QTest::newRow("master below, segment synchronised") << 1 << -5.0 << 1 << 2;
    }
    void bandHoldsTheChain()
    {
        QFETCH(int, outside);
        QFETCH(double, pv);
        QFETCH(int, cause);
        QFETCH(int, sync);
        Seg flat{Time, 0, 100};
        flat.lower = flat.upper = 1.0f;
        Header h;
        h.sync = sync;
        QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, flat, {End}}, {{Start, 0}, flat, {End}}}));
        QVERIFY(m_h.layout({Prog3Type, Prog3Type, Ainpb, Ainpb}));
        // chain() lays out nothing but PROG3 blocks, so the slot is connected by hand here to make
        // room for the two pv sources, instances 3 and 4.
        QVERIFY(m_h.connect(2, InSlot, 1, OutSlot));
        QVERIFY(m_h.connect(1, InPv, 3, 0));
        QVERIFY(m_h.connect(2, InPv, 4, 0));
        m_h.initAll();
        selectAndRelease(1);
        m_h.cycle(4);
        QCOMPARE(int(block(1)->state), 6);
        QCOMPARE(int(block(2)->state), 6);
        const int other = 3 - outside;
        // Channel 1 has its source in instance 3 and channel 2 in instance 4, hence 2 + outside.
        m_h.write(2 + outside, BlockClassOutput, 0, pv);
        m_h.cycle(3);
        for (int n : {1, 2}) {
            QCOMPARE(int(block(n)->state), 5);
            QCOMPARE(out(n, OHold), 1.0);
            QCOMPARE(var(n, VStateOperate), 5.0);
        }
        QCOMPARE(var(outside, VAutoHold), double(cause));
        QCOMPARE(var(other, VAutoHold), 3.0);
        const double held1 = out(1, OTpnet), held2 = out(2, OTpnet);
        m_h.cycle(5);
        QCOMPARE(out(1, OTpnet), held1); // neither channel moves
        // Exact equality is meant: after five more cycles neither time has moved by even one step.
        QCOMPARE(out(2, OTpnet), held2);
        m_h.write(2 + outside, BlockClassOutput, 0, 0.0);
        m_h.cycle(3);
        QCOMPARE(int(block(1)->state), 6);
        QCOMPARE(int(block(2)->state), 6);
        QCOMPARE(out(1, ORun), 1.0);
        QCOMPARE(out(2, ORun), 1.0);
        QVERIFY(out(1, OTpnet) > held1);
        QCOMPARE(out(1, OTpnet), out(2, OTpnet)); // they stay together
        m_h.cycle(12);
        QCOMPARE(var(1, VAutoHold), 0.0);
        QCOMPARE(var(2, VAutoHold), 0.0);
        QCOMPARE(out(1, OHold), 0.0);
        QCOMPARE(out(2, OHold), 0.0);
    }

    // Back to running after a wait, a stop or a hold, the run output is on
    // in the same cycle (only a start holds it back five cycles).
    void runOutputAfterAPause_data()
    {
        // The number is the state the pause leads to: 3 wait segment, 4 stopped, 5 hold.
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("variable");
        QTest::newRow("wait, then Continue") << 3 << int(VContinue);
        QTest::newRow("stopped, then run") << 4 << int(VRun);
        QTest::newRow("external hold released") << 5 << int(VExtHold);
    }
    void runOutputAfterAPause()
    {
        QFETCH(int, pause);
        QFETCH(int, variable);
        QVERIFY(channelmodel::addProgram(1, Header{}, {{{Start, 0}, {Time, 10, 2}, {Wait}, {Time, 20, 10}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        if (pause == 3) {
            // The wait is reached by letting the 2 s segment run out. The other two pauses are
            // commanded in mid-segment.
            for (int c = 0; c < 40 && block(1)->state != 3; ++c)
                m_h.cycle();
        } else {
            m_h.cycle(8);
            // A stop clears the run variable, a hold sets extHold; releasing them below takes the
            // opposite value, while the wait is left by setting Continue.
            setVar(1, variable, pause == 4 ? 0 : 1);
            m_h.cycle();
        }
        QCOMPARE(int(block(1)->state), pause);
        // Longer than the five cycles by which a start delays the run output, so a delay wrongly
        // applied here would show in the single cycle that follows.
        m_h.cycle(6);
        QCOMPARE(out(1, ORun), 0.0);
        setVar(1, variable, pause == 5 ? 0 : 1);
        m_h.cycle();
        QCOMPARE(int(block(1)->state), 6);
        QCOMPARE(out(1, ORun), 1.0);
    }

    // ---- waits at the segment and program end ----

    // The faster channel waits for the slower one: after more than five
    // cycles autoHoldState shows 4 (segment end) or 5 (program end), also
    // over an external hold (3), and hold is on while the wait lasts; both
    // go on together, and the value stays nine cycles after its cause.
    void endWaitShowsAutoHold_data()
    {
        QTest::addColumn<bool>("programEnd");
        QTest::addColumn<bool>("extHold");
        QTest::addColumn<int>("cause");
        QTest::newRow("segment end") << false << false << 4;
        QTest::newRow("segment end over extHold") << false << true << 4;
        QTest::newRow("program end") << true << false << 5;
        QTest::newRow("program end over extHold") << true << true << 5;
    }
    void endWaitShowsAutoHold()
    {
        QFETCH(bool, programEnd);
        QFETCH(bool, extHold);
        QFETCH(int, cause);
        Header h;
        h.sync = programEnd ? 0 : 2; // every chain waits at the program end
        // Segment 2 lasts 1 s in the master and 3 s in the slave, so the master waits about twenty
        // cycles, long enough for both checks.
        if (programEnd)
            QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {End}}, {{Start, 0}, {Time, 10, 3}, {End}}}));
        else
            QVERIFY(channelmodel::addProgram(1, h, {{{Start, 0}, {Time, 10, 1}, {Time, 20, 1}, {End}},
                                                    {{Start, 0}, {Time, 10, 3}, {Time, 20, 1}, {End}}}));
        const int waitState = programEnd ? 8 : 7;
        QVERIFY(chain(2));
        selectAndRelease(1);
        int c = 0;
        for (; c < 30 && block(1)->state != waitState; ++c)
            m_h.cycle();
        QCOMPARE(int(block(1)->state), waitState);
        // Five cycles into the wait nothing is shown yet; two more bring both the cause and the
        // hold output.
        m_h.cycle(5);
        QCOMPARE(var(1, VAutoHold), 0.0);
        QCOMPARE(out(1, OHold), 0.0);
        if (extHold) // holds the slower channel: the wait goes on
            setVar(1, VExtHold, 1);
        m_h.cycle(2);
        QCOMPARE(int(block(1)->state), waitState);
        QCOMPARE(var(1, VAutoHold), double(cause));
        QCOMPARE(out(1, OHold), 1.0);
        // The slave is still in its segment and shows the external hold as 3, while the master
        // shows its wait instead.
        QCOMPARE(var(2, VAutoHold), extHold ? 3.0 : 0.0);
        setVar(1, VExtHold, 0);
        // With the hold gone the slower channel finishes its segment and releases the master.
        for (c = 0; c < 40 && block(1)->state == waitState; ++c)
            m_h.cycle();
        QVERIFY(block(1)->state != waitState);
        if (programEnd) {
            QCOMPARE(int(block(1)->state), 9);
            QCOMPARE(int(block(2)->state), 9);
        } else {
            QCOMPARE(out(1, OSegno), 3.0);
            QCOMPARE(out(2, OSegno), 3.0);
        }
        QCOMPARE(out(1, OHold), 0.0); // the wait is over
        QCOMPARE(var(1, VAutoHold), double(cause));
        // Ten cycles outlast the nine for which the cause stays on display.
        m_h.cycle(10);
        QCOMPARE(var(1, VAutoHold), 0.0);
    }

    // A program whose channel count is not the chain length is not taken.
    void channelCountMustMatch()
    {
        // The program has two channels and the chain one block. The program is refused: its number
        // stays 0 and the reset output stays on although run is set.
        QVERIFY(channelmodel::addProgram(1, Header{}, {{{Start, 0}, {Time, 10, 1}, {End}}, {{Start, 0}, {End}}}));
        QVERIFY(chain(1));
        selectAndRelease(1);
        m_h.cycle(3);
        QCOMPARE(out(1, OProgno), 0.0);
        QCOMPARE(out(1, OReset), 1.0);
    }
};

ZEB_TEST_CLASS(TestChannelProgrammer)
#include "tst_channelprogrammer.moc"
