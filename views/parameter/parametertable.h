/*
 * Shows and edits the parameters of one block, which it receives through slots, and reports edits
 * and help requests through signals.
 */
#pragma once

#include "parameterpaneglobal.h"

#include <QTableView>

class GraphModelBlock;
class ProjectModel;
class QoxStandardItemModel;
class QStandardItem;

// The parameters of one block with value and range; a value edited here
// goes straight into the block's parameter entry.
class PARAMETERPANE_EXPORT ParameterTable : public QTableView
{
    Q_OBJECT

public:
    explicit ParameterTable(QWidget *parent = nullptr);
    ~ParameterTable() override;

    QoxStandardItemModel *itemModel() const { return m_itemModel; }
    void setVisible(bool visible) override;

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetBlock(GraphModelBlock *block);
    void slotUpdateView(QObject *sender);

signals:
    // Carries the table itself, so that it can recognise an update it caused.
    void dataChanged(QObject *sender);
    void setParameter(QString name);
    // The block's type and the row, joined by a semicolon.
    void setHelp(QString ident);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void onItemChanged(QStandardItem *item);

private:
    // Turns the handling of item changes on or off around changes made by the code.
    void listen(bool on);
    void requestHelp(int row);

    QoxStandardItemModel *m_itemModel = nullptr;
    ProjectModel *m_model = nullptr;
    // Not owned; null until a block is set and again after each change of model.
    GraphModelBlock *m_block = nullptr;
};
