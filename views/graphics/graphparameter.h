#pragma once

#include <QList>
#include <QString>
#include <QTableView>
#include <QVariant>

class GraphModelBlock;
class ProjectModel;
class QLocale;
class QStandardItem;
class QoxStandardItemModel;
class QoxTableViewItemDelegate;

// The parameter table of one block: one row per parameter entry, values
// shown in the form of their data type and edited in place in the block's
// entries. References to blocks ("BlockNo") and parameters ("ParaId") are
// chosen through the selection dialogs. The dynamic property "debugMode"
// tells the table that online debugging is on.
class GraphParameter : public QTableView
{
    Q_OBJECT

public:
    explicit GraphParameter(QWidget *parent = nullptr);
    ~GraphParameter() override;

    QoxStandardItemModel *itemModel() const { return m_itemModel; }
    GraphModelBlock *block() const { return m_block; }

    void setEditable(bool flag) { m_editEnabled = flag; }
    void updateParameterValues();
    void save();
    void restore();
    // Edits not yet sent by apply().
    bool hasChanged() const { return m_changed; }
    // Any edit since the block was set, sent or not: the project changed.
    bool wasEdited() const { return m_edited; }
    void apply();
    void setVisible(bool visible) override;

public slots:
    void slotSetModel(ProjectModel *model) { m_model = model; }
    void slotSetBlock(GraphModelBlock *block);
    void slotUpdateView(QObject *sender);
    void on_saveView();

signals:
    void parameterChanged();
    void setHelp(const QString &key);
    void dataChanged(QObject *sender);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private slots:
    void onItemChanged(QStandardItem *item);
    void slotUserButtonClicked(QModelIndex &index);
    void slotSetCursor();

private:
    void connectItemChanged();
    void disconnectItemChanged();
    void connectApplication();
    GraphModelBlock *findProjectBlock(const QString &identifier) const;
    void chooseBlock(int row);
    void chooseParameter(int row);
    void markChanged();

    QoxStandardItemModel *m_itemModel = nullptr;
    QoxTableViewItemDelegate *m_delegate = nullptr;
    ProjectModel *m_model = nullptr;
    GraphModelBlock *m_block = nullptr;
    QList<QVariant> m_snapshot;
    bool m_editEnabled = true;
    bool m_changed = false;
    bool m_edited = false;
    bool m_firstUpdate = true;
    int m_cursorRow = 0;
};
