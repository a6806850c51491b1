#pragma once

#include "graphmodelblock.h"

#include <QList>
#include <QModelIndex>
#include <QTableView>

class ProjectModel;
class QoxStandardItemModel;
class QStandardItem;

// The user parameters of the dialog: parameters dropped from the source
// tree become rows; names and values are edited in place, "Löschen"
// removes a row. The table owns the records of its working list and those
// removed from it until the caller takes the list.
class ParameterSelectTable : public QTableView
{
    Q_OBJECT

public:
    explicit ParameterSelectTable(QWidget *parent = nullptr);
    ~ParameterSelectTable() override;

    // Takes the records over as the working list; frees those held before.
    void setParameters(const QList<GraphModelBlock::UserParameter *> &parameters);
    // Hands the working list over to the caller, who owns it from then on;
    // frees the records removed meanwhile.
    QList<GraphModelBlock::UserParameter *> takeParameters();
    const QList<GraphModelBlock::UserParameter *> &parameters() const { return m_parameters; }
    QoxStandardItemModel *itemModel() const { return m_itemModel; }

    void addItems();

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotSetRootBlock(GraphModelBlock *block);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void slotRemoveEntry();
    void slotItemChanged(QStandardItem *item);

private:
    void listen(bool on);
    // Writes a cell's text while the table does not listen to its own edits.
    void writeBack(QStandardItem *item, const QString &text);
    void freeAll();

    QList<GraphModelBlock::UserParameter *> m_parameters;
    QList<GraphModelBlock::UserParameter *> m_removed;
    ProjectModel *m_model = nullptr;
    QoxStandardItemModel *m_itemModel = nullptr;
    QModelIndex m_contextIndex;
    GraphModelBlock *m_rootBlock = nullptr;
};
