// The real channel programmer PROG3 (BlocksProg) in the block harness,
// running on the store's operations table, with the runtime's cycle around
// it: the store's step before the blocks, the changed flags cleared after.

#include "blockharness.h"
#include "blocksprog.h"
#include "prog3dataoperations.h"
#include "prog3fixture.h"
#include "prog3storestate.h"
#include "zebtest.h"

#include <cmath>

using namespace prog3test;
using prog::Prog3Type;

namespace {

const QString progPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksProg.so");
enum { VReset = 0, VRun = 1, VSegCount = 15, VProgNo = 19 };
enum { OSegno = 16, OTprest = 19, OSpTarg = 22 };

// Time segments of 100 s each but the last, which takes `lastSeconds`.
QJsonObject runChannel(const QVector<float> &setpoints, int lastSeconds = 100)
{
    QJsonArray s{segment(Start, {{"sp", 0.0}})};
    for (int i = 0; i < setpoints.size(); ++i)
        s.append(segment(Time, {{"sp", double(setpoints[i])}, {"time", i + 1 < setpoints.size() ? 100 : lastSeconds}}));
    s.append(segment(End));
    return channel(s);
}

} // namespace

class TestProg3ChannelProgrammer : public QObject
{
    Q_OBJECT

    BlockHarness m_h;
    std::unique_ptr<Fixture> m_f;

    double out(int i) const { return m_h.value(1, BlockClassOutput, i); }
    double var(int i) const { return m_h.value(1, BlockClassVariable, i); }
    void setVar(int i, double v) { m_h.write(1, BlockClassVariable, i, v); }
    void runtimeCycles(int n)
    {
        for (int i = 0; i < n; ++i) {
            prog3Cycle();
            m_h.cycle();
            prog3TakeChangedFlags();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(progPath), qPrintable(m_h.errorString()));
        m_h.setSystemWord32(4, 100);
        m_h.setProgramOperations(prog3Operations());
    }
    void init() { m_f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        prog3SetImageFile(QString(), 0, 0);
        prog3ClearImages();
        m_f.reset();
    }

    // New values of the same structure reach the running block in the
    // next cycle; a new structure waits until the block lets the program go.
    void downloadsWhileRunning()
    {
        QVERIFY(m_f->start({program(1, {runChannel({100.0f, 150.0f})})}));
        QVERIFY(m_h.layout({Prog3Type}));
        m_h.initAll();
        setVar(VProgNo, 1);
        runtimeCycles(12);
        setVar(VReset, 0);
        setVar(VRun, 1);
        runtimeCycles(3);
        QCOMPARE(prog3ActiveCount(1), 1);
        QCOMPARE(out(OSegno), 2.0);
        QCOMPARE(out(OSpTarg), 100.0);
        QCOMPARE(var(VSegCount), 4.0);
        m_f->takeLines();

        // 100 s more for the next segment: the remaining time follows at once.
        const double remaining = out(OTprest);
        QVERIFY(m_f->download({program(1, {runChannel({100.0f, 150.0f}, 200)})}));
        QVERIFY(m_f->takeLines().contains("Replace program (1)"));
        runtimeCycles(1);
        QCOMPARE(out(OSegno), 2.0);
        QVERIFY2(std::fabs(out(OTprest) - (remaining + 100.0 - 0.1)) < 1e-3, qPrintable(QStringLiteral("%1 from %2").arg(out(OTprest)).arg(remaining)));

        QVERIFY(m_f->download({program(1, {runChannel({300.0f, 400.0f, 500.0f})})}));
        QVERIFY(m_f->takeLines().contains("Lock program (1)"));
        runtimeCycles(5);
        QVERIFY(prog3IsLocked(1));
        QCOMPARE(out(OSegno), 2.0);
        QCOMPARE(out(OSpTarg), 100.0);
        QCOMPARE(var(VSegCount), 4.0);

        setVar(VReset, 1); // the block lets the program go
        runtimeCycles(1);
        QCOMPARE(prog3ActiveCount(1), 0);
        QVERIFY(prog3IsLocked(1));
        runtimeCycles(1);
        QVERIFY(!prog3IsLocked(1));
        QVERIFY(m_f->takeLines().contains("Delete and add program (1)"));
        QCOMPARE(prog3SegmentCount(1, 1), 5);
        QCOMPARE(var(VSegCount), 5.0);

        setVar(VReset, 0);
        runtimeCycles(3);
        QCOMPARE(prog3ActiveCount(1), 1);
        QCOMPARE(out(OSegno), 2.0);
        QCOMPARE(out(OSpTarg), 300.0);
    }

    // A segment time changed through the registers while the block runs it.
    void registerChangeWhileRunning()
    {
        QVERIFY(m_f->start({program(1, {runChannel({100.0f, 150.0f})})}));
        QVERIFY(m_h.layout({Prog3Type}));
        m_h.initAll();
        setVar(VProgNo, 1);
        runtimeCycles(12);
        setVar(VReset, 0);
        setVar(VRun, 1);
        runtimeCycles(3);
        QCOMPARE(out(OSpTarg), 100.0);
        // The next segment's time from 100 s to 300 s.
        const double remaining = out(OTprest);
        const unsigned char regs[4] = {0, 0, 300 >> 8, 300 & 0xff};
        QCOMPARE(prog3WriteRegisters(42033, 2, regs), 0);
        runtimeCycles(1);
        QVERIFY2(std::fabs(out(OTprest) - (remaining + 200.0 - 0.1)) < 1e-3, qPrintable(QStringLiteral("%1 from %2").arg(out(OTprest)).arg(remaining)));
        QVERIFY(!prog3ProgramChanged(1)); // seen for one block cycle only
    }
};

ZEB_TEST_CLASS(TestProg3ChannelProgrammer)
#include "tst_prog3channelprogrammer.moc"
