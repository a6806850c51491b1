/*
 * Lays out a table from what its model reports: setIoModel() attaches the model, and
 * slotConfigChanged() applies spans and row visibility, at once and again on each configChanged()
 * signal. That signal is connected by name, so the notifier's class need not be known here.
 */
#include "iotableview.h"

#include "tableitemmodel.h"

#include <QHeaderView>

#include <algorithm>

IoTableView::IoTableView(QWidget *parent)
    : TableItemView(parent)
{
}

void IoTableView::setIoModel(QAbstractItemModel *model, QObject *notifier)
{
    setModel(model);
    if (notifier)
        connect(notifier, SIGNAL(configChanged()), this, SLOT(slotConfigChanged()),
                Qt::UniqueConnection);
    slotConfigChanged();
}

void IoTableView::slotConfigChanged()
{
    auto *table = qobject_cast<TableItemModel *>(model());
    if (!table)
        return;

    const int rows = table->rowCount();
    const int columns = table->columnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = table->index(row, column);
            // 0 means no span was asked for: row span 3 with column span 0 becomes 3x1, 0 with 2
            // becomes 1x2, and 0 with 0 leaves the cell alone.
            const int rowSpan = cell.data(RowSpanRole).toInt();
            const int columnSpan = cell.data(ColumnSpanRole).toInt();
            if (rowSpan > 0)
                setSpan(row, column, rowSpan, std::max(columnSpan, 1));
            else if (columnSpan > 0)
                setSpan(row, column, 1, columnSpan);
        }
    }

    if (!table->property("isFieldbus").toBool())
        return;
    const int used = table->property("maxRows").toInt();
    // The header's least section size follows the font and may exceed the
    // rows' fixed height.
    QHeaderView *header = verticalHeader();
    // std::min can only lower the limit: 24 becomes 20, 18 stays 18.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), FieldbusRowHeight));
    for (int row = 0; row < rows; ++row) {
        // With 12 rows and maxRows 5, rows 0 to 4 show and 5 to 11 hide; a larger maxRows later
        // brings them back.
        if (row < used) {
            showRow(row);
            setRowHeight(row, FieldbusRowHeight);
        } else {
            hideRow(row);
        }
    }
}
