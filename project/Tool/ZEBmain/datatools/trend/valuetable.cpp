/*
 * Lists the channels of a configuration, one row per channel in list order, and fills the value
 * column from live values or from cursor values. Live values find their row by channel key through
 * m_keyRows, cursor values by position. Trend and colour changes are written to the channel, saved
 * and announced with updateConfig(), while renames, removals and drops are only emitted as
 * signals. Since rows double as channel indices, slotSetDataList() has to run again whenever the
 * channel list changes.
 */
#include "valuetable.h"

#include "checkcellwidget.h"
#include "colorcellwidget.h"
#include "plotconfig.h"
#include "plotstring.h"
#include "tableitem.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

namespace {
const int columnName = 0;
const int columnValue = 1;
const int columnTrend = 2;
const int columnColor = 3;
const int maxSelectedPerKind = 12;
} // namespace

ValueTable::ValueTable(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(4);
    setHorizontalHeaderLabels({tr("Name"), tr("Wert"), tr("Trend"), tr("Farbe")});
    setColumnWidth(columnName, 100);
    setColumnWidth(columnValue, 70);
    setColumnWidth(columnTrend, 50);
    setColumnWidth(columnColor, 50);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The cast picks the QPoint overload, because the inherited event handler of the same name is
    // visible here too.
    connect(this, &QWidget::customContextMenuRequested, this,
            static_cast<void (ValueTable::*)(QPoint)>(&ValueTable::contextMenuEvent));
    connect(this, &QTableWidget::cellChanged, this, &ValueTable::slotCellChanged);
    connect(this, &QTableWidget::currentCellChanged, this, &ValueTable::slotCurrentCellChanged);
}

void ValueTable::slotSetDataList(PlotConfig *config)
{
    m_config = config;
    setRowCount(0);
    m_keyRows.clear();
    // Filling the name cells would otherwise emit textChanged() for each row, as if the user had
    // renamed every channel.
    const bool blocked = blockSignals(true);
    if (config) {
        const QList<PlotChannel *> &channels = config->channelList();
        for (int row = 0; row < channels.size(); ++row) {
            const PlotChannel *channel = channels.at(row);
            insertRow(row);
            for (int column = 0; column < columnCount(); ++column)
                setItem(row, column, new TableItem(QString(), false, false));
            item(row, columnName)->setText(channel->name);
            // With a duplicate key the later row replaces the earlier one and alone receives the
            // live values.
            m_keyRows.insert(channel->key, row);
            // A channel of type 10 becomes a bold heading across all columns, without trend boxes
            // or colour swatch.
            if (channel->type == 10) {
                setSpan(row, 0, 1, columnCount());
                QFont font(QStringLiteral("Arial"), 10);
                font.setBold(true);
                item(row, columnName)->setFont(font);
                continue;
            }
            auto boxes = new CheckCellWidget(channel->type == 1 ? 1 : 2, 0, row, columnTrend, this);
            boxes->setSelection(channel->selection);
            setCellWidget(row, columnTrend, boxes);
            auto swatch = new ColorCellWidget(channel->color, row, columnColor, this);
            // The colour can be changed only while the channel is selected; selectionChanged()
            // keeps this in step.
            swatch->setEnabled(channel->selection > 0);
            setCellWidget(row, columnColor, swatch);
        }
        setNameFlags();
    }
    blockSignals(blocked);
}

// Names can be edited only while editing is on, and only for channels with
// a key: the owner finds the channel to rename by it.
void ValueTable::setNameFlags()
{
    // Callers check m_config first. The loop stops at the shorter of table and list, so a list
    // that has changed since the last fill is not read past its end.
    const QList<PlotChannel *> &channels = m_config->channelList();
    for (int row = 0; row < rowCount() && row < channels.size(); ++row) {
        QTableWidgetItem *name = item(row, columnName);
        if (!name)
            continue;
        if (m_editEnabled && !channels.at(row)->key.isEmpty())
            name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        else
            name->setFlags(Qt::ItemIsEnabled);
    }
}

void ValueTable::setValueCell(int row, const QColor &background, const QString &text)
{
    QTableWidgetItem *cell = item(row, columnValue);
    if (!cell)
        return;
    cell->setBackground(background);
    cell->setText(text);
}

// Live values are dropped while the cursor values are shown. An empty map clears the column, but a
// partial map updates only the rows it names and leaves the others at their last value.
void ValueTable::slotReceivedValueList(QDateTime, QVariantMap values)
{
    if (m_cursorMode)
        return;
    if (values.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row)
            setValueCell(row, Qt::white, QString());
        return;
    }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto row = m_keyRows.constFind(it.key());
        if (row != m_keyRows.constEnd())
            setValueCell(*row, Qt::white, PlotString::fromValue(it.value(), &m_locale));
    }
}

// A non-empty list switches to cursor mode and tints the cells it fills. With three rows and two
// values, rows 0 and 1 are filled and row 2 is cleared. An empty list ends the mode and leaves the
// column blank until live values arrive.
void ValueTable::slotCursorValues(QVariantList values)
{
    m_cursorMode = !values.isEmpty();
    for (int row = 0; row < rowCount(); ++row) {
        if (row < values.size())
            setValueCell(row, QColor(0, 0, 255, 32), PlotString::fromValue(values.at(row), &m_locale));
        else
            setValueCell(row, Qt::white, QString());
    }
}

void ValueTable::setEditEnabled(bool on)
{
    m_editEnabled = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    if (!m_config)
        return;
    // Changing the flags of a name cell counts as a cell change and would be reported as a rename.
    const bool blocked = blockSignals(true);
    setNameFlags();
    blockSignals(blocked);
}

void ValueTable::colorChanged(int row, int, QColor color)
{
    PlotChannel *channel = m_config ? m_config->channel(row) : nullptr;
    if (!channel)
        return;
    channel->color = color;
    m_config->save();
    emit updateConfig();
}

void ValueTable::selectionChanged(int row, int, int selection)
{
    PlotChannel *channel = m_config ? m_config->channel(row) : nullptr;
    if (!channel)
        return;
    // Stored before counting, so that the count includes this channel: a twelfth selection of its
    // type stays, a thirteenth is set back to 0 and its boxes are cleared.
    channel->selection = selection;
    if (m_config->selectedCount(channel->type) > maxSelectedPerKind) {
        channel->selection = 0;
        if (auto boxes = qobject_cast<CheckCellWidget *>(cellWidget(row, columnTrend)))
            boxes->setSelection(0);
    }
    // Runs after the limit check, so a rejected selection also disables the swatch.
    if (auto swatch = qobject_cast<ColorCellWidget *>(cellWidget(row, columnColor)))
        swatch->setEnabled(channel->selection > 0);
    m_config->save();
    emit updateConfig();
}

// Value cells change with every update, so only the name column is passed on. The channel itself
// is not renamed here.
void ValueTable::slotCellChanged(int row, int column)
{
    if (column != columnName)
        return;
    if (QTableWidgetItem *name = item(row, columnName))
        emit textChanged(row, name->text());
}

void ValueTable::slotCurrentCellChanged(int currentRow, int currentColumn, int, int)
{
    if (currentColumn == columnName && currentRow >= 0)
        emit itemSelected(currentRow);
}

void ValueTable::contextMenuEvent(QPoint pos)
{
    const QList<QTableWidgetItem *> selected = selectedItems();
    if (!m_editEnabled || selected.isEmpty())
        return;
    // Collected before the menu opens, because slotRemoveItems() runs inside exec() and takes no
    // arguments. Only name cells are counted, which gives each row once.
    m_removeRows.clear();
    for (const QTableWidgetItem *cell : selected) {
        if (cell->column() == columnName)
            m_removeRows.append(cell->row());
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("valueTableMenu"));
    connect(menu.addAction(tr("Löschen")), &QAction::triggered, this, &ValueTable::slotRemoveItems);
    menu.exec(viewport()->mapToGlobal(pos));
}

void ValueTable::slotRemoveItems()
{
    emit rowsRemoved(m_removeRows);
}

// Accepts any format, where the base class would go by the mime types of its model. Whether a drop
// counts is decided in dropEvent().
void ValueTable::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void ValueTable::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void ValueTable::dropEvent(QDropEvent *event)
{
    if (!m_editEnabled) {
        event->ignore();
        return;
    }
    // The base class is not called, so the drop puts nothing into the cells; the receiver gets the
    // text, empty when there is no mime data.
    emit droppedMimeText(event->mimeData() ? event->mimeData()->text() : QString());
    event->acceptProposedAction();
}
