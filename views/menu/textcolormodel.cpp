/*
 * Answers the foreground role with red for items flagged under InvalidRole, and offers moving as
 * the one drop action.
 */
#include "textcolormodel.h"

#include <QColor>

QVariant TextColorModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::ForegroundRole && QStandardItemModel::data(index, InvalidRole).toBool())
        return QColor(Qt::red);
    return QStandardItemModel::data(index, role);
}

Qt::DropActions TextColorModel::supportedDropActions() const
{
    return Qt::MoveAction;
}
