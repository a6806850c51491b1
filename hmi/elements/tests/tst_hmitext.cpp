// The text element as the project model drives it (the element host): its
// preview against goldens and PIL's reading, and hostile items. Its items
// and lines are tested with the other elements'.

#include "elementhost.h"
#include "looktestsupport.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFont>

namespace {

// Draws and compiles the text element, number 703, and checks the picture by single pixels, by the
// box around the text's ink and by stored goldens. Tests set items on an ElementHost and call
// draw() for the preview or compile() for the lines; items left alone keep their defaults, a
// canvas of 64 x 32 with transparent background and frame. A host can be drawn repeatedly, and
// unreadableFont() depends on that, because the element carries its last readable font from one
// draw to the next.
const QFont DefaultFont(QStringLiteral("DejaVu Sans"));

// A look of the preview: items to set and the golden it must match.
struct Look
{
    // Name of the stored picture, as matchesGolden() takes it.
    QString golden;
    // Set in this order on a fresh host; an empty list draws the defaults.
    QList<QPair<QString, QVariant>> items;
};

} // namespace

// Lets Qt Test carry a Look in a data column and fetch it again. It stands outside the unnamed
// namespace because the macro specialises a Qt template, which must be done in the global
// namespace.
Q_DECLARE_METATYPE(Look)

class TestHmiText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    // Uses 100 x 40 and not the default size, so that a canvas ignoring the items would be
    // noticed.
    void canvas()
    {
        ElementHost host(703);
        host.set("width", 100);
        host.set("height", 40);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(100, 40));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        // 3600 dots per metre times 0.0254 metres per inch is 91.44, which Qt gives as 91 dpi.
        QCOMPARE(image.dotsPerMeterX(), 3600);
        QCOMPARE(image.dotsPerMeterY(), 3600);
        // Qt's 91 dpi: fonts are sized for it.
        QCOMPARE(image.logicalDpiX(), 91);
        // The corners and two points beside the text: with the default colours nothing is painted
        // there.
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {99, 39}, {99, 0}, {0, 39}, {5, 20}, {95, 20}}),
                 QVector<QColor>(6, QColor(0, 0, 0, 0)).toList());
        // "Text" centred both ways in the box (x 1 to 97).
        const QRect ink = HmiLookTest::inkBox(image);
        QVERIFY2(!ink.isNull(), "no text");
        // Left plus right is twice the centre, which avoids halves: a box from 1 to 97 gives 98,
        // and a difference of 2 means one pixel off centre. Vertically the sum is 38, with up to
        // one and a half pixels allowed.
        QVERIFY2(qAbs(ink.left() + ink.right() - 98) <= 2, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() + ink.bottom() - 38) <= 3, qPrintable(QString::number(ink.top())));
        QCOMPARE(host.element()->status(), 1);
    }

    void previews_data()
    {
        QTest::addColumn<Look>("look");
        const QVariant opaque = QColor(255, 255, 224);
        QTest::newRow("defaults") << Look{QStringLiteral("text-defaults"), {}};
        QTest::newRow("transparent frame") << Look{QStringLiteral("text-frame-in-background"),
                                                   {{"backColor1", opaque}, {"frameColor1", QColor(200, 0, 0, 0)}}};
        QTest::newRow("alignment 1") << Look{QStringLiteral("text-alignment1"), {{"alignment", 1}}};
        QTest::newRow("alignment 3") << Look{QStringLiteral("text-alignment3"), {{"alignment", 3}}};
        // The item holds a backslash followed by an n, not a newline character; the element itself
        // has to break the line there.
        QTest::newRow("backslash n") << Look{QStringLiteral("text-lines"),
                                             {{"width", 80},
                                              {"height", 48},
                                              {"text1", QStringLiteral("Zeile 1\\nZeile 2")},
                                              {"textColor1", QColor(0, 0, 160)}}};
    }

    void previews()
    {
        QFETCH(Look, look);
        ElementHost host(703);
        // A refused item would leave its default in place and the golden would then be compared
        // with the wrong look, so each set must succeed.
        for (const auto &item : look.items)
            QVERIFY(host.set(item.first, item.second));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(host.draw(), look.golden, &message), qPrintable(message));
    }

    void frameAndText()
    {
        ElementHost host(703);
        host.set("text1", QString());
        host.set("backColor1", QColor(255, 255, 224));
        const QColor cream(255, 255, 224);
        // Four corners, the middle of the bottom and right edges, and last the centre, which shows
        // the background only because the text is empty.
        const QList<QPoint> edges{{0, 0}, {63, 0}, {63, 31}, {0, 31}, {32, 31}, {63, 16}, {32, 16}};
        // A transparent frame is drawn in the background's colour: the whole
        // canvas is filled.
        QCOMPARE(HmiLookTest::probe(host.draw(), edges), QVector<QColor>(edges.size(), cream).toList());
        // A visible frame lies on the canvas's outer pixels, right and
        // bottom included.
        const QColor red(200, 0, 0);
        host.set("frameColor1", red);
        QCOMPARE(HmiLookTest::probe(host.draw(), edges), (QList<QColor>{red, red, red, red, red, red, cream}));

        // The text keeps one pixel from each side of the box.
        host.set("text1", QStringLiteral("WWWWWWWWWWWWWWWW"));
        // Back to transparent, so that only the text is left on the canvas to be measured.
        host.set("backColor1", QColor(0, 0, 0, 0));
        host.set("frameColor1", QColor(0, 0, 0, 0));
        host.set("alignment", 1);
        const QRect left = HmiLookTest::inkBox(host.draw());
        // The limits hold for the default width of 64. The ink may start at x 1 or 2 and,
        // right-aligned, end at 60 or 61, as far from the right side as the box in canvas(), which
        // ends at 97 of 100.
        QVERIFY2(left.left() >= 1 && left.left() <= 2, qPrintable(QString::number(left.left())));
        host.set("alignment", 3);
        const QRect right = HmiLookTest::inkBox(host.draw());
        QVERIFY2(right.right() >= 60 && right.right() <= 61, qPrintable(QString::number(right.right())));
    }

    void hostileItems_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariant>("width");  // invalid: left as it is
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSize>("canvas");    // empty: a null image

        const QVariant keep;
        QTest::newRow("every item missing") << int(ElementHost::AttachedOnly) << keep << keep << QSize();
        QTest::newRow("no host items") << int(ElementHost::WithoutHostItems) << keep << keep << QSize();
        const int built = ElementHost::Built;
        QTest::newRow("width 0") << built << QVariant(0) << keep << QSize();
        QTest::newRow("height 0") << built << keep << QVariant(0) << QSize();
        QTest::newRow("negative") << built << QVariant(-5) << QVariant(-5) << QSize();
        // The limit applies to each side by itself: 4097 x 10 gives no image, while 4096 x 1 is
        // drawn.
        QTest::newRow("40000 x 40000") << built << QVariant(40000) << QVariant(40000) << QSize();
        QTest::newRow("width 4097") << built << QVariant(4097) << QVariant(10) << QSize();
        QTest::newRow("height 4097") << built << QVariant(10) << QVariant(4097) << QSize();
        QTest::newRow("width as text") << built << QVariant("abc") << keep << QSize();
        QTest::newRow("4096 x 1") << built << QVariant(4096) << QVariant(1) << QSize(4096, 1);
        QTest::newRow("1 x 4096") << built << QVariant(1) << QVariant(4096) << QSize(1, 4096);
    }

    void hostileItems()
    {
        QFETCH(int, setup);
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSize, canvas);
        ZebTest::MessageLog log;
        ElementHost host(703, ElementHost::Setup(setup));
        if (width.isValid())
            host.set("width", width);
        if (height.isValid())
            host.set("height", height);
        const QImage image = host.draw();
        // An empty expected size stands for a null image, so one column covers both outcomes.
        QCOMPARE(image.isNull(), canvas.isEmpty());
        if (!canvas.isEmpty())
            QCOMPARE(image.size(), canvas);
        const QStringList lines = host.compile();
        QCOMPARE(log.messages(), QStringList());
        // Even when nothing can be drawn, compile() returns all eleven lines, and neither call
        // logs a message.
        QCOMPARE(lines.size(), 11);
        if (setup == ElementHost::AttachedOnly) {
            QCOMPARE(lines, (QStringList{"S:<NULL>", "S:<NULL>", "S:<NULL>", "S:<NULL>", "T:<NULL>", "S:<NULL>",
                                         "T:<NULL>\ttext1", "C:<NULL>", "C:<NULL>", "C:<NULL>", "V:"}));
        } else if (setup == ElementHost::WithoutHostItems) {
            // Without the host's items just the first four lines lose their values; the font, the
            // element's own item, keeps its default.
            QCOMPARE(lines.mid(0, 5), (QStringList{"S:<NULL>", "S:<NULL>", "S:<NULL>", "S:<NULL>",
                                                   "T:" + DefaultFont.toString()}));
        }
    }

    void unreadableFont()
    {
        ElementHost host(703);
        host.set("text1", QStringLiteral("Ag"));
        host.set("font", QStringLiteral("DejaVu Sans,20,-1,5,75,0,0,0,0,0"));
        const QImage big = host.draw();
        host.set("font", QStringLiteral("DejaVu Sans,8,-1,5,50,0,0,0,0,0"));
        const QImage small = host.draw();
        // Shows that the font item changes the picture at all; otherwise the comparisons below
        // would pass without proving anything.
        QVERIFY(big != small);
        // A description Qt cannot read, or none, keeps the font of the draw
        // before.
        host.set("font", QStringLiteral("DejaVu Sans,20,-1,5,75,0,0,0,0,0"));
        // Makes the big font the last readable one, so that falling back to the small font would
        // show.
        QCOMPARE(host.draw(), big);
        for (const QString &bad : {QStringLiteral("a,b,c"), QString(), QStringLiteral(",,,,,,,,,,")}) {
            host.set("font", bad);
            QCOMPARE(host.draw(), big);
            // Only the preview falls back: the line passes the unreadable text on as it stands,
            // and an empty one gives a bare "T:".
            QCOMPARE(host.compile().at(4), "T:" + bad);
        }
    }

    void colourItemHoldingText()
    {
        ElementHost host(703);
        host.set("textColor1", QStringLiteral("abc"));
        host.set("backColor1", QStringLiteral("#ff00ff00"));
        host.set("frameColor1", 7);
        QCOMPARE(host.compile().mid(7, 3), (QStringList{"C:abc", "C:#ff00ff00", "C:7"}));
        const QImage image = host.draw();
        // Colours that cannot be read do not stop the drawing. The point probed next, in row 1,
        // lies just inside the frame's row 0.
        QCOMPARE(image.size(), QSize(64, 32));
        // A text naming a colour is read as that colour.
        QCOMPARE(HmiLookTest::probe(image, {{32, 1}}), QList<QColor>{QColor(0, 255, 0)});
    }
};

ZEB_TEST_CLASS(TestHmiText)

#include "tst_hmitext.moc"
