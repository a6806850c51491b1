/*
 * Gives each block two value groups and builds keys in selectionKey in the same form
 * slotSelectItem looks for, so the two must change together.
 */
#include "onlinetree.h"

#include "graphmodelblock.h"

OnlineTree::OnlineTree(QWidget *parent)
    : BlockTree(parent)
{
}

void OnlineTree::setVisible(bool visible)
{
    QTreeView::setVisible(visible);
}

void OnlineTree::addValueGroups(QStandardItem *blockItem, GraphModelBlock *block)
{
    addItems(blockItem, block, signalLines(block->type), tr("Blockdaten"));
    addItems(blockItem, block, outputLines(block->type), tr("Ausgänge"));
}

QString OnlineTree::selectionKey(const QStringList &keyParts) const
{
    return QStringLiteral("%1;%2").arg(keyParts.value(0), keyParts.value(4));
}

void OnlineTree::slotSelectItem(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    // Field 4 exists only from five fields on; a shorter text leaves the selection as it is.
    if (parts.size() > 4)
        makeKeyCurrent(QStringLiteral("%1;%2").arg(parts.at(0), parts.at(4)));
}
