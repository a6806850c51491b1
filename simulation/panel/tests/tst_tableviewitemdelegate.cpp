/*
 * Tests the table item delegate along two routes: by calling it directly with a fixed cell
 * rectangle, and by sending clicks and keys to a real view. Direct painting ends either in an
 * image whose pixels are read back or in a recording subclass that notes text and check box
 * rectangles. Editor tests push a value through create, load and write, then compare what the
 * model holds. Dialog tests queue an answer first, then call the slot that opens the dialog.
 * Nearly all tests build a fresh one-row table with a cell of each kind, so changed cells do not
 * carry over between data rows.
 */
#include "dialoganswerer.h"
#include "tableitemmodel.h"
#include "tableitemview.h"
#include "tableviewitemdelegate.h"
#include "zebtest.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

namespace {

// The values double as column numbers in Table's model. ColumnCount has to stay last, since it
// sizes the model and ends the loop that sets the widths.
enum Column { Switch, Combo, Rect, Color, Font, User, Plain, ReadOnlySwitch, ColumnCount };

// One row holding a cell of every kind.
struct Table
{
    // Gives the tests their known starting values: the switch is true, the read-only switch false,
    // the combo 1, the rectangle 1,2,3,4. Several tests compare against these literally, so
    // changing one here means changing the expectations too.
    Table()
        : model(1, ColumnCount)
    {
        model.setData(model.index(0, Switch), true);
        // Each entry is the shown text, a tilde and the stored value. The cell holds the value,
        // not the position: the third entry is at index 2 but stores 7, which lets the tests tell
        // the two apart.
        model.setComboItemList(model.index(0, Combo), {"Aus~0", "Ein~1", "Auto~7"});
        model.setData(model.index(0, Combo), 1);
        model.setData(model.index(0, Rect), QRect(1, 2, 3, 4));
        model.setData(model.index(0, Color), QColor(Qt::red));
        model.setData(model.index(0, Font), QFont("Sans", 12));
        model.setUserData(model.index(0, User), "Auswahl");
        model.setData(model.index(0, Plain), 42);
        model.setData(model.index(0, ReadOnlySwitch), false);
        model.setEditable(model.index(0, ReadOnlySwitch), false);
        view.setModel(&model);
        // Eight columns of 100 pixels need 800, so the whole row fits into the 900 wide view. A
        // cell pushed out of the viewport could not be hit by the simulated clicks.
        view.resize(900, 200);
        for (int column = 0; column < ColumnCount; ++column)
            view.setColumnWidth(column, 100);
        view.setRowHeight(0, 30);
    }

    QModelIndex cell(int column) const { return model.index(0, column); }
    // Table never sets a delegate, so this relies on TableItemView bringing its own. The cast
    // gives null for a delegate of another class, and the tests use the result without checking
    // it.
    TableViewItemDelegate *delegate() const
    {
        return qobject_cast<TableViewItemDelegate *>(view.itemDelegate());
    }
    // The point is in viewport coordinates, because visualRect is. Clicks on it must therefore be
    // sent to view.viewport(), not to the view itself.
    QPoint centre(int column) const { return view.visualRect(cell(column)).center(); }
    void show()
    {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // Declared before the view so that it is destroyed after it; the view only points to the
    // model.
    TableItemModel model;
    TableItemView view;
};

// Records what the delegate draws instead of drawing it.
class RecordingDelegate : public TableViewItemDelegate
{
public:
    using TableViewItemDelegate::TableViewItemDelegate;

    // The lists grow with every paint and are never cleared. Tests compare whole lists, so each
    // one paints a single time with a new delegate, and a second unexpected draw call would show
    // up as an extra entry.
    QStringList texts;
    QList<QRect> textRects;
    QList<QRect> checkRects;
    QList<Qt::CheckState> checkStates;

protected:
    void drawDisplay(QPainter *, const QStyleOptionViewItem &, const QRect &rect,
                     const QString &text) const override
    {
        // The overridden function is const, hence the cast. This is well defined only as long as
        // the delegate object itself is not declared const, which holds for the local variables
        // used here.
        const_cast<RecordingDelegate *>(this)->texts.append(text);
        const_cast<RecordingDelegate *>(this)->textRects.append(rect);
    }
    void drawCheck(QPainter *, const QStyleOptionViewItem &, const QRect &rect,
                   Qt::CheckState state) const override
    {
        const_cast<RecordingDelegate *>(this)->checkRects.append(rect);
        const_cast<RecordingDelegate *>(this)->checkStates.append(state);
    }
};

// Covers x 10 to 109 and y 20 to 49, as QRect's right and bottom are the last pixels inside. It is
// the cell for both painting and direct events, and the expected positions are derived from it.
const QRect paintedCell(10, 20, 100, 30);

// Paints one cell without any view and returns the picture. The 200 x 80 image is larger than the
// cell on all sides, so tests can also check that nothing is drawn outside it.
QImage paintCell(TableViewItemDelegate &delegate, const QModelIndex &index, QStyle::State state = {})
{
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = paintedCell;
    // Without State_Enabled the colours would come from the disabled palette group. State_Active
    // is not set, which is why the background test looks up the highlight in the Inactive group.
    option.state = QStyle::State_Enabled | state;
    option.showDecorationSelected = true; // as a table view has it
    delegate.paint(&painter, option, index);
    // Releases the image before it is returned, so that it is no longer a device being painted on.
    painter.end();
    return image;
}

// Hands the event straight to the delegate, past the view and its own reactions to clicks and
// keys. The returned flag tells whether the delegate consumed it.
bool sendEditorEvent(TableViewItemDelegate &delegate, QEvent *event, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.rect = paintedCell;
    // index.model() is const, but editorEvent needs a model it can write to in order to toggle the
    // switch.
    return delegate.editorEvent(event, const_cast<QAbstractItemModel *>(index.model()), option, index);
}

} // namespace

// Qt Test finds the rows for a test by name, taking them from the slot with the same name plus
// _data. Rename the two together, or the test runs without its rows and QFETCH fails.
class TestTableViewItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void switchEvents_data();
    void switchEvents();
    void switchInTheView();
    void checkPlacement_data();
    void checkPlacement();
    void texts_data();
    void texts();
    void colourSwatch();
    void background_data();
    void background();
    void rectangleEditor_data();
    void rectangleEditor();
    void editors();
    void oneClickOpensTheEditor_data();
    void oneClickOpensTheEditor();
    void comboChoiceIsWrittenAtOnce();
    void unlistedComboValueWritesNothing();
    void colourDialog_data();
    void colourDialog();
    void fontDialog_data();
    void fontDialog();
    void userButton();
    void withoutTableItemModel();
};

// Consumed and toggled are separate columns because they differ: an editable switch swallows key
// presses such as A or Return without changing, while a press or double click of the mouse is
// passed on. A key of 0 marks a mouse row; in key rows the position is not used.
void TestTableViewItemDelegate::switchEvents_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("type"); // QEvent type
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("toggled");

    const QEvent::Type release = QEvent::MouseButtonRelease;
    QTest::newRow("release inside") << int(Switch) << int(release) << paintedCell.center() << 0 << true << true;
    QTest::newRow("release on the top-left edge") << int(Switch) << int(release) << paintedCell.topLeft() << 0 << true << true;
    // The bottom-right pixel (109, 49) still belongs to the cell. The two rows below step one
    // pixel further, to (110, 20) and (10, 50), and must miss it.
    QTest::newRow("release on the bottom-right edge") << int(Switch) << int(release) << paintedCell.bottomRight() << 0 << true << true;
    QTest::newRow("release right of the cell") << int(Switch) << int(release) << paintedCell.topRight() + QPoint(1, 0) << 0 << false << false;
    QTest::newRow("release below the cell") << int(Switch) << int(release) << paintedCell.bottomLeft() + QPoint(0, 1) << 0 << false << false;
    QTest::newRow("press inside") << int(Switch) << int(QEvent::MouseButtonPress) << paintedCell.center() << 0 << false << false;
    QTest::newRow("double click") << int(Switch) << int(QEvent::MouseButtonDblClick) << paintedCell.center() << 0 << false << false;
    QTest::newRow("space") << int(Switch) << int(QEvent::KeyPress) << QPoint() << int(Qt::Key_Space) << true << true;
    QTest::newRow("other key") << int(Switch) << int(QEvent::KeyPress) << QPoint() << int(Qt::Key_A) << true << false;
    QTest::newRow("enter") << int(Switch) << int(QEvent::KeyPress) << QPoint() << int(Qt::Key_Return) << true << false;
    QTest::newRow("space released") << int(Switch) << int(QEvent::KeyRelease) << QPoint() << int(Qt::Key_Space) << false << false;
    // A read-only switch neither toggles nor consumes, unlike an editable one, which consumes even
    // keys it ignores.
    QTest::newRow("read-only, release") << int(ReadOnlySwitch) << int(release) << paintedCell.center() << 0 << false << false;
    QTest::newRow("read-only, space") << int(ReadOnlySwitch) << int(QEvent::KeyPress) << QPoint() << int(Qt::Key_Space) << false << false;
    QTest::newRow("number cell, release") << int(Plain) << int(release) << paintedCell.center() << 0 << false << false;
    QTest::newRow("number cell, key") << int(Plain) << int(QEvent::KeyPress) << QPoint() << int(Qt::Key_A) << false << false;
}

void TestTableViewItemDelegate::switchEvents()
{
    QFETCH(int, column);
    QFETCH(int, type);
    QFETCH(QPoint, pos);
    QFETCH(int, key);
    QFETCH(bool, consumed);
    QFETCH(bool, toggled);

    Table table;
    const QVariant before = table.cell(column).data();
    QScopedPointer<QEvent> event;
    // The key column picks the event class, so a key row needs a non-zero key; with 0 it would be
    // built as a mouse event.
    if (key)
        event.reset(new QKeyEvent(QEvent::Type(type), key, Qt::NoModifier));
    else
        event.reset(new QMouseEvent(QEvent::Type(type), pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCOMPARE(sendEditorEvent(*table.delegate(), event.data(), table.cell(column)), consumed);
    const QVariant after = table.cell(column).data();
    if (toggled) {
        // Checked apart from the value, because toBool() would also accept a number written in
        // place of the bool.
        QCOMPARE(after.userType(), int(QMetaType::Bool));
        QCOMPARE(after.toBool(), !before.toBool());
    } else {
        QCOMPARE(after, before);
    }
}

// The steps build on each other: the switch starts true, goes to false and back to true by two
// clicks, stays true after the split press and release, and ends false after the space key.
void TestTableViewItemDelegate::switchInTheView()
{
    Table table;
    table.show();
    QWidget *viewport = table.view.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, table.centre(Switch));
    QCOMPARE(table.cell(Switch).data().toBool(), false);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, table.centre(Switch));
    QCOMPARE(table.cell(Switch).data().toBool(), true);

    // Pressed on the switch, released on another cell.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, table.centre(Switch));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, table.centre(Plain));
    QCOMPARE(table.cell(Switch).data().toBool(), true);

    // The mouse steps before may have moved the current cell, and a key sent to the view acts on
    // the current one.
    table.view.setCurrentIndex(table.cell(Switch));
    QTest::keyClick(&table.view, Qt::Key_Space);
    QCOMPARE(table.cell(Switch).data().toBool(), false);

    // The click is also meant to make the read-only cell current, so that the space key after it
    // is aimed at that cell. Neither may change its value.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, table.centre(ReadOnlySwitch));
    QTest::keyClick(&table.view, Qt::Key_Space);
    QCOMPARE(table.cell(ReadOnlySwitch).data().toBool(), false);
}

// A centre flag in either direction wins over left and right: left with vertical centre gives
// centre, while right with top stays right. No alignment at all counts as left.
void TestTableViewItemDelegate::checkPlacement_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("placement");
    QTest::newRow("none") << 0 << "left";
    QTest::newRow("left") << int(Qt::AlignLeft) << "left";
    QTest::newRow("horizontal centre") << int(Qt::AlignHCenter) << "centre";
    QTest::newRow("vertical centre") << int(Qt::AlignVCenter) << "centre";
    QTest::newRow("left, vertical centre") << int(Qt::AlignLeft | Qt::AlignVCenter) << "centre";
    QTest::newRow("right") << int(Qt::AlignRight) << "right";
    QTest::newRow("right, top") << int(Qt::AlignRight | Qt::AlignTop) << "right";
    QTest::newRow("right, horizontal centre") << int(Qt::AlignRight | Qt::AlignHCenter) << "centre";
}

void TestTableViewItemDelegate::checkPlacement()
{
    QFETCH(int, alignment);
    QFETCH(QString, placement);

    Table table;
    table.model.setData(table.cell(Switch), alignment, Qt::TextAlignmentRole);
    RecordingDelegate delegate(&table.view);
    paintCell(delegate, table.cell(Switch));
    // The indicator size is asked from the running style, so the expected rectangle follows the
    // style instead of assuming a fixed size.
    const int w = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int h = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
    const QRect &c = paintedCell;
    const int top = c.top() + (c.height() - h) / 2;
    QRect expected;
    if (placement == "centre") {
        const int dx = (c.width() - w) / 2;
        const int dy = (c.height() - h) / 2;
        // The halved margins round down, so the result can be a pixel larger than the indicator.
        // With a width of 13, dx is (100 - 13) / 2 = 43 and the rectangle is 100 - 86 = 14 wide.
        expected = c.adjusted(dx, dy, -dx, -dy);
    } else if (placement == "right") {
        // Leaves three free pixels at the right, matching the left case. With a width of 13 the
        // box starts at 109 - 13 - 2 = 94 and ends at 106, leaving 107 to 109; on the left, 10 to
        // 12 stay free.
        expected = QRect(c.right() - w - 2, top, w, h);
    } else {
        expected = QRect(c.left() + 3, top, w, h);
    }
    QCOMPARE(delegate.checkRects, QList<QRect>{expected});
    QCOMPARE(delegate.checkStates, QList<Qt::CheckState>{Qt::Checked});
    // A switch shows its box alone, with no "true" or "false" written beside it.
    QVERIFY(delegate.texts.isEmpty());
}

void TestTableViewItemDelegate::texts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");

    const QRect moved = paintedCell.adjusted(3, 0, 0, 0);
    // The swatch takes columns 13 to 28, so text starting at 32 keeps a gap of three pixels. Its
    // rectangle runs to the cell's last pixel and is 78 wide.
    const QRect rightOfSwatch(QPoint(paintedCell.left() + 22, paintedCell.top()), paintedCell.bottomRight());
    QTest::newRow("opaque red") << int(Color) << QVariant(QColor(Qt::red)) << "#ffff0000" << rightOfSwatch;
    // The alpha comes first, then red, green and blue, each as two lower-case digits. Red 1 must
    // appear as 01, and the arguments (1, ab, 0c, 80) turn into #8001ab0c.
    QTest::newRow("half transparent") << int(Color) << QVariant(QColor(1, 0xab, 0x0c, 0x80)) << "#8001ab0c" << rightOfSwatch;
    QTest::newRow("rectangle") << int(Rect) << QVariant(QRect(10, 20, 30, 40)) << "10,20,30,40" << moved;
    QTest::newRow("negative rectangle") << int(Rect) << QVariant(QRect(-5, 0, 0, 7)) << "-5,0,0,7" << moved;
    QTest::newRow("combo") << int(Combo) << QVariant(7) << "Auto" << moved;
    // No entry has the value 3, so the text is empty. The draw call is still expected, because the
    // recorded list must hold exactly one empty string.
    QTest::newRow("combo, unlisted value") << int(Combo) << QVariant(3) << "" << moved;
}

void TestTableViewItemDelegate::texts()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QRect, rect);

    Table table;
    table.model.setData(table.cell(column), value);
    RecordingDelegate delegate(&table.view);
    paintCell(delegate, table.cell(column));
    QCOMPARE(delegate.texts, QStringList{text});
    QCOMPARE(delegate.textRects, QList<QRect>{rect});
}

void TestTableViewItemDelegate::colourSwatch()
{
    Table table;
    // An editable cell may be filled with the model's editableColor, which would spoil the white
    // pixels checked around the swatch.
    table.model.setEditable(table.cell(Color), false);
    const QImage image = paintCell(*table.delegate(), table.cell(Color));
    const int left = paintedCell.left() + 3;
    // Centres the outline in the cell: 20 + (49 - 20 - 15) / 2 = 27. It covers rows 27 to 42 and
    // leaves seven rows above and seven below.
    const int top = paintedCell.top() + (paintedCell.bottom() - paintedCell.top() - 15) / 2;
    // A black outline of 16 x 16 pixels around the cell's colour.
    QCOMPARE(image.pixelColor(left, top), QColor(Qt::black));
    QCOMPARE(image.pixelColor(left + 15, top + 15), QColor(Qt::black));
    QCOMPARE(image.pixelColor(left + 8, top + 8), QColor(Qt::red));
    QCOMPARE(image.pixelColor(left + 16, top + 8), QColor(Qt::white));
    QCOMPARE(image.pixelColor(left - 1, top + 8), QColor(Qt::white));
    QCOMPARE(image.pixelColor(left + 8, top - 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(left + 8, top + 16), QColor(Qt::white));
}

// The colour is used only when the cell is editable and the colour is valid and not fully
// transparent; otherwise the white of the image must show through. Selection takes precedence over
// it.
void TestTableViewItemDelegate::background_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QVariant>("editableColor");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected"); // "white", "colour", "highlight"

    const QVariant yellow = QColor(255, 255, 200);
    QTest::newRow("editable") << true << yellow << false << "colour";
    QTest::newRow("read-only") << false << yellow << false << "white";
    QTest::newRow("no colour") << true << QVariant() << false << "white";
    QTest::newRow("invalid colour") << true << QVariant(QColor()) << false << "white";
    QTest::newRow("transparent") << true << QVariant(QColor(Qt::transparent)) << false << "white";
    QTest::newRow("selected") << true << yellow << true << "highlight";
}

void TestTableViewItemDelegate::background()
{
    QFETCH(bool, editable);
    QFETCH(QVariant, editableColor);
    QFETCH(bool, selected);
    QFETCH(QString, expected);

    Table table;
    // The colour is a property of the model, not of a cell, so one setting serves the three
    // columns painted below.
    table.model.setProperty("editableColor", editableColor);
    for (int column : {int(Plain), int(Rect), int(Color)}) {
        table.model.setEditable(table.cell(column), editable);
        const QImage image = paintCell(*table.delegate(), table.cell(column),
                                       selected ? QStyle::State_Selected : QStyle::State_None);
        // Pixel (108, 21) lies just inside the top right corner, away from the swatch, so it shows
        // only the background.
        const QColor corner = image.pixelColor(paintedCell.right() - 1, paintedCell.top() + 1);
        QColor want = Qt::white;
        if (expected == "colour")
            want = editableColor.value<QColor>();
        else if (expected == "highlight")
            want = QStyleOptionViewItem().palette.color(QPalette::Inactive, QPalette::Highlight);
        // The message names the column, as the data row alone does not tell which of the three
        // cells failed.
        QVERIFY2(corner == want, qPrintable(QString("column %1: %2 instead of %3")
                                                .arg(column).arg(corner.name(), want.name())));
        // The fill must end at the cell's edge; column 9 is the first pixel to its left.
        QCOMPARE(image.pixelColor(paintedCell.left() - 1, paintedCell.top() + 1), QColor(Qt::white));
    }
}

// Exactly four comma-separated parts are needed, otherwise the old rectangle stays. Within four
// parts, one that is not a decimal int becomes 0 and the others are kept: "10,,30,40" stores
// 10,0,30,40, and the too large 99999999999 also gives 0.
void TestTableViewItemDelegate::rectangleEditor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("stored");
    const QRect before(1, 2, 3, 4);
    QTest::newRow("four parts") << "10,20,30,40" << QRect(10, 20, 30, 40);
    QTest::newRow("three parts") << "10,20,30" << before;
    QTest::newRow("five parts") << "10,20,30,40,50" << before;
    QTest::newRow("empty") << "" << before;
    QTest::newRow("empty part") << "10,,30,40" << QRect(10, 0, 30, 40);
    QTest::newRow("not numbers") << "a,b,0x10,4e2" << QRect(0, 0, 0, 0);
    QTest::newRow("negative") << "-10,-20,5,6" << QRect(-10, -20, 5, 6);
    QTest::newRow("beyond int") << "99999999999,1,1,1" << QRect(0, 1, 1, 1);
    QTest::newRow("only commas") << ",,," << QRect(0, 0, 0, 0);
}

void TestTableViewItemDelegate::rectangleEditor()
{
    QFETCH(QString, text);
    QFETCH(QRect, stored);

    Table table;
    TableViewItemDelegate &delegate = *table.delegate();
    QStyleOptionViewItem option;
    // The scoped pointer is declared after the table, so the editor is deleted before its parent
    // view and not a second time by it.
    QScopedPointer<QWidget> editor(delegate.createEditor(&table.view, option, table.cell(Rect)));
    auto *edit = qobject_cast<QLineEdit *>(editor.data());
    QVERIFY(edit);
    delegate.setEditorData(edit, table.cell(Rect));
    QCOMPARE(edit->text(), QString("1,2,3,4"));
    // Loading the editor also selects the whole text, so typing replaces it.
    QCOMPARE(edit->selectedText(), QString("1,2,3,4"));
    edit->setText(text);
    delegate.setModelData(edit, &table.model, table.cell(Rect));
    QCOMPARE(table.cell(Rect).data().toRect(), stored);
}

void TestTableViewItemDelegate::editors()
{
    Table table;
    TableViewItemDelegate &delegate = *table.delegate();
    QStyleOptionViewItem option;
    option.rect = paintedCell;
    // A switch has no editor; it changes through editorEvent alone.
    QVERIFY(!delegate.createEditor(&table.view, option, table.cell(Switch)));

    QScopedPointer<QWidget> combo(delegate.createEditor(&table.view, option, table.cell(Combo)));
    auto *box = qobject_cast<QComboBox *>(combo.data());
    QVERIFY(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    // The editor lists only the texts; the part from the tilde on must not reach the user.
    QCOMPARE(items, QStringList({"Aus", "Ein", "Auto"}));

    for (int column : {int(Color), int(Font), int(User)}) {
        QScopedPointer<QWidget> editor(delegate.createEditor(&table.view, option, table.cell(column)));
        auto *button = qobject_cast<QPushButton *>(editor.data());
        QVERIFY(button);
        QCOMPARE(button->text(), QString("..."));
        delegate.updateEditorGeometry(button, option, table.cell(column));
        // One pixel wider than high, at the right end of the cell.
        QCOMPARE(button->geometry(), QRect(paintedCell.right() - paintedCell.height(), paintedCell.top(),
                                           paintedCell.height() + 1, paintedCell.height()));
        // Writing a button cell's editor changes nothing.
        const QVariant before = table.cell(column).data();
        delegate.setModelData(button, &table.model, table.cell(column));
        QCOMPARE(table.cell(column).data(), before);
    }

    QScopedPointer<QWidget> plain(delegate.createEditor(&table.view, option, table.cell(Plain)));
    QVERIFY(plain);
    QVERIFY(!qobject_cast<QPushButton *>(plain.data()));
}

void TestTableViewItemDelegate::oneClickOpensTheEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editorClass");
    QTest::newRow("combo") << int(Combo) << "QComboBox";
    QTest::newRow("colour") << int(Color) << "QPushButton";
    QTest::newRow("font") << int(Font) << "QPushButton";
    QTest::newRow("user") << int(User) << "QPushButton";
}

void TestTableViewItemDelegate::oneClickOpensTheEditor()
{
    QFETCH(int, column);
    QFETCH(QString, editorClass);

    Table table;
    table.show();
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, table.centre(column));
    // indexWidget returns the open editor of a cell, or null if there is none, so it serves here
    // to tell whether the click opened one.
    QWidget *editor = table.view.indexWidget(table.cell(column));
    QVERIFY(editor);
    QCOMPARE(QString(editor->metaObject()->className()), editorClass);
    QVERIFY(editor->isVisible());
    if (editorClass == "QPushButton") {
        // Both rectangles are in viewport coordinates and can be compared directly. The cell is
        // measured in the view because its visible size may differ from the column width and row
        // height that were set.
        const QRect cell = table.view.visualRect(table.cell(column));
        QCOMPARE(editor->geometry().right(), cell.right());
        QCOMPARE(editor->width(), editor->height() + 1);
    }

    // Other cells open nothing by themselves.
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, table.centre(Plain));
    QVERIFY(!table.view.indexWidget(table.cell(Plain)));
}

void TestTableViewItemDelegate::comboChoiceIsWrittenAtOnce()
{
    Table table;
    table.show();
    QSignalSpy changed(&table.model, &QAbstractItemModel::dataChanged);
    // Making the cell current is enough to open its editor; no click or edit call is needed.
    table.view.setCurrentIndex(table.cell(Combo));
    auto *combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.cell(Combo)));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QString("Ein"));
    QCOMPARE(table.cell(Combo).data().toInt(), 1);

    // Nothing commits the editor here. The model must already hold 7 on the next line, the value
    // of "Auto", not its index 2.
    combo->setCurrentIndex(2);
    QCOMPARE(table.cell(Combo).data().toInt(), 7);
    // Escape normally discards an edit. As the choice has already been written, closing the editor
    // this way must not bring back 1.
    QTest::keyClick(combo, Qt::Key_Escape);
    // The editor may go away only once the event loop runs, so the check is repeated until it
    // does.
    QTRY_VERIFY(!table.view.indexWidget(table.cell(Combo)));
    QCOMPARE(table.cell(Combo).data().toInt(), 7);
    QVERIFY(changed.count() >= 1);

    // Committing writes the same value again.
    table.view.setCurrentIndex(table.cell(Plain));
    table.view.setCurrentIndex(table.cell(Combo));
    combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.cell(Combo)));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QString("Auto"));
    combo->setCurrentIndex(0);
    table.delegate()->setModelData(combo, &table.model, table.cell(Combo));
    QCOMPARE(table.cell(Combo).data().toInt(), 0);
}

// Guards against data loss by mere selection: 99 matches no entry, and opening the editor must not
// replace it with the value of whichever entry the box happens to show.
void TestTableViewItemDelegate::unlistedComboValueWritesNothing()
{
    Table table;
    table.model.setData(table.cell(Combo), 99);
    table.show();
    // Created after the 99 is set, so that this write is not counted.
    QSignalSpy changed(&table.model, &QAbstractItemModel::dataChanged);
    table.view.setCurrentIndex(table.cell(Combo));
    auto *combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.cell(Combo)));
    QVERIFY(combo);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(table.cell(Combo).data().toInt(), 99);

    // A text without a value is written as -1.
    combo->addItem("Fremd");
    // The entry has to be added first, because a box without free text input only accepts a text
    // it already lists.
    combo->setCurrentText("Fremd");
    QCOMPARE(table.cell(Combo).data().toInt(), -1);
}

// The chosen colour must equal the one the dialog callback sets in colourDialog(). Its alpha of 40
// also shows that transparency is stored.
void TestTableViewItemDelegate::colourDialog_data()
{
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QVariant>("stored");

    const QColor chosen(10, 20, 30, 40);
    QTest::newRow("accepted") << QVariant(QColor(Qt::red)) << true << QColor(Qt::red) << QVariant(chosen);
    QTest::newRow("rejected") << QVariant(QColor(Qt::red)) << false << QColor(Qt::red) << QVariant(QColor(Qt::red));
    // Not a colour: the dialog opens on its own default (not checked).
    QTest::newRow("not a colour") << QVariant(5) << true << QColor() << QVariant(chosen);
}

void TestTableViewItemDelegate::colourDialog()
{
    QFETCH(QVariant, initial);
    QFETCH(bool, accept);
    QFETCH(QColor, shown);
    QFETCH(QVariant, stored);

    Table table;
    table.model.setData(table.cell(Color), initial);
    // The slot takes no index, so the current cell is how the test tells it which one to work on.
    table.view.setCurrentIndex(table.cell(Color));
    DialogAnswerer answerer;
    QColor seen;
    bool alpha = false;
    // Queued before the slot runs, since the results are checked right after it returns. If
    // another kind of dialog appears, the callback rejects it and leaves alpha false, which makes
    // the test fail below.
    answerer.queueDialog([&](QDialog *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        if (!colours)
            return int(QDialog::Rejected);
        seen = colours->currentColor();
        alpha = colours->testOption(QColorDialog::ShowAlphaChannel);
        // Set for rejected rows too, so these prove that a colour picked in the dialog is dropped
        // on cancel.
        colours->setCurrentColor(QColor(10, 20, 30, 40));
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    table.delegate()->slotColorButtonClicked();
    if (shown.isValid())
        QCOMPARE(seen, shown);
    QVERIFY(alpha);
    QCOMPARE(table.cell(Color).data(), stored);
}

// The 21 is the size set by the callback in fontDialog(). Only sizes are compared, so the result
// does not hang on which font families are installed.
void TestTableViewItemDelegate::fontDialog_data()
{
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("shownSize"); // 0: the dialog's own default, not checked
    QTest::addColumn<int>("storedSize");

    const QFont font("DejaVu Sans", 12);
    QTest::newRow("accepted") << QVariant(font) << true << 12 << 21;
    QTest::newRow("rejected") << QVariant(font) << false << 12 << 12;
    QTest::newRow("not a font") << QVariant("Text") << true << 0 << 21;
}

void TestTableViewItemDelegate::fontDialog()
{
    QFETCH(QVariant, initial);
    QFETCH(bool, accept);
    QFETCH(int, shownSize);
    QFETCH(int, storedSize);

    Table table;
    table.model.setData(table.cell(Font), initial);
    table.view.setCurrentIndex(table.cell(Font));
    DialogAnswerer answerer;
    int seen = -1;
    answerer.queueDialog([&](QDialog *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        if (!fonts)
            return int(QDialog::Rejected);
        seen = fonts->currentFont().pointSize();
        QFont chosen = fonts->currentFont();
        chosen.setPointSize(21);
        fonts->setCurrentFont(chosen);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    table.delegate()->slotFontButtonClicked();
    // Still -1 if the callback never ran or met a dialog of another kind.
    QVERIFY(seen != -1);
    if (shownSize)
        QCOMPARE(seen, shownSize);
    const QVariant after = table.cell(Font).data();
    // Accepting must replace the text "Text" by a real font. A row that rejects while starting
    // from something other than a font would fail here, as the old value stays.
    QCOMPARE(after.userType(), int(QMetaType::QFont));
    QCOMPARE(after.value<QFont>().pointSize(), storedSize);
}

void TestTableViewItemDelegate::userButton()
{
    Table table;
    table.show();
    QSignalSpy clicked(&table.model, &TableItemModel::userButtonClicked);
    // The first click only opens the button in the cell; the second goes to the button itself and
    // sends the signal.
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, table.centre(User));
    auto *button = qobject_cast<QPushButton *>(table.view.indexWidget(table.cell(User)));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The first argument of the first recorded signal is the index of the cell, which tells the
    // receiver whose button was pressed.
    QCOMPARE(clicked.first().first().toModelIndex(), table.cell(User));
    QCOMPARE(table.cell(User).data().toString(), QString("Auswahl"));
}

// The delegate must also cope with a plain Qt model, with no parent, and with slots called while
// no cell is current. The paint and slot calls have no checks of their own; they only have to
// return.
void TestTableViewItemDelegate::withoutTableItemModel()
{
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), true);
    model.setData(model.index(0, 1), QColor(Qt::red));
    QTableView view;
    view.setModel(&model);
    TableViewItemDelegate delegate(&view);
    // Base behaviour: a line editor for the colour, no toggling of the switch.
    QStyleOptionViewItem option;
    QScopedPointer<QWidget> editor(delegate.createEditor(&view, option, model.index(0, 1)));
    QVERIFY(editor);
    QVERIFY(!qobject_cast<QPushButton *>(editor.data()));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The returned flag is ignored, as only the unchanged value matters here.
    sendEditorEvent(delegate, &space, model.index(0, 0));
    QCOMPARE(model.index(0, 0).data().toBool(), true);
    paintCell(delegate, model.index(0, 1));

    TableViewItemDelegate orphan(nullptr);
    paintCell(orphan, model.index(0, 0));
    delegate.slotColorButtonClicked();
    delegate.slotUserButtonClicked();
}

ZEB_TEST_CLASS(TestTableViewItemDelegate)
#include "tst_tableviewitemdelegate.moc"
