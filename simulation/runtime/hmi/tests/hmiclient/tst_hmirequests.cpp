// The display's single requests: the records they send byte for byte, and
// what they make of the runtime's answers, good and broken.

#include "hmirequests.h"
#include "linkedclient.h"
#include "zebtest.h"

#include <cstring>
#include <vector>

using namespace HmiLib2;

namespace {

// Passes on the writes to all registers without filtering, so a write to an unexpected address
// makes a comparison fail too.
QList<QPair<int, QByteArray>> writesAt(HmiResponder &responder)
{
    return responder.writes();
}

// Gives the float as it stands in an answer, high byte first: 1.5f has the bits 0x3FC00000 and
// yields 3F C0 00 00.
QByteArray floatBytes(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    QByteArray bytes(4, '\0');
    // Shifting by 24, 16, 8 and 0 makes the order independent of the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(bits >> (24 - 8 * i));
    return bytes;
}

} // namespace

// Each request is a free function that takes no client, so a test only has to keep an open
// LinkedClient alive around the call. The responder is given an answer for a register and command
// word, the function is called, and then both its result and the frames received are compared.
// Most requests write a record to register 401 and read the answer in the same exchange (Modbus
// function 0x17); block texts and trends use 402.
class TestHmiRequests : public QObject
{
    Q_OBJECT

private slots:
    void writeValueRecords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("record");
        // After 17E0 come the count of the words that follow (5), the block 5, the kind 0 for p,
        // the number 3 and the float in two words.
        QTest::newRow("float") << QStringLiteral("p3f") << QVariant(1.5) << hexBytes("17 E0 00 05 00 05 00 00 00 03 3F C0 00 00");
        // Capitals work like small letters: S is kind 1 and L a 32-bit integer, sent high word
        // first.
        QTest::newRow("long") << QStringLiteral("S12L") << QVariant(-2) << hexBytes("17E0 0005 0005 0001 000C FFFF FFFE");
        // A short needs one value word, so the count drops to 4; 300 is 0x012C.
        QTest::newRow("short") << QStringLiteral("i0s") << QVariant(300) << hexBytes("17E0 0004 0005 0002 0000 012C");
        QTest::newRow("enumeration") << QStringLiteral("o7e") << QVariant(3) << hexBytes("17E0 0004 0005 0003 0007 0003");
        // An unknown kind letter does not stop the write; it goes out as kind FFFF, with the
        // number still taken from the key.
        QTest::newRow("kind unknown") << QStringLiteral("x2s") << QVariant(1) << hexBytes("17E0 0004 0005 FFFF 0002 0001");
        // A number that cannot be parsed becomes 0, so pxs addresses the same parameter as p0s.
        QTest::newRow("number not decimal") << QStringLiteral("pxs") << QVariant(1) << hexBytes("17E0 0004 0005 0000 0000 0001");
    }

    void writeValueRecords()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, record);
        LinkedClient link;
        QVERIFY(link.open());
        // The block number 5 is the third word of each expected record.
        QVERIFY(hmiWriteValue(5, key, value));
        QCOMPARE(writesAt(link.responder), (QList<QPair<int, QByteArray>>{{401, record}}));
        QVERIFY(link.responder.addException(hexBytes("0110"), 4));
        QVERIFY(!hmiWriteValue(5, key, value));
    }

    void readValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("registers");
        QTest::addColumn<QVariant>("value");
        // Two registers are asked for although a short uses only the first; 1234 is ignored.
        QTest::newRow("short") << QStringLiteral("s0s") << hexBytes("FFFE 1234") << 2 << QVariant(-2);
        QTest::newRow("float") << QStringLiteral("p3F") << hexBytes("3FC0 0000") << 2 << QVariant(1.5f);
        QTest::newRow("long") << QStringLiteral("p3l") << hexBytes("FFFE 0000") << 2 << QVariant(qint32(0xFFFE0000));
        // The type letter b asks for a single register, read as signed: 0x8001 is -32767.
        QTest::newRow("one register") << QStringLiteral("i1b") << hexBytes("8001") << 1 << QVariant(-32767);
        // The first register holds the length in bytes: 3 covers the two UTF-8 bytes of ä and the
        // b, and the trailing zero is left out. 33 registers are that length plus room for 64
        // bytes.
        QTest::newRow("text") << QStringLiteral("p9t") << hexBytes("0003 C3A4 6200") << 33 << QVariant(QStringLiteral("äb"));
    }

    void readValue()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(int, registers);
        QFETCH(QVariant, value);
        LinkedClient link;
        QVERIFY(link.open());
        // 6113 is 0x17E1, the command word that the request carries; the answer is chosen by it.
        QVERIFY(link.responder.setReply(401, 6113, answer));
        QVariant got;
        QVERIFY(hmiReadValue(5, key, got));
        QCOMPARE(got, value);
        const QByteArray frame = link.responder.frames().value(0);
        // In a 0x17 frame bytes 4 and 5 hold the number of registers to read, and the written data
        // begin at byte 11.
        QCOMPARE(frame.mid(4, 2), (QByteArray(1, '\0') + char(registers)));
        QCOMPARE(frame.mid(11, 4), hexBytes("17E1 0003"));
        // An exception answer is one byte: false and no value.
        QVERIFY(link.responder.addException(hexBytes("0117"), 4));
        QVERIFY(!hmiReadValue(5, key, got));
        // A refused read clears the variant, so the value of the earlier read cannot be mistaken
        // for a new one. Without a connection the variant is left alone, as noConnection checks.
        QVERIFY(!got.isValid());
    }

    void valueInfosInExchangesOf30()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // Header, common word 0x0102, then entries: a float, a long, words.
        QByteArray answer = hexBytes("1901 00F2 0102");
        // An entry takes 8 bytes: type and flags, attribute, text id, and four bytes of value.
        // 0x09 is type 1 with flag 1, 0x18 is type 3, and 0x24 is type 4 with flag 4.
        for (int i = 0; i < 30; ++i) {
            switch (i % 3) {
            case 0:
                answer += hexBytes("09 02") + char(0) + char(i) + floatBytes(float(i) + 0.5f);
                break;
            case 1:
                answer += hexBytes("18 00") + char(0) + char(i) + hexBytes("FFFF FFF0");
                break;
            default:
                answer += hexBytes("24 05") + char(0) + char(i) + hexBytes("0003 FFFF");
            }
        }
        // The same 30 entries answer every exchange, so the text ids start again at 0 with each
        // group.
        QVERIFY(link.responder.setReply(401, 6401, answer));
        std::vector<HmiValueInfo> entries(70);
        QVERIFY(hmiReadValueInfos(9, 1, 0, 70, entries.data()));
        QList<QByteArray> sent;
        for (const auto &write : link.responder.writes())
            sent.append(write.second);
        // 70 entries are fetched as 30, 30 and 10; the last two words of each record are the first
        // entry and the count, so the third has 003C (60) and 000A (10).
        QCOMPARE(sent, (QList<QByteArray>{hexBytes("1901 0004 0009 0001 0000 001E"),
                                          hexBytes("1901 0004 0009 0001 001E 001E"),
                                          hexBytes("1901 0004 0009 0001 003C 000A")}));
        const QList<QByteArray> frames = link.responder.frames();
        // An answer takes 3 header words and 4 words per entry: 3 + 30 * 4 = 123 is 0x7B, and 3 +
        // 10 * 4 = 43 is 0x2B.
        QCOMPARE(frames.value(0).mid(4, 2), hexBytes("007B"));
        QCOMPARE(frames.value(2).mid(4, 2), hexBytes("002B"));
        // The indexes lie at the edges of the groups, where a wrong offset into the caller's array
        // would show.
        for (int i : {0, 30, 60, 69}) {
            const HmiValueInfo &entry = entries[size_t(i)];
            const int j = i % 30;
            QCOMPARE(entry.common, quint16(0x0102));
            QCOMPARE(int(entry.textId), j);
            // The type decides which member of the value is valid: f for 1, l for 3, and the two
            // words for 4.
            switch (j % 3) {
            case 0:
                QCOMPARE(entry.type(), 1);
                QCOMPARE(entry.attribute, quint8(2));
                QCOMPARE(entry.value.f, float(j) + 0.5f);
                break;
            case 1:
                QCOMPARE(entry.type(), 3);
                QCOMPARE(entry.value.l, -16);
                break;
            default:
                QCOMPARE(entry.type(), 4);
                QCOMPARE(entry.typeFlags & 7, 4);
                QCOMPARE(entry.value.w[0], qint16(3));
                QCOMPARE(entry.value.w[1], qint16(-1));
            }
        }
        // Nothing asked: true, nothing sent.
        QVERIFY(link.responder.clear());
        QVERIFY(hmiReadValueInfos(9, 1, 0, 0, entries.data()));
        QVERIFY(link.responder.frames().isEmpty());
        // The second exchange refused: false, the first 30 stay.
        entries.assign(70, HmiValueInfo());
        // The rules are used in the order they were added: this one lets the first exchange
        // through with its normal answer, and the next refuses the second.
        QVERIFY(link.responder.addRule(hexBytes("0117"), QByteArray(), HmiResponder::Mode::Whole));
        QVERIFY(link.responder.addException(hexBytes("0117"), 4));
        QVERIFY(!hmiReadValueInfos(9, 1, 0, 70, entries.data()));
        QCOMPARE(entries[29].textId, qint16(29));
        QCOMPARE(entries[30].textId, qint16(0));
    }

    void blockDescriptions()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(link.responder.setReply(401, 6400, hexBytes("1900 0007 0004 1234 0003 000A FFFF 0002 0001")));
        short words[7] = {};
        QVERIFY(hmiReadBlockInfo(4, words));
        // The command and count words are dropped, and the other seven are returned as signed
        // shorts, so FFFF becomes -1.
        QCOMPARE(QList<short>(words, words + 7), (QList<short>{4, 0x1234, 3, 10, -1, 2, 1}));
        QCOMPARE(link.responder.writes().value(0).second, hexBytes("1900 0001 0004"));

        // With type 1 both limits are read as floats.
        QVERIFY(link.responder.setReply(401, 6402, hexBytes("1902 000A 0001") + floatBytes(-1.5f) + floatBytes(100)));
        HmiValueRange range;
        QVERIFY(hmiReadValueRange(4, 1, 2, range));
        QCOMPARE(range.type, qint16(1));
        QCOMPARE(range.minimum.f, -1.5f);
        QCOMPARE(range.maximum.f, 100.0f);
        // The last word, 0001, does not come from the caller's arguments 4, 1 and 2; the request
        // adds it itself.
        QCOMPARE(link.responder.writes().value(1).second, hexBytes("1902 0004 0004 0001 0002 0001"));
        // Here the type is 0x102 and the limits are 32-bit integers, high word first: FFFF FF9C is
        // -100 and 0001 0000 is 65536.
        QVERIFY(link.responder.setReply(401, 6402, hexBytes("1902 000A 0102 FFFF FF9C 0001 0000")));
        QVERIFY(hmiReadValueRange(4, 1, 2, range));
        QCOMPARE(range.type, qint16(0x102));
        QCOMPARE(range.minimum.l, -100);
        QCOMPARE(range.maximum.l, 65536);

        // After the two header words each item is a pair of value and text id, so three items need
        // 2 + 3 * 2 = 8 registers.
        QVERIFY(link.responder.setReply(401, 6403, hexBytes("1903 000C 0000 0010 0001 0011 0002 FFFF")));
        HmiEnumEntry items[3];
        QVERIFY(hmiReadEnumEntries(4, 1, 5, 3, items));
        QCOMPARE(items[2].value, qint16(2));
        QCOMPARE(items[2].textId, qint16(-1));
        QCOMPARE(items[1].textId, qint16(0x11));
        QCOMPARE(link.responder.frames().last().mid(4, 2), hexBytes("0008"));

        // This answer has no header. Its second word counts from zero and is returned plus one:
        // 0x63 is 99, giving 100.
        QVERIFY(link.responder.setReply(401, 6405, hexBytes("0004 0063")));
        int count = 0;
        int first = 0;
        QVERIFY(hmiReadProgramList(count, first));
        QCOMPARE(count, 4);
        QCOMPARE(first, 100);
        QCOMPARE(link.responder.writes().last().second, hexBytes("1905 0000"));
    }

    void texts()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // The answer fills all 64 bytes and contains no zero, so the call has to end the string
        // itself.
        const QByteArray letters(64, 'x');
        QVERIFY(link.responder.setReply(401, 6404, hexBytes("1904 0040") + letters));
        char text[64];
        // Filling the buffer with ones ensures that a terminator found later was written by the
        // call.
        std::memset(text, 1, sizeof text);
        QVERIFY(hmiReadValueText(3, 1, 2, text));
        // Only 63 letters remain because the last byte is needed for the terminator.
        QCOMPARE(QByteArray(text), QByteArray(63, 'x'));
        QCOMPARE(link.responder.writes().last().second, hexBytes("1904 0004 0003 0001 0002 0001"));

        // The text is UTF-8 and ends at the first zero, so the letters after it must not appear in
        // the name.
        QVERIFY(link.responder.setReply(401, 6406, hexBytes("1906 0040") + QByteArray("Öl\0junk", 8)));
        QString name = QStringLiteral("unchanged");
        QVERIFY(hmiReadProg3Text(0, 2, 1, name));
        QCOMPARE(name, QStringLiteral("Öl"));
        QCOMPARE(link.responder.writes().last().second, hexBytes("1906 0003 0000 0002 0001"));
        QVERIFY(link.responder.setReply(401, 6406, QByteArray()));
        name = QStringLiteral("unchanged");
        // An empty answer fails, and the caller's string is then left unchanged.
        QVERIFY(!hmiReadProg3Text(0, 2, 1, name));
        QCOMPARE(name, QStringLiteral("unchanged"));

        // The runtime's block text ends at its first zero byte.
        QVERIFY(link.responder.setReply(402, 1, QByteArray("Temperatur\0\0\0old", 16)));
        QString blockText;
        QVERIFY(hmiRequestBlockText(6, 3, blockText));
        QCOMPARE(blockText, QStringLiteral("Temperatur"));
        QCOMPARE(link.responder.writes().last(), qMakePair(402, hexBytes("0001 0006 0003")));
        // These bytes ask for 33 registers from 402 (0x0192) and announce three written words,
        // also at 402.
        QCOMPARE(link.responder.frames().last().mid(2, 8), hexBytes("0192 0021 0192 0003"));
    }

    void parameterWrites()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVERIFY(hmiWriteParameterText(2, 7, "abc"));
        QVERIFY(hmiWriteParameterText(2, 7, ""));
        QVERIFY(hmiWriteParameterShort(2, 1, -1));
        QVERIFY(hmiWriteParameterLong(2, 1, 70000));
        QVERIFY(hmiWriteParameterFloat(2, 1, 1.5f));
        QList<QByteArray> sent;
        for (const auto &write : link.responder.writes())
            sent.append(write.second);
        // A text is sent as its length and its bytes, padded with a zero to a full register: abc
        // becomes 0003 6162 6300. The empty text is just the length 0. 70000 is 0x00011170, sent
        // high word first.
        QCOMPARE(sent, (QList<QByteArray>{hexBytes("17E0 0006 0002 0000 0007 0003 6162 6300"),
                                          hexBytes("17E0 0004 0002 0000 0007 0000"),
                                          hexBytes("17E0 0004 0002 0000 0001 FFFF"),
                                          hexBytes("17E0 0005 0002 0000 0001 0001 1170"),
                                          hexBytes("17E0 0005 0002 0000 0001 3FC0 0000")}));
        // A text the record cannot carry whole is not sent cut.
        QVERIFY(link.responder.clear());
        QVERIFY(!hmiWriteParameterText(2, 7, QByteArray(255, 'a').constData()));
        QVERIFY(link.responder.frames().isEmpty());
        // 234 letters take 117 registers; with the six words before them that makes 123, the most
        // one Modbus write of several registers may carry.
        QVERIFY(hmiWriteParameterText(2, 7, QByteArray(234, 'a').constData()));
        QVERIFY(link.responder.errors().isEmpty());
    }

    void trend()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // Five channels of 300 samples lie one after another, so channel k begins at 300 * k. The
        // -1 marks places that no sample has reached.
        std::vector<double> channels(5 * 300, -1.0);
        int last = 0;
        QVERIFY(link.responder.setTrend(4, 350, 1700000000));
        int counter = 0;
        int second = 0;
        QVERIFY(hmiRequestTrendInfo(4, counter, second));
        QCOMPARE(counter, 350);
        QCOMPARE(second, 1700000000);
        QVERIFY(link.responder.clear());
        // With last at 0 all 350 samples are new, but only the newest 300 fit, so reading starts
        // at sample 350 - 300 = 50.
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(last, 350);
        // The info, then 25 exchanges of 12 samples from sample 50 on.
        const QList<QByteArray> frames = link.responder.frames();
        QCOMPARE(frames.size(), 26);
        // 0x78 is 120 registers: 12 samples of 5 channels with two registers per float. The
        // written record ends with the first sample, 0x32 = 50, and the count of 12.
        QCOMPARE(frames.value(1).mid(2, 19), hexBytes("0192 0078 0192 0005 0A 0066 0004 0000 0032 000C"));
        // The last exchange starts at 0x152 = 338, and 338 + 12 ends exactly at 350.
        QCOMPARE(frames.value(25).mid(11, 10), hexBytes("0066 0004 0000 0152 000C"));
        for (int k = 0; k < 5; ++k) {
            // The responder's value for sample n of channel k is n + 1000 * k, so a value tells
            // where it belongs.
            QCOMPARE(channels[size_t(300 * k)], 50.0 + 1000 * k);
            QCOMPARE(channels[size_t(300 * k + 299)], 349.0 + 1000 * k);
        }
        // Five more: the arrays move up by 5.
        QVERIFY(link.responder.setTrend(4, 355));
        // The call relies on last and the arrays from the call before: it fetches only samples 350
        // to 354 and moves the older ones down.
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(last, 355);
        QCOMPARE(channels[0], 55.0);
        // Sample 349 stood at index 299 and has moved by 5 to 294, directly before the first new
        // one.
        QCOMPARE(channels[294], 349.0);
        QCOMPARE(channels[295], 350.0);
        QCOMPARE(channels[299], 354.0);
        QCOMPARE(channels[300 * 4 + 299], 4354.0);
        // Nothing new, or the counter went back: false, nothing touched.
        QVERIFY(!hmiRequestTrendData(4, channels.data(), last));
        // A counter of 10 after 355 is not taken as a fresh start: the arrays and last stay as
        // they are.
        QVERIFY(link.responder.setTrend(4, 10));
        QVERIFY(!hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(last, 355);
    }

    void trendPassing300()
    {
        // The arrays hold samples 0 ... 289 in place; at 310 they must hold
        // the last 300 samples, 10 ... 309, with no gap and none misplaced.
        LinkedClient link;
        QVERIFY(link.open());
        std::vector<double> channels(5 * 300, -1.0);
        int last = 0;
        QVERIFY(link.responder.setTrend(4, 290));
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        // While fewer than 300 samples exist, sample n stands at index n and the rest of the array
        // is untouched.
        QCOMPARE(channels[289], 289.0);
        QCOMPARE(channels[290], -1.0);
        // 20 samples are new, but the arrays may move only by 310 - 300 = 10, because ten places
        // were still free. Sample 10 goes to index 0 and sample 290 to index 280; a move by 20
        // would lose samples 10 to 19.
        QVERIFY(link.responder.setTrend(4, 310));
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(last, 310);
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 300; ++i)
                QCOMPARE(channels[size_t(300 * k + i)], 10.0 + i + 1000 * k);
        }
        // Then on as usual: 3 more move the arrays by 3.
        QVERIFY(link.responder.setTrend(4, 313));
        // From a full array on, the move equals the number of new samples.
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        for (int i = 0; i < 300; ++i)
            QCOMPARE(channels[size_t(i)], 13.0 + i);
    }

    void trendBelow300()
    {
        LinkedClient link;
        QVERIFY(link.open());
        std::vector<double> channels(5 * 300, -1.0);
        int last = 0;
        QVERIFY(link.responder.setTrend(4, 20));
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(channels[0], 0.0);
        QCOMPARE(channels[19], 19.0);
        QCOMPARE(channels[20], -1.0);
        QVERIFY(link.responder.setTrend(4, 25));
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        // The second call appends after index 19 and moves nothing.
        QCOMPARE(channels[20], 20.0);
        QCOMPARE(channels[24], 24.0);
        // A last counter below 0 (never ours) places nothing before the arrays.
        last = -1000;
        // Counting from -1000 must not lead to a negative index; the call succeeds and sets last
        // to the real counter.
        QVERIFY(hmiRequestTrendData(4, channels.data(), last));
        QCOMPARE(last, 25);
        // A short answer: false, the last counter kept.
        QVERIFY(link.responder.setTrend(4, 40));
        QVERIFY(link.responder.addRule(hexBytes("0117 0192"), QByteArray(), HmiResponder::Mode::Whole));
        // The first rule lets the info exchange pass, so the short answer of 2 bytes meets the
        // request for samples.
        QVERIFY(link.responder.addRule(hexBytes("0117 0192"), hexBytes("01 17 02 0000")));
        QVERIFY(!hmiRequestTrendData(4, channels.data(), last));
        // Since last is kept, a later call asks for the same samples again.
        QCOMPARE(last, 25);
    }

    void deviceInfo()
    {
        LinkedClient link;
        QVERIFY(link.open());
        QVector<int> words;
        for (int i = 0; i < 69; ++i)
            words.append(i * 3);
        QVERIFY(link.responder.setWords(300, words));
        QByteArray info;
        QVERIFY(hmiReadDeviceInfo(info, true));
        QCOMPARE(info.size(), 138);
        // The last of the 69 words is 68 * 3 = 204, or 0x00CC, at byte 136; this shows that the
        // block was read to its end.
        QCOMPARE(info.mid(136), hexBytes("00CC"));
        // With true a refresh command is written to 401 first, and only then are 0x45 = 69
        // registers read from 300 (0x012C).
        QCOMPARE(link.responder.frames(), (QList<QByteArray>{hexBytes("0110 0191 0002 04 18A4 0000"),
                                                             hexBytes("0103 012C 0045")}));
        QVERIFY(link.responder.clear());
        QVERIFY(hmiReadDeviceInfo(info, false));
        // With false the refresh is skipped and the registers are read as they stand.
        QCOMPARE(link.responder.frames().size(), 1);
        // A refused refresh reads nothing.
        QVERIFY(link.responder.clear());
        QVERIFY(link.responder.addException(hexBytes("0110"), 4));
        info.clear();
        QVERIFY(!hmiReadDeviceInfo(info, true));
        QCOMPARE(link.responder.frames().size(), 1);
        QVERIFY(info.isEmpty());
        // An answer of 4 bytes instead of 138 is a failure, not a shorter result.
        QVERIFY(link.responder.addRule(hexBytes("0103"), hexBytes("01 03 04 0000 0000")));
        QVERIFY(!hmiReadDeviceInfo(info, false));
    }

    void statusWrites()
    {
        LinkedClient link;
        QVERIFY(link.open());
        // The index counts floats of two registers, so 5 means 2048 + 2 * 5 = 2058.
        QVERIFY(hmiWriteHmiAreaFloat(5, 1.0f));
        hmiWriteState(9);
        QVERIFY(hmiWriteActiveScreen(-12));
        QVERIFY(hmiSetActiveScreen(3));
        QVERIFY(hmiWriteLanguage(2));
        // Both screen calls write the same register, 251; a negative number goes out in two's
        // complement, -12 as FFF4.
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{2058, hexBytes("3F80 0000")},
                                                                         {246, hexBytes("0009")},
                                                                         {251, hexBytes("FFF4")},
                                                                         {251, hexBytes("0003")},
                                                                         {252, hexBytes("0002")}}));
    }

    void noConnection()
    {
        HmiResponder responder;
        QVERIFY(responder.start());
        HmiClient client;
        // A value is set beforehand so that an unwanted change by the failing read would be seen.
        QVariant value(5);
        short words[7] = {};
        HmiValueInfo infos[2];
        HmiValueRange range;
        HmiEnumEntry items[2];
        char text[64] = {};
        QString name;
        int a = 0;
        int b = 0;
        // 1500 is five channels of 300, the size the trend request needs.
        double channels[1500] = {};
        QByteArray info;
        QVERIFY(!hmiWriteValue(1, QStringLiteral("p1f"), 1.0));
        QVERIFY(!hmiReadValue(1, QStringLiteral("p1f"), value));
        QCOMPARE(value, QVariant(5));
        QVERIFY(!hmiReadBlockInfo(1, words));
        QVERIFY(!hmiReadValueInfos(1, 1, 0, 2, infos));
        QVERIFY(!hmiReadValueRange(1, 1, 0, range));
        QVERIFY(!hmiReadEnumEntries(1, 1, 0, 2, items));
        QVERIFY(!hmiReadValueText(1, 1, 0, text));
        QVERIFY(!hmiReadProg3Text(0, 1, 0, name));
        QVERIFY(!hmiReadProgramList(a, b));
        QVERIFY(!hmiRequestBlockText(1, 0, name));
        QVERIFY(!hmiRequestTrendInfo(1, a, b));
        QVERIFY(!hmiRequestTrendData(1, channels, a));
        QVERIFY(!hmiWriteParameterShort(1, 0, 1));
        QVERIFY(!hmiWriteParameterLong(1, 0, 1));
        QVERIFY(!hmiWriteParameterFloat(1, 0, 1));
        QVERIFY(!hmiWriteParameterText(1, 0, "a"));
        QVERIFY(!hmiReadDeviceInfo(info, true));
        QVERIFY(!hmiWriteHmiAreaFloat(0, 1));
        hmiWriteState(9);
        QVERIFY(!hmiWriteActiveScreen(1));
        QVERIFY(!hmiWriteLanguage(1));
        // The responder was running all along, so the empty list proves that no request reached
        // it.
        QVERIFY(responder.frames().isEmpty());
    }
};

ZEB_TEST_CLASS(TestHmiRequests)
#include "tst_hmirequests.moc"
