/*
 * Presents a project's blocks as a tree over a QStandardItemModel and keeps a map from block to
 * item, so that callers can go from one to the other in both directions. Model, root block and
 * refresh requests come in through the slots, while the selected block, its page and its help
 * ident go out through the signals.
 */
#pragma once

#include "parameterpaneglobal.h"

#include <QMap>
#include <QTreeView>

class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The pages of the project with all their blocks; announces the selected
// block and asks for its help.
class PARAMETERPANE_EXPORT ParameterTree : public QTreeView
{
    Q_OBJECT

public:
    // Lies above Qt::UserRole, so it can't collide with the roles Qt uses itself.
    static const int BlockRole = Qt::UserRole + 1;

    explicit ParameterTree(QWidget *parent = nullptr);

    void addChilds();
    void addChilds(GraphModelBlock *block);
    void addChilds(QStandardItem *parent, GraphModelBlock *block);
    void selectBlock(GraphModelBlock *block);
    static GraphModelBlock *blockFromItem(QStandardItem *item);

    QStandardItemModel *itemModel() const { return m_itemModel; }
    // Null for a block without an item, as QMap::value() then returns a default pointer.
    QStandardItem *itemOf(GraphModelBlock *block) const { return m_items.value(block); }
    GraphModelBlock *selectedBlock() const { return m_selectedBlock; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetRootBlock(GraphModelBlock *block);
    void slotUpdateView(QObject *sender);

signals:
    void setBlock(GraphModelBlock *block);
    void setPage(GraphModelBlock *page);
    void setHelp(QString ident);
    // Overloaded on int and QString: a connection by function pointer has to pick one with
    // qOverload.
    void setParentNode(int ident);
    void setParentNode(QString nodeName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);

private:
    QStandardItem *newItem(GraphModelBlock *block);

    QStandardItemModel *m_itemModel = nullptr;
    ProjectModel *m_model = nullptr;
    QMap<GraphModelBlock *, QStandardItem *> m_items;
    GraphModelBlock *m_selectedBlock = nullptr;
    GraphModelBlock *m_rootBlock = nullptr;
};
