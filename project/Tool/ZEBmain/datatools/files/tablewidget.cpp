/*
 * Adds rows that already hold an item in each column, and changes flags and fonts of single items.
 * appendRow and setRowCount block the table's signals while they work and then restore the
 * previous blocking state, so a caller's own blocking survives. The static helpers ignore a null
 * item, such as that of an unfilled cell.
 */
#include "tablewidget.h"

#include <QFont>

namespace {

void setFlag(QTableWidgetItem *item, Qt::ItemFlag flag, bool on)
{
    if (!item)
        return;
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(flag, on);
    item->setFlags(flags);
}

} // namespace

TableWidget::TableWidget(QWidget *parent)
    : QTableWidget(parent)
{
}

void TableWidget::fillRow(int row, bool editable)
{
    // Covers the columns that exist now, so the column count has to be set before rows are added.
    for (int column = 0; column < columnCount(); ++column) {
        auto *item = new QTableWidgetItem(QTableWidgetItem::Type);
        setItemEditable(item, editable);
        setItem(row, column, item);
    }
}

int TableWidget::appendRow(bool editable)
{
    const bool blocked = blockSignals(true);
    const int row = rowCount();
    insertRow(row);
    fillRow(row, editable);
    blockSignals(blocked);
    return row;
}

void TableWidget::setRowCount(int rows, bool editable)
{
    const bool blocked = blockSignals(true);
    const int old = rowCount();
    // The class name is needed because the overloads declared here hide the base method.
    QTableWidget::setRowCount(rows);
    // Going from 3 to 5 rows fills rows 3 and 4; when shrinking, the loop does not run.
    for (int row = old; row < rows; ++row)
        fillRow(row, editable);
    blockSignals(blocked);
}

void TableWidget::removeAllRows()
{
    while (rowCount() > 0)
        removeRow(0);
}

void TableWidget::setColumnResizeMode(QHeaderView::ResizeMode mode)
{
    horizontalHeader()->setSectionResizeMode(mode);
}

void TableWidget::setColumnResizeMode(int column, QHeaderView::ResizeMode mode)
{
    horizontalHeader()->setSectionResizeMode(column, mode);
}

void TableWidget::setItemEnabled(QTableWidgetItem *item, bool enabled)
{
    setFlag(item, Qt::ItemIsEnabled, enabled);
}

void TableWidget::setItemEditable(QTableWidgetItem *item, bool editable)
{
    if (!item)
        return;
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
    setFlag(item, Qt::ItemIsEditable, editable);
}

void TableWidget::setItemCheckable(QTableWidgetItem *item, bool checkable)
{
    setFlag(item, Qt::ItemIsUserCheckable, checkable);
}

void TableWidget::setItemBold(QTableWidgetItem *item, bool bold)
{
    if (!item)
        return;
    const QVariant stored = item->data(Qt::FontRole);
    QFont font = stored.canConvert<QFont>() ? stored.value<QFont>() : QFont();
    // On Qt 5's weight scale 75 is bold and 50 is normal.
    font.setWeight(bold ? 75 : 50);
    item->setData(Qt::FontRole, font);
}
