/*
 * With wrapping on, turns left and right into single steps through the rows of a one-column model
 * and leaves other cursor actions to QListView.
 */
#include "qoxlistview.h"

QoxListView::QoxListView(QWidget *parent)
    : QListView(parent)
{
}

void QoxListView::setWrapCursor(bool wrap)
{
    m_wrapCursor = wrap;
}

QModelIndex QoxListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!m_wrapCursor || !model() || model()->columnCount(rootIndex()) != 1)
        return current;
    // Without a current item the row is -1, so MoveRight goes to row 0 and MoveLeft stays. At
    // either end the current index is returned.
    const int row = current.row();
    switch (action) {
    case MoveRight:
        if (row + 1 < model()->rowCount(rootIndex()))
            return model()->index(row + 1, 0, rootIndex());
        return current;
    case MoveLeft:
        if (row > 0)
            return model()->index(row - 1, 0, rootIndex());
        return current;
    default:
        return QListView::moveCursor(action, modifiers);
    }
}
