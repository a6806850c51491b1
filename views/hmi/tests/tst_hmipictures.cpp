// What the editor shows, read from grabs of the view: the screen's frame in
// device pixels, the dotted frame of a selected element as python3 with PIL
// reads it, and a whole screen against its golden.

#include "hmifixture.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QPainter>

namespace {

// The shape element's type code.
const int Shape = 711;

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// The viewport as shown.
QImage grab(HmiFixture &f)
{
    QCoreApplication::processEvents();
    return f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestHmiPictures : public QObject
{
    Q_OBJECT

private slots:
    // At zoom 2 the 320 x 240 screen fills 640 x 480 device pixels inside a
    // frame one pixel wide: at -1 and 640 across, -1 and 480 down.
    void frameInDevicePixels()
    {
        HmiFixture f;
        const QColor blue(0, 0, 200);
        f.screen->setItemValue(QStringLiteral("backgroundColor"), blue);
        f.setModel();
        QVERIFY(f.show());
        const QImage image = grab(f);
        const QPoint o = f.at(QPointF(0, 0));
        const QList<QPoint> frame{o + QPoint(-1, -1), o + QPoint(-1, 200), o + QPoint(640, 200),
                                  o + QPoint(300, -1), o + QPoint(300, 480), o + QPoint(640, 480)};
        const QList<QPoint> inside{o, o + QPoint(639, 0), o + QPoint(0, 479), o + QPoint(639, 479)};
        const QList<QPoint> outside{o + QPoint(-2, 200), o + QPoint(641, 200), o + QPoint(300, -2),
                                    o + QPoint(300, 481)};
        const QList<QColor> colours = HmiLookTest::probe(image, frame + inside + outside);
        QCOMPARE(colours.size(), frame.size() + inside.size() + outside.size());
        for (int i = 0; i < frame.size(); ++i)
            QCOMPARE(colours.at(i), Black);
        for (int i = 0; i < inside.size(); ++i)
            QCOMPARE(colours.at(frame.size() + i), blue);
        for (int i = 0; i < outside.size(); ++i) {
            const QColor c = colours.at(frame.size() + inside.size() + i);
            QVERIFY2(c != Black && c != blue, qPrintable(c.name()));
        }
    }

    // At zoom 1 a selected element's outermost pixels go white, black,
    // white ... clockwise from its top-left corner; unselected, none.
    void dottedFrameOfTheSelection()
    {
        HmiFixture f;
        HmiModelBlock *element = f.add(50, 40, 20, 10);
        element->setItemValue(QStringLiteral("backColor1"), QColor(255, 0, 0));
        element->setItemValue(QStringLiteral("frameColor1"), QColor(255, 0, 0));
        element->setItemValue(QStringLiteral("text1"), QString());
        f.setModel();
        QVERIFY(f.show());
        f.view->setTransform(QTransform());
        const QPoint o = f.at(QPointF(50, 40));
        const QList<QPoint> walk{o, o + QPoint(1, 0), o + QPoint(2, 0), o + QPoint(19, 0), o + QPoint(19, 1),
                                 o + QPoint(19, 9), o + QPoint(18, 9), o + QPoint(0, 1)};
        // 20 pixels across, so (19, 1) is the 21st set; the bottom-right
        // corner is met twice and ends black; the left column comes last.
        const QList<QColor> expected{White, Black, White, Black, White, Black, White, White};
        f.item(element)->setSelected(true);
        QCOMPARE(HmiLookTest::probe(grab(f), walk), expected);
        f.item(element)->setSelected(false);
        const QList<QColor> plain = HmiLookTest::probe(grab(f), walk);
        QCOMPARE(plain.size(), walk.size());
        for (const QColor &c : plain)
            QCOMPARE(c, QColor(255, 0, 0));
    }

    // A screen with a background picture, a text and a selected shape
    // element at zoom 2, pixel for pixel.
    void screenGolden()
    {
        HmiFixture f;
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        QPainter painter(&picture);
        painter.fillRect(0, 0, 40, 30, QColor(240, 200, 40));
        painter.fillRect(40, 30, 40, 30, QColor(20, 140, 60));
        painter.end();
        setTestAux(f.screen, QStringLiteral("picture:"), addTestPicture(f.model, picture, QStringLiteral("Muster")));
        HmiModelBlock *text = f.add(20, 20, 120, 30);
        text->setItemValue(QStringLiteral("text1"), QStringLiteral("Kessel 1"));
        text->setItemValue(QStringLiteral("textColor1"), QColor(255, 255, 255));
        // The shape element as an ellipse: its corners show the picture.
        HmiModelBlock *shape = addTestElement(f.model, f.screen, Shape);
        QVERIFY(shape->control());
        shape->setItemValue(QStringLiteral("x"), 180);
        shape->setItemValue(QStringLiteral("y"), 140);
        shape->setItemValue(QStringLiteral("width"), 80);
        shape->setItemValue(QStringLiteral("height"), 50);
        shape->setItemValue(QStringLiteral("shape"), 3);
        shape->setItemValue(QStringLiteral("foreColor1"), QColor(200, 60, 60));
        shape->setItemValue(QStringLiteral("frameColor1"), QColor(255, 255, 255));
        f.setModel();
        QVERIFY(f.show());
        f.item(shape)->setSelected(true);
        const QPoint o = f.at(QPointF(0, 0));
        const QImage screen = grab(f).copy(QRect(o - QPoint(1, 1), QSize(642, 482)));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(screen, QStringLiteral("hmiscreen-zoom2"), &message), qPrintable(message));
    }
};

ZEB_TEST_CLASS(TestHmiPictures)
#include "tst_hmipictures.moc"
