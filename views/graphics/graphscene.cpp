#include "graphscene.h"

#include "graphblock.h"
#include "graphblockforcing.h"
#include "graphline.h"
#include "graphsignalbus.h"
#include "help.h"
#include "zebcommonlib.h"

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QUuid>

#include <algorithm>

namespace {

// Pin kinds with the catalogue direction and data type, in the order the
// items get their names.
struct PinKind
{
    int kind;
    const char *direction;
    const char *dataType;
};
const PinKind pinKinds[] = {{1, "input", "bool"}, {3, "input", "float"}, {2, "output", "bool"}, {4, "output", "float"}};

} // namespace

GraphScene::GraphScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // Pages are small and rebuilt on every change: an index costs more than it saves.
    setItemIndexMethod(QGraphicsScene::NoIndex);

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(updateView(QObject*)), app, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
}

GraphScene::~GraphScene()
{
    // The rubber line is a member: the base class must not delete it.
    takeConnectLine();
}

void GraphScene::slotSetModel(ProjectModel *newModel)
{
    if (model)
        disconnect(this, &GraphScene::blockClicked, model, &ProjectModel::slotBlockClicked);
    model = newModel;
    if (model) {
        connect(this, &GraphScene::blockClicked, model, &ProjectModel::slotBlockClicked);
        connect(model, &ProjectModel::clearScene, this, &GraphScene::slotClearScene, Qt::UniqueConnection);
    }
}

void GraphScene::slotSetHelp(const QString &ident)
{
    emit setHelp(ident);
}

void GraphScene::slotClearScene()
{
    clear();
}

void GraphScene::takeConnectLine()
{
    if (connectLine.scene() == this)
        removeItem(&connectLine);
}

void GraphScene::clear()
{
    takeConnectLine();
    // The items go; nothing may point at them any more.
    connecting = 0;
    highlightBlock = nullptr;
    sourceBlock = nullptr;
    menuItem = nullptr;
    QGraphicsScene::clear();
    blockItems.clear();
}

void GraphScene::setPage(GraphModelBlock *newPage)
{
    page = newPage;
    clear();
    // The sequence display starts again on the new page.
    if (sequenceActive())
        model->description()->setSequence(1);
}

void GraphScene::itemsToScene(GraphModelBlock *newPage)
{
    shownPage = newPage;
    clear();
    if (!newPage)
        return;
    if (!newPage->hidden) {
        for (GraphModelBlock *block : qAsConst(newPage->children))
            addBlock(block);
    }
    const QList<GraphModelLine *> lines = newPage->pageLines;
    for (GraphModelLine *line : lines) {
        if (addConnection(line))
            continue;
        // A line whose ends are on the page stays, also when the page's
        // blocks are not shown; one with an end elsewhere goes for good.
        if (!newPage->children.contains(line->blockOutput) || !newPage->children.contains(line->blockInput))
            newPage->removeLine(line);
    }
}

bool GraphScene::addBlock(GraphModelBlock *block)
{
    GraphBlock *item = (block->type >= 953 && block->type <= 955) ? new GraphBlockForcing : new GraphBlock;
    const GraphModelBlock *definition = nullptr;
    if (block->type > 10000 && model)
        definition = model->graphModel()->userBlock(block->type);
    for (const PinKind &pin : pinKinds) {
        const QString direction = QLatin1String(pin.direction);
        const QString dataType = QLatin1String(pin.dataType);
        QStringList names;
        if (block->type == 10000)
            names = block->blockNames(direction, dataType);
        else if (block->type > 10000)
            names = definition ? definition->blockNames(direction, dataType) : QStringList();
        else
            names = blockNames(block->type, 0, direction, dataType);
        item->setPinNames(pin.kind, names);
    }
    item->block = block;
    item->create(model);
    item->setPos(item->pos() + QPointF(block->posX, block->posY));
    QGraphicsScene::addItem(item);
    blockItems.insert(block, item);
    return true;
}

bool GraphScene::addBlock(GraphBlock *item)
{
    QGraphicsScene::addItem(item);
    return true;
}

bool GraphScene::addConnection(GraphLine *item)
{
    QGraphicsScene::addItem(item);
    return true;
}

QStringList GraphScene::blockNames(int type, int, const QString &direction, const QString &dataType) const
{
    if (type == 10000 || !model || !model->description())
        return {};
    const Description *description = model->description();
    QStringList names;
    const QStringList idents = description->identList(type, direction, dataType);
    if (idents.isEmpty())
        return names;
    QoxSqlDatabase *database = description->databaseFromType(type);
    for (const QString &ident : idents)
        names.append(description->infoRecord(database, ident).value(QStringLiteral("Name")).toString());
    return names;
}

bool GraphScene::addConnection(GraphModelLine *line)
{
    GraphBlock *output = findBlock(line->blockOutput);
    GraphBlock *input = findBlock(line->blockInput);
    if (!output || !input)
        return false;
    auto item = new GraphLine;
    item->modelLine = line;
    item->outputBlock = output;
    item->inputBlock = input;
    QLineF route(output->pinPoint(line->typeOutput, line->indexOutput),
                 input->pinPoint(line->typeInput, line->indexInput));
    item->create(route, line->typeOutput == 1 || line->typeOutput == 2);
    QGraphicsScene::addItem(item);
    return true;
}

GraphBlock *GraphScene::findBlock(GraphModelBlock *block) const
{
    return blockItems.value(block, nullptr);
}

void GraphScene::updateConnections()
{
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all) {
        auto line = dynamic_cast<GraphLine *>(item);
        if (!line || !line->modelLine)
            continue;
        const GraphModelLine *ends = line->modelLine;
        GraphBlock *output = findBlock(ends->blockOutput);
        GraphBlock *input = findBlock(ends->blockInput);
        if (!output || !input)
            continue;
        const QPointF start = output->pinPoint(ends->typeOutput, ends->indexOutput);
        const QPointF end = input->pinPoint(ends->typeInput, ends->indexInput);
        // A drag moves few blocks: the route of a line whose ends stay is the same.
        if (!line->points.isEmpty() && line->points.first() == start && line->points.last() == end)
            continue;
        line->setLine(QLineF(start, end));
    }
}

void GraphScene::updateBlockPositions()
{
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all) {
        auto block = dynamic_cast<GraphBlock *>(item);
        if (!block || !block->block)
            continue;
        block->block->posX = block->pos().x();
        block->block->posY = block->pos().y();
    }
}

QGraphicsItem *GraphScene::itemAt(const QPointF &position) const
{
    return QGraphicsScene::itemAt(position, QTransform());
}

GraphBlock *GraphScene::blockAt(QPointF position) const
{
    const QList<QGraphicsItem *> found = QGraphicsScene::items(position);
    for (QGraphicsItem *item : found) {
        if (auto block = dynamic_cast<GraphBlock *>(item))
            return block;
    }
    return nullptr;
}

bool GraphScene::sequenceActive() const
{
    return model && model->description() && model->description()->sequence() > 0;
}

bool GraphScene::isConnectionAllowed(int outputKind, int inputKind)
{
    return (outputKind == 2 && inputKind == 1) || (outputKind == 4 && inputKind == 3);
}

void GraphScene::slotDebugCycle(bool on)
{
    debugActive = on;
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all) {
        if (auto block = dynamic_cast<GraphBlock *>(item))
            block->setDebug(on);
    }
}

// Structure blocks ------------------------------------------------------

void GraphScene::addBlock(QPointF position)
{
    if (!page)
        return;
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = 10000;
    block->parent = page;
    block->sequence = page->children.size() + 1;
    block->text = tr("Neuer Strukturblock");
    block->typeText = QStringLiteral("STRUCT");
    block->posX = position.x();
    block->posY = position.y();
    block->description = page->description;
    if (model)
        model->graphModel()->initParameter(block->parameter, 10000);
    page->addBlock(block);
    addBlock(block);
    emit blockAdded(block);
}

void GraphScene::slotAddBlock()
{
    if (!page)
        return;
    const int x = int(menuPos.x()) / 10 * 10;
    const int y = int(menuPos.y()) / 10 * 10;
    addBlock(QPointF(x, y));
    emit blockChanged();
}

void GraphScene::slotEditBlock()
{
    if (auto block = dynamic_cast<GraphBlock *>(itemAt(menuPos)))
        emit setScenePage(block->block);
}

void GraphScene::slotParentBlock()
{
    if (page && page->parent)
        emit setScenePage(page->parent);
}

// Cross reference, sequence start, going to a block ---------------------

void GraphScene::slotCrossReference()
{
    if (menuBlock)
        emit showCrossReferenceDialog(menuBlock->uuid.toString());
}

void GraphScene::slotSequenceHere()
{
    if (!menuBlock || !menuBlock->parent)
        return;
    clearSelection();
    if (menuItem)
        menuItem->setSelected(true);
    if (model && model->description())
        model->description()->setSequence(
            std::min(menuBlock->sequence + 1, int(menuBlock->parent->children.size())));
    update(QRectF());
}

void GraphScene::slotSelectSceneBlock(GraphModelBlock *block)
{
    if (!block)
        return;
    emit setScenePage(block->parent);
    clearSelection();
    GraphBlock *item = findBlock(block);
    if (!item)
        return;
    item->setSelected(true);
    item->ensureVisible(QRectF(), 50, 50);
}

// Mouse editing ----------------------------------------------------------

bool GraphScene::inputTaken(GraphBlock *block, int kind, int index) const
{
    if (!block->block)
        return false;
    for (const GraphModelLine *line : qAsConst(block->block->lines)) {
        if (line->blockInput == block->block && line->typeInput == kind && line->indexInput == index)
            return true;
    }
    return false;
}

void GraphScene::resetHighlight()
{
    if (!highlightBlock)
        return;
    highlightBlock->resetHighlighted();
    highlightBlock = nullptr;
}

void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        if (event->buttons() != Qt::NoButton)
            panning = true;
        return;
    }
    QGraphicsScene::mousePressEvent(event);
    pressPos = event->scenePos();

    if (GraphBlock *block = blockAt(pressPos)) {
        const int type = block->block ? block->block->type : 0;
        if (sequenceActive()) {
            emit dataChanged(this);
            emit blockClicked(block->block);
            update(QRectF());
        }
        emit setHelp(QString::number(type));
    }

    QGraphicsItem *grabber = mouseGrabberItem();
    if (!grabber || debugActive || sequenceActive())
        return;
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all)
        item->setZValue(0);
    grabber->setZValue(1);

    auto block = dynamic_cast<GraphBlock *>(grabber);
    int kind = 0;
    int index = 0;
    if (block && block->isPointInPin(pressPos, kind, index) && (kind == 2 || kind == 4)) {
        connecting = 1;
        pressPos = block->pinPoint(kind, index);
        sourceBlock = block;
        sourceKind = kind;
        sourceIndex = index;
        connectLine.setLine(QLineF(pressPos, pressPos));
        QGraphicsScene::addItem(&connectLine);
    }
}

void GraphScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (tracking) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    resetHighlight();

    const QPointF pos = event->scenePos();
    if (GraphBlock *block = blockAt(pos)) {
        int kind = 0;
        int index = 0;
        if (!block->isPointInPin(pos, kind, index)) {
            block->setToolTip(QString());
        } else if (connecting == 1) {
            if (isConnectionAllowed(sourceKind, kind) && !inputTaken(block, kind, index)) {
                block->setHighlighted(kind, index);
                highlightBlock = block;
            }
        } else {
            if (kind == 2 || kind == 4) {
                block->setHighlighted(kind, index);
                highlightBlock = block;
            }
            block->setToolTip(Help::loadTooltip(block->block ? block->block->text : QString(),
                                                block->pinName(kind, index)));
        }
    }

    if (event->buttons() & Qt::LeftButton) {
        if (connecting == 1) {
            connectLine.setLine(QLineF(pressPos, pos));
            if (ZebCommonLib::isPnx())
                connectLine.setPen(QPen(sourceKind == 2 ? QColor(0, 0, 204) : QColor(204, 0, 0)));
            return;
        }
        QGraphicsScene::mouseMoveEvent(event);
        updateConnections();
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void GraphScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    resetHighlight();
    updateConnections();
    QGraphicsScene::mouseReleaseEvent(event);

    const QPointF pos = event->scenePos();
    if (connecting != 1) {
        updateBlockPositions();
        if (!debugActive)
            emit dataChanged(this);
        return;
    }

    GraphBlock *target = blockAt(pos);
    int kind = 0;
    int index = 0;
    if (target && sourceBlock && target->block && sourceBlock->block && target->isPointInPin(pos, kind, index)
        && isConnectionAllowed(sourceKind, kind) && !inputTaken(target, kind, index)) {
        auto line = new GraphModelLine;
        line->blockOutput = sourceBlock->block;
        line->typeOutput = sourceKind;
        line->indexOutput = sourceIndex;
        line->blockInput = target->block;
        line->typeInput = kind;
        line->indexInput = index;
        line->connect();

        auto item = new GraphLine;
        item->modelLine = line;
        item->outputBlock = sourceBlock;
        item->inputBlock = target;
        QLineF route(sourceBlock->pinPoint(sourceKind, sourceIndex), target->pinPoint(kind, index));
        item->create(route, sourceKind == 2);
        QGraphicsScene::addItem(item);
    }
    takeConnectLine();
    connecting = 0;
    emit dataChanged(this);
}
