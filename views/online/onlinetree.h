#pragma once

#include "blocktree.h"
#include "onlinepaneglobal.h"

// The online screen's block tree: block data and outputs of each block in
// groups. A value is keyed by its block and its line's key field,
// "{uuid};s#key", fields 0 and 4 of an online row's ident.
class ONLINEPANE_EXPORT OnlineTree : public BlockTree
{
    Q_OBJECT

public:
    explicit OnlineTree(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

public slots:
    // An online row's ident, the first fields of a value's drag text.
    void slotSelectItem(const QString &text);

protected:
    void addValueGroups(QStandardItem *blockItem, GraphModelBlock *block) override;
    QString selectionKey(const QStringList &keyParts) const override;
};
