/*
 * Fits BlockTree to the interface screen and selects the value whose ident the table sends.
 */
#include "interfacetree.h"

#include "graphmodelblock.h"

InterfaceTree::InterfaceTree(QWidget *parent)
    : BlockTree(parent)
{
}

// Types 909 to 914 stay even where the base skips them; 908 and 915 follow the base.
bool InterfaceTree::skipsType(int type) const
{
    return BlockTree::skipsType(type) && (type < 909 || type > 914);
}

void InterfaceTree::addValueGroups(QStandardItem *blockItem, GraphModelBlock *block)
{
    // User blocks have no parameters of their own on the bus.
    if (block->type <= 9999)
        addItems(blockItem, block, parameterLines(block->type), tr("Parameter"));
    addItems(blockItem, block, signalLines(block->type), tr("Blockdaten"));
    addItems(blockItem, block, outputLines(block->type), tr("Ausgänge"));
}

// Joins the same fields as InterfaceTable::dropEvent(), so both sides must change together.
QString InterfaceTree::selectionKey(const QStringList &keyParts) const
{
    return QStringLiteral("%1.%2.%3").arg(keyParts.value(0), keyParts.value(4), keyParts.value(2));
}

void InterfaceTree::slotTableItemSelected(const QString &key)
{
    selectKey(key);
}
