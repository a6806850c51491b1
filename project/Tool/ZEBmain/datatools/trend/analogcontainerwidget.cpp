/*
 * Wraps the analog plot in a layout with a one-pixel margin and passes the zoom query and display
 * switches straight on to it.
 */
#include "analogcontainerwidget.h"

#include "plotanalogwidget.h"

#include <QVBoxLayout>

AnalogContainerWidget::AnalogContainerWidget(QWidget *parent)
    : QWidget(parent)
{
    layout = new QVBoxLayout;
    plot = new PlotAnalogWidget;
    layout->addWidget(plot);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // Gives the container ownership of the layout and the plot, both made without a parent.
    setLayout(layout);
}

bool AnalogContainerWidget::isZoomed() const
{
    return plot->isZoomed();
}

void AnalogContainerWidget::setOverlayHidden(bool hidden)
{
    plot->setOverlayHidden(hidden);
}

void AnalogContainerWidget::setShowDateAndTime(bool show)
{
    plot->setShowDateAndTime(show);
}
