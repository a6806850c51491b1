#pragma once

#include <QSplitter>

class AnalogContainerWidget;
class DigitalContainerWidget;
class PlotAnalogWidget;
class PlotDigitalWidget;

// The trend as the online-trend dock and the data-logger viewer show it:
// the analog plot above the digital plot, which follows the analog plot's
// time window and value-axis widths.
class PlotContainerWidget : public QSplitter
{
    Q_OBJECT

public:
    explicit PlotContainerWidget(QWidget *parent = nullptr);

    PlotAnalogWidget *plotAnalogWidget() const;
    PlotDigitalWidget *plotDigitalWidget() const;
    bool isZoomed() const;
    void setOverlayHidden(bool hidden);
    void setShowDateAndTime(bool show);
    void setDigitalWidgetHidden(bool hidden);

private:
    AnalogContainerWidget *analogContainer = nullptr;
    DigitalContainerWidget *digitalContainer = nullptr;
};
