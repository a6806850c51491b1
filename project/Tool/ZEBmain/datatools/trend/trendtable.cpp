/*
 * Shows the limits and time window of a configuration as editable cells and writes what is typed
 * back into it. slotSetDataList() builds the rows with signals blocked; a later edit reaches
 * slotItemChanged(), which parses the text, stores the number, rewrites the cell, saves and emits
 * updateConfig(). The configuration is only pointed to, so it must outlive its display here.
 */
#include "trendtable.h"

#include "checkcellwidget.h"
#include "plotconfig.h"
#include "plotstring.h"
#include "tableitem.h"

#include <QHeaderView>
#include <QStringList>

#include <cmath>

namespace {
// These must match the order of the addRow() calls in slotSetDataList(); row 2 is the time window
// only while m_durationEnabled is set.
const int rowUpper = 0;
const int rowLower = 1;
const int rowDuration = 2;

TableItem *limitItem(double value, const QLocale *locale)
{
    auto item = new TableItem(TableItem::toText(value, locale), true, false);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

TrendTable::TrendTable(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QString(), tr("Links"), tr("Rechts")});
    setColumnWidth(0, 140);
    setColumnWidth(1, 70);
    setColumnWidth(2, 70);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    connect(this, &QTableWidget::itemChanged, this, &TrendTable::slotItemChanged);
}

// Seconds are dropped: 5430000 ms are 90.5 minutes and give "01:30". Hours do not wrap at 24, so
// 100 hours read "100:00".
QString TrendTable::durationText(double msecs)
{
    // As whole numbers in doubles: a window read from the settings may be
    // larger than any integer.
    const double minutes = msecs / 60000.0;
    const double hours = std::floor(minutes / 60);
    const double rest = std::floor(std::fmod(minutes, 60.0));
    return QStringLiteral("%1:%2")
        .arg(QString::number(hours, 'f', 0), 2, QLatin1Char('0'))
        .arg(QString::number(rest, 'f', 0), 2, QLatin1Char('0'));
}

// A text without a colon counts as minutes: "90" and "1:30" both give 5400000 ms. Unreadable parts
// count as 0, and a total below one minute becomes 60000 ms.
double TrendTable::durationFromText(const QString &text)
{
    QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() == 1)
        parts.prepend(QStringLiteral("0"));
    // Widened before multiplying, since a large hour count times 60 would overflow an int.
    const qint64 total = qint64(TableItem::toInt(parts.at(0))) * 60 + TableItem::toInt(parts.at(1));
    return total < 1 ? 60000.0 : double(total) * 60000.0;
}

void TrendTable::addRow(const QString &label)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new TableItem(label, false, false));
}

void TrendTable::slotSetDataList(PlotConfig *config)
{
    m_config = config;
    setRowCount(0);
    // Without the block each setItem() would reach slotItemChanged() and save the configuration
    // while the table is half filled.
    const bool blocked = blockSignals(true);
    if (config) {
        addRow(tr("Obere Grenze"));
        setItem(rowUpper, 1, limitItem(config->yMaxLeft, &m_locale));
        setItem(rowUpper, 2, limitItem(config->yMaxRight, &m_locale));
        addRow(tr("Untere Grenze"));
        setItem(rowLower, 1, limitItem(config->yMinLeft, &m_locale));
        setItem(rowLower, 2, limitItem(config->yMinRight, &m_locale));
        if (m_durationEnabled) {
            addRow(tr("Zeitachse [hh:mm]"));
            auto item = new TableItem(durationText(config->xDuration), true, false);
            item->setTextAlignment(Qt::AlignCenter);
            setItem(rowDuration, 1, item);
            setSpan(rowDuration, 1, 1, 2);
        }
        if (m_historicalEnabled) {
            addRow(tr("Historische Daten"));
            // Row 3 below the time window, or row 2 when that row is left out.
            const int row = rowCount() - 1;
            setItem(row, 1, new TableItem(QString(), true, false));
            setSpan(row, 1, 1, 2);
            // Starts clear whatever the configuration says: the switch only
            // ever reports what the user does.
            setCellWidget(row, 1, new CheckCellWidget(1, 0, row, 2, this));
        }
    }
    blockSignals(blocked);
}

void TrendTable::slotItemChanged(QTableWidgetItem *item)
{
    if (!m_config || !item || item->tableWidget() != this)
        return;
    // setText() below would emit itemChanged again and re-enter this slot.
    const bool blocked = blockSignals(true);
    const int row = item->row();
    const int column = item->column();
    if ((row == rowUpper || row == rowLower) && (column == 1 || column == 2)) {
        const double value = TableItem::toDouble(item->text());
        double &target = row == rowUpper ? (column == 1 ? m_config->yMaxLeft : m_config->yMaxRight)
                                         : (column == 1 ? m_config->yMinLeft : m_config->yMinRight);
        target = value;
        item->setText(PlotString::fromValue(value, &m_locale));
    } else if (row == rowDuration && m_durationEnabled && column == 1) {
        m_config->xDuration = durationFromText(item->text());
        item->setText(durationText(m_config->xDuration));
    }
    blockSignals(blocked);
    m_config->save();
    emit updateConfig();
}

// Selection 1 freezes, 0 lets the window slide, and another value sets neither.
void TrendTable::selectionChanged(int, int, int selection)
{
    if (!m_config)
        return;
    m_config->setFrozen(selection == 1);
    m_config->slidingWindow = selection == 0;
    emit updateConfig();
}
