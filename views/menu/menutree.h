#pragma once

#include "blocktree.h"
#include "menupaneglobal.h"

// The menu screen's block tree: each block's parameters, in the Q5 edition
// grouped and joined by its block data. A value is keyed by its block and
// its line's key field, "{uuid};p#key", which the first two "."-parts of a
// menu entry's ident give.
class MENUPANE_EXPORT MenuTree : public BlockTree
{
    Q_OBJECT

public:
    explicit MenuTree(QWidget *parent = nullptr);

public slots:
    // A menu entry's ident, "{uuid}.key.field0".
    void slotSelectItem(const QString &text);

private slots:
    void slotTableItemSelected(const QString &key);

protected:
    void addValueGroups(QStandardItem *blockItem, GraphModelBlock *block) override;
    QString selectionKey(const QStringList &keyParts) const override;
};
