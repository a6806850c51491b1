/*
 * Offers the block types of the simulation's libraries and of the project's user library in one
 * tree, from which they are dragged as text, and drives adding, editing and deleting user blocks.
 * build puts the device libraries in the first top row and the user library, if enabled, after
 * them; selectBlock and addLibrary rely on that order. Block entries carry their type number,
 * which dragging, help and the menu read. contextMenuEvent notes that number in selectedType, and
 * the menu's slots look the definition up by it. Starting and ending an edit both work by emitting
 * setRootBlock.
 */
#include "graphtree.h"

#include "dialogparameterselect.h"
#include "dialogrename.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphsignalbus.h"
#include "graphview.h"
#include "projectmodel.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QUuid>

namespace {

const int TypeRole = Qt::UserRole + 1;
// Types up to 9999 are library blocks, 10000 is the structure block and also marks the user
// library's heading, and greater types are user blocks.
const int LastLibraryType = 9999;
const int UserLibraryType = 10000;

QStandardItem *newEntry(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QStandardItem *newEntry(const QString &text, int type)
{
    QStandardItem *item = newEntry(text);
    item->setData(type, TypeRole);
    return item;
}

} // namespace

// These switches are static, so all trees share them, and readSwitches must set them before build
// filters the lists.
bool GraphTree::hideContr = false;
bool GraphTree::hideProg = false;
bool GraphTree::hideOldContr = false;
bool GraphTree::hideValueRecorder = false;
bool GraphTree::hideProg3 = false;
bool GraphTree::hideRtuMaster = false;

GraphTree::GraphTree(QWidget *parent)
    : QTreeView(parent)
{
    itemModel = new QStandardItemModel(0, 1, this);
    setModel(itemModel);
    setAcceptDrops(true);
    setHeaderHidden(true);
    if (!ZebCommonLib::isCurveDesignerInstalled())
        hideProg3 = true;

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &GraphTree::slotItemSelected);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

QString GraphTree::dragText(int type)
{
    return QStringLiteral("%1#%2").arg(GraphView::dragTag()).arg(type);
}

void GraphTree::readSwitches()
{
    hideContr = !ZebCommonLib::hasFunctionality(QStringLiteral("EnableContr"), true);
    hideProg = !ZebCommonLib::hasFunctionality(QStringLiteral("EnableProfiler"), true);
    hideOldContr = !ZebCommonLib::hasFunctionality(QStringLiteral("EnableOldContr"), false);
    hideValueRecorder = !ZebCommonLib::hasFunctionality(QStringLiteral("EnableValueRecorder"), true);
    // These two only ever hide: an installation without the program or the
    // port keeps them hidden whatever a later project's settings say.
    if (!ZebCommonLib::hasFunctionality(QStringLiteral("EnableCurveDesigner"), true))
        hideProg3 = true;
    if (!ZebCommonLib::hasFunctionality(QStringLiteral("EnableRtuMaster"), true))
        hideRtuMaster = true;
}

void GraphTree::slotSetModel(ProjectModel *m)
{
    // Ending the edit first keeps the editing colour and flag from passing to the next model.
    slotEndEditLibrary();
    readSwitches();
    model = m;
    build();
    // The view and the page tree forget the root on every model change (the
    // model remakes it on clear and read): they get the new one from here.
    if (m)
        emit setRootBlock(m->rootBlock());
}

void GraphTree::slotUpdateView(QObject *sender)
{
    if (sender == this || !isVisible() || !model)
        return;
    build();
}

void GraphTree::build()
{
    itemModel->clear();
    itemModel->setColumnCount(1);
    if (!model)
        return;
    addChilds(itemModel->invisibleRootItem());
    addUserLibrary(itemModel->invisibleRootItem());
}

void GraphTree::addChilds(QStandardItem *parent)
{
    QList<QStringList> libraries;
    Simulation *simulation = model ? model->simulation() : nullptr;
    if (simulation) {
        const int count = simulation->databaseCount();
        for (int d = 0; d < count; ++d)
            libraries.append(simulation->getLibraryList(d, model->languageIndex()));
    }
    addChilds(parent, libraries);
}

bool GraphTree::blockHidden(const QString &name, const QStringList &internalList) const
{
    // Disabling is tested first and wins over any enabling. The internal list is held in upper
    // case, hence the toUpper below, while the key of a setting takes the name as it is written.
    if (ZebCommonLib::hasFunctionality(QStringLiteral("DisableBlock") + name, false))
        return true;
    if (internalList.contains(name.toUpper())
        && !ZebCommonLib::hasFunctionality(QStringLiteral("EnableBlock") + name, false))
        return true;
    if (hideOldContr && (name == QLatin1String("CONTRS") || name == QLatin1String("PLANT")))
        return true;
    if (hideValueRecorder
        && (name == QLatin1String("LOGFILE") || name == QLatin1String("ALOGDATA") || name == QLatin1String("DLOGDATA")))
        return true;
    if (name == QLatin1String("FASTPWM"))
        return true;
    if (hideProg3 && name == QLatin1String("PROG3"))
        return true;
    return hideRtuMaster && (name == QLatin1String("PORT_SERIAL_X_C3") || name == QLatin1String("PORT_SERIAL_X_C4"));
}

// Reads each list line by line; the number of fields tells the kind of line. The lines "M|Math",
// "7|ABS|Betrag" and "end" open the group Math, put the entry "ABS - Betrag" of type 7 into it and
// close the group again. The current group, the stack and the skip depth run on from one library
// to the next, so a list has to close the groups it opens.
void GraphTree::addChilds(QStandardItem *parent, const QList<QStringList> &libraries)
{
    QStandardItem *devices = newEntry(tr("Gerätebibliotheken"));
    parent->appendRow(devices);
    expand(devices->index());
    QStandardItem *current = devices;
    // The entries that open groups were appended to. An end line without
    // an open group is ignored: it must not carry later entries out of the
    // device libraries.
    QList<QStandardItem *> stack;

    const QStringList internalList =
        qApp->property("internalBlockList").toString().toUpper().split(QLatin1Char(','));
    // One map for every library and level: a key that comes again continues
    // the group made for it first.
    QHash<QString, QStandardItem *> groups;
    // Depth inside a skipped group: a group nested in it stays hidden, and
    // its end line does not end the skipping of the outer one.
    int skipping = 0;

    for (int library = 0; library < libraries.size(); ++library) {
        const QStringList &lines = libraries.at(library);
        for (int number = 0; number < lines.size(); ++number) {
            const QStringList fields = lines.at(number).split(QLatin1Char('|'));
            switch (fields.size()) {
            // An empty line counts as an end line too, since split returns one empty field for it.
            case 1: // end line
                // A hidden group with one group nested in it counts 1, 2, then 1 and 0 at the two
                // end lines; entries are taken again from 0.
                if (skipping > 0)
                    --skipping;
                else if (!stack.isEmpty())
                    current = stack.takeLast();
                break;
            case 2: { // group line: key, title
                if (skipping > 0) {
                    ++skipping;
                    break;
                }
                const QString &key = fields.at(0);
                if (key == QLatin1String("HIDDEN") || key == QLatin1String("SYSTEM")
                    || (hideContr && key == QLatin1String("CONTR")) || (hideProg && key == QLatin1String("PROG"))) {
                    skipping = 1;
                    break;
                }
                // A known key reuses its group where it first stood, and the new title is ignored.
                QStandardItem *group = groups.value(key);
                if (!group) {
                    group = newEntry(fields.at(1));
                    current->appendRow(group);
                    collapse(group->index());
                    groups.insert(key, group);
                }
                // The stack keeps the place the reading came from, not the group's parent: a group
                // continued from elsewhere returns to that place at its end line.
                stack.append(current);
                current = group;
                break;
            }
            case 3: { // block line: type, block name, title
                if (skipping > 0 || blockHidden(fields.at(1), internalList))
                    break;
                // The lists come from plug-ins: a library block or the
                // structure block, never a user block, which only the
                // project defines (the menu and the drop would take it for one).
                bool ok = false;
                const int type = fields.at(0).toInt(&ok);
                // So 10000 is accepted, while 0, 10001 and text that is no number are reported and
                // left out.
                if (!ok || type < 1 || type > UserLibraryType) {
                    qWarning("### block library %d, list line %d: block type \"%s\" is not one of 1 to %d, "
                             "left out",
                             library, number + 1, qPrintable(fields.at(0)), UserLibraryType);
                    break;
                }
                // Passing both texts in one arg call keeps a percent sign with a digit in the
                // block name from being taken as a place marker.
                current->appendRow(newEntry(QStringLiteral("%1 - %2").arg(fields.at(1), fields.at(2)), type));
                break;
            }
            default: // head line and anything else
                break;
            }
        }
    }
}

void GraphTree::addUserLibrary(QStandardItem *parent)
{
    if (!model || !model->userLibraryEnabled())
        return;
    GraphModelBlock *library = model->libraryRootBlock();
    if (!library)
        return;
    QStandardItem *entry = newEntry(library->text, UserLibraryType);
    parent->appendRow(entry);
    expand(entry->index());
    for (GraphModelBlock *block : qAsConst(library->children))
        entry->appendRow(newEntry(block->text, block->type));
}

void GraphTree::addLibrary(GraphModelBlock *block)
{
    // Takes the last top row for the user library, which build appends last. An empty tree has no
    // such row and is rebuilt instead.
    QStandardItem *library = itemModel->item(itemModel->rowCount() - 1);
    if (!library) {
        slotUpdateView(nullptr);
        return;
    }
    QStandardItem *entry = newEntry(block->text, block->type);
    library->appendRow(entry);
    scrollTo(entry->index(), QAbstractItemView::EnsureVisible);
}

// Types above 9999 are sought under the second top row, others under the first, and just among the
// direct children. Without a match the selection stays cleared.
void GraphTree::selectBlock(int type)
{
    clearSelection();
    QStandardItem *top = itemModel->item(type > LastLibraryType ? 1 : 0);
    if (!top)
        return;
    for (int row = 0; row < top->rowCount(); ++row) {
        QStandardItem *child = top->child(row);
        const QVariant value = child->data(TypeRole);
        if (value.isValid() && value.toInt() == type) {
            setCurrentIndex(child->index());
            selectionModel()->select(child->index(), QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

void GraphTree::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    const QString ident = current.data(TypeRole).toString();
    emit setParentNode(ident);
    emit setHelp(ident);
}

void GraphTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        // 0 keeps mouseMoveEvent from dragging; it is free for this because block types from the
        // lists start at 1.
        pressedType = 0;
        return;
    }
    pressedType = index.data(TypeRole).toInt();
    // Pressing the entry that is already current changes no index, so slotItemSelected would not
    // run; the help is asked for here.
    emit setHelp(index.data(TypeRole).toString());
}

void GraphTree::mouseMoveEvent(QMouseEvent *event)
{
    // Every move with the button held drags: no distance to cover first.
    if (!(event->buttons() & Qt::LeftButton) || pressedType == 0)
        return;
    // The drag takes ownership of the mime data, and Qt deletes the drag itself when it has ended,
    // so neither is deleted here.
    auto *mime = new QMimeData;
    mime->setText(dragText(pressedType));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void GraphTree::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The slots run from the menu and take no argument, so the entry's index and type have to be
    // noted before it opens.
    contextIndex = index;
    if (!index.isValid())
        return;
    selectedType = index.data(TypeRole).toInt();
    if (selectedType <= LastLibraryType)
        return;
    QMenu menu(this);
    if (selectedType == UserLibraryType) {
        if (editingLibrary)
            menu.addAction(tr("Bearbeiten beenden"), this, &GraphTree::slotEndEditLibrary);
        else
            menu.addAction(tr("Block hinzufügen"), this, &GraphTree::slotAddLibrary);
    } else {
        menu.addAction(tr("Umbenennen"), this, &GraphTree::slotRenameLibrary);
        menu.addAction(tr("Löschen"), this, &GraphTree::slotDeleteLibrary);
        menu.addAction(tr("Bearbeiten"), this, &GraphTree::slotEditLibrary);
        menu.addAction(tr("Parameter bearbeiten"), this, &GraphTree::slotEditParameter);
    }
    menu.exec(event->globalPos());
}

void GraphTree::slotAddLibrary()
{
    if (!model)
        return;
    auto *block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    // The model has to register the block first: the type it returns is what slotEditLibrary looks
    // up. addLibrary must then have made the entry before selectBlock can find it.
    selectedType = model->graphModel()->addLibrary(block);
    addLibrary(block);
    slotEditLibrary();
    selectBlock(selectedType);
    editingLibrary = true;
    emit setParentNode(QString::number(selectedType));
    emit dataChanged(this);
}

void GraphTree::slotEditLibrary()
{
    if (!model)
        return;
    QColor color(255, 204, 204);
    emit setBackgroundColor(color);
    editingLibrary = true;
    // A root above type 10000 makes the page tree start at the definition instead of the project.
    emit setRootBlock(model->graphModel()->userBlock(selectedType));
}

void GraphTree::slotEndEditLibrary()
{
    QColor color(255, 255, 204);
    emit setBackgroundColor(color);
    editingLibrary = false;
    if (model)
        emit setRootBlock(model->rootBlock());
}

void GraphTree::slotRenameLibrary()
{
    GraphModelBlock *definition = model ? model->graphModel()->userBlock(selectedType) : nullptr;
    if (!definition)
        return;
    DialogRename dialog(this);
    dialog.setName(definition->text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    definition->text = dialog.name().trimmed();
    if (QStandardItem *entry = itemModel->itemFromIndex(contextIndex))
        entry->setText(definition->text);
    emit dataChanged(this);
}

void GraphTree::slotDeleteLibrary()
{
    if (!model)
        return;
    GraphModel *graph = model->graphModel();
    GraphModelBlock *definition = graph->userBlock(selectedType);
    if (!definition)
        return;
    const int type = selectedType;
    GraphModelBlock *library = model->libraryRootBlock();
    // The definition is itself a child of the library, so a count of 1 is normal and 2 means
    // another use there.
    const int inLibrary = library->countChildsByType(type);
    // While user blocks are shown resolved, their instances stand in the
    // program as structure blocks: they still need the definition.
    int inProgram = model->rootBlock() ? model->rootBlock()->countChildsByType(type) : 0;
    // With type 10003, no child of that type in the program and the resolved types 10003, 10001
    // and 10003, inProgram becomes 2 and the delete is refused.
    for (const int resolved : graph->resolvedTypes())
        inProgram += resolved == type ? 1 : 0;
    if (inProgram > 0 || inLibrary > 1) {
        QMessageBox::information(this, tr("Fehler"),
                                 tr("Der Block kann nicht gelöscht werden, weil er noch verwendet wird."),
                                 QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(this, tr("Löschen"), tr("Soll der Block wirklich gelöscht werden?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The snapshot only now: a refused or cancelled delete keeps the undo
    // step the user had.
    graph->saveTemp();
    library->removeBlock(definition);
    // The deleted definition may be the root being shown, so the receivers are sent back to the
    // project's root before the tree is rebuilt without the entry.
    slotEndEditLibrary();
    slotUpdateView(nullptr);
    emit dataChanged(this);
    emit enableUndoDelete(graph);
}

void GraphTree::slotEditParameter()
{
    if (!model)
        return;
    GraphModelBlock *definition = model->graphModel()->userBlock(selectedType);
    if (!definition)
        return;
    DialogParameterSelect dialog(this);
    dialog.model = model;
    // The dialog gets the definition from the library, not an instance in the program, and a
    // cancel announces no change.
    dialog.block = definition;
    if (dialog.exec() == QDialog::Accepted)
        emit dataChanged(this);
}
