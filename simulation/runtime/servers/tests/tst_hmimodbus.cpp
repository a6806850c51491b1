// The display's byte toolkit: cursor functions, request builders, the answer
// check and HmiModbusData, with python's struct and crcmod as oracles.
#include "hmimodbus.h"
#include "hmimodbusdata.h"
#include "jvncrc.h"

#include "zebtest.h"

#include <QProcess>
#include <QTest>

#include <cstring>

using HmiLib2::HmiModbusData;

namespace {

// Spaces only group the digits into fields, so "0003 616263 00" gives the six bytes 00 03 61 62 63
// 00.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// python3 -c script; its standard output, trimmed.
QByteArray python(const QString &script)
{
    // Blocks the test for up to 20 seconds. A python that does not start, hangs or exits with an
    // error gives an empty array and its error text in the log, so a caller has to treat empty as
    // "no oracle".
    QProcess peer;
    peer.start(ZebTest::systemPython(), {QStringLiteral("-c"), script});
    if (!peer.waitForFinished(20000) || peer.exitCode() != 0) {
        qWarning() << peer.readAllStandardError();
        return QByteArray();
    }
    return peer.readAllStandardOutput().trimmed();
}

HmiModbusData dataOf(const char *hexText) { return HmiModbusData(hex(hexText)); }

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills a table first, and its
// partner then runs once per row and takes the columns with QFETCH by name, so column names and
// types must match on both sides.
class TestHmiModbus : public QObject
{
    Q_OBJECT

private slots:
    // Every order against python's struct: '>f', '<f' and the two swaps.
    void floatOrders()
    {
        const QList<float> values{1.0f, -2.5f, 3.14159f, 1e-20f, 65504.0f};
        QStringList expected;
        // Nine significant digits are enough to bring any float back exactly, so struct packs the
        // same 32 bits that the C++ side holds.
        for (float value : values)
            expected << QString::fromLatin1(
                python(QStringLiteral("import struct\nb = struct.pack('>f', %1)\n"
                                      "print(b.hex(), struct.pack('<f', %1).hex(), (b[2:4] + b[0:2]).hex(),"
                                      " bytes([b[1], b[0], b[3], b[2]]).hex())")
                           .arg(double(value), 0, 'g', 9)));
        for (int i = 0; i < values.size(); ++i) {
            // The position in python's line is the order number. For 1.0f the line is "3f800000
            // 0000803f 00003f80 803f0000": big endian, little endian, words swapped, bytes swapped
            // within each word.
            const QStringList orders = expected[i].split(' ');
            QCOMPARE(orders.size(), 4);
            for (int order = 0; order < 4; ++order) {
                HmiModbusData data;
                data.addFloat(values[i], order);
                QCOMPARE(QString::fromLatin1(data.data().toHex()), orders[order]);
                QCOMPARE(data.getFloat(order), values[i]);
                uchar bytes[4];
                // The cursor functions take the pointer by reference and advance it. That is why a
                // separate variable is passed and its distance from the array is checked
                // afterwards.
                uchar *out = bytes;
                cursorWriteFloat(out, values[i], order);
                QCOMPARE(out - bytes, 4);
                const uchar *in = bytes;
                QCOMPARE(cursorReadFloat(in, order), values[i]);
                QCOMPARE(in - bytes, 4);
            }
        }
    }

    void badFloatOrder()
    {
        // Orders run from 0 to 3. The preset bytes show that a write with order 4 stores nothing,
        // and the pointer comparison that it does not advance either.
        uchar bytes[4] = {1, 2, 3, 4};
        uchar *out = bytes;
        cursorWriteFloat(out, 1.0f, 4);
        QCOMPARE(out, bytes);
        QCOMPARE(bytes[0], uchar(1));
        const uchar *in = bytes;
        QCOMPARE(cursorReadFloat(in, -1), 0.0f);
        QCOMPARE(in, static_cast<const uchar *>(bytes));
        HmiModbusData data;
        data.addFloat(1.0f, 7);
        QCOMPARE(data.size(), 0);
        // The buffer's read moves by 4 first.
        HmiModbusData four = dataOf("3f800000");
        // Unlike cursorReadFloat, which leaves its pointer alone on a bad order, getFloat has
        // consumed the four bytes although it returns 0.
        QCOMPARE(four.getFloat(7), 0.0f);
        QCOMPARE(four.pos(), 4);
        QCOMPARE(dataOf("00003f80").getFloat(2), 1.0f);
    }

    void integers()
    {
        uchar bytes[32] = {};
        uchar *out = bytes;
        // Integers go out big endian and are cut to their width: 0x1ff leaves ff, and -2 as a
        // short leaves fffe.
        cursorWriteByte(out, 0x1ff);
        cursorWriteShort(out, -2);
        cursorWriteLong(out, -3);
        // The low half is the first argument and the high half the second, yet the high half comes
        // first in the bytes.
        cursorWriteLongLong(out, 0x55667788, 0x11223344);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), int(out - bytes)).toHex(' '),
                 hex("ff fffe fffffffd 1122334455667788").toHex(' '));
        const uchar *in = bytes;
        // Byte and short come back unsigned here, 255 and 65534, while long and long long are
        // signed.
        QCOMPARE(cursorReadByte(in), 0xff);
        QCOMPARE(cursorReadShort(in), 0xfffe); // unsigned
        QCOMPARE(cursorReadLong(in), -3);
        QCOMPARE(cursorReadLongLong(in), Q_INT64_C(0x1122334455667788));
        QCOMPARE(in, static_cast<const uchar *>(out));

        HmiModbusData data;
        // The class cuts in the same way, 0x180 to 80 and 0x18000 to 8000, but its getters extend
        // the sign: -128 and -32768 where the cursor functions would give 128 and 32768.
        data.addByte(0x180);
        data.addShort(0x18000);
        data.addLong(-7);
        data.addLongLong(-Q_INT64_C(0x100000001));
        QCOMPARE(data.data().toHex(' '), hex("80 8000 fffffff9 fffffffe ffffffff").toHex(' '));
        QCOMPARE(data.getByte(), -128);
        QCOMPARE(data.getShort(), -32768);
        QCOMPARE(data.getLong(), -7);
        QCOMPARE(data.getLongLong(), -Q_INT64_C(0x100000001));
        // The 15 bytes written are now used up, so one more read finds nothing and returns 0.
        QCOMPARE(data.pos(), data.size());
        QCOMPARE(data.getByte(), 0);
    }

    // A value that does not fit reads 0 and keeps the cursor.
    void shortReads_data()
    {
        // The rows for numbers hold one byte less than the type needs. The "data" row holds half a
        // length word.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read");
        QTest::newRow("short, one byte") << hex("01") << "short";
        QTest::newRow("long, three") << hex("010203") << "long";
        QTest::newRow("long long, seven") << hex("01020304050607") << "longlong";
        QTest::newRow("float, three") << hex("3f8000") << "float";
        QTest::newRow("byte, none") << QByteArray() << "byte";
        QTest::newRow("data, one byte") << hex("00") << "data";
    }

    void shortReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, read);
        // The object can be const because reading counts as const, even though a successful get
        // moves the position.
        const HmiModbusData data(bytes);
        if (read == "short")
            QCOMPARE(data.getShort(), 0);
        else if (read == "long")
            QCOMPARE(data.getLong(), 0);
        else if (read == "longlong")
            QCOMPARE(data.getLongLong(), 0);
        else if (read == "float")
            QCOMPARE(data.getFloat(0), 0.0f);
        else if (read == "byte")
            QCOMPARE(data.getByte(), 0);
        else
            QCOMPARE(data.getData(), QByteArray());
        QCOMPARE(data.pos(), 0);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // A text block is a big endian length word, the UTF-8 bytes and a zero byte if the length
        // is odd. The length counts bytes, not characters: the umlaut is one character with length
        // 2.
        QTest::newRow("ab") << "ab" << hex("0002 6162");
        QTest::newRow("abc padded") << "abc" << hex("0003 616263 00");
        QTest::newRow("empty") << "" << hex("0000");
        QTest::newRow("umlaut") << QString::fromUtf8("\xc3\xa4") << hex("0002 c3a4");
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        HmiModbusData data;
        data.addText(text);
        QCOMPARE(data.data().toHex(' '), bytes.toHex(' '));
        // The 7 behind the text shows that the reader skips the padding. With "abc" the length is
        // 3, the pad sits at offset 5 and the short starts at 6.
        data.addShort(7);
        QCOMPARE(data.getText(), text);
        QCOMPARE(data.getShort(), 7);
        // The cursor functions read the same block.
        char destination[257];
        const uchar *in = reinterpret_cast<const uchar *>(data.data().constData());
        cursorReadText(in, destination);
        // Building a QString from the bare array works only because cursorReadText puts a zero
        // behind the text.
        QCOMPARE(QString::fromUtf8(destination), text);
        QCOMPARE(cursorReadShort(in), 7);
        // And write it.
        uchar out[16];
        uchar *cursor = out;
        cursorWriteText(cursor, text.toUtf8().constData());
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), int(cursor - out)).toHex(' '), bytes.toHex(' '));
    }

    // Blocks the reader refuses: empty, the cursor behind the length word.
    void refusedBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cursor");
        // 0x012c is 300 and all 300 bytes are present, so it is the length itself that is refused.
        // In the next row the length 5 is acceptable but only three bytes follow.
        QTest::newRow("length 300") << (hex("012c") + QByteArray(300, 'x')) << 2;
        QTest::newRow("length beyond the bytes") << hex("0005 616263") << 2;
        QTest::newRow("length word only half") << hex("00") << 0;
    }

    void refusedBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cursor);
        const HmiModbusData data(bytes);
        QCOMPARE(data.getData(), QByteArray());
        QCOMPARE(data.pos(), cursor);
        // getData may have moved past the length word, so the position is set back to let getText
        // meet the same block from its start.
        data.seek(0);
        QCOMPARE(data.getText(), QString());
    }

    void cursorBlocks()
    {
        // 256 bytes fit the 257-byte destination; 257 copy nothing.
        QByteArray block = hex("0100") + QByteArray(256, 'a') + hex("0007");
        char destination[257];
        int length = -1;
        const uchar *in = reinterpret_cast<const uchar *>(block.constData());
        // The function is given no input size and goes by the length word alone. Here that is
        // 0x0100, 256 bytes, and the terminating zero takes the last of the 257 places.
        cursorReadData(in, destination, length);
        QCOMPARE(length, 256);
        QCOMPARE(int(std::strlen(destination)), 256);
        QCOMPARE(cursorReadShort(in), 7);
        block = hex("0101") + QByteArray(257, 'a') + hex("00");
        in = reinterpret_cast<const uchar *>(block.constData());
        // Filling with 'z' makes sure that the zero found in the first place was written by the
        // refused call and is not left from before.
        std::memset(destination, 'z', sizeof destination);
        cursorReadData(in, destination, length);
        QCOMPARE(length, 0);
        QCOMPARE(destination[0], '\0');
        QCOMPARE(in - reinterpret_cast<const uchar *>(block.constData()), 2);
        // Odd data is padded; the length word holds the unpadded count.
        uchar out[8];
        uchar *cursor = out;
        cursorWriteData(cursor, "xyz", 3);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), int(cursor - out)), hex("0003 78797a 00"));
    }

    // Over 254 bytes are cut to 254, so the 256-byte readers always read it.
    void longBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kept");
        QTest::newRow("254") << 254 << 254;
        QTest::newRow("255") << 255 << 254;
        QTest::newRow("300") << 300 << 254;
    }

    void longBlocks()
    {
        QFETCH(int, size);
        QFETCH(int, kept);
        QByteArray bytes(size, '\0');
        // Counting bytes make each position recognisable, so a block cut at the wrong end would
        // not match bytes.left(kept).
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i);
        HmiModbusData data;
        data.addData(bytes);
        data.addShort(9);
        // Length word, kept bytes, padding and the short: 2 + 254 + 0 + 2 = 258 for 300 bytes
        // given. Since 254 is even, a cut block needs no padding.
        QCOMPARE(data.size(), 2 + kept + (kept & 1) + 2);
        QCOMPARE(data.getData(), bytes.left(kept));
        QCOMPARE(data.getShort(), 9);
    }

    void longTextCutAtCharacter()
    {
        // 127 two-byte characters are 254 bytes; one more cuts before it,
        // an 'x' in front moves the cut inside a character back by one.
        const QString umlauts(128, QChar(0xe4));
        HmiModbusData data;
        data.addText(umlauts);
        QCOMPARE(data.getText(), umlauts.left(127));
        HmiModbusData shifted;
        // The 'x' takes one byte and 126 umlauts end at byte 253. The 127th would end at 255, over
        // the limit of 254, so it is dropped whole.
        shifted.addText(QStringLiteral("x") + umlauts);
        QCOMPARE(shifted.getText(), QStringLiteral("x") + umlauts.left(126));
    }

    void cursorCells()
    {
        HmiModbusData data = dataOf("0001 0002 0003");
        QCOMPARE(data.getShort(), 1);
        // A copy takes over the read position and then moves on its own: the copy goes from 2 to 4
        // while the source stays at 2. Assignment does the same.
        HmiModbusData copy(data);
        QCOMPARE(copy.pos(), 2);
        QCOMPARE(copy.getShort(), 2);
        QCOMPARE(data.pos(), 2);
        HmiModbusData assigned;
        assigned = copy;
        QCOMPARE(assigned.getShort(), 3);
        QCOMPARE(copy.pos(), 4);
        // Writes never move the cursor.
        assigned.addShort(4);
        QCOMPARE(assigned.pos(), 6);
        // A position outside the data is clamped to the nearer end instead of being refused.
        data.seek(-5);
        QCOMPARE(data.pos(), 0);
        data.seek(data.size() + 10);
        QCOMPARE(data.pos(), data.size());
        QCOMPARE(HmiModbusData("\x01\x02", 2).getShort(), 0x102);
        // A null pointer gives an empty object whatever length is passed with it.
        QCOMPARE(HmiModbusData(nullptr, 5).size(), 0);
    }

    void builders()
    {
        uchar buffer[16];
        // The return value is the number of bytes written, from the unit number on and without a
        // CRC. 246 appears as 00f6.
        QCOMPARE(modbusReadRequest(buffer, 1, 246, 6), 6);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 6), hex("01 03 00f6 0006"));
        QCOMPARE(modbusWriteSingleRequest(buffer, 2, 251, 0xfffe), 6);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 6), hex("02 06 00fb fffe"));
        // Only the seven header bytes are written; the register values have to be added behind
        // them. The byte count is a single byte, so 130 registers, 260 bytes, leave 04 in it.
        QCOMPARE(modbusWriteMultipleRequest(buffer, 1, 401, 130), 7);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 7), hex("01 10 0191 0082 04")); // 260 & 0xff
        // The same holds for FC 23: eleven header bytes, the last being the byte count of the part
        // to write, 3 registers or 06.
        QCOMPARE(modbusReadWriteRequest(buffer, 1, 401, 10, 401, 3), 11);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 11), hex("01 17 0191 000a 0191 0003 06"));
    }

    void checkResponse_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("offset"); // -1: null cursor
        QTest::addColumn<int>("dataLength");
        // Cursor and length are both input and output. An exception returns false but points at
        // the exception code, offset 2 with one byte left, so the caller can still read it.
        QTest::newRow("exception") << hex("018302") << 3 << false << 2 << 1;
        QTest::newRow("read") << hex("0103 04 00010002") << 7 << true << 3 << 4;
        // The count byte says 5 while 7 - 3 = 4 bytes follow. The answer is refused with a null
        // cursor.
        QTest::newRow("count mismatch") << hex("0103 05 00010002") << 7 << false << -1 << 0;
        QTest::newRow("FC 23") << hex("0117 02 abcd") << 5 << true << 3 << 2;
        // Echoes of FC 16 and FC 6 are good answers that carry no data, so true comes with a null
        // cursor. A caller must not take true as leave to read.
        QTest::newRow("FC 16 echo") << hex("0110 0064 0002") << 6 << true << -1 << 0;
        QTest::newRow("FC 6 echo") << hex("0106 00fb fffe") << 6 << true << -1 << 0;
        QTest::newRow("two bytes") << hex("0103") << 2 << false << -1 << 0;
        QTest::newRow("negative length") << hex("0103") << -5 << false << -1 << 0;
        QTest::newRow("32768 as short") << hex("0103") << 32768 << false << -1 << 0;
        QTest::newRow("other code") << hex("0105 0001 ff00") << 6 << false << -1 << 0;
    }

    void checkResponse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, length);
        QFETCH(bool, result);
        QFETCH(int, offset);
        QFETCH(int, dataLength);
        const uchar *begin = reinterpret_cast<const uchar *>(answer.constData());
        const uchar *cursor = begin;
        // The length is a short passed by reference, so the row with 32768 arrives as -32768 and
        // is refused like the negative one.
        short n = short(length);
        QCOMPARE(modbusCheckResponse(cursor, n), result);
        QCOMPARE(cursor ? int(cursor - begin) : -1, offset);
        QCOMPARE(int(n), dataLength);
    }

    // JvnCore's CRC, the one the display's toolkit names, against crcmod.
    void crc()
    {
        const QByteArray peer = python(QStringLiteral(
            "import crcmod.predefined\nc = crcmod.predefined.mkCrcFun('modbus')\nprint('%04x' % c(bytes.fromhex('010300000001')))"));
        // An empty result means any failure of the script, and the test is then skipped, not
        // failed.
        if (peer.isEmpty())
            QSKIP("python3-crcmod missing");
        const QByteArray frame = hex("010300000001");
        const unsigned short crc = modbusCrc16(reinterpret_cast<const uchar *>(frame.constData()), frame.size());
        QCOMPARE(crc, 0x840a);
        // crcmod gives the register; the wire carries its low byte first.
        QCOMPARE(QByteArray::number(((crc & 0xff) << 8) | (crc >> 8), 16).rightJustified(4, '0'), peer);
        // No bytes leave the start value of the register.
        QCOMPARE(modbusCrc16(reinterpret_cast<const uchar *>(frame.constData()), 0), 0xffff);
    }
};

// The class is declared in a .cpp file, so moc's output has to be included below it for the slots
// to be known.
ZEB_TEST_CLASS(TestHmiModbus)
#include "tst_hmimodbus.moc"
