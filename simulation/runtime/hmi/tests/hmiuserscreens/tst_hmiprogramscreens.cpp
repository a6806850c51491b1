// The program selection (channel counts, names, preselection, the counter
// that ends an open editor), the channel list it opens, and the password
// screen's level, login and logout, against the python3 responder.

#include "hmichannelselectwidget.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiinfowidget.h"
#include "hmilanguage.h"
#include "hmilistbox.h"
#include "hminumpad.h"
#include "hmipasswordscreen.h"
#include "hmipicturebutton.h"
#include "hmiprogramselectwidget.h"
#include "hmirecords.h"
#include "hmiresponder.h"
#include "userscreensfixture.h"
#include "zebtest.h"

#include <QLabel>
#include <QPointer>

#include <memory>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// Each value becomes two bytes, high byte first, and bits above the sixteenth are dropped: 6406
// gives 19 06, and -5 gives FF FB.
QByteArray bigEndian(const QList<int> &words)
{
    QByteArray bytes;
    for (int w : words) {
        bytes.append(char((w >> 8) & 0xff));
        bytes.append(char(w & 0xff));
    }
    return bytes;
}

// The answer of [6406][3][0][program][0]: [6406][64] and the name.
void setProgramName(int program, const QByteArray &name)
{
    const QByteArray match = QByteArray::fromHex("011701910023019100050a") + bigEndian({6406, 3, 0, program, 0});
    // The name is cut to 63 bytes but its field stays 64 bytes long, so the data has the same
    // length for each name: 4 + 64 + 2 = 70 bytes. The 70 letters given for program 4 therefore
    // come back as 63.
    QByteArray text = name.left(63);
    text.resize(64);
    const QByteArray data = bigEndian({6406, 64}) + text + QByteArray(2, '\0');
    QVERIFY(responder().addRule(match, QByteArray::fromHex("011746") + data, HmiResponder::Mode::Whole, 100000));
}

// Writes all 40 count registers from 40000 on, with 0 where no count is given, so nothing from an
// earlier test stays behind. The list must not hold more than 40 values.
void setCounts(const QList<int> &counts)
{
    QVector<int> words(40, 0);
    for (int i = 0; i < counts.size(); ++i)
        words[i] = counts.at(i);
    QVERIFY(responder().setWords(40000, words));
}

// The list box gives its value only for the current row, so each row is made current in turn and
// the old row is put back at the end. The texts are the programs' numbers, not their labels.
QStringList rows(HmiListBox *list)
{
    QStringList texts;
    const int keep = list->currentRow();
    for (int i = 0; i < list->count(); ++i) {
        list->setCurrentRow(i);
        texts.append(list->currentValue().toString());
    }
    list->setCurrentRow(keep);
    return texts;
}

// Runs one refresh at once instead of waiting for the widget's timer. The slot is called by name,
// so the check also fails if it is renamed. The call is direct within the same thread, and the
// list is up to date when it returns.
void refresh(HmiProgramSelectWidget *widget)
{
    QVERIFY(QMetaObject::invokeMethod(widget, "cycle"));
}

} // namespace

// Each test gets a fresh 320 x 240 parent widget and known registers: the counts 3, 0, 5, the
// counter 1 and both levels 0. The tests then change registers or call slots by name, and compare
// the widgets' state and the writes the responder recorded.
class TestHmiProgramScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpDisplay(QStringLiteral("HmiUserFixtureControls"));
        QVERIFY(loadProject(screenRecords(testScreens())));
        // Program 3 has no rule: the runtime's answer is all zeros.
        setProgramName(1, "Mixing");
        // This name equals the German default label of program 2, the case in which names()
        // expects a single line without the quoted name.
        setProgramName(2, "Programm 2");
        setProgramName(4, QByteArray(70, 'n'));
    }
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Register 40950 holds the counter. Starting from 1 each time makes the 2 and 3 written by
        // the tests real changes.
        QVERIFY(responder().setWords(40950, {1}));
        setCounts({3, 0, 5});
        QVERIFY(setLevels(0, 0));
        m_screen.reset(new QWidget);
        m_screen->resize(320, 240);
        m_screen->show();
        // Cleared last, so that the writes a test reads back are its own and not those of the
        // preparation.
        QVERIFY(responder().clear());
    }
    void cleanup()
    {
        // Deleting the parent also deletes the widgets that the tests create on it with a bare
        // new. Deletions still waiting in the event queue are carried out right after, so none of
        // them reaches into the next test.
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The one test here that checks the state straight after construction: the info widget is
    // shown and register 251 gets 0, where a user screen writes its own number. The list is filled
    // by the widget's timer, without a call to refresh().
    void construction()
    {
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        QCOMPARE(widget->objectName(), QStringLiteral("hmiProgramSelectWidget"));
        QCOMPARE(widget->geometry(), QRect(0, 0, 320, 240));
        QVERIFY(!widget->infoWidget()->isHidden());
        QCOMPARE(shortWrites(251), QList<int>{0});
        // The first refresh comes after 10 ms.
        QTRY_COMPARE(widget->listBox()->count(), 2);
    }

    // Program 2 has no channels and is not listed. Program 3 starts behind the channels of the
    // programs before it: 3 + 0 = 3.
    void listAndChoice()
    {
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        refresh(widget);
        QCOMPARE(rows(widget->listBox()), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        QCOMPARE(widget->channelCounts().mid(0, 4), (QList<int>{3, 0, 5, 0}));
        // The value is the program's number, not its row: program 3 stands in the second row.
        QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, 3));
        HmiChannelSelectWidget *editor = widget->editor();
        QVERIFY(editor);
        QCOMPARE(editor->program(), 3);
        QCOMPARE(editor->channelOffset(), 3);
        QCOMPARE(editor->channelCount(), 5);
        QVERIFY(editor->isVisible());
        // Values no program has are ignored.
        for (const QVariant &bad : {QVariant(), QVariant(0), QVariant(21), QVariant(QStringLiteral("x"))}) {
            QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, bad));
            // The same pointer means that the bad value neither closed the open editor nor
            // replaced it.
            QCOMPARE(widget->editor(), editor);
        }
    }

    // The offset of program 4 is 0 + 3 + 32767 = 32770. That no longer fits a signed 16-bit word,
    // so the sum has to be kept in a wider type than the registers it comes from.
    void damagedCounts()
    {
        // A negative count lists nothing and moves no channel offset.
        setCounts({-5, 3, 32767, 2});
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        refresh(widget);
        QCOMPARE(rows(widget->listBox()), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
        QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, 2));
        QCOMPARE(widget->editor()->channelOffset(), 0);
        QCOMPARE(widget->editor()->channelCount(), 3);
        QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, 4));
        QCOMPARE(widget->editor()->channelOffset(), 32770);
        HmiChannelSelectWidget list(m_screen.get());
        // An offset of -1 and a count of 0 make the list work both out from the registers, so the
        // rule for negative counts is checked on this path too.
        list.setProgram(2, -1, 0);
        QCOMPARE(list.channelOffset(), 0);
        QCOMPARE(list.channelCount(), 3);
    }

    // A label has a second line with the quoted name, unless the name is the same as the label. An
    // empty name still gets its line, with nothing between the quotes.
    void names()
    {
        setCounts({1, 1, 1, 1});
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        refresh(widget);
        QCOMPARE(widget->entryTexts(),
                 (QStringList{QStringLiteral("Programm 1\n\t'Mixing'"), QStringLiteral("Programm 2"),
                              QStringLiteral("Programm 3\n\t''"),
                              QStringLiteral("Programm 4\n\t'%1'").arg(QString(63, QLatin1Char('n')))}));
    }

    void firstRefreshSelects()
    {
        setCounts({0, 2, 4, 1});
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        // Set before the first refresh, while the list is still empty, so the widget has to
        // remember the program until its rows exist.
        widget->setProgramIndex(3);
        refresh(widget);
        QCOMPARE(widget->listBox()->currentValue().toInt(), 3);
        // The rows are 2, 3 and 4, so row 2 is program 4. The second refresh must keep this choice
        // and not go back to the preselected program 3.
        widget->listBox()->setCurrentRow(2);
        refresh(widget);
        QCOMPARE(widget->listBox()->currentValue().toInt(), 4);
    }

    // The counter goes from 1 to 2 without an editor, and that change must be used up there: the
    // refresh after the editor opens sees 2 again and leaves it open. The change to 3 then closes
    // it.
    void counterChange()
    {
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        refresh(widget);
        // Without an editor a change shows nothing.
        QVERIFY(responder().setWords(40950, {2}));
        refresh(widget);
        QCOMPARE(widget->listBox()->count(), 2);
        QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, 1));
        // A QPointer turns null when its widget is deleted, so the deletion can be checked without
        // touching freed memory.
        QPointer<HmiChannelSelectWidget> editor = widget->editor();
        QVERIFY(editor);
        refresh(widget);
        QVERIFY(editor && editor->isVisible());
        QVERIFY(responder().setWords(40950, {3}));
        refresh(widget);
        QVERIFY(!editor || !editor->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    // A first refresh whose counter read got no answer has seen no counter:
    // the counter read next is the one later changes are measured against.
    void counterUnreadAtFirstRefresh()
    {
        // Makes one read of the counter fail: 9ff6 is register 40950. It has to be in place before
        // the widget exists, because the widget's first refresh comes by itself.
        QVERIFY(responder().addException(QByteArray::fromHex("01039ff60001"), 4));
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        QTRY_COMPARE(widget->listBox()->count(), 2);
        QMetaObject::invokeMethod(widget, "programSelected", Q_ARG(QVariant, 1));
        QPointer<HmiChannelSelectWidget> editor = widget->editor();
        QVERIFY(editor);
        // This refresh reads a counter for the first time. Taking the 1 for a change from some
        // start value would close the editor.
        refresh(widget);
        // Runs pending deletions before the check, so that an editor already marked for deletion
        // is not taken for an open one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor && editor->isVisible());
        QVERIFY(responder().setWords(40950, {2}));
        refresh(widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    void wrongLengthEmptiesTheList()
    {
        auto *widget = new HmiProgramSelectWidget(m_screen.get());
        widget->show();
        refresh(widget);
        QCOMPARE(widget->listBox()->count(), 2);
        // The request is the read of the 40 counts (9c40 is 40000, 28 is 40), answered with a
        // single word. The list is emptied rather than filled from a part of the counts.
        QVERIFY(responder().addRule(QByteArray::fromHex("01039c400028"), QByteArray::fromHex("010302000a")));
        refresh(widget);
        QCOMPARE(widget->listBox()->count(), 0);
        // The responder gives its normal answer again, and one good refresh is enough to bring the
        // list back.
        refresh(widget);
        QCOMPARE(widget->listBox()->count(), 2);
    }

    void channelListReadsItsCounts()
    {
        HmiChannelSelectWidget list(m_screen.get());
        list.setProgram(3, -1, 0);
        QCOMPARE(list.channelOffset(), 3);
        QCOMPARE(list.channelCount(), 5);
        // Values given by the caller are taken as they are, even where they differ from the 3 and
        // 5 in the registers.
        list.setProgram(3, 7, 2);
        QCOMPARE(list.channelOffset(), 7);
        QCOMPARE(list.channelCount(), 2);
    }

    // Login is offered unless the flag is set. Logout also needs a current level above the base: 0
    // / 2 shows it, while 2 / 2 has no level to give up.
    void passwordScreen_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("logout");
        QTest::newRow("0 / 0") << 0 << 0 << false << "Aktuelle Ebene = 0" << true << false;
        QTest::newRow("0 / 2") << 0 << 2 << false << "Aktuelle Ebene = 2" << true << true;
        QTest::newRow("2 / 2") << 2 << 2 << false << "Aktuelle Ebene = 2" << true << false;
        QTest::newRow("flag") << 0 << 2 << true << "Aktuelle Ebene = 2" << false << false;
    }
    void passwordScreen()
    {
        QFETCH(int, base);
        QFETCH(int, current);
        QFETCH(bool, flag);
        QFETCH(QString, label);
        QFETCH(bool, login);
        QFETCH(bool, logout);
        // The levels are set before the screen is made, because nothing refreshes it between
        // show() and the checks.
        QVERIFY(setLevels(base, current, flag));
        auto *screen = new HmiPasswordScreen(m_screen.get());
        screen->show();
        QCOMPARE(screen->levelLabel()->text(), label);
        QCOMPARE(screen->levelLabel()->geometry(), QRect(0, 46, 320, 20));
        QCOMPARE(screen->loginButton()->isVisible(), login);
        QCOMPARE(screen->logoutButton()->isVisible(), logout);
        QCOMPARE(screen->loginButton()->geometry(), QRect(69, 80, 182, 63));
        QCOMPARE(screen->logoutButton()->geometry(), QRect(69, 160, 182, 63));
        QCOMPARE(screen->loginButton()->pixmapSize(), QSize(182, 63));
    }

    void loginAndLogout()
    {
        auto *screen = new HmiPasswordScreen(m_screen.get());
        screen->show();
        QMetaObject::invokeMethod(screen, "slotLoginClicked", Q_ARG(QString, QStringLiteral("Anmelden")));
        // The pad is made by the login slot, so it can be fetched only after that call.
        HmiNumPad *pad = screen->pad();
        QVERIFY(pad);
        for (const QChar c : QStringLiteral("2222"))
            pad->slotButtonReleased(QString(c));
        pad->slotButtonReleased(QStringLiteral("OK"));
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(249), QList<int>{2});
        QCOMPARE(screen->levelLabel()->text(), QStringLiteral("Aktuelle Ebene = 2"));
        QVERIFY(screen->loginButton()->isVisible());
        QVERIFY(screen->logoutButton()->isVisible());
        QMetaObject::invokeMethod(screen, "slotLogoutClicked", Q_ARG(QString, QStringLiteral("Abmelden")));
        // The writes are not cleared in between, so the list holds the login's 2 followed by the
        // logout's 0.
        QCOMPARE(shortWrites(249), (QList<int>{2, 0}));
        QCOMPARE(screen->levelLabel()->text(), QStringLiteral("Aktuelle Ebene = 0"));
        QVERIFY(!screen->logoutButton()->isVisible());
    }

    void englishTexts()
    {
        QVERIFY(HmiLanguage::instance()->setLanguage(1));
        auto *screen = new HmiPasswordScreen(m_screen.get());
        screen->show();
        QCOMPARE(screen->loginButton()->text(), QStringLiteral("Login"));
        QCOMPARE(screen->logoutButton()->text(), QStringLiteral("Logout"));
        QCOMPARE(screen->levelLabel()->text(), QStringLiteral("Current level = 0"));
        auto *programs = new HmiProgramSelectWidget(m_screen.get());
        refresh(programs);
        QCOMPARE(programs->entryTexts().value(0), QStringLiteral("Program 1\n\t'Mixing'"));
        // init() does not reset the language in this class, so it has to be put back here or the
        // German texts expected elsewhere would fail.
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
    }

    // A valid code below the base level writes the base: code 1111 with base 3 gives 3, not 1. A
    // code that belongs to no level writes nothing.
    void loginLevels_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("level 1") << 0 << "1111" << QList<int>{1};
        QTest::newRow("level 3") << 0 << "3333" << QList<int>{3};
        QTest::newRow("below the base") << 3 << "1111" << QList<int>{3};
        QTest::newRow("wrong") << 0 << "4444" << QList<int>{};
    }
    void loginLevels()
    {
        QFETCH(int, base);
        QFETCH(QString, code);
        QFETCH(QList<int>, written);
        QVERIFY(setLevels(base, base));
        auto *screen = new HmiPasswordScreen(m_screen.get());
        screen->show();
        QMetaObject::invokeMethod(screen, "slotLoginClicked", Q_ARG(QString, QString()));
        for (const QChar c : code)
            screen->pad()->slotButtonReleased(QString(c));
        screen->pad()->slotButtonReleased(QStringLiteral("OK"));
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(249), written);
    }

private:
    // Owns the widgets made with new. Those on a test's stack have it as their parent too, but are
    // gone before cleanup() resets it.
    std::unique_ptr<QWidget> m_screen;
};

ZEB_TEST_CLASS(TestHmiProgramScreens)
#include "tst_hmiprogramscreens.moc"
