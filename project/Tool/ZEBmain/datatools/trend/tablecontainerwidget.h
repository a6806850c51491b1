#pragma once

#include <QSplitter>

class TrendTable;
class ValueTable;

// The value table above the trend table, as the online screen shows them.
class TableContainerWidget : public QSplitter
{
    Q_OBJECT

public:
    explicit TableContainerWidget(QWidget *parent = nullptr);

    ValueTable *valueTable() const { return m_valueTable; }
    TrendTable *trendTable() const { return m_trendTable; }

private:
    ValueTable *m_valueTable = nullptr;
    TrendTable *m_trendTable = nullptr;
};
