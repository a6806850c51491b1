// The plain rectangle and the two legacy rectangles, which only the screen
// editor shows: their previews (colours and the text's place, not glyphs:
// "Courier New" is whatever fontconfig stands in), the first legacy
// rectangle's items shown by its choices and its lines of variable length.
// Their items and their other lines are tested with the other elements',
// their pictures with the picture loader.

#include "elementhost.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QTableView>

namespace {

const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Grey(160, 160, 164);

// The first legacy rectangle's items that its choices show or hide.
const QStringList Switched{"backgroundColor", "variable-ainp:color", "colorCount",  "color1",     "color2",
                           "color3",          "color4",              "color5",      "color6",     "color7",
                           "color8",          "picture:",            "variable-ainp:picture",     "pictureCount",
                           "picture:1",       "picture:2",           "picture:3",   "picture:4",  "picture:5",
                           "picture:6",       "picture:7",           "picture:8"};

// The first legacy rectangle's choices of colours and pictures.
void setChoices(ElementHost &host, int colorSelect, int colorCount, int pictureSelect, int pictureCount)
{
    host.set("colorSelect", colorSelect);
    host.set("colorCount", colorCount);
    host.set("pictureSelect", pictureSelect);
    host.set("pictureCount", pictureCount);
}

} // namespace

class TestRectangleElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void rectangle()
    {
        // The colour is the whole preview: no frame.
        ElementHost host(704);
        host.set("width", 40);
        host.set("height", 20);
        const QList<QPoint> points{{0, 0}, {39, 19}, {39, 0}, {0, 19}, {20, 10}};
        QImage image = host.draw();
        QCOMPARE(image.size(), QSize(40, 20));
        QCOMPARE(HmiLookTest::probe(image, points), QVector<QColor>(points.size(), Grey).toList());
        // A colour with alpha 0: all transparent, and so compiled.
        host.set("backColor1", QColor(255, 0, 0, 0));
        QCOMPARE(HmiLookTest::probe(host.draw(), points), QVector<QColor>(points.size(), QColor(0, 0, 0, 0)).toList());
        QCOMPARE(host.compile().at(4), QStringLiteral("C:#00ff0000"));
        host.set("backColor1", QColor(0, 0, 255, 128));
        QCOMPARE(HmiLookTest::probe(host.draw(), {{5, 5}}), QList<QColor>{QColor(0, 0, 255, 128)});
    }

    void shownByTheChoices_data()
    {
        QTest::addColumn<int>("colorSelect");
        QTest::addColumn<int>("colorCount");
        QTest::addColumn<int>("pictureSelect");
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("fixed, fixed") << 1 << 2 << 1 << 2 << QStringList{"backgroundColor", "picture:"};
        QTest::newRow("3 colours, fixed picture")
            << 2 << 3 << 1 << 2
            << QStringList{"variable-ainp:color", "colorCount", "color1", "color2", "color3", "picture:"};
        QTest::newRow("fixed colour, 5 pictures")
            << 1 << 2 << 2 << 5
            << QStringList{"backgroundColor", "variable-ainp:picture", "pictureCount", "picture:1", "picture:2",
                           "picture:3", "picture:4", "picture:5"};
        // Any choice but 1 is a list; counts outside 2 to 8 show none or
        // all of it.
        QTest::newRow("choice 3, counts 0 and 100")
            << 3 << 0 << 0 << 100
            << QStringList{"variable-ainp:color", "colorCount", "variable-ainp:picture", "pictureCount", "picture:1",
                           "picture:2", "picture:3", "picture:4", "picture:5", "picture:6", "picture:7", "picture:8"};
    }

    void shownByTheChoices()
    {
        QFETCH(int, colorSelect);
        QFETCH(int, colorCount);
        QFETCH(int, pictureSelect);
        QFETCH(int, pictureCount);
        QFETCH(QStringList, shown);
        ElementHost host(701);
        // The panel's table hides the rows of hidden items.
        QTableView table;
        host.properties().setView(&table);
        setChoices(host, colorSelect, colorCount, pictureSelect, pictureCount);
        host.element()->update();
        QStringList visible;
        QStringList rows;
        for (int row = 0; row < host.properties().count(); ++row) {
            const QoxPropertyItem *item = host.properties().item(row);
            if (!Switched.contains(item->name)) {
                QVERIFY2(item->visible && !table.isRowHidden(row), qPrintable(item->name));
                continue;
            }
            if (item->visible)
                visible << item->name;
            if (!table.isRowHidden(row))
                rows << item->name;
        }
        QCOMPARE(visible, shown);
        QCOMPARE(rows, shown);
    }

    void freshPanel()
    {
        // Built, the panel already shows the fixed colour and picture only.
        ElementHost host(701, ElementHost::WithoutHostItems);
        QStringList visible;
        for (int row = 0; row < host.properties().count(); ++row) {
            const QoxPropertyItem *item = host.properties().item(row);
            if (Switched.contains(item->name) && item->visible)
                visible << item->name;
        }
        QCOMPARE(visible, (QStringList{"backgroundColor", "picture:"}));
    }

    void linesByTheChoices_data()
    {
        QTest::addColumn<int>("colorSelect");
        QTest::addColumn<int>("colorCount");
        QTest::addColumn<int>("pictureSelect");
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<QStringList>("colours"); // lines 9 on, up to the picture choice
        QTest::addColumn<QStringList>("pictures"); // from the picture choice up to the outputs
        const QStringList fixedColour{"S:1", "C:#ffffffff"};
        const QStringList fixedPicture{"S:1", "P:"};
        const QStringList eight{"C:#ffff0000", "C:#ff00ff00", "C:#ff0000ff", "C:#ffffff00",
                                "C:#ff800000", "C:#ff008000", "C:#ff000080", "C:#ff808000"};
        QTest::newRow("fixed, fixed: 15 lines") << 1 << 2 << 1 << 2 << fixedColour << fixedPicture;
        QTest::newRow("3 colours, 2 pictures: 22 lines")
            << 2 << 3 << 2 << 2 << QStringList{"S:2", "V:", "S:3"} + eight.mid(0, 3)
            << QStringList{"S:2", "V:", "S:2", "P:", "P:"};
        QTest::newRow("8 colours") << 2 << 8 << 1 << 2 << QStringList{"S:2", "V:", "S:8"} + eight << fixedPicture;
        // Only 1 is fixed.
        QTest::newRow("choices 0 and 3") << 0 << 2 << 3 << 3 << QStringList{"S:0", "V:", "S:2"} + eight.mid(0, 2)
                                         << QStringList{"S:3", "V:", "S:3", "P:", "P:", "P:"};
        // A count of 0 or less gives no entries, one beyond the list's
        // eight items eight, and its count line says so.
        QTest::newRow("counts 0 and -3") << 2 << 0 << 2 << -3 << QStringList{"S:2", "V:", "S:0"}
                                         << QStringList{"S:2", "V:", "S:-3"};
        QTest::newRow("counts 9 and 2147483647")
            << 2 << 9 << 2 << 2147483647 << QStringList{"S:2", "V:", "S:8"} + eight
            << QStringList{"S:2", "V:", "S:8", "P:", "P:", "P:", "P:", "P:", "P:", "P:", "P:"};
    }

    void linesByTheChoices()
    {
        QFETCH(int, colorSelect);
        QFETCH(int, colorCount);
        QFETCH(int, pictureSelect);
        QFETCH(int, pictureCount);
        QFETCH(QStringList, colours);
        QFETCH(QStringList, pictures);
        ElementHost host(701);
        setChoices(host, colorSelect, colorCount, pictureSelect, pictureCount);
        const QStringList lines = host.compile();
        QCOMPARE(lines.size(), 11 + colours.size() + pictures.size());
        QCOMPARE(lines.mid(8, colours.size()), colours);
        QCOMPARE(lines.mid(8 + colours.size(), pictures.size()), pictures);
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{"V:", "V:", "H:"}));
    }

    void legacyPreviews_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("701") << 701;
        QTest::newRow("702") << 702;
    }

    void legacyPreviews()
    {
        QFETCH(int, type);
        const bool v1 = type == 701;
        const QString textKey = v1 ? QStringLiteral("text") : QStringLiteral("text1");
        ElementHost host(type);
        host.set("width", 120);
        host.set("height", 60);
        host.set(textKey, QStringLiteral("AB"));
        // The background on the whole canvas, the text centred both ways.
        QImage image = host.draw();
        QCOMPARE(image.size(), QSize(120, 60));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {119, 59}, {119, 0}}), (QList<QColor>{White, White, White}));
        const QRect small = HmiLookTest::inkBox(image);
        QVERIFY2(!small.isNull(), "no text");
        QVERIFY2(qAbs(small.left() + small.right() - 119) <= 2, qPrintable(QString::number(small.left())));
        QVERIFY2(qAbs(small.top() + small.bottom() - 59) <= 3, qPrintable(QString::number(small.top())));
        // The text size in points.
        host.set("textSize", 16);
        const QRect large = HmiLookTest::inkBox(host.draw());
        QVERIFY2(large.height() > small.height() && large.width() > small.width(), qPrintable(QString::number(large.height())));
        host.set("textSize", 10);
        // A backslash and "n" break the line.
        host.set(textKey, QStringLiteral("AB\\nAB"));
        const QRect twoLines = HmiLookTest::inkBox(host.draw());
        QVERIFY2(twoLines.height() > 2 * small.height(), qPrintable(QString::number(twoLines.height())));
        QCOMPARE(twoLines.width(), small.width());
        host.set(textKey, QStringLiteral("AB"));
        // The text in its colour: no dark ink in yellow.
        host.set(v1 ? QStringLiteral("textColor") : QStringLiteral("textColor1"), QColor(255, 255, 0));
        QVERIFY(HmiLookTest::inkBox(host.draw()).isNull());

        if (v1) {
            // A list of colours shows its first; any other choice the fixed
            // colour.
            host.set("colorSelect", 2);
            QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}}), QList<QColor>{Red});
            host.set("colorSelect", 3);
            QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}}), QList<QColor>{White});
            host.set("backgroundColor", QColor(0, 0, 128));
            QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}}), QList<QColor>{QColor(0, 0, 128)});
        } else {
            // Set 1 only.
            host.set("backColor2", QColor(0, 0, 128));
            host.set("text2", QStringLiteral("Zwei"));
            const QImage first = host.draw();
            host.set("backColor3", QColor(0, 128, 0));
            host.set("textColor2", QColor(0, 0, 0));
            QCOMPARE(host.draw(), first);
            host.set("backColor1", QColor(0, 128, 0));
            QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}}), QList<QColor>{QColor(0, 128, 0)});
        }
    }
};

ZEB_TEST_CLASS(TestRectangleElements)

#include "tst_rectangleelements.moc"
