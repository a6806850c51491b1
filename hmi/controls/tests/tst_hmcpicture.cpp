// The picture control on the display's own user screen (the fixture host),
// with pictures made by ImageMagick: stretched over the control, the screen
// through what is transparent, the state input's choice, the numbers that
// take no picture, lock, hide and a refused access level; a golden and PIL's
// reading.

#include "controlhost.h"
#include "guardtest.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "zebtest.h"


using namespace HmiLib2;

namespace {

enum Row { Image1Row = 7, Image2Row = 8 };


const QColor Red(255, 0, 0);

// The element's eleven values, as the HMI file holds them: picture numbers
// that the fixture host has no pictures for, no links.
QList<int> values(const QRect &geometry, int level2 = 0)
{
    QList<int> words{geometry.x(), geometry.y(), geometry.width(), geometry.height(), 1, 2};
    for (int link = 0; link < 4; ++link)
        words << -1 << 0;
    return words << level2;
}

// Shown with its inputs linked: the values of a cycle are hide, lock, state.
HmiControlClass *showLinked(ControlHost &host, const QRect &geometry = QRect(0, 0, 100, 50), int level2 = 0)
{
    return host.showLinked(712, values(geometry, level2), {}, {"inpHide", "inpLock", "inpState"});
}

} // namespace

class TestHmcPicture : public QObject
{
    Q_OBJECT

    QPixmap m_red;
    QPixmap m_halfClear;

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        ZebTest::requireProgram(QStringLiteral("convert"));
        m_red = ControlHost::convert({QStringLiteral("-size"), QStringLiteral("10x10"), QStringLiteral("xc:red")});
        QCOMPARE(m_red.size(), QSize(10, 10));
        // Transparent on the left half, red on the right one.
        m_halfClear = ControlHost::convert({QStringLiteral("-size"), QStringLiteral("10x10"), QStringLiteral("xc:none"),
                                            QStringLiteral("-fill"), QStringLiteral("red"), QStringLiteral("-draw"),
                                            QStringLiteral("rectangle 5,0 9,9")});
        QCOMPARE(m_halfClear.size(), QSize(10, 10));
    }

    void defaultsDrawNothing()
    {
        QWidget parent;
        HmiControlClass *created = ControlHost::createControl()(712, &parent);
        QVERIFY(created);
        QCOMPARE(created->geometry(), QRect(0, 0, 64, 32));
        QVERIFY(!created->isLocked());
        QCOMPARE(HmiLookTest::picture(created), ControlHost::filled(QSize(64, 32), Qt::transparent));
    }

    // A 10 x 10 picture fills all of 100 x 50, twice as much stretched one
    // way as the other; a transparent half shows the screen.
    void stretchedOverTheControl()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host, QRect(5, 6, 100, 50));
        QVERIFY(control);
        QCOMPARE(control->geometry(), QRect(5, 6, 100, 50));
        QCOMPARE(ControlHost::onScreen(control), ControlHost::filled(QSize(100, 50), ControlHost::background()));
        control->setPropertyData(Image1Row, m_red, HmiControlClass::ImageRole);
        QCOMPARE(ControlHost::onScreen(control), ControlHost::filled(QSize(100, 50), Red));

        control->setPropertyData(Image1Row, m_halfClear, HmiControlClass::ImageRole);
        const QImage image = ControlHost::onScreen(control);
        QCOMPARE(image.copy(0, 0, 50, 50), ControlHost::filled(QSize(50, 50), ControlHost::background()));
        QCOMPARE(image.copy(50, 0, 50, 50), ControlHost::filled(QSize(50, 50), Red));
        const QColor screen = ControlHost::background();
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {49, 49}, {50, 0}, {99, 49}}),
                 (QList<QColor>{screen, screen, Red, Red}));
    }

    // The state input chooses picture 2, and an empty one draws nothing
    // even when picture 1 is set; a negative number takes no picture.
    void whichPicture_data()
    {
        QTest::addColumn<float>("state");
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("number1");
        QTest::addColumn<bool>("shown");
        QTest::newRow("state false") << 0.0f << false << 0 << true;
        QTest::newRow("state true, picture 2 empty") << 1.0f << false << 0 << false;
        QTest::newRow("state true, picture 2 set") << 1.0f << true << 0 << true;
        QTest::newRow("number -1") << 0.0f << false << -1 << false;
        QTest::newRow("number 7") << 0.0f << false << 7 << true;
    }

    void whichPicture()
    {
        QFETCH(float, state);
        QFETCH(bool, second);
        QFETCH(int, number1);
        QFETCH(bool, shown);
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        control->setPropertyData(Image1Row, m_red, HmiControlClass::ImageRole);
        control->setPropertyData(Image1Row, number1, HmiControlClass::ValueRole);
        if (second)
            control->setPropertyData(Image2Row, m_red, HmiControlClass::ImageRole);
        host.cycle({0.0f, 0.0f, state});
        QCOMPARE(ControlHost::onScreen(control),
                 ControlHost::filled(QSize(100, 50), shown ? Red : ControlHost::background()));
    }

    void looks()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host, QRect(0, 0, 60, 40));
        QVERIFY(control);
        const QPixmap quadrants = ControlHost::convert(
            {QStringLiteral("-size"), QStringLiteral("2x2"), QStringLiteral("xc:red"), QStringLiteral("-fill"),
             QStringLiteral("blue"), QStringLiteral("-draw"), QStringLiteral("point 1,0"), QStringLiteral("-fill"),
             QStringLiteral("lime"), QStringLiteral("-draw"), QStringLiteral("point 0,1")});
        QVERIFY(!quadrants.isNull());
        control->setPropertyData(Image1Row, quadrants, HmiControlClass::ImageRole);
        const QImage image = ControlHost::onScreen(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("picture-quadrants"), &message), qPrintable(message));
        const QColor blue(0, 0, 255), lime(0, 255, 0);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {29, 19}, {30, 0}, {59, 19}, {0, 20}, {59, 39}}),
                 (QList<QColor>{Red, Red, blue, blue, lime, Red}));
    }

    // Rows, lock, hide and login level; a lock ends a held press.
    void guarded()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host, QRect(0, 0, 100, 50), 2);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked), 0.0f});
            },
            GuardTest::EndsPress);
    }
};

ZEB_TEST_CLASS(TestHmcPicture)

#include "tst_hmcpicture.moc"
