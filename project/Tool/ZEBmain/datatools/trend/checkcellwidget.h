#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;

// A table cell with a row of check boxes, at most one of them ticked. Made
// for a cell, it reports that cell with each change, to the parent's slot
// selectionChanged(int,int,int) when the parent has one.
class CheckCellWidget : public QWidget
{
    Q_OBJECT

public:
    CheckCellWidget(int count, QWidget *parent);
    CheckCellWidget(int count, int spare, QWidget *parent);
    CheckCellWidget(int count, int spare, int row, int column, QWidget *parent);

    int count() const { return m_count; }
    void setSingleSelectionMode(bool on) { m_singleSelection = on; }
    // 1-based number of the first ticked box, 0 for none (and always 0
    // without the single-selection rule).
    int selection() const;
    // Ticks box n alone, silently; 0 or a number beyond the boxes clears all.
    void setSelection(int n);

signals:
    void selectionChanged(int row, int column, int selection);

public slots:
    void boxToggled(bool on);

private:
    QList<QCheckBox *> m_boxes;
    int m_count = 0;
    int m_spare = 0;
    int m_row = 0;
    int m_column = 0;
    bool m_singleSelection = true;
};
