#pragma once

#include "menumodel.h"
#include "menupaneglobal.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QTreeView>

class ProjectModel;
class QStandardItem;
class QStandardItemModel;
class TextColorModel;

// The device menu editor: levels and value entries, filled by dragging
// values from the menu's block tree, levels made from the context menu,
// renamed in place, reordered by dragging and deleted with Delete. Each
// change rewrites the project's menu whole and is announced.
class MENUPANE_EXPORT MenuTable : public QTreeView
{
    Q_OBJECT

public:
    static const int IdentRole = Qt::UserRole + 1;

    explicit MenuTable(QWidget *parent = nullptr);

    // Refills the rows from the menu model.
    void addItems();
    void addItems(QStandardItem *parent, MenuModel::Entry *entry);
    // Rewrites the menu model from the rows, each entry with a new id.
    void updateModel();
    void updateModel(QStandardItem *parent, MenuModel::Entry *entry);
    // False for a drop onto the dragged entry or anything inside it.
    bool isDropValid(QDropEvent *event);
    // The first six ";"-fields of a dragged value's text.
    QString modelIdent(const QString &text);

    QStandardItemModel *itemModel() const;

signals:
    void dataChanged(QObject *sender);
    void selectItem(const QString &ident);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);

private slots:
    void slotNewLevel();
    void slotItemChanged(QStandardItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    QStandardItem *itemAt(const QPoint &pos) const;
    static bool isLevel(const QStandardItem *item);
    // The item itself or one of its ancestors is among `items`.
    static bool isWithin(const QStandardItem *item, const QList<QStandardItem *> &items);
    QList<QStandardItem *> draggedItems() const;
    // A move inside the table onto a level, between rows or onto empty
    // space: the dragged rows go to the place the standard drop indicates.
    void moveToPlace(QDropEvent *event);
    void removeRow(QStandardItem *item);
    void expandLevels(QStandardItem *item);

    bool m_filling = true;
    ProjectModel *m_model = nullptr;
    TextColorModel *m_items;
    QPersistentModelIndex m_contextIndex;
    QPersistentModelIndex m_dragIndex;
    QList<QPersistentModelIndex> m_dragged;
};
