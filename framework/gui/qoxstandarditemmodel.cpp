/*
 * Extends the standard item model with column names, coupled check cells and row colours. Name
 * lookups resolve to a column number and then use the ordinary index functions. For check cells,
 * setData() carries an edited value into the check state, and slotItemChanged() carries a changed
 * check state back into the value, with a flag ending the circle.
 */
#include "qoxstandarditemmodel.h"

#include <QColor>
#include <QPixmap>

QoxStandardItemModel::QoxStandardItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QoxStandardItemModel::QoxStandardItemModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
}

// itemFromIndex() would create missing items; here a cell without item stays without.
QStandardItem *QoxStandardItemModel::existingItem(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // Climbs to the invisible root and comes back down through child(), so one empty ancestor
    // makes the whole lookup null.
    QStandardItem *parentItem = index.parent().isValid() ? existingItem(index.parent())
                                                         : invisibleRootItem();
    return parentItem ? parentItem->child(index.row(), index.column()) : nullptr;
}

void QoxStandardItemModel::setColumnName(int column, const QString &name)
{
    // Giving a column a second name does not drop the first: both then resolve to it, while
    // columnName() reports the newer.
    columnsByName.insert(name, column);
    namesByColumn.insert(column, name);
}

QString QoxStandardItemModel::columnName(int column) const
{
    return namesByColumn.value(column);
}

// Declared again because the name-based overloads would otherwise hide the base class version.
QModelIndex QoxStandardItemModel::index(int row, int column, const QModelIndex &parent) const
{
    return QStandardItemModel::index(row, column, parent);
}

QModelIndex QoxStandardItemModel::index(int row, const QString &columnName, const QModelIndex &parent) const
{
    const auto it = columnsByName.constFind(columnName);
    if (it == columnsByName.constEnd())
        return QModelIndex();
    return QStandardItemModel::index(row, it.value(), parent);
}

QModelIndex QoxStandardItemModel::index(const QString &columnName, const QModelIndex &parent) const
{
    // Without a row the last top-level one is meant. An empty model yields row -1 and so an
    // invalid index.
    return index(rowCount() - 1, columnName, parent);
}

QModelIndex QoxStandardItemModel::index(int column, const QModelIndex &parent) const
{
    return index(rowCount() - 1, column, parent);
}

QStandardItem *QoxStandardItemModel::item(int row, int column) const
{
    return QStandardItemModel::item(row, column);
}

QStandardItem *QoxStandardItemModel::item(int row, const QString &columnName) const
{
    // An unknown name falls back to column 0 here, whereas index() answers it with an invalid
    // index.
    return QStandardItemModel::item(row, columnsByName.value(columnName, 0));
}

bool QoxStandardItemModel::checkable(const QModelIndex &index)
{
    const QStandardItem *cell = existingItem(index);
    return cell && cell->isCheckable();
}

void QoxStandardItemModel::setCheckable(const QModelIndex &index, bool checkable)
{
    QStandardItem *cell = existingItem(index);
    if (!cell)
        return;
    cell->setCheckable(checkable);
    inItemChanged = false;
    // The unique connection lets this run for many cells while the slot is still called once per
    // change.
    connect(this, &QStandardItemModel::itemChanged, this, &QoxStandardItemModel::slotItemChanged,
            Qt::UniqueConnection);
}

void QoxStandardItemModel::setItemState(const QModelIndex &index, int state)
{
    QRgb text = 0xFF000000;
    QRgb background = 0xFFFFFFFF;
    switch (state) {
    case 1:
        background = 0xFFFFFFC0;
        break;
    case 2:
        text = 0xFF808080;
        break;
    case 3:
        // White on white: QoxTableViewItemDelegate::paint() takes equal colours as the sign to
        // leave out a code's text.
        text = 0xFFFFFFFF;
        break;
    default:
        break;
    }
    // Writing the colours creates an item in an empty cell, so the lookup below finds one to set
    // editable or not.
    setData(index, QColor::fromRgba(text), Qt::ForegroundRole);
    setData(index, QColor::fromRgba(background), Qt::BackgroundRole);
    if (QStandardItem *cell = existingItem(index))
        cell->setEditable(state == 1);
}

bool QoxStandardItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    QStandardItem *cell = existingItem(index);
    if (cell && cell->isCheckable() && role == Qt::EditRole) {
        // Follows QVariant's rules for bool: the texts "0", "false" and "" uncheck the cell, "1"
        // checks it. The value itself is still stored at the end.
        cell->setData(value.toBool() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    } else if (value.type() == QVariant::Color && role == Qt::EditRole) {
        QPixmap swatch(16, 16);
        swatch.fill(value.value<QColor>());
        // The role differs from EditRole, so this nested call goes straight to the base class.
        setData(index, swatch, Qt::DecorationRole);
    }
    return QStandardItemModel::setData(index, value, role);
}

void QoxStandardItemModel::slotItemChanged(QStandardItem *cell)
{
    if (!cell->isCheckable() || inItemChanged)
        return;
    // The write below emits itemChanged again; the flag makes that nested call return at once.
    inItemChanged = true;
    // Qt::Checked is 2, so a partially checked cell (1) is stored as false.
    const bool checked = cell->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    setData(cell->index(), checked, Qt::EditRole);
    inItemChanged = false;
}
