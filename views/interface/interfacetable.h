#pragma once

#include "interfacepaneglobal.h"

#include <QPersistentModelIndex>
#include <QTableView>

class ProjectModel;
class QoxStandardItemModel;
class QStandardItem;
struct InterfaceRecord;

// The fieldbus interface list: block values dropped from the interface tree
// get register addresses and data types. Every edit goes into the project's
// list at once.
class INTERFACEPANE_EXPORT InterfaceTable : public QTableView
{
    Q_OBJECT

public:
    explicit InterfaceTable(QWidget *parent = nullptr);

    void addItems();
    void updateItems();
    QString modelIdent(const QString &text);

    QoxStandardItemModel *itemModel() const { return m_items; }

signals:
    void dataChanged(QObject *sender);
    void tableItemSelected(const QString &ident);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);

private slots:
    void slotRemoveEntry();
    void slotAdjustAddresses();
    void slotAdjustDataTypes();
    void onItemChanged(QStandardItem *item);
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The cells of one row from its record. The table's own writes (rows,
    // colours) are no edits: the edit handler passes over them.
    void writeRow(int row, const InterfaceRecord *record);
    void writeAddress(int row, int address);
    void setRowStates(int row);
    InterfaceRecord *record(int row) const;
    // The selection's first and last row; false without a selection.
    bool selectedRange(int &first, int &last) const;
    int selectedCount() const;

    ProjectModel *m_model = nullptr;
    QoxStandardItemModel *m_items;
    QPersistentModelIndex m_contextIndex;
    bool m_writing = false;
};
