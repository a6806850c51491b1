#pragma once

#include <QString>
#include <QTreeView>
#include <QVariant>

class GraphModel;
class QStandardItem;

// The blocks of the program as a tree; block entries carry their uuid text
// under Qt::UserRole + 1, grouping entries nothing.
class TreeSelectBlock : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeSelectBlock(QWidget *parent = nullptr);

    void fillBlocks(GraphModel *graphModel);
    // First entry below parent, in pre-order, whose value equals value.
    QStandardItem *findItem(QStandardItem *parent, const QVariant &value) const;
    void selectBlock(const QString &identifier);
    // The identifier of the one selected entry ("" for a group), else "---".
    QString selectedBlock() const;
};
