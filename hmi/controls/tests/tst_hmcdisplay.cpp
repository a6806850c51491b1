// The display on the display's own user screen (the fixture host): the look
// its state input chooses, what it passes the host's text formatter and
// draws of the answer, alignment, frame and hide input; its pictures against
// goldens and PIL's reading.

#include "controlhost.h"
#include "looktestsupport.h"
#include "paintcounter.h"
#include "textrecorder.h"
#include "zebtest.h"

#include <QLocale>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("T1 %.1f"),
                        QStringLiteral("T2 %.1f"), QStringLiteral("%.1f"), QStringLiteral("Wert")};
enum TextIndex { FontIndex, Template1, Template2, Plain, Word };

enum Row { Text1Row = 10, Text2Row = 15 };


struct Look
{
    QRect geometry{0, 0, 64, 32};
    int alignment = 1;
    int text1 = Template1;
    QColor fore1{0, 0, 0};
    QColor back1{255, 255, 255};
    QColor frame1{0, 0, 0};
    int text2 = Template2;
    QColor fore2{255, 255, 255};
    QColor back2{0, 0, 160};
    QColor frame2{200, 0, 0};
};

// The element's seventeen values, as the HMI file holds them; no links.
QList<int> values(const Look &look)
{
    QList<int> words{look.geometry.x(), look.geometry.y(), look.geometry.width(), look.geometry.height(),
                     FontIndex, look.alignment, look.text1};
    for (const QColor &c : {look.fore1, look.back1, look.frame1})
        words << ControlHost::colorWords(c);
    words << look.text2;
    for (const QColor &c : {look.fore2, look.back2, look.frame2})
        words << ControlHost::colorWords(c);
    return words << -1 << 0 << -1 << 0 << -1 << 0;
}

// The display shown with its inputs linked: the values of a cycle are hide,
// state, value.
HmiControlClass *showLinked(ControlHost &host, const Look &look)
{
    return host.showLinked(708, values(look), Texts, {"inpHide", "inpState", "inpTextVar"});
}

} // namespace

class TestHmcDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
    }

    // The state input switches template, colours and frame: the recorder
    // sees the raw template of the look and the value, and its answer is
    // what the display draws.
    void stateChoosesTheLook_data()
    {
        QTest::addColumn<float>("state");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QString>("golden");
        QTest::newRow("false") << 0.0f << "T1 %.1f" << QColor(255, 255, 255) << QColor(0, 0, 0) << "display-look1";
        QTest::newRow("true") << 1.0f << "T2 %.1f" << QColor(0, 0, 160) << QColor(200, 0, 0) << "display-look2";
    }

    void stateChoosesTheLook()
    {
        QFETCH(float, state);
        QFETCH(QString, format);
        QFETCH(QColor, back);
        QFETCH(QColor, frame);
        QFETCH(QString, golden);
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 80, 30);
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        host.cycle({0.0f, state, 21.456f});
        // As the device shows it, in German.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QImage shown = HmiLookTest::picture(control);
        QLocale::setDefault(before);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(shown, golden, &message), qPrintable(message));
        QCOMPARE(HmiLookTest::probe(shown, {{0, 0}, {79, 29}, {79, 0}, {0, 29}, {78, 28}, {1, 1}}),
                 (QList<QColor>{frame, frame, frame, frame, back, back}));

        control->textCallback = &TextRecorder::record;
        TextRecorder::calls.clear();
        TextRecorder::answer = QStringLiteral("Antwort");
        const QImage image = HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.size(), 1);
        QCOMPARE(TextRecorder::calls.first().format, format);
        QCOMPARE(TextRecorder::calls.first().value, 21.456f);
        QCOMPARE(control->property("activeText").toString(), format);
        QCOMPARE(image, ControlHost::pictureOfText(control, state > 0 ? Text2Row : Text1Row, QStringLiteral("Antwort")));
    }

    // The host's own formatter, as the display installs it, under a German
    // locale; without any callback the template itself.
    void formattedByTheHost()
    {
        ControlHost host;
        Look look;
        look.text1 = Plain;
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        host.cycle({0.0f, 0.0f, 12.34f});
        const QImage formatted = HmiLookTest::picture(control);
        QLocale::setDefault(before);
        QCOMPARE(formatted, ControlHost::pictureOfText(control, Text1Row, QStringLiteral("12,3")));
        control->textCallback = nullptr;
        QCOMPARE(HmiLookTest::picture(control), ControlHost::pictureOfText(control, Text1Row, QStringLiteral("%.1f")));
    }

    void timeTemplates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("isTime");
        QTest::newRow("seconds") << "%{SECONDS}" << true;
        QTest::newRow("in a text") << "Zeit %{SECONDS} h" << true;
        QTest::newRow("lower case") << "%{seconds}" << false;
        QTest::newRow("number") << "%.1f" << false;
    }

    void timeTemplates()
    {
        QFETCH(QString, format);
        QFETCH(bool, isTime);
        QWidget parent;
        HmiControlClass *control = ControlHost::createControl()(708, &parent);
        QVERIFY(control);
        control->setPropertyData(Text1Row, format, HmiControlClass::ValueRole);
        HmiLookTest::picture(control);
        QCOMPARE(control->property("activeText").toString(), format);
        QCOMPARE(control->property("isTime").toBool(), isTime);
    }

    // 1 left, 2 centred, 3 right, anything else left; no margin.
    void alignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("where"); // -1 left, 0 centred, 1 right
        for (int a : {0, 1, 4, 0x7FFF})
            QTest::newRow(qPrintable(QStringLiteral("alignment %1").arg(a))) << a << -1;
        QTest::newRow("alignment 2") << 2 << 0;
        QTest::newRow("alignment 3") << 3 << 1;
    }

    void alignment()
    {
        QFETCH(int, alignment);
        QFETCH(int, where);
        ControlHost host;
        Look look;
        look.geometry = QRect(0, 0, 100, 30);
        look.alignment = alignment;
        look.text1 = Word;
        look.frame1 = QColor(0, 0, 0, 0);
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        const QRect ink = HmiLookTest::inkBox(HmiLookTest::picture(control));
        QVERIFY(!ink.isNull());
        const QByteArray at = QByteArray::number(ink.left()) + ".." + QByteArray::number(ink.right());
        if (where < 0)
            QVERIFY2(ink.left() <= 2, at);
        else if (where > 0)
            QVERIFY2(ink.right() >= 96, at);
        else
            QVERIFY2(qAbs(ink.left() + ink.right() - 99) <= 2, at);
    }

    // With its frame hidden the filled rectangle is the whole control, else
    // one pixel narrower and lower, the frame inside the control.
    void frameAlpha_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::newRow("hidden") << 0;
        QTest::newRow("shown") << 255;
    }

    void frameAlpha()
    {
        QFETCH(int, alpha);
        ControlHost host;
        Look look;
        look.text1 = Word;
        look.back1 = QColor(255, 255, 0);
        look.frame1 = QColor(200, 0, 0, alpha);
        HmiControlClass *control = showLinked(host, look);
        QVERIFY(control);
        const QColor yellow(255, 255, 0), red(200, 0, 0);
        const QColor edge = alpha ? red : yellow;
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(control), {{63, 31}, {63, 0}, {0, 31}, {62, 30}, {0, 0}}),
                 (QList<QColor>{edge, edge, edge, yellow, edge}));
    }

    void hideInputInTheCycle()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host, Look());
        QVERIFY(control);
        PaintCounter paints;
        control->installEventFilter(&paints);
        host.cycle({1.0f, 0.0f, 0.0f});
        QVERIFY(control->isHidden());
        paints.count = 0;
        host.cycle({0.0f, 0.0f, 0.0f});
        QVERIFY(!control->isHidden());
        QTRY_VERIFY(paints.count > 0);
        // A press is the base's: no lock, nothing drawn differently.
        const QImage before = HmiLookTest::picture(control);
        QTest::mousePress(control, Qt::LeftButton);
        QVERIFY(control->pressed);
        QCOMPARE(HmiLookTest::picture(control), before);
    }
};

ZEB_TEST_CLASS(TestHmcDisplay)

#include "tst_hmcdisplay.moc"
