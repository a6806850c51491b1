/*
 * Lists the parameters of one block and writes edits back into it. Each fill creates the rows in
 * the order of the block's parameter list, and an edit finds its entry by row number, so the two
 * orders must stay equal. Item changes are ignored during a fill, since they would otherwise count
 * as edits. A stored edit is announced with the table as sender, and slotUpdateView() skips that
 * sender, so the table is not rebuilt by its own edit. Moving to a row or pressing it asks for
 * help on that parameter.
 */
#include "parametertable.h"

#include "graphsignalbus.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "qoxwidget.h"

#include "graphmodelblock.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>

namespace {

// A number as typed: the C form first, then the German one ("2,5");
// anything else is 0.
double readNumber(const QString &text)
{
    bool ok = false;
    QLocale c = QLocale::c();
    // Without this the comma in "1,234" would pass as a group separator and give 1234; now the
    // text falls through to the German form and gives 1.234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    double value = c.toDouble(text.trimmed(), &ok);
    if (ok)
        return value;
    QLocale german(QLocale::German, QLocale::Germany);
    // Points are not taken as German thousands separators either, so "1.234.567" fails in both
    // forms and becomes 0.
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    value = german.toDouble(text.trimmed(), &ok);
    return ok ? value : 0;
}

} // namespace

ParameterTable::ParameterTable(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("ParameterTable"));
    m_itemModel = new QoxStandardItemModel(0, 4, this);
    const QStringList names{QStringLiteral("Ident"), QStringLiteral("Name"), QStringLiteral("Value"),
                            QStringLiteral("Range")};
    const QStringList headers{tr("Ident"), tr("Name"), tr("Wert"), tr("Bereich")};
    for (int column = 0; column < names.size(); ++column) {
        // The column name is a fixed key for lookups in the code, while the header is translated
        // and may change with the language.
        m_itemModel->setColumnName(column, names.at(column));
        m_itemModel->setHeaderData(column, Qt::Horizontal, headers.at(column));
    }
    setModel(m_itemModel);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    setColumnHidden(0, true);
    // Without a selection the current cell still moves, so currentChanged() keeps working.
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new QoxTableViewItemDelegate(this));

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

ParameterTable::~ParameterTable()
{
    QoxWidget::saveWindowSettings(this, QString(), false);
}

void ParameterTable::setVisible(bool visible)
{
    QoxWidget::restoreWindowSettings(this, QString(), false);
    QTableView::setVisible(visible);
}

void ParameterTable::listen(bool on)
{
    // The unique connection makes a repeated listen(true) harmless; a second connection would
    // handle each edit twice.
    if (on)
        connect(m_itemModel, &QStandardItemModel::itemChanged, this, &ParameterTable::onItemChanged,
                Qt::UniqueConnection);
    else
        disconnect(m_itemModel, &QStandardItemModel::itemChanged, this, &ParameterTable::onItemChanged);
}

void ParameterTable::slotSetModel(ProjectModel *model)
{
    // The block belongs to the previous project. Until slotSetBlock() supplies another, edits and
    // help requests are ignored.
    m_block = nullptr;
    m_model = model;
}

void ParameterTable::slotSetBlock(GraphModelBlock *block)
{
    m_block = block;
    slotUpdateView(nullptr);
}

void ParameterTable::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_model)
        return;
    listen(false);
    m_itemModel->removeRows(0, m_itemModel->rowCount());
    // Listening stays off here; the table is empty, and the next fill with a block turns it on
    // again.
    if (!m_block)
        return;
    const Qox_Map<DescriptionEntry> &parameters = m_block->parameter;
    for (int row = 0; row < parameters.count(); ++row) {
        const DescriptionEntry &entry = parameters.valueList.at(row);
        QList<QStandardItem *> cells;
        for (int column = 0; column < m_itemModel->columnCount(); ++column)
            cells.append(new QStandardItem);
        m_itemModel->appendRow(cells);
        const QModelIndex name = m_itemModel->index(row, QStringLiteral("Name"));
        const QModelIndex value = m_itemModel->index(row, QStringLiteral("Value"));
        const QModelIndex range = m_itemModel->index(row, QStringLiteral("Range"));
        m_itemModel->setData(m_itemModel->index(row, QStringLiteral("Ident")), parameters.keyList.at(row));
        m_itemModel->setData(name, entry.name);
        m_itemModel->setData(value, entry.value);
        m_itemModel->setItemState(name, 0);
        m_itemModel->setItemState(value, 1);
        // An enum's range becomes the code map of its value cell, and its Range cell stays empty.
        // Other types show the range as text.
        if (entry.dataType == QLatin1String("enum"))
            m_itemModel->setData(value, QoxTableViewItemDelegate::codeMap(entry.range),
                                 QoxTableViewItemDelegate::CodeMapRole);
        else
            m_itemModel->setData(range, entry.range);
        m_itemModel->setItemState(range, 0);
    }
    listen(true);
}

void ParameterTable::onItemChanged(QStandardItem *item)
{
    if (!m_block || !item)
        return;
    const int row = item->row();
    // The row is used as an index into the block's values, which may have changed in number since
    // the last fill.
    if (row < 0 || row >= m_block->parameter.count())
        return;
    QStandardItem *valueItem = m_itemModel->item(row, QStringLiteral("Value"));
    if (!valueItem)
        return;
    QString text = valueItem->data(Qt::DisplayRole).toString();
    DescriptionEntry &entry = m_block->parameter.valueList[row];
    if (entry.dataType == QLatin1String("float")) {
        // Brings the typed number into one form: "2,5" becomes "2.5", 1234567 becomes
        // "1.23457e+06" with its six digits, and unreadable text becomes "0".
        text = QString::number(readNumber(text), 'g', 6);
        // Writing the text back changes the item again, which would call this slot a second time.
        listen(false);
        valueItem->setData(text, Qt::EditRole);
        listen(true);
    }
    entry.value = text;
    emit dataChanged(this);
}

// Type 135 and row 2 give "135;2". A press below the last row passes -1.
void ParameterTable::requestHelp(int row)
{
    if (m_block)
        emit setHelp(QStringLiteral("%1;%2").arg(m_block->type).arg(row));
}

void ParameterTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // With no current cell the row is -1, no item is found and nothing is emitted.
    QStandardItem *name = m_itemModel->item(current.row(), 1);
    if (!name)
        return;
    emit setParameter(name->data(Qt::DisplayRole).toString());
    requestHelp(current.row());
}

void ParameterTable::mousePressEvent(QMouseEvent *event)
{
    // Pressing the row that is already current does not call currentChanged(), so help is
    // requested here as well.
    QTableView::mousePressEvent(event);
    requestHelp(indexAt(event->pos()).row());
}
