/*
 * Shows the blocks of a project as a tree and announces the chosen one. Each rebuild clears the
 * items and adds them again from the block hierarchy. An item carries its block's pointer, and
 * m_items leads back from block to item, which is how the selection is found again after a
 * rebuild. A change of the current item, by the user or by selectBlock(), ends in
 * slotItemSelected(), which emits the signals for the block and its help.
 */
#include "parametertree.h"

#include "graphsignalbus.h"

#include "graphmodelblock.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStandardItemModel>

ParameterTree::ParameterTree(QWidget *parent)
    : QTreeView(parent)
{
    m_itemModel = new QStandardItemModel(0, 1, this);
    setModel(m_itemModel);
    // Has to follow setModel(), which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ParameterTree::slotItemSelected);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    setHeaderHidden(true);
}

GraphModelBlock *ParameterTree::blockFromItem(QStandardItem *item)
{
    if (!item)
        return nullptr;
    const QVariant data = item->data(BlockRole);
    return data.canConvert<GraphModelBlock *>() ? data.value<GraphModelBlock *>() : nullptr;
}

void ParameterTree::slotSetModel(ProjectModel *model)
{
    m_model = model;
    if (!m_model) {
        m_rootBlock = nullptr;
        return;
    }
    m_rootBlock = m_model->rootBlock();
    addChilds();
    selectBlock(m_rootBlock);
}

void ParameterTree::slotSetRootBlock(GraphModelBlock *block)
{
    m_rootBlock = block;
}

void ParameterTree::slotUpdateView(QObject *sender)
{
    // A hidden tree skips updates; showEvent() catches up on them.
    if (sender == this || !isVisible() || !m_model)
        return;
    addChilds();
    selectBlock(m_selectedBlock);
}

void ParameterTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // QTreeView ignores a model it already has, so the selection model connected in the
    // constructor stays in place.
    setModel(m_itemModel);
    slotUpdateView(nullptr);
}

QStandardItem *ParameterTree::newItem(GraphModelBlock *block)
{
    auto *item = new QStandardItem(block->text);
    item->setEditable(false);
    item->setData(QVariant::fromValue(block), BlockRole);
    // Kept so that selectBlock() can find the item without searching the tree.
    m_items.insert(block, item);
    return item;
}

// Rebuilds the tree with the root block's children as top rows; the root block itself gets no row.
void ParameterTree::addChilds()
{
    m_itemModel->clear();
    // Clearing the model deletes its items, so the pointers kept here must go too.
    m_items.clear();
    if (!m_model || !m_model->rootBlock())
        return;
    for (GraphModelBlock *page : qAsConst(m_model->rootBlock()->children))
        addChilds(page);
}

void ParameterTree::addChilds(GraphModelBlock *block)
{
    QStandardItem *item = newItem(block);
    m_itemModel->appendRow(item);
    expand(item->index());
    addChilds(item, block);
}

// With a parent, adds the block's children below it, level by level. Without one it ignores the
// given block, starts over with m_rootBlock as the single top row and emits setPage for it.
void ParameterTree::addChilds(QStandardItem *parent, GraphModelBlock *block)
{
    if (!parent) {
        m_itemModel->clear();
        m_items.clear();
        block = m_rootBlock;
        if (!block)
            return;
        parent = newItem(block);
        m_itemModel->appendRow(parent);
        expand(parent->index());
        emit setPage(block);
    }
    for (GraphModelBlock *child : qAsConst(block->children)) {
        QStandardItem *item = newItem(child);
        parent->appendRow(item);
        expand(parent->index());
        expand(item->index());
        addChilds(item, child);
    }
}

void ParameterTree::selectBlock(GraphModelBlock *block)
{
    // The block serves only as a key here and is not dereferenced. One that is no longer in the
    // tree has no item, and the selection is left alone.
    QStandardItem *item = m_items.value(block);
    if (!item)
        return;
    m_selectedBlock = block;
    expand(item->index());
    selectionModel()->clearSelection();
    selectionModel()->select(item->index(), QItemSelectionModel::Select);
    // When this changes the current item, slotItemSelected() runs and announces the block.
    setCurrentIndex(item->index());
}

void ParameterTree::slotItemSelected(const QModelIndex &current, const QModelIndex &previous)
{
    Q_UNUSED(previous)
    if (!current.isValid())
        return;
    QStandardItem *item = m_itemModel->itemFromIndex(current);
    m_selectedBlock = blockFromItem(item);
    const QVariant payload = item ? item->data(BlockRole) : QVariant();
    emit setParentNode(payload.toInt());
    emit setParentNode(payload.toString());
    // Emitted even for a null block; only the help below needs the block's type.
    emit setBlock(m_selectedBlock);
    if (m_selectedBlock)
        emit setHelp(QStringLiteral("%1").arg(m_selectedBlock->type));
}

void ParameterTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    // Pressing the current item again changes nothing in the selection, so help is requested here
    // too. A press beside the items gives an invalid index, hence no block and no signal.
    const QModelIndex index = indexAt(event->pos());
    if (GraphModelBlock *block = blockFromItem(m_itemModel->itemFromIndex(index)))
        emit setHelp(QStringLiteral("%1").arg(block->type));
}
