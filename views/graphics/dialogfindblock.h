#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

class GraphModelBlock;
class QTreeWidget;
class QTreeWidgetItem;

// Lists a given set of blocks, each below the blocks that contain it, and
// reports the chosen one.
class DialogFindBlock : public QDialog
{
    Q_OBJECT

public:
    explicit DialogFindBlock(QWidget *parent = nullptr);

    void setBlockList(QList<QVariant> &blocks);

public slots:
    // The blocks listed may be gone after the project is cleared.
    void slotClearScene();

signals:
    void selectBlock(GraphModelBlock *block);

private slots:
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private:
    void addBlock(GraphModelBlock *block, bool select);

    QList<QVariant> blockList;
    QTreeWidget *treeWidget = nullptr;
};
