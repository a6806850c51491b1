// The input pads: the numeric pad's entry rules and checks, its messages
// and results; the enumeration, language and mask pads; key pictures and
// goldens of the pads.

#include "hmicheckbox.h"
#include "hmiconfig.h"
#include "hmienumpad.h"
#include "hmiformattext.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmilanguagepad.h"
#include "hmilistbox.h"
#include "hmimaskpad.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"
#include "padstestsupport.h"
#include "textlibrary2.h"
#include "zebtest.h"

#include <QDate>
#include <QPointer>
#include <QSignalSpy>
#include <QTime>

using namespace HmiLib2;
using namespace PadsTest;

namespace {

// The limits go in before the value, so offAllowed is already set when setValue() chooses between
// a number and "---". The screen is the pad's parent and outlives it here, so callers don't delete
// the pad. The id is fixed to "item", which the signal checks rely on.
HmiNumPad *numPad(QWidget *screen, const QVariant &value, int mode, const QVariant &min = 0,
                  const QVariant &max = 100, bool offAllowed = false)
{
    auto *pad = new HmiNumPad(screen);
    pad->setTitle(QStringLiteral("Wert"));
    pad->setLimits(min, max, offAllowed);
    pad->setValue(QStringLiteral("item"), value, mode);
    pad->show();
    return pad;
}

// Splits at blanks, so the blank key itself has to be written SP. An empty string presses nothing,
// which the "off kept" rows need. The slot is called directly, so a key that is disabled on the
// pad still reaches the entry rules: "1 SP 2" tests the refusal in the handler, not the disabled
// button.
void press(HmiNumPad *pad, const QString &keys)
{
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pad->slotButtonReleased(key == QLatin1String("SP") ? QStringLiteral(" ") : key);
}

} // namespace

class TestHmiPads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpDisplay(); }
    // Qt Test runs init() before each test function and each data row, so a default locale changed
    // by a language switch can't reach the next row. The expected decimal commas depend on it.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Fifteen keys where the layout puts them, the key pictures tinted
    // with the light part in its own colours.
    void keys()
    {
        Screen screen;
        HmiNumPad *pad = numPad(&screen, 42, 0);
        const QMap<QString, QRect> places = keyPlaces(pad);
        // Top left corners. The first four columns are 63 apart (5, 68, 131, 194), the last one 65
        // further at 259; the rows are 69 apart (35, 104, 173). The blank key is listed as SP.
        const QMap<QString, QPoint> want{
            {"-", {5, 35}},     {"7", {68, 35}},    {"8", {131, 35}},   {"9", {194, 35}},
            {"ESC", {259, 35}}, {"4", {68, 104}},   {"5", {131, 104}},  {"6", {194, 104}},
            {"DEL", {259, 104}}, {"0", {5, 173}},   {"1", {68, 173}},   {"2", {131, 173}},
            {"3", {194, 173}},  {"OK", {259, 173}}, {"SP", {5, 104}},
        };
        // The loop below looks up the wanted keys alone, so an extra key on the pad would show
        // only in this count.
        QCOMPARE(places.size(), 15);
        // A missing key gives a null rectangle from value() and fails the comparison.
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            QCOMPARE(places.value(it.key()), QRect(it.value(), QSize(56, 63)));
        const HmiConfig *config = HmiConfig::instance();
        const QImage released = keyImage(pad, QStringLiteral("5"), false);
        const QImage pressed = keyImage(pad, QStringLiteral("5"), true);
        // The marker part (rows 4–24 of the key picture) in the light colours.
        QCOMPARE(QColor(released.pixel(8, 8)), config->ButtonLight);
        QCOMPARE(QColor(pressed.pixel(8, 8)), config->ButtonLightPressed);
        // The rest tinted alike in both.
        QCOMPARE(released.pixel(8, 50), pressed.pixel(8, 50));
        QVERIFY(QColor(released.pixel(8, 50)) != config->ButtonLight);
        // The header: no back button, the entry beside the title.
        QVERIFY(!pad->headerWidget()->findChild<QWidget *>(QStringLiteral("backButton"))->isVisible());
        QVERIFY(!pad->listBox()->isVisible());
    }

    void setUpByType_data()
    {
        // The type held in the variant matters as much as the number: 42 as an int shows "42",
        // 12.0f as a float shows "12,0". Changing a literal's type changes the case under test.
        QTest::addColumn<QVariant>("value");
        // Mode 3 turns a whole number into a time and mode 4 starts with an empty password entry.
        // For texts, 1 and 2 give the separator "." and 3 gives ":".
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("offAllowed");
        QTest::addColumn<QString>("shown");
        // A blank in this column or in minusKey means the key stays in place with a blank text; in
        // these rows such a key is also disabled.
        QTest::addColumn<QString>("separatorKey");
        QTest::addColumn<bool>("separatorEnabled");
        QTest::addColumn<QString>("minusKey");
        QTest::addColumn<bool>("minusEnabled");
        QTest::newRow("whole") << QVariant(42) << 0 << false << "42" << " " << false << "-" << true;
        QTest::newRow("float 12") << QVariant(12.0f) << 0 << false << "12,0" << "," << true << "-" << true;
        QTest::newRow("double 2.5") << QVariant(2.5) << 0 << false << "2,5" << "," << true << "-" << true;
        // 3725 = 1 * 3600 + 2 * 60 + 5, so 01:02:05.
        QTest::newRow("time 3725") << QVariant(3725) << 3 << false << "01:02:05" << ":" << true << " " << false;
        QTest::newRow("password") << QVariant(0) << 4 << false << "" << " " << false << " " << false;
        QTest::newRow("date") << QVariant(QDate(2024, 12, 5)) << 0 << false << "05.12.2024" << "." << true << " " << false;
        QTest::newRow("time of day") << QVariant(QTime(7, 5, 3)) << 0 << false << "07:05:03" << ":" << true << " " << false;
        QTest::newRow("address text") << QVariant(QStringLiteral("10.0.0.1")) << 1 << false << "10.0.0.1" << "." << true << " " << false;
        QTest::newRow("date text") << QVariant(QStringLiteral("1.2.2020")) << 2 << false << "1.2.2020" << "." << true << " " << false;
        QTest::newRow("time text") << QVariant(QStringLiteral("7:05")) << 3 << false << "7:05" << ":" << true << " " << false;
        QTest::newRow("plain text") << QVariant(QStringLiteral("abc")) << 0 << false << "abc" << "." << true << " " << false;
        // While the entry is "---" the separator key shows "." and is enabled, even for a whole
        // number, unlike the plain 42 above.
        QTest::newRow("off whole") << QVariant(-32000) << 0 << true << "---" << "." << true << "-" << true;
        QTest::newRow("off float") << QVariant(-32000.0f) << 0 << true << "---" << "." << true << "-" << true;
        // Without offAllowed, -32000 is an ordinary number. It also lies below the limit 0, so
        // setting a value neither clamps nor rejects it; the limits count at "OK".
        QTest::newRow("-32000 not off") << QVariant(-32000) << 0 << false << "-32000" << " " << false << "-" << true;
        // A type the pad has no format for, here a bool, leaves the entry empty with both keys
        // enabled.
        QTest::newRow("other type") << QVariant(true) << 0 << false << "" << "." << true << "-" << true;
    }
    void setUpByType()
    {
        QFETCH(QVariant, value);
        QFETCH(int, mode);
        QFETCH(bool, offAllowed);
        QFETCH(QString, shown);
        QFETCH(QString, separatorKey);
        QFETCH(bool, separatorEnabled);
        QFETCH(QString, minusKey);
        QFETCH(bool, minusEnabled);
        Screen screen;
        HmiNumPad *pad = numPad(&screen, value, mode, 0, 100, offAllowed);
        QCOMPARE(pad->text(), shown);
        // text() holds the entry itself, the header shows one bullet for each character in mode 4.
        // Both are empty in the one password row here; password() types digits to tell them apart.
        QCOMPARE(valueText(pad), mode == 4 ? QString(shown.size(), QChar(0x2022)) : shown);
        // These two keys are found by position because their texts are what changes with the
        // value's type.
        HmiPictureButton *separator = keyAt(pad, QPoint(5, 104));
        HmiPictureButton *minus = keyAt(pad, QPoint(5, 35));
        QCOMPARE(separator->text(), separatorKey);
        QCOMPARE(separator->isEnabled(), separatorEnabled);
        QCOMPARE(minus->text(), minusKey);
        QCOMPARE(minus->isEnabled(), minusEnabled);
    }

    // Keys typed, the entry after each, the result of "OK" (an empty
    // result: the pad stays open with that message).
    void typing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<bool>("offAllowed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        // An invalid result stands beside a message where "OK" is refused. The "other type" row
        // has neither result nor message: there the pad closes and hands out an invalid variant.
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QString>("message");
        // The first digit replaces the value that was set, later ones are appended: 42, then 7,
        // then 75.
        QTest::newRow("42 → 75") << QVariant(42) << 0 << QVariant(0) << QVariant(100) << false << "7 5" << "75" << QVariant(75) << "";
        // Typing isn't limited by the range. 150 stands in the entry and is refused at "OK", with
        // both limits in the message.
        QTest::newRow("150 beyond") << QVariant(42) << 0 << QVariant(0) << QVariant(100) << false << "1 5 0" << "150" << QVariant() << "min: 0\nmax: 100";
        QTest::newRow("minus first") << QVariant(5) << 0 << QVariant(-100) << QVariant(100) << false << "- 4" << "-4" << QVariant(-4) << "";
        QTest::newRow("minus after digit ignored") << QVariant(5) << 0 << QVariant(-100) << QVariant(100) << false << "4 -" << "4" << QVariant(4) << "";
        QTest::newRow("lone minus") << QVariant(5) << 0 << QVariant(-100) << QVariant(100) << false << "-" << "-" << QVariant() << "min: -100\nmax: 100";
        // Eleven nines don't fit an int (at most 2147483647). The failed conversion is reported
        // like a value outside the limits.
        QTest::newRow("beyond int") << QVariant(5) << 0 << QVariant(-100) << QVariant(100) << false << "9 9 9 9 9 9 9 9 9 9 9" << "99999999999" << QVariant() << "min: -100\nmax: 100";
        QTest::newRow("leading zero replaced") << QVariant(0) << 0 << QVariant(0) << QVariant(100) << false << "0 7" << "7" << QVariant(7) << "";
        // DEL on a single digit leaves 0 rather than an empty entry, and the next digit replaces
        // that 0, so the result is 8 and not 08.
        QTest::newRow("DEL to 0, digit replaces") << QVariant(5) << 0 << QVariant(0) << QVariant(100) << false << "DEL 8" << "8" << QVariant(8) << "";
        // DEL as the first key edits the old value instead of clearing it: 42 becomes 4, then 48.
        QTest::newRow("DEL on two digits") << QVariant(42) << 0 << QVariant(0) << QVariant(100) << false << "DEL 8" << "48" << QVariant(48) << "";
        QTest::newRow("separator refused on whole") << QVariant(42) << 0 << QVariant(0) << QVariant(100) << false << "1 SP 2" << "12" << QVariant(12) << "";
        // A separator as the first key starts a new entry with "0," so that the 5 gives 0,5.
        QTest::newRow("float 12,0 → 0,5") << QVariant(12.0f) << 0 << QVariant(0.0f) << QVariant(100.0f) << false << ", 5" << "0,5" << QVariant(0.5f) << "";
        // The second comma is dropped and the digit after it still counts: 0,5 becomes 0,52.
        QTest::newRow("float second separator") << QVariant(12.0f) << 0 << QVariant(0.0f) << QVariant(100.0f) << false << ", 5 , 2" << "0,52" << QVariant(0.52f) << "";
        QTest::newRow("float minus after digit") << QVariant(12.0f) << 0 << QVariant(-100.0f) << QVariant(100.0f) << false << "3 - , 5" << "3,5" << QVariant(3.5f) << "";
        QTest::newRow("float negative") << QVariant(12.0f) << 0 << QVariant(-100.0f) << QVariant(100.0f) << false << "- 3 , 2 5" << "-3,25" << QVariant(-3.25f) << "";
        // For a float the limits in the message carry the locale's comma and at least one decimal:
        // 0 becomes 0,0.
        QTest::newRow("float beyond") << QVariant(12.0f) << 0 << QVariant(0.0f) << QVariant(100.5f) << false << "2 0 0" << "200" << QVariant() << "min: 0,0\nmax: 100,5";
        QTest::newRow("float trailing separator") << QVariant(12.0f) << 0 << QVariant(0.0f) << QVariant(100.0f) << false << "1 2 ," << "12," << QVariant(12.0f) << "";
        // Forty nines are about 1e40, above the largest float of about 3.4e38, so the entry ends
        // in the limits message as well.
        QTest::newRow("float huge") << QVariant(12.0f) << 0 << QVariant(0.0f) << QVariant(100.0f) << false << "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9" << QString(40, QLatin1Char('9')) << QVariant() << "min: 0,0\nmax: 100,0";
        // -32000 lies below the limit 0 and is still accepted, because the off value is allowed
        // and the entry was left at "---".
        QTest::newRow("off kept") << QVariant(-32000) << 0 << QVariant(0) << QVariant(100) << true << "" << "---" << QVariant(-32000) << "";
        QTest::newRow("off float kept") << QVariant(-32000.0f) << 0 << QVariant(0.0f) << QVariant(100.0f) << true << "" << "---" << QVariant(-32000.0f) << "";
        // The first key replaces the whole "---"; no dash of it may stay in front of the digit.
        QTest::newRow("off replaced by digit") << QVariant(-32000) << 0 << QVariant(0) << QVariant(100) << true << "5" << "5" << QVariant(5) << "";
        QTest::newRow("off replaced by minus") << QVariant(-32000) << 0 << QVariant(-10) << QVariant(100) << true << "- 5" << "-5" << QVariant(-5) << "";
        // A time without a separator counts as seconds, so 2 is 2 and not two hours.
        QTest::newRow("time 2 s") << QVariant(3725) << 3 << QVariant(0) << QVariant(86399) << false << "2" << "2" << QVariant(2) << "";
        // Two parts are hours and minutes: 1 * 3600 + 30 * 60 = 5400.
        QTest::newRow("time 1:30") << QVariant(3725) << 3 << QVariant(0) << QVariant(86399) << false << "1 : 3 0" << "1:30" << QVariant(5400) << "";
        // A colon is refused at the start and directly after another colon. What remains is 1:2,
        // so 3600 + 2 * 60 = 3720.
        QTest::newRow("time separator first refused") << QVariant(3725) << 3 << QVariant(0) << QVariant(86399) << false << ": 1 : : 2" << "1:2" << QVariant(3720) << "";
        // 2:00 is 7200 and above 3600. The message shows the limits as times too, 3600 as
        // 01:00:00.
        QTest::newRow("time beyond") << QVariant(3725) << 3 << QVariant(0) << QVariant(3600) << false << "2 : 0 0" << "2:00" << QVariant() << "min: 00:00:00\nmax: 01:00:00";
        // 1900: this year.
        QTest::newRow("date 1.2.") << QVariant(QDate(2024, 12, 5)) << 0 << QVariant() << QVariant() << false << ". 1 . . 2 . ." << "1.2." << QVariant(QDate(1900, 2, 1)) << "";
        // A date takes two separators; the last "." in the keys is the third and is dropped.
        QTest::newRow("date two separators") << QVariant(QDate(2024, 12, 5)) << 0 << QVariant() << QVariant() << false << "1 . 2 . 2 0 2 0 ." << "1.2.2020" << QVariant(QDate(2020, 2, 1)) << "";
        // The entry rules let 31.2. through, and "OK" refuses it because February has no such day.
        QTest::newRow("date 31.2.2020") << QVariant(QDate(2024, 12, 5)) << 0 << QVariant() << QVariant() << false << "3 1 . 2 . 2 0 2 0" << "31.2.2020" << QVariant() << "Ungültiges Datum";
        QTest::newRow("time of day") << QVariant(QTime(7, 5, 3)) << 0 << QVariant() << QVariant() << false << "7 : 5" << "7:5" << QVariant(QTime(7, 5)) << "";
        QTest::newRow("time of day 25:00") << QVariant(QTime(7, 5, 3)) << 0 << QVariant() << QVariant() << false << "2 5 : 0 0" << "25:00" << QVariant() << "Ungültige Uhrzeit";
        // A time of day needs a colon. The lone 7 is an error here, while in mode 3 a lone number
        // is a count of seconds.
        QTest::newRow("time of day no colon") << QVariant(QTime(7, 5, 3)) << 0 << QVariant() << QVariant() << false << "7" << "7" << QVariant() << "Ungültige Uhrzeit";
        QTest::newRow("address 256") << QVariant(QString()) << 1 << QVariant() << QVariant() << false << "1 9 2 . 1 6 8 . 0 . 2 5 6" << "192.168.0.256" << QVariant() << "Ungültige Adresse";
        // An address takes three dots, so the one typed at the end is dropped. In the row above,
        // 256 fails because a part ends at 255.
        QTest::newRow("address 10.0.0.1") << QVariant(QString()) << 1 << QVariant() << QVariant() << false << "1 0 . 0 . 0 . 1 ." << "10.0.0.1" << QVariant(QStringLiteral("10.0.0.1")) << "";
        // Mode 2 returns the text as typed: 99.99 is no date, yet it comes back without a message.
        QTest::newRow("date text unchecked") << QVariant(QString()) << 2 << QVariant() << QVariant() << false << "9 9 . 9 9" << "99.99" << QVariant(QStringLiteral("99.99")) << "";
        // "OK" closes the pad without a message although there is no value to give; the signal
        // carries an invalid variant.
        QTest::newRow("other type") << QVariant(true) << 0 << QVariant() << QVariant() << false << "5" << "5" << QVariant() << "";
    }
    void typing()
    {
        QFETCH(QVariant, value);
        QFETCH(int, mode);
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(bool, offAllowed);
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QVariant, result);
        QFETCH(QString, message);
        Screen screen;
        // The pad deletes itself after a successful "OK". The QPointer turns null then, which the
        // last check waits for.
        QPointer<HmiNumPad> pad = numPad(&screen, value, mode, min, max, offAllowed);
        QSignalSpy accepted(pad.data(), &HmiNumPad::accepted);
        press(pad, keys);
        QCOMPARE(pad->text(), entry);
        QCOMPARE(valueText(pad), entry);
        pad->slotButtonReleased(QStringLiteral("OK"));
        // The message column decides which outcome the row expects, and this branch ends the
        // refused ones. The entry must stay as typed, so the user can correct it.
        if (!message.isEmpty()) {
            QCOMPARE(accepted.count(), 0);
            QCOMPARE(messages(pad), QStringList{message});
            QCOMPARE(pad->text(), entry);
            QVERIFY(!pad->isHidden());
            return;
        }
        QCOMPARE(messages(pad), QStringList());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][0], QVariant(QStringLiteral("item")));
        const QVariant got = accepted[0][1];
        // 1900 in a row is a marker for a date typed without a year. The comparison fixes day and
        // month at 1 February, so another row using the marker needs that same date.
        if (result.userType() == QMetaType::QDate && result.toDate().year() == 1900)
            QCOMPARE(got.toDate(), QDate(thisYear(), 2, 1));
        else
            QCOMPARE(got, result);
        // Comparing two variants converts between number types, so an int 75 could equal a double
        // 75. The type is therefore compared on its own.
        if (result.isValid())
            QCOMPARE(got.userType(), result.userType());
        // Closed before the signal, deleted with the next events.
        QVERIFY(pad->isHidden());
        QTRY_VERIFY(pad.isNull());
    }

    void password()
    {
        Screen screen;
        HmiNumPad *pad = numPad(&screen, 0, 4);
        pad->setPasswords({QStringLiteral("???"), QStringLiteral("1234"), QStringLiteral("4294967295")});
        QSignalSpy accepted(pad, &HmiNumPad::accepted);
        // Three digits show as three bullets, so the length of the entry is visible but not its
        // digits.
        press(pad, QStringLiteral("1 2 3"));
        QCOMPARE(valueText(pad), QString(3, QChar(0x2022)));
        // In password mode DEL empties the entry completely, while for a number the last digit
        // turns into 0.
        press(pad, QStringLiteral("DEL DEL DEL"));
        QCOMPARE(pad->text(), QString());
        QCOMPARE(valueText(pad), QString());
        // 123 is merely the beginning of 1234 and is refused. A wrong password also clears the
        // entry, unlike a number outside its limits, which stays.
        press(pad, QStringLiteral("1 2 3 OK"));
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(pad->text(), QString());
        QCOMPARE(valueText(pad), QString());
        QCOMPARE(messages(pad), QStringList{QStringLiteral("Falsches Passwort")});
        // 12345 contains a listed password as its beginning and is refused too, so the whole entry
        // has to match.
        press(pad, QStringLiteral("1 2 3 4 5 OK"));
        QCOMPARE(accepted.count(), 0);
        // A leading 0 is replaced, as in every mode.
        press(pad, QStringLiteral("0 1"));
        QCOMPARE(pad->text(), QStringLiteral("1"));
        // Takes the 1 away again; otherwise the next digits would make 11234.
        press(pad, QStringLiteral("DEL"));
        press(pad, QStringLiteral("1 2 3 4 OK"));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][1], QVariant(1234));

        HmiNumPad *big = numPad(&screen, 0, 4);
        // 4294967295 is 2^32 - 1 and doesn't fit an int. The result is read with toLongLong() so
        // that it isn't cut on the way.
        big->setPassword(QStringLiteral("4294967295"));
        QSignalSpy bigAccepted(big, &HmiNumPad::accepted);
        press(big, QStringLiteral("4 2 9 4 9 6 7 2 9 5 OK"));
        QCOMPARE(bigAccepted.count(), 1);
        QCOMPARE(bigAccepted[0][1].toLongLong(), 4294967295LL);
    }

    void escape()
    {
        Screen screen;
        QPointer<HmiNumPad> pad = numPad(&screen, 42, 0);
        QSignalSpy accepted(pad.data(), &HmiNumPad::accepted);
        QSignalSpy rejected(pad.data(), &HmiNumPad::rejected);
        // The 7 has already changed the entry when ESC comes. It is discarded: rejected() carries
        // the id, and accepted() stays silent.
        press(pad, QStringLiteral("7 ESC"));
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(rejected[0][0], QVariant(QStringLiteral("item")));
        QCOMPARE(accepted.count(), 0);
        QTRY_VERIFY(pad.isNull());
    }

    // A tap on a key reaches the handler with the key's own text.
    void touch()
    {
        Screen screen;
        screen.show();
        HmiNumPad *pad = numPad(&screen, 42, 0);
        QSignalSpy accepted(pad, &HmiNumPad::accepted);
        // Points near the middle of three keys, each the key's corner plus 28 and 30: first 1,
        // then 9, then OK. Together they give 19.
        for (const QPoint &key : {QPoint(68 + 28, 173 + 30), QPoint(194 + 28, 35 + 30), QPoint(259 + 28, 173 + 30)}) {
            // childAt() returns the innermost widget under the point, so the click position is
            // mapped from the pad to that widget.
            QWidget *target = pad->childAt(key);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(pad, key));
        }
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][1], QVariant(19));
    }

    void messageTranslated()
    {
        // The language is one object for the whole program. It is switched before the pad is made
        // and set back to 0 at the end, since other tests expect German messages.
        QVERIFY(HmiLanguage::instance()->setLanguage(1));
        Screen screen;
        HmiNumPad *pad = numPad(&screen, QDate(2024, 1, 1), 0);
        press(pad, QStringLiteral("3 1 . 2 . 2 0 2 0 OK"));
        QCOMPARE(messages(pad), QStringList{QStringLiteral("Invalid date")});
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
    }

    void picture()
    {
        Screen screen;
        screen.show();
        HmiNumPad *pad = numPad(&screen, 0, 4);
        pad->setTitle(QStringLiteral("Passwort"));
        press(pad, QStringLiteral("1 2 3 4"));
        QString message;
        QVERIFY2(matchesGolden(grab(&screen), QStringLiteral("numpad-password"), &message), qPrintable(message));
    }

    void enumPad()
    {
        Screen screen;
        QPointer<HmiEnumPad> pad = new HmiEnumPad(&screen);
        // QMap iterates by key, so the rows become eins, zwei, drei whatever the order written
        // here; "zwei bis" follows as the fourth row.
        QMap<int, QString> items{{3, "drei"}, {1, "eins"}, {2, "zwei"}};
        pad->addItems(items);
        pad->addItem(QStringLiteral("zwei bis"), 2);
        QCOMPARE(pad->count(), 4);
        // Two rows have the value 2. The first of them, row 1, is selected and becomes the first
        // visible row.
        pad->setValue(QStringLiteral("id"), 2);
        QCOMPARE(pad->listBox()->currentRow(), 1);
        QCOMPARE(pad->listBox()->firstVisibleRow(), 1);
        // A value that no row has leaves the selection where it was.
        pad->setValue(QStringLiteral("id"), 99);
        QCOMPARE(pad->listBox()->currentRow(), 1);
        // The pad isn't shown in this test. isVisibleTo() asks whether the button would be visible
        // once the pad is.
        QVERIFY(pad->headerWidget()->findChild<QWidget *>(QStringLiteral("backButton"))->isVisibleTo(pad));
        QSignalSpy accepted(pad.data(), &HmiEnumPad::accepted);
        pad->slotItemClicked(3);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][0], QVariant(QStringLiteral("id")));
        QCOMPARE(accepted[0][1], QVariant(3));
        QTRY_VERIFY(pad.isNull());

        auto *range = new HmiEnumPad(&screen);
        // Both ends belong to the range: 0, 1, 2 and 3 make four rows.
        range->addRange(0, 3, true);
        QCOMPARE(range->count(), 4);
        range->setValue(0, 0);
        QCOMPARE(range->listBox()->currentValue(), QVariant(0));
        range->close();
    }

    // The header's back button closes the enumeration and mask pads
    // without a signal.
    void backCloses()
    {
        Screen screen;
        QPointer<HmiEnumPad> pad = new HmiEnumPad(&screen);
        pad->addItem(QStringLiteral("a"), 1);
        QPointer<HmiMaskPad> mask = new HmiMaskPad(&screen);
        QSignalSpy enumAccepted(pad.data(), &HmiEnumPad::accepted);
        QSignalSpy maskAccepted(mask.data(), &HmiMaskPad::accepted);
        for (QWidget *page : {static_cast<QWidget *>(pad.data()), static_cast<QWidget *>(mask.data())}) {
            auto *back = page->findChild<HmiPictureButton *>(QStringLiteral("backButton"));
            QVERIFY(back);
            back->click();
        }
        QTRY_VERIFY(pad.isNull() && mask.isNull());
        // Counts can't be negative, so a sum of 0 means neither pad signalled.
        QCOMPARE(enumAccepted.count() + maskAccepted.count(), 0);
    }

    void maskPad_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("lsbFirst");
        // Labels run from 1 to 8 from left to right and are not bit numbers.
        QTest::addColumn<QList<int>>("checked"); // labels
        // 5 has bits 0 and 2. With the lowest bit first, the label is the bit plus 1: 1 and 3.
        QTest::newRow("5 lsb first") << 5 << true << QList<int>{1, 3};
        // With the highest bit first, the label is 8 minus the bit: bits 0 and 2 become 8 and 6.
        QTest::newRow("5 msb first") << 5 << false << QList<int>{6, 8};
        QTest::newRow("0x81") << 0x81 << false << QList<int>{1, 8};
        // 0x1F0 has bits 4 to 8. Bit 8 has no box, which leaves labels 5 to 8.
        QTest::newRow("above 8 bits") << 0x1F0 << true << QList<int>{5, 6, 7, 8};
        QTest::newRow("none") << 0 << true << QList<int>{};
    }
    void maskPad()
    {
        QFETCH(int, value);
        QFETCH(bool, lsbFirst);
        QFETCH(QList<int>, checked);
        Screen screen;
        auto *pad = new HmiMaskPad(&screen);
        pad->setValue(QStringLiteral("m"), value, lsbFirst);
        const QList<HmiCheckBox *> boxes = maskBoxes(pad);
        QCOMPARE(boxes.size(), 8);
        QList<int> shown;
        for (int i = 0; i < 8; ++i) {
            // The last box starts at 7 + 39 * 7 = 280 and is 32 wide, so the row ends at 312.
            QCOMPARE(boxes[i]->geometry(), QRect(7 + 39 * i, 95, 32, 32));
            if (boxes[i]->checkState() == 2)
                shown << i + 1;
        }
        QCOMPARE(shown, checked);
        QSignalSpy accepted(pad, &HmiMaskPad::accepted);
        // ESC gives no signal, and the pad must remain usable, since the same object answers "OK"
        // further down.
        pad->slotButtonReleased(QStringLiteral("ESC"));
        QCOMPARE(accepted.count(), 0);
        // Toggle box 2 and box 2 again: the value comes back (its low 8 bits).
        boxes[1]->setCheckState(2 - boxes[1]->checkState());
        // 2 minus the state swaps 0 and 2. For 5 with the lowest bit first, the value goes to 7
        // and back to 5.
        boxes[1]->setCheckState(2 - boxes[1]->checkState());
        pad->slotButtonReleased(QStringLiteral("OK"));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][0], QVariant(QStringLiteral("m")));
        // For 0x1F0 this is 0xF0: the bit without a box is lost, not carried through.
        QCOMPARE(accepted[0][1], QVariant(value & 0xFF));
    }

    void maskPadPicture()
    {
        Screen screen;
        screen.show();
        auto *pad = new HmiMaskPad(&screen);
        pad->setTitle(QStringLiteral("Maske"));
        // 0xA5 has bits 7, 5, 2 and 0, so with the highest bit first boxes 1, 3, 6 and 8 are
        // checked.
        pad->setValue(0, 0xA5, false);
        pad->show();
        // The back button is a picture button too, but sits inside the header. Searching direct
        // children alone passes it by and finds "OK".
        auto *ok = pad->findChild<HmiPictureButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(ok);
        QCOMPARE(ok->geometry(), QRect(259, 173, 56, 63));
        QString message;
        QVERIFY2(matchesGolden(grab(&screen), QStringLiteral("maskpad"), &message), qPrintable(message));
    }

    void languagePad()
    {
        // The fields are separated by tabs: the second is the row's text, the third its language
        // number. The last row has "x" there on purpose.
        loadLanguageMenu({QStringLiteral("deutsch\tDeutsch\t0\tGermany"), QStringLiteral("deutsch\tEnglish\t1\tUnitedKingdom"),
                          QStringLiteral("deutsch\tFrançais\t2\tFrance"), QStringLiteral("deutsch\tKein\tx")});
        QVERIFY(HmiLanguage::instance()->setLanguage(2));
        Screen screen;
        QPointer<HmiLanguagePad> pad = new HmiLanguagePad(&screen);
        QCOMPARE(pad->windowTitle().isEmpty() ? titleOf(pad) : pad->windowTitle(), titleOf(pad));
        QCOMPARE(titleOf(pad), HmiLabelText::instance()->getText(QStringLiteral("txtDeviceLanguage"), 2));
        QCOMPARE(pad->count(), 4);
        // The row is found through its number: language 2 is Français, the third row.
        QCOMPARE(pad->listBox()->currentRow(), 2);
        // The texts' language macro names the same language.
        QCOMPARE(hmiFormatText(QStringLiteral("[%{LANGUAGE}]"), 0), QStringLiteral("[Français]"));
        QCOMPARE(pad->listBox()->currentValue(), QVariant(2));
        QSignalSpy accepted(pad.data(), &HmiLanguagePad::accepted);
        pad->slotItemClicked(pad->listBox()->currentValue());
        QCOMPARE(accepted.count(), 1);
        // No id was set on this pad, so the signal's first argument is 0.
        QCOMPARE(accepted[0][0], QVariant(0));
        QCOMPARE(accepted[0][1], QVariant(2));
        QTRY_VERIFY(pad.isNull());
        // A row without a number counts as language 0.
        auto *again = new HmiLanguagePad(&screen);
        again->listBox()->setCurrentRow(3);
        QCOMPARE(again->listBox()->currentValue(), QVariant(0));
        again->close();
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
    }
};

ZEB_TEST_CLASS(TestHmiPads)
#include "tst_hmipads.moc"
