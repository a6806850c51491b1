/*
 * Shows a list of blocks as a tree in which each block sits below its chain of parents, and emits
 * selectBlock for the row that becomes current. setBlockList replaces the content and passes each
 * block to addBlock, which shares rows between blocks with common parents. slotClearScene drops
 * the pointers when the application object signals clearScene.
 */
#include "dialogfindblock.h"

#include "graphmodelblock.h"
#include "graphsignalbus.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeWidget>

namespace {
const int BlockRole = Qt::UserRole + 1;
}

DialogFindBlock::DialogFindBlock(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogFindBlock"));
    setWindowTitle(tr("Block suchen"));
    resize(240, 320);
    move(20, 20);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QGridLayout(this);
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(1);
    treeWidget->header()->hide();
    layout->addWidget(treeWidget, 0, 0);
    connect(treeWidget, &QTreeWidget::currentItemChanged, this, &DialogFindBlock::slotCurrentItemChanged);
    // SIGNAL and SLOT carry the signatures as text, so a renamed slotClearScene would still
    // compile and fail only at run time.
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(clearScene()), this, SLOT(slotClearScene()));
}

void DialogFindBlock::setBlockList(QList<QVariant> &blocks)
{
    blockList = blocks;
    treeWidget->clear();
    // Only a lone entry is selected at once. Entries that hold no block count here too, though
    // addBlock skips them.
    const bool one = blockList.size() == 1;
    for (const QVariant &value : qAsConst(blockList))
        addBlock(value.value<GraphModelBlock *>(), one);
}

void DialogFindBlock::addBlock(GraphModelBlock *block, bool select)
{
    if (!block)
        return;
    QList<GraphModelBlock *> chain;
    // Walking up and prepending puts the outermost block first, the order in which rows are looked
    // up or created below.
    for (GraphModelBlock *b = block; b; b = b->parent)
        chain.prepend(b);
    QTreeWidgetItem *current = treeWidget->invisibleRootItem();
    for (GraphModelBlock *b : qAsConst(chain)) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < current->childCount() && !found; ++i) {
            // Rows are compared by pointer, so blocks with equal text stay apart. After R, B, C is
            // in the tree, R, B, D reuses R and B and adds only D.
            if (current->child(i)->data(0, BlockRole).value<GraphModelBlock *>() == b)
                found = current->child(i);
        }
        if (!found) {
            found = new QTreeWidgetItem(QStringList{b->text});
            found->setData(0, BlockRole, QVariant::fromValue(b));
            current->addChild(found);
            current->setExpanded(true);
        }
        current = found;
        if (select)
            treeWidget->setCurrentItem(current);
    }
}

void DialogFindBlock::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (!current)
        return;
    emit selectBlock(current->data(0, BlockRole).value<GraphModelBlock *>());
}

void DialogFindBlock::slotClearScene()
{
    blockList.clear();
    QSignalBlocker blocker(treeWidget);
    treeWidget->clear();
}
