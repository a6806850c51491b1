// The push button on the display's own user screen (the fixture host): its
// rows filled from the element's values, which look a press, a lock and the
// hide input leave, what a refused access level drops, its pictures against
// goldens and PIL's reading.

#include "controlhost.h"
#include "looktestsupport.h"
#include "paintcounter.h"
#include "zebtest.h"

#include <QSignalSpy>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("Text"),
                        QStringLiteral("Start\\nStop"), QStringLiteral("Los")};
enum TextIndex { FontIndex, PlainText, TwoLines, ShortText };

// Rows of the button the tests read or write.
enum Row { Image1Row = 13, Image2Row = 18, HideRow = 21, LockRow = 22, ScreenRow = 25 };

const QColor Red(255, 0, 0);
const QColor Magenta(255, 0, 255);

struct Look
{
    QRect geometry{0, 0, 64, 32};
    int text = PlainText;
    QColor fore1{0, 0, 0};
    QColor back1{255, 255, 255};
    QColor frame1{0, 0, 0};
    QColor fore2{0, 0, 0};
    QColor back2{160, 160, 160};
    QColor frame2{0, 0, 0};
    int level = 0;
    int level2 = 0;
};

// The element's twenty values, as the HMI file holds them. No picture, no
// links (the fixture host has no runtime), screen output kind 0 target 0,
// which opens nothing.
QList<int> values(const Look &look)
{
    QList<int> words{look.geometry.x(), look.geometry.y(), look.geometry.width(), look.geometry.height(),
                     FontIndex, look.text};
    for (const QColor &c : {look.fore1, look.back1, look.frame1})
        words << ControlHost::colorWords(c);
    words << 0;
    for (const QColor &c : {look.fore2, look.back2, look.frame2})
        words << ControlHost::colorWords(c);
    words << 0 << look.level;
    return words << -1 << 0 << -1 << 0 << -1 << 0 << 0 << 0 << look.level2;
}

// The background where no text is: the look shown.
QColor background(HmiControlClass *control)
{
    return HmiLookTest::picture(control).pixelColor(4, 4);
}

} // namespace

class TestHmcButton : public QObject
{
    Q_OBJECT

    QPixmap m_red;

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        ZebTest::requireProgram(QStringLiteral("convert"));
        m_red = ControlHost::convert({QStringLiteral("-size"), QStringLiteral("10x10"), QStringLiteral("xc:red")});
        QCOMPARE(m_red.size(), QSize(10, 10));
    }

    void filledByTheDisplay()
    {
        ControlHost host;
        Look look;
        look.geometry = QRect(20, 30, 100, 50);
        look.text = ShortText;
        look.back2 = QColor(0, 0, 200);
        look.level = 2;
        look.level2 = 3;
        HmiControlClass *control = host.show(705, values(look), Texts);
        QVERIFY(control);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::HmcButton"));
        QCOMPARE(control->geometry(), QRect(20, 30, 100, 50));
        QCOMPARE(control->propertyValue(QStringLiteral("paraText"), HmiControlClass::ValueRole),
                 QVariant(QStringLiteral("Los")));
        QCOMPARE(control->propertyValue(QStringLiteral("paraBackColor2"), HmiControlClass::ValueRole),
                 QVariant(QColor(0, 0, 200)));
        QCOMPARE(control->propertyValue(QStringLiteral("paraFont"), HmiControlClass::FontRole).value<QFont>().pixelSize(),
                 15);
        QCOMPARE(control->level(), 2);
        QCOMPARE(control->level2(), 3);
        QCOMPARE(control->propertyData(ScreenRow, HmiControlClass::OutputRole), QVariant(0));
        QCOMPARE(control->state(), -1);
        // The lock input as the cycle writes it.
        QVERIFY(host.link(QStringLiteral("inpLock"), 0));
        host.cycle({1.0f});
        QVERIFY(control->isLocked());
        host.cycle({0.0f});
        QVERIFY(!control->isLocked());
    }

    void looks_data()
    {
        QTest::addColumn<bool>("press");
        QTest::addColumn<QString>("golden");
        QTest::newRow("look 1") << false << "button-look1";
        QTest::newRow("look 2 while held") << true << "button-look2";
    }

    void looks()
    {
        QFETCH(bool, press);
        QFETCH(QString, golden);
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 80, 40);
        look.fore2 = QColor(255, 255, 255);
        look.back2 = QColor(0, 0, 160);
        look.frame2 = QColor(200, 0, 0);
        HmiControlClass *control = host.show(705, values(look), Texts);
        QVERIFY(control);
        if (press)
            QTest::mousePress(control, Qt::LeftButton);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(control), golden, &message), qPrintable(message));
    }

    // The default rows before the display fills them: a white box, a black
    // frame inside the control and "Text" in the middle, in a default font.
    void defaultsAsCreated()
    {
        QWidget parent;
        HmiControlClass *control = ControlHost::createControl()(705, &parent);
        QVERIFY(control);
        const QImage image = HmiLookTest::picture(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("button-defaults"), &message), qPrintable(message));
        const QColor black(0, 0, 0), white(255, 255, 255);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {63, 31}, {63, 0}, {0, 31}, {1, 1}, {62, 30}}),
                 (QList<QColor>{black, black, black, black, white, white}));
        const QRect ink = HmiLookTest::inkBox(image.copy(1, 1, 62, 30)).translated(1, 1);
        QVERIFY(!ink.isNull());
        QVERIFY2(qAbs(ink.left() + ink.right() - 63) <= 2, qPrintable(QString::number(ink.left())));
        // "Text" has no descender: its ink sits a little above the middle
        // of its line.
        QVERIFY2(qAbs(ink.top() + ink.bottom() - 31) <= 4, qPrintable(QString::number(ink.top())));
    }

    void frameHiddenAndLines()
    {
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 80, 60);
        look.frame1 = QColor(0, 0, 0, 0);
        look.back1 = QColor(255, 255, 0);
        look.text = TwoLines;
        HmiControlClass *control = host.show(705, values(look), Texts);
        QVERIFY(control);
        const QImage image = HmiLookTest::picture(control);
        // Without the frame the background fills the whole control.
        const QColor yellow(255, 255, 0);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {79, 59}, {79, 0}, {0, 59}}),
                 (QList<QColor>{yellow, yellow, yellow, yellow}));
        // "Start" above "Stop", both centred.
        const QRect top = HmiLookTest::inkBox(image.copy(0, 0, 80, 30));
        const QRect bottom = HmiLookTest::inkBox(image.copy(0, 30, 80, 30)).translated(0, 30);
        QVERIFY(!top.isNull() && !bottom.isNull());
        QVERIFY(top.width() > bottom.width());
        for (const QRect &line : {top, bottom})
            QVERIFY2(qAbs(line.left() + line.right() - 79) <= 2, qPrintable(QString::number(line.left())));
    }

    // Look 2 only while held by a press the lock did not stop.
    void lookOfPressAndLock_data()
    {
        QTest::addColumn<bool>("lockBefore");
        QTest::addColumn<bool>("lockAfter");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("look2");
        QTest::newRow("press") << false << false << true << true;
        QTest::newRow("press on a locked button") << true << true << false << false;
        // Held, then locked: look 1 at once, the press ends in the next cycle.
        QTest::newRow("locked while held") << false << true << true << false;
    }

    void lookOfPressAndLock()
    {
        QFETCH(bool, lockBefore);
        QFETCH(bool, lockAfter);
        QFETCH(bool, pressed);
        QFETCH(bool, look2);
        ControlHost host;
        HmiControlClass *control = host.show(705, values(Look()), Texts);
        QVERIFY(control);
        QSignalSpy presses(control, &HmiControlClass::controlPressed);
        control->setPropertyData(LockRow, lockBefore, HmiControlClass::CurrentRole);
        QTest::mousePress(control, Qt::LeftButton);
        control->setPropertyData(LockRow, lockAfter, HmiControlClass::CurrentRole);
        QCOMPARE(control->pressed, pressed);
        QCOMPARE(presses.count(), lockBefore ? 0 : 1);
        QCOMPARE(background(control), look2 ? QColor(160, 160, 160) : QColor(255, 255, 255));
    }

    void refusedLevelDropsThePress()
    {
        ControlHost host;
        HmiControlClass *control = host.show(705, values(Look()), Texts);
        QVERIFY(control);
        bool refuse = true;
        QObject::connect(control, &HmiControlClass::controlCheckLevel2,
                         [&refuse](HmiControlClass *, bool &refused) { refused = refuse; });
        QSignalSpy presses(control, &HmiControlClass::controlPressed);
        QSignalSpy releases(control, &HmiControlClass::controlReleased);
        QCoreApplication::processEvents();
        PaintCounter paints;
        control->installEventFilter(&paints);

        QTest::mousePress(control, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!control->pressed);
        QCOMPARE(presses.count(), 0);
        QCOMPARE(paints.count, 0);
        QTest::mouseRelease(control, Qt::LeftButton);
        QCOMPARE(releases.count(), 0);

        refuse = false;
        QTest::mousePress(control, Qt::LeftButton);
        QVERIFY(control->pressed);
        QCOMPARE(presses.count(), 1);
        QTRY_VERIFY(paints.count > 0);
    }

    // A press ends once when the lock or the hide input comes while the
    // button is held; the release that follows reports nothing more.
    void endedWhileHeld_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("locked") << "inpLock" << false;
        QTest::newRow("hidden") << "inpHide" << true;
    }

    void endedWhileHeld()
    {
        QFETCH(QString, input);
        QFETCH(bool, hidden);
        ControlHost host;
        HmiControlClass *control = host.show(705, values(Look()), Texts);
        QVERIFY(control);
        QVERIFY(host.link(input, 0));
        QSignalSpy releases(control, &HmiControlClass::controlReleased);
        QTest::mousePress(control, Qt::LeftButton);
        host.cycle({0.0f});
        QVERIFY(control->pressed);
        host.cycle({1.0f});
        QVERIFY(!control->pressed);
        QCOMPARE(releases.count(), 1);
        QCOMPARE(control->isHidden(), hidden);
        host.cycle({1.0f});
        QTest::mouseRelease(control, Qt::LeftButton);
        QCOMPARE(releases.count(), 1);
        // Back to look 1 once shown and free again.
        host.cycle({0.0f});
        QVERIFY(!control->isHidden());
        QCOMPARE(background(control), QColor(255, 255, 255));
    }

    // A picture of the current look replaces box, frame and text, stretched
    // over the whole control: probed by PIL over a magenta parent.
    void pictureOverTheWholeControl_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("shown");
        QTest::newRow("look 1's picture") << int(Image1Row) << false << true;
        QTest::newRow("look 2's picture, held") << int(Image2Row) << true << true;
        QTest::newRow("look 2's picture, released") << int(Image2Row) << false << false;
        QTest::newRow("look 1's picture, held") << int(Image1Row) << true << false;
    }

    void pictureOverTheWholeControl()
    {
        QFETCH(int, row);
        QFETCH(bool, press);
        QFETCH(bool, shown);
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Magenta);
        parent.setPalette(palette);
        parent.resize(120, 70);
        HmiControlClass *control = ControlHost::createControl()(705, &parent);
        QVERIFY(control);
        control->setGeometry(0, 0, 100, 50);
        control->setPropertyData(row, m_red, HmiControlClass::ImageRole);
        if (press)
            QTest::mousePress(control, Qt::LeftButton);
        const QImage image = HmiLookTest::picture(&parent);
        if (!shown) {
            // The box of the look shown, which has no picture.
            QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {4, 4}}),
                     (QList<QColor>{QColor(0, 0, 0), press ? QColor(160, 160, 160) : QColor(255, 255, 255)}));
            return;
        }
        const QList<QColor> row0 = HmiLookTest::probeRow(image, 0);
        const QList<QColor> row49 = HmiLookTest::probeRow(image, 49);
        const QList<QColor> row50 = HmiLookTest::probeRow(image, 50);
        QCOMPARE(row0.size(), 120);
        QCOMPARE(row0.mid(0, 100), QVector<QColor>(100, Red).toList());
        QCOMPARE(row49.mid(0, 100), QVector<QColor>(100, Red).toList());
        QCOMPARE(row0.mid(100), QVector<QColor>(20, Magenta).toList());
        QCOMPARE(row50, QVector<QColor>(120, Magenta).toList());
    }
};

ZEB_TEST_CLASS(TestHmcButton)

#include "tst_hmcbutton.moc"
