#pragma once

#include "tableitemmodel.h"
#include "tableitemview.h"

// An I/O table of the simulation: applies the cell spans the model asks for
// and, for a fieldbus table, shows only the rows in use.
class IoTableView : public TableItemView
{
    Q_OBJECT

public:
    // The runtime writes a cell's row span into the role of a user cell's
    // text and its column span into the role after it.
    static constexpr int RowSpanRole = TableItemModel::RowSpanRole;
    static constexpr int ColumnSpanRole = TableItemModel::ColumnSpanRole;
    static constexpr int FieldbusRowHeight = 20;

    explicit IoTableView(QWidget *parent = nullptr);

    // notifier: the object whose configChanged() signal says that spans
    // and rows in use have changed; it may live in another thread.
    void setIoModel(QAbstractItemModel *model, QObject *notifier);

public slots:
    void slotConfigChanged();
};
