#include "tableitemview.h"

#include "tableitemmodel.h"
#include "tableviewitemdelegate.h"

TableItemView::TableItemView(QWidget *parent)
    : QTableView(parent)
{
}

void TableItemView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // The delegate follows the selection model, which the view has just made
    // anew; the old delegate would still listen to the old one.
    QAbstractItemDelegate *old = itemDelegate();
    auto *delegate = new TableViewItemDelegate(this);
    setItemDelegate(delegate);
    if (auto *table = qobject_cast<TableItemModel *>(model))
        connect(delegate, &TableViewItemDelegate::userButtonClicked, table,
                &TableItemModel::slotUserButtonClicked);
    if (qobject_cast<TableViewItemDelegate *>(old) && old->parent() == this)
        old->deleteLater();
}
