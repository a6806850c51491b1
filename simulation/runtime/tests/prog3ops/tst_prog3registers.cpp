// The channel-model register map on images the python3 struct peer builds:
// summary and block status, headers and segments read and written, limits
// checked per field, exception codes 2 and 3.

#include "modbus2data.h"
#include "prog3dataoperations.h"
#include "prog3fixture.h"
#include "prog3storestate.h"
#include "zebtest.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace prog3test;

namespace {

// Reads count registers through prog3ReadRegisters and splits the reply into one int per register.
// The return code goes to *code when a pointer is given; a test that leaves it out sees a refused
// read just as an empty list. The default arguments read with no block status at all.
QVector<int> readRegs(int start, int count, int *code = nullptr, const Prog3ChannelStatus *status = nullptr,
                      int statusCount = 0)
{
    Modbus2Data out;
    const int c = prog3ReadRegisters(start, count, out, status, statusCount);
    if (code)
        *code = c;
    QVector<int> regs;
    // Two reply bytes make one register, so the loop steps by 2 and would drop an odd last byte.
    // The mask keeps a register such as 0xffff at 65535 should getShort return it as a negative
    // number.
    for (int i = 0; i + 1 < out.size(); i += 2)
        regs << (out.getShort(i) & 0xffff);
    return regs;
}
// Puts the high byte first, as Modbus sends registers: 300 becomes 01 2c. The conversion to char
// keeps the low eight bits, so a value beyond 16 bits would lose its upper part.
QByteArray bytesOf(const QVector<int> &regs)
{
    QByteArray b;
    for (int r : regs)
        b.append(char(r >> 8)).append(char(r));
    return b;
}
// Passes the count in registers, not bytes: two values make a 4-byte buffer and a count of 2. The
// result is 0 when the write is accepted, otherwise the exception code.
int writeRegs(int start, const QVector<int> &regs)
{
    const QByteArray b = bytesOf(regs);
    return prog3WriteRegisters(start, regs.size(), reinterpret_cast<const unsigned char *>(b.constData()));
}
// High word first: 5.0f has the bits 0x40a00000 and gives {0x40a0, 0}. memcpy takes the bits
// without converting the value, so NaN and infinity can be sent too.
QVector<int> floatRegs(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return {int(b >> 16), int(b & 0xffff)};
}
// Without the cast to quint32 a negative value would shift to a negative upper half. With it -1
// gives {65535, 65535}, and 70000 gives {1, 4464}.
QVector<int> longRegs(qint32 v) { return {int(quint32(v) >> 16), int(quint32(v) & 0xffff)}; }
// Ignores the result of prog3ReadSegment, so a segment that does not exist raises no error here;
// callers have to ask for one that does.
QByteArray workSegment(int p, int c, int s)
{
    QByteArray b(24, 0);
    prog3ReadSegment(p, c, s, b.data());
    return b;
}
QByteArray workHeaderBytes(int p)
{
    QByteArray b(16, 0);
    prog3ReadProgramHeader(p, b.data());
    return b;
}

// Program 1, channel 1: start, time, ramp, loop, hold, end; channel 2 a
// time channel. Program 2: one time channel.
QJsonArray sample()
{
    // 70000 does not fit 16 bits, so both registers of a time pair carry data. The loop has a
    // tracks value although its registers do not show one.
    const QJsonArray ch1{
        segment(Start, {{"sp", 5.0}, {"tracks", 3}, {"pid", 2}}),
        segment(Time, {{"sp", 20.5}, {"time", 70000}, {"tracks", 9}, {"pid", 3}, {"lower", 1.5}, {"upper", 2.5},
                       {"word0", 77}}),
        segment(Ramp, {{"sp", 30.0}, {"gradient", 2.25}, {"lower", 4.0}}),
        segment(Loop, {{"target", 2}, {"passes", 300}, {"tracks", 5}}),
        segment(Hold, {{"time", 45}, {"upper", 8.0}}),
        segment(End, {{"tracks", 1}}),
    };
    // Counted over both programs, channel 1 is program 1's first (6 segments), channel 2 its
    // second (4) and channel 3 program 2's (3). The segment addresses in the tests follow from
    // this order.
    return {program(1, {channel(ch1), timeChannel(2)},
                    {{"cycles", 7}, {"endAction", 3}, {"followUp", 4}, {"sync", 2}, {"reset", 1}, {"search", 2},
                     {"restartMode", 5}, {"restartTime", 70000}}),
            program(2, {timeChannel(1)}, {{"cycles", 9}})};
}

} // namespace

// Checks the Modbus view of the program store. Each test starts from sample(), goes through the
// register helpers above and then compares the returned code, the bytes of the work image and,
// where a change is stored, the logged lines or the main image. The addresses form areas: summary
// and block status from 40000, 20 registers per program from 41000, and from 42000 15 registers
// per segment, with room for 60 segments in each channel, counted over the programs.
class TestProg3Registers : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_f;

private slots:
    // With no program active the load copies the whole image, so main and work agree byte for
    // byte. takeLines drops the lines of that load, which would otherwise head the lines a test
    // compares.
    void init()
    {
        m_f = std::make_unique<Fixture>();
        QVERIFY(m_f->start(sample()));
        m_f->takeLines();
    }
    // The path goes first because prog3ClearImages writes a pending change out before it clears,
    // and without a path there is no file for it to reach. The store sits behind free functions
    // shared by the tests, so leftovers would carry over.
    void cleanup()
    {
        prog3SetImageFile(QString(), 0, 0);
        prog3ClearImages();
        m_f.reset();
    }

    void summary()
    {
        Prog3ChannelStatus status[2];
        // In a block the four integers fill registers 0..3, the five floats two registers each
        // from 4 to 13, and 14..29 read zero: 30 registers per block.
        status[0] = {1, 2, 3, 6, 12.5f, 100.0f, 10.0f, 50.0f, 5.0f};
        status[1] = {2, 1, 4, 9, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        int code = -1;
        // The 41 registers span the channel counts by program (0..19), the segment counts by
        // overall channel (20..39) and the number of status blocks (40).
        QVector<int> r = readRegs(40000, 41, &code, status, 2);
        QCOMPARE(code, 0);
        QCOMPARE(r.mid(0, 4), (QVector<int>{2, 1, 0, 0}));
        QCOMPARE(r.mid(20, 4), (QVector<int>{6, 4, 3, 0}));
        QCOMPARE(r[40], 2);

        r = readRegs(40100, 70, &code, status, 2);
        QVector<int> block0{1, 2, 3, 6};
        for (float f : {12.5f, 100.0f, 10.0f, 50.0f, 5.0f})
            block0 << floatRegs(f);
        block0 << QVector<int>(16, 0);
        QCOMPARE(r.mid(0, 30), block0);
        QCOMPARE(r.mid(30, 6), (QVector<int>{2, 1, 4, 9} << floatRegs(-1.0f)));
        QCOMPARE(r.mid(60, 10), QVector<int>(10, 0)); // no third block
        // The second half of a float alone.
        QCOMPARE(readRegs(40105, 1, nullptr, status, 2), QVector<int>{floatRegs(12.5f)[1]});

        QCOMPARE(readRegs(40950, 1), QVector<int>{int(prog3ChangeCount() & 0xffff)});
        QCOMPARE(readRegs(40041, 3), QVector<int>(3, 0));
        // 41000 holds program 1's cycles, 7, yet zeros are expected there: a read stays inside the
        // area of its first register.
        QCOMPARE(readRegs(40990, 12), QVector<int>(12, 0)); // past the area
        QCOMPARE(readRegs(40040, 1), QVector<int>{0});
    }

    void badStarts_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("read");
        // 41400 is the first address after 20 programs of 20 registers, 60000 the first after 20
        // channels of 900.
        for (int a : {0, 39999, 41400, 41999, 60000, -1})
            QTest::addRow("read %d", a) << a << true;
        // 40000, 40950 and 40999 lie in the area that can be read but not written. With the
        // largest int as start, an end computed as start + count would overflow.
        for (int a : {40000, 40950, 40999, 39999, 41400, 41999, 60000, std::numeric_limits<int>::max()})
            QTest::addRow("write %d", a) << a << false;
    }
    void badStarts()
    {
        QFETCH(int, start);
        QFETCH(bool, read);
        const QByteArray before(reinterpret_cast<const char *>(prog3WorkImage()), Prog3ImageSize);
        int code = -1;
        if (read) {
            QVERIFY(readRegs(start, 3, &code).isEmpty());
        } else {
            code = writeRegs(start, {1, 1, 1});
        }
        QCOMPARE(code, 2);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3WorkImage()), Prog3ImageSize), before);
    }

    void headerReads()
    {
        const QVector<int> r = readRegs(41000, 41);
        QCOMPARE(r.size(), 41);
        // 70000 takes registers 7 and 8, and register 9 is the channel count. Ten spare registers
        // fill the program's 20, so index 20 below is the next program.
        QCOMPARE(r.mid(0, 10), (QVector<int>{7, 3, 4, 2, 1, 2, 5} << longRegs(70000) << 2));
        QCOMPARE(r.mid(10, 10), QVector<int>(10, 0));
        QCOMPARE(r[20], 9); // program 2's cycles
        QCOMPARE(readRegs(41040, 20), QVector<int>(20, 0)); // program 3 absent
        QCOMPARE(readRegs(41008, 1), QVector<int>{longRegs(70000)[1]});
        QCOMPARE(readRegs(41390, 20), QVector<int>(20, 0)); // program 20, then past the area
        QVERIFY(readRegs(41000, 0).isEmpty());
    }

    void headerWrites_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offset"); // the header byte or i32 looked at
        QTest::addColumn<int>("expected");
        // The offset counts bytes in the header, whose order differs from the registers: the end
        // action is register 1 but byte 9. A refused value must leave the sample's value in place,
        // here 7.
        QTest::newRow("cycles 0") << 41000 << QVector<int>{0} << 3 << 4 << 7;
        QTest::newRow("cycles 121") << 41000 << QVector<int>{121} << 3 << 4 << 7;
        QTest::newRow("cycles -1") << 41000 << QVector<int>{0xffff} << 3 << 4 << 7;
        QTest::newRow("cycles 120") << 41000 << QVector<int>{120} << 0 << 4 << 120;
        QTest::newRow("end action 4") << 41001 << QVector<int>{4} << 3 << 9 << 3;
        QTest::newRow("end action 0") << 41001 << QVector<int>{0} << 0 << 9 << 0;
        QTest::newRow("follow-up 21") << 41002 << QVector<int>{21} << 3 << 5 << 4;
        QTest::newRow("follow-up 20") << 41002 << QVector<int>{20} << 0 << 5 << 20;
        QTest::newRow("sync 3") << 41003 << QVector<int>{3} << 3 << 6 << 2;
        QTest::newRow("reset 2") << 41004 << QVector<int>{2} << 3 << 7 << 1;
        QTest::newRow("search 3") << 41005 << QVector<int>{3} << 3 << 8 << 2;
        QTest::newRow("restart mode 7") << 41006 << QVector<int>{7} << 3 << 10 << 5;
        QTest::newRow("restart mode 6") << 41006 << QVector<int>{6} << 0 << 10 << 6;
        // The restart time is taken as a whole pair. Its second register alone, or its first
        // without the second, gives code 3, since half a value would join new bits to old ones.
        QTest::newRow("41008 alone") << 41008 << QVector<int>{0} << 3 << 12 << 70000;
        QTest::newRow("restart time 90000") << 41007 << longRegs(90000) << 3 << 12 << 70000;
        QTest::newRow("restart time 3600") << 41007 << longRegs(3600) << 0 << 12 << 3600;
        QTest::newRow("restart time 86399") << 41007 << longRegs(86399) << 0 << 12 << 86399;
        QTest::newRow("restart time -1") << 41007 << longRegs(-1) << 3 << 12 << 70000;
        QTest::newRow("restart time cut") << 41007 << QVector<int>{0} << 3 << 12 << 70000;
        // Read-only and spare registers are skipped with code 0. Bytes 2..3 hold the slot of the
        // first channel, which a written channel count must not disturb.
        QTest::newRow("channel count read-only") << 41009 << QVector<int>{5, 1, 1} << 0 << 2 << 1;
        QTest::newRow("absent program") << 41040 << QVector<int>{999, 999} << 0 << 4 << 7;
        // 41019 is program 1's last spare register and 41020 program 2's cycles, so the 0 is
        // skipped and the 33 lands in the next header.
        QTest::newRow("walk into program 2") << 41019 << QVector<int>{0, 33} << 0 << 4 << 7;
    }
    void headerWrites()
    {
        QFETCH(int, start);
        QFETCH(QVector<int>, values);
        QFETCH(int, code);
        QFETCH(int, offset);
        QFETCH(int, expected);
        QCOMPARE(writeRegs(start, values), code);
        const QByteArray h = workHeaderBytes(1);
        int got = quint8(h[offset]);
        // Copying two or four bytes into the int relies on the low byte coming first in memory.
        // The single byte read above leaves the int's upper bytes zero.
        if (offset == 12 || offset == 2)
            std::memcpy(&got, h.constData() + offset, offset == 12 ? 4 : 2);
        if (offset == 2)
            got = qint16(got);
        QCOMPARE(got, expected);
        if (QByteArray(QTest::currentDataTag()) == "walk into program 2")
            QCOMPARE(int(quint8(workHeaderBytes(2)[4])), 33);
        // The main image follows a stored change.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(prog3MainImage()) + 8, 16), h);
    }

    // A failing check keeps what earlier headers stored, but not the
    // header it fails in.
    void failingHeaderWrite()
    {
        QVector<int> regs{5};
        // Program 1's 20 registers are complete and valid, so its header is stored before the 21st
        // value, below the minimum of 1, fails.
        regs << QVector<int>(19, 0) << 0; // program 2's cycles 0
        QCOMPARE(writeRegs(41000, regs), 3);
        QCOMPARE(int(quint8(workHeaderBytes(1)[4])), 5);
        QCOMPARE(int(quint8(workHeaderBytes(2)[4])), 9);
        QCOMPARE(m_f->takeLines(), QStringList{"writeProgramData 1"});
        // Cycles 6 would pass, but end action 9 in the same header does not, so the 6 is not
        // stored either.
        QCOMPARE(writeRegs(41000, {6, 9}), 3);
        QCOMPARE(int(quint8(workHeaderBytes(1)[4])), 5);
        QVERIFY(m_f->takeLines().isEmpty());
        // The same values again: nothing stored.
        QCOMPARE(writeRegs(41000, {5}), 0);
        QVERIFY(m_f->takeLines().isEmpty());
    }

    void segmentReads()
    {
        const QVector<int> r = readRegs(42000, 90);
        // Segments count from 1 here. A row holds the type at 0, setpoint at 1..2, time or
        // gradient at 3..4, tracks at 5, pid at 6, the two bands at 7..10 and the segment's first
        // word at 14.
        auto row = [&](int s) { return r.mid(15 * (s - 1), 15); };
        QCOMPARE(row(1), (QVector<int>{1} << floatRegs(5.0f) << 0 << 0 << 3 << 2 << QVector<int>(8, 0)));
        QCOMPARE(row(2), (QVector<int>{2} << floatRegs(20.5f) << longRegs(70000) << 9 << 3 << floatRegs(1.5f)
                                          << floatRegs(2.5f) << 0 << 0 << 0 << 77));
        QCOMPARE(row(3), (QVector<int>{3} << floatRegs(30.0f) << floatRegs(2.25f) << 0 << 1 << floatRegs(4.0f)
                                          << floatRegs(999999.0f) << 0 << 0 << 0 << 0));
        // A loop: its target at 1..2 as a 32-bit integer, 0 at 7..10.
        QCOMPARE(row(4), (QVector<int>{7, 0, 2, 0, 300} << QVector<int>(10, 0)));
        QCOMPARE(row(5), (QVector<int>{5, 0, 0} << longRegs(45) << 0 << 1 << floatRegs(999999.0f)
                                          << floatRegs(8.0f) << 0 << 0 << 0 << 0));
        QCOMPARE(row(6), (QVector<int>{8, 0, 0, 0, 0, 1, 1} << QVector<int>(8, 0)));
        QCOMPARE(r.size(), 90);
        // Missing segments read zeros; the second channel overall at 42900.
        QCOMPARE(readRegs(42090, 15), QVector<int>(15, 0));
        // 42900 is 42000 + 60 * 15: a channel takes 900 registers however few segments it has.
        QCOMPARE(readRegs(42900, 3), (QVector<int>{1} << floatRegs(10.0f)));
        QCOMPARE(readRegs(43800, 1), QVector<int>{1}); // program 2's channel
        QCOMPARE(readRegs(44700, 1), QVector<int>{0});
        // After segment 60 of a channel, segment 1 of the next.
        QCOMPARE(readRegs(42899, 2), (QVector<int>{0, 1}));
        QCOMPARE(readRegs(59990, 20), QVector<int>(20, 0));
    }

    void segmentWrites_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("reg");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offset");     // where in the segment
        QTest::addColumn<QString>("kind");   // f32, i32, u16, u8
        QTest::addColumn<double>("expected");
        // Segment 2 with register 1 is address 42016. After a refused or skipped write the
        // expected value is the one from sample().
        QTest::newRow("setpoint") << 2 << 1 << floatRegs(42.5f) << 0 << 8 << "f32" << 42.5;
        QTest::newRow("setpoint lowest") << 2 << 1 << floatRegs(-30000.0f) << 0 << 8 << "f32" << -30000.0;
        QTest::newRow("setpoint too low") << 2 << 1 << floatRegs(-30001.0f) << 3 << 8 << "f32" << 20.5;
        // NaN compares false with both limits, so a check for "below the minimum or above the
        // maximum" would let it through.
        QTest::newRow("setpoint NaN") << 2 << 1 << floatRegs(std::nanf("")) << 3 << 8 << "f32" << 20.5;
        QTest::newRow("setpoint infinite") << 2 << 1 << floatRegs(INFINITY) << 3 << 8 << "f32" << 20.5;
        QTest::newRow("setpoint second half") << 2 << 2 << QVector<int>{0} << 3 << 8 << "f32" << 20.5;
        QTest::newRow("setpoint cut") << 2 << 1 << QVector<int>{0x4200} << 3 << 8 << "f32" << 20.5;
        QTest::newRow("time") << 2 << 3 << longRegs(31535999) << 0 << 12 << "i32" << 31535999.0;
        QTest::newRow("time too long") << 2 << 3 << longRegs(31536000) << 3 << 12 << "i32" << 70000.0;
        QTest::newRow("time negative") << 2 << 3 << longRegs(-5) << 3 << 12 << "i32" << 70000.0;
        QTest::newRow("gradient") << 3 << 3 << floatRegs(4.5f) << 0 << 12 << "f32" << 4.5;
        QTest::newRow("gradient negative") << 3 << 3 << floatRegs(-0.5f) << 3 << 12 << "f32" << 2.25;
        QTest::newRow("ramp time derived") << 3 << 4 << QVector<int>{1} << 3 << 12 << "f32" << 2.25;
        QTest::newRow("loop target read-only") << 4 << 1 << longRegs(3) << 0 << 8 << "u16" << 2.0;
        // The passes travel as a 32-bit pair but are stored in 16 bits, so the limit has to be
        // checked before the value is narrowed.
        QTest::newRow("loop passes") << 4 << 3 << longRegs(16000) << 0 << 12 << "u16" << 16000.0;
        QTest::newRow("loop passes 0") << 4 << 3 << longRegs(0) << 3 << 12 << "u16" << 300.0;
        QTest::newRow("loop passes 16001") << 4 << 3 << longRegs(16001) << 3 << 12 << "u16" << 300.0;
        QTest::newRow("loop tracks ignored") << 4 << 5 << QVector<int>{1} << 0 << 2 << "u8" << 5.0;
        QTest::newRow("tracks 255") << 2 << 5 << QVector<int>{255} << 0 << 2 << "u8" << 255.0;
        QTest::newRow("tracks 256") << 2 << 5 << QVector<int>{256} << 3 << 2 << "u8" << 9.0;
        QTest::newRow("pid 4") << 2 << 6 << QVector<int>{4} << 0 << 4 << "u16" << 4.0;
        QTest::newRow("pid 5") << 2 << 6 << QVector<int>{5} << 3 << 4 << "u16" << 3.0;
        QTest::newRow("pid 0") << 2 << 6 << QVector<int>{0} << 3 << 4 << "u16" << 3.0;
        QTest::newRow("lower band") << 2 << 7 << floatRegs(0.0f) << 0 << 16 << "f32" << 0.0;
        QTest::newRow("lower band negative") << 2 << 7 << floatRegs(-1.0f) << 3 << 16 << "f32" << 1.5;
        QTest::newRow("upper band too high") << 2 << 9 << floatRegs(1e6f) << 3 << 20 << "f32" << 2.5;
        QTest::newRow("upper band") << 5 << 9 << floatRegs(7.0f) << 0 << 20 << "f32" << 7.0;
        QTest::newRow("start: time ignored") << 1 << 3 << longRegs(99) << 0 << 12 << "i32" << 0.0;
        QTest::newRow("hold: setpoint ignored") << 5 << 1 << floatRegs(1.0f) << 0 << 8 << "f32" << 0.0;
        QTest::newRow("type read-only") << 2 << 0 << QVector<int>{7} << 0 << 3 << "u8" << 2.0;
        QTest::newRow("first word read-only") << 2 << 14 << QVector<int>{5} << 0 << 0 << "u16" << 77.0;
        QTest::newRow("spare registers") << 2 << 11 << QVector<int>{1, 2, 3} << 0 << 3 << "u8" << 2.0;
        // Channel 1 has six segments. The write to a seventh is skipped, and the test looks at
        // segment 6 instead, whose type must stay 8.
        QTest::newRow("missing segment") << 7 << 1 << floatRegs(1.0f) << 0 << 3 << "u8" << 8.0;
    }
    void segmentWrites()
    {
        QFETCH(int, segment);
        QFETCH(int, reg);
        QFETCH(QVector<int>, values);
        QFETCH(int, code);
        QFETCH(int, offset);
        QFETCH(QString, kind);
        QFETCH(double, expected);
        const int s = qMin(segment, 6);
        const QByteArray before = workSegment(1, 1, s);
        QCOMPARE(writeRegs(42000 + 15 * (segment - 1) + reg, values), code);
        const QByteArray after = workSegment(1, 1, s);
        double got = 0;
        if (kind == "f32") {
            float f;
            std::memcpy(&f, after.constData() + offset, 4);
            got = f;
        } else if (kind == "i32") {
            qint32 v;
            std::memcpy(&v, after.constData() + offset, 4);
            got = v;
        } else if (kind == "u16") {
            quint16 v;
            std::memcpy(&v, after.constData() + offset, 2);
            got = v;
        } else {
            got = quint8(after[offset]);
        }
        QCOMPARE(got, expected);
        // Nothing changes but the written field, and the next link never.
        QByteArray masked = after;
        const int width = kind == "u8" ? 1 : kind == "u16" ? 2 : 4;
        // Puts the old bytes back over the tested field. A difference elsewhere, such as in the
        // next link at bytes 6..7, then fails the comparison.
        masked.replace(offset, width, before.mid(offset, width));
        QCOMPARE(masked, before);
        if (after != before)
            QCOMPARE(m_f->takeLines(), QStringList{QStringLiteral("writeSegmentData 1, 1, %1").arg(s)});
        else
            QVERIFY(m_f->takeLines().isEmpty());
    }

    // One request over two segments stores each; a check failing in the
    // second keeps the first.
    void writeWalksSegments()
    {
        QVector<int> regs{0};
        // These 14 values and the leading 0 fill segment 2. The 0 stands at the read-only type,
        // and the five values added next begin segment 3 at 42030.
        regs << floatRegs(21.0f) << longRegs(100) << 1 << 1 << floatRegs(0.5f) << floatRegs(0.5f) << 0 << 0 << 0 << 0;
        regs << 0 << floatRegs(31.0f) << floatRegs(3.0f);
        QCOMPARE(writeRegs(42015, regs), 0);
        QCOMPARE(m_f->takeLines(), (QStringList{"writeSegmentData 1, 1, 2", "writeSegmentData 1, 1, 3"}));
        QCOMPARE(readRegs(42016, 4), (floatRegs(21.0f) << longRegs(100)));
        QCOMPARE(readRegs(42031, 4), (floatRegs(31.0f) << floatRegs(3.0f)));

        regs[1] = floatRegs(22.0f)[0];
        regs[2] = floatRegs(22.0f)[1];
        // The last two registers are segment 3's gradient. -3 is below its minimum of 0, so the
        // request fails after segment 2 has taken 22.
        regs[regs.size() - 2] = floatRegs(-3.0f)[0];
        regs[regs.size() - 1] = floatRegs(-3.0f)[1];
        QCOMPARE(writeRegs(42015, regs), 3);
        QCOMPARE(readRegs(42016, 2), floatRegs(22.0f));
        QCOMPARE(readRegs(42031, 4), (floatRegs(31.0f) << floatRegs(3.0f)));
        QCOMPARE(m_f->takeLines(), QStringList{"writeSegmentData 1, 1, 2"});
        // Into the second channel overall: program 1's channel 2.
        QCOMPARE(writeRegs(42916, floatRegs(11.0f)), 0);
        QCOMPARE(m_f->takeLines(), QStringList{"writeSegmentData 1, 2, 2"});
    }
};

ZEB_TEST_CLASS(TestProg3Registers)
#include "tst_prog3registers.moc"
