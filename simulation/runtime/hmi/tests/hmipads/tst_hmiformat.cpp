// Value texts of the display: the number format, the text macros and
// printf-style conversions (against python's printf and decimal), times,
// dates, addresses and bits, packed dates and the element reader.

#include "hmicontrolclass.h"
#include "hmidevicetexts.h"
#include "hmielementreader.h"
#include "hmiformattext.h"
#include "hmirecords.h"
#include "hmivalueformat.h"
#include "zebtest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>

using namespace HmiLib2;

namespace {

// German writes a decimal comma and groups with dots, English the reverse, so a text made with the
// wrong locale differs visibly. Naming the countries keeps the results independent of the
// machine's settings.
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale English(QLocale::English, QLocale::UnitedKingdom);

// Runs the python script HMIPADS_PEER with the arguments, feeds it the input and returns its
// trimmed standard output. A script that does not start, takes over 30 seconds or exits with an
// error gives an empty string.
QString peerOutput(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(ZebTest::systemPython(), QStringList{QStringLiteral(HMIPADS_PEER)} + arguments);
    process.write(input);
    // Ends the script's standard input; a script reading to the end of it would otherwise wait
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Takes year, month and day from the peer, separated by blanks. Any other answer gives an invalid
// date, whose year 0 fails the check in textToDate().
QDate today()
{
    const QStringList parts = peerOutput({QStringLiteral("today")}).split(QLatin1Char(' '));
    return parts.size() == 3 ? QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QDate();
}

// Columns of screen 0, element 1 (a header with one element, then the
// element's words); the system element gives levels 1–3 their codes.
void makeElement(const QList<int> &words)
{
    const quint32 codes[3] = {11, 22, 33};
    // A failing QVERIFY leaves only this helper; the test that called it runs on, already marked
    // as failed.
    QVERIFY(hmiElementCreateTable(2, 0, codes) == 0);
    hmiElementSet(0, HmiScreenHeaderType, 1);
    // The last argument counts two for each word, so eight words give 16. Both elements are
    // announced before hmiElementCreateData(), and the values are set after it.
    hmiElementSet(1, 701, 2 * words.size());
    QVERIFY(hmiElementCreateData() == 0);
    for (int i = 0; i < words.size(); ++i)
        hmiElementSetValue(1, i, words[i]);
}

} // namespace

// Tests the code that turns values into display texts and reads texts back. The _data slots fill
// tables of inputs and expected texts, and the slot of the same name runs once for each row. Where
// a fixed expectation would only repeat the code's own arithmetic, python acts as the second
// opinion through peerOutput(). The default locale and the device texts are shared by the whole
// program, so init() puts them back before each run.
class TestHmiFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row as well as each plain test: tests switch the locale and set device
    // texts, and both would otherwise leak into the next one.
    void init()
    {
        QLocale::setDefault(German);
        setDeviceVersionText(QString());
        setDeviceInterfaceTexts({});
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // With decimals at -1 the number gets up to six significant digits, and addZero gives a whole
    // number its ",0": 1.0 becomes "1,0" instead of "1". With decimals from 0 up that many places
    // are printed, so 7.6 with 0 places is "8".
    void numberText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("addZero");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.0 German") << German << 1.0f << -1 << true << "1,0";
        QTest::newRow("1.0 without zero") << German << 1.0f << -1 << false << "1";
        QTest::newRow("2.5 German") << German << 2.5f << -1 << true << "2,5";
        QTest::newRow("2.5 English") << English << 2.5f << -1 << true << "2.5";
        QTest::newRow("3.14159, 2") << German << 3.14159f << 2 << true << "3,14";
        QTest::newRow("0 decimals") << German << 7.6f << 0 << false << "8";
        QTest::newRow("no group separator") << German << 1234567.0f << 1 << false << "1234567,0";
        // Seven digits before the point exceed the six significant ones, so the exponent form
        // appears, and addZero adds nothing to it.
        QTest::newRow("six digits g") << German << 1234567.0f << -1 << true << "1,23457E+06";
        QTest::newRow("negative") << English << -0.125f << -1 << true << "-0.125";
        QTest::newRow("inf gets no zero") << English << INFINITY << -1 << true << "inf";
    }
    void numberText()
    {
        QFETCH(QLocale, locale);
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(bool, addZero);
        QFETCH(QString, text);
        // Must come before the format is built, as the format takes the default locale at
        // construction.
        QLocale::setDefault(locale);
        const HmiValueFormat format;
        // Lower case on both sides leaves the spelling of the exponent letter and of "inf" open.
        QCOMPARE(format.numberText(value, decimals, addZero).toLower(), text.toLower());
        QCOMPARE(format.decimalPoint(), locale.decimalPoint());
    }

    // The format keeps the locale of its construction.
    void ownLocale()
    {
        // Built while the German default from init() holds; the switch to English on the next line
        // must not reach it.
        const HmiValueFormat format;
        QLocale::setDefault(English);
        QCOMPARE(format.numberText(2.5f, -1, true), QStringLiteral("2,5"));
        QCOMPARE(format.toFloat(QStringLiteral("2,5")), 2.5f);
        // The dot is the German group separator. Such a text is refused and reads as 0, neither
        // 1000 nor 1, just like letters or an empty text.
        QCOMPARE(format.toFloat(QStringLiteral("1.000")), 0.0f);
        QCOMPARE(format.toFloat(QStringLiteral("abc")), 0.0f);
        QCOMPARE(format.toFloat(QString()), 0.0f);
        // A format built after the switch follows the English default, so here the point is the
        // decimal sign.
        QCOMPARE(HmiValueFormat().toFloat(QStringLiteral("2.5")), 2.5f);
    }

    void timesAndDates()
    {
        const HmiValueFormat format;
        // 90061 seconds: the hours run on past 24 instead of turning into days, unlike the
        // %{SECONDS} macro.
        QCOMPARE(format.secondsText(25 * 3600 + 61), QStringLiteral("25:01:01"));
        QCOMPARE(format.secondsText(0), QStringLiteral("00:00:00"));
        QCOMPARE(format.secondsText(3725), QStringLiteral("01:02:05"));
        QCOMPARE(format.dateText(QDate(2024, 12, 5)), QStringLiteral("05.12.2024"));
        QCOMPARE(format.timeText(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
    }

    // Two or three parts are accepted, missing seconds being 0. An empty time column means that
    // the text must be refused.
    void textToTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        QTest::newRow("7:5") << "7:5" << "07:05:00";
        QTest::newRow("7:5:3") << "7:5:3" << "07:05:03";
        QTest::newRow("no colon") << "705" << "";
        QTest::newRow("four parts") << "1:2:3:4" << "";
        QTest::newRow("25:00") << "25:00" << "";
        QTest::newRow("60 minutes") << "1:60" << "";
        QTest::newRow("empty part counts 0") << "7:" << "07:00:00";
        QTest::newRow("no number counts 0") << "x:5" << "00:05:00";
        QTest::newRow("negative") << "-1:5" << "";
        // The hour does not fit an int and counts 0, like a part that is no number; 25 does fit
        // and is then refused as an hour.
        QTest::newRow("overflow") << "99999999999:0" << "00:00:00";
        QTest::newRow("empty") << "" << "";
    }
    void textToTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const QTime read = HmiValueFormat().textToTime(text);
        QCOMPARE(read.isValid(), !time.isEmpty());
        if (read.isValid())
            QCOMPARE(read.toString(QStringLiteral("hh:mm:ss")), time);
    }

    // Day, month and year are the numbers written in the text, not a verdict: 31.2.2020 and a 13th
    // month are listed too, and the peer decides whether such a date exists.
    void textToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year"); // 0: this year
        QTest::newRow("1.2. this year") << "1.2." << 1 << 2 << 0;
        QTest::newRow("blank year") << "1.2. " << 1 << 2 << 0;
        QTest::newRow("31.2.2020") << "31.2.2020" << 31 << 2 << 2020;
        QTest::newRow("29.2.2020") << "29.2.2020" << 29 << 2 << 2020;
        QTest::newRow("29.2.2021") << "29.2.2021" << 29 << 2 << 2021;
        QTest::newRow("31.12.1999") << "31.12.1999" << 31 << 12 << 1999;
        QTest::newRow("13th month") << "1.13.2020" << 1 << 13 << 2020;
        QTest::newRow("day 0") << "0.1.2020" << 0 << 1 << 2020;
    }
    // Valid or not as python's datetime says.
    void textToDate()
    {
        QFETCH(QString, text);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        // The current year comes from the peer, so the code under test does not supply its own
        // expectation.
        if (year == 0)
            year = today().year();
        QVERIFY(year > 0);
        const bool valid = peerOutput({QStringLiteral("date"), QString::number(day),
                                       QString::number(month), QString::number(year)})
                           == QLatin1String("1");
        const QDate read = HmiValueFormat().textToDate(text);
        QCOMPARE(read.isValid(), valid);
        // For a date that does not exist, being invalid is all there is to compare.
        if (valid)
            QCOMPARE(read, QDate(year, month, day));
    }

    void badDates()
    {
        const HmiValueFormat format;
        for (const char *text : {"1.2", "1.2.3.4", "", "..", "x.y.z"})
            QVERIFY2(!format.textToDate(QString::fromLatin1(text)).isValid(), text);
    }

    // Valid means exactly four parts of digits, each from 0 to 255. A sign or a blank spoils the
    // text even though a number could still be read from it.
    void dottedAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("192.168.0.1") << "192.168.0.1" << true;
        QTest::newRow("0.0.0.0") << "0.0.0.0" << true;
        QTest::newRow("255s") << "255.255.255.255" << true;
        QTest::newRow("three parts") << "192.168.0" << false;
        QTest::newRow("256") << "192.168.0.256" << false;
        QTest::newRow("empty part") << "192.168..1" << false;
        QTest::newRow("trailing dot") << "192.168.0.1." << false;
        QTest::newRow("sign") << "+1.2.3.4" << false;
        QTest::newRow("blank") << " 1.2.3.4" << false;
        QTest::newRow("letters") << "a.b.c.d" << false;
        QTest::newRow("huge") << "1.2.3.99999999999" << false;
        QTest::newRow("empty") << "" << false;
    }
    void dottedAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(HmiValueFormat().isDottedAddress(text), valid);
    }

    // The last argument puts the lowest bit first: 1 in eight places is "10000000" with it and
    // "00000001" without.
    void bits()
    {
        const HmiValueFormat format;
        QCOMPARE(format.bitsText(1, 8, true), QStringLiteral("10000000"));
        QCOMPARE(format.bitsText(1, 8, false), QStringLiteral("00000001"));
        // Only the lowest eight bits count: 0x1A5 loses its top 1 and prints A5, that is 1010
        // 0101.
        QCOMPARE(format.bitsText(0x1A5, 8, false), QStringLiteral("10100101"));
        QCOMPARE(format.bitsText(6, 4, true), QStringLiteral("0110"));
        QCOMPARE(format.bitsText(0x80000000u, 32, true), QStringLiteral("0").repeated(31) + "1");
        // A width above 32 is cut to the 32 bits of the value, while 0 or a negative width gives
        // an empty text.
        QCOMPARE(format.bitsText(0xFFFFFFFFu, 40, false), QStringLiteral("1").repeated(32));
        QCOMPARE(format.bitsText(5, 0, false), QString());
        QCOMPARE(format.bitsText(5, -3, false), QString());
    }

    // The day takes bits 0 to 4, the month bits 5 to 8 and the years since 2000 bits 9 to 15.
    // Nothing checks the calendar: 0xFFFF splits into 31, 15 and 127 and prints as 31.15.2127, and
    // 0 prints zeros for day and month.
    void packedDate()
    {
        QCOMPARE(packedDateText(24 << 9 | 12 << 5 | 5), QStringLiteral("05.12.2024"));
        QCOMPARE(packedDateText(0), QStringLiteral("00.00.2000"));
        QCOMPARE(packedDateText(0xFFFF), QStringLiteral("31.15.2127"));
        // A sign-extended word reads as its 16 bits.
        QCOMPARE(packedDateText(int(qint16(0xFFFF))), QStringLiteral("31.15.2127"));
    }

    void elementReader()
    {
        // Read in turn as a long with its high word first (1 * 65536 + 2 = 65538), a float with
        // its low word first (3F800000 is 1.0), a colour as alpha, red, green and blue bytes, and
        // two signed words, where 0x8000 becomes -32768.
        makeElement({0x0001, 0x0002, 0x0000, 0x3F80, 0x7F10, 0x2030, -2, 0x8000});
        HmiElementReader reader;
        reader.reset(0, 1);
        QCOMPARE(reader.nextLong(), 65538);
        QCOMPARE(reader.nextFloat(), 1.0f);
        QCOMPARE(reader.nextColor(), QColor(0x10, 0x20, 0x30, 0x7F));
        QCOMPARE(reader.nextWord(), -2);
        QCOMPARE(reader.nextWord(), -32768);
        // Two words each for long, float and colour and one for each single word: 2 + 2 + 2 + 1 +
        // 1.
        QCOMPARE(reader.column(), 8);
        // Past the element.
        QCOMPARE(reader.nextWord(), 0);
        QCOMPARE(reader.nextLong(), 0);
        QCOMPARE(reader.nextFloat(), 0.0f);
        // Reads past the end give zeros but still advance the column: 8 + 1 + 2 + 2.
        QCOMPARE(reader.column(), 13);
        reader.reset(0, 1);
        QCOMPARE(reader.column(), 0);
        QCOMPARE(reader.nextWord(), 1);
        // A long whose high word has bit 15 set, a float low word first.
        makeElement({-1, -2, 0x0000, -16512});
        reader.reset(0, 1);
        // The words are FFFF and FFFE, together FFFFFFFE, which is -2. The low word has to be
        // joined without its sign; added as -2 it would give -65538.
        QCOMPARE(reader.nextLong(), -2);
        // -16512 is the word BF80; above a low word of 0 it makes BF800000, the float -1.
        QCOMPARE(reader.nextFloat(), -1.0f);
        // No such screen or element.
        for (const auto &where : {qMakePair(1, 1), qMakePair(0, 5), qMakePair(-1, 0), qMakePair(0, -1)}) {
            reader.reset(where.first, where.second);
            QCOMPARE(reader.nextLong(), 0);
        }
        // With the table gone, the same reader must find nothing where an element was before.
        hmiElementReset();
        reader.reset(0, 1);
        QCOMPARE(reader.nextWord(), 0);
    }

    // hmiText() takes a language, a text number and the language to fall back on. The table comes
    // first, then the pool, then the texts.
    void hmiTextLookups()
    {
        QVERIFY(hmiTextCreateTable(3, 4) == 0);
        QVERIFY(hmiTextCreatePool(1024) == 0);
        QVERIFY(hmiTextAdd(0, 1, "Größe") == 0);
        QVERIFY(hmiTextAdd(1, 1, "Size") == 0);
        QVERIFY(hmiTextAdd(0, 2, "Nur deutsch") == 0);
        QVERIFY(hmiTextAdd(2, 3, "trois") == 0);
        QCOMPARE(hmiText(0, 1, 0), QStringLiteral("Größe"));
        QCOMPARE(hmiText(1, 1, 0), QStringLiteral("Size"));
        // Language 2 lacks text 1, so language 1 supplies it. On the next line language 1 lacks
        // text 2 as well, and language 0 has the last word.
        QCOMPARE(hmiText(2, 1, 1), QStringLiteral("Size"));
        QCOMPARE(hmiText(2, 2, 1), QStringLiteral("Nur deutsch"));
        QCOMPARE(hmiText(2, 3, 1), QStringLiteral("trois"));
        QCOMPARE(hmiText(0, 4, 0), QStringLiteral("<NULL>"));
        // Only languages 0 to 2 exist. A language out of range gets no fallback, although language
        // 0 does hold text 1.
        QCOMPARE(hmiText(3, 1, 0), QStringLiteral("<NULL>"));
        QCOMPARE(hmiText(-1, 1, 0), QStringLiteral("<NULL>"));
        hmiTextReset();
        QCOMPARE(hmiText(0, 1, 0), QStringLiteral("<NULL>"));
    }

    // Macros are replaced and supported conversions print the value; whatever is neither stays in
    // the text unchanged. The seconds are cut, not rounded, so 59.9 shows 59.
    void macros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("result");
        QTest::newRow("59.9 s") << "%{SECONDS}" << 59.9f << "00:00:59";
        QTest::newRow("one day") << "%{SECONDS}" << 86400.0f << "1d00:00:00";
        // 93784 is 86400 + 7384, one day and 2:03:04. The day part appears only from a full day
        // on.
        QTest::newRow("93784 s") << "%{SECONDS}" << 93784.0f << "1d02:03:04";
        QTest::newRow("twice") << "%{SECONDS}/%{SECONDS}" << 61.0f << "00:01:01/00:01:01";
        // Hours, minutes and seconds each carry the sign of the value.
        QTest::newRow("negative") << "%{SECONDS}" << -3661.0f << "-1:-1:-1";
        QTest::newRow("nan") << "%{SECONDS}" << NAN << "00:00:00";
        // The value is limited to the largest int, 2147483647 seconds: 24855 days leave 11647
        // seconds, which is 03:14:07.
        QTest::newRow("huge") << "%{SECONDS}" << FLT_MAX << "24855d03:14:07";
        QTest::newRow("version") << "V %{VERSION}" << 0.0f << "V 1.2.3.4";
        // Only two interface texts are set, so the third macro vanishes without leaving a text.
        QTest::newRow("interfaces") << "%{INTERFACE1}|%{INTERFACE2}|%{INTERFACE3}" << 0.0f
                                    << "eth0 10.0.0.1|eth1 192.168.1.2|";
        QTest::newRow("no macro, no percent") << "Temp. Ofen 3 (°C)" << 5.0f << "Temp. Ofen 3 (°C)";
        QTest::newRow("unknown macro stays") << "%{FOO}" << 5.0f << "%{FOO}";
        QTest::newRow("100%%") << "100%%" << 0.0f << "100%";
        QTest::newRow("lone percent at the end") << "50 %" << 1.0f << "50 %";
        QTest::newRow("open conversion at the end") << "x %5." << 1.0f << "x %5.";
        QTest::newRow("%n stays text") << "a%nb" << 1.0f << "a%nb";
        QTest::newRow("%x stays text") << "%x" << 255.0f << "%x";
        QTest::newRow("%p stays text") << "%p%c" << 1.0f << "%p%c";
        QTest::newRow("%+d is no conversion") << "%+d" << 1.0f << "%+d";
        // Width and precision may have two digits at most; 99 still prints, as printfLikePython()
        // checks, and 100 stays text.
        QTest::newRow("three width digits") << "%100.1f" << 1.0f << "%100.1f";
        QTest::newRow("three precision digits") << "%.100f" << 1.0f << "%.100f";
        QTest::newRow("%5.2d") << "%5.2d" << 1.0f << "%5.2d";
        QTest::newRow("%s") << "%s Stk." << 3.0f << "3 Stk.";
        QTest::newRow("%d twice") << "%d %d" << 7.0f << "7 7";
        // %d and %s print the value as a whole number, with halves rounded away from zero.
        QTest::newRow("%d German") << "%d" << -2.5f << "-3";
        // Only the printed number gets the decimal comma. Width 5 puts a blank before "21,3",
        // hence the two blanks.
        QTest::newRow("literal dot kept") << "Temp. %5.1f" << 21.25f << "Temp.  21,3";
        QTest::newRow("non-ASCII around") << "Ä %.1f °C ✓" << 1.25f << "Ä 1,3 °C ✓";
        QTest::newRow("non-ASCII inside") << "%5ä" << 1.0f << "%5ä";
    }
    void macros()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QFETCH(QString, result);
        // init() has cleared the device texts, so they are set for each row.
        setDeviceVersionText(QStringLiteral("1.2.3.4"));
        setDeviceInterfaceTexts({QStringLiteral("eth0 10.0.0.1"), QStringLiteral("eth1 192.168.1.2")});
        QCOMPARE(hmiFormatText(text, value), result);
    }

    // A control prints its texts through the callback the screen gives it.
    void controlCallback()
    {
        HmiControlClass control;
        // Without a callback the control returns the text as it is, conversion included.
        QCOMPARE(control.formatText(QStringLiteral("T. %.1f"), 21.25f), QStringLiteral("T. %.1f"));
        control.textCallback = controlTextFormat;
        QCOMPARE(control.formatText(QStringLiteral("T. %.1f"), 21.25f), QStringLiteral("T. 21,3"));
        // The two disagree on 61.5 on purpose: the macro cuts to 61 seconds, %d rounds to 62.
        QCOMPARE(controlTextFormat(QStringLiteral("%{SECONDS} %d%%"), 61.5f), QStringLiteral("00:01:01 62%"));
    }

    void deviceTexts()
    {
        // Only the first three texts are kept. %{INTERFACE4} is therefore no macro and stays in
        // the text.
        setDeviceInterfaceTexts({"a", "b", "c", "d"});
        QCOMPARE(deviceInterfaceTexts(), (QStringList{"a", "b", "c"}));
        QCOMPARE(hmiFormatText(QStringLiteral("%{INTERFACE3}%{INTERFACE4}"), 0), QStringLiteral("c%{INTERFACE4}"));
        // Both names are known macros, so they are removed even when there is no text to put in
        // their place.
        QCOMPARE(hmiFormatText(QStringLiteral("[%{VERSION}][%{LANGUAGE}]"), 0), QStringLiteral("[][]"));
    }

    void dateAndTime()
    {
        // The clock may tick while the text is made, so the time is taken before and after, and
        // either one is accepted.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        const QString text = hmiFormatText(
            QStringLiteral("%{DATETIME}|%{DATESTIME}|%{DATE}|%{TIME}|%{STIME}"), 0);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        const QStringList parts = text.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 5);
        QVERIFY2(parts[0] == before || parts[0] == after, qPrintable(text));
        // The other parts are compared with the first one, not with the clock, so all macros of
        // one call must show the same moment. Here the seconds are left off: "dd.MM.yyyy hh:mm"
        // has 16 characters.
        QCOMPARE(parts[1], parts[0].left(16));
        QCOMPARE(parts[2], parts[0].left(10));
        QCOMPARE(parts[3], parts[0].mid(11));
        QCOMPARE(parts[4], parts[0].mid(11, 5));
        // Date dots are literal: they stay dots beside a printed number.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} 1,5$"))
                    .match(hmiFormatText(QStringLiteral("%{DATE} %.1f"), 1.5f))
                    .hasMatch());
    }

    // Every conversion against python's printf on the same prepared text,
    // the fixed form rounded half away from zero by decimal.
    void printfLikePython_data()
    {
        // "text" goes to the display's formatter and "prepared" to python. They differ only for %d
        // and %s, which become %.0f because the value is a float.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("german");
        QTest::newRow("21.25 to tenths") << "T. %5.1f" << "T. %5.1f" << 21.25f << true;
        QTest::newRow("2.5 %d") << "%d" << "%.0f" << 2.5f << true;
        QTest::newRow("-2.5 %d") << "%d" << "%.0f" << -2.5f << false;
        QTest::newRow("3.5 %5d") << "[%5d]" << "[%5.0f]" << 3.5f << false;
        // The nearest float lies just below 2.675, so two places give 2.67. The next row, 0.125,
        // is an exact half and goes up to 0.13.
        QTest::newRow("2.675 %.2f") << "%.2f" << "%.2f" << 2.675f << false;
        QTest::newRow("0.125 %.2f") << "%.2f" << "%.2f" << 0.125f << true;
        QTest::newRow("left") << "[%-8.2f]" << "[%-8.2f]" << 3.14159f << true;
        QTest::newRow("zero pad") << "[%08.3f]" << "[%08.3f]" << -3.14159f << false;
        QTest::newRow("zero and left") << "[%-08.1f]" << "[%-08.1f]" << 2.0f << false;
        QTest::newRow("width 99") << "%99f" << "%99f" << 1.0f << false;
        QTest::newRow("precision 99") << "%.99f" << "%.99f" << 0.1f << false;
        QTest::newRow("%f default") << "%f" << "%f" << 1.0f / 3 << true;
        QTest::newRow("%F") << "%F" << "%F" << 12.5f << true;
        QTest::newRow("%.f") << "%.f" << "%.f" << 7.5f << false;
        QTest::newRow("%e") << "%e" << "%e" << 12345.678f << true;
        QTest::newRow("%.2E") << "%.2E" << "%.2E" << 0.000123f << false;
        QTest::newRow("%12.3e") << "[%12.3e]" << "[%12.3e]" << -98765.4f << true;
        QTest::newRow("%g small") << "%g" << "%g" << 0.0001f << true;
        QTest::newRow("%g big") << "%g" << "%g" << 1234567.0f << false;
        QTest::newRow("%G") << "%.3G" << "%.3G" << 1.0e-10f << true;
        QTest::newRow("%10g") << "[%10g]" << "[%10g]" << 1.5f << true;
        QTest::newRow("two conversions") << "%.1f / %d %%" << "%.1f / %.0f %%" << 12.25f << true;
        QTest::newRow("huge") << "%.1f" << "%.1f" << FLT_MAX << false;
        QTest::newRow("%s") << "%s" << "%.0f" << 99.5f << true;
    }
    void printfLikePython()
    {
        QFETCH(QString, text);
        QFETCH(QString, prepared);
        QFETCH(float, value);
        QFETCH(bool, german);
        QLocale::setDefault(german ? German : English);
        // Seventeen digits carry the float's exact value to python, 2.675f as 2.6749999523162842.
        // The rounding is then judged on the number the formatter really gets.
        const QJsonArray cases{QJsonArray{prepared, QString::number(double(value), 'g', 17), german}};
        const QString out = peerOutput({QStringLiteral("printf")},
                                       QJsonDocument(cases).toJson(QJsonDocument::Compact));
        const QJsonArray expected = QJsonDocument::fromJson(out.toUtf8()).array();
        // A failed peer leaves an empty array, which stops the test here before the first entry is
        // read.
        QCOMPARE(expected.size(), 1);
        QCOMPARE(hmiFormatText(text, value), expected[0].toString());
    }
};

ZEB_TEST_CLASS(TestHmiFormat)
#include "tst_hmiformat.moc"
