/*
 * Builds an evenly spread row of check boxes for a table cell and keeps at most one ticked while
 * single selection is on. A toggled box leads to boxToggled, which clears the others and then
 * reports the cell and the new selection. A selection set from code changes the boxes without any
 * signal.
 */
#include "checkcellwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSpacerItem>

namespace {
QSpacerItem *spreader()
{
    return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding);
}
} // namespace

CheckCellWidget::CheckCellWidget(int count, QWidget *parent)
    : CheckCellWidget(count, 0, 0, 0, parent)
{
}

CheckCellWidget::CheckCellWidget(int count, int spare, QWidget *parent)
    : CheckCellWidget(count, spare, 0, 0, parent)
{
}

CheckCellWidget::CheckCellWidget(int count, int spare, int row, int column, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_spare(spare)
    , m_row(row)
    , m_column(column)
{
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(spreader());
    for (int i = 0; i < count; ++i) {
        auto box = new QCheckBox(this);
        connect(box, &QCheckBox::toggled, this, &CheckCellWidget::boxToggled);
        m_boxes.append(box);
        layout->addWidget(box);
        layout->addItem(spreader());
    }
    // The slot is looked up by its signature at run time, so any parent class can offer it. The
    // check avoids a failed connection, and its warning, for parents without one.
    if (parent && parent->metaObject()->indexOfSlot("selectionChanged(int,int,int)") >= 0)
        connect(this, SIGNAL(selectionChanged(int,int,int)), parent, SLOT(selectionChanged(int,int,int)));
}

int CheckCellWidget::selection() const
{
    if (!m_singleSelection)
        return 0;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            return i + 1;
    }
    return 0;
}

void CheckCellWidget::setSelection(int n)
{
    if (!m_singleSelection)
        return;
    const bool blocked = blockSignals(true);
    for (int i = 0; i < m_boxes.size(); ++i) {
        QCheckBox *box = m_boxes.at(i);
        // With its signals blocked, a box does not reach boxToggled. For n = 2 only the box at
        // index 1 ends up ticked.
        const bool old = box->blockSignals(true);
        box->setChecked(i + 1 == n);
        box->blockSignals(old);
    }
    blockSignals(blocked);
}

void CheckCellWidget::boxToggled(bool on)
{
    if (on && m_singleSelection) {
        // Clearing another box calls this slot again for that box. Blocking the cell's own signals
        // swallows those inner reports, so one click gives one report.
        const bool blocked = blockSignals(true);
        for (QCheckBox *box : qAsConst(m_boxes)) {
            if (box != sender())
                box->setChecked(false);
        }
        blockSignals(blocked);
    }
    emit selectionChanged(m_row, m_column, selection());
}
