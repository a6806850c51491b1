/*
 * Builds a tree of the project's blocks with their values and starts drags that carry a value's
 * text. slotSetModel() only stores the model; the items are made in slotUpdateView(), which runs
 * on the application's updateView signal and from showEvent(), and does nothing while the tree is
 * hidden. A rebuild fills m_items and, along with it, m_keys, through which selectKey() and
 * makeKeyCurrent() find a value. m_keys and m_expand hold plain pointers to the items, so they
 * must be emptied whenever m_items is.
 */
#include "blocktree.h"

#include "graphmodelblock.h"
#include "graphsignalbus.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

BlockTree::BlockTree(QWidget *parent)
    : QTreeView(parent)
    , m_items(new QStandardItemModel(0, 1, this))
{
    header()->hide();
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
}

void BlockTree::slotSetModel(ProjectModel *model)
{
    m_model = model;
}

void BlockTree::slotUpdateView(QObject *sender)
{
    // A hidden tree is rebuilt when it is shown.
    if (sender == this || !isVisible() || !m_model)
        return;
    setUpdatesEnabled(false);
    m_items->clear();
    addChilds();
    setModel(m_items);
    // Expansion belongs to the view, not to the items, so it waits until m_items is set on the
    // view. The items are new, so groups the user had opened are closed again.
    for (QStandardItem *item : qAsConst(m_expand))
        setExpanded(item->index(), true);
    m_expand.clear();
    setUpdatesEnabled(true);
}

void BlockTree::addChilds()
{
    m_items->clear();
    m_keys.clear();
    m_expand.clear();
    // Drops the lists cached by type, so that the rebuild reads the model's current ones.
    for (QHash<int, QStringList> &lines : m_lines)
        lines.clear();
    if (m_model)
        addChilds(m_model->rootBlock());
}

void BlockTree::addChilds(GraphModelBlock *root)
{
    if (!root)
        return;
    // The root is not tested for hidden or skipped, and it gets no value groups.
    QStandardItem *item = blockItem(root);
    m_items->invisibleRootItem()->appendRow(item);
    addChilds(item, root);
    m_expand.append(item);
}

void BlockTree::addChilds(QStandardItem *parent, GraphModelBlock *block)
{
    bool added = false;
    for (GraphModelBlock *child : qAsConst(block->children)) {
        // A hidden or skipped block takes its whole subtree with it.
        if (child->hidden || skipsType(child->type))
            continue;
        QStandardItem *item = blockItem(child);
        parent->appendRow(item);
        added = true;
        addValueGroups(item, child);
        addChilds(item, child);
    }
    // Only child blocks set the flag, so a block with nothing but values stays closed.
    if (added)
        m_expand.append(parent);
}

void BlockTree::addItems(QStandardItem *parent, GraphModelBlock *block, const QStringList &lines,
                         const QString &title)
{
    if (lines.isEmpty())
        return;
    QStandardItem *target = parent;
    if (m_groupsInAddItems) {
        target = new QStandardItem(title);
        target->setEditable(false);
        parent->appendRow(target);
    }
    const QString id = block->uuid.toString();
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(';'));
        // One arg() call fills all places at once, so a %1 within the block's name is left alone.
        const QString drag = QStringLiteral("%1;%2;%3").arg(id, block->text, line);
        const QString text = parts.size() > 5 ? QStringLiteral("%1 - %2").arg(parts.at(4), parts.at(5))
                                              : parts.value(1);
        auto item = new QStandardItem(text);
        item->setEditable(false);
        item->setData(drag, PayloadRole);
        target->appendRow(item);
        // The uuid and the name come first, so field 2 of the line is part 4 here. A later equal
        // key replaces the earlier item.
        m_keys.insert(selectionKey(drag.split(QLatin1Char(';'))), item);
    }
}

void BlockTree::addGroup(QStandardItem *parent, GraphModelBlock *block, const QStringList &lines,
                         const QString &title)
{
    if (lines.isEmpty())
        return;
    auto group = new QStandardItem(title);
    group->setEditable(false);
    parent->appendRow(group);
    // With m_groupsInAddItems on, addItems() puts a second item of this title inside the group.
    addItems(group, block, lines, title);
}

QStandardItem *BlockTree::blockItem(GraphModelBlock *block) const
{
    auto item = new QStandardItem(block->text);
    item->setEditable(false);
    item->setData(QVariant::fromValue(static_cast<void *>(block)), PayloadRole);
    return item;
}

QStringList BlockTree::parameterLines(int type)
{
    // The test is for the entry and not its content, so an empty list is cached as well.
    auto found = m_lines[0].find(type);
    if (found == m_lines[0].end())
        found = m_lines[0].insert(type, m_model->parameterList(type, false));
    return *found;
}

QStringList BlockTree::signalLines(int type)
{
    auto found = m_lines[1].find(type);
    if (found == m_lines[1].end())
        found = m_lines[1].insert(type, m_model->signalList(type, false));
    return *found;
}

QStringList BlockTree::outputLines(int type)
{
    auto found = m_lines[2].find(type);
    if (found == m_lines[2].end())
        found = m_lines[2].insert(type, m_model->outputList(type));
    return *found;
}

bool BlockTree::skipsType(int type) const
{
    // The variable blocks.
    return type >= 900 && type <= 999;
}

void BlockTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    // A block item's payload is a pointer, which reads as no text.
    const QVariant payload = indexAt(event->pos()).data(PayloadRole);
    // Groups and empty space give an invalid payload, which clears the text of an earlier press.
    m_dragText = payload.type() == QVariant::String ? payload.toString() : QString();
}

void BlockTree::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging starts at the first move, without the usual distance, and
    // never selects rows on the way.
    if ((event->buttons() & Qt::LeftButton) && !m_dragText.isEmpty())
        startDrag(Qt::CopyAction | Qt::MoveAction);
}

void BlockTree::startDrag(Qt::DropActions supportedActions)
{
    auto drag = new QDrag(this);
    auto mime = new QMimeData;
    mime->setText(m_dragText);
    // The drag takes ownership of the mime data, and Qt deletes the drag itself.
    drag->setMimeData(mime);
    drag->exec(supportedActions);
}

void BlockTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    setModel(m_items);
    // A null sender never equals this tree, so a show rebuilds whenever a model is set.
    slotUpdateView(nullptr);
}

void BlockTree::selectKey(const QString &key)
{
    QStandardItem *item = m_keys.value(key);
    // There is no selection model until the first show has set m_items on the view.
    if (!selectionModel())
        return;
    // clearSelection() keeps the current index, which clear() would drop.
    selectionModel()->clearSelection();
    if (!item)
        return;
    selectionModel()->select(item->index(), QItemSelectionModel::Select);
    scrollTo(item->index(), QAbstractItemView::EnsureVisible);
}

void BlockTree::makeKeyCurrent(const QString &key)
{
    QStandardItem *item = m_keys.value(key);
    if (!item)
        return;
    setCurrentIndex(item->index());
    // scrollTo() also opens closed parents, so a value inside a closed group comes into sight.
    scrollTo(item->index(), QAbstractItemView::EnsureVisible);
}
