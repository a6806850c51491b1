/*
 * Declares the block search dialog: init hands over the project, the reload button calls
 * slotBlockChanged, and selectBlock reports the chosen block.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>

class FilterTreeView;
class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The whole block tree of the project with a filter line; reports the
// clicked block.
class DialogBlockSearch : public QDialog
{
    Q_OBJECT

public:
    explicit DialogBlockSearch(QWidget *parent = nullptr);

    void init(ProjectModel *model);

public slots:
    void slotBlockChanged();
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);
    void reject() override;

signals:
    void selectBlock(GraphModelBlock *block);

private slots:
    void on_pushButton_clicked() { slotBlockChanged(); }

private:
    void addChildren(QStandardItem *item, GraphModelBlock *block);

    // Not owned. While it is null, slotBlockChanged returns without touching the tree.
    ProjectModel *model = nullptr;
    QStandardItemModel *itemModel = nullptr;
    FilterTreeView *treeWidget = nullptr;
};
