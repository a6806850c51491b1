/*
 * Shows one page of a block diagram as graphics items and turns mouse, menu and clipboard actions
 * into changes of the model behind it. setPage() picks the page that edits go to, while
 * itemsToScene() draws a page, blocks before lines, because a line finds its two end items through
 * blockItems. Drawing a connection spans press, move and release, which share connecting,
 * sourceBlock and pressPos; the menu commands share menuPos and menuBlock. debugActive and
 * sequenceActive() both keep a press from starting an edit. Items that a delete takes off stay
 * alive until the next clear() and are then deleted in slices. print() draws pages through
 * temporary scenes of the same class.
 */
#include "graphscene.h"

#include "dialogcomment.h"
#include "dialogforceanalog.h"
#include "dialogforcedigital.h"
#include "dialogforcedigital1.h"
#include "dialogparameter.h"
#include "dialogrename.h"
#include "dialogselectsource.h"
#include "graphblock.h"
#include "graphblockforcing.h"
#include "graphparameter.h"
#include "graphline.h"
#include "graphsignalbus.h"
#include "help.h"
#include "zebcommonlib.h"

#include "debugmodel.h"
#include "description.h"
#include "descriptionentry.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "graphmodelvariable.h"
#include "projectmodel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTextOption>
#include <QTimer>
#include <QElapsedTimer>
#include <QPen>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pin kinds with the catalogue direction and data type, in the order the
// items get their names.
struct PinKind
{
    // Odd kinds are inputs and even kinds outputs; 1 and 2 carry bool, 3 and 4 float.
    // isConnectionAllowed() and the mouse code rely on these numbers.
    int kind;
    const char *direction;
    const char *dataType;
};
const PinKind pinKinds[] = {{1, "input", "bool"}, {3, "input", "float"}, {2, "output", "bool"}, {4, "output", "float"}};

// A debug value as an integer: truncated toward zero; NaN counts as 0 and
// values beyond the 64-bit range saturate, as a cast of them is undefined.
qint64 truncatedValue(float value)
{
    if (std::isnan(value))
        return 0;
    // The limit in the next test cannot be held exactly by a double and rounds up to 2^63, the
    // first value that no longer fits. So the test has to be >=, not >.
    const double v = double(value);
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // By now the value fits, so the cast is defined: 2.7 gives 2 and -2.7 gives -2.
    return qint64(v);
}

bool hasParameters(const GraphModelBlock *block)
{
    // A null block counts as one without parameters, so callers need no check of their own.
    return block && !block->parameter.isEmpty();
}

// Types whose names must be unique: 905, 906 and 909 to 914.
bool needsUniqueName(int type)
{
    // Bit n of the mask stands for type 905 + n. 0x3f3 has bits 0, 1 and 4 to 9 set, so 907 and
    // 908 (bits 2 and 3) answer false. The range test comes first, as it keeps the shift between 0
    // and 9.
    return type >= 905 && type <= 914 && ((0x3f3 >> (type - 905)) & 1);
}

// Changes the value of one entry and keeps the rest of it: the entry is copied out, changed and
// put back whole. An entry without an ident takes its key as ident.
void storeParameter(GraphModelBlock *block, const QString &key, const QVariant &value)
{
    DescriptionEntry entry = static_cast<const Qox_Map<DescriptionEntry> &>(block->parameter).value(key);
    if (entry.ident.isEmpty())
        entry.ident = key;
    entry.value = value;
    block->parameter.insert(key, entry);
}

} // namespace

GraphScene::GraphScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // Pages are small and rebuilt on every change: an index costs more than it saves.
    setItemIndexMethod(QGraphicsScene::NoIndex);

    // The application object is the meeting point: the scene hears of the model, of clearing and
    // of debug cycles from it, and reports changes back to it. The temporary scenes of print() run
    // through this constructor too.
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(updateView(QObject*)), app, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
    GraphSignalBus::connect(app, SIGNAL(debugCycle(bool)), this, SLOT(slotDebugCycle(bool)));
}

GraphScene::~GraphScene()
{
    // The rubber line is a member: the base class must not delete it.
    takeConnectLine();
    // The base class deletes the items one by one.
    polishPendingItems();
    // These items are off the scene already, so the base class does not know them and they have to
    // be deleted here. That covers a scene that goes while a sliced delete is still under way.
    qDeleteAll(takenItems);
    qDeleteAll(retiredItems);
}

void GraphScene::slotSetModel(ProjectModel *newModel)
{
    // The old connection goes first, so a click reaches one model only, and setting the same model
    // again does not deliver it twice.
    if (model)
        disconnect(this, &GraphScene::blockClicked, model, &ProjectModel::slotBlockClicked);
    model = newModel;
    if (model) {
        connect(this, &GraphScene::blockClicked, model, &ProjectModel::slotBlockClicked);
        // This connection is not taken back above, so the unique flag is what keeps it single when
        // the same model is set again.
        connect(model, &ProjectModel::clearScene, this, &GraphScene::slotClearScene, Qt::UniqueConnection);
    }
}

void GraphScene::slotSetHelp(const QString &ident)
{
    emit setHelp(ident);
}

void GraphScene::slotClearScene()
{
    // This is the class's own clear(), which also resets the pointers and the block lookup; the
    // base class version alone would leave them pointing at deleted items.
    clear();
}

void GraphScene::takeConnectLine()
{
    // Does nothing when no connection is being drawn, so callers need not ask first. After
    // removeItem() the scene no longer owns the line.
    if (connectLine.scene() == this)
        removeItem(&connectLine);
}

void GraphScene::polishPendingItems()
{
    // Qt polishes newly added items from the event loop and, until then,
    // removing any of them searches the whole list of unpolished items: a
    // rebuild or delete right after a build would be quadratic in the page.
    // Polishing them now does what the event loop would do next.
    static const bool polishable = QGraphicsScene::staticMetaObject.indexOfMethod("_q_polishItems()") >= 0;
    // The slot belongs to Qt's private side and is looked up by name once. Where Qt does not have
    // it, the step is left out and only the speed suffers. The direct connection runs it before
    // this call returns.
    if (polishable)
        QMetaObject::invokeMethod(this, "_q_polishItems", Qt::DirectConnection);
}

// Takes items off the scene without deleting them. They collect in takenItems, still valid, until
// the next clear() hands them to retireTakenItems().
void GraphScene::takeItems(const QSet<QGraphicsItem *> &taken)
{
    if (taken.isEmpty())
        return;
    polishPendingItems();
    // Qt finds an item in its list of top-level items by a search from the
    // front: items taken in stacking order are found at once, but each one
    // still searches past the items that stay in front of it. When that adds
    // up to more than a pass over the page, every item goes and the ones
    // that stay come back in their order.
    const QList<QGraphicsItem *> all = items(Qt::AscendingOrder);
    // Adds up, for each item that goes, how many staying items lie in front of it in the list.
    // With 100 top-level items of which the first 10 stay and 90 go, that is 90 * 10 = 900, more
    // than 2 * 100, so all are taken off. With 3 going behind those 10 it is 30, and only the 3
    // are removed.
    qint64 searched = 0;
    qint64 staying = 0;
    for (QGraphicsItem *item : all) {
        // Child items leave and return with their parent, so only top-level items are counted and
        // moved.
        if (item->parentItem())
            continue;
        if (taken.contains(item))
            searched += staying;
        else
            ++staying;
    }
    const bool whole = searched > 2 * qint64(all.size());
    QList<QGraphicsItem *> back;
    for (QGraphicsItem *item : all) {
        if (item->parentItem())
            continue;
        if (taken.contains(item)) {
            removeItem(item);
            takenItems.append(item);
        } else if (whole) {
            removeItem(item);
            back.append(item);
        }
    }
    // The list was filled in ascending stacking order, so adding from its front restores which
    // item lies over which among equal z values.
    for (QGraphicsItem *item : qAsConst(back))
        QGraphicsScene::addItem(item);
}

void GraphScene::clear()
{
    // The rubber line has to be off the scene before the base class clears it, as that deletes
    // whatever is still on it.
    takeConnectLine();
    polishPendingItems();
    // The items go; nothing may point at them any more.
    connecting = 0;
    highlightBlock = nullptr;
    sourceBlock = nullptr;
    menuItem = nullptr;
    QGraphicsScene::clear();
    // The values of this lookup were deleted just now; findBlock() must not hand them out.
    blockItems.clear();
    retireTakenItems();
}

void GraphScene::retireTakenItems()
{
    // Nothing points at the items a delete took off any more. Deleting
    // tens of thousands of them takes a good part of a second, so it runs
    // in slices between the events that follow.
    if (takenItems.isEmpty())
        return;
    // A list that is not empty means a timer for deleteRetiredItems() is already pending. The new
    // items join that run; a second timer would start a second chain of slices.
    const bool running = !retiredItems.isEmpty();
    retiredItems.append(takenItems);
    takenItems.clear();
    if (!running)
        QTimer::singleShot(0, this, &GraphScene::deleteRetiredItems);
}

// Deletes for about 5 ms, then returns to the event loop and books the next slice. Taking from the
// end of the list avoids moving the remaining entries. The timer is bound to this scene, so it
// does not fire once the scene is gone.
void GraphScene::deleteRetiredItems()
{
    QElapsedTimer slice;
    slice.start();
    while (!retiredItems.isEmpty() && !slice.hasExpired(5))
        delete retiredItems.takeLast();
    if (!retiredItems.isEmpty())
        QTimer::singleShot(0, this, &GraphScene::deleteRetiredItems);
}

// Sets the page that adding, pasting and deleting work on, and empties the scene. It draws
// nothing; itemsToScene() does that and keeps its own pointer, shownPage.
void GraphScene::setPage(GraphModelBlock *newPage)
{
    page = newPage;
    clear();
    // The sequence display starts again on the new page.
    if (sequenceActive())
        model->description()->setSequence(1);
}

// Rebuilds the scene from the page's model. A null page leaves the scene empty. A hidden page gets
// no block items, so its lines find no ends and are not drawn, yet they stay in the model.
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
    QSet<GraphModelBlock *> onPage;
    QSet<GraphModelLine *> stray;
    for (GraphModelLine *line : lines) {
        // False means that at least one end has no item on the scene. Whether the line may stay is
        // then decided by the page's children, not by the items.
        if (addConnection(line))
            continue;
        // A line whose ends are on the page stays, also when the page's
        // blocks are not shown; one with an end elsewhere goes for good.
        if (onPage.isEmpty())
            onPage = QSet<GraphModelBlock *>(newPage->children.cbegin(), newPage->children.cend());
        // Lines to drop are gathered here and removed in one call after the loop. This also
        // happens for pages that print() draws.
        if (!onPage.contains(line->blockOutput) || !onPage.contains(line->blockInput))
            stray.insert(line);
    }
    newPage->removeLines(stray);
}

// Builds the item of a model block. The pin names come from three places: type 10000 derives them
// from the block itself, types above it from the user block's definition, and the others from the
// catalogue in the description.
bool GraphScene::addBlock(GraphModelBlock *block)
{
    GraphBlock *item = (block->type >= 953 && block->type <= 955) ? new GraphBlockForcing : new GraphBlock;
    const GraphModelBlock *definition = nullptr;
    // Without a model, or when the definition is not found, definition stays null and the item
    // gets empty name lists.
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
    // create() is given only the model, so the block and its pin names have to be on the item
    // before the call.
    item->block = block;
    item->create(model);
    // The page position is added to the position that create() left. updateBlockPositions() writes
    // back the plain item position, so the two agree only while create() leaves the item at 0, 0.
    item->setPos(item->pos() + QPointF(block->posX, block->posY));
    QGraphicsScene::addItem(item);
    // From here on findBlock() can find the item, which connections need in order to attach to it.
    blockItems.insert(block, item);
    return true;
}

// Adds a finished item without entering it in blockItems, so findBlock() does not know it and no
// line is routed to it.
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
    // A structure block has no fixed pins in the catalogue; its names come from the block itself
    // in addBlock().
    if (type == 10000 || !model || !model->description())
        return {};
    return model->description()->pinNames(type, direction, dataType);
}

// Draws a model line between the items of its two blocks. Both must be on the scene already;
// otherwise nothing is added and the caller decides what becomes of the line.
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
    // The flag tells a bool line from a float one: kinds 1 and 2 are bool.
    item->create(route, line->typeOutput == 1 || line->typeOutput == 2);
    QGraphicsScene::addItem(item);
    return true;
}

GraphBlock *GraphScene::findBlock(GraphModelBlock *block) const
{
    return blockItems.value(block, nullptr);
}

// Brings the lines up to date with their pins after blocks have moved. It runs on each move with
// the left button down, unless a connection is being drawn, so lines whose ends did not move are
// skipped.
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

// Copies the item positions into the model. While a block is dragged only the item moves; the
// model learns the new place here, when the button is released.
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
    // Gives the topmost item of any kind. The identity transform is what Qt wants for a scene that
    // is not scaled by a view.
    return QGraphicsScene::itemAt(position, QTransform());
}

// Finds the topmost block under the point even when a line lies over it, unlike itemAt(), which
// would return the line.
GraphBlock *GraphScene::blockAt(QPointF position) const
{
    const QList<QGraphicsItem *> found = QGraphicsScene::items(position);
    for (QGraphicsItem *item : found) {
        if (auto block = dynamic_cast<GraphBlock *>(item))
            return block;
    }
    return nullptr;
}

// True also promises that the model and its description exist, so setPage() uses both without
// another check.
bool GraphScene::sequenceActive() const
{
    return model && model->description() && model->description()->sequence() > 0;
}

bool GraphScene::isConnectionAllowed(int outputKind, int inputKind)
{
    // The output kind has to come first: (2, 1) and (4, 3) are allowed, while (1, 2) is not, nor
    // is bool to float such as (2, 3).
    return (outputKind == 2 && inputKind == 1) || (outputKind == 4 && inputKind == 3);
}

// Builds the text a debug block shows: 951 a number with three decimals, 952 a plain 0 or 1, and
// 953 to 955 the force state in brackets before the value. Other types give an empty text.
QString GraphScene::debugText(int type, float value, int forceState, const QLocale &locale)
{
    if (type < 951 || type > 955)
        return QString();
    const QString prefix = QStringLiteral("(%1) ").arg(qint64(forceState), 0, 10, QLatin1Char(' '));
    switch (type) {
    case 951:
        return locale.toString(double(value), 'f', 3);
    case 952:
        return value == 0.0f ? QStringLiteral("0") : QStringLiteral("1");
    case 953:
        return prefix + locale.toString(double(value), 'f', 3);
    default:
        break;
    }
    // Keeps the low 32 bits, so a negative value shows its two's complement bits: -1 gives eight
    // ones for type 954.
    const quint32 bits = quint32(quint64(truncatedValue(value)));
    QString text = prefix;
    const int count = type == 954 ? 8 : 1;
    // The lowest bit is written first. For type 954 with value 5 and force state 1 the text is
    // "(1) 10100000"; type 955 shows bit 0 only, so 3 gives "1".
    for (int n = 0; n < count; ++n)
        text += ((bits >> n) & 1) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void GraphScene::slotDebugCycle(bool on)
{
    QLocale locale;
    // Numbers are written without thousands separators, while the decimal sign still follows the
    // locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    // Besides the display, this flag decides what the mouse may do: while it is set, no block is
    // raised, no connection starts and no context menu opens.
    debugActive = on;
    DebugModel *debug = model ? model->debugModel() : nullptr;
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all) {
        auto block = dynamic_cast<GraphBlock *>(item);
        if (!block)
            continue;
        block->setDebug(on);
        // An item without a model block gets type 0 and drops out at the range test, so the code
        // below may use block->block freely.
        const int type = block->block ? block->block->type : 0;
        if (type < 951 || type > 955)
            continue;
        if (!on) {
            // Leaving debug mode wipes the last value, which would otherwise stay on the block.
            block->drawText(QString());
            continue;
        }
        const float value = debug ? debug->value(block->block) : 0.0f;
        // Force states exist for 953 and up only. 951 and 952 are shown without one, so the model
        // is not asked.
        const int force = (debug && type >= 953) ? debug->forceState(block->block) : 0;
        block->drawText(debugText(type, value, force, locale));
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
    // Counted before the block joins the page, so the new block comes last: with 3 children it
    // gets 4.
    block->sequence = page->children.size() + 1;
    block->text = tr("Neuer Strukturblock");
    block->typeText = QStringLiteral("STRUCT");
    block->posX = position.x();
    block->posY = position.y();
    block->description = page->description;
    if (model)
        model->graphModel()->initParameter(block->parameter, 10000);
    // The block enters the model first and the scene second; the signal goes out last, when
    // receivers find it in both.
    page->addBlock(block);
    addBlock(block);
    emit blockAdded(block);
}

void GraphScene::slotAddBlock()
{
    if (!page)
        return;
    // Snaps to a grid of 10 by integer division: 137.6 becomes 137, then 13, then 130. It rounds
    // toward zero, so -7 becomes 0.
    const int x = int(menuPos.x()) / 10 * 10;
    const int y = int(menuPos.y()) / 10 * 10;
    addBlock(QPointF(x, y));
    emit blockChanged();
}

void GraphScene::slotEditBlock()
{
    // The block is looked up again at the place where the menu was opened, which
    // contextMenuEvent() left in menuPos.
    if (auto block = dynamic_cast<GraphBlock *>(itemAt(menuPos)))
        emit setScenePage(block->block);
}

void GraphScene::slotParentBlock()
{
    // The topmost page has no parent, so the command does nothing there.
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
    // The display goes on with the block after the chosen one, but not past the last: of 5 blocks,
    // choosing number 3 gives 4 and choosing number 5 stays at 5.
    if (model && model->description())
        model->description()->setSequence(
            std::min(menuBlock->sequence + 1, int(menuBlock->parent->children.size())));
    // An empty rectangle makes Qt redraw the whole scene.
    update(QRectF());
}

void GraphScene::slotSelectSceneBlock(GraphModelBlock *block)
{
    if (!block)
        return;
    // The page has to be drawn by the time this signal returns, because findBlock() knows only
    // blocks that have an item on the scene. If it is not, the method ends without selecting
    // anything.
    emit setScenePage(block->parent);
    clearSelection();
    GraphBlock *item = findBlock(block);
    if (!item)
        return;
    item->setSelected(true);
    // The null rectangle stands for the item's own bounds; 50 pixels are kept free around it.
    item->ensureVisible(QRectF(), 50, 50);
}

// Mouse editing ----------------------------------------------------------

bool GraphScene::inputTaken(GraphBlock *block, int kind, int index) const
{
    // An input pin takes one line at most, while an output may feed many. The block's list holds
    // lines of both directions, so the test compares the input end and not just the pin.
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
    // At most one block is highlighted at a time, and this pointer is the only record of it, so it
    // is dropped together with the highlight.
    if (!highlightBlock)
        return;
    highlightBlock->resetHighlighted();
    highlightBlock = nullptr;
}

void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Without the left button the press does not reach the base class, so a right click leaves the
    // selection as it was.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (event->buttons() != Qt::NoButton)
            panning = true;
        return;
    }
    QGraphicsScene::mousePressEvent(event);
    pressPos = event->scenePos();

    if (GraphBlock *block = blockAt(pressPos)) {
        const int type = block->block ? block->block->type : 0;
        // While the sequence is shown, a click on a block goes to the model through blockClicked.
        // The whole scene is then redrawn, as more than the clicked block can look different.
        if (sequenceActive()) {
            emit dataChanged(this);
            emit blockClicked(block->block);
            update(QRectF());
        }
        emit setHelp(QString::number(type));
    }

    // The base class made the item under the mouse the grabber, so null means a press on empty
    // ground. Debugging and the sequence display end here and allow no move to the front and no
    // new line.
    QGraphicsItem *grabber = mouseGrabberItem();
    if (!grabber || debugActive || sequenceActive())
        return;
    // The item raised by the press before drops back, so only the one now held lies above the
    // others.
    const QList<QGraphicsItem *> all = QGraphicsScene::items();
    for (QGraphicsItem *item : all)
        item->setZValue(0);
    grabber->setZValue(1);

    auto block = dynamic_cast<GraphBlock *>(grabber);
    int kind = 0;
    int index = 0;
    // Connections start at outputs only; a press on an input pin is an ordinary press on the
    // block.
    if (block && block->isPointInPin(pressPos, kind, index) && (kind == 2 || kind == 4)) {
        connecting = 1;
        // The start moves from the mouse to the exact pin point, so the rubber line begins where
        // the finished line will.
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
    // Cleared on every move and set again below if it still applies, so a pin loses its highlight
    // as soon as the mouse leaves it.
    resetHighlight();

    const QPointF pos = event->scenePos();
    if (GraphBlock *block = blockAt(pos)) {
        int kind = 0;
        int index = 0;
        if (!block->isPointInPin(pos, kind, index)) {
            block->setToolTip(QString());
        } else if (connecting == 1) {
            // The same two conditions decide on release, so a highlighted pin is one that will
            // accept the line.
            if (isConnectionAllowed(sourceKind, kind) && !inputTaken(block, kind, index)) {
                block->setHighlighted(kind, index);
                highlightBlock = block;
            }
        } else {
            // With no line being drawn, only outputs light up, as only they can start one. The
            // tooltip appears for inputs as well.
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
            // Returning before the base class sees the move keeps the source block in place; it
            // holds the mouse grab and could be dragged along.
            return;
        }
        QGraphicsScene::mouseMoveEvent(event);
        // The base class moves the blocks first, so the lines are routed to their new pin points.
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
        // Releasing after a drag or a plain click leads here. Positions are stored in debug mode
        // as well, but there no change is reported.
        updateBlockPositions();
        if (!debugActive)
            emit dataChanged(this);
        return;
    }

    GraphBlock *target = blockAt(pos);
    int kind = 0;
    int index = 0;
    // isPointInPin() fills in kind and index, so it has to stand before the two tests that read
    // them. A drop anywhere else, or on a pin that is taken, creates no line.
    if (target && sourceBlock && target->block && sourceBlock->block && target->isPointInPin(pos, kind, index)
        && isConnectionAllowed(sourceKind, kind) && !inputTaken(target, kind, index)) {
        auto line = new GraphModelLine;
        line->blockOutput = sourceBlock->block;
        line->typeOutput = sourceKind;
        line->indexOutput = sourceIndex;
        line->blockInput = target->block;
        line->typeInput = kind;
        line->indexInput = index;
        // connect() gets no arguments, so both ends of the line are filled in beforehand.
        line->connect();

        auto item = new GraphLine;
        item->modelLine = line;
        item->outputBlock = sourceBlock;
        item->inputBlock = target;
        QLineF route(sourceBlock->pinPoint(sourceKind, sourceIndex), target->pinPoint(kind, index));
        // The source is an output, kind 2 or 4, so comparing with 2 is enough to tell bool from
        // float.
        item->create(route, sourceKind == 2);
        QGraphicsScene::addItem(item);
    }
    // The rubber line goes whether or not a connection came about, and connecting is reset so that
    // the next move is an ordinary one.
    takeConnectLine();
    connecting = 0;
    emit dataChanged(this);
}

// Clipboard, delete and undo -----------------------------------------------

QString GraphScene::copySelected(bool cut)
{
    // Returns the text put on the clipboard, or an empty one when nothing was copied; editCut()
    // deletes only after a copy that gave text.
    if (!model || !page)
        return QString();
    model->graphModel()->updateSequence(page);
    const QList<QGraphicsItem *> selected = selectedItems();

    // Only lists the selection: it owns nothing and is emptied before it goes.
    GraphModelBlock temp;
    temp.uuid = QUuid::createUuid();
    temp.text = QStringLiteral("Clipboard");
    int blocks = 0;
    for (QGraphicsItem *item : selected) {
        auto block = dynamic_cast<GraphBlock *>(item);
        if (block && block->block) {
            temp.addBlock(block->block);
            ++blocks;
        }
    }
    for (QGraphicsItem *item : selected) {
        auto line = dynamic_cast<GraphLine *>(item);
        if (line && line->modelLine)
            temp.pageLines.append(line->modelLine);
    }
    QString text;
    // Lines alone are not worth a copy: without a block the text stays empty and the clipboard
    // keeps what it had.
    if (blocks > 0)
        text = model->graphModel()->copy(&temp, page, cut);
    temp.children.clear();
    temp.pageLines.clear();
    if (blocks == 0)
        return QString();

    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
    return text;
}

void GraphScene::editCut()
{
    // The copy comes first because the delete takes the blocks out of the page.
    if (!copySelected(true).isEmpty())
        removeSelectedItems();
}

void GraphScene::editCopy()
{
    copySelected(false);
}

void GraphScene::editPaste()
{
    if (!model || !page)
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // paste() gets whatever text the clipboard holds, from other programs too. Only the model is
    // changed here; the new blocks get no items until the page is drawn again.
    model->graphModel()->paste(page, text);
    emit dataChanged(this);
    emit blockChanged();
}

// Deletes the selection in a fixed order: undo snapshot, selected lines, lines attached to
// selected blocks, the blocks, and last their items. The model is complete again before any signal
// goes out.
void GraphScene::removeSelectedItems()
{
    if (!model || !page) {
        emit blockChanged();
        return;
    }
    const QList<QGraphicsItem *> selected = selectedItems();
    QList<GraphLine *> lines;
    QList<GraphBlock *> blocks;
    for (QGraphicsItem *item : selected) {
        if (auto line = dynamic_cast<GraphLine *>(item))
            lines.append(line);
        else if (auto block = dynamic_cast<GraphBlock *>(item))
            blocks.append(block);
    }
    // The snapshot is taken right before the first removal: a delete that
    // removes nothing keeps the user's previous undo.
    if (!lines.isEmpty() || !blocks.isEmpty())
        model->graphModel()->saveTemp();

    // The items that go must not be pointed at any more.
    resetHighlight();
    // An unfinished connection is given up, since its source block may be among the items that go.
    connecting = 0;
    sourceBlock = nullptr;
    menuItem = nullptr;

    // Connections first, then blocks; the page's lists are walked once for
    // all of each.
    QSet<GraphModelLine *> goneLines;
    for (GraphLine *item : qAsConst(lines)) {
        if (GraphModelLine *line = item->modelLine)
            goneLines.insert(line);
    }
    // The page drops the lines while both ends are still set; only then are they disconnected.
    page->removeLines(goneLines);
    for (GraphModelLine *line : qAsConst(goneLines))
        line->disconnect();

    bool structural = false;
    GraphModelVariable *variables = model->variableModel();
    QSet<GraphModelBlock *> goneBlocks;
    // A line between two deleted blocks is listed by both; the set makes sure it is disconnected
    // once.
    QSet<GraphModelLine *> attached;
    for (GraphBlock *item : qAsConst(blocks)) {
        if (GraphModelBlock *block = item->block) {
            // Structure and user blocks, 10000 and up, affect more than this page, so updateView
            // is sent with the scene as sender further down.
            if (block->type >= 10000)
                structural = true;
            // Its connections go with it, so that no surviving block keeps
            // them and the inputs they fed take new ones.
            for (GraphModelLine *line : qAsConst(block->lines))
                attached.insert(line);
            if (variables)
                variables->removeBlock(block);
            goneBlocks.insert(block);
        }
    }
    page->removeLines(attached);
    // Done after the loop over the blocks, so that no block's list of lines changes while it is
    // being read.
    for (GraphModelLine *line : qAsConst(attached))
        line->disconnect();
    page->removeBlocks(goneBlocks);

    QSet<QGraphicsItem *> taken;
    taken.reserve(lines.size() + blocks.size());
    for (GraphLine *item : qAsConst(lines))
        taken.insert(item);
    for (GraphBlock *item : qAsConst(blocks))
        taken.insert(item);
    // The items are only taken off here and remain valid while the signals below are handled.
    takeItems(taken);

    if (!lines.isEmpty() || !blocks.isEmpty()) {
        emit dataChanged(this);
        emit enableUndoDelete(model->graphModel());
        if (variables)
            variables->clear();
        model->graphModel()->updateVariables(nullptr);
        emit structureChanged();
        if (structural)
            emit updateView(this);
        else
            emit updateView();
    }
    emit blockChanged();
}

// Block commands and context menu ----------------------------------------

GraphBlock *GraphScene::menuBlockItem() const
{
    // Looks the item up by position instead of keeping a pointer, so an item deleted since the
    // menu opened is not used. Only the topmost item counts: a line over the block gives null.
    auto item = dynamic_cast<GraphBlock *>(itemAt(menuPos));
    return item && item->block ? item : nullptr;
}

void GraphScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (debugActive)
        return;
    // Stored before the menu opens, as the slots run inside exec() and find their block through
    // it.
    menuPos = event->scenePos();
    auto item = dynamic_cast<GraphBlock *>(itemAt(menuPos));
    if (item && !item->block)
        item = nullptr;

    QMenu menu;
    // In the sequence display the menu offers a single command, and only on a block.
    if (sequenceActive()) {
        if (!item)
            return;
        menuItem = item;
        menuBlock = item->block;
        menu.addAction(tr("Hier beginnen"), this, SLOT(slotSequenceHere()));
        menu.exec(event->screenPos());
        return;
    }
    if (panning) {
        panning = false;
        return;
    }
    if (item) {
        menuBlock = item->block;
        const int type = menuBlock->type;
        // Types 907 and 908 take their text from their source, so they are offered a source to
        // connect to instead of a new name.
        if (type == 907 || type == 908)
            menu.addAction(tr("Mit Quelle verbinden"), this, SLOT(slotConnectBlock()));
        else
            menu.addAction(tr("Umbenennen"), this, SLOT(slotRenameBlock()));
        if (type >= 905 && type <= 914)
            menu.addAction(tr("Querverweise"), this, SLOT(slotCrossReference()));
        if (type == 10000)
            menu.addAction(tr("Bearbeiten"), this, SLOT(slotEditBlock()));
        // The parameters of a structure block are not offered, even when it has some.
        if (type != 10000 && hasParameters(menuBlock))
            menu.addAction(tr("Parameter"), this, SLOT(slotParameterBlock()));
    } else {
        menu.addAction(tr("Strukturblock hinzufügen"), this, SLOT(slotAddBlock()));
        if (page && page->parent)
            menu.addAction(tr("Strukturblock verlassen"), this, SLOT(slotParentBlock()));
    }
    menu.exec(event->screenPos());
}

void GraphScene::slotRenameBlock()
{
    renameBlock(menuBlockItem());
}

void GraphScene::renameBlock(GraphBlock *item)
{
    if (!item || !item->block)
        return;
    GraphModelBlock *block = item->block;
    DialogRename dialog;
    dialog.setName(block->text);
    QStringList names;
    // Only types that need a unique name give the dialog the names in use. It receives the address
    // of the list, which therefore has to last until exec() returns.
    if (needsUniqueName(block->type) && model && model->variableModel()) {
        names = model->variableModel()->existingNames();
        dialog.setExistingNames(&names);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    block->text = dialog.name().trimmed();
    if (model) {
        // The variables are brought up to date before the sinks, which take their names from them.
        model->graphModel()->updateVariables(nullptr);
        if (model->variableModel())
            model->variableModel()->updateSinkVariables();
    }
    emit dataChanged(this);
    if (block->type >= 10000)
        emit updateView(nullptr);
    else
        emit updateView();
    emit updateDimensions();
}

void GraphScene::renameBlock()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    // Renaming needs exactly one selected item; with none or several selected only the closing
    // signal is sent.
    if (selected.size() == 1) {
        auto item = dynamic_cast<GraphBlock *>(selected.first());
        if (item && item->block) {
            // A sink is named after its source.
            if (item->block->type == 907 || item->block->type == 908)
                return;
            renameBlock(item);
        }
    }
    emit blockChanged();
}

void GraphScene::slotConnectBlock()
{
    GraphBlock *item = menuBlockItem();
    if (!item || !model || !model->variableModel())
        return;
    GraphModelBlock *block = item->block;
    GraphModelVariable *variables = model->variableModel();
    DialogSelectSource dialog;
    if (block->source)
        dialog.setName(block->source->text);
    // A sink's type less 2 is the type of its sources: 907 lists the names of 905, and 908 those
    // of 906.
    QStringList lines = variables->existingNames(block->type - 2);
    dialog.setList(&lines);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Finding a source by name works because 905 and 906 are among the types whose names must be
    // unique.
    GraphModelBlock *source = variables->findBlock(dialog.name());
    // A source that went away in the meantime ties nothing.
    if (!source)
        return;
    // The id, the pointer and the shown text are set together, so all three name the same source.
    block->uuidSource = source->uuid;
    block->source = source;
    block->text = source->text;
    emit dataChanged(this);
    emit updateView();
    emit blockChanged();
}

void GraphScene::slotCommentBlock()
{
    GraphBlock *item = menuBlockItem();
    if (!item)
        return;
    GraphModelBlock *block = item->block;
    const Qox_Map<DescriptionEntry> &parameter = block->parameter;
    const QString text = parameter.value(QStringLiteral("text")).value.toString();
    const int width = parameter.value(QStringLiteral("width")).value.toInt();
    const int height = parameter.value(QStringLiteral("height")).value.toInt();
    DialogComment dialog;
    dialog.commentText = text;
    dialog.editWidth = width;
    dialog.editHeight = height;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // OK without a difference counts as no change, and the project is not marked as changed.
    if (dialog.commentText == text && dialog.editWidth == width && dialog.editHeight == height)
        return;
    emit dataChanged(this);
    storeParameter(block, QStringLiteral("text"), dialog.commentText);
    storeParameter(block, QStringLiteral("width"), dialog.editWidth);
    storeParameter(block, QStringLiteral("height"), dialog.editHeight);
}

void GraphScene::slotParameterBlock()
{
    GraphBlock *item = menuBlockItem();
    if (!item)
        return;
    GraphModelBlock *block = item->block;
    // Type 991 has a dialog of its own for its text and size and does not use the table.
    if (block->type == 991) {
        slotCommentBlock();
        return;
    }
    DialogParameter dialog;
    dialog.setProperty("debugMode", debugActive);
    GraphParameter *table = dialog.parameter();
    table->setProperty("debugMode", debugActive);
    table->slotSetModel(model);
    // Outside debugging everything can be edited. While debugging, only types below 10000 can, so
    // a user block's parameters are then just shown.
    table->setEditable(!debugActive || block->type < 10000);
    table->slotSetBlock(block);
    connect(table, &GraphParameter::setHelp, this, &GraphScene::slotSetHelp);
    const int result = dialog.exec();
    // The table sent help keys of its own while the dialog was open; this puts the help back to
    // the block.
    emit setHelp(QString::number(block->type));
    // The table writes into the block's entries as the user types, so anything but OK has to put
    // the old values back.
    if (result != QDialog::Accepted)
        table->restore();
    if (!table->wasEdited())
        return;
    // The block draws its values: it shows them as they now stand.
    if (GraphBlock *shown = findBlock(block))
        shown->update();
    if (result != QDialog::Accepted)
        return;
    // An edit that Apply already sent changed the project all the same;
    // OK sends only what Apply has not.
    emit dataChanged(this);
    table->on_saveView();
    if (debugActive && model && table->hasChanged())
        model->downloadParameter(block);
    if (block->type == 129)
        emit blockChanged();
    else if (block->type == 130)
        emit updateDimensions();
}

void GraphScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (sequenceActive())
        return;
    if (!debugActive)
        QGraphicsScene::mouseDoubleClickEvent(event);
    pressPos = event->scenePos();
    // The slots called below look for their block at menuPos, so it is set here just as a right
    // click would.
    menuPos = event->scenePos();
    QGraphicsItem *found = itemAt(menuPos);
    if (!found)
        return;
    auto item = dynamic_cast<GraphBlock *>(found);
    if (!item || !item->block)
        return;
    GraphModelBlock *block = item->block;
    // When not debugging, a double click opens a structure, picks the source of a sink, or edits
    // the parameters; a block with none of these gets a message.
    if (!debugActive) {
        if (block->type == 10000)
            emit setScenePage(block);
        else if (block->type == 907 || block->type == 908)
            slotConnectBlock();
        else if (!hasParameters(block))
            QMessageBox::information(nullptr, tr("Parameter"), tr("Dieser Block hat keine Parameter."),
                                     QMessageBox::Ok);
        else
            slotParameterBlock();
        return;
    }
    // While debugging, blocks that can be forced open the force dialog before anything else is
    // considered.
    if (dynamic_cast<GraphBlockForcing *>(item)) {
        QGraphicsScene::mouseDoubleClickEvent(event);
        forceBlock(item);
        return;
    }
    if (block->type == 10000)
        emit setScenePage(block);
    else if (hasParameters(block))
        slotParameterBlock();
}

// Lets the user fix the value of a debug block or release it. The dialog starts with the current
// state and value, and cancelling leaves both untouched.
void GraphScene::forceBlock(GraphBlock *item)
{
    GraphModelBlock *block = item->block;
    const int type = block->type;
    if (type < 953 || type > 955 || !model)
        return;
    DebugModel *debug = model->debugModel();
    const bool forced = debug->forceState(block) != 0;
    const float current = debug->value(block);
    bool accepted = false;
    bool active = false;
    float value = 0;
    if (type == 953) {
        DialogForceAnalog dialog;
        dialog.active = forced;
        dialog.value = current;
        accepted = dialog.exec() == QDialog::Accepted;
        active = dialog.active;
        value = dialog.value;
    } else if (type == 954) {
        DialogForceDigital dialog;
        dialog.active = forced;
        // Carries the low 32 bits over as a signed number: -1 stays -1, and 3000000000 becomes
        // -1294967296. Going through unsigned types keeps the bit pattern.
        dialog.value = qint32(quint32(quint64(truncatedValue(current))));
        accepted = dialog.exec() == QDialog::Accepted;
        active = dialog.active;
        value = float(dialog.value);
    } else {
        DialogForceDigital1 dialog;
        dialog.active = forced;
        // Only bit 0 counts for a single signal, so 3 starts the dialog with 1.
        dialog.value = qint32(quint32(quint64(truncatedValue(current))) & 1);
        accepted = dialog.exec() == QDialog::Accepted;
        active = dialog.active;
        value = float(dialog.value);
    }
    clearSelection();
    if (!accepted)
        return;
    // Forcing writes the state and the value; releasing drops only the state and does not touch
    // the value.
    if (active) {
        debug->setForceState(block, 1);
        debug->setValue(block, value);
    } else {
        debug->setForceState(block, 0);
    }
}

// Printing -----------------------------------------------------------------

namespace {

// The heading of a printed sheet, passed with printerNewPage; the receiver finds the entries by
// these two keys.
QVariant sheetData(const QString &path, const QString &name)
{
    QVariantMap map;
    map.insert(QStringLiteral("BlockPath"), path);
    map.insert(QStringLiteral("BlockName"), name);
    return map;
}

// Whether the structure block at `start` has blocks of its own in the list.
bool hasOwnBlocks(const QList<GraphModelBlock *> &list, int start)
{
    // The list is a flattened tree: a type 10000 entry opens a level and a null entry closes it.
    // In S1, S2, b, null, c, null the block b lies at level 2 and belongs to S2, while c at level
    // 1 belongs to S1, so the answer for S1 is true. Without c the level falls to 0 and the answer
    // is false.
    int level = 0;
    for (int i = start; i < list.size(); ++i) {
        const GraphModelBlock *entry = list.at(i);
        if (!entry) {
            if (--level < 1)
                return false;
        } else if (entry->type == 10000) {
            ++level;
        } else if (level == 1) {
            return true;
        }
    }
    return false;
}

} // namespace

QString GraphScene::blockPath(const GraphModelBlock *block)
{
    QStringList texts;
    // Walks up to the root and puts each name in front, so the path reads from the outermost block
    // down to this one.
    for (; block; block = block->parent)
        texts.prepend(block->text);
    return texts.join(QLatin1Char('\\'));
}

// Prints first the drawings, one sheet per block, then the parameter lists as running text.
// Starting a sheet is left to the receiver of printerNewPage.
void GraphScene::print(QPainter *painter, QList<GraphModelBlock *> graphBlockList,
                       QList<GraphModelBlock *> parameterBlockList)
{
    if (!painter)
        return;
    const QFontMetrics metrics = painter->fontMetrics();
    // The line height is that of a text with both an umlaut and a descender, plus a tenth: 20
    // becomes 22.
    const int L = metrics.boundingRect(QStringLiteral("Äy")).height() * 110 / 100;
    // The painter must come with a clip set, as this rectangle is the printable area; without one
    // Qt returns an empty rectangle. One line is kept free at its top.
    QRectF pageArea = painter->clipBoundingRect();
    pageArea.setTop(pageArea.top() + L);
    const QTextOption option(Qt::AlignLeft | Qt::AlignTop);

    for (GraphModelBlock *block : qAsConst(graphBlockList)) {
        if (!block)
            continue;
        emit printerNewPage(sheetData(blockPath(block), block->text));
        GraphScene pageScene;
        // Set directly and not through slotSetModel(), so the temporary scene is not connected to
        // the model's signals.
        pageScene.model = model;
        pageScene.setSceneRect(0, 0, 2000, 2000);
        pageScene.itemsToScene(block);
        const QRectF source = pageScene.itemsBoundingRect();
        // A page without items starts its sheet but has nothing to scale.
        if (source.width() <= 0 || source.height() <= 0)
            continue;
        // Large drawings are shrunk to the page and small ones keep their size; none is enlarged.
        QSizeF target = pageArea.size();
        if (source.width() < pageArea.width() && source.height() < pageArea.height())
            target = source.size();
        // Trims the target to the drawing's proportions. A 2000 by 1000 drawing on a 1000 by 700
        // page has ratio 2 against 1.43, so the width stays 1000 and the height becomes 500.
        const double sourceRatio = source.width() / source.height();
        if (target.width() / target.height() > sourceRatio)
            target.setWidth(target.height() * sourceRatio);
        else
            target.setHeight(target.width() / sourceRatio);
        const QRectF targetRect(pageArea.left() + pageArea.width() / 2 - target.width() / 2,
                                pageArea.top() + pageArea.height() / 2 - target.height() / 2,
                                target.width(), target.height());
        pageScene.render(painter, targetRect, source, Qt::KeepAspectRatio);
    }

    QRectF area = pageArea;
    QString path;
    QString name;
    // Where the value column starts, as a share of the page width: further left on a wide page
    // than on a tall one.
    const double share = pageArea.width() > pageArea.height() ? 0.30 : 0.42;
    // The lambda sees path, name and area by reference, so each sheet carries the heading in force
    // when it is called.
    auto newSheet = [&]() {
        emit printerNewPage(sheetData(path, name));
        area = pageArea;
    };
    // Moving the top edge down makes the height of area the space still left on the sheet; the
    // tests below rely on that.
    auto nextLine = [&]() { area.setTop(area.top() + L); };

    for (int i = 0; i < parameterBlockList.size(); ++i) {
        GraphModelBlock *entry = parameterBlockList.at(i);
        // The null entries that close a level print nothing; they matter to hasOwnBlocks() only.
        if (!entry)
            continue;
        if (entry->type == 10000) {
            name = entry->text;
            path = blockPath(entry);
            // A structure that holds nothing but further structures gets no sheet, as there would
            // be nothing to list on it.
            if (hasOwnBlocks(parameterBlockList, i))
                newSheet();
            continue;
        }
        // Asks for three lines, so a block's name does not end up alone at the foot of a sheet.
        if (area.height() < 3 * L)
            newSheet();
        painter->drawText(area, entry->text, option);
        nextLine();
        const Qox_Map<DescriptionEntry> &parameters = entry->parameter;
        for (const DescriptionEntry &parameter : parameters.valueList) {
            if (!parameter.visible)
                continue;
            if (area.height() < L) {
                emit printerNewPage(sheetData(path, name));
                area = painter->clipBoundingRect();
            }
            const QString label = parameter.dataType == QLatin1String("header")
                                      ? QStringLiteral("<<< ") + parameter.toolText + QStringLiteral(" >>>")
                                      : parameter.toolText;
            painter->drawText(QRectF(area.left() + L, area.top(), area.width() - L, area.height()), label, option);
            // The value starts at the common column unless the label is too long for it. On a wide
            // page of 1000 with a line height of 22, a label of 200 needs 244 and the value starts
            // at 300; a label of 280 pushes its own value to 324.
            const double c = std::max<double>(metrics.horizontalAdvance(parameter.toolText) + 2 * L,
                                              share * pageArea.width());
            const QString value = model ? model->parameterValueText(parameter) : parameter.value.toString();
            painter->drawText(QRectF(area.left() + c, area.top(), area.width() - c, area.height()), value, option);
            nextLine();
        }
        // Leaves an empty line between one block and the next.
        nextLine();
    }
}
