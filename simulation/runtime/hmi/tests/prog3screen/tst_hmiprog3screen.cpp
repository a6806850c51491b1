// The program-generator screen of PROG3 against the python3 responder: its
// registrations, the program table and the program generator's registers
// from the responder's register model, texts per (program, index), the
// locks of boxes and buttons, its pads and the command pulse it writes.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenprog3.h"
#include "hmienumpad.h"
#include "hmilabel.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmiprogramselectwidget.h"
#include "hmiresponder.h"
#include "zebtest.h"

#include <QTest>

using namespace HmiLib2;

namespace {

// The screen is created for this block instance, and the expected registrations are built with the
// same number.
constexpr int Instance = 4;

// Compared with the screen's registrations as a whole list, so a key that is missing, added or out
// of order fails the test.
const QStringList Prog3Keys = {"s1s",  "s14s", "s18s", "s19s", "s20s", "s16s", "s15s", "s30f",
                               "s31f", "s32f", "s33f", "s35f", "s34f", "p0e",  "s28s", "s6s",
                               "s29s", "s2s",  "s3s",  "s37f", "s38f", "s4s"};

// Programs 1 (one channel) and 3 (two channels); 2 is absent.
const QVector<int> Table = {1, 0, 2};

QString text(HmiAutoScreen *screen, const char *name)
{
    return DeviceScreenFixture::labelText(screen, name);
}

// Null when the screen has no button of that name. Callers use the result unchecked, so the name
// must exist.
HmiPictureButton *button(HmiAutoScreen *screen, const char *name)
{
    return screen->findChild<HmiPictureButton *>(QLatin1String(name));
}

// The pad's entries as "text=value", the current one marked by "*".
QStringList padEntries(HmiEnumPad *pad)
{
    return DeviceScreenFixture::padEntries(pad, true);
}

// A Modbus read of holding registers: device 1, function 3, then start address and count as words.
// For 40000 and 20 the words are 0x9C40 and 0x0014.
QByteArray readRequest(int address, int count)
{
    return QByteArray::fromHex("0103") + HmiResponder::wordBytes({address, count});
}

} // namespace

// Each test builds its own device: prepare() starts the responder, create() makes the screen,
// refresh() feeds block values and lets the screen catch up. Results are then read from labels,
// pads or the log of value writes. Choices on pads are mostly simulated by invoking the screen's
// slots by name; on this one thread such a call runs at once, so its writes can be compared on the
// next line.
class TestHmiProg3Screen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // The responder with the table and texts of programs 1 and 3, before a
    // screen is made.
    bool prepare(const QVector<int> &table = Table)
    {
        // A new fixture replaces the one before it, so a screen taken from an earlier call must no
        // longer be used.
        f.reset(new DeviceScreenFixture);
        if (!f->start())
            return false;
        // The table is 20 words, one per program: word i is the channel count of program i + 1,
        // and words not given stay 0, meaning absent. A longer table would write past the end.
        QVector<int> registers(20, 0);
        for (int i = 0; i < table.size(); ++i)
            registers[i] = table.at(i);
        // Text index 0 is the program's name, 1 and 2 its channels, 5 a segment text. Program 2
        // has a name although Table leaves it out, which lets a test tell a lookup of the text
        // from a lookup in the table. The exception at the end serves the tests that need program
        // 4's name to be unreadable.
        return f->setProgramRegisters(40000, registers) && f->answerProgramText(1, 0, "Dry") &&
               f->answerProgramText(3, 0, "Bake") && f->answerProgramText(3, 1, "Top") &&
               f->answerProgramText(3, 2, "Bottom") && f->answerProgramText(3, 5, "Heat up") && f->answerProgramText(1, 5, "Soak") &&
               f->answerProgramText(2, 0, "Ghost") &&
               f->responder().addException(HmiResponder::commandRequest({6406, 3, 0, 4, 0}, 35), 4, 1000);
    }

    // Null when the responder could not be prepared, so tests check the result first. A test that
    // must change what the screen reads while it is being created calls prepare() and create()
    // itself, with its rules in between.
    HmiAutoScreen *open(const QVector<int> &table = Table)
    {
        if (!prepare(table))
            return nullptr;
        return f->create(HmiAutoScreenProg3::BlockType, Instance);
    }

    // Null as well when the screen made for the block type is of another class, which is how the
    // first test checks the type.
    HmiAutoScreenProg3 *prog3() const { return qobject_cast<HmiAutoScreenProg3 *>(f->screen()); }

    // Values not named here keep what an earlier refresh gave them, and several tests build on
    // that. A failing check leaves only this helper: the test is marked as failed, but its caller
    // runs on.
    void refresh(const Values &values)
    {
        QVERIFY(f->setValues(values));
        f->cycle(3);
    }

    HmiEnumPad *pad(HmiAutoScreen *screen) { return DeviceScreenFixture::lastPad(screen); }

    void click(HmiLabel *box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center()); }

    // The program pad's entries; the pad goes again.
    QStringList programPad(HmiAutoScreen *screen)
    {
        // The box is clicked with the mouse, as a user would, and the screen fills the pad on
        // opening. Without a pad the placeholder entry makes the caller's comparison fail with a
        // readable text instead of using a null pointer.
        click(screen->findChild<HmiLabel *>(QStringLiteral("programBox")));
        HmiEnumPad *choice = pad(screen);
        if (!choice)
            return {QStringLiteral("<no pad>")};
        const QStringList entries = padEntries(choice);
        // Deleted at once and not later, so that the next search for a pad can't find this one
        // again. The entries have been taken as strings before.
        delete choice;
        return entries;
    }

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one, so no
    // screen, rule or register carries over to the next.
    void cleanup() { f.reset(); }

    void createdForItsTypeWithItsRegistrations()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(prog3());
        QCOMPARE(screen->pageCount(), 2);
        QCOMPARE(f->registrations(), DeviceScreenFixture::registrationsOf(Prog3Keys, Instance));
        // The fifth field of the last registration has to be 2077, as 2077 + 1 - 2048 = 30.
        QCOMPARE(f->registrations().last().at(4) + 1 - 2048, 30);

        // Position, then size. With tracks 17 wide at a pitch of 19, the eighth lies at 168 + 7 *
        // 19 = 301, so checking the first and the last covers the spacing between them.
        const QList<QPair<const char *, QRect>> places = {
            {"segmentLine", {0, 102, 160, 23}}, {"channelLine", {0, 122, 130, 23}},
            {"track1", {168, 105, 17, 17}},     {"track8", {301, 105, 17, 17}}};
        for (const auto &place : places)
            QCOMPARE(screen->findChild<HmiLabel *>(QLatin1String(place.first))->geometry(), place.second);
        // The second number is the top edge: steps of 45 with a height of 32 leave 13 pixels
        // between buttons.
        const QList<QPair<const char *, int>> buttons = {
            {"presetTimeButton", 20}, {"presetSegmentButton", 65}, {"searchButton", 110}, {"editorButton", 155}};
        for (const auto &b : buttons) {
            QCOMPARE(button(screen, b.first)->geometry(), QRect(60, b.second, 200, 32));
            // The geometry is relative to the parent, so the position means something only
            // together with the page the button sits on.
            QCOMPARE(button(screen, b.first)->parentWidget(), screen->page(1));
        }
        QCOMPARE(button(screen, "editorButton")->text(), HmiAutoScreen::labelText("txtProg3CurveDesigner"));
    }

    // The expected lists start with an entry 0 for "no program", so a table without programs still
    // has one element in each. A base is the sum of the channel counts of the programs before it,
    // which turns a program's own channel into a global one.
    void programTableDecoding_data()
    {
        QTest::addColumn<QVector<int>>("words");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("bases");
        // Word 0 gives program 1 one channel at base 0, word 1 leaves program 2 out, word 2 gives
        // program 3 two channels at base 0 + 1 = 1.
        QTest::newRow("gaps") << QVector<int>{1, 0, 2} << 40 << QList<int>{0, 1, 3} << QList<int>{0, 1, 2}
                              << QList<int>{0, 0, 1};
        // The -2 neither makes program 1 present nor moves the bases: program 2 starts at 0, and
        // program 4 at 3, after program 2's three channels.
        QTest::newRow("negative is none") << QVector<int>{-2, 3, 0, 1} << 40 << QList<int>{0, 2, 4}
                                          << QList<int>{0, 3, 1} << QList<int>{0, 0, 3};
        // Nineteen zeros and a 4 put the only program into the last word read, 40019. A loop that
        // ends one word early would miss it.
        QTest::newRow("last program") << QVector<int>(20, 0).mid(0, 19) + QVector<int>{4} << 40
                                      << QList<int>{0, 20} << QList<int>{0, 4} << QList<int>{0, 0};
        // 38 bytes are 19 words. Program 1 would be readable in them, yet nothing of the answer is
        // used.
        QTest::newRow("short answer") << QVector<int>{1, 0, 2} << 38 << QList<int>{0} << QList<int>{0}
                                      << QList<int>{0};
        QTest::newRow("long answer") << QVector<int>{1, 0, 2} << 42 << QList<int>{0} << QList<int>{0}
                                     << QList<int>{0};
        QTest::newRow("nothing") << QVector<int>{} << 0 << QList<int>{0} << QList<int>{0} << QList<int>{0};
    }

    // Through the responder: the read is one request of 40000..40019 and
    // only a whole answer counts.
    void programTableDecoding()
    {
        QFETCH(QVector<int>, words);
        QFETCH(int, bytes);
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, bases);
        QVERIFY(prepare(words));
        // The register model answers with the full 40 bytes by itself; other lengths need a rule
        // for exactly this request.
        if (bytes != 40) {
            QVector<int> answer = words;
            // Growing fills with zeros and shrinking cuts off the end, so the words sent always
            // match the byte count in the answer's third byte.
            answer.resize(bytes / 2);
            QVERIFY(f->responder().addRule(readRequest(40000, 20),
                                           QByteArray::fromHex("0103") + QByteArray(1, char(bytes)) +
                                               HmiResponder::wordBytes(answer.toList())));
        }
        // The rule has to be in place by now: the table is read while the screen is created, and
        // no cycle follows before it is checked.
        QVERIFY(f->create(HmiAutoScreenProg3::BlockType, Instance));
        const HmiAutoScreenProg3::ProgramTable &table = prog3()->programTable();
        QCOMPARE(table.numbers, numbers);
        QCOMPARE(table.channelCounts, counts);
        QCOMPARE(table.channelBases, bases);
        // The entry for "no program" is not counted.
        QCOMPARE(table.programCount, numbers.size() - 1);
    }

    // The segment's text index is at 42014 + 900 * global channel + 15 * (segment - 1), and the
    // global channel is the program's base + channel - 1. Program 3 has base 1, so its channel 2
    // is global channel 2, and segment 4 is at 42014 + 1800 + 45 = 43859.
    void pageZeroFromTheGeneratorData_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("programBox");
        QTest::addColumn<QString>("channelLine");
        QTest::addColumn<QString>("segmentLine");
        // Program 3 channel 2 segment 4: global channel 2, register 43859
        // holds the segment's text index 5.
        QTest::newRow("two channels") << Values{{"s18s", 3}, {"s29s", 2}, {"s20s", 4}, {"s15s", 7}} << "Bake"
                                      << "Bottom"
                                      << "Heat up (4/7)";
        // Segment 1 of program 3's first channel: 42914 holds index 9,
        // which has no text.
        QTest::newRow("text missing") << Values{{"s18s", 3}, {"s29s", 1}, {"s20s", 1}, {"s15s", 3}} << "Bake"
                                      << "Top"
                                      << " (1/3)";
        // Channel 0 lands on the channel before the program's: global
        // channel 0, whose segment 4 (42059) names text 0.
        QTest::newRow("no channel") << Values{{"s18s", 3}, {"s29s", 0}, {"s20s", 4}, {"s15s", 7}} << "Bake"
                                    << "" << "Bake (4/7)";
        // Segment 1 of global channel 0 is register 42014, which holds 5. Texts belong to the
        // program, so index 5 is "Soak" here and "Heat up" for program 3. A program with one
        // channel gets no channel line.
        QTest::newRow("one channel") << Values{{"s18s", 1}, {"s29s", 1}, {"s20s", 1}, {"s15s", 7}} << "Dry" << ""
                                     << "Soak (1/7)";
        // The name is read without regard to the table, but without a table entry there is no base
        // to find a segment with, so both lines stay empty.
        QTest::newRow("absent program") << Values{{"s18s", 2}, {"s29s", 1}, {"s20s", 4}, {"s15s", 7}} << "Ghost"
                                        << "" << "";
        // A name that cannot be read looks the same as no program at all.
        QTest::newRow("nameless program") << Values{{"s18s", 4}, {"s29s", 1}, {"s20s", 4}, {"s15s", 7}} << "---"
                                          << "" << "";
        QTest::newRow("no program") << Values{{"s18s", 0}, {"s29s", 2}, {"s20s", 4}, {"s15s", 7}} << "---" << ""
                                    << "";
    }

    void pageZeroFromTheGeneratorData()
    {
        QFETCH(Values, values);
        QFETCH(QString, programBox);
        QFETCH(QString, channelLine);
        QFETCH(QString, segmentLine);
        QVERIFY(prepare());
        // Both 5s lead to a text that prepare() answers, for program 3 here and for program 1
        // below. The 9 has none, which makes the "text missing" row.
        QVERIFY(f->setProgramRegisters(43859, {5}));
        QVERIFY(f->setProgramRegisters(42014, {5}));
        QVERIFY(f->setProgramRegisters(42914, {9}));
        HmiAutoScreen *screen = f->create(HmiAutoScreenProg3::BlockType, Instance);
        QVERIFY(screen);
        refresh(values);
        QCOMPARE(text(screen, "programBox"), programBox);
        QCOMPARE(text(screen, "channelLine"), channelLine);
        QCOMPARE(text(screen, "segmentLine"), segmentLine);
    }

    // A refused register empties the whole segment line, counter included, unlike a missing text,
    // which still leaves " (1/3)". The channel line does not depend on that register and stays.
    void failedSegmentRegisterLeavesTheLineEmpty()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QVERIFY(f->responder().addException(readRequest(43859, 1), 2, 1000));
        refresh({{"s18s", 3}, {"s29s", 2}, {"s20s", 4}, {"s15s", 7}});
        QCOMPARE(text(screen, "segmentLine"), QString());
        QCOMPARE(text(screen, "channelLine"), QStringLiteral("Bottom"));
    }

    // The lock bits, as the rows show them: 0x0040 closes the program box, 0x4000 and 0x8000 the
    // status box, 0x0100 and 0x2000 the preset time, 0x0080 and 0x1000 the preset segment, 0x0800
    // the search. The program box is open only in state 0, the status box only with a program, and
    // the three buttons only outside state 0.
    void statesAndLocks_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("locks");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<bool>("programBox");
        QTest::addColumn<bool>("statusBox");
        // preset time, preset segment, search
        QTest::addColumn<QList<bool>>("buttons");
        const QList<bool> all{true, true, true};
        const QList<bool> none{false, false, false};
        QTest::newRow("reset") << 3 << 0 << 0 << "Reset" << true << true << none;
        // The program box must stay open here, or no program could ever be chosen. The status box
        // waits for one.
        QTest::newRow("reset, no program") << 0 << 0 << 0 << "Reset" << true << false << none;
        QTest::newRow("run") << 3 << 6 << 0 << "Run" << false << true << all;
        QTest::newRow("run, no program") << 0 << 6 << 0 << "Run" << false << false << none;
        QTest::newRow("power on wait") << 3 << 10 << 0 << "PowerOnWait" << false << true << all;
        // A state past the last name, like a negative one, shows no text but counts as not being
        // in reset, so the buttons are enabled.
        QTest::newRow("beyond the states") << 3 << 11 << 0 << "" << false << true << all;
        QTest::newRow("negative") << 3 << -1 << 0 << "" << false << true << all;
        QTest::newRow("program input") << 3 << 0 << 0x0040 << "Reset" << false << true << none;
        QTest::newRow("run input") << 3 << 6 << 0x4000 << "Run" << false << false << all;
        QTest::newRow("reset input") << 3 << 6 << 0x8000 << "Run" << false << false << all;
        QTest::newRow("time value input") << 3 << 6 << 0x0100 << "Run" << false << true
                                          << QList<bool>{false, true, true};
        QTest::newRow("time input") << 3 << 6 << 0x2000 << "Run" << false << true << QList<bool>{false, true, true};
        QTest::newRow("segment value input") << 3 << 6 << 0x0080 << "Run" << false << true
                                             << QList<bool>{true, false, true};
        QTest::newRow("segment input") << 3 << 6 << 0x1000 << "Run" << false << true
                                       << QList<bool>{true, false, true};
        QTest::newRow("search input") << 3 << 6 << 0x0800 << "Run" << false << true
                                      << QList<bool>{true, true, false};
        // 0xffc2 sets bits 6 to 15, among them all the locks above, and leaves 2 in the low bits,
        // where the block's channel count is.
        QTest::newRow("cascaded") << 3 << 6 << 0xffc2 << "Run" << false << false << none;
    }

    void statesAndLocks()
    {
        QFETCH(int, program);
        QFETCH(int, state);
        QFETCH(int, locks);
        QFETCH(QString, stateText);
        QFETCH(bool, programBox);
        QFETCH(bool, statusBox);
        QFETCH(QList<bool>, buttons);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s18s", program}, {"s16s", state}, {"s28s", locks}});
        QCOMPARE(text(screen, "statusBox"), stateText);
        QCOMPARE(screen->findChild<HmiLabel *>(QStringLiteral("programBox"))->isClickable(), programBox);
        QCOMPARE(screen->findChild<HmiLabel *>(QStringLiteral("statusBox"))->isClickable(), statusBox);
        // A widget counts as enabled only if its parents are too, so this covers the page as well
        // as the button.
        const QList<bool> enabled{button(screen, "presetTimeButton")->isEnabled(),
                                  button(screen, "presetSegmentButton")->isEnabled(),
                                  button(screen, "searchButton")->isEnabled()};
        QCOMPARE(enabled, buttons);
        // Checked in each row, as neither state, locks nor a missing program may close the editor.
        QVERIFY(button(screen, "editorButton")->isEnabled());
    }

    // The low bits of s28s are the block's channel count, and only programs with exactly that many
    // channels are offered, after the entry for none. With 2 that is program 3, with 1 program 1,
    // with 0 nothing. Program 3 stays current throughout, so the mark disappears once it is no
    // longer in the list.
    void programPadOffersTheBlocksChannelCount()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s18s", 3}, {"s28s", 0x0002}});
        QCOMPARE(programPad(screen), QStringList({"----=0", "*Bake=3"}));
        refresh({{"s28s", 0x0001}});
        QCOMPARE(programPad(screen), QStringList({"----=0", "Dry=1"}));
        refresh({{"s28s", 0x0000}});
        QCOMPARE(programPad(screen), QStringList({"----=0"}));

        // The choice goes to the selection, not to the current program.
        QVERIFY(f->clearLog());
        // The value chosen is the second argument. Without one nothing may be written, whatever
        // the first one holds.
        QMetaObject::invokeMethod(screen, "slotProgramSelected", Q_ARG(QVariant, QVariant(3)),
                                  Q_ARG(QVariant, QVariant()));
        QVERIFY(f->valueWrites().isEmpty());
        QMetaObject::invokeMethod(screen, "slotProgramSelected", Q_ARG(QVariant, QVariant(3)),
                                  Q_ARG(QVariant, QVariant(1)));
        QCOMPARE(f->valueWrites(), Writes({{"s19s", 1}}));
    }

    // Register 40950 is the change counter. When its value changes, the screen reads the table
    // again and the next program pad marks "no program" once; after that the current program is
    // marked again.
    void changeCounterRereadsTheTableAndResetsTheChoiceOnce()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s18s", 3}, {"s28s", 0x0002}});
        QCOMPARE(prog3()->programTable().numbers, QList<int>({0, 1, 3}));

        // A new program set: the table follows at the next update.
        // Program 4's name cannot be read: an empty entry.
        QVERIFY(f->setProgramRegisters(40000, {1, 2, 2, 2}));
        QVERIFY(f->setProgramRegisters(40950, {7}));
        f->cycle(3);
        QCOMPARE(prog3()->programTable().numbers, QList<int>({0, 1, 2, 3, 4}));
        // Counts 1, 2, 2, 2 add up to bases 0, 1, 3 and 5 behind the entry for no program.
        QCOMPARE(prog3()->programTable().channelBases, QList<int>({0, 0, 1, 3, 5}));
        // Opening the pad uses up the one-time reset, so the order of these two calls matters: the
        // second must mark program 3 again.
        QCOMPARE(programPad(screen), QStringList({"*----=0", "Ghost=2", "Bake=3", "=4"}));
        QCOMPARE(programPad(screen), QStringList({"----=0", "Ghost=2", "*Bake=3", "=4"}));

        // The pad's own read takes a table changed without the counter,
        // and that marks nothing as changed.
        QVERIFY(f->setProgramRegisters(40000, {1, 0, 2, 0}));
        // Programs 2 and 4 disappear although the counter still reads 7, because opening the pad
        // reads the table itself.
        QCOMPARE(programPad(screen), QStringList({"----=0", "*Bake=3"}));
        f->cycle(3);
        QCOMPARE(programPad(screen), QStringList({"----=0", "*Bake=3"}));

        // A counter that cannot be read is 0: a change as well.
        QVERIFY(f->responder().addException(readRequest(40950, 1), 2, 1000));
        // The counter goes from 7 to 0 here, so the reset of the choice comes once more.
        f->cycle(3);
        QCOMPARE(programPad(screen), QStringList({"*----=0", "Bake=3"}));
    }

    // Each entry's value is the number passed to slotStatusSelected when it is chosen. States
    // without a list of their own, such as 1, 8 or -3, offer only the reset.
    void statusPadByState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("locks");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("reset") << 0 << 0 << QStringList{"Run=6", "Stop=4"};
        // Continue has the value 3, the number of the wait state itself, and still carries no
        // mark: this pad does not point out a current entry.
        QTest::newRow("wait") << 3 << 0 << QStringList{"Reset=0", "Continue=3"};
        QTest::newRow("wait, continue wired") << 3 << 0x0200 << QStringList{"Reset=0"};
        QTest::newRow("stop") << 4 << 0 << QStringList{"Run=6", "Reset=0"};
        QTest::newRow("hold") << 5 << 0 << QStringList{"Stop=4", "Reset=0"};
        QTest::newRow("run") << 6 << 0 << QStringList{"Stop=4", "Reset=0"};
        QTest::newRow("preset") << 1 << 0 << QStringList{"Reset=0"};
        QTest::newRow("sync end") << 8 << 0 << QStringList{"Reset=0"};
        QTest::newRow("negative") << -3 << 0 << QStringList{"Reset=0"};
    }

    void statusPadByState()
    {
        QFETCH(int, state);
        QFETCH(int, locks);
        QFETCH(QStringList, entries);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // The program is needed although the pad depends only on state and locks: without one the
        // status box can't be clicked.
        refresh({{"s18s", 3}, {"s16s", state}, {"s28s", locks}});
        click(screen->findChild<HmiLabel *>(QStringLiteral("statusBox")));
        HmiEnumPad *choice = pad(screen);
        QVERIFY(choice);
        QCOMPARE(padEntries(choice), entries);
    }

    // Continue, preset time, preset segment and search are pulses: a 1 is written at once, and a
    // few cycles later all four signals go back to 0 together, also those that were not set. Run,
    // stop and reset are levels on s1s and s0s that stay as written.
    void commandsAndTheirPulse()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s18s", 3}, {"s16s", 3}, {"s30f", 125}});
        QVERIFY(f->clearLog());

        QMetaObject::invokeMethod(screen, "slotStatusSelected", Q_ARG(QVariant, QVariant()),
                                  Q_ARG(QVariant, QVariant(3)));
        button(screen, "presetTimeButton")->click();
        auto *timePad = screen->findChild<HmiNumPad *>();
        QVERIFY(timePad);
        // The pad starts from s30f in seconds: 125 = 2 * 60 + 5.
        QCOMPARE(timePad->text(), QStringLiteral("00:02:05"));
        // Only item 1 is the preset time.
        QMetaObject::invokeMethod(screen, "slotPresetTimeAccepted", Q_ARG(QVariant, QVariant(2)),
                                  Q_ARG(QVariant, QVariant(99)));
        QMetaObject::invokeMethod(screen, "slotPresetTimeAccepted", Q_ARG(QVariant, QVariant(1)),
                                  Q_ARG(QVariant, QVariant(3600)));
        // The order counts: the new time is written before the trigger s2s, so the trigger never
        // goes out ahead of its value. Item 2 with its 99 left no write.
        QCOMPARE(f->valueWrites(), Writes({{"s6s", 1}, {"s37f", 3600.0f}, {"s2s", 1}}));

        QVERIFY(f->clearLog());
        // The pulse must still be standing after three cycles and be gone after six; the six
        // cycles further down show that the reset is not repeated.
        f->cycle(3);
        QVERIFY(f->valueWrites().isEmpty());
        f->cycle(3);
        QCOMPARE(f->valueWrites(), Writes({{"s6s", 0}, {"s2s", 0}, {"s3s", 0}, {"s4s", 0}}));
        QVERIFY(f->clearLog());
        f->cycle(6);
        QVERIFY(f->valueWrites().isEmpty());

        // Run, stop and reset keep their level and start no pulse.
        const QList<QPair<int, Writes>> levels = {{6, {{"s1s", 1}, {"s0s", 0}}},
                                                  {4, {{"s1s", 0}, {"s0s", 0}}},
                                                  {0, {{"s1s", 0}, {"s0s", 1}}},
                                                  {7, {}}};
        for (const auto &level : levels) {
            QVERIFY(f->clearLog());
            QMetaObject::invokeMethod(screen, "slotStatusSelected", Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QVariant(level.first)));
            // Six cycles are long enough for a pulse's reset to show up, as seen above, so its
            // absence from the writes proves that none was started. The 7 is no command and writes
            // nothing.
            f->cycle(6);
            QCOMPARE(f->valueWrites(), level.second);
        }
    }

    void presetSegmentPad()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Program 3 channel 2 is global channel 2: segments 1..3 at 42914 +
        // 900 + 15 (s - 1); segment 2 names text 5, segment 3 is refused.
        QVERIFY(f->setProgramRegisters(43814, {4}));
        // Segment 1 above names text 4, which prepare() does not answer, so the three segments
        // cover an unreadable text, a good one and an unreadable register.
        QVERIFY(f->setProgramRegisters(43829, {5}));
        QVERIFY(f->responder().addException(readRequest(43844, 1), 2, 1000));
        refresh({{"s18s", 3}, {"s29s", 2}, {"s16s", 6}, {"s20s", 2}, {"s15s", 3}});
        button(screen, "presetSegmentButton")->click();
        HmiEnumPad *choice = pad(screen);
        QVERIFY(choice);
        // A missing text leaves "1: " with nothing behind it, while a refused register leaves the
        // bare number. Either way the segment can still be chosen. The mark follows s20s.
        QCOMPARE(padEntries(choice), QStringList({"1: =1", "*2: Heat up=2", "3=3"}));
        delete choice;

        QVERIFY(f->clearLog());
        QMetaObject::invokeMethod(screen, "slotPresetSegmentSelected", Q_ARG(QVariant, QVariant(1)),
                                  Q_ARG(QVariant, QVariant(3)));
        // As with the preset time, the value goes out before its trigger, here s3s.
        QCOMPARE(f->valueWrites(), Writes({{"s38f", 3.0f}, {"s3s", 1}}));

        // No segments: an empty list; a program not in the table: numbers only.
        refresh({{"s15s", 0}});
        // Without segments the pad still opens, just with no entries.
        button(screen, "presetSegmentButton")->click();
        QVERIFY(pad(screen));
        QCOMPARE(padEntries(pad(screen)), QStringList());
        delete pad(screen);
        refresh({{"s18s", 2}, {"s15s", 2}});
        button(screen, "presetSegmentButton")->click();
        // Without a table entry there is no register to look up, so the list is made from s15s
        // alone. The mark is on 2 because s20s still has its value from the first refresh.
        QCOMPARE(padEntries(pad(screen)), QStringList({"1=1", "*2=2"}));
    }

    // The button itself only opens the question. Answer 0 must write nothing, not even some cycles
    // later; answer 1 starts the search pulse on s4s.
    void searchAsksFirst()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        refresh({{"s18s", 3}, {"s16s", 6}});
        QVERIFY(f->clearLog());
        button(screen, "searchButton")->click();
        QVERIFY(screen->findChild<HmiMessageBox *>());
        QMetaObject::invokeMethod(screen, "slotSearchAccepted", Q_ARG(int, 0));
        f->cycle(6);
        QVERIFY(f->valueWrites().isEmpty());
        QMetaObject::invokeMethod(screen, "slotSearchAccepted", Q_ARG(int, 1));
        QCOMPARE(f->valueWrites(), Writes({{"s4s", 1}}));
    }

    // With s18s at 0 and the state in reset the other three buttons of the page are disabled, so
    // this is the case in which only the editor can be opened.
    void editorOpensOnTheCurrentProgram()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Reset and no program: the editor stays available.
        refresh({{"s18s", 0}, {"s16s", 0}});
        button(screen, "editorButton")->click();
        auto *editor = screen->findChild<HmiProgramSelectWidget *>();
        QVERIFY(editor);
        // True only if the widget and all its parents are shown, so a widget merely created would
        // not pass.
        QVERIFY(editor->isVisible());
    }
};

ZEB_TEST_CLASS(TestHmiProg3Screen)

#include "tst_hmiprog3screen.moc"
