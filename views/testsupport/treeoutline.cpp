/*
 * Walks the view's model depth first through column 0, a parent's line before its children's; a
 * view without a model gives an empty list.
 */
#include "treeoutline.h"

#include <QTreeView>

QStringList treeOutline(const QTreeView &tree, const QModelIndex &parent, int depth)
{
    QStringList lines;
    const QAbstractItemModel *m = tree.model();
    if (!m)
        return lines;
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString()
                     + (tree.isExpanded(index) ? QStringLiteral("+") : QString());
        // Children are listed under collapsed entries too; an expanded "b" at depth 1 reads "
        // b+".
        lines += treeOutline(tree, index, depth + 1);
    }
    return lines;
}
