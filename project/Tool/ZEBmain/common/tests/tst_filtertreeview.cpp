/*
 * Drives FilterTreeView with a small tree of blocks and checks which rows are hidden and which are
 * expanded after a search text is entered. blockTree() builds the model and collect() turns the
 * state of the view into two lists of paths, which filter() compares with the table in
 * filter_data(). The remaining tests cover real key strokes, the label text, a model of another
 * class, an exchanged tree view and hiding the filter controls.
 */
#include "zebtest.h"

#include "filtertreeview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTranslator>
#include <QTreeView>

namespace {

// Math{Add{Carry}, Sub}, Logic{And, Or, Timer{Delay, Pulse}}, Special (a leaf on top).
QStandardItemModel *blockTree(QObject *parent)
{
    // The parent owns the model, so callers pass the filter or the view that uses it and never
    // delete it.
    auto *model = new QStandardItemModel(parent);
    auto item = [](const char *text, int kind) {
        auto *i = new QStandardItem(QLatin1String(text));
        // The number is stored beside the text in a role of its own. The groups carry 0 or 10000
        // and the other rows 1 to 8, including Add, which has a row below it.
        i->setData(kind, Qt::UserRole + 1);
        return i;
    };
    QStandardItem *math = item("Math", 0);
    QStandardItem *add = item("Add", 1);
    add->appendRow(item("Carry", 8));
    math->appendRow(add);
    math->appendRow(item("Sub", 2));
    QStandardItem *logic = item("Logic", 10000);
    logic->appendRow(item("And", 3));
    logic->appendRow(item("Or", 4));
    QStandardItem *timer = item("Timer", 0);
    timer->appendRow(item("Delay", 5));
    timer->appendRow(item("Pulse", 6));
    logic->appendRow(timer);
    model->appendRow(math);
    model->appendRow(logic);
    model->appendRow(item("Special", 7));
    return model;
}

// Walks the model depth first and notes each row before its children, so the lists come out in
// model order, for example "Logic/Timer" before "Logic/Timer/Delay".
void collect(QTreeView *view, const QModelIndex &parent, const QString &prefix,
             QStringList &hidden, QStringList &expanded)
{
    for (int r = 0; r < view->model()->rowCount(parent); ++r) {
        const QModelIndex index = view->model()->index(r, 0, parent);
        const QString path = prefix + index.data().toString();
        if (view->isRowHidden(r, parent))
            hidden << path;
        if (view->isExpanded(index))
            expanded << path;
        // The walk goes into hidden and collapsed rows too. Each row reports its own flag, so a
        // child can be listed as hidden or not whatever its parent's state is.
        collect(view, index, path + QLatin1Char('/'), hidden, expanded);
    }
}

} // namespace

class TestFilterTreeView : public QObject
{
    Q_OBJECT

private slots:
    // The lists must follow the order of collect(). Logic never appears as hidden, even when all
    // its rows are, whereas Special, a top-level row without children, is hidden in the normal
    // mode unless it matches. Math is expanded in every row of the table, with or without a match
    // inside it.
    void filter_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("expanded");

        QTest::newRow("leaf match opens its group")
            << false << "add" << QStringList{"Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or", "Logic/Timer",
                                             "Logic/Timer/Delay", "Logic/Timer/Pulse", "Special"}
            << QStringList{"Math"};
        QTest::newRow("case is ignored")
            << false << "ADD" << QStringList{"Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or", "Logic/Timer",
                                             "Logic/Timer/Delay", "Logic/Timer/Pulse", "Special"}
            << QStringList{"Math"};
        // A hit on the group itself keeps Delay and Pulse visible although neither contains "tim",
        // and the view reports these two rows as expanded as well.
        QTest::newRow("matching group shows all its rows")
            << false << "tim" << QStringList{"Math/Add", "Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or",
                                             "Special"}
            << QStringList{"Math", "Logic", "Logic/Timer", "Logic/Timer/Delay", "Logic/Timer/Pulse"};
        QTest::newRow("deep leaf opens the branch")
            << false << "puls" << QStringList{"Math/Add", "Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or",
                                              "Logic/Timer/Delay", "Special"}
            << QStringList{"Math", "Logic", "Logic/Timer"};
        // Add does not match "carr" but has to stay visible and open, or its child Carry could not
        // be seen.
        QTest::newRow("row below a leaf")
            << false << "carr" << QStringList{"Math/Sub", "Logic/And", "Logic/Or", "Logic/Timer",
                                              "Logic/Timer/Delay", "Logic/Timer/Pulse", "Special"}
            << QStringList{"Math", "Math/Add"};
        QTest::newRow("top-level leaf matches")
            << false << "spec" << QStringList{"Math/Add", "Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or",
                                              "Logic/Timer", "Logic/Timer/Delay", "Logic/Timer/Pulse"}
            << QStringList{"Math"};
        // In simple mode Special stays visible without a match, unlike in the rows above.
        QTest::newRow("simple: top level stays, children hide")
            << true << "zzz" << QStringList{"Math/Add", "Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or",
                                            "Logic/Timer", "Logic/Timer/Delay", "Logic/Timer/Pulse"}
            << QStringList{"Math"};
        // Timer is shown because Delay matches, but simple mode leaves Logic and Timer collapsed,
        // so the expanded list does not change.
        QTest::newRow("simple: group shown for its match")
            << true << "del" << QStringList{"Math/Add", "Math/Add/Carry", "Math/Sub", "Logic/And", "Logic/Or",
                                            "Logic/Timer/Pulse"}
            << QStringList{"Math"};
    }

    void filter()
    {
        QFETCH(bool, simple);
        QFETCH(QString, text);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, expanded);

        FilterTreeView filter;
        filter.treeView()->setModel(blockTree(&filter));
        filter.setSimpleSearch(simple);
        auto *edit = filter.findChild<QLineEdit *>();
        auto *clear = filter.findChild<QPushButton *>();
        // With no text entered there is nothing to clear, so the button must start out disabled.
        QVERIFY(!clear->isEnabled());
        edit->setText(text);
        // QLineEdit emits textEdited for user input but not for setText(), so the slot is called
        // by hand. typingFilters() covers the route through the keyboard.
        filter.slotTextEdited(text);
        QVERIFY(clear->isEnabled());

        QStringList isHidden, isExpanded;
        collect(filter.treeView(), QModelIndex(), QString(), isHidden, isExpanded);
        // Joined into one string, the lists are compared with their order, and a failure can show
        // the paths themselves.
        QCOMPARE(isHidden.join(','), hidden.join(','));
        QCOMPARE(isExpanded.join(','), expanded.join(','));

        // Clearing shows every row and collapses all but the first top-level row.
        clear->click();
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!clear->isEnabled());
        isHidden.clear();
        isExpanded.clear();
        collect(filter.treeView(), QModelIndex(), QString(), isHidden, isExpanded);
        QCOMPARE(isHidden, QStringList());
        // Simple mode does not touch the expansion, so the state after clearing is the one seen
        // while filtering.
        QCOMPARE(isExpanded, simple ? expanded : QStringList{"Math"});
    }

    void typingFilters()
    {
        FilterTreeView filter;
        filter.treeView()->setModel(blockTree(&filter));
        // Key events make the line edit emit its own signals, so this fails if the edit is not
        // connected to the filter. Below Math, row 0 is Add and row 1 is Sub.
        QTest::keyClicks(filter.findChild<QLineEdit *>(), QStringLiteral("sub"));
        QVERIFY(filter.treeView()->isRowHidden(0, filter.treeView()->model()->index(0, 0)));
        QVERIFY(!filter.treeView()->isRowHidden(1, filter.treeView()->model()->index(0, 0)));
    }

    void englishLabel()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/ZebCommonLib/data/res/ZebCommonLib_en.qm")));
        // A translator returns an empty string for a text it does not know, so this shows that the
        // entry is in the file even though it equals its source text.
        QCOMPARE(english.translate("FilterTreeView", "Filter:"), QStringLiteral("Filter:"));
        FilterTreeView filter;
        // The leading space is not part of the translated text "Filter:".
        QCOMPARE(filter.findChild<QLabel *>()->text(), QStringLiteral(" Filter:"));
    }

    // With a model that is not a QStandardItemModel the button still follows the text, but no row
    // is hidden: "Sub" stays visible although it does not contain "add".
    void otherModelsAreLeftAlone()
    {
        FilterTreeView filter;
        auto *model = new QStringListModel(QStringList{"Add", "Sub"}, &filter);
        filter.treeView()->setModel(model);
        filter.slotTextEdited(QStringLiteral("add"));
        QVERIFY(filter.findChild<QPushButton *>()->isEnabled());
        QVERIFY(!filter.treeView()->isRowHidden(1, QModelIndex()));
    }

    void replacedTreeViewAndHiddenFilter()
    {
        FilterTreeView filter;
        // The guarded pointer turns null when the view is destroyed, so the check below requires
        // setTreeView() to delete the old view before it returns.
        QPointer<QTreeView> first = filter.treeView();
        auto *second = new QTreeView;
        filter.setTreeView(second);
        QVERIFY(first.isNull());
        QCOMPARE(filter.treeView(), second);
        second->setModel(blockTree(second));
        filter.slotTextEdited(QStringLiteral("sub"));
        // Filtering must act on the new view and not on anything remembered from the first one.
        QVERIFY(second->isRowHidden(0, second->model()->index(0, 0)));
        QVERIFY(!second->isRowHidden(1, second->model()->index(0, 0)));

        filter.show();
        filter.hideFilter(true);
        // isHidden() tells whether the widget itself was hidden, independent of its parent, so it
        // reflects what hideFilter() did.
        QVERIFY(filter.findChild<QLineEdit *>()->isHidden());
        QVERIFY(filter.findChild<QPushButton *>()->isHidden());
        filter.hideFilter(false);
        QVERIFY(!filter.findChild<QLineEdit *>()->isHidden());
    }
};

ZEB_TEST_CLASS(TestFilterTreeView)
#include "tst_filtertreeview.moc"
