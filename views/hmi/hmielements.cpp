#include "hmielements.h"

#include "graphsignalbus.h"
#include "hmiblock.h"
#include "hmiscene.h"
#include "qoxstandarditemmodel.h"

#include "hmimodel.h"
#include "hmimodelblock.h"
#include "projectmodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QVector>

namespace {

const int BlockRole = Qt::UserRole + 2;
const QString ElementCountChanged = QStringLiteral("hmiElementCountChanged");
const QString SelectionChanged = QStringLiteral("hmiSelectionChanged");

} // namespace

HmiElements::HmiElements(QWidget *parent)
    : QTableView(parent)
    , m_items(new QoxStandardItemModel(0, 2, this))
{
    m_items->setColumnName(0, QStringLiteral("Name"));
    m_items->setColumnName(1, QStringLiteral("Type"));
    m_items->setHorizontalHeaderLabels({tr("Name"), tr("Typ")});
    setModel(m_items);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Qt keeps rows at least as high as the header's font needs.
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(20);

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    // The scene's selection and added or removed elements arrive as notes.
    GraphSignalBus::connect(app, SIGNAL(notify(QObject*,QString,QVariantList)), this,
                            SLOT(slotNotify(QObject*,QString,QVariantList)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(clearScene()), this, SLOT(slotClearScene()));
}

// Rows -------------------------------------------------------------------

HmiModelBlock *HmiElements::rowBlock(int row) const
{
    return static_cast<HmiModelBlock *>(m_items->index(row, 0).data(BlockRole).value<void *>());
}

QList<int> HmiElements::selectedRowNumbers() const
{
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Blocks are read only while a screen is current: without one the rows may
// still point into a project that is gone.
QList<HmiModelBlock *> HmiElements::selectedBlocks() const
{
    QList<HmiModelBlock *> blocks;
    if (!m_screen)
        return blocks;
    for (int row : selectedRowNumbers()) {
        if (HmiModelBlock *block = rowBlock(row))
            blocks.append(block);
    }
    return blocks;
}

int HmiElements::elementCount() const
{
    return m_screen ? m_screen->children().size() : 0;
}

void HmiElements::writeRow(int row, HmiModelBlock *block, const QString &type)
{
    const QModelIndex name = m_items->index(row, 0);
    const QModelIndex typeCell = m_items->index(row, 1);
    m_items->setData(name, block->itemValue(QStringLiteral("name")).toString(), Qt::EditRole);
    m_items->setData(name, QVariant::fromValue(static_cast<void *>(block)), BlockRole);
    m_items->setData(typeCell, type, Qt::EditRole);
    m_items->setItemState(name, 0);
    m_items->setItemState(typeCell, 0);
}

void HmiElements::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_items->index(row, 0), m_items->index(row, m_items->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Model and screen -------------------------------------------------------

void HmiElements::slotSetModel(ProjectModel *model)
{
    m_screen = nullptr;
    m_model = model;
    if (!m_model) {
        // Nothing left to show: the rows would name a project that is gone.
        m_items->removeRows(0, m_items->rowCount());
        return;
    }
    const QList<HmiModelBlock *> &screens = m_model->hmiModel()->screenList();
    slotSetScreen(screens.isEmpty() ? nullptr : screens.first());
}

void HmiElements::slotSetScreen(HmiModelBlock *screen)
{
    m_screen = screen;
    clearSelection();
    slotUpdateView(nullptr);
}

void HmiElements::slotSetScene(HmiScene *scene)
{
    m_scene = scene;
}

void HmiElements::slotClearScene()
{
    m_screen = nullptr;
    m_items->removeRows(0, m_items->rowCount());
}

// The same number of elements only refreshes the cells, which keeps the
// selection; another number rebuilds the rows.
void HmiElements::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_model)
        return;
    if (!m_screen) {
        m_items->removeRows(0, m_items->rowCount());
        return;
    }
    const int count = elementCount();
    if (count == m_count) {
        if (m_items->rowCount() != count + 1)
            m_items->setRowCount(count + 1);
    } else {
        m_count = count;
        m_items->removeRows(0, m_items->rowCount());
        m_items->setRowCount(count + 1);
    }
    const QString screenType = m_screen->screenNumber > 0
                                   ? QStringLiteral("%1 (%2)").arg(tr("Bildschirm")).arg(m_screen->screenNumber)
                                   : tr("Bildschirm");
    writeRow(0, m_screen, screenType);
    const QList<HmiModelBlock *> &elements = m_screen->children();
    for (int i = 0; i < count; ++i)
        writeRow(i + 1, elements.at(i), elements.at(i)->typeCaption());
}

void HmiElements::slotNotify(QObject *, QString command, QVariantList)
{
    if (command == ElementCountChanged)
        slotUpdateView(nullptr);
    else if (command == SelectionChanged)
        slotSelectionChanged();
}

// Selection --------------------------------------------------------------

// From the scene; a list the user works in keeps its own selection.
void HmiElements::slotSelectionChanged()
{
    if (hasFocus() || !m_screen || m_toScene)
        return;
    if (m_items->rowCount() != elementCount() + 1)
        slotUpdateView(nullptr);
    QSet<HmiModelBlock *> selected;
    if (m_scene) {
        const QList<QGraphicsItem *> items = m_scene->selectedItems();
        for (QGraphicsItem *item : items) {
            if (auto *block = dynamic_cast<HmiBlock *>(item))
                selected.insert(block->element());
        }
    }
    QList<int> rows;
    for (int row = 1; row < m_items->rowCount(); ++row) {
        if (selected.contains(rowBlock(row)))
            rows.append(row);
    }
    selectRows(rows);
}

void HmiElements::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_scene)
        return;
    const QList<HmiModelBlock *> blocks = selectedBlocks();
    emit setBlock(blocks.size() == 1 ? blocks.first() : nullptr);
    if (m_screen && (hasFocus() || m_outside))
        selectInScene(blocks);
}

void HmiElements::selectInScene(const QList<HmiModelBlock *> &elements)
{
    if (!m_scene)
        return;
    // The scene reports each change back as a note: the list already holds
    // this selection.
    m_toScene = true;
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *item : items) {
        if (auto *block = dynamic_cast<HmiBlock *>(item))
            block->setSelected(elements.contains(block->element()));
    }
    m_toScene = false;
}

void HmiElements::slotSetBlock(HmiModelBlock *block)
{
    if (!m_screen)
        return;
    const int index = m_screen->children().indexOf(block);
    if (index < 0)
        return;
    m_outside = true;
    clearSelection();
    selectRows({index + 1});
    m_outside = false;
}

// Keys and menu ----------------------------------------------------------

void HmiElements::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F2) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QList<int> rows = selectedRowNumbers();
    if (rows.size() != 1 || rows.first() == 0 || !m_scene || !m_screen)
        return;
    const int row = rows.first();
    if (!m_scene->renameElement(rowBlock(row)))
        return;
    // The rename rebuilt the views, which forgot the selection. The scene
    // gets it back as well: the focus comes back to the list only once the
    // dialog's window has gone.
    m_outside = true;
    selectRows({row});
    m_outside = false;
}

void HmiElements::contextMenuEvent(QContextMenuEvent *)
{
    const QList<int> rows = selectedRowNumbers();
    const int last = m_items->rowCount() - 1;
    if (!m_screen || rows.isEmpty() || rows.contains(0) || (rows.contains(1) && rows.contains(last)))
        return;
    QMenu menu;
    // Neither end moves out of the list.
    menu.addAction(tr("Nach hinten"), this, &HmiElements::slotActionBack)->setEnabled(!rows.contains(1));
    menu.addAction(tr("Nach vorn"), this, &HmiElements::slotActionFront)->setEnabled(!rows.contains(last));
    menu.exec(QCursor::pos());
}

// Drawing order ----------------------------------------------------------

// One flag per row and one beyond the last, true for the selected rows.
QVector<bool> HmiElements::selectedFlags() const
{
    QVector<bool> flags(m_items->rowCount() + 1, false);
    for (int row : selectedRowNumbers())
        flags[row] = true;
    return flags;
}

// Each selected element one place toward the back, a run of neighbours as
// a block; the selection moves with them.
void HmiElements::slotActionBack()
{
    if (!m_screen)
        return;
    const int rows = m_items->rowCount();
    const QVector<bool> flags = selectedFlags();
    QList<int> selected;
    for (int i = 1; i < rows; ++i) {
        if (flags[i])
            m_screen->swap(i - 1, i - 2);
        if (flags[i + 1])
            selected.append(i);
    }
    reordered(selected);
}

void HmiElements::slotActionFront()
{
    if (!m_screen)
        return;
    const int rows = m_items->rowCount();
    const QVector<bool> flags = selectedFlags();
    QList<int> selected;
    for (int j = rows - 1; j >= 1; --j) {
        if (flags[j])
            m_screen->swap(j - 1, j);
        if (flags[j - 1])
            selected.append(j);
    }
    reordered(selected);
}

// The cells first, so that the selection names the moved elements; the view
// then builds its items in the new order, and the scene gets the moved
// selection back.
void HmiElements::reordered(const QList<int> &selectedRows)
{
    slotUpdateView(nullptr);
    emit setScreen(m_screen);
    selectRows(selectedRows);
    selectInScene(selectedBlocks());
    // The drawing order is part of the project.
    emit dataChanged(this);
}
