/*
 * Shows the blocks under one root block with their parameters and lets a parameter be dragged out
 * as text. The project model and refresh requests arrive as signals on the application object, and
 * showing the view also triggers a rebuild. A rebuild empties the item model and walks the blocks
 * recursively, giving each item a payload. A mouse press remembers the payload under the pointer,
 * and a following move with the left button held drags it.
 */
#include "parameterselecttree.h"

#include "graphsignalbus.h"

#include "graphmodelblock.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QDrag>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

// Pins, variables, comments and the like carry nothing to expose.
bool isSkipped(int type)
{
    // Both ends count: 900 and 999 are left out, 899 and 1000 are not. The children of a skipped
    // block are left out with it, as addChilds does not descend into it.
    return type >= 900 && type <= 999;
}

} // namespace

ParameterSelectTree::ParameterSelectTree(QWidget *parent)
    : QTreeView(parent)
{
    m_itemModel = new QStandardItemModel(0, 1, this);
    setHeaderHidden(true);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
}

void ParameterSelectTree::slotSetModel(ProjectModel *model)
{
    m_model = model;
    // A root set earlier through slotSetRootBlock is kept; the model's own root is the fallback.
    if (m_model && !m_rootBlock)
        m_rootBlock = m_model->rootBlock();
}

void ParameterSelectTree::slotSetRootBlock(GraphModelBlock *block)
{
    m_rootBlock = block;
}

void ParameterSelectTree::slotUpdateView(QObject *sender)
{
    if (sender == this || !isVisible() || !m_model)
        return;
    setUpdatesEnabled(false);
    m_itemModel->clear();
    addChilds(nullptr, nullptr);
    setModel(m_itemModel);
    setUpdatesEnabled(true);
}

void ParameterSelectTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // Attached before the rebuild, because expand() ignores indexes of a model the view does not
    // show.
    setModel(m_itemModel);
    // A hidden tree skips rebuilds, so it catches up here; nullptr cannot equal this and passes
    // the sender check.
    slotUpdateView(nullptr);
}

QString ParameterSelectTree::blockPath(const GraphModelBlock *block)
{
    QString path = block->text;
    // The loop ends before the parentless block and leaves its name out: A2 in D, with D directly
    // below that block, gives "D.A2".
    for (const GraphModelBlock *outer = block->parent; outer && outer->parent; outer = outer->parent)
        path.prepend(outer->text + QLatin1Char('.'));
    return path;
}

// The caller must append the item to the model, which then owns it; m_items merely points to it.
QStandardItem *ParameterSelectTree::newBlockItem(GraphModelBlock *block, const QVariant &payload)
{
    auto *item = new QStandardItem(block->text);
    item->setEditable(false);
    item->setData(payload, PayloadRole);
    m_items.insert(block, item);
    return item;
}

void ParameterSelectTree::addChilds(QStandardItem *parent, GraphModelBlock *block)
{
    if (!parent) {
        m_itemModel->clear();
        m_items.clear();
        block = m_rootBlock;
        if (!block)
            return;
        parent = newBlockItem(block, QVariant::fromValue(block));
        m_itemModel->appendRow(parent);
        expand(parent->index());
    }
    QHash<int, QStringList> lists;
    for (GraphModelBlock *child : qAsConst(block->children)) {
        if (isSkipped(child->type))
            continue;
        QStandardItem *item = newBlockItem(child, child->uuid.toString());
        parent->appendRow(item);
        expand(parent->index());
        expand(item->index());
        // Siblings of one type share a single parameterList call; each recursion level starts with
        // an empty cache.
        auto cached = lists.find(child->type);
        if (cached == lists.end())
            cached = lists.insert(child->type, m_model ? m_model->parameterList(child->type, false) : QStringList());
        const QString id = child->uuid.toString();
        const QString type = QString::number(child->type);
        const QString path = blockPath(child);
        for (const QString &line : qAsConst(*cached)) {
            const QStringList fields = line.split(QLatin1Char(';'));
            const QString text = fields.value(1);
            auto *parameter = new QStandardItem(text);
            parameter->setEditable(false);
            // value() yields an empty string for a missing field, so a short line still fills its
            // three places.
            parameter->setData(QStringList{id, type, path, fields.value(0), text, fields.value(2)}.join(QLatin1Char(';')),
                               PayloadRole);
            item->appendRow(parameter);
        }
        // Descending after the parameters were appended puts them above the nested blocks.
        addChilds(item, child);
    }
}

void ParameterSelectTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    // A press beside the items clears the text, so a later move cannot drag the previous one.
    m_dragText = index.isValid() ? index.data(PayloadRole).toString() : QString();
}

void ParameterSelectTree::mouseMoveEvent(QMouseEvent *event)
{
    // A block's id text has no semicolon and the root's pointer converts to an empty string, so
    // neither starts a drag.
    if (!(event->buttons() & Qt::LeftButton) || m_dragText.isEmpty() || !m_dragText.contains(QLatin1Char(';')))
        return;
    auto *mime = new QMimeData;
    mime->setText(m_dragText);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}
