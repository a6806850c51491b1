/*
 * Shows one page of the block diagram and turns mouse, wheel, key, menu and drop input into
 * changes to the view or the page. The page belongs to the project model: slotSetPage takes it,
 * itemsToScene builds the scene's items from it, and slotSetModel and slotClearScene let go of it.
 * Scale, scroll position and work area are written back into the page, and slotSetPage restores
 * them from there. Panning, arrow keys and the wheel all move on from currentCenter, a scene
 * position. The pair modelJustSet and freshPage spares a second build when a new model's page has
 * just been built.
 */
#include "graphview.h"

#include "graphblock.h"
#include "graphline.h"
#include "graphscene.h"
#include "graphsignalbus.h"
#include "qoxwidget.h"

#include "debugmodel.h"
#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "graphmodelvariable.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWheelEvent>

#include <cmath>

namespace {

const QRectF startRect(0, 0, 2000, 2000);
const double zoomInFactor = 1.15;
// The reciprocal of zoomInFactor, so that one step in and one step out lead back to the same
// scale, apart from rounding.
const double zoomOutFactor = 0.8695652173913044;
const double arrowStep = 50;
const double growStep = 200;
const double overviewMargin = 100;

// False for null, empty and negative sizes, and for NaN too, since every comparison with NaN
// fails.
bool hasArea(const QRectF &r)
{
    return r.width() > 0 && r.height() > 0;
}

// Steps of `step` that take `from` out to `to`; positions come from project
// files, so no loop may run once per step.
double stepsOutward(double from, double to, double step)
{
    // Rounds up, so the last step reaches or passes the target: from 2000 to 2450 in steps of 200
    // gives 3. The result is 0 when the target is not beyond the start.
    return to > from ? std::ceil((to - from) / step) : 0;
}

} // namespace

GraphView::GraphView(QWidget *parent)
    : QGraphicsView(parent)
{
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);

    graphScene = new GraphScene(this);
    graphScene->setSceneRect(startRect);
    setScene(graphScene);

    setCenter(QPointF(1000, 1000));
    // Kept so that slotSetModel can undo any zoom before the next model's page arrives.
    initialTransform = transform();

    QObject *app = QCoreApplication::instance();
    QObject *window = QoxWidget::mainFrame();
    connect(graphScene, QOverload<>::of(&GraphScene::updateView), this, QOverload<>::of(&GraphView::slotUpdateView));
    // SIGNAL and SLOT turn the signatures into strings, which the compiler does not check.
    // Renaming a slot, or changing its parameters, must be repeated here by hand.
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    // Updates run both ways between the view and the application. slotUpdateView ignores those
    // that name this view as sender, so its own update does not cause another build.
    GraphSignalBus::connect(this, SIGNAL(updateView(QObject*)), app, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(window, SIGNAL(setSequence(bool)), this, SLOT(slotSetSequence(bool)));
    GraphSignalBus::connect(app, SIGNAL(debugCycle(bool)), this, SLOT(slotDebugCycle(bool)));
    connect(graphScene, &GraphScene::updateDimensions, this, &GraphView::slotUpdateDimensions);
    GraphSignalBus::connect(window, SIGNAL(actionCut_triggered()), this, SLOT(on_actionCut_triggered()));
    GraphSignalBus::connect(window, SIGNAL(actionCopy_triggered()), this, SLOT(on_actionCopy_triggered()));
    GraphSignalBus::connect(window, SIGNAL(actionPaste_triggered()), this, SLOT(on_actionPaste_triggered()));
}

// Asked by cut, paste, Delete, F2 and the drop handlers. A new editing action that changes the
// page has to ask it as well.
bool GraphView::editingLocked() const
{
    return debugActive || graphScene->sequenceActive();
}

// The main window's edit actions reach every editor view: only the visible
// one acts.
void GraphView::on_actionCut_triggered()
{
    if (isVisible() && !editingLocked())
        graphScene->editCut();
}

// Unlike cut and paste, copying stays possible while editing is locked.
void GraphView::on_actionCopy_triggered()
{
    if (isVisible())
        graphScene->editCopy();
}

void GraphView::on_actionPaste_triggered()
{
    if (!isVisible() || editingLocked())
        return;
    graphScene->editPaste();
    // The view has to rebuild itself here: the update emitted next carries it as sender, and
    // slotUpdateView would skip that.
    itemsToScene();
    emit updateView(this);
}

// Pages -------------------------------------------------------------------

void GraphView::slotSetModel(ProjectModel *newModel)
{
    // The model has deleted its pages when it was cleared or read: the view
    // lets go of them before any event of the reset below could write the
    // scroll position or work area into a page that is gone. The library
    // tree hands the new root over again.
    page = nullptr;
    rootBlock = nullptr;
    // With page already null, the scroll and layout events these calls cause find nothing to write
    // to in viewportEvent.
    adjustSceneRect();
    centerOnContents();
    setTransform(initialTransform);
    model = newModel;
    freshPage = nullptr;
    modelJustSet = model != nullptr;
    if (model) {
        // The unique connection keeps a model that is set twice from calling slotClearScene twice
        // for each clear.
        connect(model, &ProjectModel::clearScene, this, &GraphView::slotClearScene, Qt::UniqueConnection);
        // Whatever runs once the event loop has turned may have changed the
        // page: only the update sent along with the model finds it built.
        QTimer::singleShot(0, this, [this] {
            modelJustSet = false;
            freshPage = nullptr;
        });
    }
}

// Between the model's clear (or read) and the next setModel a layout or
// animation event still reaches viewportEvent, which would write the scroll
// position into a page the model deleted.
void GraphView::slotClearScene()
{
    page = nullptr;
    rootBlock = nullptr;
}

void GraphView::slotSetPage(GraphModelBlock *p)
{
    // Setting the same page again does nothing. A rebuilt page may get the address of the deleted
    // one, so slotClearScene and slotSetModel must have nulled the pointer for it to be taken as
    // new.
    if (p == page)
        return;
    // The page's own state, before any event of the switch writes to it.
    const QRectF workArea = p ? p->workArea : QRectF();
    // A scale of 0 means that none has been stored yet; the contents are then centred below
    // instead of a scroll position being restored.
    const double viewScale = p ? p->viewScale : 0;
    const QPointF scrollPos = p ? p->viewScrollPos : QPointF();

    // The scene switches first; until the next line, viewport events still store their scroll
    // position in the previous page.
    graphScene->setPage(p);
    page = p;
    // Read before the build, because itemsToScene resets modelJustSet.
    const bool forNewModel = modelJustSet;
    if (model) {
        // A null sender is neither this view nor the application, so it passes both checks in
        // slotUpdateView and leads to a full build.
        slotUpdateView(nullptr);
        // slotUpdateView has just built this page and nothing ran since: a
        // second build would make the very same items. Only its selection
        // pass is left to do.
        selectFromModel();
    } else {
        itemsToScene();
    }
    // Built with the scene already on the new model (the scene takes it
    // through its own connection, which may come later).
    if (forNewModel && p && model && graphScene->projectModel() == model) {
        // The build above cleared both flags. They are set again so that the application's update
        // for the same model can skip its build.
        modelJustSet = true;
        freshPage = p;
    }

    if (hasArea(workArea)) {
        setSceneRect(workArea);
        centerOnContents();
    } else {
        adjustSceneRect();
        if (p)
            p->workArea = sceneRect();
    }

    // The scale goes first, because the scroll bar ranges depend on it and values outside the
    // range are clamped.
    if (viewScale != 0) {
        setTransform(QTransform::fromScale(viewScale, viewScale));
        horizontalScrollBar()->setValue(int(scrollPos.x()));
        verticalScrollBar()->setValue(int(scrollPos.y()));
        // Viewport events during the switch may have overwritten the page's position with interim
        // values, so the copy taken at the start is put back.
        if (p)
            p->viewScrollPos = scrollPos;
    } else {
        centerOnContents();
    }

    graphScene->update();
    if (model && model->debugModel())
        model->debugModel()->updatePage(p);
}

void GraphView::slotSetRootBlock(GraphModelBlock *block)
{
    // dropBlock counts the instances of limited block types from this block, and refuses them when
    // it is a user block.
    rootBlock = block;
}

void GraphView::slotUpdateView()
{
    if (!model)
        return;
    itemsToScene();
    graphScene->update();
}

void GraphView::slotUpdateView(QObject *sender)
{
    if (sender == this)
        return;
    // Only the application's update can take this shortcut. Other senders may have changed the
    // page and get the full build.
    if (freshPage && freshPage == page && model && sender == QCoreApplication::instance()) {
        // The update that comes with a new model, for the page built for it
        // a moment ago: the build would make the same items, and its
        // selection pass is all that is left.
        freshPage = nullptr;
        modelJustSet = false;
        selectFromModel();
        graphScene->update();
        return;
    }
    slotUpdateView();
}

void GraphView::slotUpdateDimensions()
{
    itemsToScene();
}

void GraphView::itemsToScene()
{
    // Any build ends the shortcut for a new model, whoever asked for it. Code that still needs
    // these flags must save them first, as slotSetPage does.
    freshPage = nullptr;
    modelJustSet = false;
    graphScene->itemsToScene(page);
    selectFromModel();
}

// Each pass uses up the initSelect flags. A further pass without new flags therefore deselects the
// blocks and lines that have a model object.
void GraphView::selectFromModel()
{
    const QList<QGraphicsItem *> all = graphScene->items();
    for (QGraphicsItem *item : all) {
        if (auto block = dynamic_cast<GraphBlock *>(item)) {
            if (block->block) {
                block->setSelected(block->block->initSelect);
                block->block->initSelect = false;
            }
        } else if (auto line = dynamic_cast<GraphLine *>(item)) {
            if (line->modelLine) {
                line->setSelected(line->modelLine->initSelect);
                line->modelLine->initSelect = false;
            }
        }
    }
}

void GraphView::slotSetBackgroundColor(QColor &color)
{
    backgroundColor = color;
    graphScene->update();
}

void GraphView::slotSetSequence(bool on)
{
    if (model && model->description())
        model->description()->setSequence(on ? 1 : 0);
    graphScene->update();
}

void GraphView::slotDebugCycle(bool active)
{
    debugActive = active;
    // Turning drops off keeps new drags from being offered to the view; cut, paste and the keys
    // are held back by editingLocked.
    setAcceptDrops(!active);
}

// Centring and the scene rectangle ----------------------------------------

void GraphView::setCenter(const QPointF &p)
{
    // The visible part in scene units, so it shrinks as the scale grows.
    const QRectF visible = mapToScene(rect()).boundingRect();
    // The centres at which the visible part stays inside the area. With an area of 2000 by 2000 at
    // the origin and 800 by 600 visible, x runs from 400 to 1600 and y from 300 to 1700, so (1900,
    // 1000) becomes (1600, 1000).
    const QRectF area = sceneRect();
    // Offset by the area's own corner, so that parts left of or above 0 stay
    // reachable.
    const QRectF bounds(area.x() + visible.width() / 2, area.y() + visible.height() / 2,
                        area.width() - visible.width(), area.height() - visible.height());
    QPointF centre = p;
    if (bounds.contains(p)) {
        centre = p;
    } else if (visible.contains(area)) {
        centre = area.center();
    } else {
        if (centre.x() > bounds.x() + bounds.width())
            centre.setX(bounds.x() + bounds.width());
        // Must come after the upper limit. When the view is wider than the area, bounds.width() is
        // negative: 2400 visible of 2000 gives a lower limit of 1200 and an upper one of 800. The
        // lower one wins, and the area's left edge meets the view's.
        if (centre.x() < bounds.x())
            centre.setX(bounds.x());
        if (centre.y() > bounds.y() + bounds.height())
            centre.setY(bounds.y() + bounds.height());
        if (centre.y() < bounds.y())
            centre.setY(bounds.y());
    }
    centerOn(centre);
    // Kept as an exact value instead of being read back from the view: the scroll bars hold whole
    // pixels, and small pan steps would add up their rounding.
    currentCenter = centre;
}

void GraphView::centerOnContents()
{
    const QRectF bounds = graphScene->itemsBoundingRect();
    // An empty page is centred on the middle of startRect. Unlike setCenter, this does not limit
    // the centre to the scene rectangle.
    const QPointF centre = hasArea(bounds) ? bounds.center() : QPointF(1000, 1000);
    centerOn(centre);
    currentCenter = centre;
}

void GraphView::adjustSceneRect()
{
    QRectF r = startRect;
    const QRectF b = graphScene->itemsBoundingRect();
    // One item at an infinite or NaN position would spoil the whole rectangle, so such bounds are
    // ignored and the start size is used.
    const bool finite = std::isfinite(b.left()) && std::isfinite(b.right()) && std::isfinite(b.top())
                        && std::isfinite(b.bottom());
    if (hasArea(b) && finite) {
        // setLeft keeps the right edge and setWidth the left one, so the sides grow independently.
        // Items from -150 to 2450 move the left edge to -200, making the width 2200; three steps
        // to the right then add 600, and the right edge lies at 2600.
        r.setLeft(r.left() - growStep * stepsOutward(b.left(), r.left(), growStep));
        r.setWidth(r.width() + growStep * stepsOutward(r.right(), b.right(), growStep));
        r.setTop(r.top() - growStep * stepsOutward(b.top(), r.top(), growStep));
        r.setHeight(r.height() + growStep * stepsOutward(r.bottom(), b.bottom(), growStep));
    }
    // United with the present rectangle, so this method never shrinks it; slotWorkAreaDecrease
    // does that.
    setSceneRect(r.united(sceneRect()));
}

// Zoom ----------------------------------------------------------------------

void GraphView::storeScale()
{
    // One factor is enough, because every zoom here scales both axes alike.
    if (page)
        page->viewScale = transform().m11();
}

void GraphView::slotZoomIn()
{
    scale(zoomInFactor, zoomInFactor);
    storeScale();
}

void GraphView::slotZoomOut()
{
    scale(zoomOutFactor, zoomOutFactor);
    storeScale();
}

void GraphView::slotZoom100()
{
    setTransform(QTransform());
    storeScale();
}

void GraphView::slotOverview()
{
    const QRectF bounds = graphScene->itemsBoundingRect().adjusted(-overviewMargin, -overviewMargin,
                                                                   overviewMargin, overviewMargin);
    fitInView(bounds, Qt::KeepAspectRatio);
    // A small drawing is not magnified to fill the window: the scale stops at 1.
    if (transform().m11() > 1)
        setTransform(QTransform());
    storeScale();
}

void GraphView::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QPointF before = mapToScene(at);
    // Zooming must keep the scene point under the cursor in place. If that point was (300, 200)
    // and the cursor is over (320, 210) after scaling, the centre moves by (-20, -10). setCenter
    // may still limit the result at the edge of the area.
    const QPointF centre = currentCenter;
    if (event->angleDelta().y() > 0)
        slotZoomIn();
    else
        slotZoomOut();
    const QPointF after = mapToScene(at);
    setCenter(centre + before - after);
    event->accept();
}

// Keys ----------------------------------------------------------------------

void GraphView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        slotZoomIn();
        break;
    case Qt::Key_Minus:
        slotZoomOut();
        break;
    case Qt::Key_Left:
        // The step is in scene units, so it covers more pixels the further the view is zoomed in.
        setCenter(QPointF(currentCenter.x() - arrowStep, currentCenter.y()));
        break;
    case Qt::Key_Right:
        setCenter(QPointF(currentCenter.x() + arrowStep, currentCenter.y()));
        break;
    case Qt::Key_Up:
        setCenter(QPointF(currentCenter.x(), currentCenter.y() - arrowStep));
        break;
    case Qt::Key_Down:
        setCenter(QPointF(currentCenter.x(), currentCenter.y() + arrowStep));
        break;
    case Qt::Key_Delete:
        if (!editingLocked())
            graphScene->removeSelectedItems();
        break;
    case Qt::Key_F2:
        if (!editingLocked())
            graphScene->renameBlock();
        break;
    default:
        // Neither the base class nor the scene sees other keys.
        break;
    }
    event->accept();
}

// Panning -------------------------------------------------------------------

void GraphView::startPan(const QPoint &position)
{
    panning = true;
    viewport()->setCursor(Qt::ClosedHandCursor);
    // mouseMoveEvent recognises a pan by hasMouseTracking(), so tracking is part of the pan state
    // and must be switched off again on release.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    graphScene->setTracking(true);
    graphScene->setPanning(true);
    lastPanPos = position;
}

void GraphView::mousePressEvent(QMouseEvent *event)
{
    // buttons() holds every pressed button, so a held left button decides even when another one is
    // pressed.
    if (event->buttons() & Qt::LeftButton) {
        if (graphScene->isDebugActive())
            return;
        QGraphicsView::mousePressEvent(event);
    } else if (event->buttons() & Qt::MiddleButton) {
        startPan(event->pos());
    } else if (event->buttons() & Qt::RightButton) {
        // mouseReleaseEvent switches back to the rubber band, whichever button was released.
        setDragMode(QGraphicsView::NoDrag);
        if (event->modifiers() & Qt::ShiftModifier)
            startPan(event->pos());
    }
}

void GraphView::mouseMoveEvent(QMouseEvent *event)
{
    if (hasMouseTracking()) {
        // Both points are mapped with the same transform, so the difference is in scene units. At
        // scale 2, moving the mouse 40 pixels to the right shifts the centre 20 units to the left,
        // and the drawing follows the hand.
        const QPointF delta = mapToScene(lastPanPos) - mapToScene(event->pos());
        setCenter(currentCenter + delta);
        lastPanPos = event->pos();
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    if (graphScene->sequenceActive())
        return;
    QGraphicsView::mouseMoveEvent(event);
}

void GraphView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press that started a pan never reached the base class, so its release is kept from it as
    // well.
    if (!panning)
        QGraphicsView::mouseReleaseEvent(event);
    setMouseTracking(false);
    graphScene->setTracking(false);
    viewport()->setCursor(Qt::ArrowCursor);
    setDragMode(QGraphicsView::RubberBandDrag);
    if (panning) {
        itemsToScene();
        panning = false;
    }
}

// Work area -----------------------------------------------------------------

void GraphView::slotWorkAreaDecrease()
{
    const QRectF r = graphScene->itemsBoundingRect();
    // The view's rectangle changes even without a page; only storing it and reporting the change
    // need one.
    setSceneRect(r);
    if (!page)
        return;
    page->workArea = r;
    emit dataChanged(this);
}

void GraphView::slotWorkAreaIncrease()
{
    QRectF r = sceneRect();
    const QRectF b = graphScene->itemsBoundingRect();
    // Grows by 200 on each side only if the contents already fit: 2000 by 2000 at the origin
    // becomes 2400 by 2400 at (-200, -200). Otherwise the area is extended just far enough to take
    // them in.
    if (r.contains(b))
        r.adjust(-growStep, -growStep, growStep, growStep);
    else
        r = r.united(b);
    setSceneRect(r);
    if (!page)
        return;
    page->workArea = r;
    emit dataChanged(this);
}

// Events --------------------------------------------------------------------

void GraphView::resizeEvent(QResizeEvent *event)
{
    // Qt 5 computes the scroll ranges for the new size here.
    QGraphicsView::resizeEvent(event);
}

void GraphView::showEvent(QShowEvent *)
{
}

bool GraphView::viewportEvent(QEvent *event)
{
    // Runs for every viewport event and before it is handled, so page must be null or valid at all
    // times. A scroll caused by this event is stored with the next one.
    if (page)
        page->viewScrollPos = QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QGraphicsView::viewportEvent(event);
}

// Grid ----------------------------------------------------------------------

int GraphView::gridStep(int pixelsPer100)
{
    // Picks a step that keeps the points apart on screen: at 80 pixels per 100 units the step is
    // 20, which is 16 pixels. Below and above the covered range 0 means no grid, and
    // drawBackground must test for it before dividing.
    if (pixelsPer100 <= 25)
        return 0;
    if (pixelsPer100 <= 55)
        return 50;
    if (pixelsPer100 <= 105)
        return 20;
    if (pixelsPer100 <= 205)
        return 10;
    if (pixelsPer100 <= 505)
        return 5;
    return 0;
}

int GraphView::gridPixels() const
{
    const QRect mapped = mapFromScene(QRectF(0, 0, 100, 100)).boundingRect();
    // Counts both end pixels, so scale 1 gives 101 rather than 100. The limit of 105 in gridStep
    // still takes that in.
    return mapped.right() - mapped.left() + 1;
}

void GraphView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, backgroundColor);
    const int step = gridStep(gridPixels());
    if (step == 0)
        return;
    const int left = int(rect.left());
    const int top = int(rect.top());
    // The loops start at the corner of the exposed part, which need not lie on the grid; the
    // integer division moves each point onto it. With step 20 and left 37, the points fall on 20,
    // 40, 60 and so on. The extra step at the end makes up for this rounding.
    for (int x = left; x <= rect.left() + rect.width() + step; x += step) {
        for (int y = top; y <= rect.top() + rect.height() + step; y += step)
            painter->drawPoint(step * (x / step), step * (y / step));
    }
}

// Drops --------------------------------------------------------------------

namespace {

const QString blockDragTag = QStringLiteral("{234BBC85-6F7F-47E6-B97F-2D52BA04E12D}");
// Splits the type numbers: dropBlock looks up smaller ones in the description and larger ones
// among the user blocks, while dropEvent leaves this very number to the scene.
const int structureType = 10000;

// The block type of a library drag text; 0 for any other text.
int dragType(const QMimeData *data)
{
    const QStringList parts = data->text().split(QLatin1Char('#'));
    // The tag, a # and the number are expected; further parts are ignored. The tag followed by #42
    // gives 42, while #abc, #-3 or a missing number gives 0.
    if (parts.size() < 2 || parts.at(0) != blockDragTag)
        return 0;
    bool ok = false;
    const int type = parts.at(1).toInt(&ok);
    return ok && type > 0 ? type : 0;
}

// Toward zero, then to the 10-unit grid toward zero.
double snapToGrid(double v)
{
    // Converting a double outside the int range is undefined in C++, so such values and NaN become
    // 0 first.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0)
        return 0;
    // For example, 47.9 becomes 40 and -47.9 becomes -40.
    return double(int(v) / 10 * 10);
}

} // namespace

QString GraphView::dragTag()
{
    return blockDragTag;
}

void GraphView::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event that is not accepted keeps Qt from sending the moves and the drop that would
    // follow.
    if (editingLocked())
        return;
    const QMimeData *data = event->mimeData();
    // Only a rough test; dropEvent checks the number of files and the block type.
    if (data->hasUrls() || data->text().section(QLatin1Char('#'), 0, 0) == blockDragTag)
        event->acceptProposedAction();
}

void GraphView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void GraphView::dropEvent(QDropEvent *event)
{
    // Asked again, because debugging or the sequence mode may have started while the drag was
    // under way.
    if (editingLocked())
        return;
    const QMimeData *data = event->mimeData();
    // Maps the fractional position; mapToScene would take only whole pixels.
    const QPointF p = viewportTransform().inverted().map(event->posF());
    const QList<QUrl> urls = data->urls();
    if (urls.size() == 1) {
        // Only a local file can be opened as a project.
        if (urls.first().isLocalFile())
            emit fileOpen(urls.first().toLocalFile());
        event->acceptProposedAction();
        return;
    }
    const int type = dragType(data);
    if (type == 0 || !model || !page)
        return;
    // If dropBlock refuses, the event stays unaccepted and neither signal is sent.
    if (type == structureType)
        graphScene->addBlock(p);
    else if (!dropBlock(type, p))
        return;
    event->acceptProposedAction();
    emit dataChanged(this);
    emit blockChanged();
}

bool GraphView::dropBlock(int type, const QPointF &p)
{
    // The caller must have checked that model and page are set and that type is positive and not
    // structureType.
    GraphModel *graph = model->graphModel();
    Description *description = model->description();
    QString text;
    if (type > structureType) {
        if (graph->rootIsUser(page)) {
            showDropError(tr("In einen Anwenderblock können keine weiteren Anwenderblöcke eingefügt werden."));
            return false;
        }
        const GraphModelBlock *definition = graph->userBlock(type);
        if (!definition)
            return false;
        text = definition->text;
    } else {
        // A drag text from elsewhere may name a type no catalog knows.
        if (!description->knowsType(type))
            return false;
        const int max = description->maxInstanceCount(type);
        // A maximum of 0 or less means no limit. With a maximum of 2, the third block is refused,
        // as two are already counted.
        if (max > 0) {
            if (rootBlock && rootBlock->type > structureType) {
                showDropError(tr("In einen Anwenderblock können keine Blöcke mit limitierter Anzahl eingefügt werden."));
                return false;
            }
            if (graph->instanceCount(rootBlock, type) >= max) {
                showDropError(tr("Dieser Block darf nur %1 mal eingefügt werden.").arg(max));
                return false;
            }
        }
        text = description->infoValue(QStringLiteral("TableFunctionBlock"), QStringLiteral("Name"),
                                      QStringLiteral("Type"), type)
                   .toString();
    }

    // Created only after the last refusal, so no early return has a half-made block to clean up.
    auto block = new GraphModelBlock;
    block->type = type;
    block->uuid = QUuid::createUuid();
    block->text = text;
    if (type < structureType) {
        GraphModelVariable *variables = model->variableModel();
        const bool named = GraphModelVariable::hasName(type) || type == 907 || type == 908;
        if (type == 905 || type == 906)
            block->text = variables->newVarName();
        else if (type == 907 || type == 908)
            block->text = QStringLiteral("???");
        else if (named)
            block->text = variables->newHmiName();
        // Registered only once the text has its final value for this type.
        if (named)
            variables->addBlock(block);
    }
    block->typeText = description->typeNameShort(type);
    // Taken before the block joins the children: on a page with four of them it becomes number 5.
    block->sequence = page->children.size() + 1;
    block->posX = snapToGrid(p.x());
    block->posY = snapToGrid(p.y());
    block->parent = page;
    block->description = description;
    block->simulation = description->simulation();
    graph->initParameter(block->parameter, type);
    // The page comes first, as itemsToScene builds from it: a block known only to the scene would
    // be lost at the next rebuild.
    page->addBlock(block);
    graphScene->addBlock(block);
    return true;
}

void GraphView::showDropError(const QString &text)
{
    // Modal: the drop handler waits here, with events still being processed, until the message is
    // closed.
    QMessageBox::information(this, tr("Fehler"), text, QMessageBox::Ok, QMessageBox::NoButton);
}
