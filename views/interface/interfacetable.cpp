/*
 * Shows the project's interface records as editable rows and writes edits straight back into them.
 * Row n of the item model stands for entry n of interfaceList(), so an insert or a removal must
 * touch both. Changes come in through itemChanged, drops and the context menu, and end in
 * dataChanged, which goes on to the application. The table's own cell writes raise itemChanged
 * too, so they run under m_writing and onItemChanged passes over them. The application's setModel
 * and updateView fill the rows again.
 */
#include "interfacetable.h"

#include "graphsignalbus.h"
#include "interfacerecord.h"
#include "projectmodel.h"
#include "qoxconvert.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

namespace {

// Cells are looked up by these names, which stay the same in every language; only the headers go
// through tr().
const char *const Ident = "Ident";
const char *const AddressHex = "AddressHex";
const char *const AddressDec = "AddressDec";
const char *const DataType = "DataType";
const char *const Name = "Name";

// The DataType cell holds one of these codes, the record the word "int" or "float"; writeRow() and
// onItemChanged() convert between them.
const int IntType = 1;
const int FloatType = 2;

QVariantMap typeChoices()
{
    return {{QStringLiteral("int"), IntType}, {QStringLiteral("float"), FloatType}};
}

// Any text other than exactly "float" counts as int, so an empty or unknown type takes one
// register.
bool isFloat(const QString &type)
{
    return type == QLatin1String("float");
}

// Registers an address of the type takes.
int registersOf(const QString &type)
{
    return isFloat(type) ? 2 : 1;
}

} // namespace

InterfaceTable::InterfaceTable(QWidget *parent)
    : QTableView(parent)
    , m_items(new QoxStandardItemModel(0, 5, this))
{
    setAcceptDrops(true);
    const char *const names[] = {Ident, AddressHex, AddressDec, DataType, Name};
    const QString headers[] = {tr("Ident"), tr("Adresse"), tr("Adresse"), tr("Datentyp"), tr("Name")};
    for (int column = 0; column < 5; ++column) {
        m_items->setColumnName(column, QLatin1String(names[column]));
        m_items->setHeaderData(column, Qt::Horizontal, headers[column]);
    }
    // Must come before the selection model is used below: the view makes that in setModel().
    setModel(m_items);
    setColumnHidden(0, true);
    // The font's minimum would hold the rows above 20 pixels.
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), 20));
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The delegate reads the model it edits: made once the model is set.
    setItemDelegate(new QoxTableViewItemDelegate(this));

    // The bus connects by signature text, so the application's class need not be known here.
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    connect(m_items, &QStandardItemModel::itemChanged, this, &InterfaceTable::onItemChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &InterfaceTable::onCurrentChanged);
}

// The project is not owned here. Null leaves the table empty, and drops are refused until a
// project is set.
void InterfaceTable::slotSetModel(ProjectModel *model)
{
    m_model = model;
    m_items->removeRows(0, m_items->rowCount());
    if (m_model)
        addItems();
}

void InterfaceTable::slotUpdateView(QObject *sender)
{
    // A change sent by this table is already in its cells; a refill would only throw away the rows
    // and their selection.
    if (sender != this && m_model)
        addItems();
}

void InterfaceTable::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
}

// Null without a project and for a row outside the list, the -1 of an invalid index included.
// Callers lean on this instead of checking the range themselves.
InterfaceRecord *InterfaceTable::record(int row) const
{
    if (!m_model || row < 0 || row >= m_model->interfaceList().size())
        return nullptr;
    return m_model->interfaceList().at(row);
}

// Callers hold m_writing, since both writes can raise itemChanged. The hex form is padded to four
// digits but not cut: 16000 gives 0x3E80, 70000 gives 0x11170, and -1 gives 0xFFFFFFFF through the
// unsigned cast.
void InterfaceTable::writeAddress(int row, int address)
{
    m_items->setData(m_items->index(row, QLatin1String(AddressHex)),
                     QStringLiteral("0x") + QoxConvert::toHex(quint32(address), 4));
    m_items->setData(m_items->index(row, QLatin1String(AddressDec)), address);
}

void InterfaceTable::writeRow(int row, const InterfaceRecord *record)
{
    // The old value is put back at the end, not false, so a caller that already holds the guard
    // keeps it.
    const bool writing = m_writing;
    m_writing = true;
    m_items->setData(m_items->index(row, QLatin1String(Ident)), record->ident);
    writeAddress(row, record->address);
    const QModelIndex type = m_items->index(row, QLatin1String(DataType));
    m_items->setData(type, typeChoices(), QoxTableViewItemDelegate::CodeMapRole);
    m_items->setData(type, isFloat(record->dataType) ? FloatType : IntType);
    m_items->setData(m_items->index(row, QLatin1String(Name)), record->name);
    m_writing = writing;
}

void InterfaceTable::setRowStates(int row)
{
    const bool writing = m_writing;
    m_writing = true;
    for (int column = 1; column < 5; ++column)
        m_items->setItemState(m_items->index(row, column), 1);
    m_writing = writing;
}

void InterfaceTable::addItems()
{
    // Starting from an empty table keeps a repeated fill from doubling the rows; the selection
    // goes with the old ones.
    m_items->removeRows(0, m_items->rowCount());
    if (!m_model)
        return;
    for (const InterfaceRecord *record : qAsConst(m_model->interfaceList())) {
        const int row = m_items->rowCount();
        m_items->insertRow(row);
        writeRow(row, record);
        setRowStates(row);
    }
}

// Rewrites the cells in place, unlike addItems(), so the selection stays after a range adjustment.
// It adds and removes no rows.
void InterfaceTable::updateItems()
{
    for (int row = 0; row < m_items->rowCount(); ++row) {
        if (const InterfaceRecord *record = this->record(row))
            writeRow(row, record);
    }
}

QString InterfaceTable::modelIdent(const QString &text)
{
    return text.section(QLatin1Char(';'), 0, 5);
}

// Every drag is let in; dropEvent() decides by the text.
void InterfaceTable::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void InterfaceTable::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void InterfaceTable::dropEvent(QDropEvent *event)
{
    if (!m_model || !event->mimeData())
        return;
    // "{uuid};block;key;text;k#key;…": a value of the interface tree.
    const QStringList parts = event->mimeData()->text().split(QLatin1Char(';'));
    if (parts.size() != 8)
        return;
    auto record = new InterfaceRecord;
    // Fields 0, 4 and 2 give an ident such as "{uuid}.p#value.value", the same form
    // InterfaceTree::selectionKey() builds.
    record->ident = QStringLiteral("%1.%2.%3").arg(parts.at(0), parts.at(4), parts.at(2));
    record->name = parts.at(7);
    // Address and type for an empty table; with rows present both are replaced below.
    record->address = 16000;
    record->dataType = QStringLiteral("float");
    // A new row follows the last one directly and takes its type.
    const int last = m_items->rowCount() - 1;
    if (last >= 0) {
        record->dataType = m_items->index(last, QLatin1String(DataType)).data().toInt() == FloatType
                               ? QStringLiteral("float")
                               : QStringLiteral("int");
        // One past the last address, and one more if that row is a float with its two registers: a
        // float at 16000 leads to 16002, an int at 16010 to 16011.
        record->address = m_items->index(last, QLatin1String(AddressDec)).data().toInt() + 1;
        if (isFloat(record->dataType))
            ++record->address;
    }
    const int row = m_items->rowCount();
    m_items->insertRow(row);
    writeRow(row, record);
    setRowStates(row);
    // The list keeps the record from here on, and slotRemoveEntry() deletes it. The signal comes
    // last, when row and record both exist.
    m_model->interfaceList().append(record);
    event->acceptProposedAction();
    emit dataChanged(this);
}

void InterfaceTable::onItemChanged(QStandardItem *item)
{
    if (m_writing)
        return;
    InterfaceRecord *record = this->record(item->row());
    if (!record)
        return;
    const int row = item->row();
    const QString column = m_items->columnName(item->column());
    const QString text = item->data(Qt::DisplayRole).toString().trimmed();
    if (column == QLatin1String(AddressDec) || column == QLatin1String(AddressHex)) {
        bool ok = true;
        // ok speaks for decimal text only, where "abc" or "1e3" ends as 0; hex text takes whatever
        // fromHex() returns.
        int address = column == QLatin1String(AddressHex) ? QoxConvert::fromHex(text) : text.toInt(&ok);
        if (!ok)
            address = 0;
        record->address = address;
        // The two cells show the stored address; rewriting them is no edit.
        // (A negative address's hex form would not read back, and the two
        // cells would rewrite each other for ever.)
        const bool writing = m_writing;
        m_writing = true;
        writeAddress(row, address);
        m_writing = writing;
    } else if (column == QLatin1String(DataType)) {
        // Only code 1 gives int; 7, or text that is no number, gives float.
        record->dataType = text.toInt() == IntType ? QStringLiteral("int") : QStringLiteral("float");
    } else if (column == QLatin1String(Name)) {
        record->name = text;
        // Puts the trimmed name back without the guard. If that changes the cell, the handler runs
        // again with text that needs no more trimming.
        m_items->setData(item->index(), text);
    }
    emit dataChanged(this);
}

void InterfaceTable::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    Q_UNUSED(previous)
    if (const InterfaceRecord *record = this->record(current.row()))
        emit tableItemSelected(record->ident);
}

int InterfaceTable::selectedCount() const
{
    return selectionModel() ? selectionModel()->selectedIndexes().size() : 0;
}

bool InterfaceTable::selectedRange(int &first, int &last) const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return false;
    // The two ends are enough because ContiguousSelection leaves no gaps between them.
    first = selected.first().row();
    last = selected.last().row();
    if (first > last)
        std::swap(first, last);
    return true;
}

void InterfaceTable::contextMenuEvent(QContextMenuEvent *event)
{
    // The click only decides whether a menu opens. The actions work on the selected rows, not on
    // the one under the cursor.
    m_contextIndex = indexAt(event->pos());
    if (!m_items->itemFromIndex(m_contextIndex))
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Löschen")), &QAction::triggered, this, &InterfaceTable::slotRemoveEntry);
    // One whole row counts all its cells: any selected row offers these.
    if (selectedCount() > 1) {
        connect(menu.addAction(tr("Adressen anpassen")), &QAction::triggered, this,
                &InterfaceTable::slotAdjustAddresses);
        connect(menu.addAction(tr("Datentypen anpassen")), &QAction::triggered, this,
                &InterfaceTable::slotAdjustDataTypes);
    }
    menu.exec(event->globalPos());
}

// The three range slots announce their change: each is an edit of the
// project that a save must not lose.
void InterfaceTable::slotRemoveEntry()
{
    int first = 0;
    int last = 0;
    if (!selectedRange(first, last))
        return;
    m_items->removeRows(first, last - first + 1);
    if (m_model) {
        QList<InterfaceRecord *> &list = m_model->interfaceList();
        // Backwards, so that taking one entry does not shift those still to go; qMin keeps the
        // start inside a list shorter than the table.
        for (int row = qMin(last, list.size() - 1); row >= first; --row)
            delete list.takeAt(row);
    }
    emit dataChanged(this);
}

void InterfaceTable::slotAdjustAddresses()
{
    int first = 0;
    int last = 0;
    if (selectedCount() <= 1 || !selectedRange(first, last) || !record(first))
        return;
    // Numbers the range without gaps from its first address: from 100, the types int, float, int
    // give 100, 101 and 103. Rows outside the range keep their addresses.
    int address = record(first)->address;
    for (int row = first; row <= last; ++row) {
        if (InterfaceRecord *record = this->record(row)) {
            record->address = address;
            address += registersOf(record->dataType);
        }
    }
    updateItems();
    emit dataChanged(this);
}

void InterfaceTable::slotAdjustDataTypes()
{
    int first = 0;
    int last = 0;
    if (selectedCount() <= 1 || !selectedRange(first, last) || !record(first))
        return;
    // The first selected row sets the type for the range. Addresses stay, so going from int to
    // float does not make room for the second register.
    const QString type = record(first)->dataType;
    for (int row = first; row <= last; ++row) {
        if (InterfaceRecord *record = this->record(row))
            record->dataType = type;
    }
    updateItems();
    emit dataChanged(this);
}
