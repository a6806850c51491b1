// The program generator's data and files: program files, generator
// containers and engineering containers built by an independent python3 peer
// from the formats, the in-place rewrites read back by the same peer, the
// segment-list registers, and the exchange with fixture programmer blocks.
#include "blockarena.h"
#include "blockengine.h"
#include "blockmessage.h"
#include "blockvalues.h"
#include "commandstream.h"
#include "controllerfixture.h"
#include "enginefixture.h"
#include "filestorage.h"
#include "mempool.h"
#include "modbus2data.h"
#include "modbuscrypt.h"
#include "prog3data.h"
#include "prog3dataoperations.h"
#include "prog3files.h"
#include "prog3storestate.h"
#include "prog3text.h"
#include "runtimeclock.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstring>

#include <unistd.h>

namespace {

// The files of one peer run, and where its records start.
struct PeerFiles {
    // Must be set before runPeerInto, which hands it to the peer as the folder to write into.
    // Later reads of peer files build their paths from it.
    QString folder;
    QHash<QString, QPair<int, int>> positions; // program file: first 6503, first 6505
    QHash<QString, QPair<qint64, qint64>> images; // container: 0.prh offset, size
};

// Runs the peer in one mode and collects the places it reports on its output. The hashes are added
// to and not cleared, so runs in several modes can fill one PeerFiles, and a repeated run replaces
// the entries of the same name.
bool runPeerInto(PeerFiles &files, const QString &mode, const QStringList &extra = {})
{
    // Starts at -1 so that a run which never sets the exit code counts as failed.
    int exitCode = -1;
    const QString out = runPeer(ZebTest::systemPython(),
                                QStringList{QStringLiteral(PROGRAM_PEER), mode, files.folder} + extra, &exitCode);
    if (exitCode != 0) {
        qWarning().noquote() << out;
        return false;
    }
    // Two kinds of line carry data: "pos name first6503 first6505" and "prh name offset size".
    // Other lines are passed over, so the peer may print more. A name with a blank in it would
    // give five fields and be passed over as well.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() == 4 && f[0] == QLatin1String("pos"))
            files.positions.insert(f[1], {f[2].toInt(), f[3].toInt()});
        else if (f.size() == 4 && f[0] == QLatin1String("prh"))
            files.images.insert(f[1], {f[2].toLongLong(), f[3].toLongLong()});
    }
    return true;
}

// Lets the peer unpack values straight from a file, so the byte layout is checked without the C++
// code under test. The offset counts bytes from the start of the file. The format is a Python
// struct format: ">HHhhhfi" is big-endian without padding and covers 18 bytes, the size of one
// 6505 record.
QString peerRead(const QString &path, qint64 offset, const QString &format)
{
    return runPeer(ZebTest::systemPython(),
                   {QStringLiteral(PROGRAM_PEER), QStringLiteral("read"), path, QString::number(offset), format});
}

// Programs as "n:count[kind tracks setpoint time,...]", "n:-" without data.
QString dump(const Prog3Data &data)
{
    // Gives tests one string to compare in place of many fields. A program whose data is null
    // still appears, as "1:-", so a listed program without data differs from one that is not
    // listed.
    QStringList programs;
    for (const Prog3Program &p : data.programs()) {
        if (!p.data) {
            programs << QStringLiteral("%1:-").arg(p.number);
            continue;
        }
        QStringList records;
        // prog3Record counts from 1, so the loop runs from 1 up to and including count.
        for (int k = 1; k <= p.data->count; ++k) {
            const Prog3ProgramRecord *r = prog3Record(p.data, k);
            records << QStringLiteral("%1 %2 %3 %4").arg(r->kind).arg(r->tracks).arg(double(r->setpoint)).arg(r->time);
        }
        programs << QStringLiteral("%1:%2[%3]").arg(p.number).arg(p.data->count).arg(records.join(QLatin1Char(',')));
    }
    return programs.join(QLatin1Char(';'));
}

// Splits an answer into 16-bit registers, high byte first: the bytes 0x01 0x2c give 300. The
// quint8 casts keep a byte of 0x80 or more from being sign-extended into the upper bits. An odd
// last byte would be dropped.
QList<int> words(const Modbus2Data &out)
{
    QList<int> list;
    for (int i = 0; i + 1 < out.size(); i += 2)
        list << ((quint8(out[i]) << 8) | quint8(out[i + 1]));
    return list;
}

// A float takes two registers, high word first: 10.0f is 0x41200000 and gives {0x4120, 0}. memcpy
// copies the bit pattern without breaking the aliasing rules.
QList<int> floatWords(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return {int(bits >> 16), int(bits & 0xffff)};
}

// The way back from words(): turns register values into the bytes a write request carries.
Modbus2Data registers(const QList<int> &values)
{
    Modbus2Data data;
    for (int v : values)
        data.addShort(v);
    return data;
}

// A programmer block as the runtime sees it: the instance header first, then
// what the fixture answers and what it was handed.
struct FixtureBlock {
    BlockInstanceHeader header{};
    // Selects the shape of the kind-5 answer in fixtureRequest, so it has to equal the kind the
    // block was registered with. TestProg3Data::add sets both together.
    int kind = 8;
    // kind-5 answer; empty answers leave the length at 0
    bool answer = true;
    // Sent first in the answer of each kind. For kind 19 it is separate from channel.program, and
    // pushAndPoll gives the two different values.
    int program = 0;
    float values[7] = {};   // kind 8: segment, net, segment net, remaining, segment remaining, setpoint, status
    int saveFlag = 0;       // kind 15
    Prog3ChannelStatus channel{}; // kind 19
    // last kind-4 request
    int pushes = 0;
    std::uint32_t handle = 0;
    // -1 means that no push has arrived. A received count is masked to 0..65535 and so can't be
    // mistaken for it.
    int changeCount = -1;
};

// The callback the tests give to registerBlock. Kind 4 hands data to the block and is recorded
// here; kind 5 asks the block for its state and is answered from the fields. The msg functions
// take position by reference and move it on, so the order of the calls is the layout of the
// message.
void fixtureRequest(void *instance, BlockRequest *request)
{
    auto *block = static_cast<FixtureBlock *>(instance);
    int position = 0;
    if (request->kind == 4) {
        ++block->pushes;
        // The items are read from the start, as the blocks do.
        QCOMPARE(request->length, 0);
        // The handle comes before the change count, so the order of these two reads matters. The
        // mask turns a count read as negative back into its unsigned value: 0xffff becomes 65535
        // and not -1.
        block->handle = std::uint32_t(msgGetLong(request->data, position));
        block->changeCount = msgGetShort(request->data, position) & 0xffff;
        return;
    }
    // Returning without touching length is what makes an answer empty; pollBlocks must then leave
    // the entry as it was.
    if (request->kind != 5 || !block->answer)
        return;
    // The program number leads, and what follows depends on the kind: seven floats for 8, one
    // short for 15, otherwise four shorts and five floats of channel state.
    msgPutShort(request->data, position, block->program);
    if (block->kind == 8) {
        for (float v : block->values)
            msgPutFloat(request->data, position, v);
    } else if (block->kind == 15) {
        msgPutShort(request->data, position, block->saveFlag);
    } else {
        // The four integers come first and the five floats after them, in the order of the
        // aggregate that pushAndPoll assigns to channel. Swapping two values here would show up
        // there as a wrong field.
        const Prog3ChannelStatus &s = block->channel;
        for (int v : {int(s.program), int(s.channel), int(s.segment), int(s.state)})
            msgPutShort(request->data, position, v);
        for (float v : {s.setpoint, s.programNetTime, s.segmentNetTime, s.programRemainingTime,
                        s.segmentRemainingTime})
            msgPutFloat(request->data, position, v);
    }
    // Set last, when position stands behind the final value; this is what marks the request as
    // answered.
    request->length = position;
}

// Folders, the file storage and the peer's files, fresh for each test.
class ProgramFixture
{
public:
    // Prepares a clean data folder and fresh peer files. FileStorage is one object for the whole
    // process, so its folder can still hold files of the test before. The first init makes
    // dataDir() known, the folder is then removed, and the second init runs on the emptied place;
    // the return value checks that the folder exists again.
    bool setUp()
    {
        writeTestFile(folders.root() + QStringLiteral("/bin/ZEB.conf"), "[Settings]\n");
        FileStorage::instance()->init(1);
        QDir(FileStorage::instance()->dataDir()).removeRecursively();
        FileStorage::instance()->init(1);
        peer.folder = folders.root() + QStringLiteral("/peer");
        QDir().mkpath(peer.folder);
        // Three peer runs fill the same PeerFiles: program files, generator containers and
        // engineering containers. The last run also gets the built-in key and the folder of the
        // cipher peer, so that it can encipher what it packs. The first failure ends the chain and
        // makes init() fail.
        return QFileInfo(FileStorage::instance()->dataDir()).isDir() && runPeerInto(peer, QStringLiteral("prg"))
               && runPeerInto(peer, QStringLiteral("cgf"))
               && runPeerInto(peer, QStringLiteral("qdf"),
                              {QString::number(ModbusCrypt::builtInKey()), QStringLiteral(CRYPT_PEER_DIR)});
    }
    QString peerFile(const QString &name) const { return peer.folder + QLatin1Char('/') + name; }
    QString programFile() const { return FileStorage::instance()->programFile(); }
    QString generatorFile() const { return FileStorage::instance()->programContainerFile(); }
    bool useProgramFile(const QString &name) const
    {
        // QFile::copy doesn't overwrite, so an existing program file has to go first. The result
        // of remove is ignored because there may be none; if a file does stay, the copy fails and
        // the caller sees it.
        QFile::remove(programFile());
        return QFile::copy(peerFile(name + QStringLiteral(".prg")), programFile());
    }

    RuntimeTestFolders folders;
    PeerFiles peer;
};

} // namespace

class TestProg3Files : public QObject
{
    Q_OBJECT

    ProgramFixture m;

private slots:
    // QtTest calls this before each test function and each data row, so no row sees a file that
    // another one changed. If it fails, the test function is not run.
    void init() { QVERIFY(m.setUp()); }

    void programFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("programs");
        // The value of programCount(), which is not the number of programs listed: with a 6503
        // that is too short the count is 1 although no program was made.
        QTest::addColumn<int>("count");

        const QString one = QStringLiteral("1:2[1 3 10 0,5 33 20 60]");
        QTest::newRow("complete") << "complete" << 0 << one << 1;
        QTest::newRow("without 6506") << "no_end" << -1 << one << 1;
        QTest::newRow("skipped records") << "skipped" << 0 << one << 1;
        QTest::newRow("index no program holds") << "unheld_index" << 0 << one << 1;
        // A record count that can't be used, 0 or 300, leaves the program listed without data, and
        // the load still succeeds.
        QTest::newRow("count 0") << "count0" << 0 << "1:-" << 1;
        QTest::newRow("count 300") << "count300" << 0 << "1:-" << 1;
        QTest::newRow("unknown code keeps the programs") << "unknown_code" << -1 << one << 1;
        // The load fails but keeps what it read: record 1 is complete, and record 2, which was
        // cut, reads as zeros while the count stays 2.
        QTest::newRow("cut record keeps the records before") << "cut_record" << -1 << "1:2[1 3 10 0,0 0 0 0]" << 1;
        QTest::newRow("6503 too short for its fields") << "short_6503" << -1 << "" << 1;
        QTest::newRow("bytes after the end marker") << "trailing" << -1 << one << 1;
        QTest::newRow("three bytes") << "tiny" << -1 << "" << 0;
        QTest::newRow("two programs") << "two" << 0
                                      << "1:3[2 0 0 0,2 1 10 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]" << 2;
        QTest::newRow("no file, no engineering") << "" << -1 << "" << 0;
        // Both programs claim the same segment index. The record goes to the first of them, and
        // the record of program 2 stays at zeros.
        QTest::newRow("first program holding a record") << "overlap" << 0 << "1:1[1 1 1 1];2:1[0 0 0 0]" << 2;
    }
    void programFile()
    {
        QFETCH(QString, file);
        QFETCH(int, result);
        QFETCH(QString, programs);
        QFETCH(int, count);
        // The row with an empty name leaves the data folder without a program file. There is no
        // engineering file to extract one from either, so the load returns -1.
        if (!file.isEmpty())
            QVERIFY(m.useProgramFile(file));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), result);
        QCOMPARE(dump(data), programs);
        QCOMPARE(data.programCount(), count);
        // Positions are compared where the peer reported them. value() gives 0 for a name it did
        // not report, and the condition then skips the check.
        if (!file.isEmpty() && m.peer.positions.value(file).first > 0) {
            QCOMPARE(data.firstProgramPosition(), qint64(m.peer.positions.value(file).first));
            QCOMPARE(data.firstRecordPosition(), qint64(m.peer.positions.value(file).second));
        }
        // Every program with data lies in the arena's program region, where
        // the blocks look for it.
        for (const Prog3Program &p : data.programs()) {
            if (!p.data)
                continue;
            // A handle is a place in the arena and not a pointer. Both ends are checked, header
            // and records together, because a program that starts inside the region could still
            // run past the mapped size.
            const std::uint32_t handle = Prog3Data::handleOf(p.data);
            QVERIFY(handle >= BlockArena::ProgramOffset);
            QVERIFY(handle + prog3ProgramDataSize(p.data->count) <= BlockArena::MappedSize);
        }
    }

    // Loads 30 programs into a region that has room for 21. Those that don't fit stay listed with
    // null data and the load still returns 0, so a caller has to check data before use.
    void regionHoldsWhatFits()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("full_region")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        QCOMPARE(data.programs().size(), 30);
        for (int p = 0; p < 30; ++p)
            QCOMPARE(data.programs().at(p).data != nullptr, p < 21);
        // The last program that fits has its records.
        const Prog3ProgramData *last = data.programs().at(20).data;
        QCOMPARE(int(last->count), 256);
        // Record 256 is the last of program 21; its time of 30 * 255 = 7650 shows that the records
        // were filled to the very end.
        QCOMPARE(prog3Record(const_cast<Prog3ProgramData *>(last), 256)->time, 30 * 255);
        QCOMPARE(int(prog3Record(const_cast<Prog3ProgramData *>(last), 256)->kind), 5);
        Modbus2Data out;
        // A program takes 500 registers from 50000 on. Program 21 would begin at 50000 + 500 * 20
        // = 60000, behind the map, and gives exception 2. Program 20 begins at 59500, and its
        // record count is at 59504.
        QCOMPARE(data.readRegisters(50000 + 500 * 20, 1, out), 2); // program 21 is past the registers
        QCOMPARE(data.readRegisters(50000 + 500 * 19 + 4, 1, out), 0);
        QCOMPARE(words(out), QList<int>{256});
    }

    // resize brings the file to 3 MiB without any records being written. The load has to fail and
    // leave no programs behind.
    void hugeProgramFileIsNotRead()
    {
        QFile file(m.programFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(3 * 1024 * 1024));
        file.close();
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), -1);
        QVERIFY(data.programs().isEmpty());
    }

    // Loading the same file twice gives the same programs at other places in the arena, so the
    // handle changes although the content does not. Neither handle may be 0, which stands for no
    // program in the kind-4 push.
    void reloadGivesNewHandles()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        const std::uint32_t first = Prog3Data::handleOf(data.programs().at(1).data);
        QCOMPARE(data.loadProgramFile(), 0);
        const std::uint32_t second = Prog3Data::handleOf(data.programs().at(1).data);
        QVERIFY(first != 0 && second != 0 && first != second);
        QCOMPARE(dump(data), QStringLiteral("1:3[2 0 0 0,2 1 10 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]"));
    }

    void saveProgramInPlace()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        const QByteArray before = readTestFile(m.programFile());
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        // data points at the live program in the arena, so the changes below are made in memory at
        // once and reach the file with saveProgram. The list counts from 0, saveProgram takes the
        // program number: entry 1 is program 2.
        Prog3ProgramData *p2 = data.programs().at(1).data;
        p2->lowerBand = 0.25f;
        p2->upperBand = 8.5f;
        prog3Record(p2, 2)->setpoint = 42.5f;
        prog3Record(p2, 2)->tracks = 0x15;
        prog3Record(p2, 2)->time = 90;
        QCOMPARE(data.saveProgram(2), 0);

        const int first6503 = m.peer.positions.value(QStringLiteral("two")).first;
        const int first6505 = m.peer.positions.value(QStringLiteral("two")).second;
        // A 6503 record is 18 bytes long and its bands begin 10 bytes in. The bands of program 2
        // are therefore at 18 + 10 = 28 bytes after the first 6503.
        const int bandsAt = first6503 + 28;
        const int recordsAt = first6505 + 18 * 3; // program 2 starts at segment 3
        // Reads the two bands, and below them both records of program 2. The third number of a
        // record is the segment index, counted from 0 over all programs: 3 and 4 here. Tracks 0x15
        // appear as 21.
        QCOMPARE(peerRead(m.programFile(), bandsAt, QStringLiteral(">ff")), QStringLiteral("0.25 8.5"));
        QCOMPARE(peerRead(m.programFile(), recordsAt, QStringLiteral(">HHhhhfiHHhhhfi")),
                 QStringLiteral("6505 7 3 2 0 0.0 0 6505 7 4 5 21 42.5 90"));
        // Nothing else moved.
        const QByteArray after = readTestFile(m.programFile());
        // An in-place save may touch 8 bytes of bands and 2 * 18 = 36 bytes of records. Each byte
        // outside these two ranges has to be the same as before.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            if ((i < bandsAt || i >= bandsAt + 8) && (i < recordsAt || i >= recordsAt + 36))
                QCOMPARE(after[i], before[i]);
    }

    // Each row swaps the program file after the load, so the positions remembered from loading no
    // longer fit what is on disk. saveProgram has to notice and write nothing.
    void saveRefusesWhatItCannotPlace_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::newRow("file gone") << "";
        QTest::newRow("another layout") << "complete";
        QTest::newRow("cut after the headers") << "cut";
        QTest::newRow("a link to the same records") << "link";
    }
    void saveRefusesWhatItCannotPlace()
    {
        QFETCH(QString, replacement);
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        // Makes the memory differ from the file; otherwise a save that wrongly went through would
        // leave the same bytes and pass unseen.
        prog3Record(data.programs().at(1).data, 1)->setpoint = 99.0f;
        QByteArray content;
        if (replacement == QLatin1String("complete"))
            content = readTestFile(m.peerFile(QStringLiteral("complete.prg")));
        else if (replacement == QLatin1String("cut"))
            content = readTestFile(m.programFile()).left(60);
        const QString elsewhere = m.folders.root() + QStringLiteral("/elsewhere.prg");
        if (replacement == QLatin1String("link")) {
            // Read before the rename, so that content holds what the target of the link must still
            // contain after the refused save.
            content = readTestFile(m.programFile());
            QVERIFY(QFile::rename(m.programFile(), elsewhere));
            QVERIFY(QFile::link(elsewhere, m.programFile()));
        }
        // On a link, remove takes away the link and not the file it points at, so elsewhere.prg is
        // still there to be linked again.
        QFile::remove(m.programFile());
        if (replacement == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, m.programFile()));
        else if (!replacement.isEmpty())
            QVERIFY(writeTestFile(m.programFile(), content));
        QCOMPARE(data.saveProgram(2), -1);
        // Reading goes through a link to its target, so in the link row this shows that
        // elsewhere.prg was not written either.
        QCOMPARE(readTestFile(m.programFile()), content);
        // Nothing made where there was no file.
        QCOMPARE(QFileInfo::exists(m.programFile()), !replacement.isEmpty());
        // Program numbers run from 1 to 2 in this file; the values on both sides of that range are
        // refused.
        QCOMPARE(data.saveProgram(0), -1);
        QCOMPARE(data.saveProgram(3), -1);
    }

    void extractProgramFile_data()
    {
        QTest::addColumn<QString>("engineering");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expected"); // peer file the program file equals, "" for none

        QTest::newRow("enciphered 0.prg") << "with_prg" << false << 0 << "plain.prg";
        // An existing program file wins over the one in the engineering: the result is 0, but the
        // content stays that of complete.prg and does not become plain.prg.
        QTest::newRow("existing file kept") << "with_prg" << true << 0 << "complete.prg";
        QTest::newRow("no 0.prg") << "no_prg" << false << -1 << "";
        QTest::newRow("0.prg that does not decipher") << "garbage_prg" << false << -1 << "";
        QTest::newRow("no engineering") << "" << false << -1 << "";
    }
    void extractProgramFile()
    {
        QFETCH(QString, engineering);
        QFETCH(bool, existing);
        QFETCH(int, result);
        QFETCH(QString, expected);
        if (!engineering.isEmpty())
            QVERIFY(QFile::copy(m.peerFile(engineering + QStringLiteral(".qdf")),
                                FileStorage::instance()->engineeringFile()));
        if (existing)
            QVERIFY(m.useProgramFile(QStringLiteral("complete")));
        QCOMPARE(prog3ExtractProgramFile(), result);
        // After a failure there must be no program file at all, not even an empty or half-written
        // one, because the next extraction would keep an existing file.
        if (expected.isEmpty())
            QVERIFY(!QFile::exists(m.programFile()));
        else
            QCOMPARE(readTestFile(m.programFile()), readTestFile(m.peerFile(expected)));
    }

    void loadExtractsAfterRemove()
    {
        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("with_prg.qdf")), FileStorage::instance()->engineeringFile()));
        QVERIFY(m.useProgramFile(QStringLiteral("complete")));
        // Even a read-only program file has to go, since the next load would otherwise read it and
        // not the engineering.
        QFile::setPermissions(m.programFile(), QFileDevice::ReadOwner);
        prog3RemoveProgramFile();
        QVERIFY(!QFile::exists(m.programFile()));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        // complete.prg has one program and the file in the engineering has two, so 2 proves that
        // the load extracted the new file.
        QCOMPARE(data.programs().size(), 2);
        prog3RemoveProgramFile(); // and again without a file

        // A link goes by itself: what it points at keeps its permissions.
        const QString elsewhere = m.folders.root() + QStringLiteral("/elsewhere.prg");
        QVERIFY(writeTestFile(elsewhere, "kept"));
        QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner));
        QVERIFY(QFile::link(elsewhere, m.programFile()));
        prog3RemoveProgramFile();
        // isSymLink looks at the path itself, while exists() would follow the link and answer for
        // its target.
        QVERIFY(!QFileInfo(m.programFile()).isSymLink());
        QCOMPARE(readTestFile(elsewhere), QByteArray("kept"));
        // Giving the file write permission before removing it would, through a link, change the
        // target. The target must still lack the owner's write bit.
        QCOMPARE(QFileInfo(elsewhere).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
    }

    // The delivered file waits in a temp place and replaces the generator file only if it passes:
    // a regular file of the same user, a container that opens, with "0.tst" in it. In each row
    // that fails, the generator file in use has to survive.
    void installGeneratorFile_data()
    {
        QTest::addColumn<QString>("delivered"); // peer container, "" for none
        QTest::addColumn<QString>("form");      // how it is delivered
        QTest::addColumn<bool>("installed");

        QTest::newRow("with 0.tst") << "gen" << "file" << true;
        QTest::newRow("without 0.tst") << "notst" << "file" << false;
        QTest::newRow("damaged container") << "damaged" << "file" << false;
        QTest::newRow("not a container") << "complete.prg" << "file" << false;
        QTest::newRow("nothing delivered") << "" << "file" << false;
        QTest::newRow("a link") << "gen" << "link" << false;
        QTest::newRow("a folder") << "" << "folder" << false;
        QTest::newRow("another user's file") << "gen" << "foreign" << false;
    }
    void installGeneratorFile()
    {
        QFETCH(QString, delivered);
        QFETCH(QString, form);
        QFETCH(bool, installed);
        // Changing the owner of a file needs root, so without it the row is skipped and not
        // failed.
        if (form == QLatin1String("foreign") && geteuid() != 0)
            QSKIP("handing a file to another user needs root");
        const QString temp = FileStorage::instance()->programContainerTempFile();
        // A generator file with different content is already in use, so a replacement and a
        // refusal can be told apart by the bytes.
        const QByteArray old = readTestFile(m.peerFile(QStringLiteral("other.cgf")));
        QVERIFY(writeTestFile(m.generatorFile(), old));
        // A name with a dot is taken as it is, any other gets ".cgf": "gen" becomes gen.cgf,
        // "complete.prg" stays a program file and serves as the non-container.
        const QString source = delivered.isEmpty() ? QString()
                               : m.peerFile(delivered.contains(QLatin1Char('.')) ? delivered
                                                                                 : delivered + QStringLiteral(".cgf"));
        if (form == QLatin1String("link"))
            QVERIFY(QFile::link(source, temp));
        else if (form == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(temp));
        else if (!source.isEmpty())
            QVERIFY(QFile::copy(source, temp));
        if (form == QLatin1String("foreign"))
            QCOMPARE(::chown(temp.toLocal8Bit().constData(), 65534, 65534), 0);

        QCOMPARE(prog3InstallGeneratorFile(), installed);
        if (installed) {
            // The installed file equals the delivered one byte for byte, and the temp file is
            // gone, so the same delivery can't be installed twice.
            QCOMPARE(readTestFile(m.generatorFile()), readTestFile(source));
            QVERIFY(!QFile::exists(temp));
            // Read and write for the owner, nothing for anybody else.
            const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther;
            QCOMPARE(QFileInfo(m.generatorFile()).permissions() & owner, owner);
            QCOMPARE(QFileInfo(m.generatorFile()).permissions() & others, QFileDevice::Permissions());
        } else {
            QCOMPARE(readTestFile(m.generatorFile()), old);
        }
    }

    // A device change still waiting for its write-back when a new generator
    // file is installed never lands in the new file (at the old image's
    // place), neither before the new image loads nor when loading fails;
    // once loaded, changes reach the new file at its own image.
    void installLeavesTheNewFileAlone()
    {
        const QString temp = FileStorage::instance()->programContainerTempFile();
        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("channel.cgf")), m.generatorFile()));
        // The image store is reached through free functions and outlives a single test, so it is
        // emptied before this test loads its own image.
        prog3ClearImages();
        prog3LoadGeneratorFile();
        // The time of a segment is a 32-bit value in two registers, high word first: 30 reads as
        // {0, 30}. Segment 2 begins at 42015, and its time follows type and setpoint at offset 3.
        const QList<int> timeRegisters{42015 + 3, 42015 + 4}; // program 1, channel 1, segment 2
        Modbus2Data out;
        QCOMPARE(prog3ReadRegisters(timeRegisters[0], 2, out, nullptr, 0), 0);
        QCOMPARE(words(out), (QList<int>{0, 30}));
        const Modbus2Data ninety = registers({0, 90});
        QCOMPARE(prog3WriteRegisters(timeRegisters[0], 2, reinterpret_cast<const unsigned char *>(ninety.constData())),
                 0);
        int first = -1, last = -1;
        // The write has changed the store, but the file still waits for its write-back. This
        // pending state is what the install below has to drop.
        QVERIFY(prog3PendingWriteBack(&first, &last));

        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("channel_moved.cgf")), temp));
        QVERIFY(prog3InstallGeneratorFile());
        QVERIFY(!prog3PendingWriteBack(&first, &last));
        // Ten cycles are enough for a write-back further down, so twelve would bring out one that
        // had survived the install.
        for (int cycle = 0; cycle < 12; ++cycle)
            prog3Cycle();
        const QByteArray delivered = readTestFile(m.peerFile(QStringLiteral("channel_moved.cgf")));
        QCOMPARE(readTestFile(m.generatorFile()), delivered);

        // The new image loads, and its own changes go to its own place.
        prog3LoadGeneratorFile();
        // The peer reports where the image lies in the new container. The store has to use this
        // place and not the one it had for channel.cgf.
        const qint64 image = m.peer.images.value(QStringLiteral("channel_moved")).first;
        QCOMPARE(prog3WriteRegisters(timeRegisters[0], 2, reinterpret_cast<const unsigned char *>(ninety.constData())),
                 0);
        for (int cycle = 0; cycle < 10; ++cycle)
            prog3Cycle();
        // The time of segment 2 lies 768 + 24 + 12 = 804 bytes into the image, as a little-endian
        // 32-bit integer.
        QCOMPARE(peerRead(m.generatorFile(), image + 768 + 24 + 12, QStringLiteral("<i")).trimmed(),
                 QStringLiteral("90"));
        // The same value for an image that starts at byte 16 would lie at 820. Those bytes must
        // still equal the delivered file, which shows that nothing was written at the wrong place.
        QCOMPARE(peerRead(m.generatorFile(), 16 + 768 + 24 + 12, QStringLiteral("<i")).trimmed(),
                 peerRead(m.peerFile(QStringLiteral("channel_moved.cgf")), 16 + 768 + 24 + 12, QStringLiteral("<i"))
                     .trimmed());
        // Empties the shared store and takes the file name from it, so that later tests don't
        // inherit this image or write into its file.
        prog3ClearImages();
        prog3SetImageFile(QString(), 0, 0);
    }

    void findImageElement_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<bool>("found");
        QTest::newRow("image") << "gen" << true;
        QTest::newRow("another image") << "other" << true;
        QTest::newRow("no image") << "noprh" << false;
        QTest::newRow("damaged") << "damaged" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void findImageElement()
    {
        QFETCH(QString, container);
        QFETCH(bool, found);
        // On success both values are compared with what the peer reported for the container. When
        // nothing is found, the test asks nothing of them.
        qint64 offset = -1, size = -1;
        QCOMPARE(prog3FindImageElement(m.peerFile(container + QStringLiteral(".cgf")), &offset, &size), found);
        if (found) {
            QCOMPARE(offset, m.peer.images.value(container).first);
            QCOMPARE(size, m.peer.images.value(container).second);
        }
    }

    void texts_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("text");

        const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Three alphabets make 78 characters, cut to 63. A text buffer holds 64 bytes and the last
        // one is kept for the terminating zero.
        const QByteArray first63 = (alphabet + alphabet + alphabet).left(63);
        QTest::newRow("program name") << 0 << 1 << 0 << true << QByteArray("Programm eins");
        QTest::newRow("100 characters arrive as 63") << 0 << 1 << 1 << true << first63;
        QTest::newRow("last text") << 5 << 1 << 2 << true << QByteArray("Kanal 1");
        QTest::newRow("index past the texts") << 0 << 1 << 3 << false << QByteArray();
        QTest::newRow("negative index") << 0 << 1 << -1 << false << QByteArray();
        QTest::newRow("negative a") << -1 << 1 << 0 << false << QByteArray();
        // Offsets in a 10-byte block run from 0 to 9, so 10 is already outside. The next row reads
        // the same block from 0: nine characters and the terminator.
        QTest::newRow("offset 10 of a 10-byte block") << 0 << 2 << 1 << false << QByteArray();
        QTest::newRow("offset 0 of it") << 0 << 2 << 0 << true << QByteArray("abcdefghi");
        QTest::newRow("unterminated text ends with the block") << 0 << 3 << 1 << true << QByteArray("offen");
        QTest::newRow("count past the element") << 0 << 4 << 0 << false << QByteArray();
        QTest::newRow("block longer than the element") << 0 << 5 << 0 << false << QByteArray();
        QTest::newRow("element cut in its header") << 0 << 6 << 0 << false << QByteArray();
        QTest::newRow("negative count") << 0 << 7 << 0 << false << QByteArray();
        QTest::newRow("negative offset") << 0 << 8 << 0 << false << QByteArray();
        QTest::newRow("no element") << 0 << 9 << 0 << false << QByteArray();
        QTest::newRow("program 21") << 0 << 21 << 0 << false << QByteArray();
    }
    void texts()
    {
        QFETCH(int, a);
        QFETCH(int, program);
        QFETCH(int, index);
        QFETCH(bool, found);
        QFETCH(QByteArray, text);
        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("gen.cgf")), m.generatorFile()));
        Prog3Data data; // makes the one text store
        Prog3Text *texts = Prog3Text::instance();
        QVERIFY(texts);
        QVERIFY(texts->loadAll());
        char buffer[64];
        // Filled with a pattern so that a byte prog3ReadText leaves alone shows up. The call has
        // to set all 64 bytes: the text and then zeros, or 64 zeros when nothing is found. "Kanal
        // 1" gives 7 characters and 57 zeros.
        std::memset(buffer, 0x55, sizeof buffer);
        QCOMPARE(prog3ReadText(a, program, index, buffer), found);
        QCOMPARE(QByteArray(buffer, 64), text + QByteArray(64 - text.size(), '\0'));
        // The runtime command frames the same 64 bytes.
        rntmSetProgramHooks(prog3ProgramWords, prog3ProgramText);
        // Command 0x1906 with a count of 3 words: a, program and index, high byte first. Program
        // and index are small here, so their high byte is a fixed 0.
        const char record[] = {char(0x19), char(0x06), 0, 3, char(a >> 8), char(a), 0, char(program), 0, char(index)};
        // The record has a fixed 0 as the high byte of the index, so -1 would arrive as 255. Rows
        // with negative arguments are checked through the direct call above and not here.
        if (a >= 0 && index >= 0) {
            QCOMPARE(rntmCommand(record, sizeof record), 0);
            const char *answer = rntmResponseBuffer() + RntmAnswerOffset;
            // The answer repeats the command and gives a length of 0x0040 = 64. The explicit size
            // of 4 is needed because the literal contains a zero byte, at which a plain QByteArray
            // would end.
            QCOMPARE(QByteArray(answer, 4), QByteArray("\x19\x06\x00\x40", 4));
            QCOMPARE(QByteArray(answer + 4, 64), QByteArray(buffer, 64));
        }
        // The hooks are global to the runtime; they are taken out so that later commands don't
        // reach a store that goes away with data.
        rntmSetProgramHooks(nullptr, nullptr);
    }

    void textReloads()
    {
        Prog3Data data;
        Prog3Text *texts = Prog3Text::instance();
        QByteArray out;
        QVERIFY(!texts->loadAll()); // no generator file: nothing to open
        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("gen.cgf")), m.generatorFile()));
        prog3ReloadAllTexts();
        QVERIFY(texts->text(0, 1, 0, out));
        QCOMPARE(out, QByteArray("Programm eins"));
        // One program from another file; the rest stay.
        QFile::remove(m.generatorFile());
        QVERIFY(QFile::copy(m.peerFile(QStringLiteral("noprh.cgf")), m.generatorFile()));
        // Reloads program 1 from the new container and nothing else: program 1 now has the text of
        // noprh.cgf, while program 2 still answers with the one from gen.cgf.
        prog3ReloadProgramText(1);
        QVERIFY(texts->text(0, 1, 0, out));
        QCOMPARE(out, QByteArray("ohne Abbild"));
        QVERIFY(texts->text(0, 2, 0, out));
        // The container opens but has no text for program 2, so the load fails and the old text
        // goes too. This differs from a container that can't be opened, further down, where the
        // texts stay.
        QVERIFY(!texts->loadProgram(2));
        QVERIFY(!texts->text(0, 2, 0, out));
        // A container that cannot be opened leaves the texts alone.
        QVERIFY(writeTestFile(m.generatorFile(), "QCF"));
        QVERIFY(!texts->loadAll());
        QVERIFY(texts->text(0, 1, 0, out));
    }

    void textStoreGoesWithTheData()
    {
        {
            Prog3Data data;
            QVERIFY(Prog3Text::instance());
        }
        // The store lives as long as its Prog3Data: instance() is null after the block above, so
        // code that reaches for it must check. prog3ReadText and prog3ReloadAllTexts have to cope
        // with the null.
        QVERIFY(!Prog3Text::instance());
        char buffer[64];
        QVERIFY(!prog3ReadText(0, 1, 0, buffer));
        prog3ReloadAllTexts(); // nothing to reach
    }

    void programWords()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        // Command 0x1905 answers from these stored words and not from data itself, so they have to
        // be stored after the load. The answer is two 16-bit words: 2 programs and 9, the third
        // value of the file.
        prog3StoreProgramWords(data.programCount(), data.thirdValue());
        rntmSetProgramHooks(prog3ProgramWords, prog3ProgramText);
        const char record[] = {char(0x19), char(0x05), 0, 0};
        QCOMPARE(rntmCommand(record, sizeof record), 0);
        QCOMPARE(QByteArray(rntmResponseBuffer() + RntmAnswerOffset, 4), QByteArray("\x00\x02\x00\x09", 4));
        rntmSetProgramHooks(nullptr, nullptr);
        // The words are global like the hooks, so they go back to 0 for the tests that follow.
        prog3StoreProgramWords(0, 0);
    }
};

class TestProg3Data : public QObject
{
    Q_OBJECT

    ProgramFixture m;

    // Registers a fixture block of the kind.
    static void add(Prog3Data &data, FixtureBlock &block, int kind)
    {
        // Sets the fixture's kind before registering, so that its answers fit. registerBlock
        // returns the kind it took, or -1 for one it doesn't take. A failed QCOMPARE leaves this
        // helper only; the test is marked as failed but runs on.
        block.kind = kind;
        QCOMPARE(data.registerBlock(&block, kind, fixtureRequest), kind);
    }

private slots:
    void init() { QVERIFY(m.setUp()); }

    void readRegisters_data()
    {
        // A program's 500 registers begin with the lower band at +0, the upper band at +2 and the
        // record count at +4. Record k follows at +50 + 6 * (k - 1) with kind, tracks, setpoint
        // and time, the last two as floats. Record 2 of program 1 is thus at 50056, record 4 would
        // be at 50068.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("exception");
        QTest::addColumn<QList<int>>("values");

        // Program 1: bands 1 and 2, records (2 0 0 0), (2 1 10 30), (5 2 20 60);
        // program 2: bands 3 and 4, two records.
        const QList<int> one = floatWords(1.0f), two = floatWords(2.0f);
        QTest::newRow("50004: three records") << 50004 << 1 << 0 << QList<int>{3};
        QTest::newRow("50050..50055: record 1")
            << 50050 << 6 << 0 << QList<int>{2, 0} + floatWords(0.0f) + floatWords(0.0f);
        QTest::newRow("50056..50061: record 2")
            << 50056 << 6 << 0 << QList<int>{2, 1} + floatWords(10.0f) + floatWords(30.0f);
        // A read has to start on the first register of a field; anything else gives exception 2,
        // the Modbus code for an illegal data address. Once started on a field, a read may run on
        // over gaps, which give 0, and may end in the middle of a float.
        QTest::newRow("50001: second half of a float") << 50001 << 1 << 2 << QList<int>();
        QTest::newRow("50000 x6: bands, count, one 0") << 50000 << 6 << 0 << one + two + QList<int>{3, 0};
        QTest::newRow("float cut at the end") << 50000 << 1 << 0 << QList<int>{one.first()};
        QTest::newRow("program 2") << 50500 << 5 << 0 << floatWords(3.0f) + floatWords(4.0f) + QList<int>{2};
        QTest::newRow("program 3 of two") << 51000 << 1 << 2 << QList<int>();
        QTest::newRow("record 4 of three") << 50068 << 1 << 2 << QList<int>();
        // Record 3 begins at 50062, so 50066 is its time. The two registers after it would belong
        // to record 4 and read 0, although a read that starts there is refused in the row above.
        QTest::newRow("past record 3 reads 0") << 50066 << 4 << 0 << floatWords(60.0f) + QList<int>{0, 0};
        QTest::newRow("header gap at the start") << 50005 << 1 << 2 << QList<int>();
        QTest::newRow("below the map") << 49999 << 1 << 2 << QList<int>();
        // 59910 holds the number of programs and 59911 the number of kind-8 blocks; neither needs
        // a block to be registered.
        QTest::newRow("59910: programs, blocks") << 59910 << 2 << 0 << QList<int>{2, 0};
        QTest::newRow("59912 is no field") << 59912 << 1 << 2 << QList<int>();
        QTest::newRow("59920 without blocks") << 59920 << 1 << 2 << QList<int>();
    }
    void readRegisters()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, exception);
        QFETCH(QList<int>, values);
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        Modbus2Data out;
        QCOMPARE(data.readRegisters(start, count, out), exception);
        if (exception == 0)
            QCOMPARE(words(out), values);
    }

    void noProgramFileNoRegisters()
    {
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), -1);
        Modbus2Data out;
        QCOMPARE(data.readRegisters(50000, 1, out), 2);
        QCOMPARE(data.writeRegisters(50000, registers({0, 0})), 2);
        // The program registers are refused without programs, but the count at 59910 still
        // answers, with 0, so a master can find out that there are none.
        QCOMPARE(data.readRegisters(59910, 1, out), 0);
        QCOMPARE(words(out), QList<int>{0});
    }

    void statusRegisters()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        // Three of the first four blocks are of kind 8. The kind-15 block between them neither
        // counts at 59911 nor takes a status entry, so blocks[2] becomes the second entry.
        FixtureBlock blocks[6];
        add(data, blocks[0], 8);
        add(data, blocks[1], 15);
        add(data, blocks[2], 8);
        add(data, blocks[3], 8);
        blocks[2].program = 2;
        // Segment and status arrive as floats and are shown as integers: 3.9 is cut to segment 3,
        // not rounded to 4.
        const float values[7] = {3.9f, 10.5f, 2.5f, 80.0f, 7.5f, 55.25f, 1.0f};
        std::memcpy(blocks[2].values, values, sizeof values);
        data.pollBlocks();
        Modbus2Data out;
        QCOMPARE(data.readRegisters(59911, 1, out), 0);
        QCOMPARE(words(out), QList<int>{3});
        // The second status entry is the second kind-8 block.
        out.clear();
        // Entries are 20 registers apart from 59920, so the second is at 59940. It has three
        // integers and five floats, 3 + 5 * 2 = 13 registers, and puts the setpoint ahead of the
        // times although the block sends it after them.
        QCOMPARE(data.readRegisters(59940, 13, out), 0);
        const QList<int> second = QList<int>{2, 3, 1} + floatWords(55.25f) + floatWords(10.5f) + floatWords(2.5f)
                                  + floatWords(80.0f) + floatWords(7.5f);
        QCOMPARE(words(out), second);
        // Gaps inside an entry read 0; a fourth entry needs a fourth block.
        out.clear();
        // 59949 is 9 registers into the entry, where the remaining time begins. Two floats fill
        // 59949 to 59952, and the 7 registers up to 59959 are a gap.
        QCOMPARE(data.readRegisters(59949, 11, out), 0);
        const QList<int> tail = floatWords(80.0f) + floatWords(7.5f) + QList<int>{0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(words(out), tail);
        // 59952 is the second half of a float and so no valid start. 59980 begins the fourth
        // entry, which does not exist while there are three kind-8 blocks.
        QCOMPARE(data.readRegisters(59952, 1, out), 2);
        QCOMPARE(data.readRegisters(59980, 1, out), 2);
        add(data, blocks[4], 8);
        add(data, blocks[5], 8);
        out.clear();
        QCOMPARE(data.readRegisters(59980, 1, out), 0);
        out.clear();
        QCOMPARE(data.readRegisters(59911, 1, out), 0);
        QCOMPARE(words(out), QList<int>{5});
        // The fifth has no registers: the map ends with the fourth.
        QCOMPARE(data.readRegisters(59999, 1, out), 2);
        QCOMPARE(data.readRegisters(60000, 1, out), 2);
    }

    void writeRegisters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("exception");
        // Whether the write changes the program file and raises the change counts. A request can
        // succeed with exception 0 and still save nothing, when no value differs or no field can
        // be written.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("programs");

        const QString two = QStringLiteral("1:3[2 0 0 0,2 1 10 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]");
        QTest::newRow("equal setpoint") << "two" << 50058 << floatWords(10.0f) << 0 << false << two;
        QTest::newRow("other setpoint")
            << "two" << 50058 << floatWords(12.5f) << 0 << true
            << "1:3[2 0 0 0,2 1 12.5 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]";
        // Time is kept as a whole number, so the float 90.7 is cut to 90.
        QTest::newRow("time 90.7 stores 90")
            << "two" << 50060 << floatWords(90.7f) << 0 << true
            << "1:3[2 0 0 0,2 1 10 90,5 2 20 60];2:2[2 0 0 0,5 1 10 30]";
        // The register of the kind is passed over without an error, and the tracks after it are
        // still written: 0x3f is shown as 63.
        QTest::newRow("kind read-only, tracks written")
            << "two" << 50056 << QList<int>{9, 0x3f} << 0 << true
            << "1:3[2 0 0 0,2 63 10 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]";
        QTest::newRow("record count ignored") << "two" << 50004 << QList<int>{7} << 0 << false << two;
        // 0x4148 is the high word of 12.5. Without its low word the float is not complete, so the
        // setpoint stays as it was, but the request is not refused.
        QTest::newRow("lone high word") << "two" << 50058 << QList<int>{0x4148} << 0 << false << two;
        QTest::newRow("invalid start") << "two" << 50001 << floatWords(1.0f) << 2 << false << two;
        QTest::newRow("program 3 of two") << "two" << 51000 << floatWords(1.0f) << 2 << false << two;
        // 59911 is 50000 + 500 * 19 + 411 and so falls into the range of program 20. For writing
        // there are no status registers, and the file has two programs, hence exception 2.
        QTest::newRow("status registers are program 20") << "two" << 59911 << QList<int>{1} << 2 << false << two;
        QTest::newRow("skips gaps after the start")
            << "two" << 50004 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 0 << false << two;
    }
    void writeRegisters()
    {
        QFETCH(QString, file);
        QFETCH(int, start);
        QFETCH(QList<int>, values);
        QFETCH(int, exception);
        QFETCH(bool, saved);
        QFETCH(QString, programs);
        QVERIFY(m.useProgramFile(file));
        const QByteArray before = readTestFile(m.programFile());
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        FixtureBlock blocks[3];
        add(data, blocks[0], 8);
        add(data, blocks[1], 15);
        add(data, blocks[2], 8);
        QCOMPARE(data.writeRegisters(start, registers(values)), exception);
        QCOMPARE(dump(data), programs);
        // One changing write raises the count of each registered block by 1, whichever kind it is
        // and whichever program it has selected.
        for (const Prog3BlockEntry *entry : data.entries())
            QCOMPARE(int(entry->changeCount), saved ? 1 : 0);
        QCOMPARE(readTestFile(m.programFile()) != before, saved);
        if (saved) {
            // What was written reads back as what the registers show.
            Prog3Data again;
            QCOMPARE(again.loadProgramFile(), 0);
            QCOMPARE(dump(again), programs);
        }
    }

    void writeOverTwoProgramsSavesBoth()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("span")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        FixtureBlock block;
        add(data, block, 15);
        // Record 75's setpoint and time of program 1, then program 2's lower band.
        QCOMPARE(data.writeRegisters(50496, registers(floatWords(123.5f) + floatWords(45.0f) + floatWords(6.5f))), 0);
        // Three values in two programs changed, but the count goes up once for the request and not
        // once per value.
        QCOMPARE(int(data.entries().first()->changeCount), 1);
        const int first6503 = m.peer.positions.value(QStringLiteral("span")).first;
        const int first6505 = m.peer.positions.value(QStringLiteral("span")).second;
        QCOMPARE(peerRead(m.programFile(), first6505 + 18 * 74, QStringLiteral(">HHhhhfi")),
                 QStringLiteral("6505 7 74 2 10 123.5 45"));
        // The bands of the second 6503 record: the lower one is new, and the upper one keeps its
        // 8.0 because the request ended before it.
        QCOMPARE(peerRead(m.programFile(), first6503 + 18 + 10, QStringLiteral(">ff")), QStringLiteral("6.5 8.0"));
    }

    void pushAndPoll()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        FixtureBlock prog1, prog1data, prog3;
        add(data, prog1, 8);
        add(data, prog1data, 15);
        add(data, prog3, 19);
        // One block of kind 19 is enough to switch the data to the channel model. Kind 5 is no
        // programmer, so it is refused with -1 and leaves no entry.
        QVERIFY(data.channelModel());
        QCOMPARE(data.registerBlock(&prog1, 5, fixtureRequest), -1);
        QCOMPARE(data.entries().size(), 3);

        // Before the first poll no entry has a program, so the push carries handle 0 and change
        // count 0. It is sent all the same, once to each block.
        data.pushProgramData();
        for (FixtureBlock *b : {&prog1, &prog1data, &prog3}) {
            QCOMPARE(b->pushes, 1);
            QCOMPARE(b->handle, 0u);
            QCOMPARE(b->changeCount, 0);
        }

        // Selection: the block's program reaches it with the next push.
        prog1.program = 2;
        // In the order of FixtureBlock::values. The status of -1.5 is cut towards zero and becomes
        // -1.
        const float values[7] = {2.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, -1.5f};
        std::memcpy(prog1.values, values, sizeof values);
        prog1data.program = 1;
        prog3.program = 0;
        prog3.channel = {4, 2, 7, 3, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f};
        data.pollBlocks();
        // The entry pointer is used until the end of the test, so the later polls have to update
        // this same entry and not replace it.
        const Prog3BlockEntry *e1 = data.entries().at(0);
        QCOMPARE(e1->program, 2);
        QCOMPARE(e1->segment, 2);
        QCOMPARE(e1->status, -1);
        QCOMPARE(e1->setpoint, 5.0f);
        QCOMPARE(e1->programNetTime, 1.0f);
        QCOMPARE(e1->segmentRemainingTime, 4.0f);
        QCOMPARE(data.entries().at(1)->program, 1);
        QCOMPARE(data.channelStatus().size(), 1);
        const Prog3ChannelStatus &s = data.channelStatus().first();
        QCOMPARE(s.program, std::int16_t(4));
        QCOMPARE(s.state, std::int16_t(3));
        QCOMPARE(s.segmentRemainingTime, 14.0f);
        data.pushProgramData();
        QCOMPARE(prog1.handle, Prog3Data::handleOf(data.programs().at(1).data));
        QCOMPARE(prog1data.handle, Prog3Data::handleOf(data.programs().at(0).data));
        // The program the kind-19 block reports for itself is 0, so its handle stays 0. The 4 in
        // its channel status is not used to select a program.
        QCOMPARE(prog3.handle, 0u);
        // The handle leads to the program in the arena.
        const auto *seen = reinterpret_cast<const Prog3ProgramData *>(rntmArena().pointer(prog1.handle));
        QCOMPARE(int(seen->number), 2);
        QCOMPARE(int(seen->count), 2);

        // A program that does not exist: no program, no handle.
        prog1.program = 7;
        data.pollBlocks();
        QCOMPARE(e1->program, 0);
        data.pushProgramData();
        QCOMPARE(prog1.handle, 0u);

        // An empty answer changes nothing.
        prog1.answer = false;
        prog1.program = 1;
        // The block would now select program 1, which exists. Because its answer has length 0, the
        // entry keeps the 0 from the poll before.
        data.pollBlocks();
        QCOMPARE(e1->program, 0);

        // The save flag: every change count once, and program 1 to the file.
        const QByteArray before = readTestFile(m.programFile());
        // Changed in the arena directly, past the registers, so neither the file nor a change
        // count knows of it until the flag is polled.
        prog3Record(data.programs().at(0).data, 2)->setpoint = 77.0f;
        prog1data.saveFlag = 1;
        // The flag comes from prog1data, which has program 1 selected, and so program 1 is the one
        // written. The changed record is the second 6505, 18 bytes after the first.
        data.pollBlocks();
        for (const Prog3BlockEntry *entry : data.entries())
            QCOMPARE(int(entry->changeCount), 1);
        QVERIFY(readTestFile(m.programFile()) != before);
        const int first6505 = m.peer.positions.value(QStringLiteral("two")).second;
        QCOMPARE(peerRead(m.programFile(), first6505 + 18, QStringLiteral(">HHhhhfi")),
                 QStringLiteral("6505 7 1 2 1 77.0 30"));
        // The new count reaches the other blocks with the next push, and that is how they learn
        // that another block changed a program. prog1 gets it although it no longer answers polls.
        data.pushProgramData();
        QCOMPARE(prog1.changeCount, 1);
        QCOMPARE(prog3.changeCount, 1);
    }

    void channelModelTakesTheRegisters()
    {
        QVERIFY(m.useProgramFile(QStringLiteral("two")));
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        FixtureBlock prog3;
        add(data, prog3, 19);
        Modbus2Data out;
        // The result is not looked at: with no image loaded the channel model may refuse the read.
        // What counts is that the segment list's record count of 3 does not appear.
        data.readRegisters(50004, 1, out);
        QVERIFY(words(out) != QList<int>{3});
        const QByteArray before = readTestFile(m.programFile());
        data.writeRegisters(50058, registers(floatWords(12.5f)));
        QCOMPARE(dump(data), QStringLiteral("1:3[2 0 0 0,2 1 10 30,5 2 20 60];2:2[2 0 0 0,5 1 10 30]"));
        QCOMPARE(readTestFile(m.programFile()), before);
        // Clearing gives the registers back to the segment list.
        data.clear();
        QVERIFY(!data.channelModel());
        QVERIFY(data.entries().isEmpty());
        QVERIFY(data.channelStatus().isEmpty());
        QVERIFY(data.programs().isEmpty());
    }
};

// The controller with the real programmer blocks: the engineering's "0.prg"
// becomes the program file, the blocks register, and their programs reach
// them through the arena.
class TestProg3Device : public QObject
{
    Q_OBJECT

    class TestClock : public RuntimeClock
    {
    public:
        // Time moves only when a test adds to now, so each tick sees exactly the step it was given
        // and waiting times don't depend on the machine.
        qint64 nowMs() const override { return now; }
        qint64 now = 1000000;
    };

    std::unique_ptr<EnginePlugins> m_plugins;
    PeerFiles m_peer;

    QString peerFile(const QString &name) const { return m_peer.folder + QLatin1Char('/') + name; }

private slots:
    // Runs once for the class, so both tests share the plugins and the peer files. Each test
    // empties its own data folder. The peer's "prg" mode is not needed, since the program file
    // comes out of the engineering container.
    void initTestCase()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksProg.so"),
                            m_plugins->pluginPath(QStringLiteral("BlocksProg"))));
        m_peer.folder = m_plugins->root() + QStringLiteral("/peer");
        QVERIFY(QDir().mkpath(m_peer.folder));
        QVERIFY(runPeerInto(m_peer, QStringLiteral("cgf")));
        QVERIFY(runPeerInto(m_peer, QStringLiteral("qdf"),
                            {QString::number(ModbusCrypt::builtInKey()), QStringLiteral(CRYPT_PEER_DIR)}));
    }

    // Released here and not with the test object, so that the plugins are gone before anything
    // else runs.
    void cleanupTestCase() { m_plugins.reset(); }

    void programmersGetTheirPrograms()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=BlocksProg\n"));
        FileStorage *storage = FileStorage::instance();
        // The same number goes to controller.init below, so that the controller works in the
        // folder prepared here.
        storage->init(2);
        QDir(storage->dataDir()).removeRecursively();
        storage->init(2);
        QVERIFY(QFile::copy(peerFile(QStringLiteral("device.qdf")), storage->engineeringFile()));

        RuntimeController controller;
        TestClock clock;
        controller.init(2);
        // Set before initRuntime, so that the runtime starts on the test's time and not on the
        // real clock.
        controller.setClock(&clock);
        controller.initRuntime();
        controller.startRuntime();
        QCOMPARE(rntmInstanceCount(), 2);
        Prog3Data *data = controller.programData();
        QVERIFY(data);
        // The program file did not exist before the start. Its content shows that the load took
        // "0.prg" from the engineering and deciphered it.
        QCOMPARE(readTestFile(storage->programFile()), readTestFile(peerFile(QStringLiteral("plain.prg"))));
        QCOMPARE(data->programs().size(), 2);
        QCOMPARE(data->entries().size(), 2);
        QCOMPARE(data->entries().at(0)->kind, 8);
        QCOMPARE(data->entries().at(1)->kind, 15);

        // 6405: the number of programs and the third value of the file.
        const char query[] = {char(0x19), char(0x05), 0, 0};
        QCOMPARE(rntmCommand(query, sizeof query), 0);
        QCOMPARE(QByteArray(rntmResponseBuffer() + RntmAnswerOffset, 4), QByteArray("\x00\x02\x00\x09", 4));

        // PROG1DATA selects program 1 (its parameter), gets it with the next
        // push and shows record 2 (segment 1) on its outputs.
        for (int i = 0; i < 4; ++i) {
            clock.now += 100;
            controller.tick();
        }
        QCOMPARE(data->entries().at(1)->program, 1);
        float setpoint = 0, time = 0;
        QCOMPARE(rntmGetFloat(2, 3, 6, &setpoint), 0);
        QCOMPARE(rntmGetFloat(2, 3, 7, &time), 0);
        QCOMPARE(setpoint, 10.0f);
        QCOMPARE(time, 30.0f);
        Modbus2Data out;
        QCOMPARE(data->readRegisters(59910, 2, out), 0);
        // Two programs, but a block count of 1: the kind-15 block is registered and not counted
        // here.
        QCOMPARE(words(out), (QList<int>{2, 1}));

        // A generator file with its marker is taken over; one without is not.
        const QString temp = storage->programContainerTempFile();
        QVERIFY(QFile::copy(peerFile(QStringLiteral("notst.cgf")), temp));
        controller.slotDownloadProg3();
        QVERIFY(!QFile::exists(storage->programContainerFile()));
        // A refused delivery may still lie in the temp place, and the copy below would fail on an
        // existing file.
        QFile::remove(temp);
        QVERIFY(QFile::copy(peerFile(QStringLiteral("gen.cgf")), temp));
        controller.slotDownloadProg3();
        QCOMPARE(readTestFile(storage->programContainerFile()), readTestFile(peerFile(QStringLiteral("gen.cgf"))));
        clock.now += 100;
        controller.tick();

        // A download drops the program file, so that the next load extracts
        // the new one.
        controller.slotDownload();
        QVERIFY(!QFile::exists(storage->programFile()));
    }

    // A PROG3 registered in the controller hands registers 40000..59999 to
    // the channel-model store, which the generator file's image filled, and
    // a device change made there reaches the generator file.
    void channelModelRegistersReachTheStore()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=BlocksProg\n"));
        FileStorage *storage = FileStorage::instance();
        storage->init(3);
        QDir(storage->dataDir()).removeRecursively();
        storage->init(3);
        QVERIFY(QFile::copy(peerFile(QStringLiteral("channel.qdf")), storage->engineeringFile()));
        // Put straight into its final place and not delivered through the temp file, so that the
        // controller finds it at its start and loads the image.
        QVERIFY(QFile::copy(peerFile(QStringLiteral("channel.cgf")), storage->programContainerFile()));

        RuntimeController controller;
        TestClock clock;
        controller.init(3);
        controller.setClock(&clock);
        controller.initRuntime();
        controller.startRuntime();
        QCOMPARE(rntmInstanceCount(), 1);
        Prog3Data *data = controller.programData();
        QVERIFY(data);
        QCOMPARE(data->entries().size(), 1);
        QCOMPARE(data->entries().at(0)->kind, 19);

        struct Read {
            int start, count;
            QList<int> values;
        };
        const QList<int> ten = floatWords(10.0f);
        // Each row is one read and the registers it must give. A float such as the setpoint 10.0
        // takes the two words in ten, and the 32-bit time in the row of 42015 takes {0, 30}.
        const QList<Read> reads{
            {40000, 2, {1, 0}},                             // channels of programs 1 and 2
            {40020, 1, {3}},                                // segments of the first channel
            {40040, 1, {1}},                                // one channel programmer
            {41000, 10, {1, 2, 0, 0, 0, 0, 0, 0, 600, 1}},  // program 1's header
            {42015, 5, {2, ten[0], ten[1], 0, 30}},         // segment 2: type, setpoint, time
            {50000, 1, {0}},                                // segments, not the segment-list programs
        };
        for (const Read &r : reads) {
            Modbus2Data out;
            QCOMPARE(data->readRegisters(r.start, r.count, out), 0);
            QCOMPARE(words(out), r.values);
        }
        Modbus2Data out;
        QCOMPARE(data->readRegisters(39999, 1, out), 2);
        // Two ways of refusing: exception 3, illegal data value, for a 0 at the start of the
        // program header, and exception 2, illegal data address, for the count at 40000, which
        // can't be written.
        QCOMPARE(data->writeRegisters(41000, registers({0})), 3);
        QCOMPARE(data->writeRegisters(40000, registers({1})), 2);

        // The time of segment 2, changed through the registers, reaches the
        // file in place after the write-back's wait.
        QCOMPARE(data->writeRegisters(42018, registers({0, 90})), 0);
        out.clear();
        QCOMPARE(data->readRegisters(42018, 2, out), 0);
        QCOMPARE(words(out), (QList<int>{0, 90}));
        const qint64 image = m_peer.images.value(QStringLiteral("channel")).first;
        const qint64 time = image + 768 + 24 + 12;
        // Right after the write the file still has 30, although the registers already show 90: the
        // store changes at once and the file later.
        QCOMPARE(peerRead(storage->programContainerFile(), time, QStringLiteral("<i")).trimmed(), QStringLiteral("30"));
        // Ten ticks of 100 ms take the test clock on by one second, enough for the waiting change
        // to be written.
        for (int i = 0; i < 10; ++i) {
            clock.now += 100;
            controller.tick();
        }
        QCOMPARE(peerRead(storage->programContainerFile(), time, QStringLiteral("<i")).trimmed(), QStringLiteral("90"));
        // The store outlives the controller's test, so it is emptied and its file name taken away
        // before other tests run.
        prog3ClearImages();
        prog3SetImageFile(QString(), 0, 0);
    }
};

// The classes with Q_OBJECT are defined in this source file, so their generated meta-object code
// has to be included here as tst_program.moc. It stands after the classes because it needs their
// full definitions.
ZEB_TEST_CLASS(TestProg3Files)
ZEB_TEST_CLASS(TestProg3Data)
ZEB_TEST_CLASS(TestProg3Device)
#include "tst_program.moc"
