#pragma once

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QLocale>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class GraphBlock;
class GraphLine;
class GraphModelBlock;
class QPainter;
class GraphModelLine;
class ProjectModel;

// The scene of the diagram editor: one page of the project model. It keeps
// no diagram data; every change of page or model rebuilds all items.
class GraphScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit GraphScene(QObject *parent = nullptr);
    ~GraphScene() override;

    void setPage(GraphModelBlock *page);
    GraphModelBlock *currentPage() const { return page; }
    GraphModelBlock *shownPageBlock() const { return shownPage; }
    void itemsToScene(GraphModelBlock *page);
    // Draws the pages of graphBlockList, each on a sheet of its own and
    // scaled to fit, then the parameter listing of the print list
    // parameterBlockList. Every sheet is announced by printerNewPage.
    void print(QPainter *painter, QList<GraphModelBlock *> graphBlockList,
               QList<GraphModelBlock *> parameterBlockList);
    // The texts from the root page down to the block, joined by backslashes.
    static QString blockPath(const GraphModelBlock *block);
    void clear();

    bool addBlock(GraphModelBlock *block);
    bool addConnection(GraphModelLine *line);
    bool addBlock(GraphBlock *item);
    bool addConnection(GraphLine *item);
    void addBlock(QPointF position);
    GraphBlock *findBlock(GraphModelBlock *block) const;
    QStringList blockNames(int type, int reserved, const QString &direction, const QString &dataType) const;

    void updateConnections();
    void updateBlockPositions();

    QGraphicsItem *itemAt(const QPointF &position) const;
    GraphBlock *blockAt(QPointF position) const;

    void setTracking(bool on) { tracking = on; }
    void setPanning(bool on) { panning = on; }
    bool isTracking() const { return tracking; }
    bool isPanning() const { return panning; }
    bool isDebugActive() const { return debugActive; }
    bool sequenceActive() const;
    ProjectModel *projectModel() const { return model; }
    int itemCount() const { return blockItems.size(); }
    bool isConnecting() const { return connecting != 0; }
    GraphBlock *highlightedBlock() const { return highlightBlock; }

    static bool isConnectionAllowed(int outputKind, int inputKind);

    // Clipboard, delete and one-step undo.
    QString copySelected(bool cut);
    void editCut();
    void editCopy();
    void editPaste();
    void removeSelectedItems();

    void renameBlock(GraphBlock *block);
    void renameBlock();

    // The text a debug block shows for its value and force state; empty for
    // other types. Public for the tables of the tests and the benchmark.
    static QString debugText(int type, float value, int forceState, const QLocale &locale);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetHelp(const QString &ident);
    void slotDebugCycle(bool on);
    void slotClearScene();
    void slotSelectSceneBlock(GraphModelBlock *block);

private slots:
    void slotAddBlock();
    void slotEditBlock();
    void slotParentBlock();
    void slotCrossReference();
    void slotSequenceHere();
    void slotRenameBlock();
    void slotConnectBlock();
    void slotCommentBlock();
    void slotParameterBlock();

signals:
    void updateView();
    void updateView(QObject *sender);
    void dataChanged(QObject *sender);
    void blockAdded(GraphModelBlock *block);
    void setHelp(const QString &ident);
    void blockClicked(GraphModelBlock *block);
    void setScenePage(GraphModelBlock *page);
    void structureChanged();
    void updateDimensions();
    void enableUndoDelete(QObject *sender);
    void showCrossReferenceDialog(QString ident);
    void showSelectDialog(QString title, QVariantList blocks);
    void blockChanged();
    void printerNewPage(QVariant data);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void polishPendingItems();
    // Takes the items off the scene into takenItems.
    void takeItems(const QSet<QGraphicsItem *> &taken);
    // Hands takenItems over to retiredItems, which are deleted a slice at a
    // time from the event loop.
    void retireTakenItems();
    void deleteRetiredItems();
    bool inputTaken(GraphBlock *block, int kind, int index) const;
    void resetHighlight();
    void takeConnectLine();
    GraphBlock *menuBlockItem() const;
    void forceBlock(GraphBlock *item);

    QPointF pressPos;
    QPointF lastPos;
    int connecting = 0;
    GraphBlock *highlightBlock = nullptr;
    GraphBlock *sourceBlock = nullptr;
    int sourceKind = 0;
    int sourceIndex = 0;
    QGraphicsLineItem connectLine;
    QMap<GraphModelBlock *, GraphBlock *> blockItems;
    ProjectModel *model = nullptr;
    bool tracking = false;
    bool panning = false;
    QPointF menuPos;
    GraphModelBlock *page = nullptr;
    GraphModelBlock *shownPage = nullptr;
    bool debugActive = false;
    QGraphicsItem *menuItem = nullptr;
    GraphModelBlock *menuBlock = nullptr;
    // Items a delete took off the scene; retired at the next rebuild.
    QList<QGraphicsItem *> takenItems;
    QList<QGraphicsItem *> retiredItems;
};
