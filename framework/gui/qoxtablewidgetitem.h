#pragma once

#include <QTableWidgetItem>
#include <QVariant>
#include <QVector>

class QComboBox;
class QTableWidget;

// Cell of a QoxTableWidget: combo entries (text and value), a left margin for
// column 0 and a foreground colour.
class QoxTableWidgetItem : public QTableWidgetItem
{
public:
    enum { ComboCell = 1000 };

    QoxTableWidgetItem();
    ~QoxTableWidgetItem() override;

    void setWidget(QTableWidget *table);
    int leftMargin() const { return m_leftMargin; }
    void setLeftMargin(int margin);
    void setForegroundColor(QColor &color);

    int cellType() const { return m_cellType; }
    void setType(int type);
    void clearCombo();
    void addComboItem(const QString &text, const QVariant &value);
    QVariant &comboValue();
    void setComboValue(QVariant &value);
    void setComboValue(int value);

    // Installs (show, combo cell) or removes the cell's combo box; returns the box.
    QComboBox *showWidget(bool show);
    void on_Changed(int row, int column);

private:
    int m_cellType = 0;
    int m_leftMargin = 0;
    QTableWidget *m_table = nullptr;
    QVector<QString> m_comboTexts;
    QVector<QVariant> m_comboValues;
    QVariant m_noComboValue{-1};
};
