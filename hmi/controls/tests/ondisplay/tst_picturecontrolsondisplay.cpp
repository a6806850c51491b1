// ControlsBasic's controls that show pictures of the display, on its user
// screens with the python3 responder playing the runtime: the picture
// control with the device project's pictures, a number the project lacks;
// the language switch with the display language's flag and the display's
// language choice, beside a rectangle element that makes no control.

#include "controlhost.h"
#include "displayscreen.h"
#include "hmilanguage.h"
#include "hmilanguagepad.h"
#include "hmirecords.h"
#include "hmiresponder.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QPainter>

#include <memory>

using namespace HmiLib2;
using namespace UserTest;

namespace {

const QList<int> White{0xFFFF, 0xFFFF};

// Picture 1 of the device project (320 x 240, #336699), then a number the
// project has no picture of; its state input entry 0, its output entry 1.
QList<int> picture()
{
    return {10, 10, 100, 50, 1, 9, -1, 0, -1, 0, 5, 0x2001, 5, 0x4002, 0};
}

// A rectangle (no control is made for it), then a language switch at
// (10, 70) whose flag stands left of "Hallo" (text 0, font text 3).
QList<Element> languageScreen()
{
    return {Element{704, {10, 10, 50, 20, 0xFF80, 0x8080}},
            Element{714, {10, 70, 120, 40, 3, 1, 0, 0xFF00, 0, 0, 0, 0, 0, -1, 0, -1, 0, 0}}};
}

enum Entry { StateIn, PictureOut, Entries };

int address(Entry entry)
{
    return 2048 + entry; // all digital: one register each
}

QList<Screen> screens()
{
    return {Screen{White + QList<int>{0}, {Element{712, picture()}}}, Screen{White + QList<int>{0}, languageScreen()}};
}

QList<QVariant> cycle(const QMap<Entry, float> &set)
{
    return DisplayScreen::cycle(set, Entries);
}

} // namespace

class TestPictureControlsOnDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<DisplayScreen> m_screen;
    HmiUserWidget *m_user = nullptr;
    HmiControlClass *m_picture = nullptr;

private slots:
    void initTestCase()
    {
        setUpDisplay(QStringLiteral("ControlsBasic"));
        QVERIFY(loadProject(screenRecords(screens())));
    }

    void init()
    {
        QVERIFY(setLevels(0, 0));
        m_screen.reset(new DisplayScreen);
        m_user = m_screen->user();
        QCOMPARE(m_user->showScreen(1), 1);
        const QList<HmiControlClass *> controls = m_user->controls();
        QCOMPARE(controls.size(), 1);
        m_picture = controls.at(0);
        m_user->updateScreen(cycle({}));
        QVERIFY(responder().clear());
    }

    void cleanup()
    {
        m_screen.reset();
    }

    // Picture 1 of the project fills the control; the state input chooses
    // picture 9, which the project lacks: nothing is drawn, and the
    // control still takes presses.
    void projectPictures()
    {
        QCOMPARE(m_picture->objectName(), QStringLiteral("HmiControlClass::HmcPicture"));
        QCOMPARE(ControlHost::onScreen(m_picture), ControlHost::filled(QSize(100, 50), QColor(0x33, 0x66, 0x99)));
        m_user->updateScreen(cycle({{StateIn, 1.0f}}));
        QCOMPARE(ControlHost::onScreen(m_picture), ControlHost::filled(QSize(100, 50), Qt::white));
        QTest::mousePress(m_picture, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(address(PictureOut)), QList<int>{1});
        QTest::mouseRelease(m_picture, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(shortWrites(address(PictureOut)), (QList<int>{1, 0}));
    }

    // The rectangle is left out; the language switch shows the flag the
    // display gives its controls, as high as the switch at its left, and
    // its release opens the display's language choice.
    void languageSwitch()
    {
        QCOMPARE(m_user->showScreen(2), 1);
        const QList<HmiControlClass *> controls = m_user->controls();
        QCOMPARE(controls.size(), 1);
        HmiControlClass *control = controls.at(0);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::HmcLanguage"));
        QCOMPARE(control->geometry(), QRect(10, 70, 120, 40));

        const QPixmap flag = hmiLanguageFlagValue(nullptr).value<QPixmap>().scaledToHeight(40, Qt::FastTransformation);
        QVERIFY(!flag.isNull());
        QImage expected(flag.size(), QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QPainter(&expected).drawPixmap(0, 0, flag);
        QCOMPARE(expected.pixelColor(flag.width() / 2, flag.height() / 2).alpha(), 255);
        QCOMPARE(HmiLookTest::picture(control).copy(flag.rect()), expected);

        QVERIFY(!m_user->findChild<HmiLanguagePad *>());
        QTest::mouseClick(control, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_user->findChild<HmiLanguagePad *>());
    }
};

ZEB_TEST_CLASS(TestPictureControlsOnDisplay)

#include "tst_picturecontrolsondisplay.moc"
