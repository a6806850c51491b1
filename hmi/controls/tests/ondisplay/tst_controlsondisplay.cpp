// ControlsBasic's controls with outputs (button, switch, four-state
// display) on the display's user screens, the python3 responder playing the
// runtime: the writes of presses and releases, the presses a lock, a hide
// input or a refused login level end or stop, and the screen change of a
// release.

#include "displayscreen.h"
#include "hmidataclient.h"
#include "hmilanguage.h"
#include "hmilevelbox.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmiresponder.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QSignalSpy>

#include <memory>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// Text 3 of the test texts is a font, text 0 "Hallo". Bindings: instance 5,
// code = kind << 12 | number (kind 2 digital input, 4 digital output).
enum Text { Hallo = 0, Font = 3 };

const QList<int> Black{0xFF00, 0x0000};
const QList<int> White{0xFFFF, 0xFFFF};
const QList<int> Grey{0xFFA0, 0xA0A0};

// The button: hide (entry 0) and lock (entry 1) inputs, its output (entry
// 2), the screen change to user screen 2 at the release, no code for it,
// login level 2 for a press.
QList<int> button()
{
    return QList<int>{10, 10, 60, 40, Font, Hallo} + Black + White + Black + QList<int>{0} + Black + Grey + Black
           + QList<int>{0, 0, 5, 0x2001, 5, 0x2002, 5, 0x4003, 700, 2, 2};
}

// The switch: no hide input, lock (entry 3), output (entry 4), login level 2.
QList<int> toggle()
{
    return QList<int>{80, 10, 60, 40, Font, Hallo} + Black + White + Black + QList<int>{0, Hallo} + Black + Grey
           + Black + QList<int>{0, -1, 0, 5, 0x2005, 5, 0x4006, 2};
}

// The four-state display: lock (entry 5), output (entry 6), a screen output
// that opens nothing.
QList<int> display2()
{
    QList<int> words{150, 10, 64, 42, Font, 1};
    for (int look = 0; look < 4; ++look)
        words << Hallo << Black << White << Black << 0;
    return words + QList<int>{0, 0, -1, 0, 5, 0x2007, -1, 0, -1, 0, 5, 0x4008, 0, 0};
}

enum Entry { ButtonHide, ButtonLock, ButtonOut, SwitchLock, SwitchOut, Display2Lock, Display2Out, Entries };

int address(Entry entry)
{
    return 2048 + entry; // all digital: one register each
}

// Screen 1: the button, the switch and the four-state display; 2: where the
// button leads; 3: the system element that holds the password mode.
QList<Screen> screens()
{
    return {Screen{White + QList<int>{0},
                   {Element{705, button()}, Element{706, toggle()}, Element{713, display2()}}},
            Screen{White + QList<int>{0}, {Element{703, {0, 0, 50, 20}}}},
            Screen{White + QList<int>{0}, {Element{799, QVector<int>(10, 0).toList()}}}};
}

// Element-table index of screen 3's system element.
constexpr int SystemElement = 7;

QColor look(HmiControlClass *control)
{
    return HmiLookTest::picture(control).pixelColor(4, 4);
}

// The values of one cycle: entry k has values[k], the others 0.
QList<QVariant> cycle(const QMap<Entry, float> &set)
{
    return DisplayScreen::cycle(set, Entries);
}

} // namespace

class TestControlsOnDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<DisplayScreen> m_screen;
    HmiUserWidget *m_user = nullptr;
    HmiControlClass *m_button = nullptr;
    HmiControlClass *m_switch = nullptr;
    HmiControlClass *m_display2 = nullptr;

    // Both controls' momentary and latching writes to their outputs.
    QList<int> writes(Entry entry) { return shortWrites(address(entry)); }

private slots:
    void initTestCase()
    {
        setUpDisplay(QStringLiteral("ControlsBasic"));
        QVERIFY(loadProject(screenRecords(screens())));
        QCOMPARE(hmiScreenCount(), 3);
        QCOMPARE(hmiScreenElementType(2, 0), 799);
    }

    void init()
    {
        hmiElementSetValue(SystemElement, 8, 0);
        QVERIFY(setLevels(0, 0));
        m_screen.reset(new DisplayScreen);
        m_user = m_screen->user();
        QCOMPARE(m_user->showScreen(1), 1);
        const QList<HmiControlClass *> controls = m_user->controls();
        QCOMPARE(controls.size(), 3);
        m_button = controls.at(0);
        m_switch = controls.at(1);
        m_display2 = controls.at(2);
        QCOMPARE(m_button->objectName(), QStringLiteral("HmiControlClass::HmcButton"));
        QCOMPARE(m_switch->objectName(), QStringLiteral("HmiControlClass::HmcSwitch"));
        QCOMPARE(m_display2->objectName(), QStringLiteral("HmiControlClass::HmcDisplay2"));
        m_user->updateScreen(cycle({}));
        QVERIFY(responder().clear());
    }

    void cleanup()
    {
        m_screen.reset();
    }

    // Press: look 2 and 1 written; release: look 1, 0 written, and the
    // screen of its screen output opened at once (no code for level 0).
    void buttonPressAndRelease()
    {
        QCOMPARE(m_button->level(), 0);
        QTest::mousePress(m_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(look(m_button), QColor(0xA0, 0xA0, 0xA0));
        QCOMPARE(writes(ButtonOut), QList<int>{1});
        QTest::mouseRelease(m_button, Qt::LeftButton);
        QCOMPARE(look(m_button), QColor(Qt::white));
        QCoreApplication::processEvents();
        QCOMPARE(writes(ButtonOut), (QList<int>{1, 0}));
        QCOMPARE(m_user->currentScreen(), 2);
        QVERIFY(m_user->findChildren<HmiNumPad *>().isEmpty());
    }

    // Password mode on, the login below the button's level 2: the press is
    // not taken at all, and the display shows its level box.
    void buttonBelowTheLoginLevel()
    {
        hmiElementSetValue(SystemElement, 8, 1);
        QVERIFY(setLevels(0, 1));
        QVERIFY(responder().clear());
        QSignalSpy pressed(m_button, &HmiControlClass::controlPressed);
        QTest::mousePress(m_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!m_button->pressed);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(look(m_button), QColor(Qt::white));
        QTest::mouseRelease(m_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(responder().writes().isEmpty());
        QVERIFY(m_user->levelBox());
        QVERIFY(m_user->levelBox()->isVisible());
        QCOMPARE(m_user->currentScreen(), 1);
        // At the level it needs the button works.
        m_user->slotLevelPasswordDone(0);
        QVERIFY(setLevels(0, 2));
        QVERIFY(responder().clear());
        QTest::mousePress(m_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(writes(ButtonOut), QList<int>{1});
    }

    // Lock or hide while held: the next cycle ends the press with one
    // release, 0 is written, and the screen stays.
    void buttonEndedWhileHeld_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("locked") << int(ButtonLock) << false;
        QTest::newRow("hidden") << int(ButtonHide) << true;
    }

    void buttonEndedWhileHeld()
    {
        QFETCH(int, input);
        QFETCH(bool, hidden);
        QSignalSpy released(m_button, &HmiControlClass::controlReleased);
        QTest::mousePress(m_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(writes(ButtonOut), QList<int>{1});
        m_user->updateScreen(cycle({{Entry(input), 1.0f}}));
        QCoreApplication::processEvents();
        QCOMPARE(released.count(), 1);
        QVERIFY(!m_button->pressed);
        QCOMPARE(m_button->isHidden(), hidden);
        QCOMPARE(writes(ButtonOut), (QList<int>{1, 0}));
        // The release that follows ends nothing more.
        QTest::mouseRelease(m_button, Qt::LeftButton);
        m_user->updateScreen(cycle({{Entry(input), 1.0f}}));
        QCoreApplication::processEvents();
        QCOMPARE(released.count(), 1);
        QCOMPARE(writes(ButtonOut), (QList<int>{1, 0}));
        QCOMPARE(m_user->currentScreen(), 1);
    }

    // Each press writes the toggled state; the release writes nothing.
    void switchWritesItsState()
    {
        QTest::mouseClick(m_switch, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_switch->state(), 1);
        QCOMPARE(writes(SwitchOut), QList<int>{1});
        // The device still reports 0 for two cycles: the switch stays on.
        m_user->updateScreen(cycle({}));
        m_user->updateScreen(cycle({}));
        QCOMPARE(m_switch->state(), 1);
        QTest::mouseClick(m_switch, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_switch->state(), 0);
        QCOMPARE(writes(SwitchOut), (QList<int>{1, 0}));
    }

    // Locked, or the login below its level: the state stays and nothing is
    // written; a refused level still reports the press, a lock does not.
    void switchRefused_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("presses");
        QTest::newRow("locked") << true << 0;
        QTest::newRow("login below level 2") << false << 1;
    }

    void switchRefused()
    {
        QFETCH(bool, locked);
        QFETCH(int, presses);
        if (locked) {
            m_user->updateScreen(cycle({{SwitchLock, 1.0f}}));
        } else {
            hmiElementSetValue(SystemElement, 8, 1);
            QVERIFY(setLevels(0, 1));
        }
        QVERIFY(responder().clear());
        QSignalSpy pressed(m_switch, &HmiControlClass::controlPressed);
        QTest::mouseClick(m_switch, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_switch->state(), 0);
        QCOMPARE(pressed.count(), presses);
        QVERIFY(responder().writes().isEmpty());
        QCOMPARE(m_user->levelBox() != nullptr, !locked);
    }

    // Its output is momentary like the button's: 1 on the press, 0 on the
    // release or, when locked while held, in the next cycle.
    void display2Output_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("released") << false;
        QTest::newRow("locked while held") << true;
    }

    void display2Output()
    {
        QFETCH(bool, lock);
        QSignalSpy released(m_display2, &HmiControlClass::controlReleased);
        QTest::mousePress(m_display2, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(writes(Display2Out), QList<int>{1});
        if (lock)
            m_user->updateScreen(cycle({{Display2Lock, 1.0f}}));
        else
            QTest::mouseRelease(m_display2, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(released.count(), 1);
        QCOMPARE(writes(Display2Out), (QList<int>{1, 0}));
        QCOMPARE(m_user->currentScreen(), 1);
    }
};

ZEB_TEST_CLASS(TestControlsOnDisplay)

#include "tst_controlsondisplay.moc"
