/*
 * Lists a block's values for the menu and makes the value of a menu entry current. selectionKey
 * and slotSelectItem must build the same key form, or the lookup finds nothing.
 */
#include "menutree.h"

#include "graphmodelblock.h"
#include "zebcommonlib.h"

MenuTree::MenuTree(QWidget *parent)
    : BlockTree(parent)
{
    // Outside the Q5 edition the parameters hang under the block directly.
    setGroupsInAddItems(false);
}

void MenuTree::addValueGroups(QStandardItem *blockItem, GraphModelBlock *block)
{
    const QStringList parameters = parameterLines(block->type);
    if (!ZebCommonLib::isQ5()) {
        addItems(blockItem, block, parameters, tr("Parameter"));
        return;
    }
    addGroup(blockItem, block, parameters, tr("Parameter"));
    addGroup(blockItem, block, signalLines(block->type), tr("Blockdaten"));
}

QString MenuTree::selectionKey(const QStringList &keyParts) const
{
    // "{u};c;mode;Mode;p#mode" gives "{u};p#mode".
    return QStringLiteral("%1;%2").arg(keyParts.value(0), keyParts.value(4));
}

void MenuTree::slotSelectItem(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // "{u}.p#mode.mode" gives "{u};p#mode". A level's empty ident splits into one part and is
    // ignored.
    if (parts.size() > 2)
        makeKeyCurrent(QStringLiteral("%1;%2").arg(parts.at(0), parts.at(1)));
}

void MenuTree::slotTableItemSelected(const QString &key)
{
    selectKey(key);
}
