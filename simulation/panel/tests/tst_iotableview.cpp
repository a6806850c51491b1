#include "iotableview.h"
#include "tableitemmodel.h"
#include "tableviewitemdelegate.h"
#include "zebtest.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QThread>

namespace {

// Stands in for the runtime's fieldbus simulation object.
class ConfigNotifier : public QObject
{
    Q_OBJECT

signals:
    void configChanged();
};

QString visibleRows(const QTableView &view)
{
    QStringList rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        if (!view.isRowHidden(row))
            rows.append(QString::number(row) + ":" + QString::number(view.rowHeight(row)));
    }
    return rows.join(' ');
}

QString rowsAtTwenty(int count)
{
    QStringList rows;
    for (int row = 0; row < count; ++row)
        rows.append(QString::number(row) + ":20");
    return rows.join(' ');
}

} // namespace

class TestIoTableView : public QObject
{
    Q_OBJECT

private slots:
    void fieldbusRows_data();
    void fieldbusRows();
    void configChangeFromTheRuntimeThread();
    void boardTableKeepsItsRows();
    void spans_data();
    void spans();
    void spansAreNeverCleared();
    void otherModels();
    void eachModelGetsANewDelegate();
};

void TestIoTableView::fieldbusRows_data()
{
    QTest::addColumn<QVariant>("maxRows");
    QTest::addColumn<QString>("visible");
    QTest::newRow("5 of 32") << QVariant(5) << rowsAtTwenty(5);
    QTest::newRow("all 32") << QVariant(32) << rowsAtTwenty(32);
    QTest::newRow("more than there are") << QVariant(40) << rowsAtTwenty(32);
    QTest::newRow("none") << QVariant(0) << QString();
    QTest::newRow("negative") << QVariant(-3) << QString();
    QTest::newRow("not a number") << QVariant("viele") << QString();
    QTest::newRow("missing") << QVariant() << QString();
}

void TestIoTableView::fieldbusRows()
{
    QFETCH(QVariant, maxRows);
    QFETCH(QString, visible);

    TableItemModel model(32, 3);
    model.setProperty("isFieldbus", true);
    model.setProperty("maxRows", maxRows);
    ConfigNotifier notifier;
    IoTableView view;
    view.setIoModel(&model, &notifier);
    QCOMPARE(visibleRows(view), visible);

    // A new configuration shows 8 rows.
    model.setProperty("maxRows", 8);
    emit notifier.configChanged();
    QCOMPARE(visibleRows(view), rowsAtTwenty(8));
}

void TestIoTableView::configChangeFromTheRuntimeThread()
{
    TableItemModel model(32, 3);
    model.setProperty("isFieldbus", true);
    model.setProperty("maxRows", 5);
    ConfigNotifier notifier;
    IoTableView view;
    view.setIoModel(&model, &notifier);
    QCOMPARE(visibleRows(view), rowsAtTwenty(5));

    model.setProperty("maxRows", 8);
    QThread *runtime = QThread::create([&notifier]() { emit notifier.configChanged(); });
    runtime->start();
    QVERIFY(runtime->wait(10000));
    delete runtime;
    // Queued to the GUI thread: nothing changed before the event loop runs.
    QCOMPARE(visibleRows(view), rowsAtTwenty(5));
    QTRY_COMPARE(visibleRows(view), rowsAtTwenty(8));
}

void TestIoTableView::boardTableKeepsItsRows()
{
    TableItemModel model(6, 2);
    model.setProperty("maxRows", 2);
    IoTableView view;
    view.hideRow(5);
    view.setIoModel(&model, nullptr);
    const int height = view.rowHeight(0);
    for (int row = 0; row < 6; ++row) {
        QVERIFY(!view.isRowHidden(row));
        QCOMPARE(view.rowHeight(row), height);
    }
    model.setProperty("isFieldbus", false);
    view.slotConfigChanged();
    QVERIFY(!view.isRowHidden(4));
}

void TestIoTableView::spans_data()
{
    QTest::addColumn<QVariant>("rowSpan");
    QTest::addColumn<QVariant>("columnSpan");
    QTest::addColumn<QSize>("span"); // rows x columns, as (width = rows, height = columns)

    QTest::newRow("two columns") << QVariant() << QVariant(2) << QSize(1, 2);
    QTest::newRow("27 rows") << QVariant(27) << QVariant() << QSize(27, 1);
    QTest::newRow("rows and columns") << QVariant(3) << QVariant(2) << QSize(3, 2);
    QTest::newRow("rows, negative columns") << QVariant(3) << QVariant(-4) << QSize(3, 1);
    QTest::newRow("neither") << QVariant(0) << QVariant(0) << QSize(1, 1);
    QTest::newRow("negative rows only") << QVariant(-2) << QVariant() << QSize(1, 1);
    QTest::newRow("a user cell's text") << QVariant("Auswahl") << QVariant() << QSize(1, 1);
    QTest::newRow("numbers as text") << QVariant("4") << QVariant("2") << QSize(4, 2);
}

void TestIoTableView::spans()
{
    QFETCH(QVariant, rowSpan);
    QFETCH(QVariant, columnSpan);
    QFETCH(QSize, span);

    TableItemModel model(30, 4);
    model.setData(model.index(1, 1), rowSpan, IoTableView::RowSpanRole);
    model.setData(model.index(1, 1), columnSpan, IoTableView::ColumnSpanRole);
    IoTableView view;
    view.setIoModel(&model, nullptr);
    QCOMPARE(QSize(view.rowSpan(1, 1), view.columnSpan(1, 1)), span);
    QCOMPARE(QSize(view.rowSpan(0, 0), view.columnSpan(0, 0)), QSize(1, 1));
}

void TestIoTableView::spansAreNeverCleared()
{
    TableItemModel model(30, 4);
    model.setData(model.index(0, 0), 27, IoTableView::RowSpanRole);
    model.setData(model.index(0, 2), 2, IoTableView::ColumnSpanRole);
    ConfigNotifier notifier;
    IoTableView view;
    view.setIoModel(&model, &notifier);
    QCOMPARE(view.rowSpan(0, 0), 27);
    QCOMPARE(view.columnSpan(0, 2), 2);

    model.setData(model.index(0, 0), QVariant(), IoTableView::RowSpanRole);
    model.setData(model.index(0, 2), 0, IoTableView::ColumnSpanRole);
    emit notifier.configChanged();
    QCOMPARE(view.rowSpan(0, 0), 27);
    QCOMPARE(view.columnSpan(0, 2), 2);
}

void TestIoTableView::otherModels()
{
    QStandardItemModel model(10, 2);
    model.setProperty("isFieldbus", true);
    model.setProperty("maxRows", 2);
    model.setData(model.index(0, 0), 3, IoTableView::RowSpanRole);
    IoTableView view;
    view.setIoModel(&model, nullptr);
    QVERIFY(!view.isRowHidden(5));
    QCOMPARE(view.rowSpan(0, 0), 1);

    IoTableView empty;
    empty.slotConfigChanged();
    QVERIFY(qobject_cast<TableViewItemDelegate *>(view.itemDelegate()));
}

void TestIoTableView::eachModelGetsANewDelegate()
{
    TableItemModel first(2, 2);
    TableItemModel second(2, 2);
    first.setUserData(first.index(1, 1), "Auswahl");
    IoTableView view;
    view.setIoModel(&first, nullptr);
    QPointer<QAbstractItemDelegate> firstDelegate = view.itemDelegate();
    auto *delegate = qobject_cast<TableViewItemDelegate *>(firstDelegate.data());
    QVERIFY(delegate);
    QCOMPARE(delegate->parent(), &view);

    QSignalSpy clicked(&first, &TableItemModel::userButtonClicked);
    view.setCurrentIndex(first.index(1, 1));
    emit delegate->userButtonClicked(first.index(1, 1));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toModelIndex(), first.index(1, 1));

    view.setIoModel(&second, nullptr);
    QVERIFY(view.itemDelegate() != firstDelegate);
    QVERIFY(qobject_cast<TableViewItemDelegate *>(view.itemDelegate()));
    QTRY_VERIFY(!firstDelegate);
    QSignalSpy secondClicked(&second, &TableItemModel::userButtonClicked);
    emit static_cast<TableViewItemDelegate *>(view.itemDelegate())->userButtonClicked(second.index(0, 0));
    QCOMPARE(secondClicked.count(), 1);
    QCOMPARE(clicked.count(), 1);
}

ZEB_TEST_CLASS(TestIoTableView)
#include "tst_iotableview.moc"
