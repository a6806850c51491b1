/*
 * Stacks the two tables in a vertical splitter, which becomes their parent through addWidget().
 */
#include "tablecontainerwidget.h"

#include "trendtable.h"
#include "valuetable.h"

TableContainerWidget::TableContainerWidget(QWidget *parent)
    : QSplitter(parent)
    , m_valueTable(new ValueTable(nullptr))
    , m_trendTable(new TrendTable(nullptr))
{
    setOrientation(Qt::Vertical);
    addWidget(m_valueTable);
    addWidget(m_trendTable);
    // Between 100 and 120 pixels high, so extra height goes to the value table.
    m_trendTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_trendTable->setMinimumHeight(100);
    m_trendTable->setMaximumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
