#pragma once

#include <QWidget>

class PlotDigitalWidget;
class QVBoxLayout;

// The digital plot in a box layout, the lower part of the plot container;
// the plot sets the container's height.
class DigitalContainerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DigitalContainerWidget(QWidget *parent = nullptr);

    PlotDigitalWidget *plotDigitalWidget() const { return plot; }
    void setOverlayHidden(bool hidden);

private:
    QVBoxLayout *layout = nullptr;
    PlotDigitalWidget *plot = nullptr;
};
