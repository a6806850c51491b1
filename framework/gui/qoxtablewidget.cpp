/*
 * A table that shows a combo box in the current cell when that cell is a combo cell, and keeps its
 * column layout in the settings. When the current cell moves, the old cell's box is removed and
 * the new cell's box is tied to a "row#column" string in the signal mapper, through which a later
 * selection finds its cell and updates the text. Object names must be set before setColumnCount,
 * which loads the layout under a key built from them.
 */
#include "qoxtablewidget.h"

#include "qoxsettings.h"
#include "qoxtablewidgetitem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Indents column 0 by the item's left margin.
class ItemDelegate : public QStyledItemDelegate
{
public:
    explicit ItemDelegate(QoxTableWidget *table)
        : QStyledItemDelegate(table)
        , m_table(table)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        if (m_table && index.column() == 0) {
            const auto *cell = dynamic_cast<QoxTableWidgetItem *>(
                m_table->item(index.row(), index.column()));
            if (cell && cell->leftMargin() > 0)
                opt.rect.setLeft(opt.rect.left() + cell->leftMargin());
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    QoxTableWidget *m_table;
};

} // namespace

QoxTableWidget::QoxTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
    connect(this, &QTableWidget::currentCellChanged, this,
            &QoxTableWidget::slotCurrentCellChanged);
    connect(&m_mapper, &QSignalMapper::mappedString, this, &QoxTableWidget::slotComboIndexChanged);
    setItemDelegate(new ItemDelegate(this));
}

QoxTableWidget::~QoxTableWidget()
{
    // The header still exists here, because the base class is destroyed after this body.
    saveState();
}

void QoxTableWidget::setRowHeightDefault(int height)
{
    m_rowHeightDefault = height;
}

void QoxTableWidget::setRowCount(int rows)
{
    const int old = rowCount();
    QTableWidget::setRowCount(rows);
    // Qt 5 clamps row heights to a font-based minimum (25 px here), which
    // would override the default height.
    if (verticalHeader()->minimumSectionSize() > m_rowHeightDefault)
        verticalHeader()->setMinimumSectionSize(m_rowHeightDefault);
    // Only added rows get the default height; rows that were there keep theirs, and when the table
    // shrinks the loop does not run.
    for (int r = old; r < rows; ++r)
        setRowHeight(r, m_rowHeightDefault);
}

void QoxTableWidget::setColumnCount(int columns)
{
    QTableWidget::setColumnCount(columns);
    // The stored header state describes columns, so it is loaded once they exist.
    restoreState();
}

QoxTableWidgetItem *QoxTableWidget::cell(int row, int column)
{
    auto *cell = dynamic_cast<QoxTableWidgetItem *>(item(row, column));
    // An empty cell, or one holding a plain QTableWidgetItem, gets a new item; setItem takes
    // ownership and deletes the item it replaces.
    if (!cell) {
        cell = new QoxTableWidgetItem;
        cell->setWidget(this);
        setItem(row, column, cell);
    }
    return cell;
}

QString QoxTableWidget::settingsKey() const
{
    // Unnamed ancestors still add a dash: "tbl" in an unnamed widget in "main" gives
    // "main--tbl-ColumnState".
    QString key = objectName();
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        key = w->objectName() + QLatin1Char('-') + key;
    return key + QStringLiteral("-ColumnState");
}

void QoxTableWidget::saveState()
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("WindowSettings"));
    settings.setValue(settingsKey(), horizontalHeader()->saveState());
}

void QoxTableWidget::restoreState()
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("WindowSettings"));
    const QByteArray state = settings.value(settingsKey()).toByteArray();
    if (!state.isEmpty())
        horizontalHeader()->restoreState(state);
}

void QoxTableWidget::slotCurrentCellChanged(int currentRow, int currentColumn, int previousRow,
                                            int previousColumn)
{
    if (auto *previous = dynamic_cast<QoxTableWidgetItem *>(item(previousRow, previousColumn)))
        previous->showWidget(false);
    auto *current = dynamic_cast<QoxTableWidgetItem *>(item(currentRow, currentColumn));
    if (!current)
        return;
    if (QComboBox *combo = current->showWidget(true)) {
        // Connected after showWidget has chosen the entry, so the initial selection is not
        // reported as a change.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), &m_mapper,
                QOverload<>::of(&QSignalMapper::map));
        m_mapper.setMapping(combo, QStringLiteral("%1#%2").arg(currentRow).arg(currentColumn));
    }
}

void QoxTableWidget::slotComboIndexChanged(QString position)
{
    const QStringList parts = position.split(QLatin1Char('#'));
    if (parts.size() != 2)
        return;
    const int row = parts.at(0).toInt();
    const int column = parts.at(1).toInt();
    if (auto *cell = dynamic_cast<QoxTableWidgetItem *>(item(row, column)))
        cell->on_Changed(row, column);
}
