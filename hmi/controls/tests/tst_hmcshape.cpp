// The shape on the display's own user screen (the fixture host): the
// figures and where their outline falls, the rounded rectangle's radii, the
// screen showing through where nothing is drawn, the state input's colour
// set, lock, hide and a refused access level; goldens and PIL's reading.

#include "controlhost.h"
#include "guardtest.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QPainter>

using namespace HmiLib2;

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 200);


struct Shape
{
    QRect geometry{0, 0, 64, 32};
    int form = 1;
    QColor fill1 = White;
    QColor outline1 = Black;
    QColor fill2 = Yellow;
    QColor outline2 = Blue;
    int level2 = 0;
};

// The element's fourteen values, as the HMI file holds them; no links.
QList<int> values(const Shape &shape)
{
    QList<int> words{shape.geometry.x(), shape.geometry.y(), shape.geometry.width(), shape.geometry.height(),
                     shape.form};
    for (const QColor &c : {shape.fill1, shape.outline1, shape.fill2, shape.outline2})
        words << ControlHost::colorWords(c);
    for (int link = 0; link < 4; ++link)
        words << -1 << 0;
    return words << shape.level2;
}

// Shown with its inputs linked: the values of a cycle are hide, lock, state.
HmiControlClass *showLinked(ControlHost &host, const Shape &shape = Shape())
{
    return host.showLinked(711, values(shape), {}, {"inpHide", "inpLock", "inpState"});
}

} // namespace

class TestHmcShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
    }

    // The default rectangle: the outline drawn for (0, 0)-(62, 30) with a
    // one-pixel pen covers the control's border, white inside.
    void defaultRectangle()
    {
        QWidget parent;
        HmiControlClass *created = ControlHost::createControl()(711, &parent);
        QVERIFY(created);
        const QImage image = HmiLookTest::picture(created);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {63, 0}, {0, 31}, {63, 31}, {30, 0}, {0, 15}, {63, 15}, {30, 31},
                                            {1, 1}, {62, 30}, {31, 15}}),
                 (QList<QColor>{Black, Black, Black, Black, Black, Black, Black, Black, White, White, White}));
    }

    // Without an outline the fill reaches the right and bottom edges.
    void outlineHidden()
    {
        ControlHost host;
        Shape shape;
        shape.outline1 = QColor(0, 0, 0, 0);
        shape.fill1 = Yellow;
        HmiControlClass *control = showLinked(host, shape);
        QVERIFY(control);
        QCOMPARE(HmiLookTest::probe(ControlHost::onScreen(control), {{0, 0}, {63, 0}, {0, 31}, {63, 31}, {31, 15}}),
                 (QList<QColor>{Yellow, Yellow, Yellow, Yellow, Yellow}));
    }

    // The rounded rectangle over 63 x 31 pixels with the radii 15 and 7,
    // as a painter draws it from those numbers.
    void roundedRectangleRadii()
    {
        ControlHost host;
        Shape shape;
        shape.form = 2;
        HmiControlClass *control = showLinked(host, shape);
        QVERIFY(control);
        QImage expected(64, 32, QImage::Format_ARGB32);
        expected.fill(ControlHost::background());
        {
            QPainter painter(&expected);
            painter.setPen(Black);
            painter.setBrush(White);
            painter.drawRoundedRect(QRectF(0, 0, 63, 31), 15, 7, Qt::AbsoluteSize);
        }
        const QImage shown = ControlHost::onScreen(control);
        QCOMPARE(shown, expected);
        // The corners show the screen; the straight edges lie on the border.
        const QColor screen = ControlHost::background();
        QCOMPARE(HmiLookTest::probe(shown, {{0, 0}, {63, 31}, {31, 0}, {0, 15}, {31, 15}}),
                 (QList<QColor>{screen, screen, Black, Black, White}));
    }

    void ellipseCornersShowTheScreen()
    {
        ControlHost host;
        Shape shape;
        shape.form = 3;
        HmiControlClass *control = showLinked(host, shape);
        QVERIFY(control);
        const QColor screen = ControlHost::background();
        QCOMPARE(HmiLookTest::probe(ControlHost::onScreen(control),
                                    {{0, 0}, {63, 0}, {0, 31}, {63, 31}, {31, 15}, {31, 0}}),
                 (QList<QColor>{screen, screen, screen, screen, White, Black}));
    }

    // Any other form draws nothing at all.
    void otherFormsDrawNothing_data()
    {
        QTest::addColumn<int>("form");
        for (int form : {0, 4, -1, 255})
            QTest::newRow(qPrintable(QString::number(form))) << form;
    }

    void otherFormsDrawNothing()
    {
        QFETCH(int, form);
        ControlHost host;
        Shape shape;
        shape.form = form;
        HmiControlClass *control = showLinked(host, shape);
        QVERIFY(control);
        QImage screen(64, 32, QImage::Format_ARGB32);
        screen.fill(ControlHost::background());
        QCOMPARE(ControlHost::onScreen(control), screen);
    }

    // The state input switches to the second colour set in the next cycle.
    void looks_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<float>("state");
        for (int form = 1; form <= 3; ++form) {
            for (int state = 1; state <= 2; ++state)
                QTest::newRow(qPrintable(QStringLiteral("form %1 state %2").arg(form).arg(state)))
                    << form << float(state - 1);
        }
    }

    void looks()
    {
        QFETCH(int, form);
        QFETCH(float, state);
        ControlHost host;
        Shape shape;
        shape.geometry = QRect(0, 0, 60, 40);
        shape.form = form;
        HmiControlClass *control = showLinked(host, shape);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, state});
        const QImage image = ControlHost::onScreen(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(
                     image, QStringLiteral("shape-form%1-state%2").arg(form).arg(int(state) + 1), &message),
                 qPrintable(message));
        const bool second = state > 0;
        QCOMPARE(HmiLookTest::probe(image, {{30, 20}, {30, 0}}),
                 (QList<QColor>{second ? Yellow : White, second ? Blue : Black}));
    }

    // Rows, lock, hide and login level; a lock ends a held press.
    void guarded()
    {
        ControlHost host;
        Shape shape;
        shape.level2 = 2;
        HmiControlClass *control = showLinked(host, shape);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked), 0.0f});
            },
            GuardTest::EndsPress);
    }
};

ZEB_TEST_CLASS(TestHmcShape)

#include "tst_hmcshape.moc"
