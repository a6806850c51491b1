/*
 * Holds the digital plot in a layout without margins or spacing, so that it fills the container,
 * and passes the overlay switch on to it.
 */
#include "digitalcontainerwidget.h"

#include "plotdigitalwidget.h"

#include <QVBoxLayout>

DigitalContainerWidget::DigitalContainerWidget(QWidget *parent)
    : QWidget(parent)
{
    layout = new QVBoxLayout;
    plot = new PlotDigitalWidget;
    layout->addWidget(plot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
}

void DigitalContainerWidget::setOverlayHidden(bool hidden)
{
    plot->setOverlayHidden(hidden);
}
