#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeView>

class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The project's blocks in their nesting with, under each block, the values
// its type offers; the source of the value drags onto the menu, interface
// and online tables. A value item carries its drag text in role 33,
// "{block uuid};block name;value line", and is found again by a selection
// key made of that text's fields. Subclasses give the rules: which blocks
// are skipped, which value lists a block shows and how values are keyed.
// Marked for export so that the exported trees may derive from it.
class __attribute__((visibility("default"))) BlockTree : public QTreeView
{
    Q_OBJECT

public:
    static const int PayloadRole = Qt::UserRole + 1;

    explicit BlockTree(QWidget *parent = nullptr);

    void addChilds();
    void addChilds(GraphModelBlock *root);
    void addChilds(QStandardItem *parent, GraphModelBlock *block);
    void addItems(QStandardItem *parent, GraphModelBlock *block, const QStringList &lines, const QString &title);

    ProjectModel *projectModel() const { return m_model; }
    QStandardItemModel *itemModel() const { return m_items; }
    // The value item stored under a selection key, or null.
    QStandardItem *keyItem(const QString &key) const { return m_keys.value(key); }
    QString dragText() const { return m_dragText; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Drags the last pressed value's text.
    void startDrag(Qt::DropActions supportedActions) override;

    // The rules of a tree.
    virtual bool skipsType(int type) const;
    virtual void addValueGroups(QStandardItem *blockItem, GraphModelBlock *block) = 0;
    virtual QString selectionKey(const QStringList &keyParts) const = 0;
    // Whether addItems puts the values under a group item titled `title`.
    void setGroupsInAddItems(bool on) { m_groupsInAddItems = on; }
    // The project model's value lines of a type, read once per rebuild:
    // most blocks of a project share a few types.
    QStringList parameterLines(int type);
    QStringList signalLines(int type);
    QStringList outputLines(int type);
    // A group item titled `title` with the lines' values under it; nothing
    // for no lines.
    void addGroup(QStandardItem *parent, GraphModelBlock *block, const QStringList &lines, const QString &title);

    // Selects the key's item alone, keeping the current index; a key without
    // item only clears the selection.
    void selectKey(const QString &key);
    // Makes the key's item current; an unknown key changes nothing.
    void makeKeyCurrent(const QString &key);

private:
    QStandardItem *blockItem(GraphModelBlock *block) const;

    QStandardItemModel *m_items;
    ProjectModel *m_model = nullptr;
    QHash<QString, QStandardItem *> m_keys;
    QString m_dragText;
    bool m_groupsInAddItems = true;
    // Items expanded once the item model is on the view again.
    QList<QStandardItem *> m_expand;
    QHash<int, QStringList> m_lines[3];
};
