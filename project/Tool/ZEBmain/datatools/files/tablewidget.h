#pragma once

#include <QHeaderView>
#include <QTableWidget>

// A table widget with row and item helpers: rows come filled with items, so
// that every cell can be formatted at once.
class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidget(QWidget *parent = nullptr);

    // Adds a row whose items are not selectable, and editable as asked;
    // no signal reports it. The new row's index.
    int appendRow(bool editable);
    // Fills every row added with such items.
    void setRowCount(int rows, bool editable);
    void removeAllRows();
    void setColumnResizeMode(QHeaderView::ResizeMode mode);
    void setColumnResizeMode(int column, QHeaderView::ResizeMode mode);

    static void setItemEnabled(QTableWidgetItem *item, bool enabled);
    // Leaves the item not selectable in either case.
    static void setItemEditable(QTableWidgetItem *item, bool editable);
    static void setItemCheckable(QTableWidgetItem *item, bool checkable);
    static void setItemBold(QTableWidgetItem *item, bool bold);

private:
    void fillRow(int row, bool editable);
};
