/*
 * Tests a table delegate that decides by data roles stored in a cell how the cell is drawn and
 * edited: as a choice of codes, a button, a colour, a font, a check box or indented text. init()
 * builds a fresh model, visible view and delegate for each test, and cleanup() removes them. A
 * test sets role and value first, then either paints the cell into an image with paintCell() or
 * makes it the current cell, which opens its editor, and fetches that with editorOf(). Where a
 * click opens a modal dialog, answerDialog() has to be called before the click, because the click
 * returns after the dialog has closed.
 */
#include "zebtest.h"

#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

namespace {

// Answers the next modal dialog of type D with the given action.
template <typename D, typename F>
void answerDialog(F action)
{
    // The timer fires inside the event loop of the modal dialog, while the test itself waits in
    // the click. If no dialog of type D is active yet, the lambda starts another 10 ms wait. The
    // action is copied along, but variables it captured by reference must live until the dialog
    // has been answered.
    QTimer::singleShot(10, [action]() {
        if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget()))
            action(dialog);
        else
            answerDialog<D>(action);
    });
}

// Builds the map from shown text to code that CodeMapRole expects. A QVariantMap is sorted by
// text, not by code, and a text given twice keeps its last code.
QVariantMap codes(std::initializer_list<std::pair<QString, int>> entries)
{
    QVariantMap map;
    for (const auto &entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

// The cell painted alone through the delegate, black pen on white.
QImage paintCell(QoxTableViewItemDelegate &delegate, const QModelIndex &index, bool selected = false)
{
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // No view prepares this option, so rectangle, font, palette and state are filled in by hand.
    // Base and Window are set to white so that dark pixels come from the cell's content and not
    // from the platform's palette.
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Window, Qt::white);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    delegate.paint(&painter, option, index);
    return image;
}

// Scans column by column from the left, so the first dark pixel found has the smallest x. Returns
// -1 for an image without one; faint edge pixels of smoothed text, with a grey value of 128 or
// more, do not count.
int leftmostDark(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

class TestQoxTableViewItemDelegate : public QObject
{
    Q_OBJECT

    QoxStandardItemModel *model = nullptr;
    QTableView *view = nullptr;
    QoxTableViewItemDelegate *delegate = nullptr;

    // Tests work in column 1 by default; column 0 serves as a place to move the current cell to.
    QModelIndex cell(int row, int column = 1) { return model->index(row, column); }

    // Returns the open editor of the cell, or null if it has none.
    QWidget *editorOf(const QModelIndex &index) { return view->indexWidget(index); }

private slots:
    // Qt Test runs this before each test function, so roles, values and open editors do not carry
    // over to the next one.
    void init()
    {
        model = new QoxStandardItemModel(6, 2);
        // Each cell needs an item of its own, since the model ignores setCheckable() for a cell
        // without one.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 2; ++c)
                model->setItem(r, c, new QStandardItem);
        view = new QTableView;
        view->setModel(model);
        // Grid lines and the style's minimum section size could change the cell height. With both
        // out of the way a row is exactly 20 pixels high, which the button test relies on.
        view->setShowGrid(false);
        view->verticalHeader()->setMinimumSectionSize(5);
        for (int r = 0; r < 6; ++r)
            view->setRowHeight(r, 20);
        delegate = new QoxTableViewItemDelegate(view);
        view->setItemDelegate(delegate);
        view->resize(400, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }

    void cleanup()
    {
        // The view, with any editor still open, goes before the model it shows.
        delete view;
        delete model;
    }

    // Follows a code cell from opening its editor to leaving the cell.
    void codeCellListAndImmediateWrite()
    {
        // The codes are ints while the cell holds the text "1", so the delegate has to match them
        // across types.
        model->setData(cell(0), codes({{"Ein", 1}, {"Aus", 0}, {"Auto", 2}}),
                       QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(0), QStringLiteral("1"));
        // Making the cell current is enough to open the editor; no click or key is needed.
        view->setCurrentIndex(cell(0));
        auto *combo = qobject_cast<QComboBox *>(editorOf(cell(0)));
        QVERIFY(combo);
        // Ascending codes, code as item data, the cell's code selected.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Aus"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Ein"));
        QCOMPARE(combo->itemText(2), QStringLiteral("Auto"));
        QCOMPARE(combo->itemData(2).toInt(), 2);
        QCOMPARE(combo->currentIndex(), 1);
        // The delegate marks an open editor by a dynamic property on the view.
        QVERIFY(view->property("qox::CurrentEditor").isValid());

        // A selection is written at once, before the editor closes.
        combo->setCurrentIndex(2);
        QCOMPARE(model->data(cell(0)).toString(), QStringLiteral("2"));
        // The write makes the view refresh the open editor, and that must not fill the list a
        // second time.
        QCOMPARE(combo->count(), 3);

        // Commit on leaving the cell clears the mark.
        view->setCurrentIndex(cell(5, 0));
        QVERIFY(!view->property("qox::CurrentEditor").isValid());
        QCOMPARE(model->data(cell(0)).toString(), QStringLiteral("2"));
    }

    // An enumeration's range: only parts with exactly one "=" offer a
    // choice, text -> value, both as text.
    void codeMapFromRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QVariantMap>("codes");
        QTest::newRow("two choices") << "0=aus;1=ein" << QVariantMap{{"aus", "0"}, {"ein", "1"}};
        // "2" has no equals sign and "3=a=b" has two, so both are dropped and the parts for 1 and
        // 4 remain.
        QTest::newRow("parts without or with two equals signs")
            << "1=Ein;2;3=a=b;4=Aus" << QVariantMap{{"Ein", "1"}, {"Aus", "4"}};
        QTest::newRow("empty") << "" << QVariantMap();
        QTest::newRow("empty parts kept apart") << ";;5=Fünf;" << QVariantMap{{"Fünf", "5"}};
        // Both parts have exactly one equals sign and an empty text. They share one key in the
        // map, so the later value "7" replaces the empty one.
        QTest::newRow("empty text and value") << "=;7=" << QVariantMap{{"", "7"}};
        // The form of a numeric range has no equals sign and therefore yields no choices.
        QTest::newRow("a number range") << "0;100" << QVariantMap();
    }
    void codeMapFromRange()
    {
        QFETCH(QString, range);
        QFETCH(QVariantMap, codes);
        QCOMPARE(QoxTableViewItemDelegate::codeMap(range), codes);
    }

    // Escape closes an editor without a commit. The mark on the view must go then as well, and the
    // next code cell must get its own list and still write its selection at once.
    void escapeKeepsLaterListsWorking()
    {
        model->setData(cell(0), codes({{"Aus", 0}, {"Ein", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(0), QStringLiteral("0"));
        model->setData(cell(1), codes({{"Rot", 5}, {"Grün", 6}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(1), QStringLiteral("6"));

        view->setCurrentIndex(cell(0));
        QWidget *first = editorOf(cell(0));
        QVERIFY(first);
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(!view->property("qox::CurrentEditor").isValid());

        view->setCurrentIndex(cell(1));
        auto *second = qobject_cast<QComboBox *>(editorOf(cell(1)));
        QVERIFY(second);
        // Two entries, not four: nothing of the first cell's list is left over. Code 6 comes after
        // 5, so Grün is current and index 0 is Rot.
        QCOMPARE(second->count(), 2);
        QCOMPARE(second->currentText(), QStringLiteral("Grün"));
        second->setCurrentIndex(0);
        QCOMPARE(model->data(cell(1)).toString(), QStringLiteral("5"));
    }

    // A code that is not in the map leaves the combo box without a selection, and merely opening
    // the editor must not replace the stored 7.
    void unmatchedCodeSelectsNothing()
    {
        model->setData(cell(0), codes({{"Aus", 0}, {"Ein", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(0), QStringLiteral("7"));
        view->setCurrentIndex(cell(0));
        auto *combo = qobject_cast<QComboBox *>(editorOf(cell(0)));
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(model->data(cell(0)).toString(), QStringLiteral("7"));
    }

    // Two texts share code 1. Drawing takes the first in text order, A, while the list has one
    // entry per code and keeps the last text, B. Cells 1 and 2 hold one of the texts each and
    // serve as reference images.
    void sharedCodeListsLastDrawsFirst()
    {
        model->setData(cell(0), codes({{"A", 1}, {"B", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(0), QStringLiteral("1"));
        model->setData(cell(1), codes({{"A", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(1), QStringLiteral("1"));
        model->setData(cell(2), codes({{"B", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(2), QStringLiteral("1"));
        QCOMPARE(paintCell(*delegate, cell(0)), paintCell(*delegate, cell(1)));
        QVERIFY(paintCell(*delegate, cell(0)) != paintCell(*delegate, cell(2)));

        view->setCurrentIndex(cell(0));
        auto *combo = qobject_cast<QComboBox *>(editorOf(cell(0)));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("B"));
    }

    void hiddenCodeCellDrawsNothing()
    {
        model->setData(cell(0), codes({{"Ein", 1}}), QoxTableViewItemDelegate::CodeMapRole);
        model->setData(cell(0), QStringLiteral("1"));
        // Shows first that the cell does draw something, so that the -1 below really comes from
        // the hidden state.
        QVERIFY(leftmostDark(paintCell(*delegate, cell(0))) >= 0);
        model->setItemState(cell(0), 3);
        QCOMPARE(leftmostDark(paintCell(*delegate, cell(0))), -1);
    }

    void indentMovesText()
    {
        model->setData(cell(0), QStringLiteral("HHH"));
        model->setData(cell(0), 10, QoxTableViewItemDelegate::IndentRole);
        // The indent has to be the same in a selected cell, which is drawn with other colours.
        for (bool selected : {false, true}) {
            const int left = leftmostDark(paintCell(*delegate, cell(0), selected));
            // The stem of the H may start up to two pixels after the indent, depending on the
            // font.
            QVERIFY2(left >= 10 && left <= 12, qPrintable(QString::number(left)));
        }
        // A second value shows that the text follows the role and is not just shifted by a fixed
        // amount.
        model->setData(cell(0), 30, QoxTableViewItemDelegate::IndentRole);
        const int left = leftmostDark(paintCell(*delegate, cell(0)));
        QVERIFY2(left >= 30 && left <= 32, qPrintable(QString::number(left)));
    }

    // The second cell differs from the first by its text and a UserRole value. Equal images
    // therefore show that neither is drawn beside the box.
    void checkCellShowsOnlyBox()
    {
        model->setCheckable(cell(0), true);
        model->setCheckable(cell(1), true);
        model->setData(cell(0), true);
        model->setData(cell(1), true);
        model->item(1, 1)->setText(QStringLiteral("Text"));
        model->setData(cell(1), true, Qt::UserRole);
        QCOMPARE(paintCell(*delegate, cell(0)), paintCell(*delegate, cell(1)));
        // Two blank images would be equal too, so the box itself must be visible.
        QVERIFY(leftmostDark(paintCell(*delegate, cell(0))) >= 0);
        QStyleOptionViewItem option;
        QVERIFY(!delegate->createEditor(view->viewport(), option, cell(0)));
        // A checkable cell that is no code cell gets no editor, even as current cell.
        view->setCurrentIndex(cell(0));
        QVERIFY(!editorOf(cell(0)));
    }

    void buttonCellGeometryAndClick()
    {
        model->setData(cell(2), true, QoxTableViewItemDelegate::ButtonCellRole);
        QList<QModelIndex> clicked;
        // The handler stores a copy of the index, which is compared after the click.
        connect(delegate, &QoxTableViewItemDelegate::userButtonClicked, this,
                [&clicked](QModelIndex &index) { clicked << index; });
        view->setCurrentIndex(cell(2));
        auto *button = qobject_cast<QPushButton *>(editorOf(cell(2)));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("..."));
        const QRect visual = view->visualRect(cell(2));
        QCOMPARE(visual.height(), 20);
        // In a cell 20 pixels high the button is 21 pixels wide and sits at the right edge,
        // leaving the rest of the cell to its content.
        QCOMPARE(button->geometry().width(), 21);
        QCOMPARE(button->geometry().right(), visual.right());
        QCOMPARE(button->geometry().top(), visual.top());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0), cell(2));
    }

    // A colour cell may hold its colour as text. The dialog must start with that colour, alpha
    // included, and the chosen one is written back.
    void colourCellFromText()
    {
        model->setData(cell(3), true, QoxTableViewItemDelegate::ColorCellRole);
        // Qt reads eight digits as #AARRGGBB, so this is red with alpha 0x80.
        model->setData(cell(3), QStringLiteral("#80ff0000"));
        QStringList seen;
        // Records what the cell holds at each change of the model, because the text form is gone
        // again by the time the click returns.
        connect(model, &QAbstractItemModel::dataChanged, this, [&]() {
            const QVariant v = model->data(cell(3));
            seen << (v.type() == QVariant::String ? v.toString() : QStringLiteral("colour"));
        });
        view->setCurrentIndex(cell(3));
        auto *button = qobject_cast<QPushButton *>(editorOf(cell(3)));
        QVERIFY(button);
        QColor start;
        answerDialog<QColorDialog>([&start](QColorDialog *dialog) {
            start = dialog->currentColor();
            dialog->setCurrentColor(QColor(0, 0, 255));
            dialog->accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(start.rgba(), 0x80ff0000u);
        // Blue with full alpha has to pass through the cell as text. The final value is a QColor,
        // whose swatch is checked below.
        QVERIFY2(seen.contains(QStringLiteral("#ff0000ff")), qPrintable(seen.join(',')));
        QCOMPARE(model->data(cell(3)).value<QColor>(), QColor(0, 0, 255));
        QCOMPARE(model->data(cell(3), Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
    }

    void cancelledDialogsChangeNothing()
    {
        model->setData(cell(3), true, QoxTableViewItemDelegate::ColorCellRole);
        model->setData(cell(3), QColor(Qt::green));
        model->setData(cell(4), true, QoxTableViewItemDelegate::FontCellRole);
        const QFont font(QStringLiteral("Sans"), 9);
        model->setData(cell(4), font);
        // Created after the cells are filled, so it counts just what opening, cancelling and
        // leaving the editors cause.
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

        view->setCurrentIndex(cell(3));
        answerDialog<QColorDialog>([](QColorDialog *dialog) { dialog->reject(); });
        QTest::mouseClick(qobject_cast<QPushButton *>(editorOf(cell(3))), Qt::LeftButton);
        // This also closes the colour cell's editor, which must not write either.
        view->setCurrentIndex(cell(4));
        answerDialog<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
        QTest::mouseClick(qobject_cast<QPushButton *>(editorOf(cell(4))), Qt::LeftButton);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model->data(cell(3)).value<QColor>(), QColor(Qt::green));
    }

    // The dialog must start with the cell's font, here 9 points, and the accepted font goes back
    // into the cell.
    void fontCellTakesChosenFont()
    {
        model->setData(cell(4), true, QoxTableViewItemDelegate::FontCellRole);
        model->setData(cell(4), QFont(QStringLiteral("Sans"), 9));
        view->setCurrentIndex(cell(4));
        auto *button = qobject_cast<QPushButton *>(editorOf(cell(4)));
        QVERIFY(button);
        int startSize = 0;
        answerDialog<QFontDialog>([&startSize](QFontDialog *dialog) {
            startSize = dialog->currentFont().pointSize();
            // Changes just the size, so the other properties are those the dialog started with.
            QFont chosen = dialog->currentFont();
            chosen.setPointSize(21);
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(startSize, 9);
        QCOMPARE(model->data(cell(4)).value<QFont>().pointSize(), 21);
    }
};

ZEB_TEST_CLASS(TestQoxTableViewItemDelegate)
#include "tst_qoxtableviewitemdelegate.moc"
