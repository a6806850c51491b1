/*
 * Shows the user parameters of a block as editable rows, takes new ones by drag and drop and
 * writes edits back to the records. Row n of the item model stands for entry n of m_parameters,
 * and additions and removals have to keep the two in step. The table owns its records until
 * takeParameters() hands them over. While the code itself fills or corrects cells, listen(false)
 * keeps slotItemChanged() from taking that for user input.
 */
#include "parameterselecttable.h"

#include "graphsignalbus.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include "description.h"
#include "graphmodel.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

ParameterSelectTable::ParameterSelectTable(QWidget *parent)
    : QTableView(parent)
{
    m_itemModel = new QoxStandardItemModel(0, 4, this);
    const QStringList names{QStringLiteral("Ident"), QStringLiteral("Parameter"), QStringLiteral("Name"),
                            QStringLiteral("Value")};
    const QStringList headers{tr("Ident"), tr("Parameter"), tr("Name"), tr("Wert")};
    for (int column = 0; column < names.size(); ++column) {
        // Cells are looked up by these fixed names, so translating the headers doesn't affect the
        // code.
        m_itemModel->setColumnName(column, names.at(column));
        m_itemModel->setHeaderData(column, Qt::Horizontal, headers.at(column));
    }
    setModel(m_itemModel);
    setAcceptDrops(true);
    setColumnHidden(0, true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new QoxTableViewItemDelegate(this));

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    listen(true);
}

ParameterSelectTable::~ParameterSelectTable()
{
    freeAll();
}

void ParameterSelectTable::freeAll()
{
    qDeleteAll(m_parameters);
    m_parameters.clear();
    qDeleteAll(m_removed);
    m_removed.clear();
}

// Takes ownership of the records. Those held so far are deleted first, so the new list must not
// contain any of them. The rows stay as they are until slotSetModel() or slotUpdateView() rebuilds
// them.
void ParameterSelectTable::setParameters(const QList<GraphModelBlock::UserParameter *> &parameters)
{
    freeAll();
    m_parameters = parameters;
}

QList<GraphModelBlock::UserParameter *> ParameterSelectTable::takeParameters()
{
    QList<GraphModelBlock::UserParameter *> taken;
    // The swap empties m_parameters, so freeAll() deletes the removed records and leaves the taken
    // ones alone.
    taken.swap(m_parameters);
    freeAll();
    return taken;
}

void ParameterSelectTable::listen(bool on)
{
    // UniqueConnection keeps a repeated listen(true) from handling each change twice.
    if (on)
        connect(m_itemModel, &QStandardItemModel::itemChanged, this, &ParameterSelectTable::slotItemChanged,
                Qt::UniqueConnection);
    else
        disconnect(m_itemModel, &QStandardItemModel::itemChanged, this, &ParameterSelectTable::slotItemChanged);
}

// Without a model the rows go but the records stay, so a later model brings them back.
void ParameterSelectTable::slotSetModel(ProjectModel *model)
{
    m_model = model;
    listen(false);
    m_itemModel->removeRows(0, m_itemModel->rowCount());
    if (m_model)
        addItems();
    listen(true);
}

void ParameterSelectTable::slotUpdateView(QObject *sender)
{
    // Skips updates that this table caused; a null sender passes and rebuilds the rows.
    if (sender == this || !m_model)
        return;
    listen(false);
    addItems();
    listen(true);
}

void ParameterSelectTable::slotSetRootBlock(GraphModelBlock *block)
{
    m_rootBlock = block;
}

void ParameterSelectTable::addItems()
{
    m_itemModel->removeRows(0, m_itemModel->rowCount());
    if (!m_model)
        return;
    for (int row = 0; row < m_parameters.size(); ++row) {
        const GraphModelBlock::UserParameter *record = m_parameters.at(row);
        // The description is looked up by the type and ident of the record that rootParameter()
        // returns, while the text, name and value shown come from the row's own record.
        const GraphModelBlock::UserParameter *root =
            m_model->graphModel()->rootParameter(const_cast<GraphModelBlock::UserParameter *>(record));
        const DescriptionEntry entry = m_model->description()->defaultParameter(root->blockType).value(root->ident);

        QList<QStandardItem *> cells;
        for (int column = 0; column < m_itemModel->columnCount(); ++column)
            cells.append(new QStandardItem);
        // The row has to exist before the calls to index() below can give valid indexes.
        m_itemModel->appendRow(cells);
        const QModelIndex parameter = m_itemModel->index(row, QStringLiteral("Parameter"));
        const QModelIndex name = m_itemModel->index(row, QStringLiteral("Name"));
        const QModelIndex value = m_itemModel->index(row, QStringLiteral("Value"));
        m_itemModel->setData(parameter, record->text);
        // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the path
        // stays as it is. Path "P1" and text "T1" give "P1.T1".
        m_itemModel->setData(parameter, QStringLiteral("%1.%2").arg(record->blockPath, record->text), Qt::ToolTipRole);
        m_itemModel->setData(name, record->name);
        m_itemModel->setData(value, record->value);
        m_itemModel->setItemState(parameter, 0);
        m_itemModel->setItemState(name, 1);
        m_itemModel->setItemState(value, 1);
        // The delegate gets the choices through this role; other data types go without it.
        if (entry.dataType == QLatin1String("enum"))
            m_itemModel->setData(value, QoxTableViewItemDelegate::codeMap(entry.range),
                                 QoxTableViewItemDelegate::CodeMapRole);
    }
}

// Accepts a drag without looking at its content, which dropEvent() examines.
void ParameterSelectTable::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void ParameterSelectTable::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void ParameterSelectTable::dropEvent(QDropEvent *event)
{
    if (!m_model || !event->mimeData())
        return;
    // The text has six fields: block id, block type, path, ident, text and extra. Empty fields
    // count, so "id;69;P1;T1;T1;" has six with an empty last one. Another number of fields leaves
    // the table unchanged.
    const QStringList parts = event->mimeData()->text().split(QLatin1Char(';'));
    if (parts.size() != 6)
        return;
    auto *record = new GraphModelBlock::UserParameter;
    record->id = QUuid::createUuid();
    record->blockId = QUuid(parts.at(0));
    record->blockType = parts.at(1).toInt();
    record->blockPath = parts.at(2);
    record->ident = parts.at(3);
    record->text = parts.at(4);
    record->extra = parts.at(5);
    // The name starts out as the parameter's own text and can be edited afterwards.
    record->name = record->text;
    // Needs the ids, type and ident filled in above. The value starts as the default from the
    // description.
    const GraphModelBlock::UserParameter *root = m_model->graphModel()->rootParameter(record);
    record->value = m_model->description()->defaultParameter(root->blockType).value(root->ident).value;
    m_parameters.append(record);
    event->acceptProposedAction();
    // The null sender gets past the check for the table's own updates, so the new record gets its
    // row.
    slotUpdateView(nullptr);
}

void ParameterSelectTable::writeBack(QStandardItem *item, const QString &text)
{
    // Without this, setData() would emit itemChanged and call slotItemChanged() again from within
    // itself.
    listen(false);
    item->setData(text, Qt::EditRole);
    listen(true);
}

void ParameterSelectTable::slotItemChanged(QStandardItem *item)
{
    // Rows can outlast their records, for example after setParameters({}), so the row is checked
    // against the list.
    if (!item || item->row() < 0 || item->row() >= m_parameters.size())
        return;
    GraphModelBlock::UserParameter *record = m_parameters.at(item->row());
    const QString column = m_itemModel->columnName(item->column());
    QString text = item->data(Qt::DisplayRole).toString();
    if (column == QLatin1String("Name")) {
        // Blank input brings the old name back. Other input is stored as typed, so " a " keeps its
        // spaces. The Value column follows the same rule.
        if (text.trimmed().isEmpty()) {
            text = record->name;
            writeBack(item, text);
        }
        record->name = text;
    } else if (column == QLatin1String("Value")) {
        if (text.trimmed().isEmpty()) {
            text = record->value.toString();
            writeBack(item, text);
        }
        record->value = text;
    }
}

void ParameterSelectTable::contextMenuEvent(QContextMenuEvent *event)
{
    // Kept for slotRemoveEntry(), which the menu action calls without a position. A click beside
    // the rows opens no menu.
    m_contextIndex = indexAt(event->pos());
    if (!m_contextIndex.isValid())
        return;
    QMenu menu(this);
    menu.addAction(tr("Löschen"), this, &ParameterSelectTable::slotRemoveEntry);
    menu.exec(event->globalPos());
}

void ParameterSelectTable::slotRemoveEntry()
{
    const int row = m_contextIndex.row();
    if (row < 0)
        return;
    m_itemModel->removeRow(row);
    // Row and record go together, or later rows would point at the wrong records. The record is
    // set aside and not deleted; freeAll() deletes it later.
    if (row < m_parameters.size())
        m_removed.append(m_parameters.takeAt(row));
    // With the index reset, another call finds row -1 and returns.
    m_contextIndex = QModelIndex();
}
