#pragma once

#include <QMap>
#include <QString>
#include <QTreeView>

class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The blocks inside one root block with their parameters; a parameter
// drags as "blockId;blockType;blockPath;ident;text;extra".
class ParameterSelectTree : public QTreeView
{
    Q_OBJECT

public:
    // Role of every item's payload: the root block, a block's id text or a
    // parameter's drag text.
    static const int PayloadRole = Qt::UserRole + 1;

    explicit ParameterSelectTree(QWidget *parent = nullptr);

    void addChilds(QStandardItem *parent, GraphModelBlock *block);
    QStandardItemModel *itemModel() const { return m_itemModel; }
    QStandardItem *itemOf(GraphModelBlock *block) const { return m_items.value(block); }
    // The text of the item under the last press.
    QString dragText() const { return m_dragText; }
    // The dotted path of a block below the outermost parentless block.
    static QString blockPath(const GraphModelBlock *block);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetRootBlock(GraphModelBlock *block);
    void slotUpdateView(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QStandardItem *newBlockItem(GraphModelBlock *block, const QVariant &payload);

    QStandardItemModel *m_itemModel = nullptr;
    ProjectModel *m_model = nullptr;
    QMap<GraphModelBlock *, QStandardItem *> m_items;
    QString m_dragText;
    GraphModelBlock *m_rootBlock = nullptr;
};
