#pragma once

#include "hmielements.h"
#include "hmifixture.h"
#include "hmilibrary.h"
#include "hmitree.h"
#include "qoxstandarditemmodel.h"

#include <QMetaType>
#include <QModelIndex>
#include <QPoint>

class QAbstractScrollArea;

Q_DECLARE_METATYPE(HmiModelBlock *)

// The HMI view with the palette and the screen tree docked on the left and
// the element list on the right, wired to each other as the shell wires
// them.
struct HmiPanelsFixture : HmiFixture
{
    explicit HmiPanelsFixture(int screens = 1);

    // The tree's row of the i-th screen, and its folder row.
    QModelIndex folderRow() const;
    QModelIndex screenRow(int i) const;
    // The palette's row of a type code; invalid when the library lacks it.
    QModelIndex typeRow(int type) const;
    // Selects these rows of the element list, both cells each.
    void selectElementRows(const QList<int> &rows);

    HmiLibrary *library;
    HmiTree *tree;
    HmiElements *elements;
};

// A context menu at a point of the viewport, as the right mouse button
// opens it.
void contextMenuAt(QAbstractScrollArea *view, const QPoint &at);
// The entries of the menu opened there, a disabled one with " (off)", the
// menu closed unchosen; empty when none opens.
QStringList menuAt(QAbstractScrollArea *view, const QPoint &at);
