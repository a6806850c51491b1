#pragma once

#include "blocktree.h"
#include "interfacepaneglobal.h"

// The interface screen's block tree: parameters, block data and outputs of
// each block in groups, the flag and bit blocks 909 to 914 included. A
// value is keyed as the interface table names it, "{uuid}.key.field0".
class INTERFACEPANE_EXPORT InterfaceTree : public BlockTree
{
    Q_OBJECT

public:
    explicit InterfaceTree(QWidget *parent = nullptr);

private slots:
    void slotTableItemSelected(const QString &key);

protected:
    bool skipsType(int type) const override;
    void addValueGroups(QStandardItem *blockItem, GraphModelBlock *block) override;
    QString selectionKey(const QStringList &keyParts) const override;
};
