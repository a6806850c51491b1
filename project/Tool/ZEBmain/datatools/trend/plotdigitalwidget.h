#pragma once

#include <qwt_plot.h>

#include <QList>
#include <QVariantList>
#include <QVector>

class EmptyScaleDraw;
class PlotConfig;
class PlotDigitalOverlay;
class QwtPlotCurve;
class QwtPlotGrid;

// The switch channels of a trend as stacked step traces, one band per
// channel, under the analog plot. It has no visible axes: the analog plot
// hands it its time window and the widths of its value axes, so both
// canvases line up. Its height follows the number of traces.
class PlotDigitalWidget : public QwtPlot
{
    Q_OBJECT

public:
    PlotDigitalWidget();

    void setOverlayHidden(bool hidden);
    bool eventFilter(QObject *object, QEvent *event) override;

    // For the tests and the benchmark.
    PlotDigitalOverlay *plotOverlay() const { return overlay; }
    QList<QwtPlotCurve *> plotCurves() const { return curves; }

signals:
    void cursorValues(QVariantList valueList);

public slots:
    void setSlaveScaleSizes(int left, int right);
    void setSlaveTimeAxisRange(double min, double max);
    void slotSetDataList(PlotConfig *dataList);
    void slotUpdateCurves();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void updateCursorValues();

private:
    QList<QwtPlotCurve *> curves;
    double timeMin = 0;
    double timeMax = 0;
    EmptyScaleDraw *leftScaleDraw = nullptr;
    EmptyScaleDraw *rightScaleDraw = nullptr;
    QwtPlotGrid *grid = nullptr;
    PlotDigitalOverlay *overlay = nullptr;
    PlotConfig *dataList = nullptr;
    QVector<QVector<double>> traceBuffers;
    bool cursorInside = false;
};
