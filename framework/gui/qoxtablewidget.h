#pragma once

#include <QSignalMapper>
#include <QTableWidget>

class QoxTableWidgetItem;

// Table widget with a default row height, a combo box in the current combo cell,
// a first-column indent and a column layout kept in the per-user settings.
class QoxTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit QoxTableWidget(QWidget *parent = nullptr);
    ~QoxTableWidget() override;

    int rowHeightDefault() const { return m_rowHeightDefault; }
    void setRowHeightDefault(int height);
    void setRowCount(int rows);
    void setColumnCount(int columns);
    QoxTableWidgetItem *cell(int row, int column);

    void saveState();
    void restoreState();

private slots:
    void slotCurrentCellChanged(int currentRow, int currentColumn, int previousRow,
                                int previousColumn);
    void slotComboIndexChanged(QString position);

private:
    QString settingsKey() const;

    QSignalMapper m_mapper;
    int m_rowHeightDefault = 20;
};
