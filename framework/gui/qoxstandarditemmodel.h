#pragma once

#include <QMap>
#include <QStandardItemModel>

// Item model of the views' tables: columns addressed by name, check cells whose
// check state and value mirror each other, and row states shown by colours.
class QoxStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit QoxStandardItemModel(QObject *parent = nullptr);
    QoxStandardItemModel(int rows, int columns, QObject *parent = nullptr);

    void setColumnName(int column, const QString &name);
    QString columnName(int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, const QString &columnName, const QModelIndex &parent = QModelIndex()) const;
    QModelIndex index(const QString &columnName, const QModelIndex &parent = QModelIndex()) const;
    QModelIndex index(int column, const QModelIndex &parent) const;

    QStandardItem *item(int row, int column = 0) const;
    QStandardItem *item(int row, const QString &columnName) const;

    bool checkable(const QModelIndex &index);
    void setCheckable(const QModelIndex &index, bool checkable);
    // 1 editable, 2 read-only greyed, 3 hidden, anything else read-only.
    void setItemState(const QModelIndex &index, int state);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private slots:
    void slotItemChanged(QStandardItem *item);

private:
    QStandardItem *existingItem(const QModelIndex &index) const;

    QMap<QString, int> columnsByName;
    QMap<int, QString> namesByColumn;
    bool inItemChanged = false;
};
