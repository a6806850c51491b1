/*
 * Exercises SimFrontModel in memory, from the mask picture to the table rows, the signals and the
 * repainting of views. Fixture sets a plain main picture and a mask in which each region has its
 * own red; createRegion collects the mask's pixels of one colour into a new row, and the setters
 * then write that row's cells. The tests read the results back through the getters, the
 * TableItemModel behind them and signal spies. Rows are addressed by index, so the order of
 * creation matters and removing a row shifts those below it.
 */
#include "simfrontmodel.h"
#include "tableitemmodel.h"
#include "zebtest.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// Slots ending in _data supply the rows for the test of the same name. The tests share only
// constants and helpers; those that need pictures build a fresh Fixture.
class TestSimFrontModel : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void createRegion_data();
    void createRegion();
    void createRegionTwiceAndByPoint();
    void defaultsOutOfRange();
    void choiceCells();
    void element_data();
    void element();
    void cellWritesMarkModified();
    void newPicturesUpdateRegions();
    void lookup();
    void checkedState();
    void leds_data();
    void leds();
    void removing();
    void views();
    void delegateItemList();
    void clearResets();
};

namespace {

const QColor Display(64, 0, 0);
const QColor KeyLeft(80, 0, 0);
const QColor LedRed(144, 0, 0);
const QColor LedGreen(160, 0, 0);
const QColor Base(200, 100, 50);

// A 40 x 30 mask with a rectangle, an L shape and two squares, and one
// half-transparent pixel of the display's red that must not count.
QImage fixtureMask()
{
    QImage mask(40, 30, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.fillRect(QRect(2, 2, 6, 4), Display);
    painter.fillRect(QRect(10, 2, 3, 8), KeyLeft);
    painter.fillRect(QRect(13, 7, 5, 3), KeyLeft);
    painter.fillRect(QRect(20, 20, 4, 4), LedRed);
    painter.fillRect(QRect(30, 20, 4, 4), LedGreen);
    painter.end();
    // A single pixel in the bottom left corner. If alpha were left out of the comparison, the
    // display's rectangle would grow from (2, 2, 6, 4) to reach down to it.
    mask.setPixelColor(0, 29, QColor(64, 0, 0, 128));
    return mask;
}

QImage filledImage(const QColor &color, const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The pixels of exactly this colour, counted one by one.
QRegion pixelsOf(const QImage &image, const QColor &color)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color.rgba())
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

// No model checker here: regions and pictures are display values by design.
struct Fixture
{
    // The model has no rows at this point, so setting the pictures leaves it unmodified; with rows
    // present a new mask marks it modified, as newPicturesUpdateRegions shows.
    Fixture()
    {
        model.setMainImage(filledImage(Base));
        model.setMaskImage(fixtureMask());
    }
    SimFrontModel model;
};

// Qt delivers and merges paint events through the event loop, so the count moves only once events
// have been processed.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

void TestSimFrontModel::construction()
{
    SimFrontModel model;
    QSignalSpy modified(&model, &SimFrontModel::modified);
    TableItemModel *items = model.itemModel();
    QVERIFY(items);
    QCOMPARE(items->parent(), &model);
    QCOMPARE(items->rowCount(), 0);
    QCOMPARE(items->columnCount(), 9);
    QStringList labels;
    for (int column = 0; column < 9; ++column)
        labels << items->headerData(column, Qt::Horizontal).toString();
    // The first three columns have no label. The rest, from 3 to 8, put the type in column 5 and
    // the key in column 7, the numbers that delegateItemList returns.
    QCOMPARE(labels, (QStringList{"", "", "", "Rechteck", "Farbe", "Typ", "Modifizierer",
                                  "Taste", "Name"}));
    QVERIFY(!model.isModified());
    QVERIFY(model.documentPath().isNull());
    QCOMPARE(model.documentName(), QString(""));
    QVERIFY(model.mainPixmap().isNull());
    QCOMPARE(modified.count(), 0);
}

void TestSimFrontModel::createRegion_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("rectangle") << Display << QRect(2, 2, 6, 4);
    // Bounds of both bars: x 10 to 17 and y 2 to 9, hence 8 x 8.
    QTest::newRow("L shape") << KeyLeft << QRect(10, 2, 8, 8);
    QTest::newRow("square") << LedGreen << QRect(30, 20, 4, 4);
    // A null rectangle stands for a colour that the mask lacks, for which createRegion must return
    // -1.
    QTest::newRow("absent colour") << QColor(96, 0, 0) << QRect();
    QTest::newRow("same red, other alpha") << QColor(64, 0, 0, 128) << QRect(0, 29, 1, 1);
    QTest::newRow("other alpha, absent") << QColor(80, 0, 0, 128) << QRect();
}

void TestSimFrontModel::createRegion()
{
    QFETCH(QColor, color);
    QFETCH(QRect, rect);

    Fixture fixture;
    SimFrontModel &model = fixture.model;
    QSignalSpy modified(&model, &SimFrontModel::modified);
    const int row = model.createRegion(color);
    if (rect.isNull()) {
        QCOMPARE(row, -1);
        QCOMPARE(model.regionCount(), 0);
        return;
    }
    QCOMPARE(row, 0);
    QCOMPARE(model.regionCount(), 1);
    QCOMPARE(model.region(0), pixelsOf(fixtureMask(), color));
    QCOMPARE(model.regionRect(0), rect);
    QCOMPARE(model.regionColor(0), color);
    QCOMPARE(model.regionName(0), QString("Item1"));
    QCOMPARE(model.regionType(0), int(SimFrontModel::TypeButton));
    QCOMPARE(model.regionKey(0), 0);
    QCOMPARE(model.regionModifier(0), QString("0.7,0.7,0.7"));
    QVERIFY(!model.regionChecked(0));
    QCOMPARE(model.regionElement(0).size(), rect.size());
    // Creating a region fills a whole row, yet it neither marks the model modified nor sends the
    // signal. Only later cell writes do.
    QVERIFY(!model.isModified());
    QCOMPARE(modified.count(), 0);
}

void TestSimFrontModel::createRegionTwiceAndByPoint()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    QCOMPARE(model.createRegion(KeyLeft), 0);
    // A colour may be used more than once; the second call adds an equal region under the next
    // number instead of returning row 0.
    QCOMPARE(model.createRegion(KeyLeft), 1);
    QCOMPARE(model.region(1), model.region(0));
    QCOMPARE(model.regionName(1), QString("Item2"));

    // The point lies inside the red light's square, which covers 20 to 23 in both directions, so
    // the colour is taken from the mask there.
    QCOMPARE(model.createRegion(QPoint(21, 21)), 2);
    QCOMPARE(model.regionColor(2), LedRed);
    // The mask is 40 wide, so x = 40 is the first column outside it.
    QCOMPARE(model.createRegion(QPoint(40, 5)), -1);
    QCOMPARE(model.createRegion(QPoint(-1, 0)), -1);
    QCOMPARE(model.regionCount(), 3);
}

void TestSimFrontModel::defaultsOutOfRange()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    model.createRegion(Display);
    // With one region present, row 1 is the first index past the end.
    for (int row : {-1, 1, 100}) {
        QVERIFY(model.region(row).isEmpty());
        QVERIFY(!model.regionChecked(row));
        QVERIFY(model.regionElement(row).isNull());
        QVERIFY(model.regionRect(row).isNull());
        QVERIFY(!model.regionColor(row).isValid());
        QCOMPARE(model.regionType(row), -1);
        QVERIFY(model.regionModifier(row).isNull());
        QCOMPARE(model.regionKey(row), -1);
        QVERIFY(model.regionName(row).isNull());
        // Writes to a missing row are lost without a trace.
        model.setRegionName(row, "x");
        model.setRegionKey(row, Qt::Key_Up);
        model.setRegionChecked(row, true);
        model.createElement(row, QString("1,1,1"));
    }
    QCOMPARE(model.regionCount(), 1);
    QVERIFY(!model.isModified());
}

void TestSimFrontModel::choiceCells()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    TableItemModel *items = model.itemModel();
    model.createRegion(Display);

    QVERIFY(!items->isEditable(0, SimFrontModel::ColumnRect));
    QVERIFY(!items->isEditable(0, SimFrontModel::ColumnColor));
    QVERIFY(items->isEditable(0, SimFrontModel::ColumnName));
    QCOMPARE(items->type(0, SimFrontModel::ColumnType), 8);
    QCOMPARE(items->type(0, SimFrontModel::ColumnKey), 8);
    QCOMPARE(items->comboItemList(items->index(0, SimFrontModel::ColumnType)),
             (QStringList{"Display", "Button"}));
    QCOMPARE(items->comboItemList(items->index(0, SimFrontModel::ColumnKey)),
             (QStringList{"", "Left", "Up", "Down", "Right"}));
    // The stored values are Qt key codes in the order of the texts. Down is 16777237 and Right
    // 16777236, so the list is not sorted by number.
    QCOMPARE(items->data(0, SimFrontModel::ColumnKey, TableItemModel::ComboValueRole)
                 .toStringList(),
             (QStringList{"0", "16777234", "16777235", "16777237", "16777236"}));

    model.setRegionKey(0, Qt::Key_Down);
    model.setRegionType(0, SimFrontModel::TypeDisplay);
    QCOMPARE(items->comboItemText(items->index(0, SimFrontModel::ColumnKey)), QString("Down"));
    QCOMPARE(items->comboItemText(items->index(0, SimFrontModel::ColumnType)),
             QString("Display"));
    // The flag must not appear as text in its cell.
    QCOMPARE(items->data(0, SimFrontModel::ColumnChecked, Qt::DisplayRole).toString(), QString());
}

void TestSimFrontModel::element_data()
{
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("tinted");

    // On paper this is 178.5 and the row with 0.5 x 201 is 100.5, yet one must give 178 and the
    // other 101. 0.5 is exact in binary and 0.7 is not, so changing the number type or the order
    // of the arithmetic can move the result.
    QTest::newRow("default: 0.7 x 255 = 178") << "0.7,0.7,0.7" << QColor(255, 255, 255)
                                              << QColor(178, 178, 178);
    QTest::newRow("red light: 1.5 x 200 clamped") << "1.5,0.0,0.0" << Base
                                                  << QColor(255, 0, 0);
    QTest::newRow("green light") << "0.0,1.5,0.0" << Base << QColor(0, 150, 0);
    QTest::newRow("empty modifier drops red") << "" << Base << QColor(0, 100, 50);
    // Only red gets a factor: 0.5 x 200 = 100, while green 100 and blue 50 stay.
    QTest::newRow("missing factors are 1") << "0.5" << Base << QColor(100, 100, 50);
    QTest::newRow("half rounds away from zero") << "0.5,1,1" << QColor(201, 3, 5)
                                                << QColor(101, 3, 5);
    // Text that is no number counts as 0, unlike a missing factor: red and blue vanish and green
    // becomes 2 x 100 = 200.
    QTest::newRow("not a number is 0") << "abc,2,x" << Base << QColor(0, 200, 0);
    QTest::newRow("fourth factor ignored") << "0.5,0.5,0.5,0" << Base << QColor(100, 50, 25);
    QTest::newRow("negative clamps to 0") << "-1,1,1" << Base << QColor(0, 100, 50);
    QTest::newRow("all 1: untinted copy") << "1,1,1" << Base << Base;
}

void TestSimFrontModel::element()
{
    QFETCH(QString, modifier);
    QFETCH(QColor, base);
    QFETCH(QColor, tinted);

    Fixture fixture;
    SimFrontModel &model = fixture.model;
    // Replaces the fixture's picture before the region exists, so the element is cut from the base
    // colour of this row.
    model.setMainImage(filledImage(base));
    const int row = model.createRegion(KeyLeft);
    model.setRegionModifier(row, modifier); // a cell write rebuilds the element

    const QImage element = model.regionElement(row).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(element.size(), QSize(8, 8));
    // Moves the region from mask to element coordinates; its bounds start at (10, 2), which
    // becomes (0, 0).
    const QRegion inside = model.region(row).translated(-10, -2);
    for (int y = 0; y < element.height(); ++y) {
        for (int x = 0; x < element.width(); ++x) {
            const QRgb pixel = element.pixel(x, y);
            if (inside.contains(QPoint(x, y))) {
                QCOMPARE(QColor::fromRgba(pixel), tinted);
            } else {
                // The element is as large as the bounds, so the corner left open by the L must be
                // fully transparent.
                QCOMPARE(qAlpha(pixel), 0);
            }
        }
    }
}

void TestSimFrontModel::cellWritesMarkModified()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    const int row = model.createRegion(LedRed);
    QSignalSpy modified(&model, &SimFrontModel::modified);

    model.setRegionName(row, "LedRed");
    QVERIFY(model.isModified());
    QCOMPARE(modified.count(), 1);

    // Setting a light's modifier gives it its coloured element.
    model.setRegionModifier(row, "1.5,0.0,0.0");
    QCOMPARE(model.regionElement(row).toImage().pixelColor(1, 1), QColor(255, 0, 0));

    model.setModified(false);
    QVERIFY(!model.isModified());
    // One signal each for the name, the modifier and setModified(false). Rebuilding the element
    // along with the modifier must not add another.
    QCOMPARE(modified.count(), 3);
}

void TestSimFrontModel::newPicturesUpdateRegions()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    model.createRegion(Display);
    model.createRegion(LedGreen);

    QImage moved = fixtureMask();
    QPainter painter(&moved);
    // With the default mode, painting a transparent colour would change nothing; Source overwrites
    // the old pixels with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(moved.rect(), Qt::transparent);
    painter.fillRect(QRect(5, 10, 10, 2), Display);
    painter.end();
    model.setMaskImage(moved);

    QCOMPARE(model.regionRect(0), QRect(5, 10, 10, 2));
    // The element must follow the region, or it would keep the old size of 6 x 4.
    QCOMPARE(model.regionElement(0).size(), QSize(10, 2));
    // A colour that left the mask keeps its old region.
    QCOMPARE(model.regionRect(1), QRect(30, 20, 4, 4));
    QVERIFY(model.isModified());
}

void TestSimFrontModel::lookup()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    model.createRegion(KeyLeft);
    model.createRegion(Display);
    model.createRegion(Display);
    model.setRegion(2, QRegion(0, 0, 12, 12)); // overlaps both rows above
    model.setRegionKey(1, Qt::Key_Up);
    model.setRegionKey(2, Qt::Key_Up);
    model.setRegionName(2, "Item1");

    // (3, 3) lies in rows 1 and 2, and the lowest row wins. (11, 3) lies in rows 0 and 2, while
    // (1, 11) is only in row 2.
    QCOMPARE(model.regionIndex(QPoint(3, 3)), 1);
    QCOMPARE(model.regionIndex(QPoint(11, 3)), 0);
    QCOMPARE(model.regionIndex(QPoint(1, 11)), 2);
    QCOMPARE(model.regionIndex(QPoint(39, 0)), -1);
    // The overload taking an int searches by key code. Rows 1 and 2 both hold Up, so the first is
    // found.
    QCOMPARE(model.regionIndex(int(Qt::Key_Up)), 1);
    QCOMPARE(model.regionIndex(int(Qt::Key_Down)), -1);
    // 0 is the key of a row that was never given one, so this finds row 0 and not "nothing".
    QCOMPARE(model.regionIndex(0), 0);
    // Row 0 got this name by default and row 2 by hand; again the first match counts, and case
    // matters.
    QCOMPARE(model.regionIndex(QString("Item1")), 0);
    QCOMPARE(model.regionIndex(QString("item1")), -1);
}

void TestSimFrontModel::checkedState()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    const int key = model.createRegion(KeyLeft);
    model.setRegionName(key, "KeyLeft");
    const int display = model.createRegion(Display);
    model.setRegionType(display, SimFrontModel::TypeDisplay);
    // Clears the mark left by the name and type writes, so that the last check shows that checking
    // alone does not set it.
    model.setModified(false);

    PaintCounter view;
    view.resize(20, 20);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    model.addView(&view);
    QSignalSpy checked(&model, &SimFrontModel::checked);

    model.setRegionChecked(display, true);
    QVERIFY(model.regionChecked(display));
    // Regions of type display change state and repaint the views but do not send checked.
    QCOMPARE(checked.count(), 0);
    // Read after the write, so the test relies on the repaint being posted to the event loop and
    // not done inside setRegionChecked.
    const int paints = view.paints;
    QTRY_VERIFY(view.paints > paints);

    model.setRegionChecked(key, true);
    model.setRegionChecked(key, true);
    model.setRegionChecked(key, false);
    // Of the three calls the second changes nothing, so only pressing and releasing are reported.
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.at(0), (QVariantList{QString("KeyLeft"), true}));
    QCOMPARE(checked.at(1), (QVariantList{QString("KeyLeft"), false}));
    QVERIFY(!model.isModified());
}

void TestSimFrontModel::leds_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("red");

    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1: green") << 1 << true << false;
    QTest::newRow("2: red") << 2 << false << true;
    QTest::newRow("3: both") << 3 << true << true;
    // 0xFC has the two lowest bits clear, and those alone decide: bit 0 is green and bit 1 is red.
    QTest::newRow("other bits ignored") << 0xFC << false << false;
}

void TestSimFrontModel::leds()
{
    QFETCH(int, mask);
    QFETCH(bool, green);
    QFETCH(bool, red);

    Fixture fixture;
    SimFrontModel &model = fixture.model;
    model.slotUpdateSimulationLeds(3); // no lights yet: nothing happens
    QCOMPARE(model.regionCount(), 0);

    const int redRow = model.createRegion(LedRed);
    model.setRegionName(redRow, "LedRed");
    model.setRegionType(redRow, SimFrontModel::TypeDisplay);
    const int greenRow = model.createRegion(LedGreen);
    model.setRegionName(greenRow, "LedGreen");
    model.setRegionType(greenRow, SimFrontModel::TypeDisplay);
    // Switches both lights on first, so that a mask with a clear bit has to switch its light off
    // and not merely leave it alone.
    model.slotUpdateSimulationLeds(3);
    QSignalSpy checked(&model, &SimFrontModel::checked);

    model.slotUpdateSimulationLeds(mask);
    QCOMPARE(model.regionChecked(greenRow), green);
    QCOMPARE(model.regionChecked(redRow), red);
    QCOMPARE(checked.count(), 0); // lights are not keys
}

void TestSimFrontModel::removing()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    for (const QColor &color : {Display, KeyLeft, LedRed, LedGreen})
        model.createRegion(color);
    model.setModified(false);

    model.removeRegion(7);
    model.removeRegion(-1);
    QCOMPARE(model.regionCount(), 4);
    QVERIFY(!model.isModified());

    QItemSelectionModel selection(model.itemModel());
    QSignalSpy modified(&model, &SimFrontModel::modified);
    // Nothing is selected and no row goes, but the call still marks the model modified and sends
    // the signal once.
    model.removeSelectedRows(&selection);
    QCOMPARE(model.regionCount(), 4);
    QVERIFY(model.isModified());
    QCOMPARE(modified.count(), 1);

    // Rows 2 and 0 must go by their original numbers. Removing row 0 first and then whatever has
    // moved to row 2 would delete the green light and leave the red one.
    selection.select(model.itemModel()->index(2, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.itemModel()->index(0, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    model.removeSelectedRows(&selection);
    QCOMPARE(model.regionCount(), 2);
    QCOMPARE(model.regionColor(0), KeyLeft);
    QCOMPARE(model.regionColor(1), LedGreen);

    model.removeRegion(0);
    QCOMPARE(model.regionCount(), 1);
    QCOMPARE(model.regionColor(0), LedGreen);

    model.setModified(false);
    // A null selection is accepted and, like an empty one, still marks the model modified.
    model.removeSelectedRows(nullptr);
    QVERIFY(model.isModified());
}

void TestSimFrontModel::views()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    const int row = model.createRegion(Display);
    model.setRegionType(row, SimFrontModel::TypeDisplay);

    PaintCounter view;
    view.resize(20, 20);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    model.addView(&view);
    // Added twice on purpose: a single removeView must be enough to end the repaints.
    model.addView(&view);
    model.removeView(&view);
    // Lets repaints that are still pending happen before the count is taken; otherwise they would
    // look like repaints after the removal.
    QCoreApplication::processEvents();
    const int paints = view.paints;
    model.setRegionChecked(row, true);
    QCoreApplication::processEvents();
    QCOMPARE(view.paints, paints);

    // A view destroyed without removeView is skipped.
    auto gone = std::make_unique<QWidget>();
    model.addView(gone.get());
    gone.reset();
    // Really changes the state, which was true, so the model goes through its views and would
    // touch the destroyed widget if it kept a plain pointer. Getting to the end is the check.
    model.setRegionChecked(row, false);
    model.updateAllViews();
}

void TestSimFrontModel::delegateItemList()
{
    SimFrontModel model;
    const QList<QStringList> lists = model.delegateItemList();
    QCOMPARE(lists.size(), 2);
    // Each list starts with a column number, followed by entries of text and value split by a bar.
    // The blank key entry comes without a value here, while the cell's own list gives it 0.
    QCOMPARE(lists.at(0), (QStringList{"5", "Display|0", "Button|1"}));
    QCOMPARE(lists.at(1), (QStringList{"7", "", "Left|16777234", "Up|16777235",
                                       "Down|16777237", "Right|16777236"}));
}

void TestSimFrontModel::clearResets()
{
    Fixture fixture;
    SimFrontModel &model = fixture.model;
    model.createRegion(Display);
    model.setModified(true);
    QSignalSpy modified(&model, &SimFrontModel::modified);
    model.clear();
    QCOMPARE(model.regionCount(), 0);
    QCOMPARE(model.itemModel()->columnCount(), 9);
    QVERIFY(model.mainPixmap().isNull());
    QVERIFY(model.maskPixmap().isNull());
    QVERIFY(!model.isModified());
    QVERIFY(model.documentPath().isNull());
    // clear resets the modified flag silently, unlike setModified(false), which sends the signal.
    QCOMPARE(modified.count(), 0);
    // The mask is gone too, so a colour that was found before no longer yields a region.
    QCOMPARE(model.createRegion(Display), -1);
}

ZEB_TEST_CLASS(TestSimFrontModel)
#include "tst_simfrontmodel.moc"
