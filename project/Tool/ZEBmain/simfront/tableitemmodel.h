#pragma once

#include <QColor>
#include <QStandardItemModel>
#include <QStringList>

// Editable table of cells; a cell may be a choice cell (texts with values)
// or a user cell (a button with a text). Everything lives in the items' roles,
// so views and delegates read a cell's kind from the model alone.
class TableItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        ComboTextRole = Qt::UserRole + 101,
        ComboValueRole = Qt::UserRole + 102,
        UserDataRole = Qt::UserRole + 103,
        // Cell spans that the I/O tables apply: the row span shares the
        // user text's role (an int there makes no user cell).
        RowSpanRole = Qt::UserRole + 103,
        ColumnSpanRole = Qt::UserRole + 104
    };
    enum CellType { ComboType = 8, UserType = 127 };

    explicit TableItemModel(QObject *parent = nullptr);
    TableItemModel(int rows, int columns, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int appendRows(int count);
    int appendColumns(int count);
    void removeAllRows();

    QStandardItem *item(int row, int column) const;
    QStandardItem *item(const QModelIndex &index) const;
    QVariant data(int row, int column, int role = Qt::DisplayRole) const;
    void setData(int row, int column, const QVariant &value, int role = Qt::EditRole);

    void setEditable(const QModelIndex &index, bool editable);
    void setEditable(int row, int column, bool editable);
    bool isEditable(const QModelIndex &index) const;
    bool isEditable(int row, int column) const;
    void setEditableColor(const QColor &color);

    void setComboItemList(const QModelIndex &index, const QStringList &entries);
    void setComboItemList(int row, int column, const QStringList &entries);
    void resetComboItemList(const QModelIndex &index);
    void resetComboItemList(int row, int column);
    QStringList comboItemList(const QModelIndex &index) const;
    QString comboItemText(const QModelIndex &index) const;
    int comboItemValue(const QModelIndex &index, const QString &text) const;
    bool isCombo(const QModelIndex &index) const;

    void setUserData(const QModelIndex &index, const QString &text);
    void setUserData(int row, int column, const QString &text);
    void resetUserData(const QModelIndex &index);
    void resetUserData(int row, int column);
    bool isUser(const QModelIndex &index) const;

    int type(const QModelIndex &index) const;
    int type(int row, int column) const;

public slots:
    void slotUserButtonClicked(const QModelIndex &index);

signals:
    void userButtonClicked(const QModelIndex &index);
};
