/*
 * Shows the nested pages of a project model as a tree and announces the chosen page through
 * setPage. A rebuild empties the item model, walks the blocks down from a start block and gives
 * each accepted block an entry; the entry carries the block pointer, and a hash leads from the
 * block back to its entry. selectBlock changes the current index, which makes slotItemSelected
 * emit setPage. Entries must therefore exist before a block is selected, and forget has to drop
 * the pointers when the project goes.
 */
#include "graphstructure.h"

#include "dialogparameterselect.h"

#include "dialogrename.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphsignalbus.h"
#include "projectmodel.h"
#include "qoxwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStandardItemModel>

namespace {
const int BlockRole = Qt::UserRole + 1;
// Type 10000 marks a structure block, which is a page of its own; greater types belong to user
// blocks, so 10003 is one and 9999 is neither.
const int PageType = 10000;
} // namespace

GraphStructure::GraphStructure(QWidget *parent)
    : QTreeView(parent)
{
    itemModel = new QStandardItemModel(0, 1, this);
    setModel(itemModel);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The connection has to follow setModel, because the view gets a new selection model with
    // every model it is given.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &GraphStructure::slotItemSelected);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
    if (QMainWindow *frame = QoxWidget::mainFrame())
        GraphSignalBus::connect(frame, SIGNAL(setRoot()), this, SLOT(slotSetRoot()));

    setContextMenuPolicy(Qt::NoContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The caller must append the returned item to a parent, which then owns it; the hash already
// refers to it.
QStandardItem *GraphStructure::newItem(GraphModelBlock *block)
{
    auto *item = new QStandardItem(block->text);
    item->setEditable(false);
    item->setData(QVariant::fromValue(static_cast<void *>(block)), BlockRole);
    items.insert(block, item);
    return item;
}

GraphModelBlock *GraphStructure::blockOf(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<GraphModelBlock *>(index.data(BlockRole).value<void *>());
}

// Rebuilds from the current page if that is a user block, otherwise from the project's root: with
// a current page of type 10003 the tree begins at that block, with 10000 at the root page. With
// neither a user block nor a model the tree stays empty.
void GraphStructure::addChilds()
{
    itemModel->clear();
    itemModel->setColumnCount(1);
    items.clear();
    GraphModelBlock *start = (currentPage && currentPage->type > PageType) ? currentPage
                                                                           : (model ? model->rootBlock() : nullptr);
    addChilds(start);
}

void GraphStructure::addChilds(GraphModelBlock *block)
{
    if (!block)
        return;
    QStandardItem *item = newItem(block);
    itemModel->appendRow(item);
    expand(item->index());
    addChilds(item, block);
}

void GraphStructure::addChilds(QStandardItem *parentItem, GraphModelBlock *block)
{
    const bool resolved = model && model->userBlocksResolved();
    for (GraphModelBlock *child : block->children) {
        // A skipped child takes its whole subtree with it. While user blocks are unresolved, a
        // child of type 10003 is left out; once they are resolved, it gets an entry.
        if (!(child->type == PageType || (resolved && child->type > PageType)))
            continue;
        QStandardItem *item = newItem(child);
        parentItem->appendRow(item);
        expand(parentItem->index());
        expand(item->index());
        addChilds(item, child);
    }
}

void GraphStructure::selectBlock(GraphModelBlock *block)
{
    QStandardItem *item = items.value(block);
    if (!item)
        return;
    currentPage = block;
    expand(item->index());
    selectionModel()->clearSelection();
    selectionModel()->select(item->index(), QItemSelectionModel::Select);
    // If this changes the current index, slotItemSelected runs and announces the page; a block
    // that is already current is not announced again.
    setCurrentIndex(item->index());
}

void GraphStructure::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    if (!itemModel->itemFromIndex(current))
        return;
    GraphModelBlock *block = blockOf(current);
    if (!block)
        return;
    currentPage = block;
    block->updateUserBlockConnections();
    emit setPage(block);
}

void GraphStructure::forget()
{
    model = nullptr;
    rootBlock = nullptr;
    currentPage = nullptr;
    menuBlock = nullptr;
    menuIndex = QModelIndex();
    // The items point into the project's blocks, which go with it.
    items.clear();
    itemModel->clear();
    itemModel->setColumnCount(1);
}

void GraphStructure::slotSetModel(ProjectModel *newModel)
{
    if (!newModel) {
        forget();
        return;
    }
    // Both pointers belong to the previous project. addChilds reads the type of currentPage, so it
    // must be null before the rebuild, which then starts at the new root.
    rootBlock = nullptr;
    currentPage = nullptr;
    model = newModel;
    rootBlock = model->rootBlock();
    addChilds();
    selectBlock(rootBlock);
}

void GraphStructure::slotUpdateView(QObject *sender)
{
    // A hidden tree skips the rebuild, since showEvent makes up for it.
    if (sender == this || !isVisible() || !model)
        return;
    addChilds();
    selectBlock(currentPage);
}

void GraphStructure::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    if (!model)
        currentPage = nullptr;
    emit setPage(currentPage);
    slotUpdateView(nullptr);
}

void GraphStructure::slotBlockAdded(GraphModelBlock *page)
{
    emit dataChanged(this);
    if (!page)
        return;
    // Appending one entry leaves the rest of the tree as it is. If the parent has no entry, no
    // item is made, as nothing would own it.
    QStandardItem *parentItem = items.value(page->parent);
    if (!parentItem)
        return;
    parentItem->appendRow(newItem(page));
}

// Switches the tree between the project and a user block, because addChilds starts at a current
// page above type 10000. While the tree is hidden, just the pointers change.
void GraphStructure::slotSetRootBlock(GraphModelBlock *block)
{
    rootBlock = block;
    currentPage = block;
    slotUpdateView(nullptr);
}

void GraphStructure::slotSetScenePage(GraphModelBlock *block)
{
    selectBlock(block);
}

void GraphStructure::slotSetRoot()
{
    selectBlock(rootBlock);
}

void GraphStructure::slotStructureChanged()
{
    // The pointer is read before addChilds destroys the entries and serves afterwards as a hash
    // key, without being dereferenced here.
    GraphModelBlock *noted = blockOf(currentIndex());
    addChilds();
    if (QStandardItem *item = items.value(noted))
        setCurrentIndex(item->index());
}

void GraphStructure::slotClearScene()
{
    forget();
}

void GraphStructure::contextMenuEvent(QContextMenuEvent *event)
{
    menuIndex = indexAt(event->pos());
    if (!itemModel->itemFromIndex(menuIndex))
        return;
    menuBlock = blockOf(menuIndex);
    if (!menuBlock)
        return;
    QMenu menu;
    // An instance of a user block deeper in the tree matches neither branch, so its menu stays
    // empty and is not opened.
    if (menuBlock == rootBlock && menuBlock->type > PageType) {
        menu.addAction(tr("Parameter bearbeiten"), this, SLOT(slotEditParameter()));
        if (libraryTree)
            menu.addAction(tr("Bearbeiten beenden"), libraryTree, SLOT(slotEndEditLibrary()));
        else
            menu.addAction(tr("Bearbeiten beenden"))->setEnabled(false);
    } else if (menuBlock->type == PageType) {
        menu.addAction(tr("Umbenennen"), this, SLOT(slotRenameBlock()));
        if (model && model->userLibraryEnabled())
            menu.addAction(tr("Zur Bibliothek hinzufügen"), this, SLOT(slotAddLibrary()));
    }
    if (menu.actions().isEmpty())
        return;
    menu.exec(event->globalPos());
}

void GraphStructure::slotRenameBlock()
{
    if (!menuBlock)
        return;
    DialogRename dialog;
    dialog.setName(menuBlock->text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    menuBlock->text = dialog.name().trimmed();
    if (QStandardItem *item = itemModel->itemFromIndex(menuIndex))
        item->setText(menuBlock->text);
    emit updateView(this);
    emit dataChanged(this);
}

void GraphStructure::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F2) {
        QTreeView::keyPressEvent(event);
        return;
    }
    QStandardItem *item = itemModel->itemFromIndex(currentIndex());
    GraphModelBlock *block = blockOf(currentIndex());
    if (!item || !block)
        return;
    DialogRename dialog;
    dialog.setName(block->text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    block->text = dialog.name();
    item->setText(block->text);
    emit updateView(this);
    emit dataChanged(this);
    emit blockChanged();
}

void GraphStructure::slotAddLibrary()
{
    if (!menuBlock || !model)
        return;
    model->graphModel()->addLibraryFromStructure(menuBlock);
    emit updateView(this);
    emit dataChanged(this);
}

void GraphStructure::slotEditParameter()
{
    DialogParameterSelect dialog(this);
    dialog.model = model;
    // The menu offers this action when the clicked block is rootBlock, so the dialog works on the
    // clicked block.
    dialog.block = rootBlock;
    if (dialog.exec() == QDialog::Accepted)
        emit dataChanged(this);
}
