#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QTransform>

class GraphModelBlock;
class GraphScene;
class ProjectModel;

// The diagram view: one page at a time, with grid, zoom, scrolling and
// panning. Each page keeps its work area, zoom and scroll position in its
// own block, so that it comes back as it was left.
class GraphView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit GraphView(QWidget *parent = nullptr);

    GraphScene *scene() const { return graphScene; }
    GraphModelBlock *currentPage() const { return page; }
    QPointF center() const { return currentCenter; }
    bool isPanning() const { return panning; }
    // The page the drop rules count from: a user block's definition while
    // it is edited, else null (the whole program) or the program's root.
    GraphModelBlock *dropRoot() const { return rootBlock; }
    QColor background() const { return backgroundColor; }

    void setCenter(const QPointF &p);
    void centerOnContents();
    void itemsToScene();

    // Grid step in scene units for the pixels that 100 scene units cover;
    // 0: no grid.
    static int gridStep(int pixelsPer100);
    // The tag before the first "#" of a library block's drag text.
    static QString dragTag();
    int gridPixels() const;

public slots:
    void slotSetModel(ProjectModel *model);
    // The model is about to delete its pages (its clearScene()): the view
    // lets go of them.
    void slotClearScene();
    void slotSetPage(GraphModelBlock *page);
    void slotSetRootBlock(GraphModelBlock *block);
    void slotUpdateView();
    void slotUpdateView(QObject *sender);
    void slotUpdateDimensions();
    void slotSetBackgroundColor(QColor &color);
    void slotSetSequence(bool on);
    void slotDebugCycle(bool active);
    void slotZoomIn();
    void slotZoomOut();
    void slotZoom100();
    void slotOverview();
    void slotWorkAreaIncrease();
    void slotWorkAreaDecrease();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();

signals:
    void dataChanged(QObject *sender);
    void updateView(QObject *sender);
    void fileOpen(QString fileName);
    void blockChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void adjustSceneRect();

private:
    void startPan(const QPoint &position);
    // Selects every item exactly when its model flag initSelect is set, and
    // clears the flags.
    void selectFromModel();
    // Creates the dropped library or user block; false after a refusal.
    bool dropBlock(int type, const QPointF &position);
    void showDropError(const QString &text);
    void storeScale();
    // Editing is locked while debug values are shown or the sequence display runs.
    bool editingLocked() const;

    QPointF currentCenter;
    QTransform initialTransform;
    QPoint lastPanPos;
    GraphScene *graphScene = nullptr;
    ProjectModel *model = nullptr;
    GraphModelBlock *page = nullptr;
    GraphModelBlock *rootBlock = nullptr;
    QColor backgroundColor{255, 255, 203};
    bool panning = false;
    bool debugActive = false;
    // The application follows every setModel with its updateView. A page
    // the switch built for the model just set, with nothing run since, is
    // what that update would build again: it is kept (freshPage). Set
    // between slotSetModel and the next update, build or event loop pass.
    bool modelJustSet = false;
    GraphModelBlock *freshPage = nullptr;
};
