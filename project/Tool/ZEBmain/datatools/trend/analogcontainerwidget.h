#pragma once

#include <QWidget>

class PlotAnalogWidget;
class QVBoxLayout;

// The analog plot in a box layout, the upper part of the plot container.
class AnalogContainerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AnalogContainerWidget(QWidget *parent = nullptr);

    PlotAnalogWidget *plotAnalogWidget() const { return plot; }
    bool isZoomed() const;
    void setOverlayHidden(bool hidden);
    void setShowDateAndTime(bool show);

private:
    QVBoxLayout *layout = nullptr;
    PlotAnalogWidget *plot = nullptr;
};
