#include "hmiview.h"

#include "graphsignalbus.h"
#include "hmiblock.h"
#include "hmiscene.h"
#include "qoxwidget.h"
#include "zebcommonlib.h"

#include "hmicontrollibrary.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

namespace {

const double ZoomIn = 1.15;
const double ZoomOut = 0.8695652173913044;
const QString ElementCountChanged = QStringLiteral("hmiElementCountChanged");

} // namespace

HmiView::HmiView(QWidget *parent)
    : QGraphicsView(parent)
{
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);

    // The scene connects itself to the application's setModel first: it
    // forgets its screen before the view hands it the new model's first one.
    m_scene = new HmiScene(this);
    QGraphicsView::setScene(m_scene);
    QObject *app = QCoreApplication::instance();
    QObject *window = QoxWidget::mainFrame();
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(updateView(QObject*)), app, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(window, SIGNAL(actionCut_triggered()), this, SLOT(on_actionCut_triggered()));
    GraphSignalBus::connect(window, SIGNAL(actionCopy_triggered()), this, SLOT(on_actionCopy_triggered()));
    GraphSignalBus::connect(window, SIGNAL(actionPaste_triggered()), this, SLOT(on_actionPaste_triggered()));
    GraphSignalBus::connect(app, SIGNAL(notify(QObject*,QString,QVariantList)), this,
                            SLOT(slotNotify(QObject*,QString,QVariantList)));
    // What Cut and Delete tell the other panels reaches them through the bus.
    GraphSignalBus::connect(this, SIGNAL(notify(QObject*,QString,QVariantList)), app,
                            SLOT(slotNotify(QObject*,QString,QVariantList)));

    // Zoom 2, the translation kept.
    const QTransform t = transform();
    setTransform(QTransform::fromTranslate(t.dx(), t.dy()));
    scale(2, 2);

    if (ZebCommonLib::isQ5())
        slotScreenChanged(240, 320);
    else
        slotScreenChanged(320, 240);

    setRenderHint(QPainter::SmoothPixmapTransform, true);
    setCenter(m_center);
}

// Model and screen -------------------------------------------------------

void HmiView::slotSetModel(ProjectModel *model)
{
    m_model = model;
    slotSetScreen(nullptr);
    if (!m_model)
        return;
    const QList<HmiModelBlock *> &screens = m_model->hmiModel()->screenList();
    if (!screens.isEmpty())
        slotSetScreen(screens.first());
    emit setScene(m_scene);
}

void HmiView::slotSetScreen(HmiModelBlock *screenBlock)
{
    m_screen = screenBlock;
    m_scene->setScreen(m_screen);
    m_scene->update();
    if (m_model)
        viewport()->update();
    itemsToScene();
}

// The undo and a new or opened project free the screens before the views
// get the model again, and the application lets events run in between: a
// key or mouse release then must not write into an element that is gone.
void HmiView::slotClearScene()
{
    slotSetScreen(nullptr);
}

void HmiView::itemsToScene()
{
    m_scene->clear();
    if (!m_screen)
        return;
    // In list order: the first element lies at the back.
    for (HmiModelBlock *element : m_screen->children())
        m_scene->addBlock(element);
}

void HmiView::slotUpdateView(QObject *sender)
{
    if (sender != this && m_model)
        viewport()->update();
}

void HmiView::slotNotify(QObject *, QString, QVariantList)
{
}

void HmiView::slotScreenChanged(int width, int height)
{
    m_width = width;
    m_height = height;
    m_center = QPointF(width / 2, height / 2);
    setSceneRect(0, 0, width, height);
}

// Centring and zoom ------------------------------------------------------

// Within the area where no space beyond the screen shows; on an axis where
// the whole screen is in sight (that area is empty), the screen's middle,
// which is what the view shows there.
void HmiView::setCenter(const QPointF &centerPoint)
{
    const QRectF visible = mapToScene(rect()).boundingRect();
    const QRectF area = sceneRect();
    const auto limited = [](double wanted, double shown, double start, double length) {
        if (shown >= length)
            return start + length / 2;
        return qBound(start + shown / 2, wanted, start + length - shown / 2);
    };
    m_center = QPointF(limited(centerPoint.x(), visible.width(), area.x(), area.width()),
                       limited(centerPoint.y(), visible.height(), area.y(), area.height()));
    centerOn(m_center);
}

void HmiView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    // A sideways wheel has no zoom direction.
    if (delta == 0)
        return;
    const QPoint at = event->position().toPoint();
    const QPointF before = mapToScene(at);
    const double factor = delta > 0 ? ZoomIn : ZoomOut;
    scale(factor, factor);
    const QPointF after = mapToScene(at);
    setCenter(m_center + before - after);
}

// Keys -------------------------------------------------------------------

bool HmiView::moveSelection(int dx, int dy)
{
    bool moved = false;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        const QPointF before = item->pos();
        // Through the item's position rule, which keeps it on the screen.
        item->setPos(before.x() + dx, before.y() + dy);
        moved = moved || item->pos() != before;
    }
    return moved;
}

// By key code alone: Shift+Left moves like Left.
void HmiView::keyPressEvent(QKeyEvent *event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Plus:
        scale(ZoomIn, ZoomIn);
        break;
    case Qt::Key_Minus:
        scale(ZoomOut, ZoomOut);
        break;
    case Qt::Key_Delete:
        if (!m_scene->selectedItems().isEmpty()) {
            m_scene->deleteSelected();
            emit notify(this, ElementCountChanged, QVariantList());
        }
        break;
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_F2:
        m_scene->renameSelected();
        break;
    default:
        break;
    }
    // A move by key is an edit like one by the mouse: the project counts as
    // changed.
    if ((dx != 0 || dy != 0) && moveSelection(dx, dy))
        emit dataChanged(this);
    QGraphicsView::keyPressEvent(event);
}

void HmiView::keyReleaseEvent(QKeyEvent *event)
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        auto *block = dynamic_cast<HmiBlock *>(item);
        if (!block || !block->element())
            continue;
        block->element()->setItemValue(QStringLiteral("x"), int(block->pos().x()));
        block->element()->setItemValue(QStringLiteral("y"), int(block->pos().y()));
    }
    QGraphicsView::keyReleaseEvent(event);
}

// Drops ------------------------------------------------------------------

void HmiView::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void HmiView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

int HmiView::droppedType(const QString &text) const
{
    // "library:type:name" from the element palette; only the type counts.
    const QStringList fields = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const int type = fields.at(1).toInt(&ok);
    if (!ok)
        return 0;
    const HmiControlLibrary *library = m_model->hmiModel()->controlLibrary();
    for (int i = 0; i < library->count(); ++i) {
        if (library->type(i) == type)
            return type;
    }
    return 0;
}

void HmiView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QList<QUrl> urls = data->urls();
    if (urls.size() == 1) {
        if (urls.first().isLocalFile())
            emit fileOpen(urls.first().toLocalFile());
        event->acceptProposedAction();
        return;
    }
    if (!m_screen || !m_model)
        return;
    const int type = droppedType(data->text());
    if (type == 0)
        return;
    const QPointF at = viewportTransform().inverted().map(event->posF());
    if (!dropElement(type, at))
        return;
    event->acceptProposedAction();
    emit dataChanged(this);
}

bool HmiView::dropElement(int type, const QPointF &at)
{
    HmiModel *hmi = m_model->hmiModel();
    auto *element = new HmiModelBlock(HmiModelBlock::Element);
    element->setType(hmi->controlLibrary(), type, hmi->pictureMap());
    // An element the library offers but cannot make would stay invisible
    // in the editor and still be kept in the project.
    if (!element->control()) {
        delete element;
        return false;
    }
    element->setItemValue(QStringLiteral("x"), int(at.x()));
    element->setItemValue(QStringLiteral("y"), int(at.y()));
    m_screen->append(element);
    m_scene->clearSelection();
    m_scene->addBlock(element)->setSelected(true);
    return true;
}

// The main window's edit actions --------------------------------------------

// They reach every view of the tool: only the shown one acts.
void HmiView::on_actionCut_triggered()
{
    if (!isVisible())
        return;
    m_scene->cut();
    emit notify(this, ElementCountChanged, QVariantList());
}

void HmiView::on_actionCopy_triggered()
{
    if (isVisible())
        m_scene->copy();
}

void HmiView::on_actionPaste_triggered()
{
    if (!isVisible() || !m_screen)
        return;
    m_scene->paste();
    // The pasted elements come up selected, then forget it.
    itemsToScene();
    emit updateView(this);
    emit selectionChanged();
    for (HmiModelBlock *element : m_screen->children())
        element->selectAfterPaste = false;
}
