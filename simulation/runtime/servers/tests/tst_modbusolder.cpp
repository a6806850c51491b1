// The older family's byte buffer, and its file service: directly against a
// temporary root, and through a TCP server to a libmodbus client.
#include "peerrunner.h"

#include "modbus2data.h"
#include "modbus2serverhandler.h"
#include "modbus2tcpserver.h"
#include "modbusdata.h"
#include "modbusfileserver.h"

#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <modbus/modbus.h>

#include <cmath>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Argument data of the file operations.
ModbusData textArg(const QString &name)
{
    ModbusData d;
    d.addText(name);
    return d;
}

// Six bytes, offset then length: readArg(2, 3) gives 00000002 0003. The cast keeps the bits of
// offsets above the int range.
ModbusData readArg(quint32 offset, int length)
{
    ModbusData d;
    d.addLong(int(offset));
    d.addShort(length);
    return d;
}

// The length word holds the real byte count; the pad that fills up the last register is not
// counted. writeArg(8, "abc") gives 00000008 0003 616263 00.
ModbusData writeArg(quint32 offset, const QByteArray &bytes)
{
    ModbusData d;
    d.addLong(int(offset));
    d.addShort(bytes.size());
    d.addData(bytes);
    if (bytes.size() & 1)
        d.addByte(0);
    return d;
}

// Creates the folders above the file and replaces what an existing file held. Gives false when the
// file cannot be opened or not all bytes are taken.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Serves function 23 through the file service, the way the device's and the
// tool's servers forward it.
class FileForwarder : public Modbus2ServerHandler
{
public:
    // The service is not owned and has to outlive the forwarder.
    explicit FileForwarder(ModbusFileServer *files)
        : m_files(files)
    {
    }
    // Copies the request's bytes into the older buffer type, lets the file service answer and
    // appends the result. A file operation that fails still counts as 0 here, since its status
    // travels in the answer's first word; 2 is for addresses that are no file request, and then
    // the response is left as it was.
    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress, Modbus2Data &data,
                  const Modbus2Context &) override
    {
        ModbusData answer;
        ModbusData args(static_cast<const QByteArray &>(data));
        const int result = m_files->handleRequest(readAddress, readCount, answer, writeAddress, args);
        if (result == 0)
            response.append(answer.data());
        return result == 0 ? 0 : 2;
    }

private:
    ModbusFileServer *m_files;
};

} // namespace

// Checks the buffer's two ways of reading: index -1 reads at the cursor and moves it on, while an
// index from 0 up reads there and leaves the cursor alone.
class TestModbusData : public QObject
{
    Q_OBJECT

private slots:
    // All values are compared as double, which holds each byte, short, long and float of the rows
    // exactly.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("cursor"); // after the read, from 0
        QTest::newRow("signed byte") << hex("ff") << "byte" << -1 << -1.0 << 1;
        QTest::newRow("byte at index") << hex("0005") << "byte" << 1 << 5.0 << 0;
        // 0xfffe is 65534 unsigned; as a signed 16-bit word it is -2.
        QTest::newRow("short sign-extended") << hex("fffe") << "short" << -1 << -2.0 << 2;
        // High byte first: 1 * 256 + 2 = 258.
        QTest::newRow("short big-endian") << hex("0102") << "short" << 0 << 258.0 << 0;
        QTest::newRow("long") << hex("00010002") << "long" << -1 << 65538.0 << 4;
        QTest::newRow("negative long") << hex("ffffffff") << "long" << -1 << -1.0 << 4;
        QTest::newRow("float") << hex("3fc00000") << "float" << -1 << 1.5 << 4;
        // The cursor moves by the full width of the type even when the data ends before it, here
        // to 2 with one byte present.
        QTest::newRow("short past the end reads 0, cursor moves") << hex("01") << "short" << -1 << 0.0 << 2;
        // A value that is only partly there is not put together from the rest: three of four bytes
        // give 0.
        QTest::newRow("long half inside") << hex("010203") << "long" << 0 << 0.0 << 0;
        QTest::newRow("index beyond") << hex("0102") << "short" << 7 << 0.0 << 0;
        QTest::newRow("float past the end") << hex("3fc0") << "float" << -1 << 0.0 << 4;
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(int, cursor);
        ModbusData d(bytes);
        double got = 0;
        if (op == "byte")
            got = d.getByte(index);
        else if (op == "short")
            got = d.getShort(index);
        else if (op == "long")
            got = d.getLong(index);
        else
            got = d.getFloat(index);
        QCOMPARE(got, value);
        QCOMPARE(d.pos(), cursor);
    }

    // The cursor moves by what the length word says, 2 + length + pad, and not by what could be
    // read. The text itself is cut to the bytes present.
    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::newRow("even") << hex("00026869") << "hi" << 4;
        // 2 + 3 + 1 pad = 6, so the next read would start at the ff.
        QTest::newRow("odd with pad") << hex("000361626300ff") << "abc" << 6;
        // 2 + 10 = 12, although the data ends at 6.
        QTest::newRow("length 10, 4 bytes left") << hex("000a61626364") << "abcd" << 12;
        QTest::newRow("no length word: cursor stays") << hex("00") << "" << 0;
        QTest::newRow("empty") << hex("0000") << "" << 2;
        // The length counts UTF-8 bytes, not characters: this one letter takes two.
        QTest::newRow("utf-8") << hex("0002c3a4") << QString::fromUtf8("\xc3\xa4") << 4;
        // The length word is unsigned, so ffff is 65535 and not -1. Being odd, it adds a pad byte.
        QTest::newRow("huge length") << hex("ffff41") << "A" << 2 + 65535 + 1;
    }

    void texts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        ModbusData d(bytes);
        QCOMPARE(d.getText(), text);
        QCOMPARE(d.pos(), cursor);
        // A fresh buffer read by index has to give the same text as the read at the cursor.
        QCOMPARE(ModbusData(bytes).getText(0), text);
    }

    // Appending grows the data without moving the cursor; the set methods change bytes in place
    // and never grow it.
    void appendsAndSets()
    {
        ModbusData d;
        d.addText(QStringLiteral("abc"));
        QCOMPARE(d.data(), hex("000361626300"));
        QCOMPARE(d.pos(), 0);
        // The size is in registers: one for the length word plus the text rounded up to whole
        // registers. "abc" gives 1 + 2 = 3, and an empty text still needs 1.
        QCOMPARE(ModbusData::textSize(QStringLiteral("abc")), 3);
        QCOMPARE(ModbusData::textSize(QStringLiteral("ab")), 2);
        QCOMPARE(ModbusData::textSize(QString()), 1);
        // Only the low eight bits are kept, so 0x1ff is stored as ff.
        d.addByte(0x1ff);
        d.addShort(-2);
        d.addLong(0x01020304);
        d.addFloat(1.5f);
        d.addData(hex("aabb"));
        QCOMPARE(d.data(), hex("000361626300" "ff" "fffe" "01020304" "3fc00000" "aabb"));
        d.setShort(0x1234, 0);
        // The long starts at 9, behind 6 bytes of text, 1 byte and 2 bytes of short.
        d.setLong(-1, 9);
        d.setShort(7, d.size() - 1); // not wholly inside: dropped
        // Two bytes at the last position would run over the end, so neither is written. The
        // setByte after it is one past the end and is dropped too.
        d.setData(hex("0102"), d.size() - 1);
        d.setByte(9, d.size());
        QCOMPARE(d.data(), hex("123461626300" "ff" "fffe" "ffffffff" "3fc00000" "aabb"));
        // A copy takes the cursor; seek below 0 is relative.
        d.seek(6);
        ModbusData copy = d;
        QCOMPARE(copy.pos(), 6);
        // Byte 6 is the ff added above, read as -1, and the cursor goes on to 7. The seek by -3
        // then gives 4.
        QCOMPARE(copy.getByte(), -1);
        copy.seek(-3);
        QCOMPARE(copy.pos(), 4);
        // Going back further than the start stops at 0.
        copy.seek(-100);
        QCOMPARE(copy.pos(), 0);
        QCOMPARE(copy.available(), copy.size());
        // The cursor may stand past the end; available() then says 0 and not a negative number.
        copy.seek(copy.size() + 5);
        QCOMPARE(copy.available(), 0);
        // Bytes cut off do not come back: growing again fills with zeros, so 62 63 turn into 00
        // 00.
        copy.resize(3);
        copy.resize(5);
        QCOMPARE(copy.data(), hex("1234610000"));
        // The cursor still stood past the old end, so clear has to reset it along with the data.
        copy.clear();
        QCOMPARE(copy.pos(), 0);
        QVERIFY(copy.isEmpty());
    }

    // Random bytes and reads never leave the data.
    void randomReads()
    {
        // A fixed seed gives the same bytes and reads in each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes(int(random.bounded(40)), '\0');
            for (char &c : bytes)
                c = char(random.bounded(256));
            ModbusData d(bytes);
            for (int i = 0; i < 20; ++i) {
                // From -10 to 39, so the reads fall below zero, inside the data and past its end.
                // The cursor is not reset between the 20 reads and can run far beyond the data.
                const int index = int(random.bounded(50)) - 10;
                switch (random.bounded(5)) {
                case 0: d.getByte(index); break;
                case 1: d.getShort(index); break;
                case 2: d.getLong(index); break;
                case 3: d.getFloat(index); break;
                // Decoding UTF-8 gives at most one QChar per byte, so a longer text would have to
                // come from outside the buffer. The other reads have no value to check; they just
                // must not touch foreign memory.
                default: QVERIFY(d.getText(index).size() <= bytes.size()); break;
                }
            }
        }
    }
};

// The write address picks the operation: 0x1f1 opens for writing, 0x1f2 for reading, 0x1f3 closes,
// 0x1f4 reads, 0x1f5 writes, 0x1f6 gives the size, 0x1f7 deletes and 0x1f8 renames. The service
// keeps the open file and the write position between requests, so the order of calls within a test
// matters.
class TestModbusFileServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed before the folder it works in.
    std::unique_ptr<ModbusFileServer> m_files;
    QString m_root;

    // One request: status word and results.
    ModbusData call(int writeAddress, ModbusData args, int readCount = 64)
    {
        ModbusData answer;
        // QCOMPARE returns without a value when it fails, which this function cannot do, hence the
        // lambda. A failure is recorded, but the answer is still returned and the test goes on.
        [&] { QCOMPARE(m_files->handleRequest(0x1f0, readCount, answer, writeAddress, args), 0); }();
        return answer;
    }
    // For tests that need just the first word: 0 for done, 1 for refused or failed.
    int status(int writeAddress, const ModbusData &args) { return call(writeAddress, args).getShort(0); }

private slots:
    // Runs before each test and each data row, so none sees another's files. The root lies one
    // level below the temporary folder, which leaves room beside it to look for files that got
    // out. The service itself has to create the root.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path() + "/root";
        m_files = std::make_unique<ModbusFileServer>(m_root, nullptr);
        QVERIFY(QFileInfo(m_root).isDir());
    }

    // The service goes first, as it may still hold a file open below the folder that is then
    // removed.
    void cleanup()
    {
        m_files.reset();
        m_dir.reset();
    }

    // A file request reads at 0x1f0 and writes at 0x1f1 to 0x1f8; the rows test both edges and a
    // wrong read address.
    void addresses_data()
    {
        QTest::addColumn<int>("readAddress");
        QTest::addColumn<int>("writeAddress");
        QTest::addColumn<bool>("file");
        QTest::newRow("first") << 0x1f0 << 0x1f1 << true;
        QTest::newRow("last") << 0x1f0 << 0x1f8 << true;
        QTest::newRow("0x1F9") << 0x1f0 << 0x1f9 << false;
        QTest::newRow("0x1F0 written") << 0x1f0 << 0x1f0 << false;
        QTest::newRow("other read address") << 0x1ef << 0x1f1 << false;
    }

    void addresses()
    {
        QFETCH(int, readAddress);
        QFETCH(int, writeAddress);
        QFETCH(bool, file);
        QCOMPARE(ModbusFileServer::isFileRequest(readAddress, writeAddress), file);
        // Filled beforehand to show that a refused request leaves the answer alone. An accepted
        // one replaces it with 3 registers, 6 bytes. What the operation makes of "a" does not
        // matter here, as its status word is not checked.
        ModbusData answer(hex("abcd"));
        ModbusData args = textArg("a");
        QCOMPARE(m_files->handleRequest(readAddress, 3, answer, writeAddress, args), file ? 0 : 1);
        // Status word and results sized to the read count.
        QCOMPARE(answer.size(), file ? 6 : 2);
        if (!file)
            QCOMPARE(answer.data(), hex("abcd"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status"); // of an open for writing
        QTest::addColumn<QString>("made"); // below the root, "" none
        QTest::newRow("plain") << "a.txt" << 0 << "a.txt";
        QTest::newRow("two new folders") << "x/y/z.bin" << 0 << "x/y/z.bin";
        // Judged by where the name ends up, not by its dots: the folder x need not exist.
        QTest::newRow("dots inside") << "x/../b.txt" << 0 << "b.txt";
        QTest::newRow("up and out") << "../x" << 1 << "";
        QTest::newRow("absolute outside") << "/tmp/zeb-outside" << 1 << "";
        QTest::newRow("absolute inside") << "<root>/abs.txt" << 0 << "abs.txt";
        // The path of root2 begins with the same characters as the root's, so comparing bare
        // prefixes without the separator would let it through.
        QTest::newRow("sibling root2") << "../root2/a" << 1 << "";
        QTest::newRow("absolute sibling") << "<root>2/a" << 1 << "";
        QTest::newRow("link leading out") << "out/evil" << 1 << "";
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("the root itself") << "." << 1 << "";
        // Refused directly in the root, while the same name in a subfolder, in the next row, is an
        // ordinary file.
        QTest::newRow("password file") << "2.csf" << 1 << "";
        QTest::newRow("password-like below") << "sub/2.csf" << 0 << "sub/2.csf";
        QTest::newRow("case kept") << "Upper.TXT" << 0 << "Upper.TXT";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QString, made);
        // Points from inside the root to the folder above it. If links were not followed when
        // judging the name, "out/evil" would create the file evil there.
        QVERIFY(QFile::link(m_dir->path(), m_root + "/out"));
        name.replace("<root>", m_root);
        // The fetched column has the same name as the method and hides it, so this-> is needed.
        QCOMPARE(this->status(0x1f1, textArg(name)), status);
        call(0x1f3, ModbusData());
        if (!made.isEmpty())
            QVERIFY(QFileInfo(m_root + '/' + made).isFile());
        // The three places beside the root where the refused names "out/evil", "../x" and
        // "../root2/a" would have ended up.
        QVERIFY(!QFile::exists(m_dir->path() + "/evil"));
        QVERIFY(!QFile::exists(m_dir->path() + "/x"));
        QVERIFY(!QFile::exists(m_dir->path() + "/root2"));
        // Names differ by case: the other spelling is another file.
        if (name == "Upper.TXT")
            QCOMPARE(call(0x1f6, textArg("upper.txt")).data().left(6), hex("000000000000"));
    }

    void writeAndRead()
    {
        QCOMPARE(status(0x1f1, textArg("d/f.bin")), 0);
        // Writes have to follow one another without gaps: after these eight bytes the next one
        // must name offset 8.
        QCOMPARE(status(0x1f5, writeArg(0, "abcdefgh")), 0);
        // Not at the written position, no length, wrong data lengths.
        QCOMPARE(status(0x1f5, writeArg(10, "xx")), 1);
        QCOMPARE(status(0x1f5, writeArg(8, "")), 1);
        // Three data bytes need a pad; without it the arguments are one byte short of what the
        // length word calls for.
        ModbusData noPad = writeArg(8, "abc");
        noPad.resize(noPad.size() - 1);
        QCOMPARE(status(0x1f5, noPad), 1);
        ModbusData extra = writeArg(8, "ab");
        extra.addByte(0);
        QCOMPARE(status(0x1f5, extra), 1);
        // The refused writes above did not move the position, so offset 8 is still the right one.
        QCOMPARE(status(0x1f5, writeArg(8, "xyz")), 0);
        // A read needs a file open for reading.
        QCOMPARE(status(0x1f4, readArg(0, 2)), 1);
        QCOMPARE(status(0x1f3, ModbusData()), 0);
        QCOMPARE(readFile(m_root + "/d/f.bin"), QByteArray("abcdefghxyz"));

        // Opening for reading also gives the size, as a long behind the status word: 8 + 3 = 11
        // bytes.
        ModbusData opened = call(0x1f2, textArg("d/f.bin"), 3);
        QCOMPARE(opened.data(), hex("0000" "0000000b"));
        // Three registers hold 6 bytes: status, "cde" from offset 2, and a zero to fill up.
        QCOMPARE(call(0x1f4, readArg(2, 3), 3).data(), hex("0000" "636465" "00"));
        // Cut to the read count: status and the first bytes.
        QCOMPARE(call(0x1f4, readArg(0, 11), 2).data(), hex("0000" "6162"));
        // Padded to the read count.
        QCOMPARE(call(0x1f4, readArg(10, 1), 3).data(), hex("0000" "7a" "000000"));
        // Beyond the end: status 1.
        QCOMPARE(call(0x1f4, readArg(10, 2), 3).data(), hex("0001" "00000000"));
        // The offset is the file's end, but the file is open for reading, so the write is refused.
        QCOMPARE(status(0x1f5, writeArg(11, "no")), 1);
        // A failed open also drops the file that was open before: the read that follows would have
        // worked on d/f.bin and now gives 1.
        QCOMPARE(status(0x1f2, textArg("missing")), 1);
        QCOMPARE(status(0x1f4, readArg(0, 1)), 1);
    }

    void sizeDeleteRename()
    {
        QVERIFY(writeFile(m_root + "/a", "12345"));
        QVERIFY(writeFile(m_root + "/b", "old target"));
        QCOMPARE(call(0x1f6, textArg("a"), 3).data(), hex("0000" "00000005"));
        // A missing file is no error but has size 0, so a caller cannot tell it from an empty one.
        // A name outside the root gives status 1.
        QCOMPARE(call(0x1f6, textArg("missing"), 3).data(), hex("0000" "00000000"));
        QCOMPARE(call(0x1f6, textArg("../a"), 3).data(), hex("0001" "00000000"));
        // Deleting what is not there counts as done.
        QCOMPARE(status(0x1f7, textArg("missing")), 0);
        // Source first, then target, each with its own length word and pad. The target "b" already
        // exists and is replaced.
        ModbusData both;
        both.addText("a");
        both.addText("b");
        QCOMPARE(status(0x1f8, both), 0);
        QCOMPARE(readFile(m_root + "/b"), QByteArray("12345"));
        QVERIFY(!QFile::exists(m_root + "/a"));
        // Renaming a file to itself keeps it.
        ModbusData self;
        // The two spellings differ, so comparing the names as text would not show that they are
        // one file. Removing the target before renaming would lose it.
        self.addText("b");
        self.addText("./b");
        QCOMPARE(status(0x1f8, self), 0);
        QCOMPARE(readFile(m_root + "/b"), QByteArray("12345"));
        // A missing source leaves the target as it was.
        ModbusData missing;
        // The target may be given up only once the source is known to exist.
        missing.addText("nothing");
        missing.addText("b");
        QCOMPARE(status(0x1f8, missing), 1);
        QCOMPARE(readFile(m_root + "/b"), QByteArray("12345"));
        // The password file is no target, nor through a link to it.
        QVERIFY(writeFile(m_root + "/3.csf", "digest"));
        QVERIFY(QFile::link(m_root + "/3.csf", m_root + "/pw"));
        ModbusData onto;
        onto.addText("b");
        onto.addText("3.csf");
        QCOMPARE(status(0x1f8, onto), 1);
        // The link has a harmless name, so the refusal has to come from where it leads.
        QCOMPARE(call(0x1f2, textArg("pw"), 3).data(), hex("0001" "00000000"));
        QCOMPARE(readFile(m_root + "/3.csf"), QByteArray("digest"));
        ModbusData out;
        out.addText("b");
        out.addText("../b");
        QCOMPARE(status(0x1f8, out), 1);
        QVERIFY(QFile::exists(m_root + "/b"));
        QCOMPARE(status(0x1f7, textArg("b")), 0);
        QVERIFY(!QFile::exists(m_root + "/b"));
        // Delete is for files; a folder gives status 1, even an empty one.
        QVERIFY(QDir().mkpath(m_root + "/folder"));
        QCOMPARE(status(0x1f7, textArg("folder")), 1);
        QVERIFY(writeFile(m_root + "/2.csf", "digest"));
        QCOMPARE(status(0x1f7, textArg("2.csf")), 1);
        QCOMPARE(status(0x1f2, textArg("2.csf")), 1);
        QCOMPARE(readFile(m_root + "/2.csf"), QByteArray("digest"));
    }

    // A 1000-byte file up in 234-byte pieces and back in 200-byte reads,
    // through a TCP server, by libmodbus's read/write-multiple call.
    void libmodbusRoundTrip()
    {
        ZebTest::requireProgram(QStringLiteral("cmp"));
        // Declared before the server, so it is still there while the server that points to it is
        // destroyed.
        FileForwarder forwarder(m_files.get());
        Modbus2TcpServer server;
        server.addHandler(&forwarder);
        // Port 0 lets the system pick a free one, which serverPort() then tells the client.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QByteArray content(1000, '\0');
        QRandomGenerator random(3);
        for (char &c : content)
            c = char(random.bounded(256));
        QVERIFY(writeFile(m_dir->path() + "/source.bin", content));

        // Packs the bytes into registers, high byte first. An odd last byte gets a zero below it:
        // 61 62 63 becomes 0x6162 0x6300.
        auto words = [](const ModbusData &d) {
            QVector<uint16_t> out((d.size() + 1) / 2);
            for (int i = 0; i < out.size(); ++i)
                out[i] = uint16_t((quint8(d.data().at(2 * i)) << 8) | (2 * i + 1 < d.size() ? quint8(d.data().at(2 * i + 1)) : 0));
            return out;
        };
        QList<int> statuses;
        QByteArray back;
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.serverPort());
        QVERIFY(ctx);
        // libmodbus calls block until the answer is there, while the server needs this thread's
        // events to give one, so the client runs in another thread. It collects statuses and data
        // for checks made afterwards; if the connection fails, the list stays empty and the
        // comparison fails.
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            auto request = [&](int address, const ModbusData &args, int readCount, uint16_t *answer) {
                // Closing has no arguments, but function 23 has to write at least one register, so
                // a zero is sent.
                QVector<uint16_t> w = words(args);
                if (w.isEmpty())
                    w.append(0);
                // Function 23 does its write before its read, so the words read belong to the
                // operation just sent.
                const int rc = modbus_write_and_read_registers(ctx, address, w.size(), w.data(), 0x1f0, readCount, answer);
                // Makes a failed call visible as a status: -1 gives 0xe0ff, which no row of
                // expected values holds.
                if (rc != readCount)
                    answer[0] = uint16_t(0xe000 | (rc & 0xff));
                return rc;
            };
            uint16_t answer[125] = {};
            request(0x1f1, textArg("up/file.bin"), 1, answer);
            statuses << answer[0];
            // 6 bytes of offset and length plus 234 of data make 240 bytes, 120 registers, just
            // within the 121 that function 23 can write. The file takes five pieces, the last of
            // 64 bytes.
            for (int offset = 0; offset < content.size(); offset += 234) {
                request(0x1f5, writeArg(quint32(offset), content.mid(offset, 234)), 1, answer);
                statuses << answer[0];
            }
            request(0x1f3, ModbusData(), 1, answer);
            request(0x1f2, textArg("up/file.bin"), 3, answer);
            statuses << answer[0] << ((answer[1] << 16) | answer[2]);
            for (int offset = 0; offset < content.size(); offset += 200) {
                // 101 registers are the status word and 100 registers of data, 200 bytes; five
                // such reads bring back the whole file.
                request(0x1f4, readArg(quint32(offset), 200), 101, answer);
                statuses << answer[0];
                for (int i = 1; i <= 100; ++i)
                    back.append(char(answer[i] >> 8)).append(char(answer[i] & 0xff));
            }
            request(0x1f3, ModbusData(), 1, answer);
            modbus_close(ctx);
        });
        modbus_free(ctx);
        // Open and five writes, then the second open with 0 and the size 1000, then five reads.
        // The statuses of the two closes are not collected.
        QCOMPARE(statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0}));
        QCOMPARE(back, content);
        // Compares the uploaded file on disk with the source by a separate program, so an error
        // that cancels out between upload and download would still show.
        QProcess cmp;
        cmp.start(QStringLiteral("cmp"), {m_dir->path() + "/source.bin", m_root + "/up/file.bin"});
        QVERIFY(cmp.waitForFinished(10000));
        QCOMPARE(cmp.exitCode(), 0);
    }
};

ZEB_TEST_CLASS(TestModbusData)
ZEB_TEST_CLASS(TestModbusFileServer)
#include "tst_modbusolder.moc"
