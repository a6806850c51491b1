#pragma once

#include <QColor>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QTreeView>

class GraphModelBlock;
class ProjectModel;
class QStandardItem;
class QStandardItemModel;

// The block library of the diagram screen: the blocks of the simulated
// device's libraries, grouped as their library lists say, and the project's
// user blocks. An entry dragged onto the diagram view becomes a block; the
// context menu edits the user library.
class GraphTree : public QTreeView
{
    Q_OBJECT

public:
    explicit GraphTree(QWidget *parent = nullptr);

    // The device libraries of the model's simulation host under parent.
    void addChilds(QStandardItem *parent);
    // The same from library lists given directly, one list per library.
    void addChilds(QStandardItem *parent, const QList<QStringList> &libraries);
    void addUserLibrary(QStandardItem *parent);
    void addLibrary(GraphModelBlock *block);
    void selectBlock(int type);

    QStandardItemModel *libraryModel() const { return itemModel; }
    int pressedBlockType() const { return pressedType; }
    int selectedBlockType() const { return selectedType; }
    bool isEditingLibrary() const { return editingLibrary; }

    // The text a dragged entry carries: the diagram view's block tag and the type.
    static QString dragText(int type);

public slots:
    void slotSetModel(ProjectModel *m);
    void slotUpdateView(QObject *sender);
    void slotEndEditLibrary();

signals:
    void setHelp(const QString &ident);
    void setParentNode(const QString &nodeName);
    void setRootBlock(GraphModelBlock *block);
    void setBackgroundColor(QColor &color);
    void dataChanged(QObject *sender);
    void enableUndoDelete(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void slotItemSelected(const QModelIndex &current, const QModelIndex &previous);
    void slotAddLibrary();
    void slotEditLibrary();
    void slotRenameLibrary();
    void slotDeleteLibrary();
    void slotEditParameter();

private:
    void readSwitches();
    void build();
    bool blockHidden(const QString &name, const QStringList &internalList) const;

    QStandardItemModel *itemModel = nullptr;
    int pressedType = 0;
    int selectedType = 0;
    ProjectModel *model = nullptr;
    // Persistent: a rebuild while the rename dialog is open must not leave it dangling.
    QPersistentModelIndex contextIndex;
    bool editingLibrary = false;

    // Process-wide: every library tree of the program shows the same blocks.
    static bool hideContr;
    static bool hideProg;
    static bool hideOldContr;
    static bool hideValueRecorder;
    static bool hideProg3;
    static bool hideRtuMaster;
};
