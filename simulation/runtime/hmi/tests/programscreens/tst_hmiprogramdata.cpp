// The program generator's data on the display: names and choices of the
// fields, the register map against tables python3 struct builds, header and
// segment decoding against libmodbus as an independent server, field writes
// by width, and a refused write on the real display server.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiclient.h"
#include "hmimodbusdata.h"
#include "hmiprogramcounts.h"
#include "hmiprogramdata.h"
#include "hmiruntimerig.h"
#include "modbustestserver.h"
#include "prog3data.h"
#include "prog3fixture.h"
#include "prog3names.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTranslator>

#include <modbus/modbus.h>

#include <cstring>

using namespace HmiLib2;

// Checks the display's view of program headers and segments against the registers behind them, in
// both directions. The expected values come from outside the code under test: a python3 peer
// prints register tables as JSON, libmodbus serves a table that Block fills word by word, and a
// responder gives short or refused answers and logs writes. A read test fills the registers first
// and then reads by number; the write test empties the responder, writes one field and looks at
// what arrived. Tests that need a server start their own. The metatype lets a whole segment stand
// in a data column.
Q_DECLARE_METATYPE(HmiProgramSegment)

namespace {

// The first register the libmodbus table holds. Register r sits at index r - Base, and 20000
// registers reach up to 59999.
constexpr int Base = 40000;

// The path of the python3 peer is set at build time; its first argument picks what it prints.
QString peerScript()
{
    return QStringLiteral(PROGRAMSCREENS_PEER);
}

// The registers of one segment block as libmodbus holds them.
struct Block
{
    explicit Block(uint16_t *table)
        : registers(table)
    {
    }
    // Returns the block itself so that calls can be chained. The cast keeps the low 16 bits of the
    // value.
    Block &word(int offset, int value)
    {
        registers[offset] = uint16_t(value);
        return *this;
    }
    // The high word goes to the lower register: 70000 is 0x00011170, so offset gets 0x0001 and
    // offset + 1 gets 0x1170. The value turns unsigned before the shift, so a negative one splits
    // by its bits without sign extension.
    Block &longWord(int offset, qint32 value)
    {
        registers[offset] = uint16_t(quint32(value) >> 16);
        registers[offset + 1] = uint16_t(quint32(value) & 0xffff);
        return *this;
    }
    // A float A B C D. libmodbus 3.1.6's modbus_set_float_abcd swaps the
    // bytes within each word on little-endian hosts, so the words are set
    // here and libmodbus's reader, which keeps to A B C D, must agree.
    Block &real(int offset, float value)
    {
        // The float's bits are copied, not converted, and then go out as a 32-bit word: 5.5 is
        // 0x40b00000, so the registers get 0x40b0 and 0x0000.
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        longWord(offset, qint32(bits));
        // One mismatch keeps the flag false for the rest of the block. The test checks it
        // afterwards, as QVERIFY cannot be used in a function that returns a value.
        agrees = agrees && modbus_get_float_abcd(registers + offset) == value;
        return *this;
    }
    // Points into the server's table and owns nothing, so the server must outlive the block.
    uint16_t *registers;
    bool agrees = true;
};

// Builds an expected segment from values in the order of the block's registers. A field that the
// kind does not carry must be passed as 0, which is what the decoding is expected to leave there.
HmiProgramSegment segmentOf(int kind, float setpoint, int loopTarget, int time, float gradient, int loopCount,
                            int tracks, int pid, float low, float high, int nameIndex)
{
    HmiProgramSegment s;
    s.valid = true;
    s.kind = kind;
    s.setpoint = setpoint;
    s.loopTarget = loopTarget;
    s.time = time;
    s.gradient = gradient;
    s.loopCount = loopCount;
    s.tracks = tracks;
    s.pidSet = pid;
    s.bandLow = low;
    s.bandHigh = high;
    s.nameIndex = nameIndex;
    return s;
}

// Puts the fields into one line, so a failed comparison shows the whole segment and not just the
// first field that differs. Floats print with six significant digits, so expected values must
// differ within those; 999999 just fits.
QString describe(const HmiProgramSegment &s)
{
    return QStringLiteral("valid %1 kind %2 sp %3 target %4 time %5 gradient %6 count %7 tracks %8 pid %9 "
                          "low %10 high %11 name %12")
        .arg(s.valid)
        .arg(s.kind)
        .arg(double(s.setpoint))
        .arg(s.loopTarget)
        .arg(s.time)
        .arg(double(s.gradient))
        .arg(s.loopCount)
        .arg(s.tracks)
        .arg(s.pidSet)
        .arg(double(s.bandLow))
        .arg(double(s.bandHigh))
        .arg(s.nameIndex);
}

// A value that is not an array gives an empty list, and an entry that is not a number gives 0.
QVector<int> wordsOf(const QJsonValue &value)
{
    QVector<int> words;
    for (const QJsonValue &w : value.toArray())
        words << w.toInt();
    return words;
}

// A block handler that leaves each request as it is; the test on the device needs the block to be
// registered, not to compute.
void noRequest(void *, BlockRequest *) {}

} // namespace

class TestHmiProgramData : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value"); // -1000: the field's name
        QTest::addColumn<QString>("expected");
        // Far from the real choices, so no row can mistake it for one; 0 and -1 would not do,
        // since 0 is a choice of several fields.
        const int name = -1000;
        QTest::newRow("name of type 1") << false << 1 << name << "Nummer im Gerät";
        QTest::newRow("name of type 22") << false << 22 << name << "Schleifen-Durchläufe";
        // An unknown type gives bare question marks, while an unknown choice of a known type
        // repeats its number, as in the row for follow-up 21.
        QTest::newRow("type 23") << false << 23 << name << "???";
        QTest::newRow("type -1") << false << -1 << name << "???";
        QTest::newRow("no follow-up") << false << 3 << 0 << "---";
        QTest::newRow("follow-up 20") << false << 3 << 20 << "20";
        QTest::newRow("follow-up 21") << false << 3 << 21 << "??? 21 ???";
        QTest::newRow("kind 4") << false << 13 << 4 << "Sprung";
        QTest::newRow("kind 9") << false << 13 << 9 << "??? 9 ???";
        QTest::newRow("kind 0") << false << 13 << 0 << "??? 0 ???";
        // Loop targets start at 2, so 1 counts as unknown although it lies below the highest
        // target, 60.
        QTest::newRow("loop to 1") << false << 21 << 1 << "??? 1 ???";
        QTest::newRow("loop to 60") << false << 21 << 60 << "60";
        QTest::newRow("restart 6") << false << 7 << 6 << "Programm suchen";
        QTest::newRow("end action 3") << false << 9 << 3 << "Folgeprogramm";
        QTest::newRow("no choices") << false << 2 << 1 << "??? 1 ???";
        QTest::newRow("English name of type 19") << true << 19 << name << "Bandwith lower";
        QTest::newRow("English name of type 10") << true << 10 << name << "Number of channels";
        QTest::newRow("English type 23") << true << 23 << name << "???";
        QTest::newRow("English kind 4") << true << 13 << 4 << "Step";
        QTest::newRow("English sync 0") << true << 4 << 0 << "Not synchron";
        QTest::newRow("English reset 1") << true << 5 << 1 << "Setpoint controller";
        QTest::newRow("English no follow-up") << true << 3 << 0 << "---";
        QTest::newRow("English kind 9") << true << 13 << 9 << "??? 9 ???";
    }

    void names()
    {
        QFETCH(bool, english);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, expected);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QStringLiteral(":/HmiLib2/data/res/HmiLib2_en.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        // The text is fetched while the translator is installed. The translator goes before the
        // comparison, which may leave the function early, so the German rows see the source texts
        // again.
        const QString text = value == -1000 ? Prog3Names::fieldName(type) : Prog3Names::enumText(type, value);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(text, expected);
    }

    void choices_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("values");
        // Both ends belong to the range: range(0, 2) gives 0, 1 and 2.
        const auto range = [](int first, int last) {
            QList<int> r;
            for (int i = first; i <= last; ++i)
                r << i;
            return r;
        };
        QTest::newRow("follow-up") << 3 << range(0, 20);
        QTest::newRow("sync") << 4 << range(0, 2);
        QTest::newRow("reset") << 5 << range(0, 1);
        QTest::newRow("search") << 6 << range(0, 2);
        QTest::newRow("restart") << 7 << range(0, 6);
        QTest::newRow("end action") << 9 << range(0, 3);
        QTest::newRow("kind") << 13 << range(1, 8);
        QTest::newRow("pid") << 18 << range(1, 4);
        QTest::newRow("loop target") << 21 << range(2, 60);
        // Together with the rows above, these types cover -1 to 23 without a gap, so a list of
        // choices that turns up at a wrong type is noticed.
        for (int type : {-1, 0, 1, 2, 8, 10, 11, 12, 14, 15, 16, 17, 19, 20, 22, 23})
            QTest::newRow(qPrintable(QStringLiteral("none for %1").arg(type))) << type << QList<int>();
    }

    void choices()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, values);
        // The lists are compared in order, so the keys must come ascending, with none missing and
        // none added.
        QCOMPARE(Prog3Names::enumTexts(type).keys(), values);
    }

    // Programs and channels to registers, and the program counts' read of
    // the table, against register tables python3 builds.
    void registerMap()
    {
        const QString out = ZebTest::peerOutput(ZebTest::systemPython(), {peerScript(), QStringLiteral("map")});
        const QJsonArray cases = QJsonDocument::fromJson(out.toUtf8()).array();
        // A peer that failed or printed no JSON gives an empty array. Without this check the loop
        // would run zero times and the test would pass.
        QCOMPARE(cases.size(), 2);
        for (const QJsonValue &value : cases) {
            const QJsonObject c = value.toObject();
            const QString name = c.value("name").toString();
            DeviceScreenFixture f;
            QVERIFY(f.start());
            // Each block is a pair of start register and words. The fixture is new for each case,
            // so registers of the first case cannot help the second.
            for (const QJsonValue &block : c.value("blocks").toArray())
                QVERIFY(f.setProgramRegisters(block.toArray().at(0).toInt(), wordsOf(block.toArray().at(1))));
            const QList<int> counts = hmiReadProgramCounts();
            // The counts cover 20 programs, whatever number of them the case fills.
            QCOMPARE(counts.size(), 20);
            const int program = c.value("program").toInt();
            const int g = HmiProgramMap::globalChannel(counts, program, c.value("channel").toInt());
            const int segment = c.value("segment").toInt();
            // Stops here for a channel that does not exist, as -1 would give a register outside
            // the segment area.
            QVERIFY2(g >= 0, qPrintable(name));
            QCOMPARE(HmiProgramMap::segmentRegister(g, segment), c.value("address").toInt());
            QCOMPARE(HmiProgramMap::segmentRegister(g, segment) + HmiProgramMap::NameIndexOffset,
                     c.value("nameRegister").toInt());
            // The same segment is now read through the client. The address checks above prove the
            // arithmetic; this proves that the read uses it and takes the setpoint and the name
            // index from the right offsets.
            const HmiProgramSegment s = HmiProgramSegment::read(g, segment);
            QVERIFY2(s.valid, qPrintable(name));
            QCOMPARE(s.kind, 4);
            QCOMPARE(double(s.setpoint), c.value("setpoint").toDouble());
            QCOMPARE(s.nameIndex, c.value("nameIndex").toInt());
        }
    }

    void globalChannel_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("g");
        QTest::newRow("first") << QList<int>{1} << 1 << 1 << 0;
        // Program 3 has a channel here, but program 2 must not borrow it: its own count is 0.
        QTest::newRow("program without channels") << QList<int>{2, 0, 1} << 2 << 1 << -1;
        QTest::newRow("channel beyond the count") << QList<int>{2, 1} << 2 << 2 << -1;
        QTest::newRow("program 0") << QList<int>{2, 1} << 0 << 1 << -1;
        QTest::newRow("program beyond the table") << QList<int>{2, 1} << 3 << 1 << -1;
        // A global channel is the sum of the counts of the earlier programs plus the channel less
        // one: 10 + 9 + 0 = 19, the highest number there is.
        QTest::newRow("last of 20") << QList<int>{10, 9, 1} << 3 << 1 << 19;
        // 10 + 10 + 0 = 20 lies past the last global channel, 19, although the program itself has
        // a channel 1.
        QTest::newRow("beyond 20 channels") << QList<int>{10, 10, 1} << 3 << 1 << -1;
    }

    void globalChannel()
    {
        QFETCH(QList<int>, counts);
        QFETCH(int, program);
        QFETCH(int, channel);
        QFETCH(int, g);
        QCOMPARE(HmiProgramMap::globalChannel(counts, program, channel), g);
    }

    void decodeAgainstLibmodbus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<HmiProgramSegment>("expected");
        // Every block: kind, then values at every offset as the device
        // would not fill them for kinds they do not belong to; the
        // decoding must take only the kind's fields.
        QTest::newRow("start") << 1 << segmentOf(1, 5.5f, 0, 0, 0, 0, 3, 2, 0, 0, 40);
        // 70000 does not fit in one register, so a decoding that drops the high word of the time
        // fails here.
        QTest::newRow("time") << 2 << segmentOf(2, 20.5f, 0, 70000, 0, 0, 9, 3, 1.5f, 2.5f, 41);
        QTest::newRow("ramp") << 3 << segmentOf(3, -3.25f, 0, 0, 2.25f, 0, 1, 4, 4.0f, 0.5f, 42);
        QTest::newRow("Sprung") << 4 << segmentOf(4, 99.0f, 0, 0, 0, 0, 0, 0, 0, 0, 43);
        QTest::newRow("hold") << 5 << segmentOf(5, 0, 0, 45, 0, 0, 255, 1, 8.0f, 999999.0f, 44);
        QTest::newRow("wait") << 6 << segmentOf(6, 0, 0, 0, 0, 0, 6, 2, 0, 0, 45);
        // The target and the count share their registers with the setpoint and the time of other
        // kinds, and must come out as whole numbers and not as floats.
        QTest::newRow("Schleife") << 7 << segmentOf(7, 0, 70002, 0, 0, 16000, 0, 0, 0, 0, 46);
        QTest::newRow("end") << 8 << segmentOf(8, 0, 0, 0, 0, 0, 128, 1, 0, 0, 47);
        // An unknown kind is still a valid segment: it keeps its kind and name index, and the
        // other fields stay 0.
        QTest::newRow("kind 0") << 0 << segmentOf(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48);
    }

    void decodeAgainstLibmodbus()
    {
        QFETCH(int, kind);
        QFETCH(HmiProgramSegment, expected);
        ModbusTestServer server(ModbusTestServer::HoldingTable{Base, 20000});
        QVERIFY(server.isListening());
        uint16_t *table = server.mapping()->tab_registers;
        // Channel 3, segment 7: an address inside the area, not its start.
        const int address = 42000 + 900 * 3 + 15 * 6;
        // The address is 42000 + 2700 + 90 = 44790, so the block starts at index 4790 of the
        // table. Channels are 900 registers apart and count from 0, segments 15 apart and count
        // from 1.
        Block block(table + address - Base);
        block.word(0, kind);
        // What the kind carries where it has it, and stray values where it
        // has not (so a decoding that takes a field of another kind shows).
        using namespace HmiProgramField;
        // Offsets 1 and 2 hold either a float setpoint or a 32-bit loop target, and the kind alone
        // says which. A kind with neither gets a float that must not show up in the result.
        if (applies(Setpoint, kind))
            block.real(1, expected.setpoint);
        else if (applies(LoopTarget, kind))
            block.longWord(1, expected.loopTarget);
        else if (kind != 4)
            block.real(1, 1234.5f);
        // Offsets 3 and 4 are shared three ways: time and loop count as whole numbers, the
        // gradient as a float.
        if (applies(Time, kind))
            block.longWord(3, expected.time);
        else if (applies(Gradient, kind))
            block.real(3, expected.gradient);
        else if (applies(LoopCount, kind))
            block.longWord(3, expected.loopCount);
        else if (kind != 4)
            block.longWord(3, 0x12345678);
        // Kind 4 gets zeros instead of stray values, here and in the steps around, so its row is
        // about the setpoint and the name index.
        block.word(5, applies(Tracks, kind) ? expected.tracks : kind == 4 ? 0 : 0x55);
        block.word(6, applies(PidSet, kind) ? expected.pidSet : kind == 4 ? 0 : 3);
        // The two limits go together: a kind that has the lower one is given the upper one as
        // well.
        if (applies(BandLow, kind)) {
            block.real(7, expected.bandLow);
            block.real(9, expected.bandHigh);
        } else if (kind != 4) {
            block.real(7, 11.0f);
            block.real(9, 12.0f);
        }
        // Offsets 11 to 13 belong to no field of the segment, so the pattern in them must not
        // appear in the result.
        if (kind != 4)
            block.word(11, 0x7777).word(12, 0x7777).word(13, 0x7777);
        block.word(14, expected.nameIndex);
        // Checked before any read, so a wrongly filled table is not taken for a decoding error.
        QVERIFY(block.agrees);

        HmiClient client;
        client.connectToHost(server.address());
        QVERIFY(client.isConnected());
        // The read is given no client, so the connection must stand before the call.
        const HmiProgramSegment s = HmiProgramSegment::read(3, 7);
        QCOMPARE(describe(s), describe(expected));
        // The same bytes decoded without the client.
        QCOMPARE(describe(HmiProgramSegment::decode(client.readRegisters(address, 15))), describe(expected));
    }

    void headerAgainstLibmodbus()
    {
        ModbusTestServer server(ModbusTestServer::HoldingTable{Base, 20000});
        QVERIFY(server.isListening());
        // Headers are 20 registers apart and programs count from 1, so program 5 starts at 41080.
        Block header(server.mapping()->tab_registers + 41000 + 20 * 4 - Base);
        // The restart time takes words 7 and 8, which puts the channel count at 9. 86399 needs
        // both words. The pattern at 10 and 19 lies within the block but belongs to none of the
        // fields checked below.
        header.word(0, 120).word(1, 3).word(2, 20).word(3, 2).word(4, 1).word(5, 2).word(6, 6).longWord(7, 86399)
            .word(9, 4).word(10, 0x7777).word(19, 0x7777);
        QVERIFY(header.agrees);
        HmiClient client;
        client.connectToHost(server.address());
        QVERIFY(client.isConnected());
        const HmiProgramHeader h = HmiProgramHeader::read(5);
        QVERIFY(h.valid);
        using namespace HmiProgramField;
        const QList<QPair<int, double>> fields = {{Cycles, 120},     {EndAction, 3},  {FollowProgram, 20},
                                                  {SyncMode, 2},     {ResetMode, 1},  {SearchMode, 2},
                                                  {RestartMode, 6},  {RestartTime, 86399}, {ChannelCount, 4}};
        for (const auto &field : fields)
            QVERIFY2(h.field(field.first) == field.second, qPrintable(QString::number(field.first)));
        // Programs run from 1 to 20; the numbers on either side give an invalid header.
        QVERIFY(!HmiProgramHeader::read(0).valid);
        QVERIFY(!HmiProgramHeader::read(21).valid);
    }

    // Answers of the wrong length are no data; short answers from the
    // responder's rules, as libmodbus always answers whole.
    void shortAnswers()
    {
        DeviceScreenFixture f;
        QVERIFY(f.start());
        QVERIFY(f.setProgramRegisters(41000, {1, 2, 0, 0, 0, 0, 0, 0, 600, 1}));
        QVERIFY(f.setProgramRegisters(42000, {4, 0x41a0, 0}));
        // Both reads work before the answers are tampered with, so the failures below come from
        // the rules and not from the registers.
        QVERIFY(HmiProgramHeader::read(1).valid);
        QVERIFY(HmiProgramSegment::read(0, 1).valid);

        // Unit 1, function 3, start register and count: 0xa028 is 41000 with 0x14 = 20 registers,
        // 0xa410 is 42000 with 0x0f = 15. The rules match only if the client asks for whole blocks
        // in one request.
        const QByteArray headerRead = QByteArray::fromHex("0103a028" "0014");
        const QByteArray segmentRead = QByteArray::fromHex("0103a410" "000f");
        // The answer is sound in itself: its byte count 0x26 = 38 matches its data. It is one
        // register short of the 40 bytes asked for, so the length must be checked against the
        // request.
        QVERIFY(f.responder().addRule(headerRead, QByteArray::fromHex("010326") + QByteArray(38, '\1')));
        QVERIFY(!HmiProgramHeader::read(1).valid);
        // 28 bytes are 14 registers where 15 were asked for. The missing one would be the name
        // index, but the whole segment counts as invalid.
        QVERIFY(f.responder().addRule(segmentRead, QByteArray::fromHex("01031c") + QByteArray(28, '\1')));
        QVERIFY(!HmiProgramSegment::read(0, 1).valid);
        QVERIFY(f.responder().addException(segmentRead, 2));
        QVERIFY(!HmiProgramSegment::read(0, 1).valid);
        // Whole again.
        QCOMPARE(HmiProgramSegment::read(0, 1).kind, 4);
        // Global channels end at 19 and segments at 60.
        QVERIFY(!HmiProgramSegment::read(20, 1).valid);
        QVERIFY(!HmiProgramSegment::read(0, 61).valid);
    }

    // A program's text, or the caller's fallback when the device has none.
    void texts()
    {
        DeviceScreenFixture f;
        QVERIFY(f.start());
        QVERIFY(f.answerProgramText(2, 0, "Rampe"));
        QCOMPARE(hmiProgramText(2, 0), QStringLiteral("Rampe"));
        // The device answers an empty text for one it does not hold.
        QCOMPARE(hmiProgramText(3, 0, QStringLiteral("---")), QString());
        // The fallback is for a request the device refuses. An empty answer is still an answer,
        // which is why the check above expects an empty string and not the dashes.
        QVERIFY(f.responder().addException(HmiResponder::commandRequest({6406, 3, 0, 2, 5}, 35), 4));
        QCOMPARE(hmiProgramText(2, 5, QStringLiteral("---")), QStringLiteral("---"));
    }

    void writesByWidth_data()
    {
        QTest::addColumn<bool>("segment");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        // Address 0 marks a row whose write must be refused without a request to the device.
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");
        // Header of program 2 (41020), segment 2 of channel 1 (42915).
        QTest::newRow("cycles") << false << 2 << 7.0 << 41020 << QByteArray("0007");
        QTest::newRow("end action") << false << 9 << 3.0 << 41021 << QByteArray("0003");
        QTest::newRow("follow-up") << false << 3 << 20.0 << 41022 << QByteArray("0014");
        QTest::newRow("restart mode") << false << 7 << 6.0 << 41026 << QByteArray("0006");
        // 70000 is 0x00011170 and goes out as two registers, high word first, where the fields
        // above take one.
        QTest::newRow("restart time") << false << 8 << 70000.0 << 41027 << QByteArray("00011170");
        // The channel count can be read from the header but not written through it.
        QTest::newRow("channel count") << false << 10 << 2.0 << 0 << QByteArray();
        QTest::newRow("setpoint") << true << 14 << 1.5 << 42916 << QByteArray("3fc00000");
        QTest::newRow("time") << true << 15 << 31535999.0 << 42918 << QByteArray("01e1337f");
        // Time, gradient and loop count share register 42918, so the field type decides the
        // encoding: -2.0 goes out as the float 0xc0000000, the loop count below as a whole number.
        QTest::newRow("gradient") << true << 16 << -2.0 << 42918 << QByteArray("c0000000");
        QTest::newRow("loop count") << true << 22 << 16000.0 << 42918 << QByteArray("00003e80");
        QTest::newRow("tracks") << true << 17 << 255.0 << 42920 << QByteArray("00ff");
        QTest::newRow("pid") << true << 18 << 4.0 << 42921 << QByteArray("0004");
        QTest::newRow("band low") << true << 19 << 0.5 << 42922 << QByteArray("3f000000");
        QTest::newRow("band high") << true << 20 << 999999.0 << 42924 << QByteArray("497423f0");
        QTest::newRow("kind") << true << 13 << 2.0 << 0 << QByteArray();
        QTest::newRow("loop target") << true << 21 << 2.0 << 0 << QByteArray();
        // Type 2 is writable in a header; given to a segment it must be refused and not land in
        // some register of the block.
        QTest::newRow("a header field") << true << 2 << 2.0 << 0 << QByteArray();
    }

    void writesByWidth()
    {
        QFETCH(bool, segment);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, address);
        QFETCH(QByteArray, data);
        DeviceScreenFixture f;
        QVERIFY(f.start());
        // Drops what starting the fixture left behind, so the writes counted below are those of
        // this row.
        QVERIFY(f.responder().clear());
        // The segment call takes a global channel, which counts from 0, and a segment, which
        // counts from 1; the header call takes a program, which counts from 1.
        const bool written = segment ? HmiProgramSegment::write(1, 2, type, value)
                                     : HmiProgramHeader::write(2, type, value);
        QCOMPARE(written, address != 0);
        const auto writes = f.responder().writes();
        if (address == 0) {
            QVERIFY(writes.isEmpty());
            return;
        }
        // A value of two registers must arrive as one write. Two single writes would let the
        // device see half of a new value.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().first, address);
        QCOMPARE(writes.first().second.toHex(), data);
    }

    // The real display server on the runtime's program data: the device
    // refuses 121 cycles and keeps the old value.
    void refusedWriteOnTheDevice()
    {
        HmiRuntimeRig rig;
        rig.start();
        // A failed check inside start() ends that function but not this one, so the test has to
        // stop itself.
        if (QTest::currentTestFailed())
            return;
        // A channel programmer makes 40000..59999 the channel model's map.
        int programmer = 0;
        // The int serves for its address alone. The call must return 19, the number asked for, as
        // the registers below depend on this block.
        QCOMPARE(rig.programData()->registerBlock(&programmer, 19, noRequest), 19);
        prog3test::Fixture programs;
        QVERIFY(programs.start({prog3test::program(1, {prog3test::timeChannel(2)}, {{"cycles", 7}})}));

        QCOMPARE(hmiReadProgramCounts().value(0), 1);
        QCOMPARE(HmiProgramHeader::read(1).cycles, 7);
        // The refusal has to reach the caller as false. The reread afterwards must be valid and
        // show the old 7, so the display can fall back to what the device holds.
        QVERIFY(!HmiProgramHeader::write(1, HmiProgramField::Cycles, 121));
        const HmiProgramHeader after = HmiProgramHeader::read(1);
        QVERIFY(after.valid);
        QCOMPARE(after.cycles, 7);
        // 120 is accepted where 121 was refused, which pins the limit and shows that the refusal
        // left the connection usable.
        QVERIFY(HmiProgramHeader::write(1, HmiProgramField::Cycles, 120));
        QCOMPARE(HmiProgramHeader::read(1).cycles, 120);

        const HmiProgramSegment second = HmiProgramSegment::read(0, 2);
        QCOMPARE(second.kind, 2);
        QCOMPARE(double(second.setpoint), 10.0);
        rig.stop();
    }
};

ZEB_TEST_CLASS(TestHmiProgramData)

#include "tst_hmiprogramdata.moc"
