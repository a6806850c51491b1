/*
 * Keeps the rows of an item model and the project's menu in step, along two opposite paths.
 * addItems copies the menu entries into rows, and updateModel writes the rows back as new entries
 * and emits dataChanged. Renaming, adding, deleting and dropping change rows first and then go
 * through updateModel. A drag runs over three handlers: dragEnterEvent records the rows,
 * dragMoveEvent sets the action and dropEvent works from that record. While m_model is null
 * neither path does anything.
 */
#include "menutable.h"

#include "graphsignalbus.h"
#include "projectmodel.h"
#include "textcolormodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStandardItem>

MenuTable::MenuTable(QWidget *parent)
    : QTreeView(parent)
    , m_items(new TextColorModel(0, 1, this))
{
    header()->hide();
    setAcceptDrops(true);
    setDragEnabled(true);
    // InternalMove alone would refuse drags from other widgets; the overridden drag handlers
    // accept them too, which lets values in from the block tree.
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    // Renaming a row in place reaches the menu through this signal.
    connect(m_items, &QStandardItemModel::itemChanged, this, &MenuTable::slotItemChanged);
}

QStandardItemModel *MenuTable::itemModel() const
{
    return m_items;
}

void MenuTable::slotSetModel(ProjectModel *model)
{
    m_model = model;
    // The old project's rows go even when the new model is null, so the table never shows entries
    // it can no longer write back.
    m_items->removeRows(0, m_items->rowCount());
    if (!m_model)
        return;
    // The view gets its item model only here or in slotUpdateView, so selectionModel() is null
    // before the first project. Qt ignores the call when the same model is already set.
    setModel(m_items);
    addItems();
}

void MenuTable::slotUpdateView(QObject *sender)
{
    // After its own writes the table keeps its rows as they are.
    if (sender == this || !m_model)
        return;
    setUpdatesEnabled(false);
    setModel(m_items);
    addItems();
    setUpdatesEnabled(true);
}

void MenuTable::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    if (!m_model)
        return;
    // The red marks follow the diagram as it is now.
    m_model->menuModel()->check(m_model->menuModel()->root(), m_model->graphModel(), false);
    addItems();
}

void MenuTable::addItems()
{
    if (!m_model)
        return;
    // Holds back slotItemChanged during the refill: a write from there would clear the menu whose
    // entries are just being read.
    m_filling = true;
    m_items->removeRows(0, m_items->rowCount());
    addItems(m_items->invisibleRootItem(), m_model->menuModel()->root());
    m_filling = false;
}

void MenuTable::addItems(QStandardItem *parent, MenuModel::Entry *entry)
{
    for (MenuModel::Entry *child : qAsConst(entry->children)) {
        auto item = new QStandardItem(child->text);
        item->setData(child->ident, IdentRole);
        if (!child->valid)
            item->setData(true, TextColorModel::InvalidRole);
        // The row has to be in the model before setExpanded, since an item outside a model has no
        // valid index.
        parent->appendRow(item);
        // The children of a value entry are not the editor's.
        if (child->isLevel()) {
            setExpanded(item->index(), true);
            addItems(item, child);
        }
    }
}

void MenuTable::updateModel()
{
    if (!m_model)
        return;
    MenuModel *menu = m_model->menuModel();
    menu->clear();
    updateModel(m_items->invisibleRootItem(), menu->root());
    // Sends the table itself as the sender, which slotUpdateView compares with to leave its rows
    // alone.
    emit dataChanged(this);
}

void MenuTable::updateModel(QStandardItem *parent, MenuModel::Entry *entry)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *item = parent->child(row);
        if (!item)
            continue;
        auto child = new MenuModel::Entry(item->data(IdentRole).toString(), item->text());
        entry->children.append(child);
        if (child->isLevel())
            updateModel(item, child);
    }
}

bool MenuTable::isDropValid(QDropEvent *event)
{
    const QStandardItem *dragItem = m_items->itemFromIndex(m_dragIndex);
    // Climbs from the row under the pointer to the top. With A holding B and A dragged onto B, B
    // does not match but its parent A does, so the drop is refused. Empty space or a lost drag
    // index gives true.
    for (const QStandardItem *item = itemAt(event->pos()); item && dragItem; item = item->parent()) {
        if (item == dragItem)
            return false;
    }
    return true;
}

QString MenuTable::modelIdent(const QString &text)
{
    return text.section(QLatin1Char(';'), 0, 5);
}

void MenuTable::slotItemChanged(QStandardItem *item)
{
    Q_UNUSED(item)
    if (!m_filling)
        updateModel();
}

void MenuTable::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    // With one column, one index means one row. Several selected rows announce nothing, and a
    // level announces an empty ident.
    if (indexes.size() == 1)
        emit selectItem(indexes.first().data(IdentRole).toString());
}

void MenuTable::contextMenuEvent(QContextMenuEvent *event)
{
    // Stored before the menu opens because slotNewLevel reads it. It is persistent, so it stays
    // correct or turns invalid if rows change while the menu is open.
    m_contextIndex = indexAt(event->pos());
    QMenu menu(this);
    connect(menu.addAction(tr("Neue Ebene")), &QAction::triggered, this, &MenuTable::slotNewLevel);
    menu.exec(event->globalPos());
}

void MenuTable::slotNewLevel()
{
    // A click on a value or on empty space leaves the new level at the end of the top level, even
    // when the value lies inside another level.
    QStandardItem *parent = m_items->invisibleRootItem();
    QStandardItem *context = m_items->itemFromIndex(m_contextIndex);
    if (context && isLevel(context)) {
        parent = context;
        setExpanded(context->index(), true);
    }
    // The new item gets no IdentRole, and that is what makes it a level.
    parent->appendRow(new QStandardItem(tr("Neue Ebene")));
    updateModel();
}

void MenuTable::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The selection is read again after each removal: deleting a level also deletes its selected
    // children, and a list taken once would still point to them.
    for (QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
         !selected.isEmpty(); selected = selectionModel()->selectedIndexes())
        removeRow(m_items->itemFromIndex(selected.first()));
    updateModel();
}

// A row taken and put back comes collapsed.
void MenuTable::expandLevels(QStandardItem *item)
{
    if (!isLevel(item))
        return;
    setExpanded(item->index(), true);
    for (int row = 0; row < item->rowCount(); ++row) {
        if (QStandardItem *child = item->child(row))
            expandLevels(child);
    }
}

void MenuTable::removeRow(QStandardItem *item)
{
    if (!item)
        return;
    // QStandardItem::parent() is null for a top-level row, hence the step to the invisible root
    // here and in the drop code.
    QStandardItem *parent = item->parent() ? item->parent() : m_items->invisibleRootItem();
    parent->removeRow(item->row());
}

void MenuTable::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
    // Both records are replaced each time a drag enters. Persistent indexes follow their rows, and
    // those of removed rows turn invalid and are skipped by draggedItems.
    m_dragIndex = currentIndex();
    m_dragged.clear();
    if (selectionModel()) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        for (const QModelIndex &index : selected)
            m_dragged.append(index);
    }
}

void MenuTable::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
    // Has to follow acceptProposedAction, which sets the drop action to the proposed one.
    event->setDropAction(Qt::MoveAction);
}

QStandardItem *MenuTable::itemAt(const QPoint &pos) const
{
    return m_items->itemFromIndex(indexAt(pos));
}

bool MenuTable::isLevel(const QStandardItem *item)
{
    return item->data(IdentRole).toString().isEmpty();
}

bool MenuTable::isWithin(const QStandardItem *item, const QList<QStandardItem *> &items)
{
    for (; item; item = item->parent()) {
        if (items.contains(const_cast<QStandardItem *>(item)))
            return true;
    }
    return false;
}

// The rows recorded when the drag entered that are still there, in that
// order; a row inside another dragged row travels with it.
QList<QStandardItem *> MenuTable::draggedItems() const
{
    QList<QStandardItem *> items;
    for (const QPersistentModelIndex &index : m_dragged) {
        if (QStandardItem *item = m_items->itemFromIndex(index))
            items.append(item);
    }
    QList<QStandardItem *> outer;
    for (QStandardItem *item : qAsConst(items)) {
        // The test starts at the parent, since each item is itself in the list. If A and its child
        // B are both selected, only A is returned and B moves inside it.
        if (!item->parent() || !isWithin(item->parent(), items))
            outer.append(item);
    }
    return outer;
}

void MenuTable::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData() ? event->mimeData()->text() : QString();
    QStandardItem *target = itemAt(event->pos());
    // Where a value from the tree is appended: to the level under the pointer, to the level
    // holding the value under the pointer, or else to the top level.
    QStandardItem *level = m_items->invisibleRootItem();
    if (target && isLevel(target)) {
        level = target;
        setExpanded(target->index(), true);
    } else if (target && target->parent()) {
        level = target->parent();
    }

    if (!text.isEmpty()) {
        // A value from the block tree: "{uuid};block;key;text;k#key;type;
        // short text;long text". Most catalogs give their values no short
        // text: such a value is named by its long text, as the tree shows
        // it, not left without a name in the menu and on the device.
        const QStringList parts = text.split(QLatin1Char(';'));
        // Fields 0 to 4 must exist for the name and the ident; a shorter text adds no row. Field 7
        // may be missing, and value() then gives an empty string.
        if (parts.size() >= 5) {
            auto item = new QStandardItem(parts.at(3).isEmpty() ? parts.value(7) : parts.at(3));
            // "{u};c;mode;Mode;p#mode" becomes "{u}.p#mode.mode". The arg() call with several
            // arguments leaves a "%1" inside a field untouched.
            item->setData(QStringLiteral("%1.%2.%3").arg(parts.at(0), parts.at(4), parts.at(2)), IdentRole);
            level->appendRow(item);
        }
        event->acceptProposedAction();
    } else {
        const QList<QStandardItem *> dragged = draggedItems();
        // isDropValid looks at the row that was current when the drag entered, isWithin at all
        // recorded rows. A target inside a dragged row would leave the table together with it.
        if (!isDropValid(event) || (target && isWithin(target, dragged))) {
            // Onto or into what is dragged: every entry stays where it was.
            event->setDropAction(Qt::IgnoreAction);
        } else if (target && !isLevel(target)) {
            QStandardItem *targetLevel = target->parent() ? target->parent() : m_items->invisibleRootItem();
            for (QStandardItem *item : dragged) {
                QStandardItem *from = item->parent() ? item->parent() : m_items->invisibleRootItem();
                const QList<QStandardItem *> row = from->takeRow(item->row());
                // The target's row is read again for each item, since taking and inserting shift
                // it. Dragging A and B onto T in A, B, T gives B, A, T and then A, B, T: the group
                // lands before T in its own order.
                targetLevel->insertRow(target->row(), row);
                expandLevels(row.first());
            }
            // Qt's startDrag removes the selected rows when a drag ends as a move.
            event->setDropAction(Qt::IgnoreAction);
        } else {
            moveToPlace(event);
        }
        event->accept();
    }
    updateModel();
}

void MenuTable::moveToPlace(QDropEvent *event)
{
    // The place as the standard drop reads it: above or below a row near its
    // edges, into a level over its middle, at the end on empty space.
    QStandardItem *root = m_items->invisibleRootItem();
    QStandardItem *parent = root;
    QStandardItem *anchor = nullptr;
    bool after = false;
    const QModelIndex index = indexAt(event->pos());
    const QRect rect = visualRect(index);
    // indexAt also answers for the indentation left of a row, which visualRect leaves out; a drop
    // there goes to the end of the top level.
    if (index.isValid() && rect.contains(event->pos())) {
        // A row 22 pixels high gets a margin of 4: offsets 0 to 3 mean above, 18 to 21 below and 4
        // to 17 into. Heights of 5 and 100 give the limits 2 and 12.
        const int margin = qBound(2, qRound(qreal(rect.height()) / 5.5), 12);
        QStandardItem *item = m_items->itemFromIndex(index);
        if (event->pos().y() - rect.top() < margin) {
            anchor = item;
        } else if (rect.bottom() - event->pos().y() < margin) {
            anchor = item;
            after = true;
        } else {
            // The row is a level here, as dropEvent handles drops onto values itself.
            parent = item;
        }
        if (anchor)
            parent = anchor->parent() ? anchor->parent() : root;
    }
    QStandardItem *previous = anchor;
    // The list is built once, before the first takeRow, which invalidates the persistent index of
    // the row it takes. dropEvent has ruled out a target among these rows, so anchor and parent
    // stay in the table.
    for (QStandardItem *item : draggedItems()) {
        QStandardItem *from = item->parent() ? item->parent() : root;
        const QList<QStandardItem *> row = from->takeRow(item->row());
        if (!anchor)
            parent->appendRow(row);
        else if (after)
            parent->insertRow(previous->row() + 1, row);
        else
            parent->insertRow(anchor->row(), row);
        // Below an anchor L, A goes after L and B after A, giving L, A, B; inserting both right
        // after L would reverse them.
        previous = row.first();
        expandLevels(previous);
    }
    // The rows are moved already: the drag must not remove anything.
    event->setDropAction(Qt::IgnoreAction);
}
