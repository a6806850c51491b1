#pragma once

#include "profilemodel.h"
#include "profilepaneglobal.h"

#include <QTableView>
#include <QVariantMap>

class ProjectModel;
class QStandardItem;
class QoxStandardItemModel;

// One node of the profile chosen in the tree: its header data as name and
// value, or its segments, one row each, edited cell by cell. Every edit goes
// into the profile at once; the table then fills itself again and hands the
// profile on to the plot.
class PROFILEPANE_EXPORT ProfileTable : public QTableView
{
    Q_OBJECT

public:
    explicit ProfileTable(QWidget *parent = nullptr);

    int nodeType() const { return m_nodeType; }
    ProfileModel::Profile *profile() const { return m_profile; }
    QoxStandardItemModel *tableModel() const { return m_model; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetParentNode(int nodeType, ProfileModel::Profile *profile);
    void slotUpdateView(QObject *sender);

signals:
    void dataChanged(QObject *sender);
    void setParentNode(int nodeType, ProfileModel::Profile *profile);

private slots:
    void slotItemChanged(QStandardItem *item);

private:
    void updateHeader();
    void updateSegments();

    ProjectModel *m_projectModel = nullptr;
    ProfileModel::Profile *m_profile = nullptr;
    int m_nodeType = 0;
    int m_profileIndex = 0;
    QoxStandardItemModel *m_model = nullptr;
    QVariantMap m_startList;
    QVariantMap m_segmentList;
};
