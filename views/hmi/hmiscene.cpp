/*
 * Keeps the graphics items and the elements of one HMI screen in step, in both directions.
 * Property values reach the items through slotUpdateView, and dragged positions go back to the
 * elements through storePositions when a mouse button is released. The scene holds plain pointers
 * to screen and model; a new model drops the screen, and setScreen must set one again before the
 * edits have any effect. setScreen loads only the background, while items are added one at a time
 * by addBlock. Edits change the model first and then announce themselves by signals.
 */
#include "hmiscene.h"

#include "graphsignalbus.h"
#include "hmiblock.h"
#include "hmidialogrename.h"
#include "zebcommonlib.h"

#include "hmimodel.h"
#include "hmimodelblock.h"
#include "projectmodel.h"
#include "qoxpropertyitemlist.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>

namespace {

const QString ElementCountChanged = QStringLiteral("hmiElementCountChanged");
const QString SelectionChanged = QStringLiteral("hmiSelectionChanged");

} // namespace

HmiScene::HmiScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // A screen holds tens of elements, and every mouse release moves and
    // redraws all of them: an index would be rebuilt for nothing.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    clear();
    QObject *app = QCoreApplication::instance();
    // Connected by signature through the application object, so the scene needs neither the type
    // of the other side nor a pointer to it.
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(updateView(QObject*)), app, SLOT(slotUpdateView(QObject*)));
    connect(this, &QGraphicsScene::selectionChanged, this, &HmiScene::slotSelectionChanged);
    GraphSignalBus::connect(this, SIGNAL(notify(QObject*,QString,QVariantList)), app,
                            SLOT(slotNotify(QObject*,QString,QVariantList)));
    // The Q5 edition's display stands upright.
    if (ZebCommonLib::isQ5())
        slotScreenChanged(240, 320);
    else
        slotScreenChanged(320, 240);
}

// Screen and background --------------------------------------------------

void HmiScene::setScreen(HmiModelBlock *screen)
{
    // Null is allowed and means no screen. The check has to come before loadBackground, which uses
    // m_screen unchecked.
    m_screen = screen;
    if (!m_screen)
        return;
    loadBackground();
    update(sceneRect());
}

void HmiScene::loadBackground()
{
    m_backgroundColor = m_screen->itemValue(QStringLiteral("backgroundColor")).value<QColor>();
    // The aux value of the property is the key into the picture map. Without a map or a text for
    // the key the image becomes null, and drawBackground then shows the plain colour.
    const QString key = m_screen->properties()->itemAuxValue(QStringLiteral("picture:")).toString();
    const QString *text = m_screen->pictureMap ? m_screen->pictureMap->value(key) : nullptr;
    m_backgroundPicture = text ? HmiModel::imageFromText(*text) : QImage();
}

// Drawn in device pixels, so that the frame and the picture stay sharp at
// every zoom.
void HmiScene::drawBackground(QPainter *painter, const QRectF &)
{
    if (!m_screen)
        return;
    const QTransform transform = painter->transform();
    // Only the shift of the view is kept; the zoom is multiplied into w and h by hand. A 320 by
    // 240 screen at zoom 2 gives w 640 and h 480, and the black rectangle of 642 by 482 leaves a
    // frame of one device pixel on each side.
    painter->setTransform(QTransform::fromTranslate(transform.dx(), transform.dy()));
    const int w = int(m_width * transform.m11());
    const int h = int(m_height * transform.m22());
    painter->fillRect(QRect(-1, -1, w + 2, h + 2), Qt::black);
    painter->fillRect(QRect(0, 0, w, h), m_backgroundColor);
    if (!m_backgroundPicture.isNull())
        painter->drawImage(QRect(0, 0, w, h), m_backgroundPicture);
    // Gives the painter back with its zoom, which later drawing may rely on.
    painter->setTransform(transform);
}

void HmiScene::slotScreenChanged(int width, int height)
{
    // The two sizes have no initial value in the class; the call from the constructor is what
    // first sets them.
    m_width = width;
    m_height = height;
    // The screen is the scene: items keep inside it (HmiBlock::itemChange).
    setSceneRect(0, 0, width, height);
}

void HmiScene::slotSetModel(ProjectModel *model)
{
    // The screen goes with its former model. Until setScreen follows, painting the background,
    // copying, pasting and deleting return early.
    m_screen = nullptr;
    m_model = model;
}

// Items ------------------------------------------------------------------

HmiBlock *HmiScene::addBlock(HmiModelBlock *element)
{
    // The element is set before create, which draws from it. The position follows addItem, because
    // only then does the item have a scene whose bounds it can be held to.
    auto *item = new HmiBlock;
    item->setElement(element);
    item->create();
    addItem(item);
    item->setPos(element->itemValue(QStringLiteral("x")).toInt(), element->itemValue(QStringLiteral("y")).toInt());
    item->setSelected(element->selectAfterPaste);
    return item;
}

// Runs from the topmost item down, the default order of items(), and leaves out items of other
// types.
QList<HmiBlock *> HmiScene::blocks() const
{
    QList<HmiBlock *> result;
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (auto *block = dynamic_cast<HmiBlock *>(item))
            result.append(block);
    }
    return result;
}

HmiBlock *HmiScene::findBlock(const HmiModelBlock *element) const
{
    // Without this check a null element would match an item that has no element.
    if (!element)
        return nullptr;
    for (HmiBlock *block : blocks()) {
        if (block->element() == element)
            return block;
    }
    return nullptr;
}

// Looks at the topmost item only: if that is no HmiBlock the result is null, even with a block
// beneath it.
HmiBlock *HmiScene::blockAt(const QPointF &pos) const
{
    return dynamic_cast<HmiBlock *>(itemAt(pos, QTransform()));
}

void HmiScene::slotUpdateView(QObject *sender)
{
    // Skips a refresh the scene sent out itself. Passing null, as mouseReleaseEvent does, forces
    // the full pass.
    if (sender == this)
        return;
    if (m_screen)
        loadBackground();
    for (HmiBlock *block : blocks()) {
        HmiModelBlock *element = block->element();
        const int x = element->itemValue(QStringLiteral("x")).toInt();
        const int y = element->itemValue(QStringLiteral("y")).toInt();
        const int w = element->itemValue(QStringLiteral("width")).toInt();
        const int h = element->itemValue(QStringLiteral("height")).toInt();
        // The rect first, so that the picture is drawn at the element's
        // size and not stretched from the item's old one.
        const QRectF r(0, 0, w, h);
        if (block->rect() != r)
            block->setRect(r);
        block->create();
        // Puts the element's size back in case create has altered the rect.
        if (block->rect() != r)
            block->setRect(r);
        block->setPos(x, y);
        block->update();
    }
    update(sceneRect());
}

void HmiScene::storePositions()
{
    for (HmiBlock *block : blocks()) {
        HmiModelBlock *element = block->element();
        QoxPropertyItemList *properties = element->properties();
        // The fraction is cut off: an item dropped at 17.8 is stored as 17, and the slotUpdateView
        // after the release moves it to exactly 17.
        const int x = int(block->pos().x());
        const int y = int(block->pos().y());
        // An unmoved element keeps its values: nothing to take up.
        if (element->itemValue(QStringLiteral("x")) == x && element->itemValue(QStringLiteral("y")) == y)
            continue;
        // Blocked so that nobody hears of the new x while y is still the old one. The former state
        // is restored, and updateParameter below reports all moves at once.
        const bool blocked = properties->blockSignals(true);
        element->setItemValue(QStringLiteral("x"), x);
        element->setItemValue(QStringLiteral("y"), y);
        properties->blockSignals(blocked);
    }
    emit updateParameter(this);
}

void HmiScene::slotSelectionChanged()
{
    // Changes of the selection while no screen is set are not passed on.
    if (m_screen)
        emit notify(this, SelectionChanged, QVariantList());
}

// Mouse ------------------------------------------------------------------

void HmiScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
}

void HmiScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
    // During a drag only the items move; the elements keep their old x and y until the release.
    if (event->buttons() & Qt::LeftButton)
        emit dataChanged(this);
}

void HmiScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The order matters: the base class finishes the drag, then the positions are stored.
    // slotUpdateView places items by their elements' values, so running it before storePositions
    // would throw the dragged items back.
    QGraphicsScene::mouseReleaseEvent(event);
    storePositions();
    emit dataChanged(this);
    slotUpdateView(nullptr);
}

// Rename -----------------------------------------------------------------

void HmiScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The slot behind the menu entry receives no position, so the clicked one is kept for it.
    m_contextPos = event->scenePos();
    if (!blockAt(m_contextPos))
        return;
    QMenu menu;
    QAction *rename = menu.addAction(tr("Umbenennen"));
    connect(rename, &QAction::triggered, this, &HmiScene::slotRenameBlock);
    menu.exec(event->screenPos());
}

void HmiScene::slotRenameBlock()
{
    renameBlock(blockAt(m_contextPos));
}

void HmiScene::renameBlock(HmiBlock *item)
{
    if (!item || !item->element())
        return;
    HmiModelBlock *element = item->element();
    DialogRename dialog;
    dialog.setName(element->itemValue(QStringLiteral("name")).toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Names need not be unique: a screen may show two "Wert" texts.
    const QString name = dialog.name().trimmed();
    if (name.isEmpty())
        return;
    element->setItemValue(QStringLiteral("name"), name);
    emit dataChanged(this);
    // Sent with null and not with this, so that slotUpdateView does not take it for the scene's
    // own refresh and skip it.
    emit updateView(nullptr);
    emit notify(this, ElementCountChanged, QVariantList());
    emit blockChanged();
}

void HmiScene::renameSelected()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    // With none or several items selected nothing happens, as the dialog takes one name for one
    // element.
    if (selected.size() == 1)
        renameBlock(dynamic_cast<HmiBlock *>(selected.first()));
}

bool HmiScene::renameElement(HmiModelBlock *element)
{
    HmiBlock *item = findBlock(element);
    if (!item)
        return false;
    renameBlock(item);
    // True says that the element has an item here, not that it got a new name: a cancelled dialog
    // returns true as well.
    return true;
}

// Delete and the clipboard -----------------------------------------------

void HmiScene::deleteSelected()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    // An empty Delete keeps the undo point of the last one that removed
    // something, which the main window still offers.
    if (selected.isEmpty() || !m_model || !m_screen)
        return;
    // The undo point has to be taken while the model still holds the elements.
    m_model->hmiModel()->saveTemp();
    // The loop runs over a copy of the selection, which removeItem may therefore change. The
    // element is read from the block before the item is deleted; removeItem hands the item to the
    // caller, hence the delete.
    for (QGraphicsItem *item : selected) {
        if (auto *block = dynamic_cast<HmiBlock *>(item))
            m_screen->remove(block->element());
        removeItem(item);
        delete item;
    }
    emit dataChanged(this);
    emit updateView(this);
    emit enableUndoDelete(m_model->hmiModel());
    emit blockChanged();
}

QString HmiScene::copyText(bool cut)
{
    if (!m_model || !m_screen)
        return QString();
    HmiModel *hmi = m_model->hmiModel();
    hmi->updateSequence(m_screen);
    HmiModelBlock clip(HmiModelBlock::Element);
    clip.setItemValue(QStringLiteral("name"), QStringLiteral("Clipboard"));
    // The order of selectedItems is not to be relied on, so the selection serves only for lookup.
    // With children A, B, C and C selected before A, the text still holds A and then C.
    QSet<const HmiModelBlock *> selected;
    for (QGraphicsItem *item : selectedItems()) {
        if (auto *block = dynamic_cast<HmiBlock *>(item))
            selected.insert(block->element());
    }
    // The screen's order, so that a paste keeps the drawing order.
    for (HmiModelBlock *element : m_screen->children()) {
        if (selected.contains(element))
            clip.append(element);
    }
    return hmi->copy(&clip, m_screen, cut);
}

void HmiScene::toClipboard(bool cut)
{
    const QString text = copyText(cut);
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void HmiScene::copy()
{
    if (m_screen)
        toClipboard(false);
}

void HmiScene::cut()
{
    if (!m_screen)
        return;
    // The text must be made first, since copyText reads the selection that deleteSelected removes.
    toClipboard(true);
    deleteSelected();
}

void HmiScene::paste()
{
    if (!m_screen || !m_model)
        return;
    // The old selection goes first; elements marked selectAfterPaste come up selected when
    // addBlock creates their items.
    clearSelection();
    // A text that is no clipboard text of elements pastes nothing and
    // changes nothing.
    if (m_model->hmiModel()->paste(m_screen, QApplication::clipboard()->text()) > 0)
        emit dataChanged(this);
}
