/*
 * Pins down how QoxConvert turns numbers into hex text and back, with a table of cases for each
 * direction and a round trip through both. fromHex() answers 0 for text it cannot read, so a
 * result of 0 does not tell a failure from a real zero.
 */
#include "qoxconvert.h"
#include "zebtest.h"

#include <climits>

class TestQoxConvert : public QObject
{
    Q_OBJECT

private slots:
    void toHex_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 255u << 4 << "00FF";
        // The width is a minimum: five digits stay five and are not cut to four.
        QTest::newRow("wider than width") << 0x12345u << 4 << "12345";
        QTest::newRow("one digit") << 10u << 1 << "A";
        QTest::newRow("zero width") << 0xabcdefu << 0 << "ABCDEF";
        QTest::newRow("zero") << 0u << 0 << "0";
        QTest::newRow("all bits") << 0xFFFFFFFFu << 8 << "FFFFFFFF";
        // A negative width puts the zeros behind the digits, so the text no longer reads back as
        // 10.
        QTest::newRow("negative width pads right") << 10u << -4 << "A000";
    }

    void toHex()
    {
        QFETCH(uint, value);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(QoxConvert::toHex(value, width), text);
    }

    void fromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("blanks and prefix") << " 0x1f " << 31;
        QTest::newRow("upper-case prefix") << "0X10" << 16;
        QTest::newRow("no prefix") << "ff" << 255;
        QTest::newRow("largest") << "7FFFFFFF" << INT_MAX;
        // Fits 32 bits but not a signed int; the answer is 0, not -1.
        QTest::newRow("beyond int") << "FFFFFFFF" << 0;
        QTest::newRow("far beyond int") << "100000000" << 0;
        QTest::newRow("negative") << "-10" << -16;
        // The digits alone would exceed INT_MAX, but with the sign the value just fits.
        QTest::newRow("smallest") << "-80000000" << INT_MIN;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("prefix only") << "0x" << 0;
        QTest::newRow("not hex") << "xyz" << 0;
        QTest::newRow("trailing junk") << "12g" << 0;
        QTest::newRow("inner blank") << "1 2" << 0;
    }

    void fromHex()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(QoxConvert::fromHex(text), value);
    }

    // Register numbers are shown as "0x" and four digits and read back.
    void registerNumbersRoundTrip()
    {
        for (const uint value : {0u, 1u, 0x3FFu, 16000u, 0xFFFFu}) {
            const QString shown = QStringLiteral("0x") + QoxConvert::toHex(value, 4);
            // Two characters of prefix and four digits; this holds because no value in the list is
            // above 0xFFFF.
            QCOMPARE(shown.size(), 6);
            QCOMPARE(QoxConvert::fromHex(shown), int(value));
        }
    }
};

ZEB_TEST_CLASS(TestQoxConvert)
#include "tst_qoxconvert.moc"
