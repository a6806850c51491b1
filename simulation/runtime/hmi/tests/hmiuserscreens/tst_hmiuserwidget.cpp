// The user screens: the build of a screen from the HMI file's elements, the
// bindings and the values of every cycle, and what a press or release of a
// control does, against the python3 responder playing the runtime.

#include "hmiautoscreen.h"
#include "hmiclient.h"
#include "hmitreewidget.h"
#include "qoxfile_p.h"
#include "hmidataclient.h"
#include "hmienumpad.h"
#include "hmilanguage.h"
#include "hmilanguagepad.h"
#include "hmilevelbox.h"
#include "hmimainwindow2.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipasswordscreen.h"
#include "hmiprogramselectwidget.h"
#include "hmirecords.h"
#include "hmiresponder.h"
#include "hmiuserwidget.h"
#include "userscreensfixture.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <memory>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// One property keeps several values side by side, such as its parameter value, its bindings and
// its last cycle value. The role picks which of them is read.
QVariant role(HmiControlClass *control, const char *key, int role)
{
    return control->propertyValue(QString::fromLatin1(key), role);
}

// Types a text on a pad and presses OK.
void type(HmiNumPad *pad, const QString &text)
{
    // The keys go straight to the pad's slot, one character per call as its buttons would send
    // them, so no button has to be found on the screen.
    for (const QChar c : text)
        pad->slotButtonReleased(QString(c));
    pad->slotButtonReleased(QStringLiteral("OK"));
}

// Presses and releases a control with the mouse; the slots run queued.
void click(QWidget *control)
{
    QTest::mousePress(control, Qt::LeftButton);
    // The slots of the press must run before the release is sent. Otherwise a test would see both
    // at once and not the state between them.
    QCoreApplication::processEvents();
    QTest::mouseRelease(control, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Values of the writes to comm entry n (HMI area 2048 and on).
int entryAddress(int n)
{
    // Screen 1's entries: AInput 2, DInput 1, AOutput 2, AOutput 2, DInput 1, DOutput 1.
    static const int sizes[] = {2, 1, 2, 2, 1, 1};
    // Analog entries take two registers and digital ones take one, so an entry starts behind the
    // sizes of all those before it. Entry 5 is at 2048 + 2 + 1 + 2 + 2 + 1 = 2056.
    int address = 2048;
    for (int i = 0; i < n; ++i)
        address += sizes[i];
    return address;
}

} // namespace

// Each test shows one of three fixture screens on a fresh user widget, feeds it cycle values with
// updateScreen() or works its controls, and compares the controls' roles with the writes the
// responder recorded. Tests that need other screens load their own project and must load the
// common one again at the end, since the project is shared by all tests.
class TestHmiUserWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpDisplay(QStringLiteral("HmiUserFixtureControls"));
        QVERIFY(loadProject(screenRecords(testScreens())));
        // The out-of-range rows rely on this count: with three screens, 4 is the first number too
        // high.
        QCOMPARE(hmiScreenCount(), 3);
    }
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // loginLevel() and levelBoxWithoutLogin() set this value to 1, which turns the password
        // mode on. It is reset here so that the other tests run without it.
        hmiElementSetValue(systemElementIndex(), 8, 0);
        QVERIFY(setLevels(0, 0));
        // languageControl() and languageChange() leave language 1 behind, and the German texts
        // need language 0.
        HmiLanguage::instance()->setLanguage(0);
        m_screen.reset(new QWidget);
        m_screen->resize(320, 240);
        // The parent owns the widget. m_user is valid only until cleanup() deletes the parent, and
        // the next init() replaces it.
        m_user = new HmiUserWidget(m_screen.get());
        m_screen->show();
        // Last step, so that a test finds only its own writes.
        QVERIFY(m_responder().clear());
    }
    void cleanup()
    {
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void outOfRangeKeepsTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("0") << 0;
        QTest::newRow("count + 1") << 4;
        QTest::newRow("negative") << -1;
    }
    // A refused number returns 0 before anything is torn down: the same control objects stay, and
    // the command that clears the runtime's tables is not sent. If it were, the screen would stay
    // up with its bindings gone.
    void outOfRangeKeepsTheScreen()
    {
        QFETCH(int, screen);
        QCOMPARE(m_user->showScreen(1), 1);
        const QList<HmiControlClass *> controls = m_user->controls();
        QVERIFY(m_responder().clear());
        QCOMPARE(m_user->showScreen(screen), 0);
        QCOMPARE(m_user->currentScreen(), 1);
        QCOMPARE(m_user->controls(), controls);
        QVERIFY(commandWrites(6106).isEmpty());
    }

    void buildReadsEveryRowType()
    {
        // Each call covers one message, and the test fails if an announced message does not come.
        // The two calls therefore also check that the message appears twice.
        QTest::ignoreMessage(QtDebugMsg, "### error in type 2");
        QTest::ignoreMessage(QtDebugMsg, "### error in type 2");
        QCOMPARE(m_user->showScreen(1), 1);
        QCOMPARE(m_user->backgroundColor(), QColor(0x10, 0x20, 0x30, 0xFF));
        QCOMPARE(m_user->backgroundPicture(), 1);
        // The element no library makes is left out.
        const QList<HmiControlClass *> controls = m_user->controls();
        // The positions in this list are those of the controls really made, so they do not match
        // the element positions in the file once an element is left out.
        QCOMPARE(controls.size(), 3);
        HmiControlClass *c = controls.at(0);
        QCOMPARE(c->geometry(), QRect(10, 10, 100, 30));
        QCOMPARE(role(c, "paraText", HmiControlClass::ValueRole).toString(), QStringLiteral("Hallo"));
        QCOMPARE(role(c, "paraTexts", HmiControlClass::ValueRole).toStringList(),
                 (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
        QCOMPARE(role(c, "paraColor", HmiControlClass::ValueRole).value<QColor>(), QColor(0x11, 0x22, 0x33, 0xFF));
        // Qt 4 font text, 10 pt: 10 * 165 / 128 = 12 pixels; Qt 5, 12 pt: 15.
        const QFont font = role(c, "paraFont", HmiControlClass::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        // The result is cut, not rounded: 12.89 gives 12, and 15.47 in the next check gives 15.
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(role(controls.at(1), "paraFont", HmiControlClass::FontRole).value<QFont>().pixelSize(), 15);
        QCOMPARE(role(controls.at(1), "paraFont", HmiControlClass::FontRole).value<QFont>().weight(), 75);
        QCOMPARE(role(c, "paraImage", HmiControlClass::ImageRole).value<QPixmap>().size(), QSize(320, 240));
        QVERIFY(role(controls.at(1), "paraImage", HmiControlClass::ImageRole).value<QPixmap>().isNull());
        // The high word 1 and the low word 2 make 65536 + 2.
        QCOMPARE(role(c, "paraLong", HmiControlClass::ValueRole).toInt(), 65538);
        // Words 0xFFFF, 0xFFFE: high word first.
        QCOMPARE(role(controls.at(1), "paraLong", HmiControlClass::ValueRole).toInt(), -2);
        QCOMPARE(role(c, "paraFloat", HmiControlClass::ValueRole).toFloat(), 1.0f);
        QCOMPARE(role(controls.at(1), "paraFloat", HmiControlClass::ValueRole).toFloat(), -2.0f);
        QCOMPARE(role(c, "paraEnum", HmiControlClass::ValueRole).toInt(), 5);
        // The Int row takes no value: the last row still gets its own.
        QCOMPARE(role(c, "paraLast", HmiControlClass::ValueRole).toInt(), 77);
        QCOMPARE(role(controls.at(1), "paraLast", HmiControlClass::ValueRole).toInt(), 88);
        // Bindings in registration order; negative instance or code: none.
        QCOMPARE(role(c, "inpValue", HmiControlClass::InputRole).toInt(), 0);
        // An input has no output binding, and -1 stands for none.
        QCOMPARE(role(c, "inpValue", HmiControlClass::OutputRole).toInt(), -1);
        QCOMPARE(role(c, "inpBit", HmiControlClass::InputRole).toInt(), 1);
        // The output is bound for reading as well, with the same entry under both roles. This is
        // how the control can show the value the runtime holds.
        QCOMPARE(role(c, "outVar", HmiControlClass::InputRole).toInt(), 2);
        QCOMPARE(role(c, "outVar", HmiControlClass::OutputRole).toInt(), 2);
        QCOMPARE(role(controls.at(1), "inpValue", HmiControlClass::InputRole).toInt(), -1);
        QCOMPARE(role(controls.at(1), "inpBit", HmiControlClass::InputRole).toInt(), -1);
        // The two unbound inputs of this control take no entry, so its output follows directly on
        // entries 0 to 2 of the first control.
        QCOMPARE(role(controls.at(1), "outVar", HmiControlClass::OutputRole).toInt(), 3);
        HmiControlClass *button = controls.at(2);
        // For a screen output the roles hold no entry numbers: the output role has the kind 700
        // and the input role the target, user screen 2.
        QCOMPARE(role(button, "outScreen", HmiControlClass::OutputRole).toInt(), 700);
        QCOMPARE(role(button, "outScreen", HmiControlClass::InputRole).toInt(), 2);
        QVERIFY(c->textCallback && c->valueCallback);
        // The format asks for a point, but the number is shown with the comma of the German locale
        // set in init().
        QCOMPARE(c->formatText(QStringLiteral("%.1f"), 2.5f), QStringLiteral("2,5"));
        // The runtime saw: the tables cleared, then each entry as
        // [6108][7][1][entry][register][size][instance][kind][number + 1].
        QCOMPARE(commandWrites(6106).size(), 1);
        const QList<QByteArray> entries = commandWrites(6108);
        QCOMPARE(entries.size(), 6);
        // Counts in words from the start of the command, so word 3 is the entry and words 4 to 8
        // are the register, size, instance, kind and number + 1.
        auto word = [](const QByteArray &b, int i) { return int(quint8(b.at(2 * i)) << 8 | quint8(b.at(2 * i + 1))); };
        // Each register is the one before plus its size: 2048 + 2 = 2050, 2050 + 1 = 2051, and so
        // on. A wrong size would shift all the entries that follow.
        const int expected[][5] = {{2048, 2, 5, 3, 2}, {2050, 1, 5, 2, 3}, {2051, 2, 5, 4, 4},
                                   {2053, 2, 5, 1, 5}, {2055, 1, 5, 2, 6}, {2056, 1, 5, 4, 7}};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(word(entries.at(i), 3), i);
            for (int k = 0; k < 5; ++k)
                QCOMPARE(word(entries.at(i), 4 + k), expected[i][k]);
        }
        // Register 251 gets the number of the screen once it is built.
        QCOMPARE(shortWrites(251), QList<int>{1});
    }

    void paint_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QColor>("color");
        // Screen 1 draws picture 1 (#336699, 320 x 240) over its colour.
        QTest::newRow("picture") << 1 << QColor(0x33, 0x66, 0x99);
        QTest::newRow("colour") << 2 << QColor(Qt::white);
        QTest::newRow("before a screen") << 0 << QColor(128, 128, 128);
    }
    void paint()
    {
        QFETCH(int, screen);
        QFETCH(QColor, color);
        // Screen 0 stands for no call at all: the widget then paints the grey it has before its
        // first screen.
        if (screen > 0)
            QCOMPARE(m_user->showScreen(screen), 1);
        const QImage image = m_user->grab().toImage();
        QCOMPARE(image.size(), QSize(320, 240));
        // A corner no control covers.
        QCOMPARE(image.pixelColor(310, 230), color);
    }

    // Unlike a number out of range, this 0 comes from a build that had begun: screen 3 is already
    // the current one and the control made before the system element stays. Its number is not
    // written to register 251.
    void systemElementStopsTheBuild()
    {
        QCOMPARE(m_user->showScreen(3), 0);
        QCOMPARE(m_user->controls().size(), 1);
        QCOMPARE(m_user->currentScreen(), 3);
        QVERIFY(shortWrites(251).isEmpty());
    }

    // The position in the list is the entry number. The first cycle sets the output from entry 2
    // (7) and then from its output binding 4 (9), so 9 remains. Later cycles use entry 2 alone, so
    // the second one gives 8 and not 10.
    void cycleValues()
    {
        QCOMPARE(m_user->showScreen(1), 1);
        HmiControlClass *c = m_user->controls().at(0);
        // A second binding of the output row, to tell the two apart.
        c->setPropertyValue(QStringLiteral("outVar"), 4, HmiControlClass::OutputRole);
        // Compared by difference, so updates made while the screen was built do not count.
        const int updates = c->property("updates").toInt();
        m_user->updateScreen({1.5f, 1, 7.0f, 3.0f, 9.0f});
        QCOMPARE(role(c, "inpValue", HmiControlClass::CurrentRole).toFloat(), 1.5f);
        QCOMPARE(role(c, "inpBit", HmiControlClass::CurrentRole).toFloat(), 1.0f);
        // First cycle: the output's own binding, then its second one.
        QCOMPARE(role(c, "outVar", HmiControlClass::SetRole).toFloat(), 9.0f);
        QCOMPARE(c->property("updates").toInt(), updates + 1);
        m_user->updateScreen({2.5f, 0, 8.0f, 3.0f, 10.0f});
        QCOMPARE(role(c, "inpValue", HmiControlClass::CurrentRole).toFloat(), 2.5f);
        QCOMPARE(role(c, "outVar", HmiControlClass::SetRole).toFloat(), 8.0f);
        // Bindings beyond the values received are left alone.
        m_user->updateScreen({4.0f});
        QCOMPARE(role(c, "inpValue", HmiControlClass::CurrentRole).toFloat(), 4.0f);
        QCOMPARE(role(c, "inpBit", HmiControlClass::CurrentRole).toFloat(), 0.0f);
        QCOMPARE(role(c, "outVar", HmiControlClass::SetRole).toFloat(), 8.0f);
        QCOMPARE(c->property("updates").toInt(), updates + 3);
    }

    // A momentary control writes 1 on the press and 0 on the release. A latching one writes once
    // on the press, and its release adds nothing.
    void digitalOutputs_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<int>>("afterPress");
        QTest::addColumn<QList<int>>("afterRelease");
        // Screen 1's button: entry 5; screen 2's switch: entry 1 (2049).
        QTest::newRow("momentary") << 1 << 2 << entryAddress(5) << QList<int>{1} << QList<int>{1, 0};
        QTest::newRow("latching") << 2 << 0 << 2049 << QList<int>{1} << QList<int>{1};
    }
    void digitalOutputs()
    {
        QFETCH(int, screen);
        QFETCH(int, control);
        QFETCH(int, address);
        QFETCH(QList<int>, afterPress);
        QFETCH(QList<int>, afterRelease);
        QCOMPARE(m_user->showScreen(screen), 1);
        QWidget *c = m_user->controls().at(control);
        // Building the screen writes too, so the record is emptied before the press.
        QVERIFY(m_responder().clear());
        QTest::mousePress(c, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(address), afterPress);
        QTest::mouseRelease(c, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The record still holds the press, so the expected list is the whole sequence and not
        // just the write of the release.
        QCOMPARE(shortWrites(address), afterRelease);
    }

    void lockedControl()
    {
        QCOMPARE(m_user->showScreen(1), 1);
        HmiControlClass *button = m_user->controls().at(2);
        // inpLock is entry 4.
        m_user->updateScreen({0, 0, 0, 0, 1.0f, 0});
        QVERIFY(button->isLocked());
        QVERIFY(m_responder().clear());
        QTest::mousePress(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The control already refuses the mouse press. Calling the slot directly checks that the
        // widget refuses it on its own account too.
        m_user->slotControlPressed(button);
        QVERIFY(shortWrites(entryAddress(5)).isEmpty());
        // A release of a locked momentary control ends its output, nothing else.
        m_user->slotControlReleased(button);
        QCOMPARE(shortWrites(entryAddress(5)), QList<int>{0});
        QCOMPARE(m_user->currentScreen(), 1);
        // The user is told why nothing happens: the slot opens a message box as a child of the
        // user widget.
        m_user->slotControlLocked(button);
        auto *box = m_user->findChild<HmiMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
    }

    // An ordinary release of this button also changes to screen 2, as screenOutputs() shows. A
    // release caused by hiding must end the output, or it would stay on in the runtime, but it
    // must not count as a completed click.
    void hiddenPressEndsOnlyTheOutput()
    {
        QCOMPARE(m_user->showScreen(1), 1);
        HmiControlClass *button = m_user->controls().at(2);
        QTest::mousePress(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_responder().clear());
        // Hidden while pressed: the base reports a release.
        button->setVisible(false);
        // The release is reported through the queue, so its write comes only when the events are
        // processed.
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(entryAddress(5)), QList<int>{0});
        QCOMPARE(m_user->currentScreen(), 1);
    }

    void screenOutputs()
    {
        QCOMPARE(m_user->showScreen(1), 1);
        // Back on the first screen: nothing.
        m_user->showScreen(2);
        m_user->showScreen(1);
        QCOMPARE(m_user->previousScreen(), 2);
        m_user->showScreen(1);
        // Showing the current screen again counts as a change, and the screen becomes its own
        // previous one.
        QCOMPARE(m_user->previousScreen(), 1);
        click(m_user->controls().at(2));
        QCOMPARE(m_user->currentScreen(), 2);
        QCOMPARE(m_user->previousScreen(), 1);
        // Kind 0, target -1: back to the previous screen.
        click(m_user->controls().at(0));
        QCOMPARE(m_user->currentScreen(), 1);
        // A second widget that has shown just one screen has 0 as its previous screen. The back
        // control then has nowhere to go and leaves screen 2 in place.
        HmiUserWidget first(m_screen.get());
        QCOMPARE(first.showScreen(2), 1);
        QCOMPARE(first.previousScreen(), 0);
        click(first.controls().at(0));
        QCOMPARE(first.currentScreen(), 2);
    }

    // The code must be that of the level asked for. A higher level's code does not open the screen
    // either: 3333 stays on screen 2 just as 1111 does.
    void accessCode_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("screen");
        QTest::newRow("level 2's code") << "2222" << 3;
        QTest::newRow("level 3's code") << "3333" << 2;
        QTest::newRow("level 1's code") << "1111" << 2;
    }
    void accessCode()
    {
        QFETCH(QString, entry);
        QFETCH(int, screen);
        QCOMPARE(m_user->showScreen(2), 1);
        click(m_user->controls().at(1));
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        // Asking for the code must not change the screen yet. That happens only after OK on the
        // pad.
        QCOMPARE(m_user->currentScreen(), 2);
        type(pad, entry);
        QCoreApplication::processEvents();
        QCOMPARE(m_user->currentScreen(), screen);
    }

    // The current level is 1 and the control needs 2, so checkLevel2() returns true, meaning that
    // access is refused, and opens the level box.
    void loginLevel()
    {
        hmiElementSetValue(systemElementIndex(), 8, 1);
        QCOMPARE(hmiPasswordMode(), 1);
        QVERIFY(setLevels(0, 1));
        QCOMPARE(m_user->showScreen(2), 1);
        HmiControlClass *c = m_user->controls().at(6);
        QCOMPARE(c->level2(), 2);
        QVERIFY(m_responder().clear());
        QVERIFY(c->checkLevel2());
        QPointer<HmiLevelBox> box = m_user->levelBox();
        QVERIFY(box);
        // A second refusal while the box is open must not put another box on top of it.
        QVERIFY(c->checkLevel2());
        QCOMPARE(m_user->findChildren<HmiLevelBox *>().size(), 1);
        // The press is not taken, and a press the base passed writes nothing.
        QTest::mousePress(c, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!c->pressed);
        // Calls the slot as if the control had let the press through, which shows that the widget
        // checks the level itself before it writes.
        m_user->slotControlPressed(c);
        QVERIFY(shortWrites(2048 + 6).isEmpty());
        QVERIFY(m_responder().writes().isEmpty());
        m_user->slotLevelPasswordDone(0);
        QVERIFY(!m_user->levelBox());
        // At the needed level the control works.
        QVERIFY(setLevels(0, 2));
        QVERIFY(!c->checkLevel2());
    }

    // With the flag set no login is offered, as on the password screen, so the box has an OK
    // button in place of the login button.
    void levelBoxWithoutLogin()
    {
        hmiElementSetValue(systemElementIndex(), 8, 1);
        QVERIFY(setLevels(0, 0, true));
        QCOMPARE(m_user->showScreen(2), 1);
        QVERIFY(m_user->controls().at(6)->checkLevel2());
        HmiLevelBox *box = m_user->levelBox();
        QVERIFY(box);
        // isVisibleTo() asks whether the button would show if the box did, so the result does not
        // depend on the box being on screen.
        QVERIFY(box->findChild<QWidget *>(QStringLiteral("buttonOk"))->isVisibleTo(box));
        QVERIFY(!box->findChild<QWidget *>(QStringLiteral("buttonLogin"))->isVisibleTo(box));
    }

    // A pad opens with the control's last cycle value, so updateScreen() has to come before the
    // clicks. The value entered is found in the control's set role without another cycle.
    void padsOfOutputs()
    {
        QCOMPARE(m_user->showScreen(2), 1);
        m_user->updateScreen({0, 0, 42.0f, 3600.0f, 20.0f, 0});
        QVERIFY(m_responder().clear());
        // The number editor: entry 2 (2050).
        click(m_user->controls().at(2));
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("42,0"));
        // The pad adds to the text it shows, so the four characters of "42,0" are deleted before
        // the new number is typed.
        pad->slotButtonReleased(QStringLiteral("DEL"));
        pad->slotButtonReleased(QStringLiteral("DEL"));
        pad->slotButtonReleased(QStringLiteral("DEL"));
        pad->slotButtonReleased(QStringLiteral("DEL"));
        type(pad, QStringLiteral("75"));
        QCoreApplication::processEvents();
        QCOMPARE(role(m_user->controls().at(2), "outVar", HmiControlClass::SetRole).toFloat(), 75.0f);
        // The select: a choice pad with the control's values and texts.
        click(m_user->controls().at(4));
        auto *choice = m_user->findChild<HmiEnumPad *>();
        QVERIFY(choice);
        QCOMPARE(choice->count(), 3);
        // The argument is the value of the choice and not its row: there are three choices, and 30
        // is what the control takes over.
        choice->slotItemClicked(30);
        QCoreApplication::processEvents();
        QCOMPARE(role(m_user->controls().at(4), "outVar", HmiControlClass::SetRole).toInt(), 30);
        QVERIFY(!m_responder().writes().isEmpty());
    }

    // A time is held in seconds. 3725 is 1 * 3600 + 2 * 60 + 5 and is shown as 01:02:05, and the
    // entry 01:30:00 goes back as 5400.
    void timeEntry()
    {
        QCOMPARE(m_user->showScreen(2), 1);
        m_user->updateScreen({0, 0, 0, 3725.0f, 0, 0});
        QVERIFY(m_responder().clear());
        click(m_user->controls().at(3));
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("01:02:05"));
        // One DEL for each of the eight characters, the colons included.
        for (int i = 0; i < 8; ++i)
            pad->slotButtonReleased(QStringLiteral("DEL"));
        type(pad, QStringLiteral("01:30:00"));
        QCoreApplication::processEvents();
        // Entry 3 is analog: the float 5400 at 2052.
        const auto writes = m_responder().writes();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).first, 2052);
        float value;
        const QByteArray bytes = writes.at(0).second;
        // The bytes arrive with the highest first. Putting them together by shifts gives the same
        // bits whatever the byte order of the machine, and the copy below reads them as a float
        // without a pointer cast.
        const quint32 bits = quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16
                             | quint32(quint8(bytes[2])) << 8 | quint8(bytes[3]);
        std::memcpy(&value, &bits, 4);
        QCOMPARE(value, 5400.0f);
        QCOMPARE(role(m_user->controls().at(3), "outVar", HmiControlClass::SetRole).toFloat(), 5400.0f);
    }

    void languageControl()
    {
        QCOMPARE(m_user->showScreen(2), 1);
        click(m_user->controls().at(5));
        auto *pad = m_user->findChild<HmiLanguagePad *>();
        QVERIFY(pad);
        // The pad's slot is called directly with language 1, so the test does not depend on how
        // the pad lays out its choices.
        m_user->slotLanguageDone(0, 1);
        QCOMPARE(HmiLanguage::instance()->currentLanguage(), 1);
    }

    // refreshTexts() reads the texts into the existing controls and does not build the screen
    // again. A rebuild would register the bindings anew, which the empty record at the end rules
    // out.
    void languageChange()
    {
        QCOMPARE(m_user->showScreen(1), 1);
        QVERIFY(m_responder().clear());
        HmiLanguage::instance()->setLanguage(1);
        m_user->refreshTexts();
        const QList<HmiControlClass *> controls = m_user->controls();
        QCOMPARE(role(controls.at(0), "paraText", HmiControlClass::ValueRole).toString(), QStringLiteral("Hello"));
        QCOMPARE(role(controls.at(0), "paraTexts", HmiControlClass::ValueRole).toStringList(),
                 (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        // After the element without control: its own element's texts.
        QCOMPARE(role(controls.at(1), "paraText", HmiControlClass::ValueRole).toString(), QStringLiteral("Red"));
        QCOMPARE(role(controls.at(1), "paraTexts", HmiControlClass::ValueRole).toStringList(),
                 QStringList{QStringLiteral("Green")});
        // Still 1 after the language change: the controls were not loaded a second time.
        QCOMPARE(controls.at(0)->property("loaded").toInt(), 1);
        // Bindings and other values stay; nothing is registered.
        QCOMPARE(role(controls.at(1), "outVar", HmiControlClass::OutputRole).toInt(), 3);
        QCOMPARE(role(controls.at(0), "paraLast", HmiControlClass::ValueRole).toInt(), 77);
        QVERIFY(m_responder().writes().isEmpty());
    }

    void childScreens()
    {
        QCOMPARE(m_user->showScreen(2), 1);
        QVERIFY(m_responder().clear());
        QTest::ignoreMessage(QtDebugMsg, "call password dialog");
        click(m_user->controls().at(7));
        auto *password = m_user->findChild<HmiPasswordScreen *>();
        QVERIFY(password);
        QVERIFY(password->isVisible());
        password->close();
        // A closed child screen is deleted through the event queue. Without this call it would
        // still exist when the next check looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<HmiControlClass *> before = m_user->controls();
        // The program selection; closing it builds the screen again.
        click(before.at(6));
        QPointer<HmiProgramSelectWidget> programs = m_user->findChild<HmiProgramSelectWidget *>();
        QVERIFY(programs);
        // Emptied while the program selection is open, so the single 6106 command counted below
        // can only come from the rebuild after its closing.
        QVERIFY(m_responder().clear());
        programs->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!programs);
        QCOMPARE(m_user->currentScreen(), 2);
        QCOMPARE(commandWrites(6106).size(), 1);
        // Other pointers show that the controls were really made anew and not just refreshed.
        QVERIFY(m_user->controls() != before);
        QCOMPARE(m_user->controls().size(), 10);
    }

    void blockAndMenuScreens()
    {
        // The fixture screen library of the menu tests plays a block screen.
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("plugins")));
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libHmiFixtureScreens.so"),
                            program.filePath(QStringLiteral("plugins/libHmiFixtureScreens.so"))));
        QFile conf(program.filePath(QStringLiteral("HMI.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Maps the number 100 to the fixture library, which the click on the block control needs
        // to find its screen.
        conf.write("[AutoScreenLibraries]\n100=HmiFixtureScreens\n");
        conf.close();
        QoxFilePrivate::setProgramDirectoryForTests(program.path());
        QCOMPARE(m_user->showScreen(2), 1);
        click(m_user->controls().at(8));
        QPointer<HmiAutoScreen> block = m_user->findChild<HmiAutoScreen *>();
        // Put back before the checks, because a failing check leaves the test at once and would
        // leave the override to the tests that follow.
        QoxFilePrivate::setProgramDirectoryForTests(QString());
        QVERIFY(block);
        QCOMPARE(block->instance(), 9);
        QVERIFY(block->isVisible());
        QVERIFY(m_responder().clear());
        const QList<HmiControlClass *> before = m_user->controls();
        block->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!block);
        // Closing it built the user screen again, bindings included.
        QCOMPARE(commandWrites(6106).size(), 1);
        QVERIFY(m_user->controls() != before);
        QCOMPARE(m_user->currentScreen(), 2);
        // Kind 0, target 3: the menu tree at root 3.
        click(m_user->controls().at(9));
        QPointer<HmiTreeWidget> tree = m_user->findChild<HmiTreeWidget *>();
        QVERIFY(tree);
        QVERIFY(m_responder().clear());
        tree->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tree);
        // The menu tree follows the same rule as the block screen: closing it builds the user
        // screen again, once.
        QCOMPARE(commandWrites(6106).size(), 1);
    }

    // The device's value of a time control is shown as a time: values no
    // int holds (or no number at all) must not turn into any int the
    // conversion happens to give.
    void timeOfDamagedValues_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << QStringLiteral("00:00:00");
        // Values too large are held at the highest int, 2147483647 seconds, which is 596523 * 3600
        // + 14 * 60 + 7. A value that is not a number counts as 0.
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << QStringLiteral("596523:14:07");
        QTest::newRow("above int") << 1e10f << QStringLiteral("596523:14:07");
        QTest::newRow("fraction cut") << 3725.9f << QStringLiteral("01:02:05");
    }
    void timeOfDamagedValues()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(m_user->showScreen(2), 1);
        // The time control is bound to entry 3, so the value stands in the fourth place.
        m_user->updateScreen({0, 0, 0, value, 0, 0});
        click(m_user->controls().at(3));
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), text);
    }

    // A momentary button whose screen output row comes before its output:
    // leaving the screen (or asking for the code) must still end the output.
    void momentaryBeforeScreenChange_data()
    {
        // With code level 2 the click opens the code pad and stays on screen 1. Without a code the
        // same click ends on screen 2.
        QTest::addColumn<int>("codeLevel");
        QTest::addColumn<int>("screenAfter");
        QTest::newRow("without code") << 0 << 2;
        QTest::newRow("code pad") << 2 << 1;
    }
    void momentaryBeforeScreenChange()
    {
        QFETCH(int, codeLevel);
        QFETCH(int, screenAfter);
        // x, y, width, height, code level, login level, no lock binding,
        // screen output to user screen 2, output instance 0 number 5.
        const QList<int> button{0, 0, 50, 50, codeLevel, 0, -1, -1, 700, 2, 0, 5};
        // The second screen is there because the button's target 2 has to exist.
        QList<Screen> screens{Screen{{0xFF00, 0, 0}, {Element{716, button}}},
                              Screen{{0xFF00, 0, 0}, {Element{716, {}}}}};
        QVERIFY(loadProject(screenRecords(screens)));
        // A widget of its own shows the project just loaded. The one made by init() has shown no
        // screen in this test.
        HmiUserWidget user(m_screen.get());
        user.show();
        QCOMPARE(user.showScreen(1), 1);
        QVERIFY(m_responder().clear());
        click(user.controls().at(0));
        // The only bound row is the output, which makes it entry 0 at 2048. The 0 must be written
        // although the release also tears down the screen or opens the pad; without it the output
        // would stay on.
        QCOMPARE(shortWrites(2048), (QList<int>{1, 0}));
        QCOMPARE(user.currentScreen(), screenAfter);
        QCOMPARE(user.findChildren<HmiNumPad *>().size(), codeLevel > 0 ? 1 : 0);
        // Loads the common screens again for the tests that follow.
        QVERIFY(loadProject(screenRecords(testScreens())));
    }

    void damagedScreens_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entries");
        // The control that shows every row type, fed damaged values; a
        // column past the element reads 0, so instance 0 binds.
        QTest::newRow("no values") << QList<int>{} << QStringLiteral("Hallo") << 3;
        QTest::newRow("cut after the text") << QList<int>{0, 0, 10, 10, 0} << QStringLiteral("Hallo") << 3;
        QTest::newRow("huge list count") << QList<int>{0, 0, 10, 10, 0, 32767} << QStringLiteral("Hallo") << 3;
        QTest::newRow("text index out of range") << QList<int>{0, 0, 10, 10, 30000} << QStringLiteral("<NULL>") << 3;
        QTest::newRow("negative text index") << QList<int>{0, 0, 10, 10, -5} << QStringLiteral("<NULL>") << 3;
        // The list count is 0 here, so the values after it stand at fixed places. The row sets a
        // picture number below zero and output kinds with many bits set, and all three bindings
        // are still made.
        QTest::newRow("no font, negative picture, every kind bit")
            << QList<int>{0, 0, 10, 10, 0, 0, 0, 0, 7, -3, 0, 0, 0, 0, 0, 5, 0x7FFF, 5, 0xFFF, 0, 0}
            << QStringLiteral("Hallo") << 3;
        // With each instance or code negative no row is bound, so the screen is built without a
        // single entry.
        QTest::newRow("negative instances and codes")
            << QList<int>{0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, -32768, -32768}
            << QStringLiteral("Hallo") << 0;
    }
    void damagedScreens()
    {
        QFETCH(QList<int>, values);
        QFETCH(QString, text);
        QFETCH(int, entries);
        QList<Screen> screens{Screen{{0xFF00, 0, -1}, {Element{703, values}}}};
        QVERIFY(loadProject(screenRecords(screens)));
        HmiUserWidget user(m_screen.get());
        QCOMPARE(user.showScreen(1), 1);
        QCOMPARE(user.controls().size(), 1);
        QCOMPARE(role(user.controls().at(0), "paraText", HmiControlClass::ValueRole).toString(), text);
        // The control has two inputs and one output, so three entries mean that each row was
        // reached in spite of the damaged values before it.
        QCOMPARE(HmiDataClient::instance()->count(), entries);
        QVERIFY(loadProject(screenRecords(testScreens())));
    }

    // A screen counts as soon as one of the screens starts with an element other than the system
    // element. An unknown type counts as well, although no control can be made from it.
    void screensExist_data()
    {
        QTest::addColumn<QList<int>>("firstTypes");
        QTest::addColumn<bool>("exist");
        QTest::newRow("a control") << QList<int>{703} << true;
        QTest::newRow("system element only") << QList<int>{799} << false;
        QTest::newRow("empty screen") << QList<int>{-1} << false;
        QTest::newRow("empty, then a control") << QList<int>{-1, 705} << true;
        QTest::newRow("unknown type") << QList<int>{999} << true;
    }
    void screensExist()
    {
        QFETCH(QList<int>, firstTypes);
        QFETCH(bool, exist);
        QList<Screen> screens;
        // A negative number in the data is no element type but stands for a screen without
        // elements.
        for (int t : firstTypes)
            screens.append(t < 0 ? Screen{{0, 0, 0}, {}} : Screen{{0, 0, 0}, {Element{t, {0, 0, 10, 10}}}});
        QVERIFY(loadProject(screenRecords(screens)));
        QCOMPARE(hmiUserScreensExist(), exist);
        // createOnWindow() returns null if there are no user screens. Made without a parent, the
        // widget has no other owner, so the pointer deletes it.
        const std::unique_ptr<QWidget> made(HmiUserWidget::createOnWindow(nullptr, 1));
        QCOMPARE(made != nullptr, exist);
        QVERIFY(loadProject(screenRecords(testScreens())));
    }

    void windowWiring()
    {
        HmiMainWindow2 window;
        QVERIFY(window.metaObject());
        window.slotCallUserScreen(2);
        auto *user = qobject_cast<HmiUserWidget *>(window.userScreen());
        QVERIFY(user);
        QCOMPARE(user->parentWidget(), &window);
        QCOMPARE(user->currentScreen(), 2);
        // The window reaches these by name.
        QVERIFY(user->metaObject()->indexOfMethod("updateScreen(QList<QVariant>)") >= 0);
        QVERIFY(user->metaObject()->indexOfMethod("refreshTexts()") >= 0);
        window.slotCallUserScreen(3);
        // The user screen is fetched from the window again and not taken from the older pointer.
        // Screen 3 is the current one even though its build stops at the system element.
        QCOMPARE(qobject_cast<HmiUserWidget *>(window.userScreen())->currentScreen(), 3);
    }

private:
    HmiResponder &m_responder() { return responder(); }
    std::unique_ptr<QWidget> m_screen;
    // Not owned: m_screen deletes it as its child.
    HmiUserWidget *m_user = nullptr;
};

ZEB_TEST_CLASS(TestHmiUserWidget)
#include "tst_hmiuserwidget.moc"
