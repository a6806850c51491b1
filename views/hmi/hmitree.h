#pragma once

#include "hmipaneglobal.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QTreeView>

class HmiModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The project's HMI screens under one folder row, the start screen marked.
// A screen row makes that screen current in the view and the element list;
// the folder row hands the HMI-wide settings to the property editor. Its
// menus add, rename and remove screens and choose the start screen.
class HMIPANE_EXPORT HmiTree : public QTreeView
{
    Q_OBJECT

public:
    explicit HmiTree(QWidget *parent = nullptr);

    ProjectModel *getProjectModel() const { return m_model; }
    HmiModelBlock *currentScreen() const { return m_screen; }
    QStandardItemModel *treeModel() const { return m_items; }
    // Null for a screen without row or a row without screen (the folder).
    QStandardItem *screenItem(HmiModelBlock *screen) const { return m_rowOf.value(screen); }
    HmiModelBlock *itemScreen(QStandardItem *item) const { return m_screenOf.value(item); }

    void addChilds();
    void updateChilds();
    void selectScreen(HmiModelBlock *screen);
    void renameScreen(HmiModelBlock *screen);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetScreen(HmiModelBlock *screenBlock);
    void slotUpdateView(QObject *sender);
    // The model is about to replace its screens: the rows and the current
    // screen go before the pointers behind them do.
    void slotClearScene();

private slots:
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);
    void slotAddScreen();
    void slotRemoveScreen();
    void slotRenameScreen();
    void slotStartScreen();

signals:
    void setScreen(HmiModelBlock *screen);
    void setBlock(HmiModelBlock *block);
    void dataChanged(QObject *sender);
    void enableUndoDelete(QObject *sender);
    void blockChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString rowText(const HmiModelBlock *screen) const;
    HmiModelBlock *screenAt(const QModelIndex &index) const;
    void clearRows();

    QStandardItemModel *m_items;
    ProjectModel *m_model = nullptr;
    HmiModelBlock *m_screen = nullptr;
    // Persistent, so that a rebuild while the menu is open leaves it
    // pointing at no row rather than at a freed one.
    QPersistentModelIndex m_contextIndex;
    QHash<HmiModelBlock *, QStandardItem *> m_rowOf;
    QHash<QStandardItem *, HmiModelBlock *> m_screenOf;
};
