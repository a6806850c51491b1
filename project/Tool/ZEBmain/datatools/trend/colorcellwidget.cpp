/*
 * Paints a colour swatch in a table cell and lets a small button replace the colour through a
 * modal dialog. The setters store their value and ask for a repaint, and painting uses that stored
 * state. A colour accepted in the dialog is reported with the cell's row and column, while one set
 * from code is not.
 */
#include "colorcellwidget.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

ColorCellWidget::ColorCellWidget(QWidget *parent)
    : ColorCellWidget(Qt::black, 0, 0, parent)
{
}

ColorCellWidget::ColorCellWidget(QColor color, QWidget *parent)
    : ColorCellWidget(color, 0, 0, parent)
{
}

ColorCellWidget::ColorCellWidget(int row, int column, QWidget *parent)
    : ColorCellWidget(Qt::black, row, column, parent)
{
}

ColorCellWidget::ColorCellWidget(QColor color, int row, int column, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_row(row)
    , m_column(column)
{
    auto layout = new QHBoxLayout(this);
    // The reversed direction puts the button, which is added first, at the right edge and the
    // stretching spacer to its left.
    layout->setDirection(QBoxLayout::RightToLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(QStringLiteral("..."), this);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_button->setMaximumWidth(20);
    layout->addWidget(m_button);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));
    connect(m_button, &QPushButton::clicked, this, &ColorCellWidget::buttonClicked);
    if (parent && parent->metaObject()->indexOfSlot("colorChanged(int,int,QColor)") >= 0)
        connect(this, SIGNAL(colorChanged(int,int,QColor)), parent, SLOT(colorChanged(int,int,QColor)));
}

void ColorCellWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// Hides QWidget::setEnabled, which is not virtual: a call through a QWidget pointer reaches the
// base method and leaves the swatch and button alone.
void ColorCellWidget::setEnabled(bool on)
{
    m_enabled = on;
    m_button->setVisible(on);
    update();
}

void ColorCellWidget::setReadOnly(bool on)
{
    m_readOnly = on;
    m_button->setVisible(!on);
    update();
}

void ColorCellWidget::buttonClicked()
{
    QColorDialog dialog(m_color, nullptr);
    dialog.setObjectName(QStringLiteral("colorCellDialog"));
    // Cancelling keeps the old colour and reports nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_color = dialog.selectedColor();
    emit colorChanged(m_row, m_column, m_color);
    update();
}

void ColorCellWidget::paintEvent(QPaintEvent *)
{
    if (!m_enabled)
        return;
    // Leaves room for the button of at most 20 pixels. At a width of 100 the frame runs from x = 1
    // to 79, or to 98 when read-only.
    const int right = m_readOnly ? width() - 2 : width() - 21;
    const QRect frame(QPoint(1, 1), QPoint(right, height() - 2));
    QPainter painter(this);
    painter.fillRect(frame, QColor(0xa0, 0xa0, 0xa4));
    // Shrinking the rectangle by one pixel on each side leaves the grey fill visible as a border.
    painter.fillRect(frame.adjusted(1, 1, -1, -1), m_color);
}
