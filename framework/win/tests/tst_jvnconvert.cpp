/*
 * Checks the Base64 conversions against fixed vectors and against the system's base64 program.
 * Small helpers wrap the raw buffer calls into byte arrays, so that the tests can compare whole
 * values. Further tables cover where decoding stops and which characters belong to the alphabet,
 * and a last test passes invalid arguments.
 */
#include "zebtest.h"

#include "jvnconvert.h"

#include <QProcess>
#include <QRandomGenerator>

#include <vector>

class TestJvnConvert : public QObject
{
    Q_OBJECT

private:
    static QByteArray encode(const QByteArray &bytes)
    {
        // Four characters per started group of three bytes, and the zero: 4 bytes need 4 * 2 + 1 =
        // 9. With the 'x' fill the text ends only where toBase64 writes its zero.
        std::vector<char> text(4 * ((bytes.size() + 2) / 3) + 1, 'x');
        JvnConvert::toBase64(reinterpret_cast<const unsigned char *>(bytes.constData()),
                             bytes.size(), text.data());
        return QByteArray(text.data());
    }

    static QByteArray decode(const QByteArray &text)
    {
        // The fill makes a count that is too large show up as 0xee bytes in the comparison.
        std::vector<unsigned char> bytes(text.size() + 4, 0xee);
        const int n = JvnConvert::fromBase64(text.constData(), bytes.data());
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), n);
    }

    static QByteArray runBase64(const QStringList &args, const QByteArray &input)
    {
        QProcess tool;
        tool.start(ZebTest::requireProgram("base64"), args);
        if (!tool.waitForStarted())
            return "<not started>";
        tool.write(input);
        // The tool reads to the end of its input, so the channel must be closed before waiting for
        // it to finish.
        tool.closeWriteChannel();
        tool.waitForFinished();
        QByteArray output = tool.readAllStandardOutput();
        // Only encoded text loses a final newline; in decoded output it may be a data byte.
        if (!args.contains("-d") && output.endsWith('\n'))
            output.chop(1);
        return output;
    }

private slots:
    void rfcVectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray("");
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("YWJj");
        QTest::newRow("ab") << QByteArray("ab") << QByteArray("YWI=");
        // FB FF BF splits into the six-bit values 62, 63, 62, 63, which covers both
        // non-alphanumeric characters.
        QTest::newRow("high bits") << QByteArray("\xfb\xff\xbf", 3) << QByteArray("+/+/");
    }

    void rfcVectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(encode(bytes), text);
        QCOMPARE(decode(text), bytes);
        QCOMPARE(runBase64({"-w", "0"}, bytes), text);
    }

    // Every length from 0 to 64 against the system's tool, both ways.
    void agreesWithBase64Tool()
    {
        // The fixed seed repeats the same bytes in each run, so a failure can be reproduced.
        QRandomGenerator random(20261217);
        for (int length = 0; length <= 64; ++length) {
            QByteArray bytes(length, '\0');
            for (char &b : bytes)
                b = char(random.bounded(256));
            const QByteArray text = encode(bytes);
            QCOMPARE(text, runBase64({"-w", "0"}, bytes));
            QCOMPARE(runBase64({"-d"}, text), bytes);
            QCOMPARE(decode(text), bytes);
        }
    }

    void decodeStops_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Three characters carry 18 bits: two whole bytes, and two bits that are dropped.
        QTest::newRow("no pad") << QByteArray("YWI") << QByteArray("ab");
        // A single leftover character has only 6 bits and yields no byte.
        QTest::newRow("one leftover") << QByteArray("YWJjY") << QByteArray("abc");
        QTest::newRow("space") << QByteArray("YWJj YWJj") << QByteArray("abc");
        // Decoding ends at the newline instead of skipping it: "YW" holds 12 bits, hence one byte.
        QTest::newRow("newline") << QByteArray("YW\nJj") << QByteArray("a");
        QTest::newRow("pad ends") << QByteArray("YQ==YWJj") << QByteArray("a");
        QTest::newRow("url alphabet") << QByteArray("YW-_") << QByteArray("a");
        QTest::newRow("high byte") << QByteArray("YWJj\xc3\xa4YWJj") << QByteArray("abc");
    }

    void decodeStops()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(decode(text), bytes);
    }

    void isBase64_data()
    {
        QTest::addColumn<char>("c");
        QTest::addColumn<bool>("expected");
        for (char c : QByteArray("AZaz09+/"))
            QTest::newRow(QByteArray(1, c).constData()) << c << true;
        // '@', '[', '`' and '{' are the ASCII neighbours of the letter ranges and catch bounds
        // that are off by one. The pad '=' does not count as a Base64 character.
        for (char c : QByteArray("=-_ @[`{\t"))
            QTest::newRow(QByteArray(1, c).constData()) << c << false;
        // Where char is signed these values are negative, which a comparison or table lookup must
        // cope with.
        QTest::newRow("0x80") << char(0x80) << false;
        QTest::newRow("0xff") << char(0xff) << false;
    }

    void isBase64()
    {
        QFETCH(char, c);
        QFETCH(bool, expected);
        QCOMPARE(JvnConvert::isBase64(c), expected);
    }

    void badArguments()
    {
        // Filled beforehand, so that the first check proves that a zero was written for the
        // negative length.
        char text[8] = "garbage";
        JvnConvert::toBase64(reinterpret_cast<const unsigned char *>("abc"), -3, text);
        QCOMPARE(text[0], '\0');
        JvnConvert::toBase64(nullptr, 3, text);
        QCOMPARE(text[0], '\0');
        unsigned char bytes[4];
        QCOMPARE(JvnConvert::fromBase64(nullptr, bytes), 0);
    }
};

ZEB_TEST_CLASS(TestJvnConvert)
#include "tst_jvnconvert.moc"
