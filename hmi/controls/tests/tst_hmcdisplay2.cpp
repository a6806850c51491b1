// The four-state display on the display's own user screen (the fixture
// host): the look its analog state input chooses, at the thresholds and for
// values no int holds, the thresholds' float neighbours as python3 computes
// their looks; the picture under the text, the template passed to the host,
// lock, hide and a refused access level; goldens and PIL's reading.

#include "controlhost.h"
#include "looktestsupport.h"
#include "paintcounter.h"
#include "textrecorder.h"
#include "zebtest.h"

#include <QLocale>
#include <QProcess>
#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <limits>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"),
                        QStringLiteral("L1 %.1f"),
                        QStringLiteral("L2 %.1f"),
                        QStringLiteral("L3 %.1f"),
                        QStringLiteral("L4 %.1f"),
                        QStringLiteral("%.1f"),
                        QString()};
enum TextIndex { FontIndex, Look1, Plain = 5, Empty = 6 };

enum Row { Text1Row = 10, Image1Row = 14, LookRows = 6 };


// Each look's background, to tell them apart.
const QList<QColor> Backs{QColor(255, 255, 255), QColor(255, 255, 0), QColor(0, 255, 255), QColor(160, 160, 160)};

struct Look
{
    QRect geometry{0, 0, 64, 42};
    QList<int> texts{Look1, Look1 + 1, Look1 + 2, Look1 + 3};
    QColor frame{0, 0, 0};
    int level = 0;
    int level2 = 0;
};

// The element's thirty-four values, as the HMI file holds them: no
// pictures, no links.
QList<int> values(const Look &look = Look())
{
    QList<int> words{look.geometry.x(), look.geometry.y(), look.geometry.width(), look.geometry.height(), FontIndex,
                     1};
    for (int n = 0; n < 4; ++n) {
        words << look.texts.at(n);
        for (const QColor &c : {QColor(0, 0, 0), Backs.at(n), look.frame})
            words << ControlHost::colorWords(c);
        words << 0;
    }
    words << look.level << look.level2;
    for (int k = 0; k < 6; ++k)
        words << -1 << 0;
    return words;
}

// Shown with its inputs linked: the values of a cycle are hide, lock,
// state, value.
HmiControlClass *showLinked(ControlHost &host, const Look &look = Look())
{
    return host.showLinked(713, values(look), Texts, {"inpHide", "inpLock", "inpState", "inpTextVar"});
}

// The look shown: 1 to 4 by its template and background; 0 when they
// disagree.
int lookShown(HmiControlClass *control)
{
    const QColor back = HmiLookTest::picture(control).pixelColor(40, 4);
    const QString active = control->property("activeText").toString();
    const int n = Backs.indexOf(back) + 1;
    return n > 0 && active == Texts.at(Look1 + n - 1) ? n : 0;
}

float fromBits(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

class TestHmcDisplay2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        ZebTest::requireProgram(QStringLiteral("convert"));
    }

    void stateChoosesTheLook_data()
    {
        QTest::addColumn<float>("state");
        QTest::addColumn<int>("look");
        const float below = std::nextafter(0.5f, 0.0f);
        const float inf = std::numeric_limits<float>::infinity();
        const QList<QPair<float, int>> table{{0.49f, 1}, {0.5f, 2},  {1.49f, 2}, {1.5f, 3},    {2.49f, 3},
                                             {2.5f, 4},  {-0.7f, 1}, {-3.0f, 1}, {below, 1},   {3.0f, 4},
                                             {100.0f, 4}, {1e30f, 4}, {inf, 4},  {-inf, 1},    {0.0f, 1},
                                             {std::numeric_limits<float>::quiet_NaN(), 1}};
        for (const auto &row : table)
            QTest::newRow(qPrintable(QString::number(double(row.first), 'g', 9))) << row.first << row.second;
    }

    void stateChoosesTheLook()
    {
        QFETCH(float, state);
        QFETCH(int, look);
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, state, 0.0f});
        QCOMPARE(lookShown(control), look);
    }

    // The float neighbours of the thresholds: python3's struct gives the
    // largest float below 0.5, 1.5 and 2.5 and the thresholds themselves,
    // and the looks of a computation in double of its own.
    void thresholdNeighbours()
    {
        const char *script = R"(
import math, struct
def bits(x): return struct.unpack('>I', struct.pack('>f', x))[0]
def value(b): return struct.unpack('>f', struct.pack('>I', b))[0]
def look(x):
    s = math.trunc(x + 0.5)
    return 4 if s > 2 else 3 if s == 2 else 2 if s == 1 else 1
for t in (0.5, 1.5, 2.5):
    for b in (bits(t) - 1, bits(t)):
        print(b, look(value(b)))
)";
        QProcess python;
        python.start(ZebTest::systemPython(), {QStringLiteral("-c"), QString::fromLatin1(script)});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QStringList lines =
            QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        QList<int> expected;
        QList<int> shown;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char(' '));
            host.cycle({0.0f, 0.0f, fromBits(fields.at(0).toUInt()), 0.0f});
            expected << fields.at(1).toInt();
            shown << lookShown(control);
        }
        QCOMPARE(expected, (QList<int>{1, 2, 2, 3, 3, 4}));
        QCOMPARE(shown, expected);
    }

    // The recorder sees the raw template of the look and the value, and
    // its answer is drawn; the display's own formatter writes a German
    // decimal comma.
    void templateAndValue()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, 2.0f, 21.456f});
        control->textCallback = &TextRecorder::record;
        TextRecorder::calls.clear();
        TextRecorder::answer = QStringLiteral("Antwort");
        const QImage image = HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.size(), 1);
        QCOMPARE(TextRecorder::calls.first().format, QStringLiteral("L3 %.1f"));
        QCOMPARE(TextRecorder::calls.first().value, 21.456f);
        const int textRow = Text1Row + 2 * LookRows;
        QCOMPARE(image, ControlHost::pictureOfText(control, textRow, QStringLiteral("Antwort")));

        Look plain;
        plain.texts = {Plain, Plain, Plain, Plain};
        control = showLinked(host, plain);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, 0.0f, 12.34f});
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QImage formatted = HmiLookTest::picture(control);
        QLocale::setDefault(before);
        QCOMPARE(formatted, ControlHost::pictureOfText(control, Text1Row, QStringLiteral("12,3")));
        QCOMPARE(control->property("isTime"), QVariant(false));
    }

    void looks_data()
    {
        QTest::addColumn<float>("state");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("golden");
        for (int n = 1; n <= 4; ++n)
            QTest::newRow(qPrintable(QStringLiteral("look %1").arg(n)))
                << float(n - 1) << false << QStringLiteral("display2-look%1").arg(n);
        QTest::newRow("look 1 with its picture") << 0.0f << true << "display2-look1-picture";
    }

    void looks()
    {
        QFETCH(float, state);
        QFETCH(bool, picture);
        QFETCH(QString, golden);
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        if (picture)
            control->setPropertyData(Image1Row, quadrants(), HmiControlClass::ImageRole);
        host.cycle({0.0f, 0.0f, state, 7.4f});
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QImage image = HmiLookTest::picture(control);
        QLocale::setDefault(before);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, golden, &message), qPrintable(message));
    }

    // A 2 x 2 picture stretched under the text over the filled rectangle:
    // 63 x 41 inside a shown frame, the whole 64 x 42 without it. Only the
    // look chosen shows its picture.
    void pictureUnderTheText_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::newRow("frame shown") << 255;
        QTest::newRow("frame hidden") << 0;
    }

    void pictureUnderTheText()
    {
        QFETCH(int, alpha);
        ControlHost host;
        Look look;
        look.texts = {Empty, Empty, Empty, Empty};
        look.frame = QColor(0, 0, 0, alpha);
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        control->setPropertyData(Image1Row, quadrants(), HmiControlClass::ImageRole);
        host.cycle({0.0f, 0.0f, 0.0f, 0.0f});
        const QImage image = HmiLookTest::picture(control);
        const QColor red(255, 0, 0), blue(0, 0, 255), lime(0, 255, 0), yellow(255, 255, 0), black(0, 0, 0);
        const int right = alpha ? 62 : 63;
        const int bottom = alpha ? 40 : 41;
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {30, 19}, {32, 21}}),
                 (QList<QColor>{red, blue, lime, yellow, red, yellow}));
        if (alpha) {
            // The frame's right column and bottom row.
            QCOMPARE(HmiLookTest::probe(image, {{63, 0}, {63, 41}, {0, 41}, {30, 41}}),
                     (QList<QColor>{black, black, black, black}));
        }
        // Look 2 has no picture: its rectangle and text only.
        host.cycle({0.0f, 0.0f, 1.0f, 0.0f});
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(control), {{1, 1}, {40, 20}}),
                 (QList<QColor>{Backs.at(1), Backs.at(1)}));
    }

    void answersFromItsRows()
    {
        ControlHost host;
        Look look;
        look.level = 2;
        look.level2 = 3;
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        QCOMPARE(control->level(), 2);
        QCOMPARE(control->level2(), 3);
        QCOMPARE(control->state(), -1);
        QVERIFY(!control->isLocked());
        host.cycle({0.0f, 1.0f, 0.0f, 0.0f});
        QVERIFY(control->isLocked());
    }

    void refusedLevelDropsThePress()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        bool refuse = true;
        QObject::connect(control, &HmiControlClass::controlCheckLevel2,
                         [&refuse](HmiControlClass *, bool &refused) { refused = refuse; });
        QSignalSpy presses(control, &HmiControlClass::controlPressed);
        QTest::mousePress(control, Qt::LeftButton);
        QVERIFY(!control->pressed);
        QCOMPARE(presses.count(), 0);
        refuse = false;
        QTest::mousePress(control, Qt::LeftButton);
        QVERIFY(control->pressed);
        QCOMPARE(presses.count(), 1);
    }

    // Locked while held: the next cycle ends the press once. Hidden, then
    // free again: shown and repainted in that cycle.
    void lockAndHide()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        QSignalSpy releases(control, &HmiControlClass::controlReleased);
        QTest::mousePress(control, Qt::LeftButton);
        host.cycle({0.0f, 1.0f, 0.0f, 0.0f});
        QVERIFY(!control->pressed);
        QCOMPARE(releases.count(), 1);
        QTest::mouseRelease(control, Qt::LeftButton);
        QCOMPARE(releases.count(), 1);

        PaintCounter paints;
        control->installEventFilter(&paints);
        host.cycle({1.0f, 0.0f, 0.0f, 0.0f});
        QVERIFY(control->isHidden());
        paints.count = 0;
        host.cycle({0.0f, 0.0f, 0.0f, 0.0f});
        QVERIFY(!control->isHidden());
        QTRY_VERIFY(paints.count > 0);
    }

private:
    // Red, blue / lime, yellow.
    QPixmap quadrants()
    {
        return ControlHost::convert({QStringLiteral("-size"), QStringLiteral("2x2"), QStringLiteral("xc:red"),
                                     QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"),
                                     QStringLiteral("point 1,0"), QStringLiteral("-fill"), QStringLiteral("lime"),
                                     QStringLiteral("-draw"), QStringLiteral("point 0,1"), QStringLiteral("-fill"),
                                     QStringLiteral("yellow"), QStringLiteral("-draw"), QStringLiteral("point 1,1")});
    }
};

ZEB_TEST_CLASS(TestHmcDisplay2)

#include "tst_hmcdisplay2.moc"
