/*
 * Mirrors the project's screen list as rows under one folder and turns a change of the current row
 * into setScreen and setBlock signals. Two hashes tie rows and screens together in both
 * directions; they are filled and cleared along with the rows. Commands change the model, bring
 * the rows up to date from it and report through dataChanged. A rebuild replaces all rows but
 * leaves m_screen alone, so that the current screen can be selected again afterwards.
 */
#include "hmitree.h"

#include "graphsignalbus.h"
#include "hmidialogrename.h"

#include "hmimodel.h"
#include "hmimodelblock.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>

namespace {

// The folder row carries 1 under this role; screen rows nothing.
const int FolderRole = Qt::UserRole + 1;
const QString NameKey = QStringLiteral("name");

} // namespace

HmiTree::HmiTree(QWidget *parent)
    : QTreeView(parent)
    , m_items(new QStandardItemModel(0, 1, this))
{
    setModel(m_items);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);

    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &HmiTree::slotItemSelected);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
}

// Rows -------------------------------------------------------------------

QString HmiTree::rowText(const HmiModelBlock *screen) const
{
    const QString name = screen->itemValue(NameKey).toString();
    // The mark is part of the row text only, so the stored name and the rename dialog stay without
    // it.
    return screen->startFlag ? name + tr(" (Startbildschirm)") : name;
}

HmiModelBlock *HmiTree::screenAt(const QModelIndex &index) const
{
    // Null for the folder row and for an invalid index, which has no item and so no entry in the
    // hash.
    return m_screenOf.value(m_items->itemFromIndex(index));
}

// A reset of the item model: the view and its selection forget the rows
// without reporting a change of the current row.
void HmiTree::clearRows()
{
    // The hashes hold plain pointers to items that m_items->clear() deletes, so they are emptied
    // first. That call also drops the column, which is then set again.
    m_rowOf.clear();
    m_screenOf.clear();
    m_contextIndex = QModelIndex();
    m_items->clear();
    m_items->setColumnCount(1);
}

void HmiTree::addChilds()
{
    clearRows();
    auto *folder = new QStandardItem(tr("Bildschirmseiten"));
    folder->setEditable(false);
    folder->setData(1, FolderRole);
    m_items->appendRow(folder);
    if (m_model) {
        HmiModel *hmi = m_model->hmiModel();
        // Must run before the rows are made, as rowText reads startFlag.
        hmi->updateStartFlags();
        for (HmiModelBlock *screen : hmi->screenList()) {
            auto *item = new QStandardItem(rowText(screen));
            item->setEditable(false);
            folder->appendRow(item);
            m_rowOf.insert(screen, item);
            m_screenOf.insert(item, screen);
        }
    }
    expand(folder->index());
}

// Changes the texts in place, so that selection and current row survive, unlike with addChilds.
void HmiTree::updateChilds()
{
    if (m_model)
        m_model->hmiModel()->updateStartFlags();
    for (auto it = m_rowOf.constBegin(); it != m_rowOf.constEnd(); ++it)
        it.value()->setText(rowText(it.key()));
}

// Current screen ---------------------------------------------------------

void HmiTree::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    // An invalid index, as when slotSetScreen takes the current row away, has no item and leaves
    // m_screen as it was.
    QStandardItem *item = m_items->itemFromIndex(current);
    if (!item)
        return;
    // Null for the folder row: the receivers of setScreen then get no screen, and setBlock hands
    // on the settings. For a screen the number counts from 1, so the third one, in row 2, gets 3.
    HmiModelBlock *screen = m_screenOf.value(item);
    m_screen = screen;
    // The element list shows the number in its screen row.
    if (screen && current.parent().isValid())
        screen->screenNumber = current.row() + 1;
    emit setScreen(screen);
    if (m_model && item->data(FolderRole).toInt() == 1)
        emit setBlock(m_model->hmiModel()->settingsBlock());
    else
        emit setBlock(nullptr);
}

void HmiTree::selectScreen(HmiModelBlock *screen)
{
    QStandardItem *item = m_rowOf.value(screen);
    if (!item)
        return;
    m_screen = screen;
    selectionModel()->clearSelection();
    selectionModel()->select(item->index(), QItemSelectionModel::Select);
    setCurrentIndex(item->index());
    // If the row was current already, setCurrentIndex reports no change and slotItemSelected does
    // not run, so the signal is sent here too. After a real change it goes out twice.
    emit setScreen(screen);
}

void HmiTree::slotSetScreen(HmiModelBlock *screenBlock)
{
    // A screen without a row clears the selection. Otherwise setScreen is sent only through
    // slotItemSelected, when the row really changes.
    QStandardItem *item = m_rowOf.value(screenBlock);
    if (!item) {
        selectionModel()->clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(item->index());
}

void HmiTree::slotSetModel(ProjectModel *model)
{
    m_model = model;
    m_screen = nullptr;
    clearRows();
    // Without a model the tree stays empty, without even the folder row.
    if (!m_model)
        return;
    addChilds();
    const QList<HmiModelBlock *> &screens = m_model->hmiModel()->screenList();
    if (!screens.isEmpty())
        selectScreen(screens.first());
}

void HmiTree::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_model)
        return;
    addChilds();
    // m_screen serves only as a key here: if it is null or no longer in the list, no row is found
    // and nothing is selected.
    selectScreen(m_screen);
}

void HmiTree::slotClearScene()
{
    m_screen = nullptr;
    clearRows();
}

// The tree and through its setScreen the scene are rebuilt whenever the
// tree comes into sight.
void HmiTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    slotUpdateView(nullptr);
}

// Keys and menus ---------------------------------------------------------

void HmiTree::keyPressEvent(QKeyEvent *event)
{
    // F2 works on the current row, the menu commands on the clicked row in m_contextIndex.
    if (event->key() == Qt::Key_F2) {
        renameScreen(screenAt(currentIndex()));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void HmiTree::contextMenuEvent(QContextMenuEvent *event)
{
    // The folder and the empty area below the rows both give no screen and so offer only adding.
    m_contextIndex = indexAt(event->pos());
    QMenu menu;
    if (screenAt(m_contextIndex)) {
        menu.addAction(tr("Startbildschirm"), this, &HmiTree::slotStartScreen);
        menu.addAction(tr("Umbennen"), this, &HmiTree::slotRenameScreen);
        menu.addAction(tr("Löschen"), this, &HmiTree::slotRemoveScreen);
    } else {
        menu.addAction(tr("Bildschirm hinzufügen"), this, &HmiTree::slotAddScreen);
    }
    menu.exec(event->globalPos());
}

// Screen commands --------------------------------------------------------

void HmiTree::slotAddScreen()
{
    if (!m_model)
        return;
    HmiModel *hmi = m_model->hmiModel();
    auto *screen = new HmiModelBlock(HmiModelBlock::Screen);
    // HmiScene looks up the background picture in this map, so the screen needs it before it is
    // shown.
    screen->pictureMap = hmi->pictureMap();
    // The default name holds a place for the screen's number.
    const QString name = screen->itemValue(NameKey).toString().arg(hmi->screenList().size() + 1);
    // With two screens in the list the new one gets number 3; the size was read before
    // appendScreen, hence the added 1.
    screen->setItemValue(NameKey, name);
    hmi->appendScreen(screen);
    hmi->updateStartFlags();
    emit dataChanged(this);
    // The rebuild creates the new screen's row, without which selectScreen would do nothing.
    slotUpdateView(nullptr);
    selectScreen(screen);
}

void HmiTree::slotRemoveScreen()
{
    HmiModelBlock *screen = screenAt(m_contextIndex);
    // Without a screen there is nothing to undo: an undo point taken now
    // would replace the one of the last real removal.
    if (!screen || !m_model)
        return;
    HmiModel *hmi = m_model->hmiModel();
    hmi->saveTemp();
    hmi->removeScreen(screen);
    // Drops the removed screen from the hashes. m_screen may still point to it until the branches
    // below replace it, so it must not be used in between.
    addChilds();
    if (!hmi->screenList().isEmpty()) {
        selectScreen(hmi->screenList().first());
    } else {
        // The view, the element list and the property editor let go of the
        // removed screen.
        m_screen = nullptr;
        emit setScreen(nullptr);
        emit setBlock(nullptr);
    }
    emit dataChanged(this);
    emit enableUndoDelete(hmi);
    emit blockChanged();
}

void HmiTree::slotRenameScreen()
{
    renameScreen(screenAt(m_contextIndex));
}

void HmiTree::renameScreen(HmiModelBlock *screen)
{
    if (!screen)
        return;
    DialogRename dialog(this);
    dialog.setName(screen->itemValue(NameKey).toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Names need not be unique; a blank one changes nothing.
    const QString name = dialog.name().trimmed();
    if (name.isEmpty())
        return;
    screen->setItemValue(NameKey, name);
    // Selects the current screen again, which need not be the renamed one.
    slotUpdateView(nullptr);
    emit dataChanged(this);
    emit blockChanged();
}

void HmiTree::slotStartScreen()
{
    HmiModelBlock *screen = screenAt(m_contextIndex);
    if (!screen || !m_model)
        return;
    m_model->hmiModel()->setStartFlag(screen);
    // All rows are relabelled, because the mark may also have to leave another row.
    updateChilds();
    // The device's first screen is part of the project.
    emit dataChanged(this);
}
