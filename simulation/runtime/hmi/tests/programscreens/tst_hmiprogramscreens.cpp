// The program-controller screen of PROG1 and PROG2 against the python3
// responder: its registrations, the page it fills from the HMI area, the
// locks of its boxes, its pads and what they write; the shared time texts
// against python3's timedelta.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenprog1.h"
#include "hmiconfig.h"
#include "hmienumpad.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hmilistbox.h"
#include "hmirecords.h"
#include "zebtest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace HmiLib2;

namespace {

// Drives the screen as an operator would and checks both what it shows and what it sends. Each
// test calls open(), which starts a responder with texts and a program list and creates the
// screen, then refresh(), which sets device values by key and runs enough cycles for the screen to
// take them over. Clicks on the two boxes open choice pads, whose choices come back as writes in
// the fixture's log. The fixture is shared by the helpers and dropped after each test, so a
// pointer to a screen or pad is good within one test.
constexpr int Instance = 5;

// The order counts: the screen's registrations are compared with this list one by one, and p0e
// must stay last for the check on the last registration.
const QStringList Prog1Keys = {"s1s",  "s5s",  "s6s",  "s7s",  "s8s",  "s9s", "s10f",
                               "s11f", "s12f", "s13f", "s14f", "s15f", "p0e"};

QString text(HmiAutoScreen *screen, const char *name)
{
    return DeviceScreenFixture::labelText(screen, name);
}

// Gives null when the screen has no such label, which the test for a seventh track relies on.
HmiLabel *label(HmiAutoScreen *screen, const char *name)
{
    return screen->findChild<HmiLabel *>(QLatin1String(name));
}

// The pad's entries as "text=value".
QStringList padEntries(HmiEnumPad *pad)
{
    return DeviceScreenFixture::padEntries(pad);
}

} // namespace

// The fixture f holds the responder and the screen between the helpers. open() replaces it, so
// pointers from an earlier open() must not be used after another one.
class TestHmiProgramScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // The screen of a PROG1 whose program list names `count` programs,
    // program i as "Prog i" at text 7 + i.
    HmiAutoScreen *open(int count, int language = 0, int type = HmiAutoScreenProg1::BlockTypeProg1)
    {
        // Failures come back as null, since QVERIFY cannot be used in a function that returns a
        // value; callers check the result.
        f.reset(new DeviceScreenFixture);
        if (!f->start(language))
            return nullptr;
        hmiTextCreateTable(1, 20);
        hmiTextCreatePool(1024);
        // Eleven names are added whatever the count. Program 0 is text 7 and program 2 is text 9.
        // The list below starts at 6, which the display reads as text 7.
        for (int i = 0; i <= 10; ++i)
            hmiTextAdd(0, 7 + i, QStringLiteral("Prog %1").arg(i).toUtf8().constData());
        // The device counts its first text from 0.
        if (!f->answerProgramList(count, 6))
            return nullptr;
        return f->create(type, Instance);
    }

    void refresh(const Values &values)
    {
        QVERIFY(f->setValues(values));
        // The screen takes new values over on each third cycle, so fewer cycles would leave the
        // old texts in place.
        f->cycle(3);
    }

    HmiEnumPad *pad(HmiAutoScreen *screen) { return DeviceScreenFixture::lastPad(screen); }

    void click(HmiLabel *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    }

private slots:
    // Runs after each test and each data row, failed ones too, so no responder or screen is left
    // for the next.
    void cleanup() { f.reset(); }

    void durations()
    {
        // The values sit around the points where the text changes form: just below a minute, the
        // last second of a day, the first day, and a day count of three digits.
        const QList<int> seconds = {0, 59, 3725, 86399, 86400, 90061, 8640000};
        QStringList arguments = {QStringLiteral(PROGRAMSCREENS_PEER), QStringLiteral("durations")};
        for (int s : seconds)
            arguments << QString::number(s);
        const QJsonObject texts =
            QJsonDocument::fromJson(ZebTest::peerOutput(ZebTest::systemPython(), arguments).toUtf8()).object();
        // An empty answer from a failed peer stops here, before it would show up as wrong texts.
        QCOMPARE(texts.size(), seconds.size());
        for (int s : seconds)
            QCOMPARE(HmiProgramScreen::durationText(s), texts.value(QString::number(s)).toString());
        // 3725 = 1 * 3600 + 2 * 60 + 5. The fixed texts hold the format even if the peer's output
        // were to change.
        QCOMPARE(HmiProgramScreen::durationText(3725), QStringLiteral("01:02:05"));
        QCOMPARE(HmiProgramScreen::durationText(8640000), QStringLiteral("100T00:00:00"));
        // Negative times keep their sign in every field.
        QCOMPARE(HmiProgramScreen::durationText(-5), QStringLiteral("00:00:-5"));
        // Division cuts towards zero: -3725 gives -1 hour with -125 seconds left, which gives -2
        // minutes and -5 seconds.
        QCOMPARE(HmiProgramScreen::durationText(-3725), QStringLiteral("-1:-2:-5"));
    }

    void creator()
    {
        // Both block types lead to the same screen class, while 26 must give no screen at all.
        for (int type : {24, 25}) {
            QVERIFY(open(0, 0, type));
            QVERIFY(qobject_cast<HmiAutoScreenProg1 *>(f->screen()));
        }
        QVERIFY(!f->create(26, Instance));
    }

    void registrationsAndPage()
    {
        HmiAutoScreen *screen = open(3);
        QVERIFY(screen);
        QCOMPARE(f->registrations(), DeviceScreenFixture::registrationsOf(Prog1Keys, Instance));
        // The last registration is that of p0e. Its fifth number must be 2066, as 2066 + 1 - 2048
        // = 19.
        QCOMPARE(f->registrations().last().at(4) + 1 - 2048, 19);

        // Positions are relative to each label's parent. The six tracks stand 19 pixels apart: 206
        // + 5 * 19 = 301.
        const QList<QPair<const char *, QRect>> places = {
            {"programBox", {2, 2, 160, 47}},         {"statusBox", {2, 53, 160, 47}},
            {"processValue", {166, 2, 130, 47}},     {"setpoint", {166, 49, 130, 47}},
            {"segmentLine", {0, 102, 130, 23}},      {"track1", {206, 105, 17, 17}},
            {"track6", {301, 105, 17, 17}},          {"programElapsed", {110, 161, 100, 23}},
            {"programRemaining", {220, 161, 100, 23}}, {"segmentElapsed", {110, 185, 100, 23}},
            {"segmentRemaining", {220, 185, 100, 23}}};
        for (const auto &place : places)
            QCOMPARE(label(screen, place.first)->geometry(), place.second);
        QVERIFY(!label(screen, "track7"));

        // The two elapsed times differ by 0.2 seconds but lie on either side of a half: 3725.4
        // shows as 5 seconds and 3725.6 as 6, so the text rounds and does not cut. 90061 is one
        // day, one hour, one minute and one second. s8s is left unset, which shows as Reset.
        refresh({{"s10f", 3725.4}, {"s11f", 3725.6}, {"s12f", 90061}, {"s13f", -5}, {"s7s", 3}, {"s9s", 12},
                 {"s14f", 12.345}, {"s15f", -4}, {"p0e", 2}, {"s6s", 2}});
        QCOMPARE(text(screen, "programElapsed"), QStringLiteral("01:02:05"));
        QCOMPARE(text(screen, "segmentElapsed"), QStringLiteral("01:02:06"));
        QCOMPARE(text(screen, "programRemaining"), QStringLiteral("01T01:01:01"));
        QCOMPARE(text(screen, "segmentRemaining"), QStringLiteral("00:00:-5"));
        QCOMPARE(text(screen, "segmentLine"), QStringLiteral("Segment 3/12"));
        QCOMPARE(text(screen, "setpoint"), QStringLiteral("12.35"));
        QCOMPARE(text(screen, "processValue"), QStringLiteral("-4.00"));
        QCOMPARE(text(screen, "programBox"), QStringLiteral("Prog 2"));
        QCOMPARE(text(screen, "statusBox"), QStringLiteral("Reset"));
    }

    void everyThirdCycleAlsoUnderAPad()
    {
        HmiAutoScreen *screen = open(2);
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s7s", 4}, {"s6s", 1}}));
        // Two cycles must change nothing; the third brings the value. The total stays 0, as s9s is
        // not set.
        f->cycle(2);
        QCOMPARE(text(screen, "segmentLine"), QStringLiteral("Segment 0/0"));
        f->cycle(1);
        QCOMPARE(text(screen, "segmentLine"), QStringLiteral("Segment 4/0"));

        click(label(screen, "programBox"));
        QVERIFY(pad(screen));
        QVERIFY(f->setValues({{"s7s", 5}}));
        // An open pad must not stop the refresh of the page beneath it.
        f->cycle(3);
        QCOMPARE(text(screen, "segmentLine"), QStringLiteral("Segment 5/0"));
    }

    void locks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("program");
        // The low three bits are the state. 0x8000 locks the program box; 0x4000 and 0x2000 lock
        // the status box in the rows that set them.
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("programText");
        QTest::addColumn<bool>("programClickable");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<bool>("statusClickable");
        // Without programs the status box still opens; only the program box is locked.
        QTest::newRow("no programs") << 0 << 1 << 0 << "---" << false << "Reset" << true;
        QTest::newRow("three programs, reset") << 3 << 2 << 0 << "Prog 2" << true << "Reset" << true;
        QTest::newRow("program input wired") << 3 << 2 << 0x8000 << "Prog 2" << false << "Reset" << true;
        // Program 0 locks the status box but leaves the program box open, so another program can
        // be chosen.
        QTest::newRow("program 0") << 3 << 0 << 0 << "Prog 0" << true << "Reset" << false;
        // Outside state 0 the program box is locked, even with no input wired.
        QTest::newRow("run") << 3 << 2 << 0x0001 << "Prog 2" << false << "Run" << true;
        QTest::newRow("run, reset wired") << 3 << 2 << 0x2001 << "Prog 2" << false << "Run" << false;
        QTest::newRow("stop, start wired") << 3 << 2 << 0x4004 << "Prog 2" << false << "Stop" << false;
        QTest::newRow("band") << 3 << 2 << 0x0002 << "Prog 2" << false << "Bandbreite" << true;
        QTest::newRow("end") << 3 << 2 << 0x0003 << "Prog 2" << false << "End" << true;
        QTest::newRow("state 5") << 3 << 2 << 0x0005 << "Prog 2" << false << "" << true;
        // 0x1ff7 sets bits 4 to 12 as well as the state. None of them may lock the status box, and
        // a state without a name shows an empty text.
        QTest::newRow("state 7, other bits") << 3 << 2 << 0x1ff7 << "Prog 2" << false << "" << true;
    }

    void locks()
    {
        QFETCH(int, count);
        QFETCH(int, program);
        QFETCH(int, word);
        QFETCH(QString, programText);
        QFETCH(bool, programClickable);
        QFETCH(QString, statusText);
        QFETCH(bool, statusClickable);
        HmiAutoScreen *screen = open(count);
        QVERIFY(screen);
        // The word is sent as a signed 16-bit value, so 0x8000 arrives as -32768 and the screen
        // has to test the bits of a negative number.
        refresh({{"s6s", program}, {"s8s", double(qint16(word))}});
        QCOMPARE(text(screen, "programBox"), programText);
        QCOMPARE(text(screen, "statusBox"), statusText);
        QCOMPARE(label(screen, "programBox")->isClickable(), programClickable);
        QCOMPARE(label(screen, "statusBox")->isClickable(), statusClickable);
        // A box that cannot be clicked opens nothing.
        click(label(screen, "programBox"));
        QCOMPARE(pad(screen) != nullptr, programClickable);
        // Removed so that the check after the next click cannot find this pad again. Deleting null
        // is harmless when none was opened.
        delete pad(screen);
        click(label(screen, "statusBox"));
        QCOMPARE(pad(screen) != nullptr, statusClickable);
    }

    void programPad()
    {
        HmiAutoScreen *screen = open(3);
        QVERIFY(screen);
        refresh({{"s6s", 2}});
        // Emptied after the refresh, so the log holds what the pad causes and nothing else.
        QVERIFY(f->clearLog());
        click(label(screen, "programBox"));
        HmiEnumPad *choice = pad(screen);
        QVERIFY(choice);
        QCOMPARE(choice->headerWidget()->title(), QStringLiteral("Programmauswahl"));
        // Three programs give four entries, as program 0 can be chosen too.
        QCOMPARE(padEntries(choice), QStringList({"Prog 0=0", "Prog 1=1", "Prog 2=2", "Prog 3=3"}));
        QCOMPARE(choice->listBox()->currentValue(), QVariant(2));
        // Called directly with an invalid second value, the slot must write nothing. It runs at
        // once, being in the same thread, so the log can be read right after it.
        QMetaObject::invokeMethod(screen, "slotProgramSelected", Q_ARG(QVariant, QVariant(2)), Q_ARG(QVariant, QVariant()));
        QVERIFY(f->valueWrites().isEmpty());
        choice->slotItemClicked(3);
        QCOMPARE(f->valueWrites(), Writes({{"s6s", 3}}));
    }

    void statusPad_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("entries");
        // The pad offers what makes sense from the current state, and the entry's number is the
        // state it leads to. After the end only a reset is possible.
        QTest::newRow("reset") << 0 << QStringList{"Run=1", "Stop=4"};
        QTest::newRow("run") << 1 << QStringList{"Stop=4", "Reset=0"};
        QTest::newRow("band") << 2 << QStringList{"Stop=4", "Reset=0"};
        QTest::newRow("end") << 3 << QStringList{"Reset=0"};
        QTest::newRow("stop") << 4 << QStringList{"Run=1", "Reset=0"};
        // States without a name get the same choices as state 0.
        QTest::newRow("state 5") << 5 << QStringList{"Run=1", "Stop=4"};
        QTest::newRow("state 7") << 7 << QStringList{"Run=1", "Stop=4"};
    }

    void statusPad()
    {
        QFETCH(int, state);
        QFETCH(QStringList, entries);
        // English display: the state names stay as they are.
        HmiAutoScreen *screen = open(1, 1);
        QVERIFY(screen);
        refresh({{"s6s", 1}, {"s8s", state}});
        click(label(screen, "statusBox"));
        HmiEnumPad *choice = pad(screen);
        QVERIFY(choice);
        QCOMPARE(choice->headerWidget()->title(), QStringLiteral("State"));
        QCOMPARE(padEntries(choice), entries);
        // No row is preselected, unlike in the program pad, which marks the current program.
        QCOMPARE(choice->listBox()->currentRow(), -1);
    }

    void statusWrites()
    {
        HmiAutoScreen *screen = open(1);
        QVERIFY(screen);
        refresh({{"s6s", 1}, {"s8s", 1}});
        QVERIFY(f->clearLog());
        // Opens a new pad for each choice and deletes it, so pad() finds the right one next time.
        // An invalid value stands for a pad that closes without a choice. A failed check in here
        // leaves the lambda, not the test.
        const auto choose = [&](const QVariant &value) {
            click(label(screen, "statusBox"));
            HmiEnumPad *choice = pad(screen);
            QVERIFY(choice);
            if (value.isValid())
                choice->slotItemClicked(value);
            else
                emit choice->accepted(QVariant(), QVariant());
            delete pad(screen);
        };
        choose(0);
        // A choice sets both values: reset is 0 and 1, run is 1 and 0, stop is 0 and 0 for s1s and
        // s0s. Writing one alone could leave the other standing from the choice before.
        QCOMPARE(f->valueWrites(), Writes({{"s1s", 0}, {"s0s", 1}}));
        QVERIFY(f->clearLog());
        // 1 is not an entry of the pad in state 1; the value is handed to the pad directly, so the
        // device's state can stay the same throughout.
        choose(1);
        QCOMPARE(f->valueWrites(), Writes({{"s1s", 1}, {"s0s", 0}}));
        QVERIFY(f->clearLog());
        choose(4);
        QCOMPARE(f->valueWrites(), Writes({{"s1s", 0}, {"s0s", 0}}));
        QVERIFY(f->clearLog());
        // Nothing chosen, or a value of no entry: nothing written.
        choose(QVariant());
        QMetaObject::invokeMethod(screen, "slotStatusSelected", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant(7)));
        QVERIFY(f->valueWrites().isEmpty());
    }

    void indicators()
    {
        HmiAutoScreen *screen = open(1);
        QVERIFY(screen);
        const HmiConfig *config = HmiConfig::instance();
        QList<HmiLabel *> tracks;
        for (int i = 1; i <= 6; ++i)
            tracks << label(screen, qPrintable(QStringLiteral("track%1").arg(i)));
        // Before the first refresh the tracks have the separator colour.
        for (HmiLabel *track : tracks)
            QCOMPARE(track->textColor(), config->SeparatorLine);
        // Bit 6 and above belong to no indicator.
        refresh({{"s5s", 0x45}});
        const QColor white(Qt::white);
        // 0x45 is bits 0, 2 and 6: tracks 1 and 3 light up, and bit 6 must change nothing.
        const QList<bool> on = {true, false, true, false, false, false};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tracks[i]->property("checkState").toBool(), on[i]);
            QCOMPARE(tracks[i]->backgroundColor(), on[i] ? config->StandardText : white);
            QCOMPARE(tracks[i]->textColor(), on[i] ? white : config->SeparatorLine);
        }
        refresh({{"s5s", 0x04}});
        // A track that goes out turns grey, while one that was not lit before keeps the separator
        // colour. Track 3 has its bit in both words and stays lit.
        QCOMPARE(tracks[0]->textColor(), QColor(0xa0, 0xa0, 0xa0));
        QCOMPARE(tracks[0]->backgroundColor(), white);
        QCOMPARE(tracks[2]->backgroundColor(), config->StandardText);
        QCOMPARE(tracks[1]->textColor(), config->SeparatorLine);
    }

    void englishTexts()
    {
        HmiAutoScreen *screen = open(1, 1);
        QVERIFY(screen);
        refresh({{"s6s", 1}, {"s8s", 2}, {"s7s", 1}, {"s9s", 2}});
        QCOMPARE(text(screen, "statusBox"), QStringLiteral("bandwidth"));
        QCOMPARE(text(screen, "segmentLine"), QStringLiteral("Segment 1/2"));
    }

    // Without a program list the count stays 0 and the base 1.
    void failedProgramList()
    {
        // Built by hand, as open() would answer the program list.
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start());
        HmiAutoScreen *screen = f->create(24, Instance);
        QVERIFY(screen);
        // The program is 1 and the state 0, so the dashes and the lock come from the missing list
        // alone.
        refresh({{"s6s", 1}});
        QCOMPARE(text(screen, "programBox"), QStringLiteral("---"));
        QVERIFY(!label(screen, "programBox")->isClickable());
    }
};

ZEB_TEST_CLASS(TestHmiProgramScreens)

#include "tst_hmiprogramscreens.moc"
