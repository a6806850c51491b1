// The previews of the button, switch, display and four-state display, all
// of their first look: goldens of the defaults, PIL's reading of frame,
// fill, text placement and line breaks, the later looks never shown.

#include "elementhost.h"
#include "looktestsupport.h"
#include "zebtest.h"

namespace {

// The item holding the previewed text.
QString textKey(int type)
{
    return type == 705 ? QStringLiteral("text") : QStringLiteral("text1");
}

int looks(int type)
{
    return type == 713 ? 4 : 2;
}

void addTypes()
{
    QTest::addColumn<int>("type");
    QTest::newRow("705 button") << 705;
    QTest::newRow("706 switch") << 706;
    QTest::newRow("708 display") << 708;
    QTest::newRow("713 four-state display") << 713;
}

} // namespace

class TestElementPreviews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void defaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("golden");
        QTest::newRow("705 button") << 705 << "button-defaults";
        QTest::newRow("706 switch") << 706 << "switch-defaults";
        QTest::newRow("708 display") << 708 << "display-defaults";
        QTest::newRow("713 four-state display") << 713 << "display2-defaults";
    }

    void defaults()
    {
        QFETCH(int, type);
        QFETCH(QString, golden);
        ElementHost host(type);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(64, 32));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, golden, &message), qPrintable(message));
        // A white box in a black frame on every outer pixel, the text in
        // the middle of the box (0 to 62 by 0 to 30).
        const QColor black(0, 0, 0);
        const QColor white(255, 255, 255);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {63, 0}, {63, 31}, {0, 31}, {32, 31}, {63, 16}, {2, 2}, {61, 29}}),
                 (QList<QColor>{black, black, black, black, black, black, white, white}));
        QRect ink = HmiLookTest::inkBox(image.copy(1, 1, 62, 30));
        QVERIFY2(!ink.isNull(), "no text");
        ink.translate(1, 1);
        QVERIFY2(qAbs(ink.left() + ink.right() - 62) <= 2, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() + ink.bottom() - 30) <= 3, qPrintable(QString::number(ink.top())));
    }

    void frameAndFill_data()
    {
        addTypes();
    }

    void frameAndFill()
    {
        QFETCH(int, type);
        ElementHost host(type);
        host.set(textKey(type), QString());
        host.set("backColor1", QColor(255, 255, 224));
        // The later looks never show.
        for (int n = 2; n <= looks(type); ++n) {
            host.set("backColor" + QString::number(n), QColor(0, 200, 0));
            host.set("frameColor" + QString::number(n), QColor(0, 0, 200));
        }
        const QColor cream(255, 255, 224);
        const QList<QPoint> points{{0, 0}, {63, 0}, {63, 31}, {0, 31}, {62, 30}, {32, 16}};
        // A transparent frame is drawn in the background's colour: the
        // whole canvas is filled.
        host.set("frameColor1", QColor(200, 0, 0, 0));
        QCOMPARE(HmiLookTest::probe(host.draw(), points), QVector<QColor>(points.size(), cream).toList());
        // A visible one lies on the canvas's outer pixels.
        const QColor red(200, 0, 0);
        host.set("frameColor1", red);
        QCOMPARE(HmiLookTest::probe(host.draw(), points), (QList<QColor>{red, red, red, red, cream, cream}));
    }

    void lineBreak_data()
    {
        addTypes();
    }

    void lineBreak()
    {
        QFETCH(int, type);
        ElementHost host(type);
        host.set("height", 48);
        host.set("frameColor1", QColor(0, 0, 0, 0));
        // "\n" breaks the line: two rows of ink, one above the other.
        host.set(textKey(type), QStringLiteral("AB\\nAB"));
        const QRect twoLines = HmiLookTest::inkBox(host.draw());
        host.set(textKey(type), QStringLiteral("AB"));
        const QRect oneLine = HmiLookTest::inkBox(host.draw());
        QVERIFY2(twoLines.height() > 2 * oneLine.height(), qPrintable(QString::number(twoLines.height())));
        QCOMPARE(twoLines.width(), oneLine.width());
    }

    void alignment_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("side"); // -1 left, 0 centred, 1 right
        for (int type : {708, 713}) {
            const QByteArray name = QByteArray::number(type) + " alignment ";
            QTest::newRow(name + "0") << type << 0 << -1;
            QTest::newRow(name + "1") << type << 1 << -1;
            QTest::newRow(name + "2") << type << 2 << 0;
            QTest::newRow(name + "3") << type << 3 << 1;
            QTest::newRow(name + "4") << type << 4 << -1;
        }
    }

    void alignment()
    {
        QFETCH(int, type);
        QFETCH(int, alignment);
        QFETCH(int, side);
        ElementHost host(type);
        host.set("frameColor1", QColor(0, 0, 0, 0));
        host.set("alignment", alignment);
        host.set("text1", QStringLiteral("IHI"));
        const QRect ink = HmiLookTest::inkBox(host.draw());
        QVERIFY2(!ink.isNull(), "no text");
        const QString where = QStringLiteral("%1 to %2").arg(ink.left()).arg(ink.right());
        // The box is 0 to 62 wide and the text keeps no margin from it.
        if (side < 0)
            QVERIFY2(ink.left() <= 2, qPrintable(where));
        else if (side > 0)
            QVERIFY2(ink.right() >= 60 && ink.right() <= 62, qPrintable(where));
        else
            QVERIFY2(qAbs(ink.left() + ink.right() - 62) <= 2, qPrintable(where));
        // Vertically centred whatever the alignment.
        QVERIFY2(qAbs(ink.top() + ink.bottom() - 30) <= 3, qPrintable(QString::number(ink.top())));
    }
};

ZEB_TEST_CLASS(TestElementPreviews)

#include "tst_elementpreviews.moc"
