// The list box: rows, scrolling, taps, the scroll strip and bar, and its
// picture.

#include "hmiconfig.h"
#include "hmilistbox.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "pagestestsupport.h"
#include "zebtest.h"

#include <QPainter>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

// Drops the alpha, as QColor made from a QRgb ignores it. QColor compares alpha too, so a
// translucent configured colour would not equal the pixel read from a picture.
QColor opaque(const QColor &c)
{
    return QColor(c.rgb());
}

// A list of rows "Zeile i" with values i, on a page-sized parent.
struct List
{
    QWidget page;
    HmiListBox *list;
    explicit List(int rows, int height = 168, const QList<int> &disabled = {})
    {
        page.resize(320, 240);
        list = new HmiListBox(&page);
        // Set before the rows are added, because addItem() works out the visible rows from the
        // height at that moment. The default 168 fills the page below y 72.
        list->setGeometry(0, 72, 320, height);
        for (int i = 0; i < rows; ++i)
            list->addItem(QStringLiteral("Zeile %1").arg(i), i, disabled.contains(i) ? 0 : 1);
    }
    // Drawing is more than a picture here: it also brings the first visible row into range, so
    // tests call it before they check a clamped position.
    void paint() { HmiLookTest::picture(list); }
    // Press and release are separate so that they can hit different points. The event goes
    // straight to the list, even where a scroll button lies on top.
    void press(int x, int y) { QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
};

} // namespace

class TestHmiListBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    void scrolling_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("visibleRows");
        QTest::addColumn<bool>("scrolling");
        // Rows are 41 px high and only whole ones count: 168 / 41 = 4 and 246 / 41 = 6. Scrolling
        // starts with one row more than fits.
        QTest::newRow("5 rows in 168 px") << 5 << 168 << 4 << true;
        QTest::newRow("4 rows in 168 px") << 4 << 168 << 4 << false;
        QTest::newRow("1 row") << 1 << 168 << 4 << false;
        QTest::newRow("6 rows in 246 px") << 6 << 246 << 6 << false;
        QTest::newRow("7 rows in 246 px") << 7 << 246 << 6 << true;
        // 40 px is less than one row, so none is visible and any row at all needs scrolling.
        QTest::newRow("2 rows in 40 px") << 2 << 40 << 0 << true;
    }
    void scrolling()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        QFETCH(int, visibleRows);
        QFETCH(bool, scrolling);
        List l(rows, height);
        QCOMPARE(l.list->objectName(), QStringLiteral("hmiListBox"));
        QCOMPARE(l.list->visibleRows(), visibleRows);
        QCOMPARE(l.list->needsScrolling(), scrolling);
        l.paint();
        // isHidden() looks at the button's own state. isVisible() would also depend on the
        // parents, and this page is never shown by the test.
        QCOMPARE(l.list->scrollUpButton()->isHidden(), !scrolling);
        QCOMPARE(l.list->scrollDownButton()->isHidden(), !scrolling);
        // The strip is the right 48 px, from x 272, with a 32 px button at each end. The geometry
        // is the same whether or not the buttons are hidden.
        QCOMPARE(l.list->scrollUpButton()->geometry(), QRect(272, 0, 48, 32));
        QCOMPARE(l.list->scrollDownButton()->geometry(), QRect(272, height - 32, 48, 32));
        QVERIFY(l.list->scrollUpButton()->autoRepeat());
    }

    void visibleRowsOnlyOnAddAndShow()
    {
        List l(3);
        QCOMPARE(l.list->visibleRows(), 4);
        l.list->resize(320, 100);
        // A resize alone leaves the old number; 100 / 41 = 2 arrives only with the next addItem().
        QCOMPARE(l.list->visibleRows(), 4);
        l.list->addItem(QStringLiteral("vier"), 4, 1);
        QCOMPARE(l.list->visibleRows(), 2);
        l.list->resize(320, 300);
        // setVisible() recomputes the number even when it hides the list: 300 / 41 = 7.
        l.list->setVisible(false);
        QCOMPARE(l.list->visibleRows(), 7);
    }

    void clearKeepsPositions()
    {
        List l(10);
        l.list->setCurrentRow(7);
        l.list->setFirstVisibleRow(5);
        l.list->saveCurrentRow();
        // Refilling a list must not make it jump, so clear() drops the rows but leaves current and
        // top row alone. Until the new rows arrive the current row points past the end, and its
        // value has to be invalid.
        l.list->clear();
        QCOMPARE(l.list->count(), 0);
        QCOMPARE(l.list->currentRow(), 7);
        QCOMPARE(l.list->firstVisibleRow(), 5);
        QVERIFY(!l.list->currentValue().isValid());
        for (int i = 0; i < 10; ++i)
            l.list->addItem(QStringLiteral("neu %1").arg(i), i * 10, 1);
        // Row 7 is still current and now finds the new value 7 x 10.
        QCOMPARE(l.list->currentValue(), QVariant(70));
    }

    void restoreCurrentRow_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<int>("result");
        QTest::newRow("saved row") << 3 << 5 << false << 3;
        // A saved row of -1 counts as none saved: the flag then picks row 0, or without it the
        // current row 5 stays.
        QTest::newRow("none saved, select first") << -1 << 5 << true << 0;
        QTest::newRow("none saved, keep") << -1 << 5 << false << 5;
    }
    void restoreCurrentRow()
    {
        QFETCH(int, saved);
        QFETCH(int, current);
        QFETCH(bool, selectFirst);
        QFETCH(int, result);
        List l(10);
        l.list->setCurrentRow(saved);
        l.list->saveCurrentRow();
        l.list->setCurrentRow(current);
        l.list->restoreCurrentRow(selectFirst);
        QCOMPARE(l.list->currentRow(), result);
    }

    void currentValue()
    {
        List l(0);
        l.list->addItem(QStringLiteral("a"), QStringLiteral("x"), 1);
        l.list->addItem(QStringLiteral("b"), QStringLiteral("y"), 1);
        l.list->addItem(QStringLiteral("c"), QStringLiteral("y"), 1);
        // Two rows have the value "y"; the first match, row 1, wins. As the current row changes,
        // the match also becomes the top row.
        l.list->setCurrentValue(QStringLiteral("y"));
        QCOMPARE(l.list->currentRow(), 1);
        QCOMPARE(l.list->firstVisibleRow(), 1);
        l.list->setFirstVisibleRow(0);
        // Row 1 is current already, so this call changes nothing and must leave the scroll
        // position where it was put.
        l.list->setCurrentValue(QStringLiteral("y"));
        QCOMPARE(l.list->firstVisibleRow(), 0);
        // An unknown value keeps the current row instead of clearing it.
        l.list->setCurrentValue(QStringLiteral("none"));
        QCOMPARE(l.list->currentRow(), 1);
        // The three rows have indices 0 ... 2, so 3 is the first one past the end. setCurrentRow()
        // accepts such rows; the value then has to be invalid.
        for (int row : {-1, 3, 1000}) {
            l.list->setCurrentRow(row);
            QVERIFY(!l.list->currentValue().isValid());
        }
    }

    void ensureCurrentVisible_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("newTop");
        // A row above the view becomes the top row, one below it the last visible row: 8 - 4 + 1 =
        // 5. With top 4 the view reaches to row 7, so 7 moves nothing.
        QTest::newRow("above") << 1 << 4 << 1;
        QTest::newRow("inside") << 5 << 4 << 4;
        QTest::newRow("last visible") << 7 << 4 << 4;
        QTest::newRow("just below") << 8 << 4 << 5;
        QTest::newRow("far below") << 9 << 0 << 6;
    }
    void ensureCurrentVisible()
    {
        QFETCH(int, current);
        QFETCH(int, top);
        QFETCH(int, newTop);
        List l(10);
        l.list->setCurrentRow(current);
        l.list->setFirstVisibleRow(top);
        l.list->ensureCurrentVisible();
        QCOMPARE(l.list->firstVisibleRow(), newTop);
    }

    void paintClampIsKept_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("clamped");
        // The largest top row is rows minus visible rows, 10 - 4 = 6, and never less than 0, as
        // with 3 rows that all fit.
        QTest::newRow("beyond the end") << 10 << 50 << 6;
        QTest::newRow("negative") << 10 << -3 << 0;
        QTest::newRow("fits") << 3 << 2 << 0;
        QTest::newRow("in range") << 10 << 4 << 4;
    }
    void paintClampIsKept()
    {
        QFETCH(int, rows);
        QFETCH(int, top);
        QFETCH(int, clamped);
        List l(rows);
        l.list->setFirstVisibleRow(top);
        // The getter returns the clamped number because drawing stores it, not just uses it for
        // the picture.
        l.paint();
        QCOMPARE(l.list->firstVisibleRow(), clamped);
    }

    // A press and a release at points of a list of 10 rows (4 visible, rows
    // 2 and 3 disabled) scrolled to row 1 or of 3 rows: the current row and
    // what the release emits (-1 none).
    void taps_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("emitted");
        // The row is y / 41 plus the top row: y 5 gives 0 + 1 = 1, and y 130 gives 3 + 1 = 4.
        QTest::newRow("row 0 of the view") << 10 << QPoint(10, 5) << QPoint(10, 5) << 1 << 1;
        QTest::newRow("row 3 of the view") << 10 << QPoint(200, 130) << QPoint(200, 130) << 4 << 4;
        // The press picks the row; the release only has to be in the list's row area, so row 1 is
        // sent although y 150 lies on another row.
        QTest::newRow("released elsewhere in the list") << 10 << QPoint(10, 5) << QPoint(100, 150) << 1 << 1;
        QTest::newRow("released in the strip") << 10 << QPoint(10, 5) << QPoint(300, 100) << 1 << -1;
        // A disabled row does become current, but its release sends nothing.
        QTest::newRow("disabled row") << 10 << QPoint(10, 45) << QPoint(10, 45) << 2 << -1;
        // While scrolling, x 247 still belongs to the rows and the strip starts at 272; 260 hits
        // neither, so the current row stays -1.
        QTest::newRow("gap left of the strip") << 10 << QPoint(260, 5) << QPoint(260, 5) << -1 << -1;
        QTest::newRow("list edge when scrolling") << 10 << QPoint(247, 5) << QPoint(247, 5) << 1 << 1;
        QTest::newRow("full width without scrolling") << 3 << QPoint(310, 45) << QPoint(310, 45) << 1 << 1;
        // 150 / 41 = 3 is taken as the current row although the last one is 2; with no row there,
        // nothing is sent.
        QTest::newRow("below the last row") << 3 << QPoint(10, 150) << QPoint(10, 150) << 3 << -1;
    }
    void taps()
    {
        QFETCH(int, rows);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(int, current);
        QFETCH(int, emitted);
        List l(rows, 168, {2, 3});
        if (rows == 10)
            l.list->setFirstVisibleRow(1);
        QSignalSpy items(l.list, &HmiListBox::itemClicked);
        l.press(press.x(), press.y());
        // Checked before the release, since the press alone sets the current row.
        QCOMPARE(l.list->currentRow(), current);
        l.release(release.x(), release.y());
        QCOMPARE(items.count(), emitted < 0 ? 0 : 1);
        if (emitted >= 0)
            QCOMPARE(items.at(0).at(0), QVariant(emitted));
    }

    void tapBelowTheRowsHighlightsNothing()
    {
        List l(3);
        const QImage before = HmiLookTest::picture(l.list);
        l.press(10, 150);
        l.release(10, 150);
        // Row 3 is now current but does not exist, so the picture must be the same as with no
        // current row.
        QCOMPARE(HmiLookTest::picture(l.list), before);
    }

    void strip_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("newTop");
        // A press in the strip moves by 3 rows, down at y 150 and up at y 40: three presses give
        // 9, and 20 - 2 x 3 = 14.
        QTest::newRow("three presses down") << 40 << 0 << 150 << 3 << 9;
        QTest::newRow("down to the clamp") << 10 << 0 << 150 << 3 << 6;
        QTest::newRow("up") << 40 << 20 << 40 << 2 << 14;
        QTest::newRow("up to the clamp") << 40 << 2 << 40 << 1 << 0;
    }
    void strip()
    {
        QFETCH(int, rows);
        QFETCH(int, top);
        QFETCH(int, y);
        QFETCH(int, presses);
        QFETCH(int, newTop);
        List l(rows);
        l.list->setFirstVisibleRow(top);
        for (int i = 0; i < presses; ++i) {
            l.press(300, y);
            l.release(300, y);
        }
        // Needed for the clamp rows: 3 x 3 = 9 has to end at 6, and 2 - 3 = -1 at 0.
        l.paint();
        QCOMPARE(l.list->firstVisibleRow(), newTop);
    }

    void arrows()
    {
        List l(10);
        l.paint();
        QTest::mousePress(l.list->scrollDownButton(), Qt::LeftButton);
        QTest::mouseRelease(l.list->scrollDownButton(), Qt::LeftButton);
        QCOMPARE(l.list->firstVisibleRow(), 1);
        QTest::mousePress(l.list->scrollUpButton(), Qt::LeftButton);
        QTest::mouseRelease(l.list->scrollUpButton(), Qt::LeftButton);
        QTest::mousePress(l.list->scrollUpButton(), Qt::LeftButton);
        QTest::mouseRelease(l.list->scrollUpButton(), Qt::LeftButton);
        // The arrow buttons move by one row and do not check the range: 1, 0, then -1, until the
        // next drawing sets it right.
        QCOMPARE(l.list->firstVisibleRow(), -1);
        l.paint();
        QCOMPARE(l.list->firstVisibleRow(), 0);
    }

    // The thumb in the track (x 272 ... 319, y 32 ... height - 33): its
    // first and last rows.
    void thumb_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("thumbTop");
        QTest::addColumn<int>("thumbBottom");
        // Track 104 px: 104 x 4 / 100 is below 16.
        QTest::newRow("100 rows, top") << 100 << 0 << 32 << 47;
        QTest::newRow("100 rows, at the end") << 100 << 96 << 120 << 135;
        // 104 x 4 / 5 = 83 px, so 32 ... 114. At the end, top row 1, it finishes on the track's
        // last row: 135 - 83 + 1 = 53.
        QTest::newRow("5 rows, top") << 5 << 0 << 32 << 114;
        QTest::newRow("5 rows, at the end") << 5 << 1 << 53 << 135;
    }
    void thumb()
    {
        QFETCH(int, rows);
        QFETCH(int, top);
        QFETCH(int, thumbTop);
        QFETCH(int, thumbBottom);
        List l(rows);
        l.list->setFirstVisibleRow(top);
        const QImage image = HmiLookTest::picture(l.list);
        const QColor thumb = opaque(HmiConfig::instance()->MenuScrollBarSelected);
        const QColor track = opaque(HmiConfig::instance()->MenuScrollBar);
        int first = -1, last = -1;
        // Runs down the middle of the strip, between the two 32 px buttons, and accepts nothing
        // but thumb or track colour.
        for (int y = 32; y < 168 - 32; ++y) {
            const QColor c = image.pixelColor(296, y);
            QVERIFY(c == thumb || c == track);
            if (c == thumb) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        // Allows one pixel for rounding at the upper edge; the lower edge must be exact. Without
        // any thumb, first stays -1 and the check fails.
        QVERIFY2(qAbs(first - thumbTop) <= 1, qPrintable(QString::number(first)));
        QCOMPARE(last, thumbBottom);
    }

    void rowImages()
    {
        List l(3);
        QPixmap red(20, 10);
        red.fill(Qt::red);
        // A value that is no picture gives an empty framed image; rows
        // without an entry none.
        l.list->setPixmaps({QVariant::fromValue(red), QVariant(QStringLiteral("kein Bild"))});
        const QImage image = HmiLookTest::picture(l.list);
        // Text rectangle right edge: 318 - 4 = 314; the image 47 x 32 left
        // of it, its top at 1 + 3.
        QCOMPARE(image.pixelColor(314 - 47, 4), QColor(0xc0, 0xc0, 0xc0));
        QCOMPARE(image.pixelColor(314 - 1, 4 + 31), QColor(0xc0, 0xc0, 0xc0));
        QCOMPARE(image.pixelColor(314 - 47 + 23, 4 + 16), QColor(Qt::red));
        // The next rows start at 41 and 82. Row 1 has its frame despite the unusable value, while
        // row 2, beyond the end of the picture list, shows plain canvas.
        QCOMPARE(image.pixelColor(314 - 47, 41 + 4), QColor(0xc0, 0xc0, 0xc0));
        QCOMPARE(image.pixelColor(314 - 47, 82 + 4), opaque(HmiConfig::instance()->Canvas));
    }

    void golden()
    {
        QWidget page;
        page.resize(320, 240);
        HmiListBox list(&page);
        list.setGeometry(0, 72, 320, 168);
        list.addItem(QStringLiteral("Sollwert"), 1, 1);
        list.addItem(QStringLiteral("Istwert\n\t23,5 °C"), 2, 1);
        list.addItem(QStringLiteral("Gesperrt"), 3, 0);
        // Six rows against four visible bring the scroll bar into the picture, next to a disabled
        // row and texts with line breaks and tabs.
        list.addItem(QStringLiteral("Ausgang\n\t100 %\n\tnicht gezeigt"), 4, 1);
        list.addItem(QStringLiteral("Fünfte Zeile"), 5, 1);
        list.addItem(QStringLiteral("Sechste Zeile"), 6, 1);
        list.setCurrentRow(1);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&list), QStringLiteral("listbox"), &message),
                 qPrintable(message));
        // 6 - 4 = 2 is the last possible top row, so the second picture has the end of the list
        // with its last row current.
        list.setFirstVisibleRow(2);
        list.setCurrentRow(5);
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&list), QStringLiteral("listbox-end"), &message),
                 qPrintable(message));
    }
};

ZEB_TEST_CLASS(TestHmiListBox)

#include "tst_hmilistbox.moc"
