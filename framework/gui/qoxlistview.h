#pragma once

#include <QListView>

// List view whose left and right cursor keys step through the rows of a
// one-column model when wrapCursor is on.
class QoxListView : public QListView
{
    Q_OBJECT
public:
    explicit QoxListView(QWidget *parent = nullptr);

    bool wrapCursor() const { return m_wrapCursor; }
    void setWrapCursor(bool wrap);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool m_wrapCursor = false;
};
