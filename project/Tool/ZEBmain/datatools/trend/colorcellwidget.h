#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

// A table cell with a colour swatch and, unless read-only, a small button
// that opens the colour dialog. Reports the cell with a chosen colour, to the
// parent's slot colorChanged(int,int,QColor) when the parent has one.
class ColorCellWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorCellWidget(QWidget *parent);
    ColorCellWidget(QColor color, QWidget *parent);
    ColorCellWidget(int row, int column, QWidget *parent);
    ColorCellWidget(QColor color, int row, int column, QWidget *parent);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Shows or hides the whole cell, the button included (even when
    // read-only); the widget's own enabled state stays as it is.
    void setEnabled(bool on);
    bool isShowing() const { return m_enabled; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

signals:
    void colorChanged(int row, int column, QColor color);

public slots:
    void buttonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_button = nullptr;
    QColor m_color = Qt::black;
    int m_row = 0;
    int m_column = 0;
    bool m_enabled = true;
    bool m_readOnly = false;
};
