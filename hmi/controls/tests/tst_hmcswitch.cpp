// The switch on the display's own user screen (the fixture host), its
// output row linked after the build: toggles, the reports it ignores after
// one and how it reads the others, lock and refused levels; its pictures
// against goldens and PIL's reading.

#include "controlhost.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QSignalSpy>

#include <limits>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("aus"),
                        QStringLiteral("ein"), QStringLiteral("Wort\\nZwei")};
enum TextIndex { FontIndex, Off, On, TwoLines };

enum Row { Image1Row = 13, Image2Row = 19, LockRow = 22 };

const QColor White(255, 255, 255);
const QColor Grey(160, 160, 160);
const QColor Red(255, 0, 0);
const QColor Magenta(255, 0, 255);

struct Look
{
    QRect geometry{0, 0, 64, 32};
    int text1 = Off;
    QColor frame1{0, 0, 0};
};

// The element's nineteen values, as the HMI file holds them; no links.
QList<int> values(const Look &look = Look())
{
    QList<int> words{look.geometry.x(), look.geometry.y(), look.geometry.width(), look.geometry.height(),
                     FontIndex, look.text1};
    words << ControlHost::colorWords(QColor(0, 0, 0)) << ControlHost::colorWords(White)
          << ControlHost::colorWords(look.frame1) << 0 << On;
    for (const QColor &c : {QColor(0, 0, 0), Grey, QColor(0, 0, 0)})
        words << ControlHost::colorWords(c);
    return words << 0 << -1 << 0 << -1 << 0 << -1 << 0 << 0;
}

} // namespace

class TestHmcSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        ZebTest::requireProgram(QStringLiteral("convert"));
    }

    // Steps: "press" (press and release), "report V" (a cycle in which the
    // device reports V for the output), "lock", "refuse" (the access level
    // refuses from now on), "unlink" (the output loses its link). After each
    // step the state and the look shown, and in the end the presses the
    // switch reported.
    void stateMachine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("presses");
        const QStringList press{"press"};
        QTest::newRow("a press wins over the next two reports")
            << (press + QStringList{"report 0", "report 0", "report 0"}) << QList<int>{1, 1, 1, 0} << 1;
        QTest::newRow("two presses in one cycle")
            << QStringList{"press", "press", "report 1", "report 1", "report 1"} << QList<int>{1, 0, 0, 0, 1} << 2;
        QTest::newRow("nearest whole number")
            << QStringList{"report 0.4", "report 0.6", "report 0.49", "report 0.5", "report 0", "report -0.5",
                           "report -0.4", "report 2.5", "report -3"}
            << QList<int>{0, 1, 0, 1, 0, 1, 0, 1, 1} << 0;
        QTest::newRow("reports no int holds")
            << QStringList{"report 1", "report nan", "report inf", "report 0", "report -inf", "report 0",
                           "report 1e30", "report 0", "report -1e30"}
            << QList<int>{1, 0, 1, 0, 1, 0, 1, 0, 1} << 0;
        QTest::newRow("a locked press changes nothing")
            << QStringList{"lock", "press", "report 0", "report 1"} << QList<int>{0, 0, 0, 1} << 0;
        QTest::newRow("a refused level keeps the state")
            << QStringList{"refuse", "press", "report 0", "press", "report 1"} << QList<int>{0, 0, 0, 0, 1} << 2;
        QTest::newRow("an unlinked output keeps the toggle")
            << QStringList{"unlink", "press", "report 0", "report 0", "report 0", "press", "report 1", "report 1",
                           "report 1"}
            << QList<int>{0, 1, 1, 1, 1, 0, 0, 0, 0} << 2;
    }

    void stateMachine()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, states);
        QFETCH(int, presses);
        ControlHost host;
        HmiControlClass *control = host.show(706, values(), Texts);
        QVERIFY(control);
        QCOMPARE(control->state(), 0);
        QVERIFY(host.link(QStringLiteral("outState"), 0));
        bool refuse = false;
        QObject::connect(control, &HmiControlClass::controlCheckLevel2,
                         [&refuse](HmiControlClass *, bool &refused) { refused = refuse; });
        QSignalSpy pressed(control, &HmiControlClass::controlPressed);
        // The first cycle after the build reports the output through both
        // its links; the steps start after it.
        host.cycle({0.0f});
        QCOMPARE(control->state(), 0);

        for (int i = 0; i < steps.size(); ++i) {
            const QStringList step = steps.at(i).split(QLatin1Char(' '));
            if (step.first() == QLatin1String("press")) {
                QTest::mousePress(control, Qt::LeftButton);
                QTest::mouseRelease(control, Qt::LeftButton);
            } else if (step.first() == QLatin1String("report")) {
                host.cycle({step.at(1).toFloat()});
            } else if (step.first() == QLatin1String("lock")) {
                control->setPropertyData(LockRow, 1.0f, HmiControlClass::CurrentRole);
            } else if (step.first() == QLatin1String("refuse")) {
                refuse = true;
            } else if (step.first() == QLatin1String("unlink")) {
                QVERIFY(host.link(QStringLiteral("outState"), -1));
            }
            const QByteArray where = steps.at(i).toUtf8();
            QVERIFY2(control->state() == states.at(i), where);
            QVERIFY2(HmiLookTest::picture(control).pixelColor(4, 4) == (states.at(i) ? Grey : White), where);
        }
        QCOMPARE(pressed.count(), presses);
    }

    void looks_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("golden");
        QTest::newRow("aus") << false << "switch-aus";
        QTest::newRow("ein") << true << "switch-ein";
    }

    void looks()
    {
        QFETCH(bool, on);
        QFETCH(QString, golden);
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 80, 40);
        HmiControlClass *control = host.show(706, values(look), Texts);
        QVERIFY(control);
        if (on)
            QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(control->state(), on ? 1 : 0);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(control), golden, &message), qPrintable(message));
    }

    // Two lines, each inside the box less 2 pixels at both sides: a line
    // wider than that is cut there.
    void linesKeepTheirMargin()
    {
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 40, 50);
        look.text1 = TwoLines;
        HmiControlClass *control = host.show(706, values(look), Texts);
        QVERIFY(control);
        const QImage image = HmiLookTest::picture(control);
        // The text alone: inside the frame (x 1 to 38, y 1 to 48).
        const QRect top = HmiLookTest::inkBox(image.copy(1, 1, 38, 24)).translated(1, 1);
        const QRect bottom = HmiLookTest::inkBox(image.copy(1, 25, 38, 24)).translated(1, 25);
        QVERIFY(!top.isNull() && !bottom.isNull());
        QVERIFY2(top.left() >= 2 && top.right() <= 36, qPrintable(QStringLiteral("%1 %2").arg(top.left()).arg(top.right())));
        QVERIFY(bottom.left() >= 2 && bottom.right() <= 36);
        QVERIFY(top.bottom() < bottom.top());
    }

    // A picture of the current state replaces box and text, over the box:
    // one pixel short of the control per direction while the frame shows.
    // PIL reads it over a magenta parent.
    void pictureOverTheBox_data()
    {
        QTest::addColumn<int>("frameAlpha");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("covered");
        QTest::newRow("frame shown, aus") << 255 << false << 99;
        QTest::newRow("frame shown, ein") << 255 << true << 99;
        QTest::newRow("frame hidden") << 0 << false << 100;
    }

    void pictureOverTheBox()
    {
        QFETCH(int, frameAlpha);
        QFETCH(bool, on);
        QFETCH(int, covered);
        const QPixmap red =
            ControlHost::convert({QStringLiteral("-size"), QStringLiteral("10x10"), QStringLiteral("xc:red")});
        QCOMPARE(red.size(), QSize(10, 10));
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Magenta);
        parent.setPalette(palette);
        parent.resize(120, 70);
        HmiControlClass *control = ControlHost::createControl()(706, &parent);
        QVERIFY(control);
        control->setGeometry(0, 0, 100, 50);
        for (int row : {12, 18})
            control->setPropertyData(row, QColor(0, 0, 0, frameAlpha), HmiControlClass::ValueRole);
        control->setPropertyData(on ? Image2Row : Image1Row, red, HmiControlClass::ImageRole);
        if (on)
            QTest::mouseClick(control, Qt::LeftButton);
        const QImage image = HmiLookTest::picture(&parent);
        const int rows = covered == 99 ? 49 : 50;
        const QList<QColor> first = HmiLookTest::probeRow(image, 0);
        QCOMPARE(first.size(), 120);
        QCOMPARE(first.mid(0, covered), QVector<QColor>(covered, Red).toList());
        QCOMPARE(first.mid(covered), QVector<QColor>(120 - covered, Magenta).toList());
        QCOMPARE(HmiLookTest::probeRow(image, rows - 1).mid(0, covered + 1),
                 QVector<QColor>(covered, Red).toList() + QList<QColor>{Magenta});
        QCOMPARE(HmiLookTest::probeRow(image, rows), QVector<QColor>(120, Magenta).toList());
        // The other state has no picture: its box.
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(HmiLookTest::picture(control).pixelColor(4, 4), on ? White : Grey);
    }
};

ZEB_TEST_CLASS(TestHmcSwitch)

#include "tst_hmcswitch.moc"
