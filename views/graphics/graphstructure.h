#pragma once

#include <QHash>
#include <QModelIndex>
#include <QTreeView>

class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The page tree of the diagram editor: the root page, the structure blocks
// inside it and, while user blocks are resolved, their instances. Selecting
// an entry shows that page.
class GraphStructure : public QTreeView
{
    Q_OBJECT

public:
    explicit GraphStructure(QWidget *parent = nullptr);

    // The block library tree; receives "Bearbeiten beenden". Set by the
    // screen after construction; may stay null.
    QObject *libraryTree = nullptr;

    void addChilds();
    void addChilds(GraphModelBlock *block);
    void addChilds(QStandardItem *parentItem, GraphModelBlock *block);
    void selectBlock(GraphModelBlock *block);

    GraphModelBlock *page() const { return currentPage; }
    QStandardItemModel *structureModel() const { return itemModel; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotBlockAdded(GraphModelBlock *page);
    void slotSetRootBlock(GraphModelBlock *block);
    void slotSetScenePage(GraphModelBlock *block);
    void slotStructureChanged();
    void slotClearScene();

signals:
    void setPage(GraphModelBlock *page);
    void dataChanged(QObject *sender);
    void updateView(QObject *sender);
    void blockChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void slotSetRoot();
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);
    void slotRenameBlock();
    void slotAddLibrary();
    void slotEditParameter();

private:
    QStandardItem *newItem(GraphModelBlock *block);
    static GraphModelBlock *blockOf(const QModelIndex &index);
    void forget();

    QStandardItemModel *itemModel = nullptr;
    ProjectModel *model = nullptr;
    QHash<GraphModelBlock *, QStandardItem *> items;
    GraphModelBlock *currentPage = nullptr;
    GraphModelBlock *menuBlock = nullptr;
    GraphModelBlock *rootBlock = nullptr;
    QModelIndex menuIndex;
};
