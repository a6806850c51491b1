/*
 * Stacks the analog plot above the digital one in a splitter and links them in one direction: the
 * analog plot sends its axis widths and time window, and the digital plot follows. Hiding the
 * overlays concerns both plots, the zoom state and the date display only the analog one.
 */
#include "plotcontainerwidget.h"

#include "analogcontainerwidget.h"
#include "digitalcontainerwidget.h"
#include "plotanalogwidget.h"
#include "plotdigitalwidget.h"

PlotContainerWidget::PlotContainerWidget(QWidget *parent)
    : QSplitter(parent)
{
    setOrientation(Qt::Vertical);
    setChildrenCollapsible(true);
    analogContainer = new AnalogContainerWidget(nullptr);
    digitalContainer = new DigitalContainerWidget(nullptr);
    // The order of adding fixes the positions: the analog part is at index 0 and the digital part
    // at index 1, on which setDigitalWidgetHidden relies.
    addWidget(analogContainer);
    addWidget(digitalContainer);
    connect(plotAnalogWidget(), &PlotAnalogWidget::setSlaveScaleSizes, plotDigitalWidget(),
            &PlotDigitalWidget::setSlaveScaleSizes);
    connect(plotAnalogWidget(), &PlotAnalogWidget::setSlaveTimeAxisRange, plotDigitalWidget(),
            &PlotDigitalWidget::setSlaveTimeAxisRange);
}

PlotAnalogWidget *PlotContainerWidget::plotAnalogWidget() const
{
    return analogContainer->plotAnalogWidget();
}

PlotDigitalWidget *PlotContainerWidget::plotDigitalWidget() const
{
    return digitalContainer->plotDigitalWidget();
}

bool PlotContainerWidget::isZoomed() const
{
    return analogContainer->isZoomed();
}

void PlotContainerWidget::setOverlayHidden(bool hidden)
{
    analogContainer->setOverlayHidden(hidden);
    digitalContainer->setOverlayHidden(hidden);
}

void PlotContainerWidget::setShowDateAndTime(bool show)
{
    analogContainer->setShowDateAndTime(show);
}

void PlotContainerWidget::setDigitalWidgetHidden(bool hidden)
{
    // Hides the whole container and not just the plot, so the splitter gives its space to the
    // analog part.
    if (QWidget *digital = widget(1))
        digital->setVisible(!hidden);
}
