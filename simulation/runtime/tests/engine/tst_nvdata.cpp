// The non-volatile data file: the block services over the image, the file's
// load, format and save, damaged and hostile files, and an independent
// python reader (zlib.crc32) of what the runtime wrote.

#include "nvdata.h"
#include "blockengine.h"
#include "blockengine_p.h"
#include "blockvalues.h"
#include "enginefixture.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the non-volatile image in memory and its file on disk. The services work on one global
// image, a path and a dirty flag, so init() empties the folder, clears the path and loads an empty
// image before each test. Blocks reserve a record, then write or read it, and a save puts the
// whole image into the file. A load restores the bytes but starts the used size at 8 again, so the
// same reservations must be repeated in the same order to find the old records. The python peer
// judges the files without using the runtime's code.
const QString peerScript = QStringLiteral(FIXTURE_SOURCE_DIR "/nvdata_peer.py");

// A 12-byte record: CRC, then "hello" and padding.
struct Record {
    // The CRC bytes start as zeros and are filled in by nvWrite(), so a record that was written
    // once differs from a fresh one in its first four bytes.
    unsigned char bytes[12] = {0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0};
};

} // namespace

class TestNvData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("device.hrf")); }
    // The encoded name is a temporary that lives until the end of this statement.
    void usePath(const QString &file) { nvSetPath(QFile::encodeName(file).constData()); }

    // Image with one "hello" record at 8, saved to path().
    void saveOneRecord()
    {
        // The path is set before the format, so format and save belong to the same file. The
        // image's first 8 bytes are its header, the CRC and then the used size, which is why the
        // first record gets offset 8 and the used size ends at 20.
        usePath(path());
        nvFormat();
        int offset = 0;
        QCOMPARE(nvAlloc(12, &offset), 0);
        QCOMPARE(offset, 8);
        Record record;
        QCOMPARE(nvWrite(12, offset, record.bytes), 0);
        QCOMPARE(nvSave(), 0);
    }

    // After a load: is the record of saveOneRecord there again?
    int readBack(Record *into)
    {
        // A load leaves the used size at 8, so this reservation of 12 bytes gets offset 8 again,
        // exactly where saveOneRecord() put its record. Without it the read would lie past the
        // used size and answer 2.
        int offset = 0;
        nvAlloc(12, &offset);
        return nvRead(12, offset, into->bytes);
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // The path is cleared first, so this load finds no file and leaves an empty, clean image.
        // The next test does not see records or a dirty flag of the one before.
        nvSetPath(nullptr);
        nvLoad();
    }
    void cleanupTestCase() { nvSetPath(nullptr); }

    void crc32()
    {
        QCOMPARE(nvCrc32("123456789", 9), 0xCBF43926u);
        // A length of zero or less reads nothing and gives 0.
        QCOMPARE(nvCrc32("123456789", 0), 0u);
        QCOMPARE(nvCrc32("123456789", -3), 0u);
    }

    void allocation_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("offset");
        // The free size must stay above zero: 32760 bytes are free in the empty image, and a
        // request for all of them is refused while 32759 pass. After a record of 100 bytes the
        // limit moves to 32659, and that record starts at 8 + 100 = 108.
        QTest::newRow("exactly the free size fails") << 0 << 32760 << 1 << -1;
        QTest::newRow("one less fits") << 0 << 32759 << 0 << 8;
        QTest::newRow("after a record") << 100 << 32660 << 1 << -1;
        QTest::newRow("after a record, one less") << 100 << 32659 << 0 << 108;
        QTest::newRow("zero length") << 0 << 0 << 0 << 8;
        QTest::newRow("negative length") << 0 << -4 << 1 << -1;
    }
    void allocation()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, result);
        QFETCH(int, offset);
        int at = 0;
        if (first)
            QCOMPARE(nvAlloc(first, &at), 0);
        const int used = nvUsedSize(), free = nvFreeSize();
        // A value that no row expects shows that nvAlloc() writes the offset in both cases, -1
        // when it refuses.
        at = 1234;
        QCOMPARE(nvAlloc(second, &at), result);
        QCOMPARE(at, offset);
        // A refused request must not move the sizes; a granted one moves both by exactly its
        // length, without rounding.
        if (result) {
            QCOMPARE(nvUsedSize(), used);
            QCOMPARE(nvFreeSize(), free);
        } else {
            QCOMPARE(nvUsedSize(), used + second);
            QCOMPARE(nvFreeSize(), free - second);
        }
    }

    void recordRange_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("result");
        // Used part: 8 … 28 (two records of 12 and 8 bytes).
        QTest::newRow("first record") << 12 << 8 << 0;
        QTest::newRow("last record up to the used size") << 8 << 20 << 0;
        QTest::newRow("offset -1") << 12 << -1 << 2;
        QTest::newRow("other negative offset") << 12 << -8 << 2;
        // 17 + 12 = 29, one more than the 28 bytes in use. The last valid row above ends at 20 + 8
        // = 28.
        QTest::newRow("one byte past the used size") << 12 << 17 << 2;
        QTest::newRow("offset at the used size") << 4 << 28 << 2;
        // 0x7fffffff + 8 does not fit into an int, so a range check that simply added the two
        // would overflow. The answer has to be 2 like for other bad ranges.
        QTest::newRow("huge length") << 0x7fffffff << 8 << 2;
        QTest::newRow("shorter than its CRC") << 3 << 8 << 2;
    }
    void recordRange()
    {
        QFETCH(int, length);
        QFETCH(int, offset);
        QFETCH(int, result);
        int at = 0;
        nvAlloc(12, &at);
        nvAlloc(8, &at);
        QCOMPARE(nvUsedSize(), 28);
        std::vector<unsigned char> buffer(64, 'x');
        // A deep copy of the whole image, so that a refused write is caught wherever it might have
        // changed a byte.
        const QByteArray before(reinterpret_cast<const char *>(nvImage()), NvImageSize);
        QCOMPARE(nvWrite(length, offset, buffer.data()), result);
        if (result) {
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(nvImage()), NvImageSize), before);
            QVERIFY(!nvDirty());
        }
        // The filler shows that a refused read leaves the caller's buffer alone.
        std::vector<unsigned char> out(64, 0xee);
        QCOMPARE(nvRead(length, offset, out.data()), result);
        // The write has put the CRC into buffer as well, so the full length can be compared, CRC
        // included.
        if (result == 0)
            QCOMPARE(std::memcmp(out.data(), buffer.data(), std::size_t(length)), 0);
        else
            QCOMPARE(out[0], (unsigned char)0xee);
    }

    void writeMarksDirtyOnce()
    {
        int at = 0;
        nvAlloc(12, &at);
        Record record;
        // Reserving a record does not make the image dirty; only the write below does.
        QVERIFY(!nvDirty());
        QCOMPARE(nvWrite(12, at, record.bytes), 0);
        QVERIFY(nvDirty());
        // The caller's record gets its CRC.
        QCOMPARE(std::memcmp(record.bytes, nvImage() + at, 12), 0);
        QVERIFY(record.bytes[0] | record.bytes[1] | record.bytes[2] | record.bytes[3]);
        QCOMPARE(nvSave(), 0); // no path: nothing written, dirty cleared
        QVERIFY(!nvDirty());
        // This record has the same text but zeros for its CRC. The write computes the CRC before
        // it compares with the image, finds no difference and leaves the image clean.
        Record same;
        QCOMPARE(nvWrite(12, at, same.bytes), 0);
        QVERIFY(!nvDirty());
        // Byte 5 is the "e" of the text, so one changed byte is enough to make the image dirty
        // again.
        same.bytes[5] = 'a';
        QCOMPARE(nvWrite(12, at, same.bytes), 0);
        QVERIFY(nvDirty());
    }

    void damagedRecordAnswers3()
    {
        int at = 0;
        nvAlloc(12, &at);
        Record record, out;
        QCOMPARE(nvRead(12, at, out.bytes), 3); // never written: zeros, CRC 0 is not the CRC of zeros
        QCOMPARE(nvWrite(12, at, record.bytes), 0);
        QCOMPARE(nvRead(12, at, out.bytes), 0);
        // Flips one bit of the text directly in the image, past nvWrite(), so that the stored CRC
        // no longer fits. The read then answers 3 and hands out none of the damaged bytes.
        const_cast<unsigned char *>(nvImage())[at + 6] ^= 1;
        std::memset(out.bytes, 0xee, sizeof out.bytes);
        QCOMPARE(nvRead(12, at, out.bytes), 3);
        QCOMPARE(out.bytes[0], (unsigned char)0xee);
    }

    void saveOnlyWhenDirty()
    {
        saveOneRecord();
        // With the file gone, a save of a clean image shows itself: it answers 0 and must not
        // create the file again. One changed byte then makes the next save write the complete
        // image.
        QVERIFY(QFile::remove(path()));
        QCOMPARE(nvSave(), 0);
        QVERIFY(!QFileInfo::exists(path()));
        Record record;
        record.bytes[4] = 'j';
        QCOMPARE(nvWrite(12, 8, record.bytes), 0);
        QCOMPARE(nvSave(), 0);
        QCOMPARE(QFileInfo(path()).size(), qint64(NvImageSize));
    }

    void saveFailureKeepsTheChange()
    {
        usePath(m_dir.filePath(QStringLiteral("missing/folder/device.hrf")));
        nvFormat();
        QVERIFY(nvDirty());
        // The folder does not exist, so the save fails. The dirty flag has to survive that, or the
        // change would not be tried again at a later save.
        QCOMPARE(nvSave(), -1);
        QVERIFY(nvDirty());
    }

    void pythonReadsTheFile()
    {
        saveOneRecord();
        int at = 0;
        QCOMPARE(nvAlloc(40, &at), 0);
        QByteArray second(40, 'z');
        QCOMPARE(nvWrite(40, at, second.data()), 0);
        QCOMPARE(nvSave(), 0);
        // The peer gets pairs of offset and length. The second record follows the first at 8 + 12
        // = 20 and ends at 60, the used size it has to report.
        QCOMPARE(runPeer(ZebTest::systemPython(), {peerScript, "check", path(), "8", "12", "20", "40"}), QStringLiteral("ok used 60"));
    }

    void usedSizeFiveIsCheckedOverTheWholeImage_data()
    {
        QTest::addColumn<bool>("match");
        QTest::addColumn<bool>("loaded");
        // A stored used size of 5 is smaller than the 8-byte header. The CRC that counts then
        // covers everything behind the CRC field, 32768 - 4 = 32764 bytes, and not the 5 - 4 = 1
        // byte that the size would give.
        QTest::newRow("CRC over 32764 bytes: kept") << true << true;
        QTest::newRow("CRC over 1 byte: formatted") << false << false;
    }
    void usedSizeFiveIsCheckedOverTheWholeImage()
    {
        QFETCH(bool, match);
        QFETCH(bool, loaded);
        QStringList arguments{peerScript, "used5", path()};
        if (match)
            arguments << "match";
        QCOMPARE(runPeer(ZebTest::systemPython(), arguments), QStringLiteral("written"));
        usePath(path());
        nvLoad();
        QCOMPARE(nvUsedSize(), 8);
        QCOMPARE(std::memcmp(nvImage() + 100, "abcd", 4) == 0, loaded);
        // A kept file is not rewritten by the load, so the peer still finds the 5 in it, while a
        // formatted one already holds a valid empty image.
        QCOMPARE(runPeer(ZebTest::systemPython(), {peerScript, "check", path()}),
                 loaded ? QStringLiteral("used 5") : QStringLiteral("ok used 8"));
    }

    // Damaged and hostile files: each is either loaded whole or formatted
    // (a fresh empty file, the image empty); nothing outside the file changes.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("intact") << "intact" << true;
        // Byte 1000 lies behind the used size of 20, which the CRC does not cover, so the file
        // still loads.
        QTest::newRow("byte past the used part changed") << "pastused" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("header only") << "header" << false;
        QTest::newRow("one byte short") << "short" << false;
        QTest::newRow("one byte too long") << "long" << false;
        QTest::newRow("1 MiB") << "huge" << false;
        QTest::newRow("header CRC wrong") << "crc" << false;
        QTest::newRow("record byte changed") << "data" << false;
        QTest::newRow("used size 0xffffffff") << "usedhuge" << false;
        QTest::newRow("used size 0") << "usedzero" << false;
        QTest::newRow("all 0xff") << "ff" << false;
        QTest::newRow("folder") << "folder" << false;
        // The target is a valid file, and still the load must not follow the link: it formats and
        // puts a plain file in the link's place.
        QTest::newRow("link to an intact file") << "link" << false;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("foreign owner") << "foreign" << false;
    }
    void hostileFiles()
    {
        QFETCH(QString, damage);
        QFETCH(bool, loaded);
        saveOneRecord();
        QByteArray file = readTestFile(path());
        QCOMPARE(file.size(), NvImageSize);
        const QString elsewhere = m_dir.filePath(QStringLiteral("other.hrf"));
        const QByteArray original = file;
        QVERIFY(writeTestFile(elsewhere, file));
        // Writes four bytes in the machine's own byte order, as the used size at offset 4 is
        // stored.
        auto poke = [&file](int at, std::uint32_t value) { std::memcpy(file.data() + at, &value, 4); };

        // Each case changes one thing only. Byte 12 is the first letter of the record at 8, behind
        // its 4-byte CRC, so changing it breaks the checks of the file.
        if (damage == "pastused") file[1000] = 'q';
        else if (damage == "empty") file.clear();
        else if (damage == "header") file.truncate(8);
        else if (damage == "short") file.chop(1);
        else if (damage == "long") file.append('\0');
        else if (damage == "huge") file.append(QByteArray(1 << 20, '\0'));
        else if (damage == "crc") file[0] = char(file[0] ^ 1);
        else if (damage == "data") file[12] = 'H';
        else if (damage == "usedhuge") poke(4, 0xffffffffu);
        else if (damage == "usedzero") poke(4, 0);
        else if (damage == "ff") file.fill(char(0xff));
        if (damage != "intact")
            QVERIFY(writeTestFile(path(), file));
        // These cases need the name itself to be free. The file was written just above, so the
        // removal has something to remove.
        if (damage == "missing" || damage == "folder" || damage == "link" || damage == "dangling" || damage == "fifo")
            QVERIFY(QFile::remove(path()));
        if (damage == "folder")
            QVERIFY(QDir().mkdir(path()));
        if (damage == "link")
            QVERIFY(QFile::link(elsewhere, path()));
        if (damage == "dangling")
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), path()));
        // Opening a pipe for reading normally blocks until a writer comes, so a load that just
        // opened the path would hang here.
        if (damage == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        if (damage == "foreign") {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another owner");
            QCOMPARE(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
        }

        // The image of saveOneRecord() is still in memory. Loading without a path empties it, so a
        // record found below can only come from the file.
        nvSetPath(nullptr);
        nvLoad(); // an empty image between the runs
        usePath(path());
        nvLoad();
        QCOMPARE(nvUsedSize(), 8);
        Record out;
        const int result = readBack(&out);
        if (loaded) {
            QCOMPARE(result, 0);
            QCOMPARE(std::memcmp(out.bytes + 4, "hello", 5), 0);
            QVERIFY(!nvDirty());
            return;
        }
        // The zeroed record does not match its CRC field of zeros, so an empty image answers 3 and
        // not 0.
        QCOMPARE(result, 3);
        for (int i = 0; i < NvImageSize; ++i)
            if (nvImage()[i] != 0 && i >= 8)
                QFAIL(qPrintable(QStringLiteral("image byte %1 not empty").arg(i)));
        // A folder is not replaced by a file. The formatted image could not be saved, so it stays
        // dirty.
        if (damage == "folder") {
            QVERIFY(QFileInfo(path()).isDir());
            QVERIFY(nvDirty()); // saved again at the next chance
            return;
        }
        // For the other damaged files the load has already saved the empty image, which leaves it
        // clean.
        QVERIFY(!nvDirty());
        const QFileInfo info(path());
        QVERIFY(info.isFile() && !info.isSymLink());
        QCOMPARE(info.ownerId(), uint(::geteuid()));
        QCOMPARE(runPeer(ZebTest::systemPython(), {peerScript, "check", path()}), QStringLiteral("ok used 8"));
        // The file a link pointed at is never written.
        QCOMPARE(readTestFile(elsewhere), original);
    }

    // BlocksVar's AOUTH keeps its value in a record of its own: written by a
    // tool write, saved, and read back by the next engineering load.
    void realBlockKeepsItsValue()
    {
        auto plugins = std::make_unique<EnginePlugins>();
        QVERIFY(plugins->isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksVar.so"), plugins->pluginPath("BlocksVar")));
        usePath(path());
        // Runs the same steps before and after the save. The image is loaded and the store inputs
        // are set before rntmInitAll(), after which the two instances together hold 24 bytes of
        // records. The same instances in the same order get the same offsets again.
        auto load = [&]() {
            QVERIFY(plugins->startEngine({"BlocksVar"}));
            rntmSystemArea()->nvAvailable = 1;
            nvLoad();
            QCOMPARE(rntmSetCapacity(2), 0);
            QVERIFY(rntmAddInstance(911) >= 0);
            QVERIFY(rntmAddInstance(911) >= 0);
            QCOMPARE(rntmAllocateInstances(), 0);
            QCOMPARE(rntmSetInt(1, 0, 1, 1), 0); // store: yes
            QCOMPARE(rntmSetInt(2, 0, 1, 1), 0);
            rntmInitAll();
        };
        load();
        QCOMPARE(nvUsedSize(), 8 + 2 * 12);
        QCOMPARE(rntmSetFloat(2, 1, 0, 42.5f), 0);
        QVERIFY(nvDirty());
        QCOMPARE(nvSave(), 0);
        // Instance 2 has the second 12-byte record, at 8 + 12 = 20. After the second load its
        // value is back, and instance 1 still has 0.
        QCOMPARE(runPeer(ZebTest::systemPython(), {peerScript, "check", path(), "20", "12"}), QStringLiteral("ok used 32"));

        load();
        float value = 0;
        QCOMPARE(rntmGetFloat(2, 0, 0, &value), 0);
        QCOMPARE(value, 42.5f);
        QCOMPARE(rntmGetFloat(1, 0, 0, &value), 0);
        QCOMPARE(value, 0.0f);
        plugins.reset();
    }

    void servicesBesideTheSystemArea()
    {
        rntmInit();
        const BlockServices &services = ::services(&rntmState.context.area);
        QVERIFY(services.nvAlloc == &nvAlloc);
        QVERIFY(services.nvRead == &nvRead);
        QVERIFY(services.nvWrite == &nvWrite);
    }
};

ZEB_TEST_CLASS(TestNvData)
#include "tst_nvdata.moc"
