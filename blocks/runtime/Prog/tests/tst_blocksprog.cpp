// BlocksProg in the block test harness, driven as the runtime's program data
// drives it: after every cycle a kind-4 request with the selected program's
// handle and the change count, then kind 5, whose program number selects the
// next handle. numpy.interp is the reference for the setpoint path, Python's
// zlib for the recovery record, and libfaketime moves the wall clock for
// PROG2's restore window.

#include "blockharness.h"
#include "blocksprog.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <ctime>

using namespace prog;

namespace {

const QString progPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksProg.so");
const QString varPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so");
const char *const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
// Sources without a cycle of their own (BlocksVar): what the test writes
// stays for the requests after the cycle too.
constexpr int Ainpb = 901;
// load() wires an Ainpb to an input whose value type is float and a Dinpb to an input of another
// type.
constexpr int Dinpb = 902;

// Variable and output indices of PROG1 and PROG2.
enum { VResetReq = 0, VStart = 1, VProgno = 6, VSegno = 7, VStateOperate = 8, VSegCount = 9, VTprest = 12, VSp = 14 };
// The gap from OTrack1 to OProgno holds six track outputs, 3 to 8. OTrack1 + 5 is therefore the
// output for bit 5 of a record's tracks (mask 32).
enum { ORun = 0, OReset = 1, OEnd = 2, OTrack1 = 3, OProgno = 9, OSegno = 10, OTpnet = 11, OTsnet = 12, OTprest = 13,
       OTsrest = 14, OSp = 15, OStatus = 16 };

// One program record in the order of its packed form. The int members are wider than their 16-bit
// places in the record, and programBytes() narrows them.
struct Rec {
    int kind;
    int tracks;
    float sp;
    int time;
};
// End has the value of EndKind in programview.h. The start record, always first in these programs,
// is written with kind 0.
constexpr int Ramp = 1, End = 5;

// Packs a program in the host's byte order, as ProgramView reads it: bands at 0 and 4, number at
// 8, record count at 10, then 12 bytes per record. Three records give 12 + 36 = 48 bytes. The
// default bands of 1e6 are so wide that a process value left at 0 does not hold the program; the
// band scenario passes 0 to get a hold.
QByteArray programBytes(const QVector<Rec> &records, float lower = 1e6f, float upper = 1e6f, int number = 1)
{
    QByteArray b(12 + 12 * records.size(), 0);
    const qint16 n = qint16(records.size()), no = qint16(number);
    std::memcpy(b.data(), &lower, 4);
    std::memcpy(b.data() + 4, &upper, 4);
    std::memcpy(b.data() + 8, &no, 2);
    std::memcpy(b.data() + 10, &n, 2);
    for (int k = 0; k < records.size(); ++k) {
        char *r = b.data() + 12 + 12 * k;
        const qint16 kind = qint16(records[k].kind);
        const quint16 tracks = quint16(records[k].tracks);
        std::memcpy(r, &kind, 2);
        std::memcpy(r + 2, &tracks, 2);
        std::memcpy(r + 4, &records[k].sp, 4);
        std::memcpy(r + 8, &records[k].time, 4);
    }
    return b;
}

// Requests carry their numbers high byte first, unlike the program data: 0x01020304 becomes the
// bytes 01 02 03 04.
QByteArray beLong(quint32 v)
{
    return QByteArray(1, char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
// The quint8 casts keep a byte of 0x80 or more from being sign-extended into its neighbour. The
// outer qint16 then gives the sign back to the whole, so FF FF reads as -1.
int beShortAt(const QByteArray &b, int at) { return qint16(quint16(quint8(b[at]) << 8 | quint8(b[at + 1]))); }

// Feeds input to the script's stdin and parses its stdout as JSON. A timeout or a non-zero exit
// code gives a null value with stderr in error, and output that is not JSON gives an empty object.
// Callers that expect an array can therefore catch both with isArray().
QJsonValue runPython(const QString &script, const QByteArray &input, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {script});
    peer.write(input);
    peer.closeWriteChannel();
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    const QJsonDocument d = QJsonDocument::fromJson(peer.readAllStandardOutput());
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

// The runtime's program data as far as the blocks see it (registration,
// push and poll, program selection, change counts on a save request).
class ProgramService
{
public:
    // Keeps a reference, so the harness must outlive the service. TestBlocksProg ensures this by
    // declaring m_h before m_service.
    explicit ProgramService(BlockHarness &h) : m_h(h) {}
    // What the service knows of one registered block. The program number is 0 as long as no handle
    // was found for the block's selection, and the handle is then 0 too.
    struct Entry {
        int number;
        int kind;
        int program = 0;
        BlockHandle handle = 0;
        qint16 changeCount = 0;
    };
    QMap<int, BlockHandle> programs; // program number -> handle
    QVector<Entry> entries;
    // Counts save requests, one for each answer that asks, however many entries get a new change
    // count from it.
    int saves = 0;

    // Asks each instance for its service number and keeps those that answer as a programmer or as
    // a data block, so the sources wired by load() drop out. The entries are built anew with
    // handle and change count 0; after a restart a block must select its program again to get a
    // handle.
    void registerAll()
    {
        entries.clear();
        for (int n = 1; n <= m_h.count(); ++n) {
            const QByteArray a = m_h.request(n, BlockRequestRegister, {}, 0);
            if (a.size() >= 2 && (beShortAt(a, 0) == ProgrammerService || beShortAt(a, 0) == ProgramDataService))
                entries.append({n, beShortAt(a, 0)});
        }
    }
    // Sends six bytes, the handle and then the change count. Blocks without a program get a
    // request as well, with handle 0.
    void push()
    {
        for (Entry &e : entries)
            m_h.request(e.number, BlockRequestStatus, beLong(e.handle) + beShorts({e.changeCount}), 0);
    }
    // Reads the selection from the first short of each answer. A handle found here reaches the
    // block with the next push(), one cycle later.
    void poll()
    {
        for (Entry &e : entries) {
            const QByteArray a = m_h.request(e.number, BlockRequestData, {}, 0);
            if (a.isEmpty())
                continue;
            const int g = beShortAt(a, 0);
            // The map is consulted when the number differs from the one last resolved. An unknown
            // number leaves program at 0 and is looked up again at each poll. A known number keeps
            // its old handle even if the map has changed since, which is why reselect() exists.
            if (g != e.program) {
                e.program = 0;
                e.handle = programs.value(g, 0);
                if (e.handle)
                    e.program = g;
            }
            // The second short is a save request in a data block's answer alone; a programmer has
            // its floats after the program number. Each registered block gets the new count, so
            // that the programmers recount their times from the changed records.
            if (e.kind == ProgramDataService && a.size() >= 4 && beShortAt(a, 2) != 0) {
                for (Entry &x : entries)
                    ++x.changeCount;
                ++saves;
            }
        }
    }
    // A reload: the runtime's data of the same program lies elsewhere now.
    void reselect()
    {
        for (Entry &e : entries)
            e.handle = programs.value(e.program, 0);
    }
    // Tells the blocks that records have changed in place under the same handle, as a save does,
    // but without counting one.
    void bumpChangeCount()
    {
        for (Entry &e : entries)
            ++e.changeCount;
    }

private:
    BlockHarness &m_h;
};

} // namespace

// The tests share one harness and build on a fixed order: load() lays out the blocks, addProgram()
// stores a program, start() initialises and registers, run() selects and releases the programmer,
// and step() executes cycles. set() belongs after load(), which clears the input values.
class TestBlocksProg : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    ProgramService m_service{m_h};
    QMap<int, int> m_sources; // instance -> source instance of its input, by input index below
    // Maps {block, input index} to the instance number of the source wired to it. Blocks count
    // from 1, inputs from 0.
    QMap<QPair<int, int>, int> m_wired;
    // Values for the wired inputs, written to the sources before each cycle. An input that was
    // never set reads as 0.
    QMap<QPair<int, int>, double> m_inputs;

    // Lays out the blocks (numbers from 1) with sources for the inputs named
    // as {block, input}; sources follow the blocks.
    bool load(const QVector<int> &types, const QVector<QPair<int, int>> &wired = {})
    {
        // The sources are appended behind the tested blocks, so those keep their numbers 1, 2 and
        // so on. With types {Prog1Type} and wired {{1, 3}}, the source for input 3 becomes
        // instance 2.
        QVector<int> all = types;
        m_wired.clear();
        m_inputs.clear();
        for (const auto &w : wired) {
            const BlockTypeEntry *e = m_h.type(types[w.first - 1]);
            all << (blockValueType(e->inputs[w.second].flags) == BlockTypeFloat ? Ainpb : Dinpb);
            // After the append the list's size is the 1-based number of the source just added.
            m_wired.insert(w, all.size());
        }
        if (!m_h.layout(all))
            return false;
        for (auto it = m_wired.cbegin(); it != m_wired.cend(); ++it)
            if (!m_h.connect(it.key().first, it.key().second, it.value(), 0))
                return false;
        return true;
    }
    // The sources are written before the initialisation so that the blocks already find their
    // inputs there, and registration follows it because a block answers from initialised data.
    void start()
    {
        writeSources();
        m_h.initAll();
        m_service.registerAll();
    }
    void set(int block, int input, double value) { m_inputs[{block, input}] = value; }
    void writeSources()
    {
        for (auto it = m_wired.cbegin(); it != m_wired.cend(); ++it)
            m_h.write(it.value(), BlockClassOutput, 0, m_inputs.value(it.key()));
    }
    // One executed cycle as the runtime runs it.
    void step(int times = 1)
    {
        // The requests come after the cycle, so a selection takes time: cycle 1 puts out the
        // number, the poll resolves it, the push after cycle 2 delivers the handle, and cycle 3 is
        // the first to run with it.
        for (int i = 0; i < times; ++i) {
            writeSources();
            m_h.cycle();
            m_service.push();
            m_service.poll();
        }
    }
    double out(int n, int index) const { return m_h.value(n, BlockClassOutput, index); }
    double var(int n, int index) const { return m_h.value(n, BlockClassVariable, index); }
    void setVar(int n, int index, double v) { m_h.write(n, BlockClassVariable, index, v); }
    // Adding a number a second time changes the map but not the handles already given out; those
    // follow with reselect().
    BlockHandle addProgram(int number, const QByteArray &bytes)
    {
        const BlockHandle h = m_h.loadProgram(bytes);
        m_service.programs[number] = h;
        return h;
    }
    // A programmer selecting program 1 and leaving reset with start 1.
    void run(int n, int program = 1)
    {
        setVar(n, VProgno, program);
        step(2); // the selection reaches the runtime, the handle the block
        setVar(n, VStart, 1);
        setVar(n, VResetReq, 0);
    }
    // Address of record k, counted from 1 as in ProgramView: record 2 starts at byte 24 of the
    // program. Tests write through it to change a program behind the blocks' back.
    char *record(BlockHandle h, int k) { return m_h.arena().pointer(h) + 12 + 12 * (k - 1); }

private slots:
    // The order matters to libraryAndCatalog(), which expects the programmers' library as record 0
    // of the registry. The second library supplies the source blocks for load().
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(progPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(varPath), qPrintable(m_h.errorString()));
        m_h.setSystemWord32(4, 100);
    }
    void init()
    {
        m_h.setSystemWord32(4, 100);
        // Word 32 switches the non-volatile memory. It is put back before each test because a
        // failed check leaves a test at once and would skip that test's own reset of the word.
        m_h.setSystemWord32(32, 0);
        m_service.programs.clear();
        m_service.saves = 0;
    }

    void libraryAndCatalog()
    {
        QCOMPARE(m_h.registry().records[0].typeCount, 4);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksProgText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
        QCOMPARE(definedExports(progPath), BlockHarness::libraryExports());
        // Type, instance size and image size in bytes. A member added, removed or realigned in an
        // instance struct shows up here.
        const int sizes[][3] = {{Prog1Type, 204, 4}, {Prog2Type, 324, 72}, {Prog1DataType, 104, 4}, {Prog3Type, 680, 68}};
        for (const auto &s : sizes) {
            QCOMPARE(int(m_h.type(s[0])->instanceSize), s[1]);
            QCOMPARE(int(m_h.type(s[0])->imageSize), s[2]);
        }
    }

    void defaultsLimitsAndVisibility()
    {
        QVERIFY(load({Prog1Type, Prog2Type, Prog1DataType}));
        QCOMPARE(m_h.value(1, 0, 0), 1.0); // Dp
        QCOMPARE(m_h.value(2, 0, 2), 0.0); // Recover
        // The buffer starts with a marker text instead of a record. Initialisation recognises it
        // and zeroes the buffer, as recoverySlotsAlternate() checks.
        QCOMPARE(m_h.text(2, 4), QByteArray("DownLoad"));
        QCOMPARE(m_h.value(3, 0, 0), 1.0); // Progr
        QCOMPARE(m_h.value(3, 0, 1), 1.0); // Segm
        QVERIFY(m_h.hidden(2, 0, 3));
        QVERIFY(m_h.hidden(2, 0, 4));
        QVERIFY(!m_h.hidden(2, 0, 2));
        // The catalog's ranges hold where the two sources differ.
        const int rows[][4] = {{1, VResetReq, 0, 1}, {1, 2, -9999, 9999}, {1, VProgno, 0, 32}, {2, VStateOperate, -9999, 9999}};
        for (const auto &r : rows) {
            const BlockHarness::Limits l = m_h.limits(r[0], BlockClassVariable, r[1]);
            QVERIFY(l.valid);
            QCOMPARE(l.min, double(r[2]));
            QCOMPARE(l.max, double(r[3]));
        }
        // Segm counts segments, and segment s is record s + 1, so the limit of 59 reaches record
        // 60.
        const BlockHarness::Limits segm = m_h.limits(3, BlockClassParameter, 1);
        QCOMPARE(segm.max, 59.0);
    }

    void registration()
    {
        QVERIFY(load({Prog1Type, Prog2Type, Prog1DataType}));
        start();
        QCOMPARE(m_service.entries.size(), 3);
        QCOMPARE(m_service.entries[0].kind, 8);
        QCOMPARE(m_service.entries[1].kind, 8);
        QCOMPARE(m_service.entries[2].kind, 15);
        // Kind 5 in reset without a program: program 0, seven floats, short 0.
        QCOMPARE(m_h.request(1, BlockRequestData, {}, 0).size(), 2 + 7 * 4 + 2);
        // Unlike a programmer, the data block takes its program from the parameter Progr, 1 by
        // default, so it selects one without any start or reset. The second short is 0 because no
        // save is wanted.
        QCOMPARE(m_h.request(3, BlockRequestData, {}, 0), beShorts({1, 0}));
        // An unknown request kind gets an empty answer.
        QCOMPARE(m_h.request(1, 77, {}, 0), QByteArray());
    }

    // The edge cases of the programmers and the data block, one scenario per row.
    void edgeCases_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("scenario");
        for (int type : {Prog1Type, Prog2Type}) {
            const QString t = type == Prog1Type ? "PROG1 " : "PROG2 ";
            QTest::newRow(qPrintable(t + "record 2 an end record")) << type << "endAtOnce";
            QTest::newRow(qPrintable(t + "zero-time segment")) << type << "zeroTime";
            QTest::newRow(qPrintable(t + "run of zero-time segments")) << type << "zeroRun";
            QTest::newRow(qPrintable(t + "band hold")) << type << "band";
            QTest::newRow(qPrintable(t + "search on a rising ramp")) << type << "search";
            QTest::newRow(qPrintable(t + "search on a falling ramp past the target")) << type << "searchJump";
        }
        QTest::newRow("PROG2 601 s after the save") << Prog2Type << "restore601";
        QTest::newRow("PROG2 599 s after the save") << Prog2Type << "restore599";
        QTest::newRow("PROG1DATA time 9.6") << Prog1DataType << "roundTime";
        QTest::newRow("PROG1DATA register change") << Prog1DataType << "foreignChange";
    }
    void edgeCases()
    {
        QFETCH(int, type);
        QFETCH(QString, scenario);
        // With the end record directly after the start record there is nothing to run. The program
        // ends in its first cycle with the start record's setpoint 20 and tracks (3, so track 1 is
        // on), not with the end record's 50. The ramp behind the end record is never reached.
        if (scenario == "endAtOnce") {
            QVERIFY(load({type}));
            addProgram(1, programBytes({{0, 3, 20, 0}, {End, 0, 50, 0}, {Ramp, 0, 90, 10}}));
            start();
            run(1);
            step();
            QCOMPARE(out(1, OEnd), 1.0);
            QCOMPARE(out(1, OStatus), 3.0);
            QCOMPARE(out(1, OSp), 20.0);
            QCOMPARE(out(1, OTrack1), 1.0);
        } else if (scenario == "zeroTime" || scenario == "zeroRun") {
            QVERIFY(load({type}));
            QVector<Rec> recs{{0, 0, 0, 0}, {Ramp, 1, 10, 1}};
            const int zeros = scenario == "zeroRun" ? 3 : 1;
            // The targets from 500 up and the track masks 2, 4 and 8 are unlike those of the timed
            // records, so a zero-time record that took effect would show in the setpoint or in the
            // tracks.
            for (int z = 0; z < zeros; ++z)
                recs.append({Ramp, 2 << z, 500.0f + z, 0});
            recs.append({Ramp, 32, 30, 2});
            recs.append({End, 32, 30, 0});
            addProgram(1, programBytes(recs));
            start();
            run(1);
            step(11); // start, then ten cycles to 10.0 at 1 s
            // Segment 1 is the first ramp and the zero-time records take the numbers after it.
            // With one of them the program stands in segment 3, with three in segment 5; the whole
            // run is passed in a single cycle.
            QCOMPARE(out(1, OSegno), double(2 + zeros));
            QCOMPARE(out(1, OSp), 10.0);           // the next ramp starts where the setpoint stands
            QCOMPARE(out(1, OTrack1 + 5), 1.0);    // the tracks are the timed record's
            QCOMPARE(out(1, OTrack1 + 1), 0.0);
            QCOMPARE(out(1, OTsrest), 2.0);
            step();
            // From 10 to 30 in 2 s is 20 cycles, so 1.0 per cycle. The value is compared as float,
            // the precision expected of the output.
            QCOMPARE(float(out(1, OSp)), 11.0f);
        } else if (scenario == "band") {
            QVERIFY(load({type}, {{1, type == Prog1Type ? 3 : 4}}));
            const int pv = type == Prog1Type ? 3 : 4;
            // Bands of 0 around a constant setpoint of 10 make the smallest deviation a hold, here
            // 10.1.
            addProgram(1, programBytes({{0, 0, 10, 0}, {Ramp, 0, 10, 100}, {End, 0, 10, 0}}, 0.0f, 0.0f));
            set(1, pv, 10.0);
            start();
            run(1);
            step(3);
            QCOMPARE(out(1, OStatus), 1.0);
            const double held = out(1, OTprest);
            set(1, pv, 10.1);
            step(5);
            QCOMPARE(out(1, OStatus), 2.0);
            QCOMPARE(out(1, ORun), 0.0);
            QCOMPARE(out(1, OTprest), held); // nothing advances
            set(1, pv, 10.0);
            // Back in the band, Run comes on at once, but status 2 stays for nine more cycles. In
            // the tenth, after a full second, the status returns to 1 and the remaining time moves
            // again.
            for (int c = 0; c < 9; ++c) {
                step();
                QCOMPARE(out(1, OStatus), 2.0);
                QCOMPARE(out(1, ORun), 1.0);
            }
            step();
            QCOMPARE(out(1, OStatus), 1.0);
            QVERIFY(out(1, OTprest) < held);
        } else if (scenario == "search" || scenario == "searchJump") {
            const int pv = type == Prog1Type ? 3 : 4;
            QVERIFY(load({type}, {{1, pv}}));
            m_h.write(1, BlockClassParameter, 1, 1); // Search active
            const bool rising = scenario == "search";
            // Both programs change by 1 per second in segment 1. Rising from 20 with the process
            // value at 60, the search enters 40 s into the segment: 40 s remain in it, and 40 + 30
            // = 70 s in the program. Falling to 20 with the process value at 10, the target is
            // already passed, so the program goes on with segment 2 and its 20 s.
            addProgram(1, programBytes(rising ? QVector<Rec>{{0, 0, 20, 0}, {Ramp, 0, 100, 80}, {Ramp, 0, 100, 30}, {End, 0, 100, 0}}
                                              : QVector<Rec>{{0, 0, 100, 0}, {Ramp, 0, 20, 80}, {Ramp, 0, 0, 20}, {End, 0, 0, 0}}));
            set(1, pv, rising ? 60.0 : 10.0);
            start();
            run(1);
            step();
            if (rising) {
                QCOMPARE(out(1, OSp), 60.0);
                QCOMPARE(out(1, OTsrest), 40.0);
                QCOMPARE(out(1, OTsnet), 40.0);
                QCOMPARE(out(1, OTprest), 70.0);
                QCOMPARE(out(1, OSegno), 1.0);
            } else {
                // pv at or below the target: the segment counts as done.
                QCOMPARE(out(1, OSp), 20.0);
                QCOMPARE(out(1, OSegno), 2.0);
                QCOMPARE(out(1, OTsrest), 20.0);
                QCOMPARE(out(1, OTprest), 20.0);
            }
        } else if (scenario.startsWith("restore")) {
            // The save time is the one thing that differs: the record is aged by hand here
            // (the wall clock itself moves in restoreWindowUnderFaketime).
            QVERIFY(load({type}));
            m_h.write(1, BlockClassParameter, 2, 2); // Recover: continue
            addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}}));
            start();
            run(1);
            // Eleven cycles are the start and one second. That is short of the save due after 2 s,
            // so the latest slot is still the one written at the start.
            step(11);
            QCOMPARE(out(1, ORun), 1.0);
            QByteArray aged = QByteArray(m_h.instanceAs<Prog2Instance>(1)->rcvBuffer, 64);
            // The buffer begins with the number of the latest slot, low byte first. Two slots of
            // 28 bytes follow from byte 4, at 4 and 32, each with its save time in seconds as the
            // last four bytes.
            const qint16 slot = qint16(quint8(aged[0]) | quint8(aged[1]) << 8);
            const qint32 saved = qint32(std::time(nullptr)) - (scenario == "restore601" ? 601 : 599);
            std::memcpy(aged.data() + 4 + 28 * slot + 24, &saved, 4);
            restartWithBuffer(type, aged);
            step(3);
            if (scenario == "restore601") {
                QCOMPARE(out(1, OReset), 1.0);
                QCOMPARE(out(1, OSp), 0.0);
            } else {
                // The slot of the start: running in segment 1 with all of it left.
                QCOMPARE(out(1, OReset), 0.0);
                QCOMPARE(out(1, ORun), 1.0);
                QCOMPARE(out(1, OSegno), 1.0);
                // Three cycles have passed since the restart and yet no time is used up: after a
                // restore the times stand still during the search phase.
                QCOMPARE(out(1, OTsrest), 100.0);
            }
        } else if (scenario == "roundTime") {
            QVERIFY(load({type}, {{1, 7}}));
            // Segm is 1 by default, so input 7 aims at the time of record 2, which starts at 9.
            addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 5, 9}, {End, 0, 5, 0}}));
            set(1, 7, 9.6);
            start();
            step(20); // the start delay: nothing written
            QCOMPARE(m_service.saves, 0);
            QCOMPARE(out(1, 7), 9.0);
            step();
            QCOMPARE(m_service.saves, 1);
            qint32 stored;
            std::memcpy(&stored, record(m_service.programs[1], 2) + 8, 4);
            QCOMPARE(stored, 10);
            QCOMPARE(out(1, 7), 10.0);
            // The input still says 9.6 while the record holds 10. With no second save, the
            // comparison must be between rounded values; otherwise the block would write and save
            // in each cycle.
            step(20);
            QCOMPARE(m_service.saves, 1);
        } else if (scenario == "foreignChange") {
            QVERIFY(load({type}, {{1, 6}}));
            const BlockHandle h = addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 5, 9}, {End, 0, 5, 0}}));
            set(1, 6, 5.0);
            start();
            step(25);
            QCOMPARE(m_service.saves, 0);
            const float changed = 7.5f; // through the registers
            // Written directly, without a new change count, so the block has to notice the change
            // from the record itself. It shows the foreign value for ten cycles, then writes its
            // input of 5.0 back and asks for one save.
            std::memcpy(record(h, 2) + 4, &changed, 4);
            step(10); // one second of requests: the input waits
            QCOMPARE(m_service.saves, 0);
            QCOMPARE(out(1, 6), 7.5);
            step();
            QCOMPARE(m_service.saves, 1);
            QCOMPARE(out(1, 6), 5.0);
        } else {
            QFAIL("unknown scenario");
        }
    }

    // Setpoint and times at every 0.1 s cycle against numpy.interp over the
    // start point and the timed records, and numpy.cumsum of their times.
    void setpointPathAgainstNumpy()
    {
        // The fixed seed gives the same six programs in each run, so a failure can be repeated.
        QRandomGenerator rng(37);
        QVector<QVector<Rec>> programs;
        for (int p = 0; p < 6; ++p) {
            QVector<Rec> recs{{0, 0, float(rng.bounded(200)), 0}};
            float last = recs[0].sp;
            const int segments = 4 + int(rng.bounded(8));
            for (int s = 0; s < segments; ++s) {
                const int pick = int(rng.bounded(5));
                // One to three records without time. last stays as it is, because their setpoints
                // must be skipped: a hold drawn next still has to stand at the target of the last
                // timed record.
                if (pick == 0) { // a run of zero-time records
                    for (int z = int(rng.bounded(3)); z >= 0; --z)
                        recs.append({Ramp, 1, float(rng.bounded(400)), 0});
                } else if (pick == 1) { // hold
                    recs.append({Ramp, 2, last, 1 + int(rng.bounded(15))});
                } else {
                    // Targets run from -100 to 299, so that the ramps also cross zero and go below
                    // it.
                    last = float(rng.bounded(400)) - 100.0f;
                    recs.append({Ramp, 4, last, 1 + int(rng.bounded(30))});
                }
            }
            // A timed record closes the list, so the end record follows a ramp whatever was drawn
            // before. The assignment inside the braces is evaluated before the next line uses last
            // for the end record.
            recs.append({Ramp, 8, last = float(rng.bounded(100)), 5});
            recs.append({End, 0, last, 0});
            programs.append(recs);
        }
        QJsonArray list;
        int longest = 0;
        for (const QVector<Rec> &recs : programs) {
            QJsonArray records;
            int total = 0;
            // Leaves out the start record and the end record. Zero-time records go to the script
            // too, with time 0.
            for (int k = 1; k < recs.size() - 1; ++k) {
                records.append(QJsonArray{double(recs[k].sp), recs[k].time});
                total += recs[k].time;
            }
            // Ten cycles per second plus 20 more. Each program is run for the longest one's
            // length, so the comparison also covers the cycles in which it stands at its end.
            longest = std::max(longest, total * 10 + 20);
            list.append(QJsonObject{{"start", double(recs[0].sp)}, {"records", records}});
        }
        QString error;
        const QJsonValue peer = runPython(QStringLiteral(PEER_DIR "/setpointpeer.py"),
                                          QJsonDocument(QJsonObject{{"dt", 0.1}, {"cycles", longest}, {"programs", list}}).toJson(),
                                          &error);
        QVERIFY2(peer.isArray(), qPrintable(error));
        for (int type : {Prog1Type, Prog2Type}) {
            for (int p = 0; p < programs.size(); ++p) {
                QVERIFY(load({type}));
                addProgram(1, programBytes(programs[p]));
                start();
                run(1);
                const QJsonObject expected = peer.toArray()[p].toObject();
                const QJsonArray sp = expected["sp"].toArray(), net = expected["net"].toArray(),
                                 rest = expected["rest"].toArray();
                for (int c = 0; c < longest; ++c) {
                    step();
                    const QString where = QStringLiteral("type %1 program %2 cycle %3").arg(type).arg(p).arg(c);
                    QVERIFY2(std::fabs(out(1, OSp) - sp[c].toDouble()) < 1e-4,
                             qPrintable(where + QStringLiteral(": sp %1, numpy %2").arg(out(1, OSp)).arg(sp[c].toDouble())));
                    QVERIFY2(std::fabs(out(1, OTpnet) - net[c].toDouble()) < 1e-4, qPrintable(where + " tpnet"));
                    QVERIFY2(std::fabs(out(1, OTprest) - rest[c].toDouble()) < 1e-4, qPrintable(where + " tprest"));
                }
                QCOMPARE(out(1, OEnd), 1.0);
            }
        }
    }

    void newProgramHandleResets_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("PROG1") << Prog1Type;
        QTest::newRow("PROG2") << Prog2Type;
    }
    void newProgramHandleResets()
    {
        QFETCH(int, type);
        QVERIFY(load({type}));
        const QByteArray bytes = programBytes({{0, 0, 5, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}});
        addProgram(1, bytes);
        start();
        run(1);
        step(20);
        QCOMPARE(out(1, ORun), 1.0);
        // The same bytes at another address: equal contents must not keep the programmer running,
        // because its place belongs to the old handle.
        addProgram(1, bytes); // a reload: the same program under a new handle
        m_service.reselect();
        // The first cycle still runs with the old handle and the request after it brings the new
        // one. The block then sets its own reset variable back to 1 and shows the new program's
        // start setpoint, while the selection stays at 1.
        step(2);
        QCOMPARE(out(1, OReset), 1.0);
        QCOMPARE(var(1, VResetReq), 1.0);
        QCOMPARE(out(1, OSp), 5.0);
        QCOMPARE(out(1, OProgno), 1.0);
    }

    void changeCountRecountsRemainingTime()
    {
        QVERIFY(load({Prog1Type}));
        const BlockHandle h = addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 10, 10}, {Ramp, 0, 20, 20},
                                                          {Ramp, 0, 20, 30}, {End, 0, 20, 0}}));
        start();
        run(1);
        step(11); // 1 s into segment 1
        // The times add up to 10 + 20 + 30 = 60 s, less the one second run.
        QVERIFY(std::fabs(out(1, OTprest) - 59.0) < 1e-4);
        const qint32 longer = 50;
        std::memcpy(record(h, 4) + 8, &longer, 4);
        step();
        QVERIFY(std::fabs(out(1, OTprest) - 58.9) < 1e-4); // no change count, no recount
        m_service.bumpChangeCount();
        step(); // the count comes with the kind-4 request after this cycle
        QVERIFY(std::fabs(out(1, OTprest) - 58.8) < 1e-4);
        step();
        // One more cycle leaves 58.7 s, and the recount adds the 20 s by which record 4 grew. The
        // place in the running segment is kept.
        QVERIFY(std::fabs(out(1, OTprest) - 78.7) < 1e-4);
    }

    void selectionAndStatusWord()
    {
        QVERIFY(load({Prog1Type}, {{1, 0}, {1, 1}, {1, 2}}));
        addProgram(2, programBytes({{0, 0, 0, 0}, {Ramp, 0, 10, 10}, {End, 0, 10, 0}}, 1e6f, 1e6f, 2));
        set(1, 2, 2.9); // truncated to program 2
        set(1, 1, 0);
        start();
        step(3); // selected, handed over, started
        QCOMPARE(out(1, OProgno), 2.0);
        QCOMPARE(out(1, OStatus), 4.0); // left reset without start: stopped
        // The value is 0xe004, which is -8188 as a 16-bit number, hence the cast on both sides.
        // Its lowest bits repeat status 4.
        QCOMPARE(qint16(var(1, VStateOperate)), qint16(0x4000 | 0x8000 | 0x2000 | 4));
        set(1, 0, 1);
        step();
        QCOMPARE(out(1, OStatus), 1.0);
        // Three records make two segments, since the start record is not one.
        QCOMPARE(var(1, VSegCount), 2.0);
        // An unknown selection in reset: no program, variable progno reverts.
        set(1, 1, 1);
        set(1, 2, 7.0);
        // Number 7 has no program in the map, so the poll resolves it to handle 0 and the next
        // push takes the old program away from the block.
        step(3);
        QCOMPARE(out(1, OProgno), 0.0);
        QCOMPARE(out(1, OStatus), 0.0);
    }

    // PROG2 without non-volatile memory: slots written in turn, the parameters marked changed.
    void recoverySlotsAlternate()
    {
        QVERIFY(load({Prog2Type}));
        m_h.write(1, BlockClassParameter, 2, 1);
        addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}}));
        start();
        Prog2Instance *b = m_h.instanceAs<Prog2Instance>(1);
        QCOMPARE(QByteArray(b->rcvBuffer, 64), QByteArray(64, '\0')); // the download marker clears it
        setVar(1, VProgno, 1);
        // The handle comes with the request after the second cycle, and no cycle follows before
        // the check, so the save is made while the request is handled. A zeroed buffer names slot
        // 0 as the latest, which puts the first save into slot 1.
        step(2); // the handle arrives: reset and a save
        qint16 last;
        std::memcpy(&last, b->rcvBuffer, 2);
        QCOMPARE(last, qint16(1));
        for (int round = 0; round < 3; ++round) {
            // Cleared in each round, so that the check below sees the mark of this round's save
            // and not an older one.
            b->header.changed = 0;
            setVar(1, VResetReq, round % 2); // start <-> reset: a save each time
            setVar(1, VStart, 1);
            step(3);
            QCOMPARE(int(b->header.changed), 1);
            qint16 slot;
            std::memcpy(&slot, b->rcvBuffer, 2);
            QVERIFY(slot == 0 || slot == 1);
            QVERIFY(slot != last);
            last = slot;
            qint32 state;
            std::memcpy(&state, b->rcvBuffer + 4 + 28 * slot, 4);
            // Rounds 0 and 2 start the program (state 1), round 1 resets it (state 0), and the
            // slots go 0, 1, 0.
            QCOMPARE(state, round % 2 ? 0 : 1);
        }
    }

    // Recover switched on: the stored record is cleared and a fresh one saved.
    void recoverOnChange()
    {
        QVERIFY(load({Prog2Type}));
        start();
        Prog2Instance *b = m_h.instanceAs<Prog2Instance>(1);
        b->header.changed = 0;
        // Written the way a tool writes, so that the on-change function runs. No cycle follows, so
        // clearing and saving happen inside that function; slot 1 is the first one after a cleared
        // buffer.
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 2, BlockHarness::Tool));
        QCOMPARE(int(b->header.changed), 1);
        qint16 slot;
        std::memcpy(&slot, b->rcvBuffer, 2);
        QCOMPARE(slot, qint16(1));
        b->header.changed = 0;
        // The old value is not 0, so recovery was already on and the existing record stays.
        QVERIFY(m_h.write(1, BlockClassParameter, 2, 1, BlockHarness::Tool)); // 2 -> 1: nothing
        QCOMPARE(int(b->header.changed), 0);
    }

    // The non-volatile record against Python's zlib.crc32 and struct; a
    // flipped byte fails the CRC and nothing is restored.
    void nvRecordCheckedByZlib()
    {
        m_h.setSystemWord32(32, 1);
        // The allocation starts over before the layout, here and in restartWithBuffer(), so that
        // the block gets the same area after the restart and finds its record there.
        m_h.restartNvAllocation();
        QVERIFY(load({Prog2Type}));
        m_h.write(1, BlockClassParameter, 2, 2);
        addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}}));
        start();
        run(1);
        step(25); // started (a save) and 20 cycles later the 2-second save
        const int offset = m_h.instanceAs<Prog2Instance>(1)->nvOffset;
        QVERIFY(offset >= 8);
        const QByteArray record = m_h.nvImage().mid(offset, 36);
        QString error;
        const QJsonValue peer = runPython(QStringLiteral(PEER_DIR "/nvpeer.py"), record.toHex(), &error);
        QVERIFY2(peer.isArray(), qPrintable(error));
        const QJsonArray f = peer.toArray();
        QCOMPARE(f[0].toBool(), true);
        QCOMPARE(f[1].toInt(), 1);         // instance number
        QCOMPARE(f[2].toInt(), Prog2Type); // type id
        QCOMPARE(f[3].toInt(), 1);         // running
        QCOMPARE(f[4].toInt(), 1);         // program
        QCOMPARE(f[5].toInt(), 1);         // record index
        // The last save came 20 cycles after the start. At 1 per second that leaves 98 s and a
        // setpoint of 2.0; the gradient of 0.1 is the step per cycle.
        QVERIFY(std::fabs(f[6].toDouble() - 98.0) < 0.01);
        QVERIFY(std::fabs(f[7].toDouble() - 2.0) < 0.01);
        QVERIFY(std::fabs(f[8].toDouble() - 0.1) < 1e-9);
        QVERIFY(std::abs(qint64(f[9].toDouble()) - qint64(std::time(nullptr))) < 60);

        // Intact: a restart continues.
        const QByteArray params = QByteArray(m_h.instanceAs<Prog2Instance>(1)->rcvBuffer, 64);
        // Both restarts get the same parameter buffer. The flipped bit in the non-volatile record
        // is then what makes the second one end in reset, and it shows that the buffer does not
        // stand in for a damaged record.
        restartWithBuffer(Prog2Type, params);
        step(3);
        QCOMPARE(out(1, OReset), 0.0);
        // Flipped: it does not.
        QByteArray flipped = m_h.nvImage().mid(offset, 36);
        flipped[20] = char(flipped[20] ^ 0x10);
        m_h.pokeNv(offset, flipped);
        restartWithBuffer(Prog2Type, params);
        step(3);
        QCOMPARE(out(1, OReset), 1.0);
        m_h.setSystemWord32(32, 0);
    }

    // Damaged recovery buffers restore nothing and leave the buffer cleared.
    void damagedRecoveryBuffer_data()
    {
        QTest::addColumn<int>("slotNumber");
        QTest::addColumn<int>("state");
        QTest::addColumn<float>("setpoint");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("index");
        // The control row: it shows that the hand-built buffer is accepted as such, so the other
        // rows are refused because of the one field they change.
        QTest::newRow("intact") << 1 << 1 << 50.0f << 10 << 1;
        QTest::newRow("slot number 7") << 7 << 1 << 50.0f << 10 << 1;
        QTest::newRow("slot number -1") << -1 << 1 << 50.0f << 10 << 1;
        QTest::newRow("state 9") << 1 << 9 << 50.0f << 10 << 1;
        QTest::newRow("state -1") << 1 << -1 << 50.0f << 10 << 1;
        QTest::newRow("NaN setpoint") << 1 << 1 << std::nanf("") << 10 << 1;
        QTest::newRow("inf setpoint") << 1 << 1 << INFINITY << 10 << 1;
        QTest::newRow("saved in the future") << 1 << 1 << 50.0f << -100 << 1;
        QTest::newRow("index past the program") << 1 << 1 << 50.0f << 10 << 300;
        QTest::newRow("index negative") << 1 << 1 << 50.0f << 10 << -5;
    }
    void damagedRecoveryBuffer()
    {
        QFETCH(int, slotNumber);
        QFETCH(int, state);
        QFETCH(float, setpoint);
        QFETCH(int, age);
        QFETCH(int, index);
        QByteArray buffer(64, 0);
        const qint16 sn = qint16(slotNumber), program = 1, idx = qint16(index);
        const float remaining = 50.0f;
        const double gradient = 0.1;
        const qint32 st = state, saved = qint32(std::time(nullptr)) - age;
        // Slot 1 lies at byte 32, slot 0 at byte 4. The rows with slot number 7 or -1 carry a good
        // record in slot 0, so it is the number itself that must be refused.
        const int at = 4 + 28 * (slotNumber == 1 ? 1 : 0);
        std::memcpy(buffer.data(), &sn, 2);
        std::memcpy(buffer.data() + at, &st, 4);
        std::memcpy(buffer.data() + at + 4, &program, 2);
        std::memcpy(buffer.data() + at + 6, &idx, 2);
        std::memcpy(buffer.data() + at + 8, &remaining, 4);
        std::memcpy(buffer.data() + at + 12, &setpoint, 4);
        std::memcpy(buffer.data() + at + 16, &gradient, 8);
        std::memcpy(buffer.data() + at + 24, &saved, 4);
        // This layout is there for restartWithBuffer(), which reads Recover from block 1 before
        // laying it out again. Recover is still 0 here, so the restart uses 2.
        QVERIFY(load({Prog2Type}));
        addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}}));
        restartWithBuffer(Prog2Type, buffer);
        // 1.5 s after the restart the search phase is still on. The 30 further cycles below bring
        // it to 4.5 s, past the phase, so time and setpoint move again.
        step(15);
        const bool restored = QByteArray(QTest::currentDataTag()) == "intact";
        QCOMPARE(out(1, OReset), restored ? 0.0 : 1.0);
        if (restored) {
            // Times rebuilt from the restored place; the 3 s search phase holds them.
            QCOMPARE(out(1, OTsrest), 50.0);
            // The elapsed time is not in the record. It follows from the program: 100 s for
            // segment 1 less the 50 s remaining.
            QCOMPARE(out(1, OTpnet), 50.0);
            QCOMPARE(out(1, OSp), 50.0);
            step(30);
            QVERIFY(out(1, OTsrest) < 50.0);
            QVERIFY(out(1, OSp) > 50.0);
        }
    }

    // PROG2 across a restart with the wall clock moved by libfaketime: 600 s
    // after the last save it continues, 601 s after it starts in reset,
    // with the non-volatile memory on and off.
    void restoreWindowUnderFaketime()
    {
        if (!QFile::exists(QLatin1String(faketimeLibrary)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString stamp = dir.filePath("stamp");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The library has to be there when a process starts, so the test runs its own executable
        // again with just clockChild. Without the cache the stamp file is read afresh at each time
        // call, which lets the child move the clock. The monotonic clock stays real, and TZ=UTC
        // fixes what the stamp's local time means.
        env.insert("LD_PRELOAD", faketimeLibrary);
        env.insert("FAKETIME_TIMESTAMP_FILE", stamp);
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("TZ", "UTC");
        env.insert("ZEB_PROG_CLOCK_CHILD", stamp);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QByteArray child = runChild(QCoreApplication::applicationFilePath(), {"TestBlocksProg", "clockChild"}, env);
        // Each of the four lines must be there, so a child that stops early or skips fails the
        // test too.
        for (const char *line : {"RESTART nv=0 age=600 reset=0", "RESTART nv=0 age=601 reset=1",
                                 "RESTART nv=1 age=600 reset=0", "RESTART nv=1 age=601 reset=1"})
            QVERIFY2(child.contains(line), child.constData());
    }
    void clockChild()
    {
        const QString stamp = qEnvironmentVariable("ZEB_PROG_CLOCK_CHILD");
        if (stamp.isEmpty())
            QSKIP("runs as restoreWindowUnderFaketime's child");
        // The file is closed when the lambda returns, so the text is on disk before the next time
        // call. A stamp without a leading @ makes the clock stand still, which gives ages of
        // exactly 600 and 601 s however long the cycles take.
        auto setClock = [&](const char *text) {
            QFile f(stamp);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        for (int nv : {0, 1}) {
            for (int age : {600, 601}) {
                setClock("2026-03-01 12:00:00\n");
                // Noon UTC on the stamp's day. If the library were not at work, the real time
                // would fail here rather than blur the results below.
                QCOMPARE(qint64(std::time(nullptr)), qint64(1772366400));
                m_h.setSystemWord32(32, quint32(nv));
                m_h.restartNvAllocation();
                QVERIFY(load({Prog2Type}));
                m_h.write(1, BlockClassParameter, 2, 2);
                addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 100, 100}, {End, 0, 100, 0}}));
                start();
                run(1);
                step(30);
                // Copied before the restart because load() replaces the instance.
                const QByteArray params(m_h.instanceAs<Prog2Instance>(1)->rcvBuffer, 64);
                setClock(age == 600 ? "2026-03-01 12:10:00\n" : "2026-03-01 12:10:01\n");
                restartWithBuffer(Prog2Type, params);
                step(3);
                std::printf("RESTART nv=%d age=%d reset=%d\n", nv, age, int(out(1, OReset)));
                std::fflush(stdout);
            }
        }
    }

    // PROG1DATA's tracks: each input bit into the record once, then nothing.
    void dataBlockTracks()
    {
        QVERIFY(load({Prog1DataType}, {{1, 0}, {1, 3}}));
        m_h.write(1, BlockClassParameter, 1, 2); // record 3
        // Record 3 starts with all six tracks set. Input 3 at 0 clears bit 3, so 0x3f becomes
        // 0x37; input 0 at 1 changes nothing, and the tracks without a wired input keep their
        // bits.
        const BlockHandle h = addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 5, 9}, {Ramp, 0x3f, 6, 4}, {End, 0, 5, 0}}));
        set(1, 0, 1);
        set(1, 3, 0);
        start();
        step(20); // the start delay
        QCOMPARE(out(1, 3), 1.0);
        QCOMPARE(out(1, 7), 4.0);
        step();
        quint16 tracks;
        std::memcpy(&tracks, record(h, 3) + 2, 2);
        QCOMPARE(tracks, quint16(0x37)); // track 4 cleared, track 1 already set
        QCOMPARE(out(1, 3), 0.0);
        QCOMPARE(m_service.saves, 1);
        step(5);
        QCOMPARE(m_service.saves, 1);
        // Segm past the program: outputs 0, nothing written.
        m_h.write(1, BlockClassParameter, 1, 10);
        step(2);
        QCOMPARE(out(1, 6), 0.0);
        QCOMPARE(out(1, 0), 0.0);
        QCOMPARE(m_service.saves, 1);
    }

    // Handles and requests from outside: a handle that does not lead to a
    // whole program in the program region is no program; every answer stays
    // inside the data area.
    void hostileHandles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("handle");
        QTest::addColumn<int>("count"); // record count written at a program-region handle, or -1
        const quint32 region = quint32(BlockArena::ProgramOffset);
        const quint32 end = quint32(BlockArena::MappedSize);
        for (int type : {Prog1Type, Prog2Type, Prog1DataType}) {
            const QString t = QString::number(type) + ' ';
            QTest::newRow(qPrintable(t + "zero page")) << type << 16u << -1;
            QTest::newRow(qPrintable(t + "pool")) << type << 4100u << -1;
            QTest::newRow(qPrintable(t + "just below the region")) << type << (region - 4) << -1;
            QTest::newRow(qPrintable(t + "past the mapping")) << type << end << -1;
            // Eight bytes are left, four fewer than a header needs.
            QTest::newRow(qPrintable(t + "header cut by the end")) << type << (end - 8) << -1;
            QTest::newRow(qPrintable(t + "all ones")) << type << 0xffffffffu << -1;
            QTest::newRow(qPrintable(t + "count 0")) << type << region << 0;
            QTest::newRow(qPrintable(t + "count -3")) << type << region << -3;
            // One more than ProgramMaxRecords.
            QTest::newRow(qPrintable(t + "count 257")) << type << region << 257;
            // From this handle to the end there is room for the header and exactly ten records, so
            // a count of 11 overruns by one record.
            QTest::newRow(qPrintable(t + "records past the end")) << type << (end - 12 - 12 * 10) << 11;
        }
    }
    void hostileHandles()
    {
        QFETCH(int, type);
        QFETCH(quint32, handle);
        QFETCH(int, count);
        QVERIFY(load({type}));
        start();
        // The count is written for the rows whose handle lies in the program region; the other
        // handles are passed without touching memory there.
        if (count != -1) {
            const qint16 n = qint16(count);
            std::memcpy(m_h.arena().pointer(handle) + 10, &n, 2);
        }
        if (type != Prog1DataType) {
            setVar(1, VResetReq, 0);
            setVar(1, VStart, 1);
        }
        // The requests are made directly, because ProgramService hands out handles from its map
        // alone. The change count rises with each cycle, so a recount is asked for as well, and 25
        // cycles outlast the data block's start delay of 20.
        for (int c = 0; c < 25; ++c) {
            m_h.cycle();
            m_h.request(1, BlockRequestStatus, beLong(handle) + beShorts({c}), 0);
            const QByteArray a = m_h.request(1, BlockRequestData, {}, 0);
            QVERIFY(a.size() >= 4);
        }
        if (type == Prog1DataType) {
            QCOMPARE(m_h.instanceAs<Prog1DataInstance>(1)->program, 0u);
            QCOMPARE(out(1, 6), 0.0);
        } else {
            QCOMPARE(out(1, OStatus), 0.0);
            // Start was requested and reset released, yet without a program the block stays in
            // reset with no segments.
            QCOMPARE(out(1, OReset), 1.0);
            QCOMPARE(var(1, VSegCount), 0.0);
        }
    }

    void hostileRequests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        for (int kind : {1, 2, 3, 4, 5, 77})
            for (int length : {-7, 1, 1023, 1024, 5000, INT_MIN, INT_MAX})
                QTest::addRow("kind %d length %d", kind, length) << kind << length;
    }
    void hostileRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        QVERIFY(load({Prog1Type, Prog2Type, Prog1DataType}));
        start();
        const QByteArray junk(BlockMessageSize, char(0x7f));
        for (int n = 1; n <= 3; ++n) {
            int left = 0;
            m_h.request(n, kind, junk, length, &left);
            // The length after the call is either untouched or a valid answer length, whatever
            // came in.
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize), qPrintable(QString::number(left)));
            // A cycle after each request makes the block work with whatever it took over from the
            // junk bytes.
            m_h.cycle();
        }
    }

    // Non-finite and huge inputs reach the integer steps through the helper.
    void nonFiniteInputs()
    {
        QVERIFY(load({Prog1Type, Prog1DataType}, {{1, 2}, {2, 7}}));
        addProgram(1, programBytes({{0, 0, 0, 0}, {Ramp, 0, 5, 9}, {End, 0, 5, 0}}));
        for (double v : {std::nan(""), 1e30, -1e30, double(INFINITY)}) {
            set(1, 2, v);
            set(2, 7, v);
            // Initialises the same layout again, so each value meets a block with a fresh start
            // delay; 23 cycles go beyond it.
            start();
            step(23);
            QVERIFY(out(1, OProgno) == 0.0);
            qint32 stored;
            std::memcpy(&stored, record(m_service.programs[1], 2) + 8, 4);
            // The conversion saturates: NaN gives 0, +1e30 and infinity give INT_MAX, and -1e30
            // gives INT_MIN.
            QCOMPARE(stored, std::isnan(v) ? 0 : (v > 0 ? INT_MAX : INT_MIN));
            const qint32 nine = 9;
            // Puts the old time back, so that the next value also finds a record that differs from
            // it and has to be written.
            std::memcpy(record(m_service.programs[1], 2) + 8, &nine, 4);
        }
    }

private:
    // A restart of the device: the block laid out again with its stored parameters.
    void restartWithBuffer(int type, const QByteArray &buffer)
    {
        const QMap<int, BlockHandle> programs = m_service.programs;
        // Read before load(), which replaces the instance along with its parameters. A value of 0
        // would switch recovery off and becomes 2 below.
        const qint16 recover = qint16(m_h.value(1, BlockClassParameter, 2));
        m_h.restartNvAllocation();
        QVERIFY(load({type}));
        m_h.write(1, BlockClassParameter, 2, recover ? recover : 2);
        // The buffer must be in place before start(), because the initialisation reads it. The
        // cast makes this helper fit for PROG2 alone.
        std::memcpy(m_h.instanceAs<Prog2Instance>(1)->rcvBuffer, buffer.constData(), 64);
        m_service.programs = programs;
        start();
    }
};

ZEB_TEST_CLASS(TestBlocksProg)
#include "tst_blocksprog.moc"
