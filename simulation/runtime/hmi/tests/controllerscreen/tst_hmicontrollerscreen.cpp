// The controller screens of CONTRU2 (4728) and CONTRU (4724) against the
// python3 responder: values put into the HMI area where the screen
// registered them, the screen's direct reads answered by rule, its writes
// decoded by key. Pictures are probed by PIL and compared with goldens.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreencontru.h"
#include "hmiautoscreencontru2.h"
#include "hmibargraphwidget.h"
#include "hmicheckbox.h"
#include "hmiconfig.h"
#include "hmilabel.h"
#include "hmilanguage.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QTest>

using namespace HmiLib2;

namespace {

// Any number other than 0 would do, but it shows up again in the registrations and, negated, in
// the active-screen register.
constexpr int Instance = 7;

// A missing label is named in the test output before the caller gets null, because callers such as
// setpointEntry() use the result unchecked.
HmiLabel *label(HmiAutoScreen *screen, const char *name)
{
    auto *found = screen->findChild<HmiLabel *>(QLatin1String(name));
    if (!found)
        qWarning() << "no label" << name;
    return found;
}

QString text(HmiAutoScreen *screen, const char *name)
{
    HmiLabel *found = label(screen, name);
    return found ? found->text() : QStringLiteral("<none>");
}

// Null for an unknown name. The callers dereference the result directly, so the names here and in
// the data tables must match the screen's object names exactly.
HmiCheckBox *box(HmiAutoScreen *screen, const char *name)
{
    return screen->findChild<HmiCheckBox *>(QLatin1String(name));
}

HmiPictureButton *button(HmiAutoScreen *screen, const char *name)
{
    return screen->findChild<HmiPictureButton *>(QLatin1String(name));
}

// States in the fixed order on, external setpoint, manual, tuning, as Qt::CheckState numbers: 0 is
// unticked, 2 is ticked. The "checks" column of refreshRules_data() lists them in the same order.
QList<int> checkStates(HmiAutoScreen *screen)
{
    QList<int> states;
    for (const char *name : {"boxOn", "boxWext", "boxMan", "boxTune"})
        states << box(screen, name)->checkState();
    return states;
}

// Same order as checkStates(). It is also the bit order of the lock word: bit 0 locks boxOn, bit 3
// locks boxTune.
QList<bool> enabledStates(HmiAutoScreen *screen)
{
    QList<bool> states;
    for (const char *name : {"boxOn", "boxWext", "boxMan", "boxTune"})
        states << box(screen, name)->isEnabled();
    return states;
}

// Asks isHidden(), the widget's own flag, because isVisible() would also depend on whether the
// parents are on show. The result is that of the increment button; a decrement button or caption
// that differs only adds a warning.
bool manualShown(HmiAutoScreen *screen)
{
    const bool shown = !button(screen, "btnIncrement")->isHidden();
    // buttons and caption go together
    if (button(screen, "btnDecrement")->isHidden() == shown || label(screen, "manualCaption")->isHidden() == shown)
        qWarning() << "manual controls shown apart";
    return shown;
}

// The order counts: registersItsKeysByteForByte() compares the complete list of registrations, so
// a key moved on the screen has to move here as well.
const QStringList Contru2Keys = {"s17s", "s18s", "s21s", "s24s", "s12s", "s27s", "s28s", "s29s",
                                 "s30s", "s33f", "s34f", "s35f", "s36f", "s41f", "s43f", "s45f",
                                 "s47f", "p4e",  "p15f", "p16f", "p21f", "s16s", "p0e",  "p3e"};
// The older block has no state word like s16s of CONTRU2. Its s16s holds the switch locks instead,
// so equal keys in the two lists do not mean equal values.
const QStringList ContruKeys = {"s7s",  "s8s",  "s9s",  "s10s", "s3s",  "s13s", "s14s", "s15s", "s16s", "s19f", "s20f",
                                "s21f", "s22f", "s26f", "s28f", "s30f", "s32f", "p2e",  "p20f", "p21f", "p23f"};

} // namespace

// Most tests follow one path: open() starts a fixture and creates the screen, refresh() puts
// values into the area and runs the cycles that make the screen take them over, then widgets or
// decoded writes are compared. Values not set stay 0, so each row names only what differs from an
// area of zeros.
class TestHmiControllerScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // A null conf means no configuration file at all, which is different from a file with an empty
    // section. The file has to be written before start(). Language 0 is German, 1 is English. The
    // result is null if the start fails, so each caller verifies it first.
    HmiAutoScreen *open(int type = HmiAutoScreenContru2::BlockType, const QString &conf = QString(), int language = 0)
    {
        // cleanup() has already emptied the pointer. Otherwise reset() would build the new fixture
        // while the old one still exists, since it deletes the old object only afterwards.
        f.reset(new DeviceScreenFixture);
        if (!conf.isNull())
            f->writeConf(conf);
        if (!f->start(language))
            return nullptr;
        return f->create(type, Instance);
    }

    // Values into the area, then the three cycles to the next refresh.
    void refresh(const Values &values)
    {
        // QVERIFY returns only from this helper. After a failure the cycles are skipped, and the
        // calling test goes on to its own next check.
        QVERIFY(f->setValues(values));
        // The screen refreshes on every third cycle, so three cycles give exactly one refresh.
        // Tests that keep to multiples of three stay in step; a single extra cycle would shift
        // each later refresh.
        f->cycle(3);
    }

private slots:
    // Runs after every data row, also after one that failed and returned early, so no row inherits
    // the values, answers or log of the row before.
    void cleanup() { f.reset(); }

    void placeholdersBeforeTheFirstRefresh_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("switchText");
        QTest::newRow("German") << 0 << "Regler ein";
        QTest::newRow("English") << 1 << "Controller on";
    }

    // Builds the screens directly with new, not through the fixture's create(), since a created
    // screen has already shown its first values and the placeholders would be gone.
    void placeholdersBeforeTheFirstRefresh()
    {
        QFETCH(int, language);
        QFETCH(QString, switchText);
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start(language));
        for (bool older : {false, true}) {
            // The conditional operator needs one common type for its two branches. Casting one of
            // them to the base class lets the other convert to it.
            std::unique_ptr<HmiAutoScreen> screen(older ? static_cast<HmiAutoScreen *>(
                                                              new HmiAutoScreenContru(f->displayWidget()))
                                                        : new HmiAutoScreenContru2(f->displayWidget()));
            QCOMPARE(text(screen.get(), "unit"), QStringLiteral("°C"));
            QCOMPARE(text(screen.get(), "barValue"), QStringLiteral("0.0"));
            QCOMPARE(text(screen.get(), "setpointSource"), QString());
            QCOMPARE(text(screen.get(), "statusLine"), QStringLiteral("Status"));
            QCOMPARE(text(screen.get(), "barCaption"), QStringLiteral("AV"));
            QCOMPARE(screen->pageCount(), 3);
            QCOMPARE(box(screen.get(), "boxTune")->geometry(), QRect(64, 143, 250, 32));
            QCOMPARE(button(screen.get(), "btnIncrement")->geometry(), QRect(32, 16, 48, 37));
            QCOMPARE(button(screen.get(), "btnDecrement")->geometry(), QRect(32, 72, 48, 37));
            QVERIFY(button(screen.get(), "btnIncrement")->isHidden());
            QVERIFY(label(screen.get(), "manualCaption")->isHidden());
            // The status line fills the screen's bottom from (6, height - 23).
            QCOMPARE(label(screen.get(), "statusLine")->geometry(), QRect(6, 217, 314, 23));
        }
        // The switch texts come from the label table in the screen's language.
        HmiAutoScreen *screen = f->create(HmiAutoScreenContru2::BlockType, Instance);
        QVERIFY(screen);
        // The lookup itself is checked against the row's language, "Regler ein" or "Controller
        // on".
        QCOMPARE(HmiAutoScreen::labelText(QStringLiteral("txtContrOn")), switchText);
        // With all values 0 the status is already automatic here, not "Status" as on the screens
        // built above: creating a screen through the fixture includes a first refresh.
        QCOMPARE(text(screen, "statusLine"), language == 0 ? QStringLiteral("Automatik") : QStringLiteral("Automatic"));
    }

    // The status texts belong to the screen object, not to the current language. State 6 stays
    // "Off" on the screen built in English even after the switch to German, and only a newly
    // created screen says "Aus".
    void textsKeepTheLanguageTheScreenWasBuiltIn()
    {
        HmiAutoScreen *screen = open(HmiAutoScreenContru2::BlockType, QString(), 1);
        QVERIFY(screen);
        QCOMPARE(text(screen, "statusLine"), QStringLiteral("Automatic"));
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
        refresh({{"s16s", 6}});
        QCOMPARE(text(screen, "statusLine"), QStringLiteral("Off"));
        screen = f->create(HmiAutoScreenContru2::BlockType, Instance);
        QVERIFY(screen);
        refresh({{"s16s", 6}});
        QCOMPARE(text(screen, "statusLine"), QStringLiteral("Aus"));
    }

    void registersItsKeysByteForByte_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("registers");
        // The register counts follow from the keys: those ending in f take two registers, the
        // others one. CONTRU2 has 11 and 13 of them, 2 * 11 + 13 = 35; CONTRU has 11 and 10,
        // giving 32.
        QTest::newRow("CONTRU2") << int(HmiAutoScreenContru2::BlockType) << Contru2Keys << 35;
        QTest::newRow("CONTRU") << int(HmiAutoScreenContru::BlockType) << ContruKeys << 32;
    }

    void registersItsKeysByteForByte()
    {
        QFETCH(int, type);
        QFETCH(QStringList, keys);
        QFETCH(int, registers);
        HmiAutoScreen *screen = open(type);
        QVERIFY(screen);
        const QList<QVector<int>> expected = DeviceScreenFixture::registrationsOf(keys, Instance);
        QCOMPARE(f->registrations(), expected);
        // Elements 4 and 5 of an entry are used as its start and its length. The area begins at
        // 2048, so the end of the last entry minus 2048 is the total taken: for CONTRU2 it ends at
        // 2083, which gives 35.
        QCOMPARE(expected.last().at(4) + expected.last().at(5) - 2048, registers);
        // The entries were cleared first, and the screen told the device it is on show.
        int clears = 0;
        for (const auto &write : f->responder().writes()) {
            if (write.first == 401 && write.second.startsWith(QByteArray::fromHex("17da")))
                ++clears;
        }
        // Exactly one: without a clear old entries could remain, and a second one would remove
        // registrations already made.
        QCOMPARE(clears, 1);
    }

    // Each row gives the values to set, then the expected status, process value, ticks, enabled
    // switches and whether the manual buttons show. The fixture runs in German, hence the German
    // status texts.
    void refreshRules_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("process");
        QTest::addColumn<QList<int>>("checks");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<bool>("manual");
        const QList<bool> all{true, true, true, true};
        // What an area of zeros looks like: s17s is an off flag and s21s an intern flag, so 0 in
        // both means that "on" and "external" are ticked, while manual and tuning are not.
        const QList<int> zeros{2, 2, 0, 0};
        QTest::newRow("zeros") << Values{} << "Automatik"
                               << "0" << zeros << all << false;
        QTest::newRow("intern") << Values{{"s21s", 1}} << "Automatik"
                                << "0" << QList<int>{2, 0, 0, 0} << all << false;
        QTest::newRow("all locked") << Values{{"s30s", 15}} << "Automatik"
                                    << "0" << zeros << QList<bool>{false, false, false, false} << false;
        // One bit per switch: 2 is binary 0010 and disables only the second box, boxWext; 15 in
        // the row above is 1111 and disables all four.
        QTest::newRow("second locked") << Values{{"s30s", 2}} << "Automatik"
                                       << "0" << zeros << QList<bool>{true, false, true, true} << false;
        // The box follows s18s, but the buttons follow the state in s16s. State 9 with s18s set
        // therefore gives the tick and the text without the buttons.
        QTest::newRow("state 9, manual") << Values{{"s16s", 9}, {"s18s", 1}} << "Handbetrieb"
                                         << "0" << QList<int>{2, 2, 2, 0} << all << false;
        // State -1 takes its text from the flags. Off comes before manual here, and in the next
        // row tuning comes before manual, although s18s is set in both.
        QTest::newRow("state -1, off") << Values{{"s16s", -1}, {"s17s", 1}, {"s18s", 1}} << "Aus"
                                       << "0" << QList<int>{0, 2, 2, 0} << all << false;
        QTest::newRow("state -1, tuning") << Values{{"s16s", -1}, {"s12s", 1}, {"s18s", 1}} << "Optimierung"
                                          << "0" << QList<int>{2, 2, 2, 2} << all << false;
        QTest::newRow("state 1") << Values{{"s16s", 1}} << "Optimierung"
                                 << "0" << zeros << all << false;
        QTest::newRow("state 3") << Values{{"s16s", 3}} << "Optimierung"
                                 << "0" << zeros << all << false;
        // The opposite of the state 9 row: the buttons show although s18s is 0 and boxMan stays
        // unticked.
        QTest::newRow("state 5") << Values{{"s16s", 5}} << "Handbetrieb"
                                 << "0" << zeros << all << true;
        QTest::newRow("state 6") << Values{{"s16s", 6}} << "Aus"
                                 << "0" << zeros << all << false;
        QTest::newRow("state 7") << Values{{"s16s", 7}} << "Handbetrieb Y2"
                                 << "0" << zeros << all << false;
        QTest::newRow("state 8") << Values{{"s16s", 8}} << "Handbetrieb Extern"
                                 << "0" << zeros << all << false;
        // In state 4 the buttons depend on two parameters: with p3e at 4 they show for p0e 0 and 1
        // but not for 2, with p3e at 3 they show for 2 as well, and with p3e at 0 they stay
        // hidden.
        QTest::newRow("state 4, mean, two-point") << Values{{"s16s", 4}, {"p3e", 4}, {"p0e", 0}} << "Fail"
                                                  << "0" << zeros << all << true;
        QTest::newRow("state 4, mean, three-point") << Values{{"s16s", 4}, {"p3e", 4}, {"p0e", 1}} << "Fail"
                                                    << "0" << zeros << all << true;
        QTest::newRow("state 4, mean, motor step") << Values{{"s16s", 4}, {"p3e", 4}, {"p0e", 2}} << "Fail"
                                                   << "0" << zeros << all << false;
        QTest::newRow("state 4, off on failure") << Values{{"s16s", 4}, {"p3e", 0}} << "Fail"
                                                 << "0" << zeros << all << false;
        QTest::newRow("state 4, Y2, motor step") << Values{{"s16s", 4}, {"p3e", 3}, {"p0e", 2}} << "Fail"
                                                 << "0" << zeros << all << true;
        // s24s replaces the process value by "FAIL" even though s34f holds a number. The setpoint
        // 12.25 is in the row to prove that it is not replaced along with it.
        QTest::newRow("failed value") << Values{{"s24s", 1}, {"s34f", 21.5}, {"s33f", 12.25}, {"p4e", 2}}
                                      << "Automatik"
                                      << "FAIL" << zeros << all << false;
        // p4e is the number of decimals: 21.5 with 2 becomes "21.50". The other rows leave it at 0
        // and so expect a plain "0".
        QTest::newRow("decimals") << Values{{"s34f", 21.5}, {"p4e", 2}} << "Automatik"
                                  << "21.50" << zeros << all << false;
    }

    void refreshRules()
    {
        QFETCH(Values, values);
        QFETCH(QString, status);
        QFETCH(QString, process);
        QFETCH(QList<int>, checks);
        QFETCH(QList<bool>, enabled);
        QFETCH(bool, manual);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh(values);
        QCOMPARE(text(screen, "statusLine"), status);
        QCOMPARE(text(screen, "processValue"), process);
        // Page 0 and the value list show the same process value, so both labels have to agree,
        // including for "FAIL".
        QCOMPARE(text(screen, "pairPV"), process);
        QCOMPARE(checkStates(screen), checks);
        QCOMPARE(enabledStates(screen), enabled);
        QCOMPARE(manualShown(screen), manual);
        // s21s at 0 means the setpoint comes from outside. It then reads "extern" and must not
        // accept an entry; only "intern" makes the label clickable.
        const bool external = values.value(QStringLiteral("s21s")) == 0;
        QCOMPARE(text(screen, "setpointSource"), external ? QStringLiteral("extern") : QStringLiteral("intern"));
        QCOMPARE(label(screen, "setpointValue")->isClickable(), !external);
        // The setpoint keeps its number when the process value failed.
        if (values.contains(QStringLiteral("s33f")))
            QCOMPARE(text(screen, "setpointValue"), QStringLiteral("12.25"));
        QCOMPARE(text(screen, "pairSP"), text(screen, "setpointValue"));
    }

    void tuningPageTexts()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Some codes have a text, and several share one: 106 and 121 both give "Fehler". 0 and 10
        // give dashes, and a code without a text appears as its number, as 108 and -3 do.
        const struct
        {
            int state;
            const char *text;
        } states[] = {{0, "---"}, {10, "---"}, {108, "108"}, {100, "Init"}, {106, "Fehler"}, {121, "Fehler"},
                      {107, "Ende"}, {120, "Ende"}, {-3, "-3"}};
        for (const auto &row : states) {
            refresh({{"s27s", row.state}, {"s28s", 4}, {"s29s", 7}, {"s41f", 1.5}, {"s47f", 0.0625}});
            QCOMPARE(text(screen, "pairStatus"), QString::fromUtf8(row.text));
        }
        // The result codes have texts of their own: 4 reads "Überlauf", while 7 has none and
        // appears as a number.
        QCOMPARE(text(screen, "pairOresH"), QStringLiteral("Überlauf"));
        QCOMPARE(text(screen, "pairOresC"), QStringLiteral("7"));
        QCOMPARE(text(screen, "pairTuH"), QStringLiteral("1.500"));
        // Times and rates have three decimals. 0.0625 lies exactly between 0.062 and 0.063, so
        // this also pins the rounding upwards.
        QCOMPARE(text(screen, "pairVmaxC"), QStringLiteral("0.063"));
        QCOMPARE(text(screen, "pairVmaxH"), QStringLiteral("0.000"));
    }

    // The bar has two views, output and deviation, and a release of the mouse button on it changes
    // from one to the other. Each change is followed by three cycles, so the labels and the bar's
    // record are compared after a refresh.
    void barShowsOutputOrDeviation()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        auto *bar = screen->findChild<HmiBargraphWidget *>(QStringLiteral("bar"));
        QVERIFY(bar);
        // Values for both views at once: output 42.3 in the range 0 to 100 from p15f and p16f, and
        // a deviation s36f of 5 against a range p21f of 100, which is 5 %.
        refresh({{"s35f", 42.3}, {"p15f", 0}, {"p16f", 100}, {"s36f", 5}, {"p21f", 100}});
        QCOMPARE(text(screen, "barValue"), QStringLiteral("42.3%"));
        QCOMPARE(text(screen, "pairAV"), QStringLiteral("42.3%"));
        QCOMPARE(text(screen, "barCaption"), QStringLiteral("AV"));
        // The widget's record takes the output as its start, the marker at 0 as its value.
        QCOMPARE(bar->data().start, 42.3f);
        QCOMPARE(bar->data().value, 0.0f);
        QCOMPARE(bar->data().maximum, 100.0f);

        QTest::mouseRelease(bar, Qt::LeftButton);
        f->cycle(3);
        // The deviation has two decimals, where the output has one.
        QCOMPARE(text(screen, "barValue"), QStringLiteral("5.00%"));
        QCOMPARE(text(screen, "barCaption"), QStringLiteral("Dev."));
        QCOMPARE(bar->data().start, 5.0f);
        QCOMPARE(bar->data().value, 0.0f);
        // The deviation view has a fixed scale of -10 to 10 and ignores p15f and p16f, which are
        // still 0 and 100 here.
        QCOMPARE(bar->data().minimum, -10.0f);
        QCOMPARE(bar->data().maximum, 10.0f);

        // A range of 0 has no deviation in %: 0.
        refresh({{"s36f", 5}, {"p21f", 0}});
        QCOMPARE(text(screen, "barValue"), QStringLiteral("0.00%"));
        QCOMPARE(bar->data().start, 0.0f);

        QTest::mouseRelease(bar, Qt::LeftButton);
        refresh({{"s35f", 12.5}, {"p15f", -100}, {"p16f", 100}});
        QCOMPARE(text(screen, "barValue"), QStringLiteral("12.5%"));
        QCOMPARE(text(screen, "barCaption"), QStringLiteral("AV"));
        // Back in the output view the scale follows the parameters again, here with a negative
        // lower end.
        QCOMPARE(bar->data().minimum, -100.0f);
        // The output view draws the frame and marker in the palette's bar colours.
        const HmiConfig *config = HmiConfig::instance();
        // The frame colour below is a fixed number that holds for the built-in palette only, so
        // the palette is verified first.
        QVERIFY(config->builtInPalette);
        QCOMPARE(bar->data().frameColor, QColor(0x09, 0x63, 0x99));
        QCOMPARE(bar->data().barColor, config->BargraphBar);
    }

    // The area's values and the unit are fetched differently: the values come with the cyclic
    // read, while the unit is a direct read that the screen repeats at each refresh. Both must
    // change on the third cycle and not before.
    void refreshesEveryThirdCycleWithTheUnit()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QVERIFY(f->answerRead(QStringLiteral("p22t"), QStringLiteral("%rH")));
        QVERIFY(f->clearLog());
        QVERIFY(f->setValues({{"s34f", 3}}));
        // Counts the unit requests logged since clearLog(). The count is never reset in the loop,
        // so the list of results is a running total.
        const auto unitReads = [this] {
            int n = 0;
            for (const auto &write : f->responder().writes()) {
                if (write.first == 401 && write.second.startsWith(QByteArray::fromHex("17e10003")))
                    ++n;
            }
            return n;
        };
        QList<int> reads;
        QStringList shown;
        // Single cycles instead of refresh(), to see on which one something happens. The created
        // screen starts its count anew, so the refreshes fall on cycles 3 and 6: the reads go 0,
        // 0, 1, 1, 1, 2.
        for (int i = 1; i <= 6; ++i) {
            f->cycle();
            reads << unitReads();
            shown << text(screen, "processValue");
        }
        QCOMPARE(reads, (QList<int>{0, 0, 1, 1, 1, 2}));
        QCOMPARE(shown, (QStringList{"0", "0", "3", "3", "3", "3"}));
        QCOMPARE(text(screen, "unit"), QStringLiteral("%rH"));
        // The label's indent depends on the unit text: 1 for "%rH", and back to 0 for "°C" below.
        QCOMPARE(label(screen, "unit")->indent(), 1);

        QVERIFY(f->answerRead(QStringLiteral("p22t"), QStringLiteral("°C")));
        f->cycle(3);
        QCOMPARE(text(screen, "unit"), QStringLiteral("°C"));
        QCOMPARE(label(screen, "unit")->indent(), 0);

        // A failed read leaves the unit empty until one succeeds.
        QVERIFY(f->answerRead(QStringLiteral("p22t"), QVariant(), 1));
        f->cycle(3);
        // The invalid answer was given for one read only. After it the earlier answer "°C" applies
        // again, which the next refresh picks up.
        QCOMPARE(text(screen, "unit"), QString());
        f->cycle(3);
        QCOMPARE(text(screen, "unit"), QStringLiteral("°C"));
    }

    // The "writes" column holds what the first and the second click send. On and external are
    // written inverted, as they are read: unticking boxOn sends 1, ticking it sends 0. Manual and
    // tuning send 1 for a tick.
    void switchesWriteAndSkipOneRefresh_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("type");
        QTest::addColumn<Writes>("writes");
        const int contru2 = HmiAutoScreenContru2::BlockType;
        const int contru = HmiAutoScreenContru::BlockType;
        // Each click toggles the box: the first from the block's state.
        QTest::newRow("off") << "boxOn" << Values{} << contru2 << Writes{{"s0s", 1}, {"s0s", 0}};
        QTest::newRow("on") << "boxOn" << Values{{"s17s", 1}} << contru2 << Writes{{"s0s", 0}, {"s0s", 1}};
        // s21s at 1 means intern, so the box starts unticked. The first click ticks it and asks
        // for the external setpoint with 0.
        QTest::newRow("external") << "boxWext" << Values{{"s21s", 1}} << contru2 << Writes{{"s4s", 0}, {"s4s", 1}};
        QTest::newRow("manual") << "boxMan" << Values{} << contru2 << Writes{{"s1s", 1}, {"s1s", 0}};
        // The tuning switch writes the key it is also read from, s12s, while the other CONTRU2
        // switches have separate keys for request and state.
        QTest::newRow("tuning") << "boxTune" << Values{} << contru2 << Writes{{"s12s", 1}, {"s12s", 0}};
        QTest::newRow("CONTRU off") << "boxOn" << Values{} << contru << Writes{{"s0s", 1}, {"s0s", 0}};
        QTest::newRow("CONTRU external") << "boxWext" << Values{{"s9s", 1}} << contru << Writes{{"s2s", 0}, {"s2s", 1}};
        QTest::newRow("CONTRU manual") << "boxMan" << Values{} << contru << Writes{{"s1s", 1}, {"s1s", 0}};
        QTest::newRow("CONTRU tuning") << "boxTune" << Values{} << contru << Writes{{"s3s", 1}, {"s3s", 0}};
    }

    // After a click the next refresh must leave the box alone, because the block may not have
    // answered yet and the tick would jump back. The refresh after that shows the block's state
    // again, whatever the operator chose.
    void switchesWriteAndSkipOneRefresh()
    {
        QFETCH(QString, name);
        QFETCH(Values, values);
        QFETCH(int, type);
        QFETCH(Writes, writes);
        HmiAutoScreen *screen = open(type);
        QVERIFY(screen);
        // The switches are on page 1, so it has to be on show before they are clicked.
        screen->setCurrentPage(1);
        refresh(values);
        HmiCheckBox *target = box(screen, name.toLatin1().constData());
        // Remembered as 0 or 2, so 2 - blockState below is the opposite state.
        const int blockState = target->checkState();
        QVERIFY(f->clearLog());
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(f->valueWrites(), writes.mid(0, 1));
        // The block refuses: one refresh keeps the operator's state, the next shows the block's.
        f->cycle(3);
        QCOMPARE(target->checkState(), 2 - blockState);
        f->cycle(3);
        QCOMPARE(target->checkState(), blockState);
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton);
        // The log still holds the first click. For the "off" row the writes are 1, then 1 and 0:
        // the block's state had come back in between, so the second click starts from the same
        // tick as the first.
        QCOMPARE(f->valueWrites(), (writes.mid(0, 1) + writes));
    }

    // Runs the entry three ways: refused because the source is external, refused because the
    // number is above the maximum, and accepted. Only the last may write to the block.
    void setpointEntry()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s21s", 0}, {"s33f", 20}});
        HmiLabel *setpoint = label(screen, "setpointValue");
        // External: no entry.
        QTest::mouseRelease(setpoint, Qt::LeftButton);
        QVERIFY(!screen->findChild<HmiNumPad *>());

        refresh({{"s21s", 1}, {"s33f", 20}});
        // p37f and p38f answer as the lower and upper limit. The maximum of 50 is chosen below the
        // 55.5 typed afterwards.
        QVERIFY(f->answerRead(QStringLiteral("p37f"), 0.0));
        QVERIFY(f->answerRead(QStringLiteral("p38f"), 50.0));
        QVERIFY(f->clearLog());
        QTest::mouseRelease(setpoint, Qt::LeftButton);
        QPointer<HmiNumPad> pad = screen->findChild<HmiNumPad *>();
        QVERIFY(pad);
        // The pad opens with the present setpoint, 20, and the first digit typed replaces it: the
        // keys that follow give 55.5.
        QCOMPARE(pad->text(), QStringLiteral("20.0"));
        for (const char *key : {"5", "5", ".", "5", "OK"})
            pad->slotButtonReleased(QLatin1String(key));
        // Refused with its minimum/maximum message; the pad stays.
        QVERIFY(pad);
        QVERIFY(pad->findChild<HmiMessageBox *>() || screen->findChild<HmiMessageBox *>());
        QCOMPARE(f->valueWrites(), Writes());
        // ESC closes the pad without a write. It is deleted later from the event loop, so the
        // pointer is polled.
        pad->slotButtonReleased(QStringLiteral("ESC"));
        QTRY_VERIFY(!pad);
        QCOMPARE(f->valueWrites(), Writes());

        // The limits are read anew each time the pad opens. With 100 as the maximum the same keys
        // now pass, and 55.5 goes to p39f.
        QVERIFY(f->answerRead(QStringLiteral("p38f"), 100.0));
        QTest::mouseRelease(setpoint, Qt::LeftButton);
        pad = screen->findChild<HmiNumPad *>();
        QVERIFY(pad);
        for (const char *key : {"5", "5", ".", "5", "OK"})
            pad->slotButtonReleased(QLatin1String(key));
        QCOMPARE(f->valueWrites(), (Writes{{"p39f", 55.5f}}));
        QTRY_VERIFY(!pad);
    }

    void setpointEntryWithoutLimits()
    {
        // One limit read fails: the pad keeps its own limits, which let only 0 pass.
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s21s", 1}, {"s33f", 20}});
        QVERIFY(f->answerRead(QStringLiteral("p37f"), 0.0));
        // An answer without a value and without a count makes this read fail every time, not just
        // once.
        QVERIFY(f->answerRead(QStringLiteral("p38f"), QVariant()));
        QTest::mouseRelease(label(screen, "setpointValue"), Qt::LeftButton);
        QPointer<HmiNumPad> pad = screen->findChild<HmiNumPad *>();
        QVERIFY(pad);
        for (const char *key : {"5", "OK"})
            pad->slotButtonReleased(QLatin1String(key));
        QVERIFY(pad);
        QCOMPARE(f->valueWrites(), Writes());
    }

    // A press sends 1 and a release sends 0, so the block steps as long as the button is held.
    // Whatever takes the button away must therefore also send the 0, or the request would stay
    // set.
    void manualButtons()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s16s", 5}});
        HmiPictureButton *increment = button(screen, "btnIncrement");
        HmiPictureButton *decrement = button(screen, "btnDecrement");
        QVERIFY(manualShown(screen));
        QVERIFY(f->clearLog());
        QTest::mousePress(increment, Qt::LeftButton);
        QTest::mouseRelease(increment, Qt::LeftButton);
        QTest::mousePress(decrement, Qt::LeftButton);
        QTest::mouseRelease(decrement, Qt::LeftButton);
        QCOMPARE(f->valueWrites(), (Writes{{"s14s", 1}, {"s14s", 0}, {"s15s", 1}, {"s15s", 0}}));

        // Hidden by every refresh while page 1 or 2 is on show, back on page 0.
        for (int page : {1, 2}) {
            screen->setCurrentPage(page);
            f->cycle(3);
            QVERIFY(!manualShown(screen));
        }
        screen->setCurrentPage(0);
        // Changing the page does not show the buttons by itself; they come back with the next
        // refresh.
        QVERIFY(!manualShown(screen));
        f->cycle(3);
        QVERIFY(manualShown(screen));

        // Hidden while held: the request goes back to 0 once.
        QVERIFY(f->clearLog());
        QTest::mousePress(increment, Qt::LeftButton);
        // State 0 hides the button while it is still pressed, and hiding it sends the 0. The
        // release afterwards finds nothing left to take back, so no second 0 is written.
        refresh({{"s16s", 0}});
        QVERIFY(!manualShown(screen));
        QTest::mouseRelease(increment, Qt::LeftButton);
        f->cycle(3);
        QCOMPARE(f->valueWrites(), (Writes{{"s14s", 1}, {"s14s", 0}}));
    }

    // CONTRU derives everything from single flags: s7s off, s8s manual, s3s tuning, s10s failed
    // value. The rows combine them to fix which one wins.
    void olderControllerScreen_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QList<bool>>("enabled");
        const QList<bool> all{true, true, true, true};
        QTest::newRow("manual") << Values{{"s8s", 1}} << "Handbetrieb"
                                << "0" << true << all;
        // Off wins over manual in the text and also hides the buttons.
        QTest::newRow("manual and off") << Values{{"s8s", 1}, {"s7s", 1}} << "Aus"
                                        << "0" << false << all;
        // Tuning wins in the text only; the buttons still follow the manual flag.
        QTest::newRow("tuning") << Values{{"s3s", 1}, {"s8s", 1}} << "Optimierung"
                                << "0" << true << all;
        QTest::newRow("failed") << Values{{"s10s", 1}, {"s20f", 4}} << "Automatik"
                                << "FAIL" << false << all;
        // The lock bits work as on CONTRU2 but are in s16s, the key that holds the state there.
        QTest::newRow("second locked") << Values{{"s16s", 2}} << "Automatik"
                                       << "0" << false << QList<bool>{true, false, true, true};
        QTest::newRow("value") << Values{{"s20f", 4.5}, {"p2e", 1}, {"s21f", 33}, {"p21f", 100}} << "Automatik"
                               << "4.5" << false << all;
    }

    void olderControllerScreen()
    {
        QFETCH(Values, values);
        QFETCH(QString, status);
        QFETCH(QString, process);
        QFETCH(bool, manual);
        QFETCH(QList<bool>, enabled);
        HmiAutoScreen *screen = open(HmiAutoScreenContru::BlockType);
        QVERIFY(screen);
        refresh(values);
        QCOMPARE(text(screen, "statusLine"), status);
        QCOMPARE(text(screen, "processValue"), process);
        QCOMPARE(manualShown(screen), manual);
        QCOMPARE(enabledStates(screen), enabled);
        // Only rows that show the buttons can press them. The requests go to s4s and s5s, where
        // CONTRU2 uses s14s and s15s.
        if (manual) {
            QVERIFY(f->clearLog());
            QTest::mousePress(button(screen, "btnIncrement"), Qt::LeftButton);
            QTest::mouseRelease(button(screen, "btnIncrement"), Qt::LeftButton);
            QTest::mousePress(button(screen, "btnDecrement"), Qt::LeftButton);
            QTest::mouseRelease(button(screen, "btnDecrement"), Qt::LeftButton);
            QCOMPARE(f->valueWrites(), (Writes{{"s4s", 1}, {"s4s", 0}, {"s5s", 1}, {"s5s", 0}}));
        }
    }

    // The same entry as on CONTRU2 with the older block's keys: s9s for intern, s19f for the
    // setpoint, p24f and p25f for the limits, p27t for the unit and p26f for the number written.
    void olderScreenSetpointKeys()
    {
        HmiAutoScreen *screen = open(HmiAutoScreenContru::BlockType);
        QVERIFY(screen);
        refresh({{"s9s", 1}, {"s19f", 7}});
        QVERIFY(f->answerRead(QStringLiteral("p24f"), 0.0));
        QVERIFY(f->answerRead(QStringLiteral("p25f"), 10.0));
        QVERIFY(f->answerRead(QStringLiteral("p27t"), QStringLiteral("bar")));
        f->cycle(3);
        QCOMPARE(text(screen, "unit"), QStringLiteral("bar"));
        // Empties the log after the refresh, so the comparison at the end sees nothing but the
        // write of the entry.
        QVERIFY(f->clearLog());
        QTest::mouseRelease(label(screen, "setpointValue"), Qt::LeftButton);
        QPointer<HmiNumPad> pad = screen->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("7.0"));
        for (const char *key : {"9", "OK"})
            pad->slotButtonReleased(QLatin1String(key));
        QCOMPARE(f->valueWrites(), (Writes{{"p26f", 9.0f}}));
    }

    void creatorBuildsBothScreens_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("className");
        QTest::newRow("4728") << int(HmiAutoScreenContru2::BlockType) << QByteArray("HmiLib2::HmiAutoScreenContru2");
        QTest::newRow("4724") << int(HmiAutoScreenContru::BlockType) << QByteArray("HmiLib2::HmiAutoScreenContru");
    }

    // Checks what the display relies on when it handles a screen only through the base class: the
    // class chosen by block type, type and instance number, the parent widget and the cycle slot.
    // The active-screen register holds the negative instance in 16 bits, so 7 reads back as 65529.
    void creatorBuildsBothScreens()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, className);
        HmiAutoScreen *screen = open(type);
        QVERIFY(screen);
        QCOMPARE(QByteArray(screen->metaObject()->className()), className);
        QCOMPARE(screen->blockType(), type);
        QCOMPARE(screen->instance(), Instance);
        QCOMPARE(screen->parentWidget(), f->displayWidget());
        // The display's cycle reaches it by the slot's name.
        const int slot = screen->metaObject()->indexOfSlot("slotScreenCycle()");
        // A call by name is not checked by the compiler. A renamed slot would still build, but the
        // screen would never refresh, so the name and its public access are verified here.
        QVERIFY(slot >= 0);
        QCOMPARE(screen->metaObject()->method(slot).access(), QMetaMethod::Public);
        // Active-screen register: minus the instance.
        QVERIFY(f->responder().words(251, 1).value(0) == (-Instance & 0xffff));
    }

    // The four colours belong to the probed points: the corner (0, 0), the middle (24, 18), then
    // (1, 1) for the released button and (1, 1) again for the pressed one.
    void buttonPicturesFollowThePalette_data()
    {
        QTest::addColumn<QString>("conf");
        QTest::addColumn<bool>("builtIn");
        QTest::addColumn<QList<QColor>>("colors");
        QTest::newRow("built-in") << QString() << true
                                  << QList<QColor>{QColor(0x35, 0x8e, 0xd5), QColor(0x09, 0x63, 0x99), Qt::white,
                                                   QColor(0xc0, 0xc0, 0xc0)};
        // A file with nothing but an empty [Colors] section is already enough to leave the
        // built-in palette.
        QTest::newRow("HMI.conf") << QStringLiteral("[Colors]\n") << false
                                  << QList<QColor>{QColor(0x18, 0x31, 0x5a), QColor(0x18, 0x31, 0x5a), Qt::white,
                                                   QColor(0xe0, 0xe0, 0xe0)};
    }

    void buttonPicturesFollowThePalette()
    {
        QFETCH(QString, conf);
        QFETCH(bool, builtIn);
        QFETCH(QList<QColor>, colors);
        HmiAutoScreen *screen = open(HmiAutoScreenContru2::BlockType, conf);
        QVERIFY(screen);
        QCOMPARE(HmiConfig::instance()->builtInPalette, builtIn);
        // State 5 brings the step buttons on show before their pictures are taken.
        refresh({{"s16s", 5}});
        for (const char *name : {"btnIncrement", "btnDecrement"}) {
            HmiPictureButton *step = button(screen, name);
            // The button is 48 by 37 pixels, so (24, 18) is its centre and (1, 1) lies just inside
            // the outer line, where the edge changes when it is pressed.
            const QList<QPoint> points{{0, 0}, {24, 18}, {1, 1}};
            QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(step), points), colors.mid(0, 3));
            QString message;
            // The goldens exist for the configured palette only; with the built-in one the probed
            // points have to do.
            if (!builtIn)
                QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(step), QLatin1String(name), &message),
                         qPrintable(message));
            step->setDown(true);
            QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(step), points),
                     (QList<QColor>{colors.at(0), colors.at(1), colors.at(3)}));
            if (!builtIn)
                QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(step), QLatin1String(name) + "-pressed",
                                                    &message),
                         qPrintable(message));
            // Releases it again, so the button is not left held down when the loop moves on.
            step->setDown(false);
        }
    }

    // Compares all three pages in one data state that fills as many labels as possible. The
    // configuration file is there for its palette, since the goldens show those colours.
    void pagesMatchTheirGoldens()
    {
        HmiAutoScreen *screen = open(HmiAutoScreenContru2::BlockType, QStringLiteral("[Colors]\n"));
        QVERIFY(screen);
        QVERIFY(f->answerRead(QStringLiteral("p22t"), QStringLiteral("°C")));
        // State 5 shows the manual buttons, s21s makes the setpoint intern, s30s at 8 locks only
        // the fourth switch, and s27s at 107 puts "Ende" on the tuning page. p15f at -100 places
        // the bar's zero inside its range.
        const Values values{{"s16s", 5}, {"s18s", 1}, {"s21s", 1}, {"s33f", 60},  {"s34f", 58.4}, {"p4e", 1},
                            {"s35f", 35}, {"p15f", -100}, {"p16f", 100}, {"s27s", 107}, {"s28s", 1},  {"s29s", 5},
                            {"s41f", 12.5}, {"s43f", 0.75}, {"s45f", 20}, {"s47f", 1.25}, {"s30s", 8}};
        QString message;
        for (int page : {0, 1, 2}) {
            // The page is set before the refresh, because the manual buttons are shown or hidden
            // for the current page only when the screen refreshes.
            screen->setCurrentPage(page);
            refresh(values);
            const QImage picture = HmiLookTest::picture(screen);
            QVERIFY2(HmiLookTest::matchesGolden(picture, QStringLiteral("contru2-page%1").arg(page), &message),
                     qPrintable(message));
        }
    }
};

ZEB_TEST_CLASS(TestHmiControllerScreen)

#include "tst_hmicontrollerscreen.moc"
