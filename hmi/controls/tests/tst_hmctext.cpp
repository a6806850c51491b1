// The text control on the display's own user screen (the fixture host): its
// rows filled from the element's values, the hide input in the cycle, its
// pictures against goldens and PIL's reading, and hostile values.

#include "controlhost.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "paintcounter.h"
#include "zebtest.h"

#include <QPointer>

using namespace HmiLib2;

namespace {

// A font in the comma-separated form of QFont::toString(): family first, then the point size 12,
// then -1 for a pixel size that is not set. filledByTheDisplay() expects the control to end up
// with 15 pixels from it.
const QString FontText = QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0");

// Texts of the screens below, by index.
const QStringList Texts{FontText, QStringLiteral("A\\nB"), QStringLiteral("Text"),
                        QStringLiteral("Zeile 1\\nZeile 2"), QString(), QStringLiteral("a,b,c")};
// The names follow the order of Texts, because their numbers are what the element's font and text
// words hold. A string inserted into Texts needs its name at the same place here. FontIndex must
// stay 0, since the row "no values" expects the font string as the text.
enum TextIndex { FontIndex, TwoLines, PlainText, Lines, EmptyText, BadFont };

// One test picture in readable form; values() flattens it into words. Background and frame start
// with alpha 0, so a test that changes neither gets the text alone on a transparent ground.
struct Look
{
    QRect geometry{0, 0, 64, 32};
    int font = FontIndex;
    int alignment = 1;
    int text = PlainText;
    QColor fore{0, 0, 0, 255};
    QColor back{0, 0, 0, 0};
    QColor frame{0, 0, 0, 0};
};

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// unnamed namespace closes before it and opens again after it. Without it addColumn<Look>() and
// QFETCH(Look, ...) do not compile.
Q_DECLARE_METATYPE(Look)

namespace {

// The element's fifteen values, as the HMI file holds them.
QList<int> values(const Look &look)
{
    // hostileValues_data() overwrites words by position: 0 to 3 are the geometry, 4 the font, 5
    // the alignment, 6 the text, 7 to 12 the three colours with two words each, 13 and 14 the hide
    // input. A change of order here must be carried over there.
    QList<int> words{look.geometry.x(), look.geometry.y(), look.geometry.width(), look.geometry.height(),
                     look.font, look.alignment, look.text};
    for (const QColor &c : {look.fore, look.back, look.frame})
        words << ControlHost::colorWords(c);
    // The hide input: no link without a runtime.
    return words << 1 << 0x1001;
}

// Global because a Qt message handler is a plain function and cannot capture a local list. While
// collect() is installed the messages go only here and are not printed.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

// Most tests turn a Look into words, let the fixture host build control 703 from them, and then
// read it back as row data, geometry or pixels. Only defaultsAsCreated() goes round the host, to
// see the control before any value reaches it.
class TestHmcText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the other tests, so none of them calls a
        // missing create function.
        QVERIFY(ControlHost::createControl());
    }

    void filledByTheDisplay()
    {
        ControlHost host;
        Look look;
        look.geometry = QRect(12, 30, 100, 40);
        look.alignment = 2;
        look.text = TwoLines;
        look.back = QColor(255, 255, 255);
        look.frame = QColor(200, 200, 200);
        HmiControlClass *control = host.show(703, values(look), Texts);
        QVERIFY(control);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::HmcText"));
        QCOMPARE(control->geometry(), QRect(12, 30, 100, 40));
        const QFont font = control->propertyData(7, HmiControlClass::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pixelSize(), 15);
        // The row keeps the backslash and the n as two characters; the line break appears only in
        // the picture, which is checked below.
        QCOMPARE(control->propertyData(9, HmiControlClass::ValueRole), QVariant(QStringLiteral("A\\nB")));
        QCOMPARE(control->propertyData(12, HmiControlClass::ValueRole), QVariant(QColor(200, 200, 200)));

        // Two lines, one in each half, each centred in the box (x 0 to 98,
        // text from 2 to 96).
        const QImage image = HmiLookTest::picture(control);
        const QRect all = HmiLookTest::inkBox(image);
        const QRect top = HmiLookTest::inkBox(image.copy(0, 0, 100, 20));
        // The copy counts its rows from 0 again, so the box is moved back by 20 to be comparable
        // with the upper one.
        const QRect bottom = HmiLookTest::inkBox(image.copy(0, 20, 100, 20)).translated(0, 20);
        QVERIFY(!top.isNull() && !bottom.isNull());
        QVERIFY2(top.bottom() < bottom.top(), "the lines overlap");
        for (const QRect &line : {top, bottom})
            QVERIFY2(qAbs(line.left() + line.right() - 98) <= 2, qPrintable(QStringLiteral("line %1 not centred")
                                                                       .arg(line.left())));
        // The sum of the two edges is twice the centre: rows 0 to 38 give 38, and a difference of
        // 2 means one pixel off centre.
        QVERIFY(qAbs(all.top() + all.bottom() - 38) <= 2);
    }

    void hideInputInTheCycle()
    {
        ControlHost host;
        HmiControlClass *control = host.show(703, values(Look()), Texts);
        QVERIFY(control);
        // The number is the position in the list given to cycle(), so the second value drives the
        // hide input and the first has no effect on it.
        QVERIFY(host.link(QStringLiteral("inpHide"), 1));
        QVERIFY(!host.link(QStringLiteral("inpNothing"), 1));
        PaintCounter paints;
        control->installEventFilter(&paints);

        host.cycle({0.0f, 1.0f});
        QVERIFY(control->isHidden());
        paints.count = 0;
        host.cycle({0.0f, 0.0f});
        QVERIFY(!control->isHidden());
        // The paint event comes through the event loop, not from within cycle(), so the check has
        // to wait for it.
        QTRY_VERIFY(paints.count > 0);
        // A shown control repaints in every cycle.
        QCoreApplication::processEvents();
        // Paints still pending from the showing have been handled by now; counted later, they
        // would pass for the repaint of the next cycle.
        paints.count = 0;
        host.cycle({0.0f, 0.0f});
        QTRY_VERIFY(paints.count > 0);
        // An input without a link never hides it.
        host.link(QStringLiteral("inpHide"), 7);
        // Position 7 lies past the two values. Both are 1, so an input that fell back to either of
        // them would hide the control.
        host.cycle({1.0f, 1.0f});
        QVERIFY(!control->isHidden());
    }

    void pictures_data()
    {
        QTest::addColumn<Look>("look");
        QTest::addColumn<QString>("golden");
        // 0 and 4, no alignment of the row's list, draw as left (1).
        for (int alignment = 0; alignment <= 4; ++alignment) {
            Look look;
            look.alignment = alignment;
            // Five rows share three goldens: 0, 1 and 4 compare with text-alignment1, 2 and 3 with
            // their own.
            QTest::newRow(qPrintable(QStringLiteral("alignment %1").arg(alignment)))
                << look << QStringLiteral("text-alignment%1").arg(alignment == 2 || alignment == 3 ? alignment : 1);
        }
        Look framed;
        framed.back = QColor(255, 255, 224);
        framed.frame = QColor(200, 0, 0, 255);
        framed.alignment = 3;
        QTest::newRow("opaque frame") << framed << QStringLiteral("text-frame255");
        // The row above holds its own copy of the look, so this change reaches only the next row.
        framed.frame.setAlpha(0);
        QTest::newRow("hidden frame") << framed << QStringLiteral("text-frame0");
        Look lines;
        lines.geometry = QRect(0, 0, 80, 48);
        lines.alignment = 2;
        lines.text = Lines;
        lines.fore = QColor(0, 0, 160);
        QTest::newRow("backslash n") << lines << QStringLiteral("text-lines");
    }

    void pictures()
    {
        QFETCH(Look, look);
        QFETCH(QString, golden);
        ControlHost host;
        HmiControlClass *control = host.show(703, values(look), Texts);
        QVERIFY(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(control), golden, &message), qPrintable(message));
    }

    void defaultsAsCreated()
    {
        QWidget parent;
        HmiControlClass *control = ControlHost::createControl()(703, &parent);
        QVERIFY(control);
        const QImage image = HmiLookTest::picture(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("text-defaults"), &message), qPrintable(message));
        // "Text" at the left, vertically centred, nothing but the text.
        const QRect ink = HmiLookTest::inkBox(image);
        // The text area begins at x 2; one more pixel is allowed for the space before the first
        // letter.
        QVERIFY2(ink.left() == 2 || ink.left() == 3, qPrintable(QString::number(ink.left())));
        QVERIFY(qAbs(ink.top() + ink.bottom() - 31) <= 2);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {63, 31}, {63, 16}}),
                 (QList<QColor>{Qt::transparent, Qt::transparent, Qt::transparent}));
    }

    void frameInsideTheControl()
    {
        ControlHost host;
        Look look;
        // With no text, the probed pixels can only show frame or background.
        look.text = EmptyText;
        look.back = QColor(255, 255, 255);
        look.frame = QColor(200, 0, 0);
        HmiControlClass *control = host.show(703, values(look), Texts);
        QVERIFY(control);
        const QColor red(200, 0, 0), white(255, 255, 255);
        // The first six points lie on the outermost pixels, the last three one pixel further in,
        // which pins the frame to a width of one pixel: x 63 is red, x 62 already white.
        const QList<QPoint> points{{0, 0}, {63, 0}, {63, 16}, {63, 31}, {0, 31}, {32, 31}, {62, 16}, {32, 30}, {1, 1}};
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(control), points),
                 (QList<QColor>{red, red, red, red, red, red, white, white, white}));
        // Without the frame the background fills the whole control.
        look.frame.setAlpha(0);
        control = host.show(703, values(look), Texts);
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(control), {{0, 0}, {63, 31}, {63, 0}, {0, 31}}),
                 (QList<QColor>{white, white, white, white}));
    }

    void hostileValues_data()
    {
        QTest::addColumn<QList<int>>("words");
        QTest::addColumn<QString>("text");   // role 35 of paraText
        QTest::addColumn<QString>("family"); // role 41; empty: none
        QTest::addColumn<bool>("fontMessage");

        const QList<int> plain = values(Look());
        // Each row starts again from the plain words, so it differs from a valid element only in
        // what its name says.
        QList<int> w = plain;
        w[0] = w[1] = w[2] = w[3] = -32768;
        QTest::newRow("geometry -32768") << w << "Text" << "DejaVu Sans" << false;
        w = plain;
        w[0] = w[1] = 100;
        w[2] = w[3] = 32767;
        QTest::newRow("geometry 32767") << w << "Text" << "DejaVu Sans" << false;
        w = plain;
        w[0] = w[1] = 32767;
        QTest::newRow("position 32767") << w << "Text" << "DejaVu Sans" << false;
        w = plain;
        w[5] = 0x7FFF;
        QTest::newRow("alignment 0x7FFF") << w << "Text" << "DejaVu Sans" << false;
        w = plain;
        w[6] = 500;
        // Texts has six entries, so 500 finds none and the placeholder becomes the text.
        QTest::newRow("text past the table") << w << "<NULL>" << "DejaVu Sans" << false;
        w = plain;
        w[4] = EmptyText;
        QTest::newRow("empty font text") << w << "Text" << "" << true;
        w = plain;
        w[4] = BadFont;
        // QFont::fromString() refuses three fields but takes a single one as a family name, hence
        // the different outcome of the next row.
        QTest::newRow("font of three fields") << w << "Text" << "" << true;
        w = plain;
        w[4] = PlainText;
        QTest::newRow("one-word font") << w << "Text" << "Text" << false;
        w = plain;
        for (int c = 7; c < 13; ++c)
            w[c] = 0xFFFF;
        QTest::newRow("colour words 0xFFFF") << w << "Text" << "DejaVu Sans" << false;
        // Text -1 is no text: "<NULL>", which reads as a family name.
        QTest::newRow("every word 0xFFFF") << QVector<int>(15, 0xFFFF).toList() << "<NULL>" << "<NULL>" << false;
        // Missing words count as 0, and text 0 is the font string: it appears as the text and also
        // serves as the font.
        QTest::newRow("no values") << QList<int>() << "DejaVu Sans,12,-1,5,50,0,0,0,0,0" << "DejaVu Sans" << false;
    }

    void hostileValues()
    {
        QFETCH(QList<int>, words);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(bool, fontMessage);
        ControlHost host;
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        QPointer<HmiControlClass> control = host.show(703, words, Texts);
        // Restored before the first check, because a failing QVERIFY leaves the function at once
        // and would keep collect() installed for the following tests.
        qInstallMessageHandler(previous);
        QVERIFY(control);
        QCOMPARE(control->propertyData(9, HmiControlClass::ValueRole).toString(), text);
        const QVariant font = control->propertyData(7, HmiControlClass::FontRole);
        // A refused font leaves the row without a valid value; it is mapped to an empty string to
        // match the family column.
        QCOMPARE(font.isValid() ? font.value<QFont>().family() : QString(), family);
        QCOMPARE(g_messages.filter(QStringLiteral("### font text")).size(), fontMessage ? 1 : 0);

        // The screen shows its own colour wherever the control is not.
        host.cycle({});
        const QImage screen = HmiLookTest::picture(host.display());
        const QRect area = control->geometry();
        const QRgb background = ControlHost::background().rgba();
        int outside = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                // What the control paints inside its own area is not judged here; only pixels it
                // has no right to touch are counted.
                if (area.contains(x, y))
                    continue;
                if (screen.pixel(x, y) != background)
                    ++outside;
            }
        }
        QCOMPARE(outside, 0);
    }
};

ZEB_TEST_CLASS(TestHmcText)

#include "tst_hmctext.moc"
