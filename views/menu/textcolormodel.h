#pragma once

#include <QStandardItemModel>

// The menu table's items: an entry whose value is gone (role 43 true) shows
// in red; rows are only moved, never copied, inside the table.
class TextColorModel : public QStandardItemModel
{
    Q_OBJECT

public:
    static const int InvalidRole = Qt::UserRole + 11;

    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::DropActions supportedDropActions() const override;
};
