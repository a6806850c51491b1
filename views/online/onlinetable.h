#pragma once

#include "onlinepaneglobal.h"

#include <QDateTime>
#include <QPersistentModelIndex>
#include <QTableView>

class ProjectModel;
class QoxStandardItemModel;
class QStandardItem;

// Block values to watch while online: dropped from the online tree, named
// here, their current texts shown on every online cycle. The rows are the
// online model's records; dropping and deleting wait until it is offline.
class ONLINEPANE_EXPORT OnlineTable : public QTableView
{
    Q_OBJECT

public:
    explicit OnlineTable(QWidget *parent = nullptr);

    void addItems();
    // The names of the rows back into their records.
    void updateModel();
    QString modelIdent(const QString &text);

    QoxStandardItemModel *itemModel() const { return m_items; }
    bool isOnline() const { return m_online; }

signals:
    void dataChanged(QObject *sender);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);

private slots:
    void slotRemoveEntry();
    void slotOnlineCycle();
    void slotOnlineCycle(bool active, const QDateTime &startTime);
    void slotItemChanged(QStandardItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void appendRow(const QString &ident, const QString &name);

    bool m_online = false;
    ProjectModel *m_model = nullptr;
    QoxStandardItemModel *m_items;
    QPersistentModelIndex m_contextIndex;
};
