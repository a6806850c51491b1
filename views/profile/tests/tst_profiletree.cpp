/*
 * Drives the profile tree as a user would and checks the whole chain behind it: the project model,
 * the tree's items, and the table and graph that follow the chosen node. Tests add profiles to the
 * fixture, announce the model to build the tree, then choose nodes or open the context menu with
 * an event of their own. A DialogAnswerer has to have its answers queued before the menu opens.
 * Results are read from the tree's items, the profile list and the signals sent.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "profilefixture.h"
#include "profilegraph.h"
#include "profiletable.h"
#include "profiletree.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

Q_DECLARE_METATYPE(ProfileModel::Profile *)

class TestProfileTree : public QObject
{
    Q_OBJECT

private slots:
    // The model is not announced here; each test does that once its first profiles are in place.
    void init()
    {
        qRegisterMetaType<ProfileModel::Profile *>();
        fixture.reset(new ProfileFixture);
        tree.reset(new ProfileTree);
        table.reset(new ProfileTable);
        graph.reset(new ProfileGraph);
        // As the profile screen wires them.
        connect(tree.get(), &ProfileTree::setParentNode, table.get(), &ProfileTable::slotSetParentNode);
        // The graph hears of a node in two ways: straight from the tree when one is chosen, and
        // from the table after it has refilled, which is how an edit reaches the curve.
        connect(tree.get(), &ProfileTree::setParentNode, graph.get(), &ProfileGraph::slotSetParentNode);
        connect(table.get(), &ProfileTable::setParentNode, graph.get(), &ProfileGraph::slotSetParentNode);
        tree->resize(300, 600);
        tree->show();
        // The window has to be really on screen, because the menu tests take their click positions
        // from the laid-out items and the height of the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    }

    // The views go before the fixture, so the null model it announces at its end finds no
    // receivers here.
    void cleanup()
    {
        graph.reset();
        table.reset();
        tree.reset();
        fixture.reset();
    }

    void newModelBuildsTheTree()
    {
        fixture->addNewProfile(QStringLiteral("A"));
        fixture->addNewProfile(QStringLiteral("B"));
        // Set before the announcement, to prove that building the tree sends one signal only: node
        // 0 without a profile, as nothing is chosen yet.
        QSignalSpy nodes(tree.get(), &ProfileTree::setParentNode);
        fixture->announce();
        QCOMPARE(nodes.count(), 1);
        QCOMPARE(nodes.first().at(0).toInt(), 0);
        QCOMPARE(nodes.first().at(1).value<ProfileModel::Profile *>(), nullptr);
        QStandardItemModel *items = tree->treeModel();
        QCOMPARE(items->rowCount(), 2);
        QCOMPARE(items->item(1)->text(), QStringLiteral("B"));
        QCOMPARE(items->item(1)->child(0)->text(), QStringLiteral("Kopfdaten"));
        QCOMPARE(items->item(1)->child(1)->text(), QStringLiteral("Segmentdaten"));
        // Qt::UserRole + 1 is NodeTypeRole, and 3 marks the segment data.
        QCOMPARE(items->item(1)->child(1)->data(Qt::UserRole + 1).toInt(), 3);
        QVERIFY(tree->isExpanded(items->item(0)->index()));
        QVERIFY(tree->isHeaderHidden());
        QVERIFY(!items->item(0)->isEditable());
    }

    // The node chosen goes to the table and the plot.
    void selection()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("A"));
        fixture->announce();
        QSignalSpy nodes(tree.get(), &ProfileTree::setParentNode);
        tree->setCurrentIndex(item(0, 1)->index());
        QCOMPARE(nodes.last().at(0).toInt(), 3);
        QCOMPARE(nodes.last().at(1).value<ProfileModel::Profile *>(), profile);
        QCOMPARE(table->nodeType(), 3);
        // A new profile has a start and an end: the start is drawn twice and the end not at all,
        // which makes two points.
        QCOMPARE(graph->curve()->dataSize(), size_t(2));
        tree->setCurrentIndex(item(0)->index());
        QCOMPARE(nodes.last().at(0).toInt(), 1);
        QCOMPARE(table->tableModel()->columnCount(), 0);
        // A refresh while a child node is chosen ends on the profile's node.
        tree->setCurrentIndex(item(0, 0)->index());
        QCOMPARE(table->nodeType(), 2);
        tree->slotUpdateView(nullptr);
        // The item is looked up again after the refresh, so the check holds whether or not the
        // items were replaced.
        QCOMPARE(tree->currentIndex(), item(0)->index());
        QCOMPARE(table->nodeType(), 1);
        QCOMPARE(graph->curve()->dataSize(), size_t(2));
    }

    // 20 profiles at most: the 21st gives the message and changes nothing.
    void addUpToTwenty()
    {
        // 19 profiles leave room for just one more, which takes the name Programm 20.
        for (int i = 1; i < 20; ++i)
            fixture->addNewProfile(QStringLiteral("Programm %1").arg(i));
        fixture->announce();
        // Named by its signature, which sets this signal apart from the dataChanged slot that Qt's
        // item views already have.
        QSignalSpy changed(tree.get(), SIGNAL(dataChanged(QObject*)));
        DialogAnswerer answerer;
        // Queued first, because the menu runs inside the event sent below and control does not
        // return here until it has closed.
        answerer.queueMenuEntry(QStringLiteral("Programm hinzufügen"));
        openMenuBelowTheItems();
        QTRY_COMPARE(profiles().size(), 20);
        QCOMPARE(profiles().last()->name, QStringLiteral("Programm 20"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tree->currentIndex(), item(19)->index());
        QCOMPARE(tree->currentProfile(), profiles().last());

        answerer.queueMenuEntry(QStringLiteral("Programm hinzufügen"));
        openMenuBelowTheItems();
        QTRY_COMPARE(answerer.boxes().size(), 1);
        // The answerer records a message box as its title and text, joined by a bar.
        QCOMPARE(answerer.boxes().first(), QStringLiteral("Fehler|Die maximale Anzahl von 20 Programmen ist erreicht."));
        QCOMPARE(answerer.boxButtons().first().first, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(profiles().size(), 20);
        QCOMPARE(changed.count(), 1);
    }

    // Names count the profiles, so they repeat after a delete.
    void namesAfterADelete()
    {
        fixture->announce();
        DialogAnswerer answerer;
        for (int i = 0; i < 2; ++i) {
            answerer.queueMenuEntry(QStringLiteral("Programm hinzufügen"));
            openMenuBelowTheItems();
            QTRY_COMPARE(profiles().size(), i + 1);
        }
        // A child node of the profile about to be deleted is chosen, so the delete also has to
        // clear the current node, the table and the plot.
        tree->setCurrentIndex(item(0, 1)->index());
        QCOMPARE(table->nodeType(), 3);
        QSignalSpy changed(tree.get(), SIGNAL(dataChanged(QObject*)));
        answerer.queueMenuEntry(QStringLiteral("Löschen"));
        openMenuAt(item(0)->index());
        QTRY_COMPARE(profiles().size(), 1);
        QCOMPARE(profiles().first()->name, QStringLiteral("Programm 2"));
        QCOMPARE(changed.count(), 1);
        // Nothing chosen: table and plot empty.
        QVERIFY(!tree->currentIndex().isValid());
        QCOMPARE(table->nodeType(), 0);
        QCOMPARE(table->tableModel()->columnCount(), 0);
        QCOMPARE(graph->curve()->dataSize(), size_t(0));
        QCOMPARE(graph->axisScaleDiv(QwtPlot::xBottom).upperBound(), 3600.0);

        answerer.queueMenuEntry(QStringLiteral("Programm hinzufügen"));
        openMenuBelowTheItems();
        QTRY_COMPARE(profiles().size(), 2);
        // One profile is left, so the new one gets number 1 + 1 = 2 and both now carry the same
        // name.
        QCOMPARE(profiles().last()->name, QStringLiteral("Programm 2"));
    }

    void childNodesOpenNoMenu()
    {
        fixture->addNewProfile(QStringLiteral("A"));
        fixture->announce();
        DialogAnswerer answerer;
        openMenuAt(item(0, 0)->index());
        openMenuAt(item(0, 1)->index());
        // A menu would have run, and been answered, within the event.
        QCOMPARE(answerer.menus().size(), 0);
        // The counter-check: the same answerer does record a menu on a profile node, so the 0
        // above means that none was opened.
        openMenuAt(item(0)->index());
        QTRY_COMPARE(answerer.menus().size(), 1);
        QCOMPARE(answerer.menus().first(), QStringList({"Umbennen", "Löschen"}));
    }

    // Renamed as typed; the tree is not rebuilt.
    void rename()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("A"));
        fixture->addNewProfile(QStringLiteral("B"));
        fixture->announce();
        // One branch collapsed and a child node chosen is a state that a rebuilt tree would not
        // keep. The checks after the rename look for exactly this state and for the same item
        // pointer.
        tree->collapse(item(1)->index());
        tree->setCurrentIndex(item(0, 1)->index());
        QStandardItem *before = item(0);
        QSignalSpy changed(tree.get(), SIGNAL(dataChanged(QObject*)));
        DialogAnswerer answerer;
        answerer.queueMenuEntry(QStringLiteral("Umbennen"));
        // Runs while the dialog is open. If the old name is not there and selected, the dialog is
        // rejected, the profile keeps its name and the wait below runs out.
        answerer.queueDialog([](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>();
            if (!edit || edit->selectedText() != QLatin1String("A"))
                return int(QDialog::Rejected);
            edit->setText(QStringLiteral("  Aufheizen  "));
            return int(QDialog::Accepted);
        });
        openMenuAt(item(0)->index());
        // The blanks around the name are kept, in the profile as well as in the tree.
        QTRY_COMPARE(profile->name, QStringLiteral("  Aufheizen  "));
        QCOMPARE(answerer.dialogs(), QStringList{"DialogRename"});
        QCOMPARE(item(0), before);
        QCOMPARE(item(0)->text(), QStringLiteral("  Aufheizen  "));
        QCOMPARE(tree->currentIndex(), item(0, 1)->index());
        QVERIFY(tree->isExpanded(item(0)->index()));
        QVERIFY(!tree->isExpanded(item(1)->index()));
        QCOMPARE(changed.count(), 1);

        // Blanks leave OK off; cancelled, nothing changes.
        bool okWasOff = false;
        answerer.queueMenuEntry(QStringLiteral("Umbennen"));
        answerer.queueDialog([&okWasOff](QDialog *dialog) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("   "));
            okWasOff = !dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
            return int(QDialog::Rejected);
        });
        openMenuAt(item(0)->index());
        QTRY_COMPARE(answerer.dialogs().size(), 2);
        // The dialog may be counted before its handler has finished, so the flag is read only when
        // no modal widget is left.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(okWasOff);
        QCOMPARE(profile->name, QStringLiteral("  Aufheizen  "));
        QCOMPARE(changed.count(), 1);
    }

private:
    QList<ProfileModel::Profile *> profiles() const { return fixture->model->profileModel()->profileList(); }

    // Without a child number this is the profile's own item; child 0 is its header data and child
    // 1 its segment data.
    QStandardItem *item(int row, int child = -1) const
    {
        QStandardItem *profile = tree->treeModel()->item(row);
        return child < 0 ? profile : profile->child(child);
    }

    // The context menu as the right mouse button opens it.
    void openMenuAt(const QModelIndex &index)
    {
        // The node has to be visible, with its parent expanded: visualRect() is empty for a hidden
        // one, and its centre would miss the item.
        const QPoint at = tree->visualRect(index).center();
        openMenu(at);
    }

    // Collapsed, 20 profiles leave room below them.
    void openMenuBelowTheItems()
    {
        // The tree stays collapsed afterwards, so a child node has to be expanded again before
        // openMenuAt() can hit it.
        tree->collapseAll();
        openMenu(QPoint(10, tree->viewport()->height() - 5));
    }

    void openMenu(const QPoint &at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        // Sent to the viewport, from which the scroll area passes it on to contextMenuEvent().
        // sendEvent() returns only after the event has been handled.
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }

    // Declared before the views, so that plain member destruction would also take the views first.
    std::unique_ptr<ProfileFixture> fixture;
    std::unique_ptr<ProfileTree> tree;
    std::unique_ptr<ProfileTable> table;
    std::unique_ptr<ProfileGraph> graph;
};

ZEB_TEST_CLASS(TestProfileTree)
#include "tst_profiletree.moc"
