/*
 * Shows a program's blocks as a tree and translates between the selected entry and the identifier
 * stored with it. The entries live in a QStandardItemModel that has to be set from outside;
 * without one, filling and selecting do nothing. fillBlocks() comes before selectBlock(), because
 * refilling removes the rows and the selection with them.
 */
#include "treeselectblock.h"

#include "graphmodel.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

const int kKeyRole = Qt::UserRole + 1;

} // namespace

TreeSelectBlock::TreeSelectBlock(QWidget *parent)
    : QTreeView(parent)
{
    header()->hide();
}

void TreeSelectBlock::fillBlocks(GraphModel *graphModel)
{
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items)
        return;
    // Emptied before the check below, so a null graphModel leaves an empty tree and no stale
    // entries.
    items->removeRows(0, items->rowCount());
    if (graphModel)
        graphModel->buildBlockItemList(items);
    expandAll();
}

QStandardItem *TreeSelectBlock::findItem(QStandardItem *parent, const QVariant &value) const
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *child = parent->child(i, 0);
        if (!child)
            continue;
        if (child->data(kKeyRole) == value)
            return child;
        if (QStandardItem *found = findItem(child, value))
            return found;
    }
    return nullptr;
}

void TreeSelectBlock::selectBlock(const QString &identifier)
{
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items || !selectionModel())
        return;
    // Select adds to the present selection. With another entry still selected, selectedBlock()
    // would see two and return "---".
    if (QStandardItem *item = findItem(items->invisibleRootItem(), QVariant(identifier)))
        selectionModel()->select(item->index(), QItemSelectionModel::Select);
}

QString TreeSelectBlock::selectedBlock() const
{
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items || !selectionModel())
        return QStringLiteral("---");
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.size() == 1) {
        if (const QStandardItem *item = items->itemFromIndex(selected.first()))
            return item->data(kKeyRole).toString();
    }
    return QStringLiteral("---");
}
