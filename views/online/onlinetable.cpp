/*
 * Keeps a three-column table in step with the online model's record list: row n stands for record
 * n, and values and names are matched by that position alone. Drops and deletions change both
 * sides, edited names go back through itemChanged, and online cycles overwrite the value column.
 * The application's signals supply the project model and ask for refills; dataChanged goes out
 * after drops and after the Delete key. While m_online is set, drops, the context menu and the
 * Delete key leave the rows alone.
 */
#include "onlinetable.h"

#include "graphsignalbus.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>

namespace {

const char *const Ident = "Ident";
const char *const Name = "Name";
const char *const Value = "Value";

} // namespace

OnlineTable::OnlineTable(QWidget *parent)
    : QTableView(parent)
    , m_items(new QoxStandardItemModel(0, 3, this))
{
    setAcceptDrops(true);
    m_items->setColumnName(0, QLatin1String(Ident));
    m_items->setColumnName(1, QLatin1String(Name));
    m_items->setColumnName(2, QLatin1String(Value));
    m_items->setHeaderData(0, Qt::Horizontal, tr("Ident"));
    m_items->setHeaderData(1, Qt::Horizontal, tr("Name"));
    m_items->setHeaderData(2, Qt::Horizontal, tr("Wert"));
    setModel(m_items);
    setColumnHidden(0, true);
    // The font's minimum would hold the rows above 20 pixels.
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), 20));
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    QObject *app = QCoreApplication::instance();
    // The application's class is not known here, so signals and slots are named by text. A changed
    // signature still compiles and fails only at run time.
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

void OnlineTable::slotSetModel(ProjectModel *model)
{
    // The old model must be disconnected before m_model is replaced, as its online model is
    // reached through that pointer. Setting the same model again keeps the connections, and
    // UniqueConnection below stops them from doubling.
    if (m_model && m_model != model) {
        disconnect(m_model->onlineModel(), nullptr, this, nullptr);
        disconnect(m_items, &QStandardItemModel::itemChanged, this, &OnlineTable::slotItemChanged);
    }
    m_model = model;
    m_items->removeRows(0, m_items->rowCount());
    if (!m_model)
        return;
    // For a newly set model the rows are filled before itemChanged is connected, so filling them
    // writes no names back.
    addItems();
    OnlineModel *online = m_model->onlineModel();
    connect(online, QOverload<>::of(&OnlineModel::onlineCycle), this, QOverload<>::of(&OnlineTable::slotOnlineCycle),
            Qt::UniqueConnection);
    connect(m_items, &QStandardItemModel::itemChanged, this, &OnlineTable::slotItemChanged, Qt::UniqueConnection);
    connect(online, QOverload<bool, const QDateTime &>::of(&OnlineModel::onlineCycle), this,
            QOverload<bool, const QDateTime &>::of(&OnlineTable::slotOnlineCycle), Qt::UniqueConnection);
}

void OnlineTable::slotUpdateView(QObject *sender)
{
    // A broadcast naming this table as its sender is skipped: a refill would put the values back
    // to 0.0 until the next cycle.
    if (sender != this && m_model)
        addItems();
}

void OnlineTable::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
}

// Cells are addressed by column name, so the names set in the constructor must exist first. The
// value reads 0.0 until a cycle brings the record's text.
void OnlineTable::appendRow(const QString &ident, const QString &name)
{
    const int row = m_items->rowCount();
    m_items->insertRow(row);
    m_items->setData(m_items->index(row, QLatin1String(Ident)), ident);
    m_items->setData(m_items->index(row, QLatin1String(Name)), name);
    const QModelIndex value = m_items->index(row, QLatin1String(Value));
    m_items->setData(value, QStringLiteral("0.0"));
    m_items->setItemState(value, 0);
}

void OnlineTable::addItems()
{
    m_items->removeRows(0, m_items->rowCount());
    if (!m_model)
        return;
    for (const OnlineModel::Record &record : m_model->onlineModel()->records())
        appendRow(record.ident, record.name);
}

void OnlineTable::updateModel()
{
    if (!m_model)
        return;
    OnlineModel *online = m_model->onlineModel();
    // The smaller count is the limit because the two lists can differ while rows are being built:
    // with 5 records and 2 rows so far, only records 0 and 1 are written.
    const int rows = qMin(m_items->rowCount(), online->records().size());
    for (int row = 0; row < rows; ++row) {
        const QString text = m_items->index(row, QLatin1String(Name)).data().toString();
        // A name cleared to blanks keeps the one the record has.
        if (!text.trimmed().isEmpty())
            online->slotTextChanged(row, text);
    }
}

// Keeps fields 0 to 5, so "a;b;c;d;e;f;g;h" becomes "a;b;c;d;e;f"; a shorter text comes back
// whole.
QString OnlineTable::modelIdent(const QString &text)
{
    return text.section(QLatin1Char(';'), 0, 5);
}

// The item itself is not looked at: a change to any cell, values included, writes all the names
// back.
void OnlineTable::slotItemChanged(QStandardItem *item)
{
    Q_UNUSED(item)
    updateModel();
}

void OnlineTable::slotOnlineCycle()
{
    if (!m_model)
        return;
    const QList<OnlineModel::Record> records = m_model->onlineModel()->records();
    // Rows beyond the last record keep their text, and records beyond the last row are not shown.
    const int rows = qMin(m_items->rowCount(), records.size());
    for (int row = 0; row < rows; ++row)
        m_items->setData(m_items->index(row, QLatin1String(Value)), records.at(row).value);
}

void OnlineTable::slotOnlineCycle(bool active, const QDateTime &startTime)
{
    Q_UNUSED(startTime)
    if (!m_model)
        return;
    m_online = active;
    // The widget stops taking drags while online; m_online guards the handlers themselves.
    setAcceptDrops(!active);
    slotOnlineCycle();
}

void OnlineTable::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted whatever the drag carries, without the base class asking the item model about the
    // data. The text is checked only in dropEvent.
    event->acceptProposedAction();
}

void OnlineTable::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void OnlineTable::dropEvent(QDropEvent *event)
{
    if (m_online || !m_model || !event->mimeData())
        return;
    const QStringList parts = event->mimeData()->text().split(QLatin1Char(';'));
    // Exactly eight fields are needed: 0 to 5 form the ident, 6 is left out and 7 is the name.
    // "a;b;c;d;e;f;g;h" gives ident "a;b;c;d;e;f" and name "h"; a semicolon inside the name makes
    // nine fields, and the drop is ignored.
    if (parts.size() != 8)
        return;
    const QString ident = parts.mid(0, 6).join(QLatin1Char(';'));
    const QString name = parts.at(7);
    // The plot keys its channels by ident and the device's map holds 464
    // values: a record the model refuses gets no row.
    if (!m_model->onlineModel()->addRecord(ident, name))
        return;
    appendRow(ident, name);
    event->acceptProposedAction();
    emit dataChanged(this);
}

void OnlineTable::contextMenuEvent(QContextMenuEvent *event)
{
    // Held as a persistent index because the rows may be refilled while the menu is open. If its
    // row goes, the index turns invalid and slotRemoveEntry does nothing.
    m_contextIndex = indexAt(event->pos());
    if (!m_items->itemFromIndex(m_contextIndex) || m_online)
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Löschen")), &QAction::triggered, this, &OnlineTable::slotRemoveEntry);
    menu.exec(event->globalPos());
}

void OnlineTable::slotRemoveEntry()
{
    if (!m_contextIndex.isValid())
        return;
    const int row = m_contextIndex.row();
    // A row without a record behind it is still taken out of the table.
    if (m_model && row < m_model->onlineModel()->records().size())
        m_model->onlineModel()->removeRecord(row);
    m_items->removeRow(row);
}

void OnlineTable::keyPressEvent(QKeyEvent *event)
{
    // While online, Delete goes to the base class like other keys, so no record is removed.
    if (m_online || event->key() != Qt::Key_Delete) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty())
        return;
    const auto answer = QMessageBox::question(this, tr("Löschen"),
                                              tr("Sollen die markierten Einträge wirklich gelöscht werden?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        QList<int> rows;
        for (const QModelIndex &index : selected)
            rows.append(index.row());
        // The selection comes in no promised order. With rows 1 and 3 marked, 3 must go first;
        // removing 1 first would turn the old row 3 into row 2.
        std::sort(rows.begin(), rows.end());
        // From the highest down: the lower rows keep their numbers.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (m_model && *it < m_model->onlineModel()->records().size())
                m_model->onlineModel()->removeRecord(*it);
            m_items->removeRow(*it);
        }
    }
    emit dataChanged(this);
}
