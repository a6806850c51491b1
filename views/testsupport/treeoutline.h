#pragma once

#include <QModelIndex>
#include <QStringList>

class QTreeView;

// A tree view's entries as lines, indented two blanks per level, "+" after
// the expanded ones: one comparison shows texts, order and expansion.
QStringList treeOutline(const QTreeView &tree, const QModelIndex &parent = QModelIndex(), int depth = 0);
