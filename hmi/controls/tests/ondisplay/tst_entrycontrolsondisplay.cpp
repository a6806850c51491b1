// ControlsBasic's controls through which the device's user sets a value, on
// the display's user screens with the python3 responder playing the runtime:
// the pads the display opens for them, what those accept and what they
// write, and the texts after a change of language.

#include "controlhost.h"
#include "displayscreen.h"
#include "hmienumpad.h"
#include "hmilanguage.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmiresponder.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <cstring>
#include <memory>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// Texts of the test texts: 3 a font, 8 to 10 "1=Ein", "2=Aus", "3=Drei" (in
// English "1=On", "2=Off", "3=Three"), 11 "%{SECONDS}", 12 "%.1f".
// Bindings: instance 5, code = kind << 12 | number.
enum Text { Font = 3, Ein = 8, Aus = 9, Drei = 10, Seconds = 11, Plain = 12 };

const QList<int> Black{0xFF00, 0x0000};
const QList<int> White{0xFFFF, 0xFFFF};

QList<int> floatWords(float value)
{
    return ControlHost::floatWords(value);
}

// A number field 0 to 100 whose range inputs are linked (entries 0 and 1)
// and whose output is entry 2.
QList<int> editor()
{
    return QList<int>{10, 10, 100, 40, Font, 2, Plain} + Black + White + Black + floatWords(0.0f)
           + floatWords(100.0f) + QList<int>{-1, 0, -1, 0, 5, 0x1001, 5, 0x1002, 5, 0x3003, 0};
}

// A time field up to a day, its output entry 3, the range unlinked.
QList<int> timeEditor()
{
    return QList<int>{120, 10, 100, 40, Font, 2, Seconds} + Black + White + Black + floatWords(0.0f)
           + floatWords(86400.0f) + QList<int>{-1, 0, -1, 0, -1, 0, -1, 0, 5, 0x3004, 0};
}

// A select of three entries, its output entry 4.
QList<int> select()
{
    return QList<int>{10, 60, 100, 40, Font, 1} + Black + White + Black
           + QList<int>{3, Ein, Aus, Drei, -1, 0, -1, 0, 5, 0x3005, 0};
}

enum Entry { MinimumIn, MaximumIn, EditorOut, TimeOut, SelectOut, Entries };

int address(Entry entry)
{
    return 2048 + 2 * entry; // all analog: two registers each
}

QList<Screen> screens()
{
    return {Screen{White + QList<int>{0}, {Element{709, editor()}, Element{709, timeEditor()}, Element{710, select()}}}};
}

QList<QVariant> cycle(const QMap<Entry, float> &set)
{
    return DisplayScreen::cycle(set, Entries);
}

// The floats written to the two registers at `address` since the last clear.
QList<float> floatWrites(int address)
{
    QList<float> values;
    for (const auto &write : responder().writes()) {
        if (write.first != address || write.second.size() != 4)
            continue;
        const QByteArray &b = write.second;
        const quint32 bits = quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 | quint32(quint8(b[2])) << 8
                             | quint8(b[3]);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.append(value);
    }
    return values;
}

void click(QWidget *control)
{
    QTest::mousePress(control, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseRelease(control, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Types on a number pad, after clearing what it shows, and presses OK.
void type(HmiNumPad *pad, const QString &text)
{
    for (int i = 0; i < 12; ++i)
        pad->slotButtonReleased(QStringLiteral("DEL"));
    for (const QChar c : text)
        pad->slotButtonReleased(QString(c));
    pad->slotButtonReleased(QStringLiteral("OK"));
    QCoreApplication::processEvents();
    // An accepting pad has closed: it goes now, not at some later loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestEntryControlsOnDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<DisplayScreen> m_screen;
    HmiUserWidget *m_user = nullptr;
    HmiControlClass *m_editor = nullptr;
    HmiControlClass *m_time = nullptr;
    HmiControlClass *m_select = nullptr;
    QLocale m_locale;

private slots:
    void initTestCase()
    {
        setUpDisplay(QStringLiteral("ControlsBasic"));
        QVERIFY(loadProject(screenRecords(screens())));
    }

    void init()
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
        QVERIFY(setLevels(0, 0));
        m_screen.reset(new DisplayScreen);
        m_user = m_screen->user();
        QCOMPARE(m_user->showScreen(1), 1);
        const QList<HmiControlClass *> controls = m_user->controls();
        QCOMPARE(controls.size(), 3);
        m_editor = controls.at(0);
        m_time = controls.at(1);
        m_select = controls.at(2);
        m_user->updateScreen(cycle({{MinimumIn, 5.0f}, {MaximumIn, 80.0f}, {EditorOut, 20.0f}, {TimeOut, 3725.0f},
                                    {SelectOut, 2.0f}}));
        // What the user sees before touching it, as the device paints it.
        m_screen->display()->grab();
        QVERIFY(responder().clear());
    }

    void cleanup()
    {
        m_screen.reset();
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
        QLocale::setDefault(m_locale);
    }

    // The pad is bounded by the linked inputs: 90 is refused with a
    // message, 75 is written and kept as the output's value.
    void editorPadWithinTheLinkedRange()
    {
        click(m_editor);
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("20,0"));
        type(pad, QStringLiteral("90"));
        QVERIFY(floatWrites(address(EditorOut)).isEmpty());
        QVERIFY(m_user->findChild<HmiMessageBox *>());
        QCOMPARE(m_user->findChild<HmiNumPad *>(), pad);
        type(pad, QStringLiteral("75"));
        QCOMPARE(floatWrites(address(EditorOut)), QList<float>{75.0f});
        QCOMPARE(m_editor->propertyValue(QStringLiteral("outVar"), HmiControlClass::SetRole), QVariant(75.0f));
        // The range follows the inputs from the next cycle on.
        m_user->updateScreen(cycle({{MinimumIn, 5.0f}, {MaximumIn, 95.0f}}));
        QVERIFY(responder().clear());
        click(m_editor);
        pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        type(pad, QStringLiteral("90"));
        QCOMPARE(floatWrites(address(EditorOut)), QList<float>{90.0f});
    }

    // "%{SECONDS}" opens the pad in time mode: the value as a time, the
    // entry written as seconds.
    void timeEditorPadInTimeMode()
    {
        QVERIFY(m_time->property("isTime").toBool());
        click(m_time);
        auto *pad = m_user->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("01:02:05"));
        type(pad, QStringLiteral("01:30:00"));
        QCOMPARE(floatWrites(address(TimeOut)), QList<float>{5400.0f});
        QCOMPARE(m_time->propertyValue(QStringLiteral("outVar"), HmiControlClass::SetRole), QVariant(5400.0f));
    }

    // Locked, the field opens nothing.
    void lockedEditorOpensNoPad()
    {
        m_editor->setPropertyValue(QStringLiteral("inpLock"), 1.0f, HmiControlClass::CurrentRole);
        click(m_editor);
        QVERIFY(!m_user->findChild<HmiNumPad *>());
        QVERIFY(responder().writes().isEmpty());
    }

    // The choice pad lists the select's entries; the one chosen is written
    // and becomes the value shown.
    void selectPad()
    {
        click(m_select);
        auto *pad = m_user->findChild<HmiEnumPad *>();
        QVERIFY(pad);
        QVERIFY(!m_user->findChild<HmiNumPad *>());
        QList<QVariant> values;
        QStringList texts;
        m_select->list(values, texts);
        QCOMPARE(pad->count(), values.size());
        QCOMPARE(values, (QList<QVariant>{1, 2, 3}));
        pad->slotItemClicked(3);
        QCoreApplication::processEvents();
        QCOMPARE(floatWrites(address(SelectOut)), QList<float>{3.0f});
        QCOMPARE(m_select->propertyValue(QStringLiteral("outVar"), HmiControlClass::SetRole).toFloat(), 3.0f);
    }

    // A change of language reads the list again, and the select's map
    // follows: the picture is the one of the English entry.
    void selectAfterAChangeOfLanguage()
    {
        const QImage german = HmiLookTest::picture(m_select);
        QVERIFY(HmiLanguage::instance()->setLanguage(1));
        m_user->refreshTexts();
        QList<QVariant> values;
        QStringList texts;
        m_select->list(values, texts);
        QCOMPARE(texts, (QStringList{"On", "Off", "Three"}));
        const QImage english = HmiLookTest::picture(m_select);
        QVERIFY(english != german);
        m_select->setPropertyValue(QStringLiteral("paraList"), QStringList{QStringLiteral("2=Off")},
                                   HmiControlClass::ValueRole);
        m_select->initialize();
        QCOMPARE(HmiLookTest::picture(m_select), english);
    }
};

ZEB_TEST_CLASS(TestEntryControlsOnDisplay)

#include "tst_entrycontrolsondisplay.moc"
