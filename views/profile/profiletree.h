#pragma once

#include "profilemodel.h"
#include "profilepaneglobal.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QTreeView>

class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The project's profiles, each with its header-data and segment-data node:
// the selector of the profile screen. Its context menu adds, renames and
// deletes profiles.
class PROFILEPANE_EXPORT ProfileTree : public QTreeView
{
    Q_OBJECT

public:
    // Roles of the items: the node type (1 profile, 2 header data, 3
    // segment data) and the profile.
    enum Role { NodeTypeRole = Qt::UserRole + 1, ProfileRole = Qt::UserRole + 2 };

    explicit ProfileTree(QWidget *parent = nullptr);

    QStandardItemModel *treeModel() const { return m_model; }
    ProfileModel::Profile *currentProfile() const { return m_current; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);

signals:
    void setParentNode(int nodeType, ProfileModel::Profile *profile);
    void dataChanged(QObject *sender);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);
    void slotAddProfile();
    void slotRemoveProfile();
    void slotRenameProfile();

private:
    void addChilds(QStandardItem *parent);
    void selectProfile(ProfileModel::Profile *profile);
    void rebuild();

    QStandardItemModel *m_model = nullptr;
    ProjectModel *m_projectModel = nullptr;
    QPersistentModelIndex m_menuIndex;
    ProfileModel::Profile *m_menuProfile = nullptr;
    QHash<ProfileModel::Profile *, QStandardItem *> m_items;
    ProfileModel::Profile *m_current = nullptr;
};
