#pragma once

#include <QTableView>

// A table view that paints and edits its cells by the cell types of a
// TableItemModel: every model it is given gets a new item delegate.
class TableItemView : public QTableView
{
    Q_OBJECT

public:
    explicit TableItemView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
};
