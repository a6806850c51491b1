#pragma once

#include <qwt_plot.h>

#include <QList>
#include <QLocale>
#include <QRectF>
#include <QVariantList>

class PlotAnalogOverlay;
class PlotConfig;
class QwtDateScaleDraw;
class QwtPlotCurve;
class SlaveZoomer;
class Zoomer;

// The number channels of a trend as curves over a date-time axis, on a left
// and a right value axis. Master of the time axis: the digital plot below
// follows its time window and value-axis widths. Frozen data can be zoomed
// with the mouse, Backspace (one step), Ctrl+Backspace (to the base) and
// slotZoomBack. A read-out box under the mouse shows the time and both axis
// values; every channel's value at the cursor time goes out as cursorValues.
class PlotAnalogWidget : public QwtPlot
{
    Q_OBJECT

public:
    PlotAnalogWidget();

    // Frozen data zoomed in.
    bool isZoomed() const;
    void setOverlayHidden(bool hidden);
    void setShowDateAndTime(bool show);
    // The time axis's major step in live mode; 0 lets the axis choose.
    void setFixedScaleX(double step) { fixedScaleX = step; }

    bool eventFilter(QObject *object, QEvent *event) override;

    // For the tests and the benchmark.
    Zoomer *plotZoomer() const { return zoomer; }
    PlotAnalogOverlay *plotOverlay() const { return overlay; }
    QList<QwtPlotCurve *> plotCurves() const { return curves; }

signals:
    void setSlaveScaleSizes(int left, int right);
    void setSlaveTimeAxisRange(double min, double max);
    void cursorValues(QVariantList valueList);

public slots:
    void slotSetDataList(PlotConfig *dataList);
    void slotUpdateCurves();
    void slotZoomBack(bool);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void zoomed(const QRectF &rect);
    void updateCursorValues();

private:
    // The live time window, applied to the time axis.
    void applyLiveWindow();
    bool rangesChanged() const;
    void drawCurves();
    void makeZoomer();
    QRectF baseRect() const;
    void makeDateScaleDraw();

    QList<QwtPlotCurve *> curves;
    double yMinLeft = -100;
    double yMaxLeft = 100;
    double yMinRight = -100;
    double yMaxRight = 100;
    double timeMin = 0;
    double timeMax = 0;
    double fixedScaleX = 0;
    double xDuration = 60000;
    Zoomer *zoomer = nullptr;
    SlaveZoomer *slaveZoomer = nullptr;
    bool lastFrozen = false;
    PlotConfig *dataList = nullptr;
    PlotAnalogOverlay *overlay = nullptr;
    bool rangesPending = true;
    bool cursorInside = false;
    QLocale locale;
    bool showDateAndTime = false;
    QwtDateScaleDraw *dateScaleDraw = nullptr;
};
