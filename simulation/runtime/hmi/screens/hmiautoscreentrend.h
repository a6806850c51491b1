#pragma once

#include "hmiautoscreen.h"
#include "hmirequests.h"

#include <QColor>
#include <QFont>
#include <QString>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;

namespace HmiLib2 {

class TimeScaleDraw;

// The operator screen of the trend block TREND (block type 99): the last
// 300 samples of the block's four inputs over a clock-time axis, the four
// channel names above the plot. It fetches new samples once a second.
class HmiAutoScreenTrend : public HmiAutoScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenTrend(QWidget *parent);
    ~HmiAutoScreenTrend() override;

    void setInstance(int instance) override;

    static constexpr int BlockType = 99;
    static constexpr int ChannelCount = 4;

    // For the tests: what the screen shows.
    QwtPlot *plot() const { return m_plot; }
    QwtPlotCurve *curve(int channel) const;
    TimeScaleDraw *timeScaleDraw() const { return m_scaleDraw; }
    QString channelName(int channel) const;
    int lastCounter() const { return m_lastCounter; }
    const double *samples() const { return m_buffer; }

public slots:
    void slotScreenCycle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTrend();

    double m_buffer[HmiTrendChannels * HmiTrendSamples] = {};
    int m_lastCounter = 0;
    int m_cycleCount = 0;
    QwtPlot *m_plot = nullptr;
    QwtPlotGrid *m_grid = nullptr;
    QwtPlotCurve *m_curves[ChannelCount] = {};
    TimeScaleDraw *m_scaleDraw = nullptr;
    QString m_names[ChannelCount];
    QColor m_colours[ChannelCount];
    QFont m_legendFont;
};

} // namespace HmiLib2
