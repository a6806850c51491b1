/*
 * Holds a combo cell's entries as two parallel lists, texts and values, where equal positions
 * belong together; the cell's own text marks the selected entry. showWidget(true) builds a
 * temporary combo box from those lists, and on_Changed copies its choice back into the cell text.
 * setWidget must have been called before, since without a table showWidget returns null and
 * on_Changed does nothing.
 */
#include "qoxtablewidgetitem.h"

#include <QBrush>
#include <QComboBox>
#include <QTableWidget>

QoxTableWidgetItem::QoxTableWidgetItem()
    : QTableWidgetItem(0)
{
}

QoxTableWidgetItem::~QoxTableWidgetItem() = default;

void QoxTableWidgetItem::setWidget(QTableWidget *table)
{
    m_table = table;
}

void QoxTableWidgetItem::setLeftMargin(int margin)
{
    m_leftMargin = margin;
}

void QoxTableWidgetItem::setForegroundColor(QColor &color)
{
    setData(Qt::ForegroundRole, QBrush(color));
}

void QoxTableWidgetItem::setType(int type)
{
    if (type == m_cellType)
        return;
    m_cellType = type;
    clearCombo();
}

void QoxTableWidgetItem::clearCombo()
{
    setType(ComboCell);
    m_comboTexts.clear();
    m_comboValues.clear();
}

void QoxTableWidgetItem::addComboItem(const QString &text, const QVariant &value)
{
    if (m_cellType != ComboCell) {
        m_cellType = ComboCell;
        m_comboTexts.clear();
        m_comboValues.clear();
    }
    m_comboTexts.append(text);
    m_comboValues.append(value);
}

// Returns a reference into the value list, or to the fallback -1 when the cell text matches no
// entry; with duplicate texts the first match counts. Adding or clearing entries can invalidate
// the reference.
QVariant &QoxTableWidgetItem::comboValue()
{
    const int at = m_comboTexts.indexOf(text());
    return at < 0 ? m_noComboValue : m_comboValues[at];
}

void QoxTableWidgetItem::setComboValue(QVariant &value)
{
    const int at = m_comboValues.indexOf(value);
    if (at < 0)
        return;
    setText(m_comboTexts.at(at));
    if (!m_table)
        return;
    const int r = m_table->row(this);
    const int c = m_table->column(this);
    if (auto *combo = qobject_cast<QComboBox *>(m_table->cellWidget(r, c)))
        combo->setCurrentIndex(at);
}

void QoxTableWidgetItem::setComboValue(int value)
{
    QVariant v(value);
    setComboValue(v);
}

QComboBox *QoxTableWidgetItem::showWidget(bool show)
{
    if (!m_table)
        return nullptr;
    const int r = m_table->row(this);
    const int c = m_table->column(this);
    // An item that is not in the table has row and column -1.
    if (r < 0 || c < 0)
        return nullptr;
    if (show && m_cellType == ComboCell) {
        auto *combo = new QComboBox;
        for (int i = 0; i < m_comboTexts.size(); ++i)
            combo->addItem(m_comboTexts.at(i), m_comboValues.at(i));
        // An unknown text gives -1, which leaves the box without a selection.
        combo->setCurrentIndex(m_comboTexts.indexOf(text()));
        m_table->setCellWidget(r, c, combo);
        return combo;
    }
    m_table->removeCellWidget(r, c);
    return nullptr;
}

void QoxTableWidgetItem::on_Changed(int row, int column)
{
    if (!m_table)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(m_table->cellWidget(row, column)))
        setText(combo->itemText(combo->currentIndex()));
}
