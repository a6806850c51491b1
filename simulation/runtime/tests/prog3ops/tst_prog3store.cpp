// The channel-model store on images the python3 struct peer builds: field
// rules, the blocks' operations, the structure checksum against zlib.crc32,
// the apply cases, slots running out, damaged chains, the write-back into
// the image file and the raw image-file access.

#include "blockabi.h"
#include "modbus2data.h"
#include "prog3dataoperations.h"
#include "prog3fixture.h"
#include "prog3storestate.h"
#include "zebtest.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>

using namespace prog3test;

namespace {

// Copies with memcpy because a field need not be aligned for a direct access: channels are 22
// bytes apart. The bytes are taken in the host's order, so the results fit the image on a
// little-endian machine.
std::int16_t i16At(const unsigned char *p)
{
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
float f32At(const unsigned char *p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
// Headers start at byte 8 and take 16 bytes each: program 2's is at 24, and program 20's ends at
// 328, where the channel table begins. p counts from 1 and is not checked.
const unsigned char *workHeader(int p) { return prog3WorkImage() + 8 + 16 * (p - 1); }
const unsigned char *mainHeader(int p) { return prog3MainImage() + 8 + 16 * (p - 1); }
int workSegmentSlot(int p, int c, int s)
{
    // prog3ReadSegment gives bytes, not a slot number, so the slot is found by content. The next
    // link is part of the comparison; should two slots still be identical, the lower one is
    // returned. 0 means the segment does not exist.
    unsigned char seg[24];
    if (!prog3ReadSegment(p, c, s, seg))
        return 0;
    for (int slot = 1; slot <= 1200; ++slot)
        if (std::memcmp(prog3WorkImage() + 768 + 24 * (slot - 1), seg, 24) == 0)
            return slot;
    return 0;
}
float segmentSetpoint(int p, int c, int s)
{
    // The buffer starts zeroed and the result is ignored, so a missing segment reads as setpoint
    // 0. Compare with a nonzero value to tell the two apart.
    unsigned char seg[24] = {};
    prog3ReadSegment(p, c, s, seg);
    return f32At(seg + 8);
}
// `channels` channels of `segments` segments each (start, times, end).
QJsonArray channels(int channels, int segments = 3, float first = 10.0f)
{
    // timeChannel adds the start and the end itself, hence segments - 2: the default of 3 gives
    // one time segment between them.
    QJsonArray a;
    for (int c = 0; c < channels; ++c)
        a.append(timeChannel(segments - 2, first));
    return a;
}
// A file that cannot be opened gives an empty array rather than a failure, so the caller's
// comparison has to catch it.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// WriteOnly truncates, so the file ends up with exactly these bytes. A failing QVERIFY returns
// from this helper, while the calling test runs on.
void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A segment register write of a float at register r of segment s of the
// first channel overall.
int writeFloat(int s, int r, float value)
{
    // The bytes go high to low: 55.5f is 0x425e0000 and is sent as 42 5e 00 00. With s = 2 and r =
    // 1 the address is 42016, that segment's setpoint.
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const unsigned char regs[4] = {quint8(bits >> 24), quint8(bits >> 16), quint8(bits >> 8), quint8(bits)};
    return prog3WriteRegisters(42000 + 15 * (s - 1) + r, 2, regs);
}
// Cycles are the first of a program's 20 registers, so program 2's are at 41020. One register is
// written, high byte first.
int writeCycles(int p, int cycles)
{
    const unsigned char regs[2] = {quint8(cycles >> 8), quint8(cycles)};
    return prog3WriteRegisters(41000 + 20 * (p - 1), 1, regs);
}
// A field of segment s (0-based) of channel c (0-based) of program p in the peer's decoding.
double decodedSegment(const QJsonObject &decoded, int p, int c, int s, const char *field)
{
    // c and s count from 0, unlike the store's own functions: segment 2 of a register write is s =
    // 1 here. A key or index that does not exist ends as 0 instead of an error.
    return decoded.value(QString::number(p)).toObject().value("channels").toArray().at(c).toArray().at(s)
        .toObject().value(QLatin1String(field)).toDouble();
}
// Reads one register whatever the second argument says, and drops the return code.
int readRegs(int start, int)
{
    Modbus2Data out;
    prog3ReadRegisters(start, 1, out, nullptr, 0);
    return out.getShort(0);
}
void cycles(int n)
{
    for (int i = 0; i < n; ++i)
        prog3Cycle();
}

} // namespace

// Drives the store through its whole life on generated images. A download fills the main image;
// the store then copies it whole when no program is active, or else decides program by program
// whether to replace, add, delete or lock in the work image the blocks run from. prog3Cycle
// carries out what had to wait and later writes device changes back to the file. The tests follow
// this through the logged lines, the counts, the raw bytes of both images and the peer's decoding.
// Images, active counts and the pending span are shared state, hence the resets around each test.
class TestProg3Store : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_f;

private slots:
    // A program's changed flag stays 1 until prog3TakeChangedFlags fetches it, so the last call
    // drops flags left by an earlier test. Nothing is loaded here; each test starts its own image.
    void init()
    {
        m_f = std::make_unique<Fixture>();
        prog3ClearImages();
        prog3SetImageFile(QString(), 0, 0);
        prog3TakeChangedFlags();
    }
    // The path is dropped before the images are cleared, so a change still pending from the test
    // has no file to be written to.
    void cleanup()
    {
        prog3SetImageFile(QString(), 0, 0);
        prog3ClearImages();
        m_f.reset();
    }

    void fieldLimits_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("fallback");
        // The row number is the field type, 0 to 22, with minimum, maximum and fallback. A
        // fallback need not lie within its limits: row 21 has 0 below a minimum of 1.
        const double rows[][3] = {{0, 40, 0},        {1, 20, 1},      {1, 120, 1},        {0, 20, 0},
                                  {0, 2, 0},         {0, 1, 0},       {0, 2, 0},          {0, 6, 0},
                                  {0, 86399, 600},   {0, 3, 2},       {1, 20, 1},         {0, 40, 0},
                                  {0, 40, 0},        {1, 8, 2},       {-30000, 999999, 20}, {0, 31535999, 60},
                                  {0, 999999, 1},    {0, 255, 0},     {1, 4, 1},          {0, 999999, 999999},
                                  {0, 999999, 999999}, {1, 60, 0},    {1, 16000, 1}};
        for (int t = 0; t <= 22; ++t)
            QTest::addRow("type %d", t) << t << rows[t][0] << rows[t][1] << rows[t][2];
        // Unknown types leave the outputs alone.
        for (int t : {23, 100, -1})
            QTest::addRow("type %d", t) << t << -7.0 << -7.0 << -7.0;
    }
    void fieldLimits()
    {
        QFETCH(int, type);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, fallback);
        // -7 appears nowhere in the table, so an output that a known type fails to set shows up,
        // and an unknown type must leave it standing.
        double lo = -7, hi = -7, def = -7;
        prog3FieldLimits(type, &lo, &hi, &def);
        QCOMPARE(lo, minimum);
        QCOMPARE(hi, maximum);
        QCOMPARE(def, fallback);
        prog3FieldLimits(type, nullptr, nullptr, nullptr); // the editor may ask for one of them
    }

    void segmentFieldStates()
    {
        // Rows segment types 1..8, columns field types 14..22.
        const int table[8][9] = {{2, 1, 1, 2, 2, 1, 1, 1, 1}, {2, 2, 0, 2, 2, 2, 2, 1, 1},
                                 {2, 0, 2, 2, 2, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1},
                                 {1, 2, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 2, 2, 1, 1, 1, 1},
                                 {1, 1, 1, 1, 1, 1, 1, 2, 2}, {1, 1, 1, 2, 2, 1, 1, 1, 1}};
        // Both loops run past the table on either side. Outside types 1..8 or fields 14..22 the
        // state is 1. The function takes the field first, while the table is indexed by type
        // first: field 15 of type 3 is table[2][1], 0.
        for (int type = -1; type <= 9; ++type)
            for (int field = 13; field <= 23; ++field) {
                const bool known = type >= 1 && type <= 8 && field >= 14 && field <= 22;
                QCOMPARE(prog3SegmentFieldState(field, type), known ? table[type - 1][field - 14] : 1);
            }
    }

    // Two programs in scattered slots: every operation of the table.
    void operations()
    {
        // The second channel is placed in slot 2. The counts below follow from the layout: 5 + 3
        // segments in program 1 and 3 in program 3, with 3 channels of 20 in use.
        const QJsonArray p1{timeChannel(3), channel({segment(Start), segment(Hold, {{"time", 5}}), segment(End)}, 2)};
        QVERIFY(m_f->start({program(1, p1, {{"cycles", 7}, {"restartTime", 70000}}), program(3, {timeChannel(1)})}));
        QCOMPARE(prog3FreePrograms(), 18);
        QCOMPARE(prog3UsedPrograms(), 2);
        QCOMPARE(prog3FreeChannels(), 17);
        QCOMPARE(prog3FreeSegments(), 1200 - 5 - 3 - 3);
        QCOMPARE(prog3ChannelCount(1), 2);
        QCOMPARE(prog3ChannelCount(3), 1);
        for (int p : {0, 2, 21, -5})
            QCOMPARE(prog3ChannelCount(p), 0);
        QCOMPARE(prog3SegmentCount(1, 1), 5);
        QCOMPARE(prog3SegmentCount(1, 2), 3);
        QCOMPARE(prog3SegmentCount(1, 3), 0);
        QCOMPARE(prog3SegmentCount(1, 0), 0);
        QCOMPARE(prog3SegmentCount(2, 1), 0);

        unsigned char h[16] = {}, c[22] = {}, s[24] = {};
        QCOMPARE(prog3ReadProgramHeader(1, h), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(h), 16),
                 QByteArray(reinterpret_cast<const char *>(workHeader(1)), 16));
        QCOMPARE(int(h[4]), 7);
        QCOMPARE(i16At(h + 2), std::int16_t(1));
        QCOMPARE(prog3ReadProgramHeader(2, h), 0);
        QCOMPARE(prog3ReadProgramHeader(0, h), 0);

        // Slot 2 lies at 328 + 22, after the 20 headers. Bytes 20..21 of a channel link to the
        // next channel's slot, and 0 ends the chain.
        QCOMPARE(prog3ReadChannel(1, 2, c), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(c), 22),
                 QByteArray(reinterpret_cast<const char *>(prog3WorkImage() + 328 + 22), 22));
        QCOMPARE(i16At(c + 20), std::int16_t(0)); // the last channel's next link
        QCOMPARE(prog3ReadChannel(1, 1, c), 1);
        QCOMPARE(i16At(c + 20), std::int16_t(2));
        QCOMPARE(prog3ReadChannel(1, 3, c), 0);
        QCOMPARE(prog3ReadChannel(1, 0, c), 0);

        QCOMPARE(prog3ReadSegment(1, 2, 2, s), 1);
        QCOMPARE(int(s[3]), int(Hold));
        QCOMPARE(prog3ReadSegment(1, 1, 5, s), 1);
        QCOMPARE(int(s[3]), int(End));
        // Segment numbers run from 1 to the count, so both 0 and 6 are refused for a channel of
        // five.
        QCOMPARE(prog3ReadSegment(1, 1, 6, s), 0);
        QCOMPARE(prog3ReadSegment(1, 1, 0, s), 0);
        QCOMPARE(prog3ReadSegment(2, 1, 1, s), 0);

        QCOMPARE(prog3ProgramChanged(1), 1);
        QCOMPARE(prog3ProgramChanged(2), 0);
        QCOMPARE(prog3ProgramChanged(0), 0);
        QCOMPARE(prog3ProgramChanged(21), 0);
        QVERIFY(prog3TakeChangedFlags());
        QCOMPARE(prog3ProgramChanged(1), 0);
        QVERIFY(!prog3TakeChangedFlags());

        // The table in its slot order.
        const ProgramOperations *o = prog3Operations();
        QVERIFY(o);
        // Two entries of the same type, such as incActive and decActive, could be swapped and
        // still compile. Comparing the pointers catches that.
        QVERIFY(o->freePrograms == prog3FreePrograms && o->freeChannels == prog3FreeChannels
                && o->freeSegments == prog3FreeSegments && o->usedPrograms == prog3UsedPrograms
                && o->channelCount == prog3ChannelCount && o->segmentCount == prog3SegmentCount
                && o->readProgramHeader == prog3ReadProgramHeader && o->readChannel == prog3ReadChannel
                && o->readSegment == prog3ReadSegment && o->incActive == prog3IncActive
                && o->decActive == prog3DecActive && o->programChanged == prog3ProgramChanged
                && o->structureChecksum == prog3StructureChecksum);
    }

    void activeCounts()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(1)})}));
        // The refused calls, on an absent program and on numbers outside 1..20, must not write
        // into the work image either.
        const QByteArray before(reinterpret_cast<const char *>(prog3WorkImage()), Prog3ImageSize);
        QCOMPARE(prog3IncActive(2), 0);
        QCOMPARE(prog3ActiveCount(2), 0);
        QCOMPARE(prog3DecActive(2), 0);
        QCOMPARE(prog3IncActive(0), 0);
        QCOMPARE(prog3IncActive(21), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3WorkImage()), Prog3ImageSize), before);

        QCOMPARE(prog3IncActive(1), 1);
        QCOMPARE(prog3ActiveCount(1), 1);
        QCOMPARE(prog3DecActive(1), 1);
        QCOMPARE(prog3DecActive(1), 0);
        QCOMPARE(prog3ActiveCount(1), 0);
        // The count stops at 9999: the next increase returns 0 and leaves it there. A decrease at
        // 0 is refused in the same way, so the count cannot go negative.
        for (int i = 0; i < 9999; ++i)
            QCOMPARE(prog3IncActive(1), 1);
        QCOMPARE(prog3ActiveCount(1), 9999);
        QCOMPARE(prog3IncActive(1), 0);
        QCOMPARE(prog3ActiveCount(1), 9999);
    }

    // zlib.crc32 over the type-digit texts, built and computed by the peer.
    void checksumAgainstZlib()
    {
        // The fixed seed gives the same programs in each run, so a failure can be repeated.
        QRandomGenerator rng(61);
        for (int round = 0; round < 4; ++round) {
            QJsonArray programs;
            int channelsLeft = 20;
            // The step is 1 to 3, which leaves gaps between program numbers. Absent programs are
            // thus checked as well, with checksum 0.
            for (int p = 1; p <= 20 && channelsLeft > 0; p += 1 + int(rng.bounded(3))) {
                QJsonArray chans;
                // Draws 1 to 4 channels but no more than are left of the 20. With at most 40
                // segments each that makes 800, below the 1200 slots, so each image fits.
                const int n = 1 + int(rng.bounded(quint32(qMin(4, channelsLeft))));
                channelsLeft -= n;
                for (int c = 0; c < n; ++c) {
                    QJsonArray segs;
                    const int count = 1 + int(rng.bounded(40));
                    for (int s = 0; s < count; ++s)
                        segs.append(segment(1 + int(rng.bounded(8)), {{"sp", double(s)}, {"time", s}}));
                    chans.append(channel(segs));
                }
                programs.append(program(p, chans));
            }
            QVERIFY(m_f->start(programs));
            QString error;
            const QJsonObject peer = m_f->peer(QStringLiteral("checksum"), m_f->lastFile(), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(peer.size(), programs.size());
            for (int p = 1; p <= 20; ++p) {
                const QJsonValue expected = peer.value(QString::number(p));
                // Goes through double because a checksum can exceed the range of int; a double
                // holds a 32-bit value exactly.
                QCOMPARE(prog3StructureChecksum(p), expected.isUndefined() ? 0u : quint32(expected.toDouble()));
            }
        }
    }

    // Nothing active: the whole image is copied.
    void simpleCopy()
    {
        const unsigned before = prog3ChangeCount();
        QVERIFY(m_f->start({program(2, {timeChannel(2)}), program(5, channels(3))}));
        QCOMPARE(m_f->takeLines(), QStringList{"Simple copy"});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3WorkImage()), Prog3ImageSize),
                 QByteArray(reinterpret_cast<const char *>(prog3MainImage()), Prog3ImageSize));
        // The change count wraps at 16 bits, so the expected value is masked as well: 65535 is
        // followed by 0. The whole copy counts as one change, whatever the number of programs in
        // it.
        QCOMPARE(prog3ChangeCount(), (before + 1) & 0xffff);
        for (int p = 1; p <= 20; ++p)
            QCOMPARE(prog3ProgramChanged(p), p == 2 || p == 5 ? 1 : 0);
        // A program in the work image but none active: still a plain copy.
        QVERIFY(m_f->download({program(5, channels(1))}));
        QCOMPARE(m_f->takeLines(), QStringList{"Simple copy"});
        // The plain copy takes over the absence of program 2 too; no separate delete is logged.
        QCOMPARE(prog3ChannelCount(2), 0);
        QCOMPARE(prog3ChannelCount(5), 1);
    }

    // A block runs program 1: new values of the same structure reach it at
    // once, the idle program 2 is replaced as well.
    void activeProgramTakesNewValues()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(3)}), program(2, {timeChannel(1)})}));
        const int slot = workSegmentSlot(1, 1, 2);
        // One active program is enough to rule out the plain copy, and both programs are then
        // compared one by one.
        QCOMPARE(prog3IncActive(1), 1);
        prog3TakeChangedFlags();
        m_f->takeLines();
        const unsigned before = prog3ChangeCount();
        QVERIFY(m_f->download({program(1, {timeChannel(3, 50.0f)}, {{"cycles", 3}}), program(2, {timeChannel(1)})}));
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is present, work program is present (1)", "Program is active (1)",
                              "Programs are equal (1)", "Replace program (1)",
                              "Main program is present, work program is present (2)", "Programs are equal (2)",
                              "Replace program (2)"}));
        // Segment 1 is the start, so the first time segment, which received 50, is segment 2.
        QCOMPARE(segmentSetpoint(1, 1, 2), 50.0f);
        QCOMPARE(int(workHeader(1)[4]), 3);
        QCOMPARE(workSegmentSlot(1, 1, 2), slot); // in place
        QCOMPARE(prog3ProgramChanged(1), 1);
        QVERIFY(!prog3IsLocked(1));
        // Each replaced program counts as one change, two here, even though program 2 was
        // downloaded with the values it already had.
        QCOMPARE(prog3ChangeCount(), (before + 2) & 0xffff);
    }

    // A new structure waits until the last block lets the program go.
    void activeProgramLockedUntilReleased()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(3)})}));
        const quint32 old = prog3StructureChecksum(1);
        // Two blocks use the program. It must stay locked until both have let go.
        QCOMPARE(prog3IncActive(1), 1);
        QCOMPARE(prog3IncActive(1), 1);
        m_f->takeLines();
        QVERIFY(m_f->download({program(1, {timeChannel(4)})}));
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is present, work program is present (1)", "Program is active (1)",
                              "Programs are different (1)", "Lock program (1)"}));
        QVERIFY(prog3IsLocked(1));
        QCOMPARE(prog3StructureChecksum(1), old);
        // One use is left after this, so the cycles that follow must change nothing.
        prog3DecActive(1);
        cycles(3);
        QVERIFY(prog3IsLocked(1));
        QCOMPARE(prog3StructureChecksum(1), old);
        // Fetching the flags here makes the check at the end prove that the swap itself sets the
        // flag again.
        prog3TakeChangedFlags();
        prog3DecActive(1);
        // Releasing alone does not swap anything; the next cycle finds the locked program idle and
        // does it. The new one has six segments: start, four times, end.
        prog3Cycle();
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is present, work program is present (1)", "Programs are different (1)",
                              "Delete and add program (1)"}));
        QVERIFY(!prog3IsLocked(1));
        QCOMPARE(prog3SegmentCount(1, 1), 6);
        QCOMPARE(prog3StructureChecksum(1), quint32(m_f->peer("checksum", m_f->lastFile()).value("1").toDouble()));
        QCOMPARE(prog3ProgramChanged(1), 1);
    }

    // Program 2 needs 5 channels while 3 are free; it comes once program 1,
    // locked meanwhile, has shrunk.
    void waitsForFreeChannels()
    {
        QVERIFY(m_f->start({program(1, channels(17)), program(2, channels(1))}));
        QCOMPARE(prog3FreeChannels(), 2);
        QCOMPARE(prog3IncActive(1), 1);
        m_f->takeLines();
        // Program 1 stays locked with its 17 channels. Program 2's old channel is deleted before
        // the room is checked, which makes 20 - 17 = 3 free against 5 needed, so program 2 is gone
        // from the work image while it waits.
        QVERIFY(m_f->download({program(1, channels(12, 4)), program(2, channels(5))}));
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is present, work program is present (1)", "Program is active (1)",
                              "Programs are different (1)", "Lock program (1)",
                              "Main program is present, work program is present (2)", "Programs are different (2)",
                              "Delete and add program (2)",
                              "ApplyProgram fail, not enough free channels, free = 3, needed = 5"}));
        QCOMPARE(prog3NeededChannels(2), 5);
        QCOMPARE(prog3ChannelCount(2), 0);
        cycles(2); // program 1 still runs
        QVERIFY(m_f->takeLines().isEmpty());
        QCOMPARE(prog3ChannelCount(2), 0);

        // Once released, program 1 shrinks to 12 channels and leaves 8 free. That is enough for
        // program 2's 5, so both happen within one cycle and 3 remain.
        prog3DecActive(1);
        prog3Cycle();
        const QStringList lines = m_f->takeLines();
        QVERIFY2(lines.contains("Delete and add program (1)"), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains("Apply program 2 which now has free space"), qPrintable(lines.join('|')));
        QCOMPARE(lines.mid(lines.indexOf("Apply program 2 which now has free space")),
                 (QStringList{"Apply program 2 which now has free space",
                              "Main program is present, work program is not present (2)", "Add program (2)"}));
        QCOMPARE(prog3ChannelCount(1), 12);
        QCOMPARE(prog3ChannelCount(2), 5);
        QCOMPARE(prog3NeededChannels(2), 0);
        QCOMPARE(prog3FreeChannels(), 3);
        // The need was reset to 0 when program 2 was added, so later cycles must not add it again.
        cycles(2);
        QVERIFY(m_f->takeLines().isEmpty());
    }

    // Programs gone from the download: an idle one is deleted at once, a
    // running one once released; a new one is added beside a running one.
    void programsComeAndGo()
    {
        QVERIFY(m_f->start({program(1, channels(2)), program(2, channels(3))}));
        // Program 2 is the running one. It also keeps the store from copying the whole image, so
        // program 1 is deleted and program 4 added one by one.
        QCOMPARE(prog3IncActive(2), 1);
        m_f->takeLines();
        QVERIFY(m_f->download({program(4, channels(1))}));
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is not present, work program is present (1)", "Delete program (1)",
                              "Main program is not present, work program is present (2)", "Program is active (2)",
                              "Lock program (2)", "Main program is present, work program is not present (4)",
                              "Add program (4)"}));
        QCOMPARE(prog3ChannelCount(1), 0);
        QCOMPARE(prog3ChannelCount(2), 3);
        QCOMPARE(prog3ChannelCount(4), 1);
        // A locked program that is gone from the main image is deleted in the first cycle after
        // its release, rather than replaced.
        prog3DecActive(2);
        prog3Cycle();
        QCOMPARE(m_f->takeLines(),
                 (QStringList{"Main program is not present, work program is present (2)", "Delete program (2)"}));
        QCOMPARE(prog3ChannelCount(2), 0);
        QCOMPARE(prog3FreeChannels(), 19);
        QCOMPARE(prog3FreeSegments(), 1197);
    }

    // Main and work number their slots differently: a replace keeps the
    // work image's links.
    void replaceKeepsWorkLinks()
    {
        QVERIFY(m_f->start({program(1, channels(2, 4))}));
        // With program 1 active and its structure unchanged, the download has to replace values in
        // place. A plain copy would bring the main image's links along.
        prog3IncActive(1);
        QJsonArray moved;
        for (int c = 0; c < 2; ++c) {
            QJsonArray segs{segment(Start, {{"sp", 1.0}, {"slot", 900 + c}})};
            // Main uses slots 900, 1100, 1098 and 50 for the first channel and 901, 1099, 1097 and
            // 51 for the second. The work image holds the same eight segments in slots below 20.
            for (int s = 0; s < 2; ++s)
                segs.append(segment(Time, {{"sp", 100.0 + 10 * c + s}, {"time", 7}, {"slot", 1100 - 2 * s - c}}));
            segs.append(segment(End, {{"slot", 50 + c}}));
            QJsonObject ch = channel(segs, 17 - c);
            // The text holds 17 fixed bytes followed by the channel index, so byte 17 of the
            // channel tells which one was copied.
            ch.insert("data", QStringLiteral("0102030405060708090a0b0c0d0e0f1011%1").arg(c, 2, 16, QChar('0')));
            moved.append(ch);
        }
        QVERIFY(m_f->download({program(1, moved, {{"restartTime", 1234}}), program(2, channels(2))}));
        // The main image starts program 1 at channel slot 17, the work image still at slot 1:
        // contents are copied, links are not.
        QCOMPARE(i16At(mainHeader(1) + 2), std::int16_t(17));
        QCOMPARE(i16At(workHeader(1) + 2), std::int16_t(1));
        QCOMPARE(prog3ChannelCount(1), 2);
        unsigned char c[22];
        QCOMPARE(prog3ReadChannel(1, 2, c), 1);
        QCOMPARE(int(c[17]), 1);
        QCOMPARE(i16At(c + 20), std::int16_t(0));
        for (int ch = 1; ch <= 2; ++ch) {
            QCOMPARE(prog3SegmentCount(1, ch), 4);
            // The third segment is the second time segment, with 101 in channel 1 and 111 in
            // channel 2.
            QCOMPARE(segmentSetpoint(1, ch, 3), 100.0f + 10 * (ch - 1) + 1);
            QVERIFY(workSegmentSlot(1, ch, 2) < 20);
        }
        std::int32_t time;
        std::memcpy(&time, workHeader(1) + 12, 4);
        QCOMPARE(time, 1234);
        // Program 2 went into the free slots, not over program 1's.
        QCOMPARE(prog3ChannelCount(2), 2);
        QCOMPARE(prog3FreeChannels(), 16);
        QCOMPARE(prog3FreeSegments(), 1200 - 8 - 6);
    }

    // Slots run out while a program is added: the diagnostic line, the
    // program stays partly copied and never reaches into another program.
    void slotsRunOut_data()
    {
        QTest::addColumn<QJsonArray>("running");  // what the block runs, in the work image
        QTest::addColumn<QJsonArray>("replaced"); // its new structure, locked meanwhile
        QTest::addColumn<QJsonArray>("added");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("channelsCopied");
        QTest::addColumn<int>("segmentsCopied");
        // The main image has room for 17 + 3 channels, but the work image still holds the running
        // 19. One slot is left, so one channel of three segments is copied.
        QTest::newRow("channels") << channels(19) << channels(17) << channels(3)
                                  << "### Prog3DataOperations::addProgram getEmptyChannelEntry returns Null" << 1 << 3;
        QJsonArray many;
        // 1190 segments leave 10 slots. Of the 20 that program 2 brings, 10 are copied before the
        // search for an empty slot fails.
        for (int i = 0; i < 1190; ++i)
            many.append(segment(Time, {{"sp", i}, {"time", 1}}));
        QTest::newRow("segments") << QJsonArray{channel(many)} << channels(1) << channels(1, 20)
                                  << "### Prog3DataOperations::addProgram getEmptySegmentEntry returns Null" << 1 << 10;
    }
    void slotsRunOut()
    {
        QFETCH(QJsonArray, running);
        QFETCH(QJsonArray, replaced);
        QFETCH(QJsonArray, added);
        QFETCH(QString, line);
        QFETCH(int, channelsCopied);
        QFETCH(int, segmentsCopied);
        QVERIFY(m_f->start({program(1, running)}));
        const quint32 runningSum = prog3StructureChecksum(1);
        const int runningChannels = prog3ChannelCount(1);
        prog3IncActive(1);
        m_f->takeLines();
        QVERIFY(m_f->download({program(1, replaced), program(2, added)}));
        const QStringList lines = m_f->takeLines();
        QVERIFY2(lines.contains("Lock program (1)") && lines.contains(line), qPrintable(lines.join('|')));
        QCOMPARE(prog3ChannelCount(2), channelsCopied);
        QCOMPARE(prog3SegmentCount(2, 1), segmentsCopied);
        // The running program's checksum covers its chain of segments, so it would show if the
        // copy had taken over one of its slots.
        QCOMPARE(prog3StructureChecksum(1), runningSum);
        // Deleting the partial program leaves the running one whole.
        QVERIFY(m_f->download({program(1, running)}));
        QCOMPARE(prog3ChannelCount(2), 0);
        QCOMPARE(prog3ChannelCount(1), runningChannels);
        QCOMPARE(prog3StructureChecksum(1), runningSum);
        QCOMPARE(prog3FreeChannels(), 20 - runningChannels);
    }

    // Looping chains in a damaged image: every walk ends.
    void loopingChains()
    {
        // Segment slot 5 links back to slot 2; channel slot 3 back to slot 1.
        const QJsonArray segLoop{pokeSegmentNext(5, 2)};
        // timeChannel(3) fills slots 1..5, so the end in slot 5 now leads back to the first time
        // segment. The walk stops after 1200 steps, the size of the segment table.
        QVERIFY(m_f->start({program(1, {timeChannel(3)})}, segLoop));
        QCOMPARE(prog3ChannelCount(1), 1);
        QCOMPARE(prog3SegmentCount(1, 1), 1200);
        unsigned char s[24];
        QCOMPARE(prog3ReadSegment(1, 1, 1200, s), 1);
        QCOMPARE(prog3ReadSegment(1, 1, 1201, s), 0);
        QCOMPARE(prog3StructureChecksum(1), quint32(m_f->peer("checksum", m_f->lastFile()).value("1").toDouble()));
        Modbus2Data out;
        QCOMPARE(prog3ReadRegisters(40020, 1, out, nullptr, 0), 0);
        QCOMPARE(out.getShort(0), 1200);

        // The address is the next link of channel slot 3, and 0100 is slot 1 with the low byte
        // first.
        const QJsonArray chLoop{QJsonObject{{"at", 328 + 22 * 2 + 20}, {"hex", "0100"}}};
        QVERIFY(m_f->start({program(1, channels(3))}, chLoop));
        // The channel count stops at 21, one more than the table has slots. Ordinals, counted from
        // 0, end at 19 all the same, so callers that go by ordinal stay within 20 channels.
        QCOMPARE(prog3ChannelCount(1), 21);
        QCOMPARE(prog3StructureChecksum(1), quint32(m_f->peer("checksum", m_f->lastFile()).value("1").toDouble()));
        int p = 0, c = 0;
        QVERIFY(prog3ChannelByOrdinal(19, &p, &c));
        QCOMPARE(p, 1);
        QCOMPARE(c, 20);
        QVERIFY(!prog3ChannelByOrdinal(20, &p, &c));

        // Deleting and adding through the loops ends too.
        QVERIFY(m_f->start({program(1, {timeChannel(3)}), program(2, channels(1))}, segLoop));
        // Program 2 active makes program 1 go through delete and add instead of a plain copy.
        prog3IncActive(2);
        QVERIFY(m_f->download({program(2, channels(1))}));
        QCOMPARE(prog3ChannelCount(1), 0);
        // Deleting through the loop must free program 1's five slots and leave program 2's three
        // in use: 1200 - 3.
        QCOMPARE(prog3FreeSegments(), 1197);
        // Adding follows the loop in the main image and takes a new slot at each step until none
        // is free. Program 2 must come through that intact.
        QVERIFY(m_f->download({program(1, {timeChannel(3)}), program(2, channels(1))}, segLoop));
        QVERIFY(m_f->takeLines().contains("### Prog3DataOperations::addProgram getEmptySegmentEntry returns Null"));
        QCOMPARE(prog3ChannelCount(2), 1);
    }

    // Damaged links and types: walks end at the first link outside its
    // table, and the checksum still matches the peer's.
    void damagedImages_data()
    {
        QTest::addColumn<QJsonArray>("pokes");
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("segments"); // of channel 1
        // Byte 2 of a header links to the first channel, byte 18 of a channel to its first segment
        // and byte 6 of a segment to the next one. Links are 16-bit with the low byte first: b104
        // is 0x04b1, 1201.
        const int header = 8, firstSegment = 328 + 18, next = 768 + 24 + 6; // program 1, channel slot 1, segment slot 2
        auto poke = [](int at, const char *hex) { return QJsonArray{QJsonObject{{"at", at}, {"hex", hex}}}; };
        QTest::newRow("first channel 21") << poke(header + 2, "1500") << 1 << 0 << 0;
        QTest::newRow("first channel -1") << poke(header + 2, "ffff") << 1 << 0 << 0;
        QTest::newRow("next channel 32767") << poke(328 + 20, "ff7f") << 1 << 1 << 4;
        QTest::newRow("first segment 1201") << poke(firstSegment, "b104") << 1 << 2 << 0;
        QTest::newRow("first segment -2") << poke(firstSegment, "feff") << 1 << 2 << 0;
        // 65535 is -1 as a signed 16-bit link, which lies outside the table, so the walk ends
        // after slot 2. A segment that links to itself is a valid link and runs to the cap of 1200
        // instead.
        QTest::newRow("next segment 65535") << poke(next, "ffff") << 1 << 2 << 2;
        QTest::newRow("next segment to itself") << poke(next, "0200") << 1 << 2 << 1200;
        QTest::newRow("segment type 200") << poke(768 + 24 + 3, "c8") << 1 << 2 << 4;
        // A first channel of 0 marks the program as absent even though its channels and segments
        // are still in the image.
        QTest::newRow("program absent, slots kept") << poke(header + 2, "0000") << 0 << 0 << 0;
    }
    void damagedImages()
    {
        QFETCH(QJsonArray, pokes);
        QFETCH(int, present);
        QFETCH(int, channels);
        QFETCH(int, segments);
        QVERIFY(m_f->start({program(1, {timeChannel(2), timeChannel(1)})}, pokes));
        QCOMPARE(prog3UsedPrograms(), present);
        QCOMPARE(prog3ChannelCount(1), channels);
        QCOMPARE(prog3SegmentCount(1, 1), segments);
        const QJsonValue expected = m_f->peer("checksum", m_f->lastFile()).value("1");
        // The peer has no entry for an absent program, for which the store returns 0.
        QCOMPARE(prog3StructureChecksum(1), expected.isUndefined() ? 0u : quint32(expected.toDouble()));
        QCOMPARE(readRegs(41009, 1), channels);
        // Deleting it (an idle program gone from a download beside a running one) ends.
        QVERIFY(m_f->download({program(1, {timeChannel(2), timeChannel(1)}), program(2, {timeChannel(1)})}, pokes));
        // Becomes active after the damaged image has been loaded, so the next download deletes
        // program 1 by following its damaged chains.
        prog3IncActive(2);
        QVERIFY(m_f->download({program(2, {timeChannel(1)})}));
        QCOMPARE(prog3ChannelCount(1), 0);
        QCOMPARE(prog3ChannelCount(2), 1);
    }

    // Main and work number their slots differently: a device change keeps
    // each image's own links, so the file's chains stay whole.
    void deviceChangeKeepsMainLinks()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(2)})}));
        // Keeps program 1 running, so program 2 is added into free work slots instead of being
        // copied with the main image's numbers.
        prog3IncActive(1);
        QJsonArray segs{segment(Start, {{"slot", 1000}})};
        for (int s = 0; s < 3; ++s)
            segs.append(segment(Time, {{"sp", 5.0 * s}, {"time", 10}, {"slot", 1100 + 7 * s}}));
        segs.append(segment(End, {{"slot", 990}}));
        QVERIFY(m_f->download({program(1, {timeChannel(2)}), program(2, {channel(segs, 12)})}));
        const QString path = m_f->lastFile();
        QVERIFY(workSegmentSlot(2, 1, 3) < 20);
        m_f->takeLines();
        // Program 2's channel is the second overall; its third segment.
        const float sp = 77.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &sp, 4);
        const unsigned char regs[4] = {quint8(bits >> 24), quint8(bits >> 16), quint8(bits >> 8), quint8(bits)};
        // 42931 is the setpoint of segment 3 in the second channel overall. In the main image that
        // segment is in slot 1107, while the work image has it below 20, so the store has to find
        // it in each image separately.
        QCOMPARE(prog3WriteRegisters(42900 + 2 * 15 + 1, 2, regs), 0);
        QCOMPARE(writeCycles(2, 4), 0);
        QCOMPARE(m_f->takeLines(), (QStringList{"writeSegmentData 2, 1, 3", "writeProgramData 2"}));
        QCOMPARE(i16At(mainHeader(2) + 2), std::int16_t(12));
        // Nine cycles after the last change the pending span goes to the file, which the peer can
        // then decode.
        cycles(9);
        QVERIFY(!prog3PendingWriteBack(nullptr, nullptr));
        const QJsonObject decoded = m_f->peer("decode", path);
        const QJsonObject p2 = decoded.value("2").toObject();
        QCOMPARE(p2.value("cycles").toInt(), 4);
        QCOMPARE(p2.value("first").toInt(), 12);
        QCOMPARE(p2.value("channels").toArray().at(0).toArray().size(), 5);
        QCOMPARE(decodedSegment(decoded, 2, 0, 2, "sp"), 77.0);
        QCOMPARE(decodedSegment(decoded, 2, 0, 2, "slot"), 1107.0);
        QCOMPARE(decodedSegment(decoded, 2, 0, 3, "slot"), 1114.0);
    }

    // A device change reaches the file in the ninth cycle after the last
    // change, and only the bytes it changed.
    void writeBack()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(3)}), program(2, {timeChannel(1)})}));
        const QString path = m_f->lastFile();
        // A marker in the file outside anything the store changes: the
        // write-back must leave it.
        QByteArray file = fileBytes(path);
        // The marker goes into the file after the load, so the main image does not have it.
        // Writing the whole image back would erase it.
        const int marker = Fixture::prefix + 2; // before both changes
        file[marker] = char(0x77);
        writeFileBytes(path, file);
        m_f->takeLines();

        QCOMPARE(writeFloat(2, 1, 55.5f), 0);
        QCOMPARE(m_f->takeLines(), QStringList{"writeSegmentData 1, 1, 2"});
        int first = 0, last = 0;
        QVERIFY(prog3PendingWriteBack(&first, &last));
        const int slot = workSegmentSlot(1, 1, 2);
        // The span covers the whole 24-byte segment, although four bytes of it changed. In slot 2
        // that is 792 to 815.
        QCOMPARE(first, 768 + 24 * (slot - 1));
        QCOMPARE(last, first + 23);
        cycles(4);
        // The second change starts the count of nine cycles again and widens the span to run from
        // program 2's header at 24 to the end of the segment.
        QCOMPARE(writeCycles(2, 9), 0); // a second change four cycles later
        QVERIFY(prog3PendingWriteBack(&first, &last));
        QCOMPARE(first, 8 + 16);
        QCOMPARE(last, 768 + 24 * slot - 1);
        cycles(8);
        // Twelve cycles after the first change, but eight after the second: the file must still be
        // untouched.
        QCOMPARE(fileBytes(path), file);
        prog3Cycle();
        QVERIFY(!prog3PendingWriteBack(nullptr, nullptr));
        const QByteArray written = fileBytes(path);
        QCOMPARE(written.size(), file.size());
        // Bytes between the two changes are inside the span and come from the main image as well.
        // Outside the span the file has to keep what it had, marker included.
        for (int i = 0; i < file.size(); ++i) {
            const bool inSpan = i >= Fixture::prefix + first && i <= Fixture::prefix + last;
            const char expected = inSpan ? char(prog3MainImage()[i - Fixture::prefix]) : file[i];
            if (written[i] != expected)
                QFAIL(qPrintable(QStringLiteral("byte %1 of the file").arg(i)));
        }
        QCOMPARE(written[marker], char(0x77));
        const QJsonObject decoded = m_f->peer("decode", path);
        QCOMPARE(decodedSegment(decoded, 1, 0, 1, "sp"), 55.5);
        QCOMPARE(decoded.value("2").toObject().value("cycles").toInt(), 9);
        // More than nine further cycles: with nothing pending, no second write may follow.
        cycles(12);
        QCOMPARE(fileBytes(path), written);
    }

    // A locked program's device change stays in the work image.
    void lockedChangeStaysOut()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(3)})}));
        prog3IncActive(1);
        const QString path = m_f->lastFile();
        // The new structure locks the program, so main and work now describe different segments. A
        // value written by the device belongs to the running structure and has no place in the
        // main image.
        QVERIFY(m_f->download({program(1, {timeChannel(4)})}));
        QVERIFY(prog3IsLocked(1));
        QVERIFY(m_f->lastFile() != path);
        const QByteArray file = fileBytes(m_f->lastFile());
        const QByteArray mainBefore(reinterpret_cast<const char *>(prog3MainImage()), Prog3ImageSize);
        m_f->takeLines();
        QCOMPARE(writeFloat(2, 1, 66.0f), 0);
        QVERIFY(m_f->takeLines().isEmpty());
        QCOMPARE(segmentSetpoint(1, 1, 2), 66.0f);
        QCOMPARE(prog3ProgramChanged(1), 1);
        QVERIFY(!prog3PendingWriteBack(nullptr, nullptr));
        // Longer than the nine-cycle delay, so a write-back that had been scheduled would have
        // happened by now.
        cycles(12);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3MainImage()), Prog3ImageSize), mainBefore);
        QCOMPARE(fileBytes(m_f->lastFile()), file);
    }

    // A file that cannot be opened keeps the span for the next try; a
    // project reload writes what is pending before it clears the images.
    void writeBackRetried()
    {
        QVERIFY(m_f->start({program(1, {timeChannel(3)})}));
        const QString path = m_f->lastFile();
        // Renaming the file makes the first try fail. Opening a missing file for writing alone
        // would create it, which the check below rules out.
        QVERIFY(QFile::rename(path, path + ".away"));
        QCOMPARE(writeFloat(2, 1, 12.25f), 0);
        cycles(9);
        QVERIFY(prog3PendingWriteBack(nullptr, nullptr));
        QVERIFY(!QFile::exists(path)); // nothing created in its place
        QVERIFY(QFile::rename(path + ".away", path));
        // A failed try starts the delay over: eight cycles are not enough, the ninth writes.
        cycles(8);
        QVERIFY(prog3PendingWriteBack(nullptr, nullptr));
        prog3Cycle();
        QVERIFY(!prog3PendingWriteBack(nullptr, nullptr));
        QCOMPARE(decodedSegment(m_f->peer("decode", path), 1, 0, 1, "sp"), 12.25);

        QCOMPARE(writeFloat(3, 1, 13.5f), 0);
        // Writes at once, without waiting for the nine cycles. The change would otherwise be lost
        // with the images.
        prog3ClearImages();
        QVERIFY(!prog3PendingWriteBack(nullptr, nullptr));
        QCOMPARE(decodedSegment(m_f->peer("decode", path), 1, 0, 2, "sp"), 13.5);
        QVERIFY(m_f->load(path));
        // Past the delay again, to show that nothing left over from before the reload is written
        // over the file.
        cycles(12);
        QCOMPARE(decodedSegment(m_f->peer("decode", path), 1, 0, 2, "sp"), 13.5);
    }

    void readImageFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("size");
        QTest::newRow("no path") << "none" << qint64(Fixture::prefix) << qint64(Prog3ImageSize);
        QTest::newRow("missing file") << "missing" << qint64(Fixture::prefix) << qint64(Prog3ImageSize);
        QTest::newRow("a folder") << "folder" << qint64(0) << qint64(Prog3ImageSize);
        QTest::newRow("negative offset") << "file" << qint64(-1) << qint64(Prog3ImageSize);
        // The size must match the image exactly; one byte less or more is refused even though the
        // file could be read.
        QTest::newRow("element one byte short") << "file" << qint64(Fixture::prefix) << qint64(Prog3ImageSize - 1);
        QTest::newRow("element larger") << "file" << qint64(Fixture::prefix) << qint64(Prog3ImageSize + 1);
        // The start lies inside the file, but the image would run past its end.
        QTest::newRow("file too short") << "file" << qint64(Fixture::prefix + 41) << qint64(Prog3ImageSize);
        QTest::newRow("offset past the end") << "file" << qint64(1 << 20) << qint64(Prog3ImageSize);
        // Offset plus size would overflow qint64 here, so a sum compared with the file size could
        // come out negative and pass.
        QTest::newRow("huge offset") << "file" << std::numeric_limits<qint64>::max() - 10 << qint64(Prog3ImageSize);
    }
    void readImageFile()
    {
        QFETCH(QString, what);
        QFETCH(qint64, offset);
        QFETCH(qint64, size);
        // Program 3 is loaded first and the new file holds program 1, so a partial read into the
        // main image would show.
        QVERIFY(m_f->start({program(3, channels(2))}));
        const QByteArray before(reinterpret_cast<const char *>(prog3MainImage()), Prog3ImageSize);
        const QString good = m_f->write({program(1, channels(1))});
        QString path = good;
        if (what == "none")
            path.clear();
        else if (what == "missing")
            path = good + ".gone";
        else if (what == "folder")
            path = QFileInfo(good).absolutePath();
        prog3SetImageFile(path, offset, size);
        QVERIFY(!prog3ReadImageFile());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3MainImage()), Prog3ImageSize), before);
        // The same path, offset and size are refused for writing too, and the check after it makes
        // sure that no file appeared where there was none.
        QVERIFY(!prog3WriteImageFile(0, 16));
        if (what != "none")
            QCOMPARE(QFileInfo(path).exists(), what != "missing");
    }

    void writeImageFileBounds_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("written");
        // The image has 29568 bytes: 8, then 20 headers of 16, 20 channels of 22 and 1200 segments
        // of 24. Position 29560 with length 8 just fits.
        QTest::newRow("last eight bytes") << 29560 << 8 << true;
        QTest::newRow("one past the end") << 29560 << 9 << false;
        QTest::newRow("whole image") << 0 << Prog3ImageSize << true;
        // A position at the end is refused even with length 0; the last valid one is 29567.
        QTest::newRow("position at the end") << 29568 << 0 << false;
        QTest::newRow("last byte") << 29567 << 1 << true;
        QTest::newRow("negative position") << -1 << 4 << false;
        QTest::newRow("negative length") << 10 << -1 << false;
        QTest::newRow("sum overflows") << 100 << std::numeric_limits<int>::max() << false;
    }
    void writeImageFileBounds()
    {
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(bool, written);
        QVERIFY(m_f->start({program(1, channels(2))}));
        const QString path = m_f->lastFile();
        // The main image differs from the file everywhere from here on.
        QByteArray file = fileBytes(path);
        // Inverting each image byte makes it differ from the main image, so a byte that was
        // written can be told from one that was not.
        QByteArray scribbled = file;
        for (int i = 0; i < Prog3ImageSize; ++i)
            scribbled[Fixture::prefix + i] = char(~file[Fixture::prefix + i]);
        writeFileBytes(path, scribbled);
        // The write is immediate and needs no pending change: the given span is taken from the
        // main image, which still holds the original bytes.
        QCOMPARE(prog3WriteImageFile(position, length), written);
        const QByteArray after = fileBytes(path);
        QCOMPARE(after.size(), file.size());
        for (int i = 0; i < after.size(); ++i) {
            const int at = i - Fixture::prefix;
            // written comes first so that position + length is not computed for the row where that
            // sum would overflow an int.
            const bool inSpan = written && at >= position && at < position + length;
            if (after[i] != (inSpan ? file[i] : scribbled[i]))
                QFAIL(qPrintable(QStringLiteral("byte %1 of the file").arg(i)));
        }
    }

private:
    // A poke that links segment slot `slot` to `next`.
    static QJsonObject pokeSegmentNext(int slot, int next)
    {
        // Byte 6 of a segment is its next link, written with the low byte first. Slot 5 linked to
        // 2 gives position 870 and the text 0200.
        return {{"at", 768 + 24 * (slot - 1) + 6},
                {"hex", QStringLiteral("%1%2").arg(next & 0xff, 2, 16, QChar('0')).arg(next >> 8, 2, 16, QChar('0'))}};
    }
};

ZEB_TEST_CLASS(TestProg3Store)
#include "tst_prog3store.moc"
