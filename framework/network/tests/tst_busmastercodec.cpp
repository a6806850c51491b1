/*
 * Checks how JvnBusMasterExt lays out and reads back values, without any exchange with a slave.
 * The static functions work on a caller's buffer and move an index on as they write. The member
 * functions do the same through the object's own buffer and cursor, and they need an open link
 * first, which a bare open() supplies. Further tests cover the limits of the cursor, the -1
 * results without a link, and the register counts that are refused before anything is sent.
 */
#include "zebtest.h"

#include "jvnbusmasterext.h"

#include <cstring>

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of rows for the
// slot of the same name without the ending.
class TestBusMasterCodec : public QObject
{
    Q_OBJECT

private slots:
    void staticFloat_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("order");
        QTest::addColumn<QByteArray>("bytes");
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        QTest::newRow("1.0 big") << 1.0f << 0 << QByteArray("\x3f\x80\x00\x00", 4);
        QTest::newRow("1.0 little") << 1.0f << 1 << QByteArray("\x00\x00\x80\x3f", 4);
        QTest::newRow("-2.5 big") << -2.5f << 0 << QByteArray("\xc0\x20\x00\x00", 4);
    }

    void staticFloat()
    {
        QFETCH(float, value);
        QFETCH(int, order);
        QFETCH(QByteArray, bytes);
        unsigned char buffer[8] = {};
        // Starting at 2 shows that the offset is honoured: four bytes go to places 2 to 5 and the
        // index ends at 6.
        int index = 2;
        QCOMPARE(JvnBusMasterExt::setFloat(buffer, index, value, order), 0);
        QCOMPARE(index, 6);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer + 2), 4), bytes);
        QCOMPARE(JvnBusMasterExt::getFloat(buffer, 2, order), value);
    }

    void staticIntegers()
    {
        unsigned char buffer[16] = {};
        int index = 0;
        // Each setter keeps only the low bits that fit: 0x1ff is stored as ff and 0x18000 as 80
        // 00. With the four bytes of -2 that makes 1 + 2 + 4 = 7.
        JvnBusMasterExt::setByte(buffer, index, 0x1ff);
        JvnBusMasterExt::setWord(buffer, index, 0x18000);
        JvnBusMasterExt::setLong(buffer, index, -2);
        QCOMPARE(index, 7);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 7),
                 QByteArray("\xff\x80\x00\xff\xff\xff\xfe", 7));
        // The getters extend the sign, so ff reads as -1 and 80 00 as -32768.
        QCOMPARE(JvnBusMasterExt::getByte(buffer, 0), -1);
        QCOMPARE(JvnBusMasterExt::getShort(buffer, 1), -32768);
        QCOMPARE(JvnBusMasterExt::getLong(buffer, 3), -2);
        QCOMPARE(JvnBusMasterExt::wordValue(0x1234), 0x3412u);
        // Only the low 16 bits count: 0x1ff80 is cut to ff80 and its bytes are swapped to 80ff.
        QCOMPARE(JvnBusMasterExt::wordValue(0x1ff80), 0x80ffu);
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("encoded");
        // A text is a two-byte length, high byte first, then the letters. The length counts the
        // letters only: "abc" has length 3 but takes six bytes with its pad.
        QTest::newRow("three letters") << QByteArray("abc") << QByteArray("\x00\x03" "abc\x00", 6);
        QTest::newRow("two letters") << QByteArray("ab") << QByteArray("\x00\x02" "ab", 4);
        QTest::newRow("empty") << QByteArray("") << QByteArray("\x00\x00", 2);
    }

    // setText pads to even; getText returns the letters and steps past the pad.
    void text()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, encoded);
        unsigned char buffer[32] = {};
        int index = 0;
        QCOMPARE(JvnBusMasterExt::setText(buffer, index, text.constData()), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), index), encoded);

        JvnBusMasterExt master;
        master.open(); // any link makes the cursor work
        // Three header bytes come first because the cursor starts at 3 after setResponseData. The
        // Z behind the text shows where getText leaves it: for "abc" at 3 + 6 = 9.
        const QByteArray response = QByteArray("\x01\x03\x00", 3) + encoded + "Z";
        master.setResponseData(reinterpret_cast<const unsigned char *>(response.constData()),
                               response.size());
        char out[16];
        QCOMPARE(QByteArray(master.getText(out)), text);
        QCOMPARE(master.index(), 3 + encoded.size());
        QCOMPARE(master.getByte(), int('Z'));
        master.close();
    }

    // A wire length beyond the response or the caller's buffer is cut.
    void textLengthFromTheWire()
    {
        JvnBusMasterExt master;
        master.open();
        // The length field 7f ff claims 32767 letters, while only six follow.
        const QByteArray response("\x01\x03\x00\x7f\xff" "abcdef", 11);
        master.setResponseData(reinterpret_cast<const unsigned char *>(response.constData()),
                               response.size());
        char out[32];
        std::memset(out, 'x', sizeof out);
        // A buffer size of 4 leaves room for three letters and the terminating zero; the x behind
        // them must survive.
        QCOMPARE(QByteArray(master.getText(out, 4)), QByteArray("abc"));
        QCOMPARE(out[4], 'x');
        // Moves the cursor back to the length field, so the same text is read again, this time cut
        // by the end of the response.
        master.resetData(3);
        QCOMPARE(QByteArray(master.getText(out)), QByteArray("abcdef"));
        // After a length that overruns the response the cursor goes to the end of the buffer, so
        // later reads fail instead of returning stray bytes.
        QCOMPARE(master.index(), int(JvnBusMasterExt::BufferSize));
        QCOMPARE(master.getShort(), -1);
        master.close();
    }

    void cursorBounds()
    {
        JvnBusMasterExt master;
        master.open();
        QCOMPARE(master.resetData(-1), -1);
        QCOMPARE(master.resetData(257), -1);
        // 255 is the last place in the buffer: a word no longer fits and leaves the cursor alone,
        // one byte still does, and after it both writing and reading fail.
        QCOMPARE(master.resetData(255), 0);
        QCOMPARE(master.setWord(1), -1);
        QCOMPARE(master.setByte(1), 0);
        QCOMPARE(master.setByte(1), -1);
        QCOMPARE(master.getByte(), -1);
        QCOMPARE(master.resetData(0), 0);
        // A text too long for the buffer is refused whole, and the cursor does not move.
        QCOMPARE(master.setText(QByteArray(300, 'a').constData()), -1);
        QCOMPARE(master.index(), 0);
        master.close();
    }

    // Without a link every cursor, request and exchange operation gives -1.
    void noLink()
    {
        JvnBusMasterExt master;
        char text[8] = "keep";
        short values[2] = {1, 2};
        float floats[1] = {3.0f};
        unsigned char reply[JvnBusMasterExt::BufferSize];
        // Starts at 5 to show that a failed exchange sets the caller's length to 0.
        int replyLength = 5;
        QCOMPARE(master.setByte(1), -1);
        QCOMPARE(master.setWord(1), -1);
        QCOMPARE(master.setLong(1), -1);
        QCOMPARE(master.setFloat(1.0f), -1);
        QCOMPARE(master.setText("a"), -1);
        QCOMPARE(master.getByte(), -1);
        QCOMPARE(master.getShort(), -1);
        QCOMPARE(master.getLong(), -1);
        QCOMPARE(master.getFloat(), -1.0f);
        QCOMPARE(QByteArray(master.getText(text)), QByteArray());
        QCOMPARE(master.resetData(0), -1);
        QCOMPARE(master.sendMessage(), -1);
        QCOMPARE(master.sendMessage(reply, 2, reply, &replyLength), -1);
        QCOMPARE(replyLength, 0);
        QCOMPARE(master.readMultiple(1, 0, 2), -1);
        QCOMPARE(master.readMultiple(1, 0, values, 2), -1);
        QCOMPARE(master.readMultiple(1, 0, floats, 1), -1);
        QCOMPARE(master.writeSingle(1, 0, 1), -1);
        QCOMPARE(master.writeMultiple(1, 0, values, 2), -1);
        QCOMPARE(master.writeMultiple(1, 0, floats, 1), -1);
        QCOMPARE(master.writeMultiple(1, 0), -1);
        QCOMPARE(master.readWriteMultiple(1, 0, 1, 0), -1);
        QCOMPARE(master.readWriteMultiple(1, 0, values, 1, 0, values, 1), -1);
        QCOMPARE(master.close(), -1);
        QCOMPARE(values[0], short(1));
        QCOMPARE(master.index(), 0);

        const unsigned char data[] = {1, 3, 2, 0x12, 0x34};
        // Loading a response needs no link. The cursor skips unit, function and byte count, and
        // responseData() starts at the same place, while buffer() starts at the unit.
        master.setResponseData(data, 5);
        QCOMPARE(master.length(), 5);
        QCOMPARE(master.index(), 3);
        QCOMPARE(master.responseData()[0], 0x12);
        QCOMPARE(master.buffer()[1], 3);
        // A negative length is taken as an empty response.
        master.setResponseData(data, -4);
        QCOMPARE(master.length(), 0);
    }

    // Counts outside the protocol's limits are refused before sending.
    void countLimits_data()
    {
        QTest::addColumn<int>("readCount");
        QTest::addColumn<int>("writeCount");
        QTest::newRow("read 0") << 0 << 1;
        QTest::newRow("read -3") << -3 << 1;
        QTest::newRow("read 126") << 126 << 1;
        QTest::newRow("write 0") << 1 << 0;
        // 122 registers are too many only for the combined read and write, whose limit is 121; a
        // plain write may carry 123.
        QTest::newRow("write 122") << 1 << 122;
    }

    void countLimits()
    {
        QFETCH(int, readCount);
        QFETCH(int, writeCount);
        JvnBusMasterExt master;
        master.open();
        // Longer than the largest count in the table, so the array covers each count passed with
        // it.
        static short values[200];
        QCOMPARE(master.readWriteMultiple(1, 0, values, readCount, 0, values, writeCount), -1);
        if (readCount < 1 || readCount > 125)
            QCOMPARE(master.readMultiple(1, 0, values, readCount), -1);
        if (writeCount < 1)
            QCOMPARE(master.writeMultiple(1, 0, values, writeCount), -1);
        // One more than a plain write may carry, tried in each row whatever its counts.
        QCOMPARE(master.writeMultiple(1, 0, values, 124), -1);
        // The form without values only begins a request for the cursor to fill, so it succeeds;
        // sending it while still empty does not.
        QCOMPARE(master.writeMultiple(1, 0), 0);
        QCOMPARE(master.sendMessage(), -1); // no data appended
        master.close();
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
ZEB_TEST_CLASS(TestBusMasterCodec)
#include "tst_busmastercodec.moc"
