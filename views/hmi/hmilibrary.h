#pragma once

#include "hmipaneglobal.h"

#include <QString>
#include <QTreeView>

class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The palette of the element types the project's element library offers,
// in the library's order. A press on a type and a move with the left
// button drag it onto the screen view, which makes an element of it there.
class HMIPANE_EXPORT HmiLibrary : public QTreeView
{
    Q_OBJECT

public:
    explicit HmiLibrary(QWidget *parent = nullptr);

    QStandardItemModel *libraryModel() const { return m_items; }
    ProjectModel *projectModel() const { return m_model; }
    // The drag text of the row under the last press; empty when there was
    // none.
    QString dragText() const { return m_dragText; }

    // Appends one row per type under `parent`.
    void addChilds(QStandardItem *parent, int);

public slots:
    void slotSetModel(ProjectModel *model);

private slots:
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);

signals:
    void setParentNode(QString nodeName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QStandardItemModel *m_items;
    ProjectModel *m_model = nullptr;
    QString m_dragText;
};
