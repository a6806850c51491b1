// The block runtime support: message codec (with Python's struct as peer),
// request builders, float conversion, arena, layout and the loader's rules.

#include "blockarena.h"
#include "blockconvert.h"
#include "blocklayout.h"
#include "blockloader.h"
#include "blockmessage.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

// Space-separated hex, so expected bytes can be written legibly and a failed comparison prints
// them the same way.
QByteArray hex(const char *bytes, int n) { return QByteArray(bytes, n).toHex(' '); }

// A request's data area with guard bytes on both sides.
struct GuardedBuffer {
    // The members lie one behind the other, so a write just before or just after data lands in a
    // guard.
    char before[64];
    char data[BlockMessageSize];
    char after[64];
    // The guards hold a non-zero pattern while data is cleared, so even a stray zero, such as a
    // pad byte or a terminator written too far, changes a guard.
    GuardedBuffer()
    {
        std::memset(before, 0x5a, sizeof before);
        std::memset(data, 0, sizeof data);
        std::memset(after, 0x5a, sizeof after);
    }
    bool guardsIntact() const
    {
        for (char c : before)
            if (c != 0x5a)
                return false;
        for (char c : after)
            if (c != 0x5a)
                return false;
        return true;
    }
};

// Global because the fake exports in loaderRules are lambdas converted to plain function pointers,
// and such lambdas cannot capture a local log. The test clears it before each sequence it wants to
// compare.
QVector<QString> callLog;

// These fill the function slots of test entries. The loader only tests the slots for null, so the
// bodies have nothing to do.
void noWork(void *) {}
void noRequest(void *, BlockRequest *) {}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. The tests build their own buffers, arenas and
// registries, so they do not depend on the order they run in.
class TestBlockSupport : public QObject
{
    Q_OBJECT

private slots:
    // Compares with bytes written out by hand. A round trip alone would miss an error that the put
    // and the get make alike, such as a swapped byte order.
    void codecEdgeCases()
    {
        char b[BlockMessageSize] = {};
        int pos = 0;
        // A value too wide for the item is no failure: the put returns 0 and keeps the low 16
        // bits.
        QCOMPARE(msgPutShort(b, pos, 0x12345), 0);
        QCOMPARE(hex(b, pos), QByteArray("23 45"));
        const char minShort[] = "\x80\x00";
        pos = 0;
        QCOMPARE(msgGetShort(minShort, pos), -32768);
        QCOMPARE(pos, 2);
        // Two shorts bring the position to 4, so the byte read that follows takes the 0x80 and
        // must give -128.
        const char shorts[] = "\xff\xfe\x7f\xff\x80";
        pos = 0;
        QCOMPARE(msgGetShort(shorts, pos), -2);
        QCOMPARE(msgGetShort(shorts, pos), 32767);
        QCOMPARE(msgGetByte(shorts, pos), -128);

        struct TextCase { const char *text; const char *bytes; int advance; };
        for (const TextCase &c : {TextCase{"abc", "00 03 61 62 63 00", 6}, TextCase{"ab", "00 02 61 62", 4},
                                  TextCase{"", "00 00", 2}}) {
            // With the buffer full of 0x11, the pad byte 00 expected after "abc" can only come
            // from msgPutText itself.
            std::memset(b, 0x11, sizeof b);
            pos = 0;
            QCOMPARE(msgPutText(b, pos, c.text), 0);
            QCOMPARE(pos, c.advance);
            QCOMPARE(hex(b, pos), QByteArray(c.bytes));
            char out[16];
            // Filled with a non-zero byte, so the text read back ends correctly only if msgGetText
            // writes the terminator.
            std::memset(out, 0x7e, sizeof out);
            int readPos = 0;
            QCOMPARE(msgGetText(b, readPos, out, sizeof out), out);
            QCOMPARE(readPos, c.advance);
            QCOMPARE(QByteArray(out), QByteArray(c.text));
        }

        pos = 0;
        QCOMPARE(msgPutFloat(b, pos, 1.0f), 0);
        QCOMPARE(hex(b, 4), QByteArray("3f 80 00 00"));
        pos = 0;
        QCOMPARE(msgGetFloat(b, pos), 1.0f);
        QCOMPARE(pos, 4);
    }

    // The rows cover the ends of each range, odd positions, and the last position that still fits:
    // 1023 for a byte and 1020 for a long.
    void putGet_data()
    {
        QTest::addColumn<char>("kind");
        // Comparing floats as bit patterns is stricter than comparing values: -0 equals 0 as a
        // value, and a NaN does not even equal itself.
        QTest::addColumn<qint64>("value"); // floats: their bit pattern
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("byte -128") << 'b' << qint64(-128) << 0 << QByteArray("80");
        QTest::newRow("byte 127 at the last byte") << 'b' << qint64(127) << 1023 << QByteArray("7f");
        QTest::newRow("short -1") << 'h' << qint64(-1) << 0 << QByteArray("ff ff");
        QTest::newRow("short 0x1234 odd") << 'h' << qint64(0x1234) << 7 << QByteArray("12 34");
        QTest::newRow("long min") << 'i' << qint64(INT_MIN) << 0 << QByteArray("80 00 00 00");
        QTest::newRow("long -2 at 1020") << 'i' << qint64(-2) << 1020 << QByteArray("ff ff ff fe");
        QTest::newRow("float -0") << 'f' << qint64(0x80000000) << 0 << QByteArray("80 00 00 00");
        // This NaN has its quiet bit clear. Any step that quiets it would send 7f e0 00 01
        // instead, so the row shows that the codec moves the bits without touching them.
        QTest::newRow("float nan payload") << 'f' << qint64(0x7fa00001) << 3 << QByteArray("7f a0 00 01");
        QTest::newRow("float inf") << 'f' << qint64(0xff800000) << 0 << QByteArray("ff 80 00 00");
        QTest::newRow("float denormal") << 'f' << qint64(1) << 0 << QByteArray("00 00 00 01");
    }

    void putGet()
    {
        QFETCH(char, kind);
        QFETCH(qint64, value);
        QFETCH(int, start);
        QFETCH(QByteArray, bytes);
        GuardedBuffer g;
        int pos = start;
        // Neither 0 nor -1, so a row whose kind has no case below fails the comparison instead of
        // passing unnoticed.
        int result = -9;
        switch (kind) {
        case 'b': result = msgPutByte(g.data, pos, int(value)); break;
        case 'h': result = msgPutShort(g.data, pos, int(value)); break;
        case 'i': result = msgPutLong(g.data, pos, int(value)); break;
        case 'f': {
            // The pattern is copied into the float; a plain conversion would turn the number
            // 0x80000000 into 2147483648.0 rather than into -0.
            const quint32 bits = quint32(value);
            float f;
            std::memcpy(&f, &bits, 4);
            result = msgPutFloat(g.data, pos, f);
            break;
        }
        }
        QCOMPARE(result, 0);
        // The width comes from the position, so a put that advances too far or too little shows up
        // here as a different number of bytes.
        const int width = (pos - start);
        QCOMPARE(hex(g.data + start, width), bytes);
        // Reads from the same start; the get must end exactly where the put ended.
        int readPos = start;
        switch (kind) {
        case 'b': QCOMPARE(qint64(msgGetByte(g.data, readPos)), value); break;
        case 'h': QCOMPARE(qint64(msgGetShort(g.data, readPos)), value); break;
        case 'i': QCOMPARE(qint64(msgGetLong(g.data, readPos)), value); break;
        case 'f': {
            const float f = msgGetFloat(g.data, readPos);
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            QCOMPARE(qint64(bits), value);
            break;
        }
        }
        QCOMPARE(readPos, pos);
        QVERIFY(g.guardsIntact());
    }

    // The append function and the overload for unsigned buffers must match the plain long
    // functions in bytes, value and advance. Each put has its own buffer and position, so neither
    // result can lean on the other.
    void secondEntries()
    {
        char b[BlockMessageSize] = {};
        int p1 = 0, p2 = 0;
        QCOMPARE(msgAppendLong(b, p1, -123456789), 0);
        char c[BlockMessageSize] = {};
        msgPutLong(c, p2, -123456789);
        QCOMPARE(p1, p2);
        QCOMPARE(QByteArray(b, 4), QByteArray(c, 4));
        int r = 0;
        QCOMPARE(msgGetLong(reinterpret_cast<const unsigned char *>(b), r), -123456789);
        QCOMPARE(r, 4);
    }

    // Probes both ends of the 1024 bytes in one guarded buffer. After each refused operation the
    // position must be unchanged, because callers go on using it for the next item.
    void bounds()
    {
        GuardedBuffer g;
        // At 1023 only a byte fits; the others keep the position and fail.
        int pos = 1023;
        QCOMPARE(msgPutShort(g.data, pos, 1), -1);
        QCOMPARE(msgPutLong(g.data, pos, 1), -1);
        QCOMPARE(msgAppendLong(g.data, pos, 1), -1);
        QCOMPARE(msgPutFloat(g.data, pos, 1.0f), -1);
        QCOMPARE(msgPutText(g.data, pos, "a"), -1);
        // An empty text still needs its two-byte length word, so it does not fit at 1023 either.
        QCOMPARE(msgPutText(g.data, pos, ""), -1);
        QCOMPARE(pos, 1023);
        QCOMPARE(msgPutByte(g.data, pos, 9), 0);
        // 1024 is the position of a full message: reached by the last byte, with no room for
        // another.
        QCOMPARE(pos, 1024);
        QCOMPARE(msgPutByte(g.data, pos, 9), -1);
        QCOMPARE(pos, 1024);
        // A negative position is refused in both directions and is not corrected to 0.
        int negative = -1;
        QCOMPARE(msgPutByte(g.data, negative, 9), -1);
        QCOMPARE(msgGetByte(g.data, negative), 0);
        QCOMPARE(negative, -1);

        // Reads past the end give 0 and keep the position.
        std::memset(g.data, 0x7f, sizeof g.data);
        // A 4-byte item may start at 1020 at the latest. The bytes are all 0x7f, so a get that
        // read them anyway would not return 0. The short that follows still takes the last two
        // bytes.
        pos = 1022;
        QCOMPARE(msgGetLong(g.data, pos), 0);
        QCOMPARE(msgGetFloat(g.data, pos), 0.0f);
        QCOMPARE(pos, 1022);
        QCOMPARE(msgGetShort(g.data, pos), 0x7f7f);
        QCOMPARE(msgGetByte(g.data, pos), 0);
        QCOMPARE(pos, 1024);

        // A text item that announces 65535 bytes: nothing copied, nothing passed.
        std::memset(g.data, 'x', sizeof g.data);
        // The length word ff ff is 65535, which with its own two bytes and the pad makes an item
        // of 65538 bytes.
        g.data[0] = char(0xff);
        g.data[1] = char(0xff);
        char out[8];
        // Only 4 of the 8 bytes are offered to the get, so out[4] lies just behind the allowed
        // destination and must keep its 0x33.
        std::memset(out, 0x33, sizeof out);
        pos = 0;
        QCOMPARE(QByteArray(msgGetText(g.data, pos, out, 4)), QByteArray());
        QCOMPARE(pos, 0);
        QCOMPARE(out[4], char(0x33));
        // A 65535-byte text is refused as a whole.
        const std::string big(65535, 'y');
        pos = 0;
        QCOMPARE(msgPutText(g.data, pos, big.c_str()), -1);
        QCOMPARE(pos, 0);
        const std::string longer(70000, 'y'); // low 16 bits would announce 4464
        QCOMPARE(msgPutText(g.data, pos, longer.c_str()), -1);
        // The largest text that fits: 1022 bytes at 0.
        const std::string fits(1022, 'z');
        QCOMPARE(msgPutText(g.data, pos, fits.c_str()), 0);
        QCOMPARE(pos, 1024);
        QVERIFY(g.guardsIntact());

        // An odd text of 1021 bytes needs its pad byte: 1024 bytes in all.
        pos = 0;
        QCOMPARE(msgPutText(g.data, pos, std::string(1021, 'w').c_str()), 0);
        QCOMPARE(pos, 1024);
        // The 1022-character text before left a z in this byte, so the 0 proves that the pad was
        // written.
        QCOMPARE(g.data[1023], char(0));
        // The item takes 1024 bytes, so 0 is the only position where it fits; already at 2 it must
        // be refused whole.
        pos = 2;
        QCOMPARE(msgPutText(g.data, pos, std::string(1021, 'w').c_str()), -1);
        QCOMPARE(pos, 2);
        QVERIFY(g.guardsIntact());
    }

    // Four bytes hold three characters and the terminator. The short behind the text reads as 77
    // only if the position moved by the stored length, 2 + 7 + 1 = 10, and not by the three
    // characters copied.
    void textIntoSmallDestination()
    {
        char b[BlockMessageSize] = {};
        int pos = 0;
        msgPutText(b, pos, "abcdefg");
        msgPutShort(b, pos, 77);
        char out[4];
        int r = 0;
        QCOMPARE(QByteArray(msgGetText(b, r, out, sizeof out)), QByteArray("abc"));
        QCOMPARE(r, 10); // over the whole item, pad included
        QCOMPARE(msgGetShort(b, r), 77);
    }

    // Checks the codec against an independent peer in both directions: the peer packs the same
    // items and must produce our bytes, then it unpacks our bytes and must find the same items.
    // The generator has a fixed seed, so a failing run can be repeated with the same items.
    void structPeerRoundTrips()
    {
        // 2,000 random items in messages of at most 1024 bytes.
        QRandomGenerator rng(20261217);
        // messages holds the items as JSON for the peer and ours holds the bytes of the same
        // messages; the two run in parallel by index.
        QJsonArray messages;
        QList<QByteArray> ours;
        QJsonArray items;
        char b[BlockMessageSize];
        int pos = 0;
        // Closes the current message. The bytes are copied into the list, because b is reused from
        // position 0 for the next message.
        const auto flush = [&] {
            messages.append(items);
            ours << QByteArray(b, pos);
            items = QJsonArray();
            pos = 0;
        };
        for (int n = 0; n < 2000; ++n) {
            // The index runs from 0 to 4, so the literal's terminator is never picked.
            const char kind = "bhift"[rng.bounded(5)];
            QJsonValue value;
            int before = pos;
            int result = 0;
            switch (kind) {
            case 'b': { const int v = rng.bounded(-128, 128); value = v; result = msgPutByte(b, pos, v); break; }
            case 'h': { const int v = rng.bounded(-32768, 32768); value = v; result = msgPutShort(b, pos, v); break; }
            case 'i': { const int v = int(rng.generate()); value = v; result = msgPutLong(b, pos, v); break; }
            case 'f': {
                quint32 bits;
                float f;
                // NaNs are drawn again: Python's floats are 64 bits wide, and a NaN's bits need
                // not survive the conversion there and back. A row of putGet_data covers a NaN
                // payload.
                do {
                    bits = rng.generate();
                    std::memcpy(&f, &bits, 4);
                } while (std::isnan(f));
                // The pattern travels as an integer. JSON has no form for infinity, while a 32-bit
                // integer is exact in the doubles that hold its numbers.
                value = qint64(bits);
                result = msgPutFloat(b, pos, f);
                break;
            }
            case 't': {
                QByteArray t;
                // At most 40 characters, all printable ASCII. None is a zero byte that would cut
                // the text short for strlen, and with the terminator they fit the 64-byte buffer
                // used for reading back.
                const int length = rng.bounded(0, 41);
                for (int i = 0; i < length; ++i)
                    t += char(rng.bounded(32, 127));
                value = QString::fromLatin1(t);
                result = msgPutText(b, pos, t.constData());
                break;
            }
            }
            if (result != 0) { // full: this item opens the next message
                QCOMPARE(pos, before);
                flush();
                // Takes back the loop's increment, so 2000 counts accepted items only. The next
                // turn draws a new item for the emptied buffer, where even the longest, 42 bytes,
                // fits, so the loop cannot get stuck.
                --n;
                continue;
            }
            items.append(QJsonArray{QString(QChar(kind)), value});
        }
        // The last message is still open when the loop ends; without this its items would go
        // untested.
        flush();

        // The compact form has no line breaks. The unpack input further down depends on that: the
        // JSON is its first line, and each line after it is one message in hex.
        const QByteArray json = QJsonDocument(messages).toJson(QJsonDocument::Compact);
        const QString script = QStringLiteral(ZEB_TEST_DIR "/structpeer.py");
        QProcess pack;
        pack.start(QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("pack")});
        pack.write(json);
        // Marks the end of the input; a peer that reads to the end would otherwise wait until the
        // timeout.
        pack.closeWriteChannel();
        QVERIFY(pack.waitForFinished(60000));
        QCOMPARE(pack.exitCode(), 0);
        // Trimming drops the final line break, which split would turn into an extra empty entry
        // and so into a wrong count.
        const QList<QByteArray> theirs = pack.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(theirs.size(), ours.size());
        for (int m = 0; m < ours.size(); ++m) {
            // Python to us: same bytes, and our reader gives back every item.
            const QByteArray bytes = QByteArray::fromHex(theirs.at(m));
            QCOMPARE(bytes, ours.at(m));
            int r = 0;
            for (const QJsonValue &item : messages.at(m).toArray()) {
                const QJsonArray pair = item.toArray();
                const char kind = pair.at(0).toString().at(0).toLatin1();
                switch (kind) {
                case 'b': QCOMPARE(msgGetByte(bytes.constData(), r), pair.at(1).toInt()); break;
                case 'h': QCOMPARE(msgGetShort(bytes.constData(), r), pair.at(1).toInt()); break;
                case 'i': QCOMPARE(msgGetLong(bytes.constData(), r), pair.at(1).toInt()); break;
                case 'f': {
                    const float f = msgGetFloat(bytes.constData(), r);
                    quint32 bits;
                    std::memcpy(&bits, &f, 4);
                    // Read as a double because a pattern with the top bit set exceeds int:
                    // 0xff800000 is 4286578688.
                    QCOMPARE(qint64(bits), qint64(pair.at(1).toDouble()));
                    break;
                }
                case 't': {
                    char out[64];
                    QCOMPARE(QString::fromLatin1(msgGetText(bytes.constData(), r, out, sizeof out)),
                             pair.at(1).toString());
                    break;
                }
                }
            }
            // The items together must use up the message exactly, pad bytes included.
            QCOMPARE(r, bytes.size());
        }

        // Us to Python: struct reads our bytes back into the same items.
        QByteArray input = json;
        for (const QByteArray &m : ours)
            input += '\n' + m.toHex();
        QProcess unpack;
        unpack.start(QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("unpack")});
        unpack.write(input);
        unpack.closeWriteChannel();
        QVERIFY(unpack.waitForFinished(60000));
        // When the peer fails, its error output becomes the message of the failed test.
        QVERIFY2(unpack.exitCode() == 0, unpack.readAllStandardError().constData());
        // Compares parsed arrays rather than text, so the peer's spacing does not matter.
        QCOMPARE(QJsonDocument::fromJson(unpack.readAllStandardOutput()).array(), messages);
    }

    // The builder number selects the case in requestBuilders. The value 32001 passed there appears
    // in the header rows as 7d 01.
    void requestBuilders_data()
    {
        QTest::addColumn<int>("builder");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The text gives only the first number, 0; the others keep their defaults, so the address
        // goes out as 0.0.0.1. The null name becomes an empty text, the closing 00 00.
        QTest::newRow("PORT_ETH") << 0 << QByteArray("0") << QByteArray()
                                  << QByteArray("00 01 7d 01 00 00 00 00 00 01 00 04 00 00");
        QTest::newRow("address 192.168.1.21") << 0 << QByteArray("192.168.1.21") << QByteArray("ZK")
                                              << QByteArray("00 01 7d 01 00 00 c0 a8 01 15 00 04 00 02 5a 4b");
        // Nothing is parsed, so all four defaults are sent as 7f 00 00 01. The name of one letter
        // gets a pad byte.
        QTest::newRow("empty address") << 0 << QByteArray("") << QByteArray("a")
                                       << QByteArray("00 01 7d 01 00 00 7f 00 00 01 00 04 00 01 61 00");
        QTest::newRow("unparsable address") << 0 << QByteArray("host") << QByteArray()
                                            << QByteArray("00 01 7d 01 00 00 7f 00 00 01 00 04 00 00");
        QTest::newRow("two numbers") << 0 << QByteArray("10. 2x") << QByteArray()
                                     << QByteArray("00 01 7d 01 00 00 0a 02 00 01 00 04 00 00");
        // The first number saturates at 0x7fffffff. Times 256 plus 1, in 32 bits, that is
        // 0xffffff01, and its low half goes out as ff 01.
        QTest::newRow("huge number saturates, low bits sent") << 0 << QByteArray("99999999999999.1.2.3")
                                                              << QByteArray()
                                                              << QByteArray("00 01 7d 01 00 00 ff 01 02 03 00 04 00 00");
        QTest::newRow("header 2") << 2 << QByteArray() << QByteArray("RELAIS 1")
                                  << QByteArray("00 02 7d 01 00 00 00 03 00 04 00 04 00 08 52 45 4c 41 49 53 20 31");
        // Apart from the name, header 3 differs from header 2 in its first word only.
        QTest::newRow("header 3") << 3 << QByteArray() << QByteArray("K")
                                  << QByteArray("00 03 7d 01 00 00 00 03 00 04 00 04 00 01 4b 00");
        QTest::newRow("named item") << 4 << QByteArray() << QByteArray("LED RED")
                                    << QByteArray("00 08 00 05 00 07 4c 45 44 20 52 45 44 00");
        QTest::newRow("named item without name") << 4 << QByteArray() << QByteArray() << QByteArray("00 08");
    }

    void requestBuilders()
    {
        QFETCH(int, builder);
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        // The first pass calls the builder itself and the second its inline alias, each on a fresh
        // request, and both must give the same bytes.
        for (int alias = 0; alias < 2; ++alias) {
            BlockRequest r{};
            r.length = 0;
            switch (builder) {
            case 0:
                alias ? reqNetModule(&r, 32001, 0, address.constData(), name.constData())
                      : msgPutAddressHeader(&r, 32001, 0, address.constData(), name.constData());
                break;
            case 2:
                alias ? reqModule2(&r, 32001, 0, 3, 4, name.constData())
                      : msgPutHeader2(&r, 32001, 0, 3, 4, name.constData());
                break;
            case 3:
                alias ? reqModule3(&r, 32001, 0, 3, 4, name.constData())
                      : msgPutHeader3(&r, 32001, 0, 3, 4, name.constData());
                break;
            case 4:
                alias ? reqChannel(&r, 8, name.constData()) : msgPutNamedItem(&r, 8, name.constData());
                break;
            }
            QCOMPARE(hex(r.data, r.length), bytes);
        }
    }

    // A builder must add to what the request already holds instead of starting at 0.
    void builderAppendsAtTheLength()
    {
        BlockRequest r{};
        msgPutShort(r.data, r.length, 6);
        reqChannel(&r, 8, "");
        QCOMPARE(hex(r.data, r.length), QByteArray("00 06 00 08"));
        // From 1020 the code word and the 5 fill the last four bytes. The text then finds no room,
        // and its refused put leaves the length at 1024.
        r.length = 1020;
        msgPutNamedItem(&r, 8, "long name"); // code fits, the rest does not
        QCOMPARE(r.length, 1024);
    }

    // Covers NaN, both infinite and finite overflow, and truncation for signed and unsigned
    // targets of several widths. The sign of a NaN must make no difference.
    void floatToInt()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QCOMPARE(blockFloatToInt<std::int16_t>(nan), std::int16_t(0));
        QCOMPARE(blockFloatToInt<std::int32_t>(-nan), 0);
        QCOMPARE(blockFloatToInt<std::int16_t>(40000.0f), std::int16_t(32767));
        QCOMPARE(blockFloatToInt<std::int16_t>(-40000.0f), std::int16_t(-32768));
        // Above the maximum only by its fraction: saturation and truncation agree on 32767 here.
        QCOMPARE(blockFloatToInt<std::int16_t>(32767.9f), std::int16_t(32767));
        QCOMPARE(blockFloatToInt<std::int16_t>(-2.7f), std::int16_t(-2));
        QCOMPARE(blockFloatToInt<std::int32_t>(1e10f), INT_MAX);
        QCOMPARE(blockFloatToInt<std::int32_t>(-inf), INT_MIN);
        // For unsigned targets the minimum is 0, so negative input ends there instead of wrapping
        // to 65535.
        QCOMPARE(blockFloatToInt<std::uint16_t>(-1.0f), std::uint16_t(0));
        QCOMPARE(blockFloatToInt<std::uint16_t>(65535.5f), std::uint16_t(65535));
        QCOMPARE(blockFloatToInt<std::int8_t>(127.5f), std::int8_t(127));
        // The largest float below 2 to the power of 31, since floats are 128 apart in that range.
        // It must come through unchanged and not be saturated.
        QCOMPARE(blockFloatToInt<std::int32_t>(2147483520.0f), 2147483520);
    }

    void arenaPool()
    {
        // A request above 2 MiB falls back to the full 2 MiB, as the next comparison expects.
        BlockArena arena(0x300000);
        QVERIFY(arena.isValid());
        QCOMPARE(arena.poolSize(), std::size_t(0x200000));
        QCOMPARE(*arena.zeroCell(), 0.0f);
        QCOMPARE(arena.handle(arena.zeroCell()), BlockHandle(0));
        // One byte is rounded up to a whole cell, so the free space drops by 4.
        char *first = static_cast<char *>(arena.poolAlloc(1));
        QCOMPARE(first, arena.base() + BlockArena::PoolOffset);
        QCOMPARE(arena.poolFree(), std::size_t(0x200000 - 4));
        // Leaves a mark in the first block. After the reset the same address is handed out again
        // and must read 0, which shows that reused memory is cleared.
        first[0] = 42;
        QVERIFY(arena.poolAlloc(arena.poolFree()) != nullptr);
        QCOMPARE(arena.poolFree(), std::size_t(0));
        QVERIFY(arena.poolAlloc(1) == nullptr);
        arena.poolReset();
        QCOMPARE(static_cast<char *>(arena.poolAlloc(4)), first);
        QCOMPARE(first[0], char(0));
        // The largest size_t: rounding it up to a multiple of 4 would wrap to 0, yet the pool has
        // to answer null.
        QVERIFY(arena.poolAlloc(std::size_t(-1)) == nullptr);
        // A local variable lies outside the arena's mapping, so its handle must be 0.
        int outside = 0;
        QCOMPARE(arena.handle(&outside), BlockHandle(0));

        BlockArena small(100);
        QCOMPARE(small.poolSize(), std::size_t(100));
        // 101 bytes are one too many. The refusal must not use up any of the pool, or the next
        // allocation would have no room.
        QVERIFY(small.poolAlloc(101) == nullptr);
        QVERIFY(small.poolAlloc(97) != nullptr); // rounded to the 100 there are
    }

    // Handles of loaded programs must lie behind the pool and change with each load, so that a
    // reload can be told apart from the program before it.
    void programRegion()
    {
        BlockArena arena;
        const char program[] = "segments";
        const BlockHandle a = arena.loadProgram(program, sizeof program);
        // Copies four letters and no terminator; the text read back below ends at the zero byte
        // that follows them in the half.
        const BlockHandle b = arena.loadProgram(program, 4);
        QVERIFY(a >= BlockArena::ProgramOffset && b >= BlockArena::ProgramOffset);
        QVERIFY(a != b);
        QCOMPARE(QByteArray(arena.pointer(a)), QByteArray("segments"));
        QCOMPARE(QByteArray(arena.pointer(b)), QByteArray("segm"));
        QCOMPARE(arena.loadProgram(program, 3), a); // the halves alternate
        // One byte more than a half holds; the answer is 0, which is never a program handle.
        QCOMPARE(arena.loadProgram(program, BlockArena::ProgramHalfSize + 1), BlockHandle(0));
    }

    void layoutCopiesTheWholeParameterBlock()
    {
        // An enumeration, a gap, two floats: image size 10, block 12 bytes.
        static const BlockValueDescriptor parameters[] = {{16, BlockTypeEnum, 0, 0, 0, 0, 1},
                                                          {20, BlockTypeFloat, 0, 1, 0, 0, 2},
                                                          {24, BlockTypeFloat, 0, 1, 0, 0, 3}};
        static const BlockPinDescriptor inputs[] = {{28, 0x16, 4}, {32, 0x16, 5}};
        static const BlockPinDescriptor outputs[] = {{36, 0x17, 6}};
        // Read from instance offset 16 on: the enumeration 2 and its gap, then 1.0 for offset 20
        // and 10.0 for offset 24, as little-endian floats.
        static const unsigned char defaults[12] = {2, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x20, 0x41};
        // The function slots may stay null here, because laying out an instance neither calls nor
        // checks them. The instance size of 41 is odd on purpose, to exercise the rounding.
        const BlockTypeEntry entry = {nullptr, nullptr, nullptr, parameters, nullptr, inputs, outputs, defaults,
                                      77, 3, 0, 2, 1, 41, 10};
        // The last float ends at 24 + 4 = 28. The header plus the declared image size would end at
        // 26 and cut that float in half.
        QCOMPARE(blockParameterEnd(entry), 28);
        QCOMPARE(blockRoundedSize(entry), 44);
        char memory[48];
        // The non-zero fill shows which bytes the layout really writes, and the array is 4 bytes
        // longer than the rounded size to reveal a write beyond it.
        std::memset(memory, 0x55, sizeof memory);
        blockLayoutInstance(memory, entry, blockTypeReference(3, 2), 9, 123);
        BlockInstanceHeader h;
        std::memcpy(&h, memory, 16);
        QCOMPARE(h.typeReference, 0x30002u);
        QCOMPARE(h.typeId, 77u);
        QCOMPARE(h.changed, std::uint16_t(0));
        QCOMPARE(h.number, std::uint16_t(9));
        QCOMPARE(h.imageOffset, 123u);
        float last;
        std::memcpy(&last, memory + 24, 4);
        QCOMPARE(last, 10.0f); // beyond the declared image size
        // Offsets 28 to 43: two input cells, the output, and the tail up to the rounded size, all
        // zero.
        QCOMPARE(QByteArray(memory + 28, 16), QByteArray(16, 0));
        QCOMPARE(memory[44], char(0x55)); // nothing past the rounded size
        QCOMPARE(blockInputCell(memory, entry, 1), reinterpret_cast<BlockHandle *>(memory + 32));
        QVERIFY(blockInputCell(memory, entry, 2) == nullptr);
        QVERIFY(blockOutputCell(memory, entry, 1) == nullptr);
    }

    void findInstance()
    {
        // Leaves 8 bytes on each side of the 92 in use, so the addresses just outside the
        // instances still belong to the same array.
        char buffer[108];
        char *memory = buffer + 8;
        char *starts[] = {memory, memory + 40, memory + 60};
        const char *end = memory + 92;
        QCOMPARE(blockFindInstance(starts, 3, end, memory), static_cast<void *>(memory));
        // Offset 39 is the last byte of the first instance and 40 the first of the second, so a
        // start belongs to the instance that begins there.
        QCOMPARE(blockFindInstance(starts, 3, end, memory + 39), static_cast<void *>(memory));
        QCOMPARE(blockFindInstance(starts, 3, end, memory + 40), static_cast<void *>(memory + 40));
        QCOMPARE(blockFindInstance(starts, 3, end, memory + 91), static_cast<void *>(memory + 60));
        QVERIFY(blockFindInstance(starts, 3, end, memory + 92) == nullptr);
        QVERIFY(blockFindInstance(starts, 3, end, memory - 1) == nullptr);
        // With a count of 0 the function must answer before it reads starts[0].
        QVERIFY(blockFindInstance(starts, 0, end, memory) == nullptr);
    }

    // Takes one registry through acceptance, refusals, lookups, the broadcast and the library
    // limit. The steps build on each other, as later references and sizes depend on what was
    // accepted before.
    void loaderRules()
    {
        // Static, because the registry keeps pointers to the entries and the lambdas below can
        // reach them without a capture.
        static const BlockTypeEntry typesA[] = {
            {noWork, noWork, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 7, 0, 0, 0, 0, 124, 0},
            {noWork, noWork, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 20, 0, 0, 0, 0, 40, 0}};
        // The clashing id 7 comes second, so id 30 and the size 900 have already been looked at
        // when the library is refused. Neither may remain in the registry.
        static const BlockTypeEntry typesB[] = {
            {noWork, noWork, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 30, 0, 0, 0, 0, 900, 0},
            {noWork, noWork, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 7, 0, 0, 0, 0, 900, 0}};
        static const BlockLimitTable limits{};
        static const BlockEnumTable enums{};
        BlockLibraryExports a;
        a.enumTable = [] { callLog << "enumTable"; return &enums; };
        a.funcTable = [] { callLog << "funcTable"; return typesA; };
        a.limitTable = [] { callLog << "limitTable"; return &limits; };
        a.funcTableSize = [] { callLog << "funcTableSize"; return 2; };
        a.setZeroAddress = [](float *z) { callLog << "zero A"; return z; };
        // Starts as a copy of the first library, so it still reports two entries and shares the
        // enum and limit tables.
        BlockLibraryExports b = a;
        b.funcTable = [] { return typesB; };
        b.setZeroAddress = [](float *z) { callLog << "zero B"; return z; };
        b.setSystemAddress = [](BlockSystemArea *s) { callLog << "system B"; return s; };

        BlockLibraryRegistry registry;
        callLog.clear();
        QCOMPARE(blockAddLibrary(registry, a), BlockLibraryCheck::Accepted);
        QCOMPARE(callLog, (QVector<QString>{"enumTable", "funcTable", "limitTable", "funcTableSize"}));
        int duplicate = 0;
        QCOMPARE(blockAddLibrary(registry, b, &duplicate), BlockLibraryCheck::DuplicateType);
        QCOMPARE(duplicate, 7);
        // The refused library leaves nothing behind: type 30 is free, sizes unchanged.
        QCOMPARE(registry.typeIds, (std::vector<std::uint16_t>{7, 20}));
        QCOMPARE(registry.maxInstanceSize, 124);
        std::uint32_t reference = 0;
        QCOMPARE(blockFindType(registry, 7, &reference), &typesA[0]);
        QCOMPARE(reference, 0u);
        QCOMPARE(blockFindType(registry, 20, &reference), &typesA[1]);
        QCOMPARE(reference, 1u);
        QVERIFY(blockFindType(registry, 30) == nullptr);
        QCOMPARE(blockTypeOfReference(registry, 1), &typesA[1]);
        QVERIFY(blockTypeOfReference(registry, 2) == nullptr);
        // Entry 0 of library 1, which is not loaded at this point.
        QVERIFY(blockTypeOfReference(registry, 0x10000) == nullptr);

        BlockLibraryExports noZero = a;
        noZero.setZeroAddress = nullptr;
        QCOMPARE(blockAddLibrary(registry, noZero), BlockLibraryCheck::MissingExport);
        // Its table still holds the clashing id 7, but the count is checked before the ids, so the
        // answer is BadTable.
        BlockLibraryExports badSize = b;
        badSize.funcTableSize = [] { return -1; };
        QCOMPARE(blockAddLibrary(registry, badSize), BlockLibraryCheck::BadTable);

        b.funcTable = [] { return typesB; };
        b.funcTableSize = [] { return 1; }; // only type 30
        QCOMPARE(blockAddLibrary(registry, b), BlockLibraryCheck::Accepted);
        QCOMPARE(registry.records[1].index, 1);
        QCOMPARE(blockFindType(registry, 30, &reference), &typesB[0]);
        // The refused attempts took no index, so this library is number 1 and its first entry has
        // the reference 1 << 16.
        QCOMPARE(reference, 0x10000u);
        QCOMPARE(registry.maxInstanceSize, 900);

        // Drops the table calls logged by the additions above, so that only the broadcast is
        // compared.
        callLog.clear();
        BlockSystemArea area{};
        float zero = 0;
        blockBroadcastAddresses(registry, &zero, &area);
        // The first library has no setSystemAddress and is passed over in the second round.
        QCOMPARE(callLog, (QVector<QString>{"zero A", "zero B", "system B"}));

        // Libraries 3 to 64 load; the 65th is refused.
        BlockLibraryExports empty = a;
        // A library without types declares no ids, so the same exports can be added again and
        // again without a clash. Two libraries are loaded already, hence the loop starts at 2.
        empty.funcTableSize = [] { return 0; };
        for (int i = 2; i < BlockMaxLibraries; ++i)
            QCOMPARE(blockAddLibrary(registry, empty), BlockLibraryCheck::Accepted);
        QCOMPARE(blockAddLibrary(registry, empty), BlockLibraryCheck::TooMany);
        QCOMPARE(registry.records.size(), std::size_t(BlockMaxLibraries));
    }

    // Entries the engine could not lay out or call without touching memory
    // outside the instance; each refuses the whole library.
    void typeEntryChecks_data()
    {
        // The position of a name in the list is the fault number that typeEntryChecks switches on,
        // so both must keep the same order. Only row 0, the unchanged entry, is accepted.
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("accepted");
        const char *names[] = {"sound entry", "no init", "no cycle", "no request", "instance shorter than the header",
                               "parameter inside the header", "parameter past the end", "parameter of unknown type",
                               "parameters without descriptors", "variable past the end", "output past the end",
                               "outputs without descriptors", "input run past the end", "input inside the header",
                               "inputs without descriptors", "image larger than the instance",
                               "image without defaults", "string parameter past the end"};
        for (int fault = 0; fault < int(sizeof names / sizeof names[0]); ++fault)
            QTest::newRow(names[fault]) << fault << (fault == 0);
    }
    void typeEntryChecks()
    {
        // The descriptors below are built anew for each row, so a fault changes only its own copy.
        QFETCH(int, fault);
        QFETCH(bool, accepted);
        // 16 short parameter, 20 float variable, 24/28 float inputs, 32 output; 36 bytes.
        BlockValueDescriptor parameters[] = {{16, BlockTypeShort, 0, 0, 0, 0, 1}};
        BlockValueDescriptor variables[] = {{20, BlockClassVariable | BlockTypeFloat, 0, 0, 0, 0, 2}};
        BlockPinDescriptor inputs[] = {{24, BlockClassInput | BlockTypeFloat, 3}, {28, BlockClassInput | BlockTypeFloat, 4}};
        BlockPinDescriptor outputs[] = {{32, BlockClassOutput | BlockTypeFloat, 5}};
        const std::int16_t defaults = 3;
        // Type id 50, one parameter, one variable, two inputs, one output, 36 bytes and an image
        // of 2 bytes for the short.
        BlockTypeEntry e = {noWork, noWork, noRequest, parameters, variables, inputs, outputs, &defaults,
                            50, 1, 1, 2, 1, 36, 2};
        switch (fault) {
        case 1: e.init = nullptr; break;
        case 2: e.cycle = nullptr; break;
        case 3: e.request = nullptr; break;
        // The counts and the image size are cleared as well, so the refusal can only come from 12
        // being less than the 16-byte header.
        case 4: e.instanceSize = 12; e.parameterCount = e.variableCount = e.inputCount = e.outputCount = 0; e.imageSize = 0; break;
        case 5: parameters[0].offset = 14; break;
        // A short at 35 would end at 37, one byte past the instance.
        case 6: parameters[0].offset = 35; break;
        case 7: parameters[0].flags = 0x1c; break;
        case 8: e.parameters = nullptr; break;
        case 9: variables[0].offset = 34; break;
        case 10: outputs[0].offset = 33; break;
        case 11: e.outputs = nullptr; break;
        // Four cells from offset 24 would end at 40. Only the first descriptor is read for this
        // test, so the array of two is enough.
        case 12: e.inputCount = 4; break;
        case 13: inputs[0].offset = 8; break;
        case 14: e.inputs = nullptr; break;
        // Behind the header 36 - 16 = 20 bytes are left, so 21 is the smallest image that has to
        // be refused.
        case 15: e.imageSize = 21; break;
        case 16: e.defaults = nullptr; break;
        case 17: parameters[0].flags = BlockTypeString; break;
        }
        QCOMPARE(blockCheckTypeEntry(e), accepted);

        // Static so that the lambda can reach it without a capture; each row overwrites both
        // entries before use.
        static BlockTypeEntry table[2];
        // This entry is sound in every row. When the second one is refused, the id of the first
        // must not stay in the registry either, hence the expected count of 0.
        table[0] = {noWork, noWork, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 51, 0, 0, 0, 0, 20, 0};
        table[1] = e;
        static const BlockLimitTable limits{};
        static const BlockEnumTable enums{};
        BlockLibraryExports x;
        x.enumTable = [] { return &enums; };
        x.funcTable = [] { return static_cast<const BlockTypeEntry *>(table); };
        x.limitTable = [] { return &limits; };
        x.funcTableSize = [] { return 2; };
        x.setZeroAddress = [](float *z) { return z; };
        BlockLibraryRegistry registry;
        QCOMPARE(blockAddLibrary(registry, x, nullptr, true),
                 accepted ? BlockLibraryCheck::Accepted : BlockLibraryCheck::BadTable);
        QCOMPARE(registry.typeIds.size(), accepted ? std::size_t(2) : std::size_t(0));
        // Entry indexes live in 16 bits of a type reference.
        x.funcTableSize = [] { return 0x10000; };
        // The count is refused before any entry is read, so the table of two is never indexed
        // beyond its end.
        QCOMPARE(blockAddLibrary(registry, x, nullptr, true), BlockLibraryCheck::BadTable);
    }
};

ZEB_TEST_CLASS(TestBlockSupport)
#include "tst_blocksupport.moc"
