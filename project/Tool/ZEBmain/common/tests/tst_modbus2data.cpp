/*
 * Fixes the byte layout and the limits of Modbus2Data, a byte buffer with a read cursor and a byte
 * order for floats. Values are appended with the add methods, overwritten in place with the set
 * methods and read with the get methods, which take either a fixed position or -1 for the cursor.
 * Only reads at the cursor move it. The tests also cover positions and length words that do not
 * fit the buffer, where reads give zero or the bytes present, and writes leave the contents alone
 * except where setFloat() may grow them.
 */
#include "modbus2data.h"
#include "zebtest.h"

class TestModbus2Data : public QObject
{
    Q_OBJECT

private slots:
    void appendedBytes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("byte") << "byte" << QByteArray::fromHex("ff");
        QTest::newRow("short -2") << "short" << QByteArray::fromHex("fffe");
        QTest::newRow("long") << "long" << QByteArray::fromHex("12345678");
        QTest::newRow("long long") << "longlong" << QByteArray::fromHex("0102030405060708");
        // A 16-bit length of 3, the three characters, and one zero byte to make the total even.
        // fromHex() skips the blanks in such strings.
        QTest::newRow("text abc") << "abc" << QByteArray::fromHex("0003616263 00");
        // A null string still writes its length word, but no pad byte.
        QTest::newRow("empty text") << "empty" << QByteArray::fromHex("0000");
        // The length counts UTF-8 bytes, not characters: one ö gives 2. That is already even, so
        // no pad follows.
        QTest::newRow("utf-8 text") << "umlaut" << QByteArray::fromHex("0002c3b6");
        QTest::newRow("data") << "data" << QByteArray::fromHex("0004 00ff0102");
    }

    void appendedBytes()
    {
        QFETCH(QString, item);
        QFETCH(QByteArray, bytes);
        Modbus2Data b;
        if (item == "byte")
            b.addByte(-1);
        else if (item == "short")
            b.addShort(-2);
        else if (item == "long")
            b.addLong(0x12345678);
        else if (item == "longlong")
            b.addLongLong(0x0102030405060708LL);
        else if (item == "abc")
            b.addText("abc");
        else if (item == "empty")
            b.addText(QString());
        else if (item == "umlaut")
            b.addText(QString::fromUtf8("ö"));
        else if (item == "data")
            b.addData(QByteArray::fromHex("00ff0102"));
        QCOMPARE(QByteArray(b), bytes);
        // Appending leaves the read cursor at the start, so the bytes can be read back without a
        // seek().
        QCOMPARE(b.pos(), 0);
    }

    void floatByteOrders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QByteArray>("bytes");
        // 1.0f is 3f 80 00 00, named A to D. BADC swaps the bytes inside each 16-bit word, CDAB
        // swaps the two words, and DCBA does both.
        QTest::newRow("ABCD") << int(Modbus2Data::FloatABCD) << QByteArray::fromHex("3f800000");
        QTest::newRow("BADC") << int(Modbus2Data::FloatBADC) << QByteArray::fromHex("803f0000");
        QTest::newRow("CDAB") << int(Modbus2Data::FloatCDAB) << QByteArray::fromHex("00003f80");
        QTest::newRow("DCBA") << int(Modbus2Data::FloatDCBA) << QByteArray::fromHex("0000803f");
    }

    void floatByteOrders()
    {
        QFETCH(int, order);
        QFETCH(QByteArray, bytes);
        Modbus2Data b;
        b.setByteOrder(Modbus2Data::ByteOrder_t(order));
        b.addFloat(1.0f);
        QCOMPARE(QByteArray(b), bytes);
        // A read at a fixed position leaves the cursor at 0, so the first read with -1 further
        // down returns this float again.
        QCOMPARE(b.getFloat(0), 1.0f);
        b.addFloat(-12.5f);
        b.addLong(0x01020304); // integers stay big-endian whatever the order says
        // The two floats fill bytes 0 to 7, so the long starts at 8.
        QCOMPARE(b.mid(8), QByteArray::fromHex("01020304"));
        QCOMPARE(b.getFloat(-1), 1.0f);
        QCOMPARE(b.getFloat(-1), -12.5f);
        // setFloat at the end grows the buffer by one float
        b.setFloat(2.0f, b.size());
        QCOMPARE(b.size(), 16);
        QCOMPARE(b.getFloat(12), 2.0f);
        b.setFloat(3.0f, 100); // beyond the end: nothing
        QCOMPARE(b.size(), 16);
    }

    // setFloat where the float does not fit: the buffer grows by 4 zero
    // bytes, never by bytes the heap held before; a cursor before the start
    // writes nothing and grows nothing. The buffer is first filled with 0xAA
    // and shortened, so its spare room holds bytes that would show.
    void setFloatGrowth_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("cursor"); // where seek() leaves the cursor
        QTest::addColumn<int>("pos");    // the argument; -1 means the cursor
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("at the end") << 2 << 0 << 2 << QByteArray::fromHex("0000 3f800000");
        // Growth is by a whole float even if only part is lacking: 2 + 4 = 6 bytes, the float in
        // bytes 1 to 4 and a zero left over at the end.
        QTest::newRow("1 byte before the end") << 2 << 0 << 1 << QByteArray::fromHex("00 3f800000 00");
        QTest::newRow("2 bytes before the end") << 3 << 0 << 1 << QByteArray::fromHex("00 3f800000 0000");
        QTest::newRow("3 bytes before the end") << 3 << 0 << 0 << QByteArray::fromHex("3f800000 000000");
        QTest::newRow("empty buffer") << 0 << 0 << 0 << QByteArray::fromHex("3f800000");
        QTest::newRow("cursor 1 byte before the end") << 4 << 3 << -1 << QByteArray::fromHex("000000 3f800000 00");
        // 2 + 4 = 6 just reaches the end, so the float fits without growth.
        QTest::newRow("inside: no growth") << 6 << 0 << 2 << QByteArray::fromHex("0000 3f800000");
        QTest::newRow("beyond the end") << 2 << 0 << 3 << QByteArray::fromHex("0000");
        // The argument -1 selects the cursor, and the cursor itself stands at -1, so there is no
        // valid place to write.
        QTest::newRow("cursor at -1") << 2 << -1 << -1 << QByteArray::fromHex("0000");
        QTest::newRow("cursor at -4") << 2 << -4 << -1 << QByteArray::fromHex("0000");
        QTest::newRow("cursor at -4, empty") << 0 << -4 << -1 << QByteArray();
    }

    void setFloatGrowth()
    {
        QFETCH(int, size);
        QFETCH(int, cursor);
        QFETCH(int, pos);
        QFETCH(QByteArray, bytes);
        Modbus2Data b;
        b = QByteArray(64, '\xAA');
        b.reserve(64); // keeps the room when the bytes are cut
        // The base class call shortens the array without touching the bytes in its spare room; the
        // class's own resize() is used next, because it fills new bytes with zero.
        b.QByteArray::resize(0);
        b.resize(size); // zero bytes, with 0xAA in the room behind them
        // If the room had been given up, the 0xAA bytes would be gone and the growth check would
        // prove nothing.
        QVERIFY(b.capacity() >= 64);
        b.seek(0);
        // A negative argument moves back from the current place and is not stopped at the start,
        // so from 0 a seek(-4) leaves the cursor at -4.
        b.seek(cursor);
        QCOMPARE(b.pos(), cursor);
        b.setFloat(1.0f, pos);
        QCOMPARE(QByteArray(b).toHex(' '), bytes.toHex(' '));
        QCOMPARE(b.pos(), cursor); // the cursor does not move
    }

    void readingAndCursor()
    {
        // Layout: short at 0, long at 2, byte at 6, text at 7 with length word, three characters
        // and pad, and a last byte at 13.
        Modbus2Data b(QByteArray::fromHex("fffe 00000001 ff 0003616263 00 7f"));
        QCOMPARE(b.getShort(-1), -2);
        QCOMPARE(b.pos(), 2);
        b.seek(-2);
        QCOMPARE(b.pos(), 0);
        QCOMPARE(b.getShort(0), -2);
        QCOMPARE(b.pos(), 0);
        b.seek(2);
        QCOMPARE(b.getLong(-1), 1);
        // Bytes are read as signed, so ff gives -1.
        QCOMPARE(b.getByte(-1), -1);
        QCOMPARE(b.getText(-1), QString("abc"));
        // 7 + 2 for the length word + 3 characters + 1 pad byte = 13; the pad is skipped as well.
        QCOMPARE(b.pos(), 13);
        QCOMPARE(b.available(), 1);
        QCOMPARE(b.getLong(-1), 0); // 1 byte left: 0, and the cursor moves on
        QCOMPARE(b.pos(), 17);
        QCOMPARE(b.getData(-1), QByteArray());
        // Past the end, getData() leaves the cursor where it is, while getLong() above moved it by
        // its full four bytes.
        QCOMPARE(b.pos(), 17);
        QCOMPARE(b.getLongLong(12), 0LL);
        QCOMPARE(b.getByte(13), 0x7F);
        QCOMPARE(b.getShort(1000), 0);
        b.clear();
        QCOMPARE(b.pos(), 0);
        QCOMPARE(b.size(), 0);
    }

    // A length word that is negative or larger than what follows never
    // reads past the buffer.
    void dataBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("exact") << QByteArray::fromHex("0002aabb") << QByteArray::fromHex("aabb");
        // The pad byte belongs to the layout and is not returned.
        QTest::newRow("odd with pad") << QByteArray::fromHex("0001aa00") << QByteArray::fromHex("aa");
        // The length word claims 16 bytes but only two follow, so the result is cut to those two.
        QTest::newRow("longer than buffer") << QByteArray::fromHex("0010aabb") << QByteArray::fromHex("aabb");
        QTest::newRow("negative") << QByteArray::fromHex("8000aabb") << QByteArray();
        QTest::newRow("one byte") << QByteArray::fromHex("00") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void dataBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, result);
        Modbus2Data b(bytes);
        QCOMPARE(b.getData(0), result);
        // The read at position 0 has not moved the cursor, so the read at the cursor starts at the
        // same place.
        QCOMPARE(b.getData(-1), result);
    }

    void writingInPlace()
    {
        Modbus2Data b;
        b.resize(14);
        QCOMPARE(QByteArray(b), QByteArray(14, '\0'));
        b.setShort(-2, 0);
        b.setLong(0x0A0B0C0D, 2);
        b.setByte(0x7F, 6);
        b.setText("xyz", 7);
        // The text takes bytes 7 to 12: length word, "xyz" and a pad. Byte 13 keeps the zero from
        // resize().
        QCOMPARE(QByteArray(b), QByteArray::fromHex("fffe 0a0b0c0d 7f 0003 78797a00 00"));
        const QByteArray before = b;
        // 11 + 4 = 15, one more than the 14 bytes; the next call ends at 7 + 8 = 15, and the text
        // needs 8 + 2 + 6 = 16.
        b.setLong(1, 11);           // would pass the end
        b.setLongLong(1, 7);        // would pass the end
        b.setText("abcdef", 8);     // would pass the end
        // Unlike in setFloat(), -1 does not mean the cursor here: the cursor is at 0, yet the
        // first two bytes stay as they are.
        b.setShort(1, -1);
        b.setByte(1, 14);
        QCOMPARE(QByteArray(b), before);
        b.resize(16);
        QCOMPARE(b.right(2), QByteArray(2, '\0'));
    }

    void copiesAndSizes()
    {
        Modbus2Data b(QByteArray::fromHex("00010002"));
        b.setByteOrder(Modbus2Data::FloatDCBA);
        b.getShort(-1);
        const Modbus2Data copy(b);
        // A copy takes over the cursor but not the byte order, which goes back to ABCD.
        QCOMPARE(copy.pos(), 2);
        QCOMPARE(copy.byteOrder(), Modbus2Data::FloatABCD);
        // Counted in 16-bit registers with the length word and pad included: "abc" takes 2 + 3 + 1
        // = 6 bytes, so 3, and an empty text takes 1.
        QCOMPARE(Modbus2Data::textSize("abc"), 3);
        QCOMPARE(Modbus2Data::textSize(""), 1);
        QCOMPARE(Modbus2Data::textSize("ab"), 2);
        QCOMPARE(Modbus2Data::textSize(QString::fromUtf8("ö")), 2);
    }
};

ZEB_TEST_CLASS(TestModbus2Data)
#include "tst_modbus2data.moc"
