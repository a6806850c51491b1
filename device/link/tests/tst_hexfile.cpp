/*
 * Exercises the hex file routines declared in hexfile.h: parsing and formatting of single Intel
 * HEX and Motorola S-records, reading and writing of whole files, and the CRC-32. Expected records
 * are sealed with a checksum computed here, so a mistake shared by the parser and the formatter
 * still shows. Image tests go through a Window, which owns the bytes that an ImageRange points at,
 * and temporary files sit in one directory shared by the whole class. Table tests come in pairs:
 * Qt Test calls the slot ending in _data to fill the rows, then runs its partner once for each
 * row. The last test checks both directions against srec_cat and Python, so those programs are
 * needed to run it.
 */
#include "zebtest.h"

#include "hexfile.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace {

// Appends the record checksum to a line body, summed here on its own.
QByteArray sealed(const QByteArray &body)
{
    // The two formats share the byte sum but differ in prefix and final step. An Intel body drops
    // only the colon, an S-record body drops the S and its type digit, which are not part of the
    // sum.
    const bool intel = body.startsWith(':');
    const QByteArray hex = body.mid(intel ? 1 : 2);
    unsigned sum = 0;
    // Steps through whole digit pairs; a lone last digit would be left out of the sum.
    for (int i = 0; i + 1 < hex.size(); i += 2)
        sum += hex.mid(i, 2).toUInt(nullptr, 16);
    // Intel takes the two's complement, S-records the ones' complement. ":00000001" sums to 0x01
    // and gives FF; "S1060030A1B2C3" sums to 0x24C, whose low byte 4C inverts to B3. The outer
    // mask on the Intel side turns 0x100 into 00 when the sum is zero.
    const unsigned check = intel ? (0x100 - (sum & 0xFF)) & 0xFF : ~sum & 0xFF;
    // Padding keeps a check below 0x10 at two digits, since a single digit would make the line
    // malformed instead of sealed.
    return body + QByteArray::number(check, 16).rightJustified(2, '0').toUpper();
}

// A fixed seed gives the same bytes on each run, so a failing row can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// Runs a peer program; gives its standard output, fails on a non-zero exit
// or on anything it writes to standard error (srec_cat warns there).
QByteArray runPeer(const QString &program, const QStringList &arguments, bool *ok)
{
    // The flag is assigned afresh on each call, so callers must test it before the next call or an
    // earlier failure is lost. The wait has to come first in the condition, because exit status
    // and exit code mean something only once the process has ended; a peer running longer than 60
    // seconds counts as failed.
    QProcess process;
    process.start(ZebTest::requireProgram(program), arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty()) {
        // The text is logged because the caller sees only a false flag and the standard output.
        qWarning() << program << errors;
        *ok = false;
    }
    return process.readAllStandardOutput();
}

// A block of memory together with the ImageRange that describes it. The range holds a bare pointer
// into the vector, so the Window must outlive each use of the range and the vector must not be
// resized; a copied Window would still point at the bytes of the first one.
struct Window
{
    std::vector<quint8> bytes;
    ImageRange range;

    // Both ends are inclusive, hence the added one: 0 to 0x3FF gives 0x400 bytes. The difference
    // is widened before the addition so that a full 32-bit span does not wrap to zero where size_t
    // is wider.
    Window(quint32 start, quint32 end, quint8 fill = 0xFF, bool skipFill = false)
        : bytes(size_t(end - start) + 1, fill)
    {
        range.start = start;
        range.end = end;
        // The fill goes in sign-extended: 0xFF is stored as -1, 0x00 as 0.
        range.fill = qint16(qint8(fill));
        range.skipFill = skipFill ? 1 : 0;
        range.buffer = bytes.data();
    }
    // Copies bytes out by target address, not by index. Nothing is checked here, so the address
    // and count must lie inside the window.
    QByteArray data(quint32 address, int count) const
    {
        return QByteArray(reinterpret_cast<const char *>(bytes.data() + (address - range.start)), count);
    }
};

} // namespace

class TestHexFile : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with the object. Tests reuse names such as "in.s19", so each
    // row has to write its file before reading it.
    QTemporaryDir m_dir;

    // Opening for writing truncates an older file of the same name. The content is flushed and
    // closed when f goes out of scope, which happens before the caller gets to use the path.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // Wraps hexfRead for the single-window case. The reader takes its three counters by reference,
    // so locals stand in for those the caller does not want.
    int read(const QString &path, Window &window, bool reportOutside, int *records = nullptr,
             int *errorLines = nullptr, int *firstError = nullptr)
    {
        int r = 0, e = 0, f = 0;
        const int result = hexfRead(QFile::encodeName(path).constData(), 1, &window.range, r, e, f,
                                    reportOutside);
        if (records)
            *records = r;
        if (errorLines)
            *errorLines = e;
        if (firstError)
            *firstError = f;
        return result;
    }

private slots:
    // Result 0 is success, 2 a malformed line, 4 a wrong checksum. Kinds 0 to 9 are the S-record
    // type digits, while Intel lines give 101 for data, 108 for the end and 100 for the address
    // records. On rows that fail, kind, address and data are placeholders that are not compared,
    // but base is.
    void parseRecord_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("address");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<uint>("base");

        const QByteArray none;
        QTest::newRow("intel data") << QByteArray(":0300300002337A1E") << 0 << 101 << 0x30u << QByteArray::fromHex("02337A") << 0u;
        QTest::newRow("intel lower-case digits") << QByteArray(":0300300002337a1e") << 0 << 101 << 0x30u << QByteArray::fromHex("02337A") << 0u;
        QTest::newRow("intel checksum off") << QByteArray(":0300300002337A1F") << 4 << -1 << 0u << none << 0u;
        QTest::newRow("intel end") << QByteArray(":00000001FF") << 0 << 108 << 0u << none << 0u;
        // The segment field is shifted left by 4, so 1000 becomes base 0x10000. The linear field
        // in the next row is shifted by 16, so 0800 becomes 0x08000000.
        QTest::newRow("intel segment") << sealed(":020000021000") << 0 << 100 << 0u << none << 0x10000u;
        QTest::newRow("intel linear") << sealed(":020000040800") << 0 << 100 << 0u << none << 0x08000000u;
        // The right checksum is F2, as 02 + 04 + 08 is 0x0E. The base must stay 0, or one damaged
        // line would move all the data after it.
        QTest::newRow("intel linear, bad checksum keeps base") << QByteArray(":020000040800F3") << 4 << -1 << 0u << none << 0u;
        QTest::newRow("intel start linear") << sealed(":0400000508000000") << 0 << 100 << 0u << none << 0u;
        // The line is sealed correctly, so the refusal can come only from its type. The same holds
        // for the next row, where the length is 0 and the two-byte address field is absent.
        QTest::newRow("intel type 03") << sealed(":0400000300001000") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("intel linear without field") << sealed(":00000004") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("intel short") << QByteArray(":0300300002337A") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("intel odd digits") << QByteArray(":0300300002337A1E0") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("intel no hex") << QByteArray(":0300300002337G1E") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("intel colon only") << QByteArray(":") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("S1") << sealed("S1060030A1B2C3") << 0 << 1 << 0x30u << QByteArray::fromHex("A1B2C3") << 0u;
        QTest::newRow("s1 lower case") << QByteArray("s1060030A1B2C3").append(sealed("S1060030A1B2C3").right(2)) << 0 << 1 << 0x30u << QByteArray::fromHex("A1B2C3") << 0u;
        // The right check is B3, so this line ends in B4. Adding one cannot carry into a third
        // digit here, which keeps the length right and leaves the checksum as the sole error.
        QTest::newRow("S1 checksum off by one") << QByteArray("S1060030A1B2C3").append(QByteArray::number(sealed("S1060030A1B2C3").right(2).toInt(nullptr, 16) + 1, 16).toUpper()) << 4 << -1 << 0u << none << 0u;
        // The count 07 promises seven bytes after it, but only four follow.
        QTest::newRow("S1 shorter than its count") << QByteArray("S1070030A1B2") << 2 << -1 << 0u << none << 0u;
        // An S1 count covers two address bytes and the checksum, so 3 is the least it can be.
        QTest::newRow("S1 count below address") << sealed("S1020000") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("S1 no bytes") << QByteArray("S100") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("S2") << sealed("S20512345601") << 0 << 2 << 0x123456u << QByteArray::fromHex("01") << 0u;
        // The last byte lands on 0xFFFFFFFF, the highest 32-bit address, so this must still be
        // accepted.
        QTest::newRow("S3 at the top") << sealed("S307FFFFFFFEAABB") << 0 << 3 << 0xFFFFFFFEu << QByteArray::fromHex("AABB") << 0u;
        QTest::newRow("S3 no data") << sealed("S30508000000") << 0 << 3 << 0x08000000u << QByteArray() << 0u;
        QTest::newRow("S0 header") << QByteArray("S0030000FC") << 0 << 0 << 0u << none << 0u;
        QTest::newRow("S5 count") << QByteArray("S5030000FC") << 0 << 5 << 0u << none << 0u;
        QTest::newRow("S8 end") << QByteArray("S804000000FB") << 0 << 8 << 0u << none << 0u;
        QTest::newRow("S type not a digit") << QByteArray("SA030000FC") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("S only") << QByteArray("S") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("other start") << QByteArray("X0300300002337A1E") << 2 << -1 << 0u << none << 0u;
        QTest::newRow("empty") << QByteArray("") << 2 << -1 << 0u << none << 0u;
    }

    void parseRecord()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, kind);
        QFETCH(uint, address);
        QFETCH(QByteArray, data);
        QFETCH(uint, base);

        // Starts at a value that no successful parse gives, so a parser that forgets to set the
        // kind fails the comparison.
        int gotKind = -1;
        quint8 bytes[HexfMaxData];
        quint32 gotAddress = 0;
        int count = 0;
        quint32 gotBase = 0;
        QCOMPARE(hexfParseRecord(line.constData(), gotKind, bytes, gotAddress, count, gotBase), result);
        // Compared before the early exit on purpose: a failed line must leave the base as it was.
        QCOMPARE(gotBase, base);
        if (result != 0)
            return;
        QCOMPARE(gotKind, kind);
        // Only data records carry an address and bytes worth comparing: 101 for Intel, and S1 to
        // S3.
        if (kind == 101 || (kind >= 1 && kind <= 3)) {
            QCOMPARE(gotAddress, address);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes), count), data);
        }
    }

    // The field parser takes a count of bytes, not digits, from 1 to 4. Too few digits or a
    // non-hex digit give 2, while a count outside the range or a null text gives 1.
    void fieldsAndChecksums()
    {
        quint32 value = 0;
        QCOMPARE(hexfParseField("0800ABcd", 4, value), 0);
        QCOMPARE(value, 0x0800ABCDu);
        QCOMPARE(hexfParseField("12", 2, value), 2); // shorter than asked
        QCOMPARE(hexfParseField("1G", 1, value), 2);
        QCOMPARE(hexfParseField("12", 0, value), 1);
        QCOMPARE(hexfParseField("1234567890", 5, value), 1);
        QCOMPARE(hexfParseField(nullptr, 1, value), 1);

        // The flag says whether the text already ends in its checksum. With true the last pair is
        // left out of the sum, so both forms of this record give 1E: the bytes add up to 0xE2, and
        // 0x100 - 0xE2 is 0x1E.
        QCOMPARE(hexfChecksum(":0300300002337A1E", true) & 0xFF, 0x1E);
        QCOMPARE(hexfChecksum(":0300300002337A", false) & 0xFF, 0x1E);
        QCOMPARE(hexfChecksum("S804000000FB", true) & 0xFF, 0xFB);
        QCOMPARE(hexfChecksum("S70500000000", false) & 0xFF, 0xFA);
    }

    // Kind 10 lets the formatter choose S1, S2 or S3 by the width of the address; for Intel lines
    // the rows pass kind 0. An empty line column means the text is too long to spell out and only
    // the round trip is checked.
    void formatRecord_data()
    {
        QTest::addColumn<uint>("address");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("intel");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("intel data") << 0x30u << 3 << 0 << true << 0 << QByteArray(":0300300002337A1E");
        QTest::newRow("S auto 16 bits") << 0x30u << 3 << 10 << false << 0 << sealed("S106003002337A");
        QTest::newRow("S auto 24 bits") << 0x123456u << 1 << 10 << false << 0 << sealed("S20512345602");
        QTest::newRow("S auto 32 bits") << 0x08000000u << 1 << 10 << false << 0 << sealed("S3060800000002");
        // The count byte tops out at 255 and includes address and checksum. That leaves 255 - 2 -
        // 1 = 252 data bytes for S1, 251 for S2 and 250 for S3; S5 spends nothing on an address
        // here and takes 254. Each limit is tried at its last good value and one above.
        QTest::newRow("S1 252 bytes") << 0u << 252 << 1 << false << 0 << QByteArray();
        QTest::newRow("S1 253 bytes") << 0u << 253 << 1 << false << 1 << QByteArray();
        QTest::newRow("S2 251 bytes") << 0u << 251 << 2 << false << 0 << QByteArray();
        QTest::newRow("S2 252 bytes") << 0u << 252 << 2 << false << 1 << QByteArray();
        QTest::newRow("S3 250 bytes") << 0u << 250 << 3 << false << 0 << QByteArray();
        QTest::newRow("S3 251 bytes") << 0u << 251 << 3 << false << 1 << QByteArray();
        QTest::newRow("S5 254 bytes") << 0u << 254 << 5 << false << 0 << QByteArray();
        QTest::newRow("S5 255 bytes") << 0u << 255 << 5 << false << 1 << QByteArray();
        QTest::newRow("S1 address too wide") << 0x10000u << 1 << 1 << false << 1 << QByteArray();
        QTest::newRow("intel 256 bytes") << 0u << 256 << 0 << true << 1 << QByteArray();
        QTest::newRow("kind 11") << 0u << 1 << 11 << false << 1 << QByteArray();
        QTest::newRow("negative count") << 0u << -1 << 1 << false << 1 << QByteArray();
    }

    void formatRecord()
    {
        QFETCH(uint, address);
        QFETCH(int, count);
        QFETCH(int, kind);
        QFETCH(bool, intel);
        QFETCH(int, result);
        QFETCH(QByteArray, line);

        // The three-byte rows use the bytes spelled out in their expected lines; others repeat
        // 0x02. A negative count gets an empty array, so that the bad number reaches the formatter
        // but not the QByteArray constructor.
        QByteArray bytes = count == 3 ? QByteArray::fromHex("02337A") : QByteArray(qMax(0, count), '\x02');
        QByteArray text;
        QCOMPARE(hexfFormat(text, address, reinterpret_cast<const quint8 *>(bytes.constData()), count,
                            kind, intel), result);
        if (result != 0)
            return;
        if (!line.isEmpty())
            QCOMPARE(text, line);
        // The longest S-record has 4 + 2 * 255 = 514 characters, so there is ample room below this
        // bound.
        QVERIFY(text.size() <= 1023);
        // Every record it writes parses back to the same address and bytes.
        int gotKind = -1;
        quint8 data[HexfMaxData];
        quint32 gotAddress = 0;
        int gotCount = -1;
        quint32 base = 0;
        QCOMPARE(hexfParseRecord(text.constData(), gotKind, data, gotAddress, gotCount, base), 0);
        // A count record brings back no address or data to compare, so for S5 a clean parse is
        // enough.
        if (kind != 5) {
            QCOMPARE(gotAddress, address);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(data), gotCount), bytes);
        }
    }

    // Damaged and malicious files: result bits, counts, the first bad line
    // and what reached the buffer.
    void readFile_data()
    {
        // Result is a set of bits: 2 malformed, 4 wrong checksum, 16 records out of order, 32 data
        // outside the windows. Line numbers start at 1 and a firstError of 0 means none. An
        // errorLines of -1 asks only for some positive number.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("reportOutside");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("errorLines");
        QTest::addColumn<int>("firstError");
        QTest::addColumn<QByteArray>("stored"); // bytes from 0x100 on

        const QByteArray header = "S0030000FC\n";
        const QByteArray s1 = sealed("S1060100A1B2C3") + "\n";
        const QByteArray end = "S804000000FB\n";
        const QByteArray abc = QByteArray::fromHex("A1B2C3");
        const QByteArray untouched = QByteArray(3, '\xFF');

        QTest::newRow("good S-records") << header + s1 + end << true << 0 << 1 << 0 << 0 << abc;
        QTest::newRow("lower-case s, CRLF") << "s0030000FC\r\n" + s1.toLower().replace("\n", "\r\n") + "S804000000FB \t\r\n" << true << 0 << 1 << 0 << 0 << abc;
        // Both lines count as errors, the data and the end record, since neither follows a header.
        // The data is stored all the same, as order errors do not discard it.
        QTest::newRow("no header: 16, data kept") << s1 + end << true << 16 << 1 << 2 << 1 << abc;
        QTest::newRow("second header") << header + header + s1 + end << true << 16 << 1 << 1 << 2 << abc;
        QTest::newRow("data after end") << header + end + s1 << true << 16 << 1 << 1 << 3 << abc;
        QTest::newRow("two ends") << header + s1 + end + end << true << 16 << 1 << 1 << 4 << abc;
        // Flipping the lowest bit turns the right check E2 into E3, so the length stays correct
        // and only bit 4 is set.
        QTest::newRow("S1 checksum off: nothing stored") << header + QByteArray("S1060100A1B2C3") + QByteArray::number(sealed("S1060100A1B2C3").right(2).toInt(nullptr, 16) ^ 1, 16).toUpper() + "\n" + end << true << 4 << 0 << 1 << 2 << untouched;
        QTest::newRow("short line") << header + "S1060100A1B2\n" + end << true << 2 << 0 << 1 << 2 << untouched;
        QTest::newRow("blank lines counted") << "\n\n  \n" + header + "S1060100A1\n" << true << 2 << 0 << 1 << 5 << untouched;
        QTest::newRow("two intel ends") << sealed(":03010000A1B2C3") + "\n:00000001FF\n:00000001FF\n" << true << 16 << 1 << 1 << 3 << abc;
        QTest::newRow("intel type 03") << sealed(":0400000300001000") + "\n" + sealed(":03010000A1B2C3") + "\n" << true << 2 << 1 << 1 << 1 << abc;
        // A record outside the windows is well formed, so it counts as a record and not as an
        // error line, yet its line is still given as the first error.
        QTest::newRow("outside, reported") << header + sealed("S1060400A1B2C3") + "\n" + end << true << 32 << 1 << 0 << 2 << untouched;
        QTest::newRow("outside, not asked") << header + sealed("S1060400A1B2C3") + "\n" + end << false << 0 << 1 << 0 << 0 << untouched;
        // The three bytes run from 0x3FE to 0x400, one past the window. The record is dropped
        // whole; the two bytes that would fit are not written.
        QTest::newRow("straddling the window end") << header + sealed("S10603FEA1B2C3") + "\n" + end << true << 32 << 1 << 0 << 2 << untouched;
        // base 0xFFFF0000 + 0xFFFE + 4 bytes ends above 32 bits: no wrap to 0.
        QTest::newRow("linear record near 4 GiB") << sealed(":02000004FFFF") + "\n" + sealed(":04FFFE0011223344") + "\n:00000001FF\n" << true << 32 << 1 << 0 << 2 << untouched;
        QTest::newRow("S3 near 4 GiB") << header + sealed("S309FFFFFFFE11223344") + "\n" + end << true << 32 << 1 << 0 << 2 << untouched;
        QTest::newRow("5000-character line, line numbers kept") << header + QByteArray(5000, 'A') + "\n" + sealed("S1060100A1B2C3") + "\n" + "S1\n" << true << 2 << 1 << 2 << 2 << abc;
        QTest::newRow("1023 characters and a line end") << header + QByteArray(1023, '0') + "\n" + s1 << true << 2 << 1 << 1 << 2 << abc;
        QTest::newRow("odd digit count") << header + "S1060100A1B2C3F\n" + end << true << 2 << 0 << 1 << 2 << untouched;
        // The explicit length 15 keeps the NUL, which would otherwise end the literal. Without the
        // NUL this would be a valid record, so a reader that skipped it would store data here.
        QTest::newRow("NUL inside a line") << header + QByteArray("S1060100A1B2C3\0", 15) + sealed("S1060100A1B2C3").right(2) + "\n" + end << true << 2 << 0 << 1 << 2 << untouched;
        QTest::newRow("binary garbage") << randomBytes(20000, 7) << true << 2 << 0 << -1 << 1 << untouched;
        QTest::newRow("empty file") << QByteArray() << true << 0 << 0 << 0 << 0 << untouched;
        // Neither the last line end nor the end record is required.
        QTest::newRow("no line end at the end") << header + s1.trimmed() << true << 0 << 1 << 0 << 0 << abc;
    }

    void readFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, reportOutside);
        QFETCH(int, result);
        QFETCH(int, records);
        QFETCH(int, errorLines);
        QFETCH(int, firstError);
        QFETCH(QByteArray, stored);

        // From 0, so that a wrapped address would land in it.
        Window window(0, 0x3FF);
        int r = 0, e = 0, f = 0;
        QCOMPARE(read(file("in.s19", content), window, reportOutside, &r, &e, &f), result);
        QCOMPARE(r, records);
        if (errorLines >= 0)
            QCOMPARE(e, errorLines);
        else
            QVERIFY(e > 0);
        QCOMPARE(f, firstError);
        QCOMPARE(window.data(0x100, stored.size()), stored);
        // Here nothing may have been stored, so the bounds must still be the inverted pair that
        // marks an empty range, and the whole window is compared, not just the three bytes at
        // 0x100.
        if (stored == QByteArray(3, '\xFF')) {
            QCOMPARE(window.range.lowest, 0xFFFFFFFFu);
            QCOMPARE(window.range.highest, 0u);
            QCOMPARE(window.data(0, 0x400), QByteArray(0x400, '\xFF'));
        } else {
            // The bounds are inclusive: three bytes from 0x100 end at 0x102.
            QCOMPARE(window.range.lowest, 0x100u);
            QCOMPARE(window.range.highest, 0x102u);
        }
    }

    void readChoosesFirstWindowHoldingTheRecord()
    {
        Window low(0x100, 0x1FF);
        Window high(0x100, 0x3FF);
        // The array holds copies of the ranges, but their buffers still point into low and high.
        // After the read, bytes are therefore checked through the windows and the bounds through
        // the array.
        ImageRange ranges[2] = {low.range, high.range};
        const QString path = file("two.s19", "S0030000FC\n" + sealed("S10601FEA1B2C3") + "\n"
                                                 + sealed("S1050100AABB") + "\n");
        int r = 0, e = 0, f = 0;
        QCOMPARE(hexfRead(QFile::encodeName(path).constData(), 2, ranges, r, e, f, true), 0);
        // The record across the first window's end goes whole to the second.
        QCOMPARE(high.data(0x1FE, 3), QByteArray::fromHex("A1B2C3"));
        // The first window could have held 0x1FE and 0x1FF; both still being fill shows that the
        // record was not split. The second record fits both windows and goes to the first.
        QCOMPARE(low.data(0x1FE, 2), QByteArray(2, '\xFF'));
        QCOMPARE(low.data(0x100, 2), QByteArray::fromHex("AABB"));
        QCOMPARE(ranges[0].lowest, 0x100u);
        QCOMPARE(ranges[0].highest, 0x101u);
        QCOMPARE(ranges[1].lowest, 0x1FEu);
        QCOMPARE(ranges[1].highest, 0x200u);
    }

    // Bad arguments give 1 and file errors give 64, so a caller can tell the two apart.
    void readArguments()
    {
        Window window(0, 0xFF);
        int r = 0, e = 0, f = 0;
        QCOMPARE(hexfRead(nullptr, 1, &window.range, r, e, f, true), 1);
        QCOMPARE(hexfRead("", 1, &window.range, r, e, f, true), 1);
        QCOMPARE(hexfRead("x", 0, &window.range, r, e, f, true), 1);
        QCOMPARE(hexfRead("x", 1, nullptr, r, e, f, true), 1);
        QCOMPARE(hexfRead(QFile::encodeName(m_dir.filePath("missing.hex")).constData(), 1, &window.range,
                          r, e, f, true), 64);
        // Only bit 64 is tested, because systems differ on whether opening a directory fails at
        // once or only the later read does.
        QCOMPARE(hexfRead(QFile::encodeName(m_dir.path()).constData(), 1, &window.range, r, e, f, true)
                     & 64, 64);
        // A path in the local 8-bit encoding.
        const QString path = file(QStringLiteral("Größe.s19"), "S0030000FC\n" + sealed("S1050000AABB") + "\n");
        QCOMPARE(hexfRead(QFile::encodeName(path).constData(), 1, &window.range, r, e, f, true), 0);
        QCOMPARE(r, 1);
    }

    void writeFile_data()
    {
        QTest::addColumn<bool>("intel");
        QTest::addColumn<uint>("start");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<bool>("allFill");
        QTest::addColumn<bool>("noCount");
        QTest::addColumn<QByteArrayList>("lines"); // expected, "*" for any data line

        // 300 bytes at 250 a line make lines of 250 and 50 bytes, hence the count 0002 in the S5
        // record.
        QTest::newRow("300 bytes at 250") << false << 0x1000u << 300 << 250 << false << false
            << QByteArrayList{"S0030000FC", "*", "*", "S5030002FA", "S804000000FB"};
        // Lines holding nothing but fill are left out when the range asks for it, and the S5
        // record counts only lines written, here none.
        QTest::newRow("all fill, skipped") << false << 0x1000u << 300 << 250 << true << false
            << QByteArrayList{"S0030000FC", "S5030000FC", "S804000000FB"};
        QTest::newRow("no count") << false << 0x1000u << 16 << 16 << false << true
            << QByteArrayList{"S0030000FC", "*", "S804000000FB"};
        QTest::newRow("above 24 bits: S3, S7") << false << 0x08000000u << 16 << 16 << false << false
            << QByteArrayList{"S0030000FC", "*", "S5030001FB", "S70500000000FA"};
        // The segment field holds the address divided by 16: 0x20000 becomes 2000.
        QTest::newRow("intel below 1 MiB: segment") << true << 0x20000u << 32 << 16 << false << false
            << QByteArrayList{sealed(":020000022000"), "*", "*", ":00000001FF"};
        QTest::newRow("intel at 0x08000000: linear") << true << 0x08000000u << 16 << 16 << false << false
            << QByteArrayList{sealed(":020000040800"), "*", ":00000001FF"};
        // Starting at 0xFFF0, the 32 bytes would fit one line of 250, but an Intel offset has only
        // 16 bits. The line is therefore cut after 16 bytes, and a new segment record 1000 moves
        // the base to 0x10000.
        QTest::newRow("intel across 64 KiB") << true << 0xFFF0u << 32 << 250 << false << false
            << QByteArrayList{sealed(":020000020000"), "*", sealed(":020000021000"), "*", ":00000001FF"};
        // With no data line there is no base record either, only the end.
        QTest::newRow("intel all fill") << true << 0u << 300 << 250 << true << false
            << QByteArrayList{":00000001FF"};
    }

    void writeFile()
    {
        QFETCH(bool, intel);
        QFETCH(uint, start);
        QFETCH(int, size);
        QFETCH(int, perLine);
        QFETCH(bool, allFill);
        QFETCH(bool, noCount);
        QFETCH(QByteArrayList, lines);

        Window source(start, start + quint32(size) - 1, 0xFF, true);
        if (!allFill) {
            const QByteArray bytes = randomBytes(size, 3);
            // Copies into the existing storage, so the pointer held in the range stays valid.
            std::copy(bytes.begin(), bytes.end(), source.bytes.begin());
        }
        const QString path = m_dir.filePath(intel ? "out.hex" : "out.s19");
        const QByteArray encoded = QFile::encodeName(path);
        QCOMPARE(hexfWrite(encoded.constData(), 1, &source.range, perLine, noCount, intel), 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(content.endsWith('\n'));
        QVERIFY(!content.contains('\r'));
        // Trimming removes the last line end, which would otherwise give an extra empty entry and
        // spoil the count.
        const QByteArrayList written = content.trimmed().split('\n');
        QCOMPARE(written.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            // Equality with its own upper-case form shows that the line has no lower-case digits.
            QCOMPARE(written.at(i).toUpper(), written.at(i));
            if (lines.at(i) != "*")
                QCOMPARE(written.at(i), lines.at(i));
        }

        // Read back: the same bytes at the same addresses.
        Window back(start, start + quint32(size) - 1, 0xFF);
        int r = 0, e = 0, first = 0;
        QCOMPARE(hexfRead(encoded.constData(), 1, &back.range, r, e, first, true), 0);
        QCOMPARE(back.bytes, source.bytes);
    }

    void writeCounts()
    {
        // More data lines than 16 bits count: an S6 record, not a wrapped S5.
        Window window(0, 70000 - 1, 0x00);
        const QByteArray path = QFile::encodeName(m_dir.filePath("many.s19"));
        QCOMPARE(hexfWrite(path.constData(), 1, &window.range, 1, false, false), 0);
        QFile f(QFile::decodeName(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArrayList lines = f.readAll().trimmed().split('\n');
        // The three extra lines are the header, the count and the end record. The count is next to
        // last, and 70000 is 0x11170, which needs the 24-bit field of S6.
        QCOMPARE(lines.size(), 70000 + 3);
        QCOMPARE(lines.at(lines.size() - 2), sealed("S604011170"));

        QCOMPARE(hexfWrite(path.constData(), 1, &window.range, 0, false, false), 1);
        // 250 is the most that an S3 record holds. The limit applies whatever the address, even
        // for low ones where S1 would have room for 252.
        QCOMPARE(hexfWrite(path.constData(), 1, &window.range, 251, false, false), 1);
        QCOMPARE(hexfWrite(nullptr, 1, &window.range, 16, false, false), 1);
        QCOMPARE(hexfWrite(path.constData(), 0, &window.range, 16, false, false), 1);
        const QByteArray noDir = QFile::encodeName(m_dir.filePath("no/such/dir.s19"));
        QCOMPARE(hexfWrite(noDir.constData(), 1, &window.range, 16, false, false), 64);
        // A full disk is no success.
        if (QFile::exists("/dev/full"))
            QCOMPARE(hexfWrite("/dev/full", 1, &window.range, 16, false, false), 64);
    }

    void crc32()
    {
        // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. A length of
        // zero or less and a null buffer give 0.
        QCOMPARE(crc32Buffer("123456789", 9), 0xCBF43926u);
        QCOMPARE(crc32Buffer("123456789", 0), 0u);
        QCOMPARE(crc32Buffer("123456789", -1), 0u);
        QCOMPARE(crc32Buffer(nullptr, 9), 0u);
    }

    // The peers: srec_cat writes and reads the same images as we do, and
    // computes the same CRC-32 as Python's zlib.
    void peers()
    {
        // 384 KiB spans six blocks of 64 KiB, so the Intel files need several base records.
        const QByteArray source = randomBytes(384 * 1024, 25);
        const QString bin = file("src.bin", source);
        const QString s3 = m_dir.filePath("peer.s3");
        const QString hex = m_dir.filePath("peer.hex");
        bool ok = false;
        // A four-byte address length makes srec_cat write S3 records.
        runPeer("srec_cat", {bin, "-binary", "-offset", "0x08000000", "-o", s3, "-address-length=4",
                             "-execution-start-address=0x08000000"}, &ok);
        QVERIFY(ok);
        runPeer("srec_cat", {bin, "-binary", "-offset", "0x08000000", "-o", hex, "-intel"}, &ok);
        QVERIFY(ok);
        QFile peerHex(hex);
        QVERIFY(peerHex.open(QIODevice::ReadOnly));
        // Makes sure that the peer's file really uses linear address records, so that reading it
        // tests them.
        QVERIFY(peerHex.readAll().contains(":02000004080"));

        const QByteArray info = runPeer("srec_info", {s3}, &ok);
        QVERIFY(ok);
        // Takes the first and last data address from the report of srec_info, to be compared with
        // the bounds our reader finds.
        const QRegularExpressionMatch range =
            QRegularExpression("Data:\\s+([0-9A-F]+) - ([0-9A-F]+)").match(QString::fromLatin1(info));
        QVERIFY2(range.hasMatch(), info.constData());

        for (const QString &path : {s3, hex}) {
            // The window is 1 MiB and the image 384 KiB, so lowest and highest must come from the
            // records and not from the window's ends.
            Window window(0x08000000, 0x080FFFFF, 0xFF, true);
            int r = 0, e = 0, f = 0;
            QCOMPARE(read(path, window, true, &r, &e, &f), 0);
            QCOMPARE(window.range.lowest, range.captured(1).toUInt(nullptr, 16));
            QCOMPARE(window.range.highest, range.captured(2).toUInt(nullptr, 16));
            const QString back = m_dir.filePath("back.bin");
            // The negative offset moves the image down to 0; a binary file has no addresses, so it
            // would otherwise start with 128 MiB of padding.
            runPeer("srec_cat", {path, path.endsWith(".hex") ? "-intel" : "-motorola", "-offset",
                                 "-0x08000000", "-o", back, "-binary"}, &ok);
            QVERIFY(ok);
            QFile b(back);
            QVERIFY(b.open(QIODevice::ReadOnly));
            QCOMPARE(window.data(0x08000000, 384 * 1024), b.readAll());
        }

        // Our files: read by srec_cat without a warning, equal to the source.
        struct Case { quint32 start; bool intel; const char *name; };
        // The low cases keep to 40000 bytes from 0x100, so they end below 0x10000 and exercise
        // 16-bit addresses. The high ones need 32-bit addresses.
        for (const Case &c : {Case{0x08000000, false, "ours.s3"}, Case{0x08000000, true, "ours.hex"},
                              Case{0x100, false, "low.s19"}, Case{0x100, true, "low.hex"}}) {
            const int size = c.start == 0x100 ? 40000 : source.size();
            Window window(c.start, c.start + quint32(size) - 1);
            std::copy(source.begin(), source.begin() + size, window.bytes.begin());
            const QString path = m_dir.filePath(c.name);
            QCOMPARE(hexfWrite(QFile::encodeName(path).constData(), 1, &window.range, 32, false, c.intel), 0);
            // The converted output is not looked at. The run serves to have srec_cat parse our
            // file, and a warning on standard error clears the flag.
            runPeer("srec_cat", {path, c.intel ? "-intel" : "-motorola", "-o", m_dir.filePath("check.srec")}, &ok);
            QVERIFY2(ok, c.name);
            file("part.bin", source.left(size));
            // The comparison decides by exit code, and the offset applies to the binary file named
            // before it, bringing it to the address of our image.
            runPeer("srec_cmp", {path, c.intel ? "-intel" : "-motorola", m_dir.filePath("part.bin"),
                                 "-binary", "-offset", QString::number(c.start)}, &ok);
            QVERIFY2(ok, c.name);
        }

        // CRC-32 of the part above a 256 KiB boot block.
        const int boot = 0x40000;
        const int n = source.size() - boot;
        const quint32 ours = crc32Buffer(source.constData() + boot, n);
        const QString crcFile = m_dir.filePath("crc.bin");
        // The steps work from left to right: keep the part above the boot block, put its CRC at
        // the address just past the image, crop to those four bytes and move them to 0. The
        // resulting file is the bare CRC, high byte first, so its hex dump reads like the number.
        runPeer("srec_cat", {bin, "-binary", "-crop", QString::number(boot), QString::number(source.size()),
                             "-crc32-b-e", QString::number(source.size()), "-crop",
                             QString::number(source.size()), QString::number(source.size() + 4),
                             "-offset", QString::number(-source.size()), "-o", crcFile, "-binary"}, &ok);
        QVERIFY(ok);
        QFile crc(crcFile);
        QVERIFY(crc.open(QIODevice::ReadOnly));
        // Padding to eight digits matters when the CRC begins with zeros, since the dump of four
        // bytes keeps them.
        QCOMPARE(crc.readAll().toHex(), QByteArray::number(ours, 16).rightJustified(8, '0'));
        const QByteArray python = runPeer("python3", {"-c",
            "import zlib,sys; d=open(sys.argv[1],'rb').read(); print('%08x' % zlib.crc32(d[int(sys.argv[2]):]))",
            bin, QString::number(boot)}, &ok);
        QVERIFY(ok);
        QCOMPARE(python.trimmed(), QByteArray::number(ours, 16).rightJustified(8, '0'));
    }
};

// Since the class with Q_OBJECT is defined in a .cpp file, its moc output has to be included here,
// after the full definition.
ZEB_TEST_CLASS(TestHexFile)
#include "tst_hexfile.moc"
