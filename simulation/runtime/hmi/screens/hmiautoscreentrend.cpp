/*
 * Plots the recorded inputs of a trend block as curves over clock time and paints the channel
 * names above them. setInstance registers the three numeric parameters and fetches the names.
 * Every tenth display cycle updateTrend asks for the recording's state and samples, hands the
 * samples to the curves and moves the time axis along. One buffer holds the shared x values first
 * and then a row for each channel, and the screen keeps it between updates.
 */
#include "hmiautoscreentrend.h"

#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmifont.h"
#include "hmilanguage.h"
#include "textlibrary2.h"
#include "timescaledraw.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <QDateTime>
#include <QPainter>
#include <QtMath>

namespace HmiLib2 {

namespace {

// TREND's parameters: sampling interval, display scale start and end, then
// the four channel names.
constexpr int ParameterKind = 1;
constexpr int FloatSize = 2;
// The names lie in parameters 3 to 6, right after the three numbers.
constexpr int FirstNameParameter = 3;
// Once a second at the display's 100 ms cycle.
constexpr int CyclesPerUpdate = 10;

const QTime Midnight(0, 0, 0, 0);

} // namespace

HmiAutoScreenTrend::HmiAutoScreenTrend(QWidget *parent)
    : HmiAutoScreen(parent)
{
    const HmiConfig *config = HmiConfig::instance();
    m_colours[0] = config->TrendCurve1;
    m_colours[1] = config->TrendCurve2;
    m_colours[2] = config->TrendCurve3;
    m_colours[3] = config->TrendCurve4;

    m_plot = new QwtPlot(this);
    m_plot->setObjectName(QStringLiteral("trendPlot"));
    m_plot->setGeometry(2, 48, 316, 192);
    auto *canvas = new QwtPlotCanvas(m_plot);
    canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    canvas->setLineWidth(1);
    // A plain frame is drawn in the palette's WindowText colour, so the canvas border takes the
    // grid's colour through the palette.
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::WindowText, config->TrendGrid);
    canvas->setPalette(palette);
    m_plot->setCanvas(canvas);
    m_plot->setCanvasBackground(config->TrendBack);

    const QString titles[ChannelCount] = {tr("Kanal 1"), tr("Kanal 2"), tr("Kanal 3"), tr("Kanal 4")};
    for (int i = 0; i < ChannelCount; ++i) {
        m_curves[i] = new QwtPlotCurve(titles[i]);
        m_curves[i]->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        m_curves[i]->setPen(QPen(m_colours[i]));
        m_curves[i]->attach(m_plot);
    }

    m_grid = new QwtPlotGrid;
    m_grid->enableXMin(true);
    m_grid->enableYMin(true);
    m_grid->setMajorPen(config->TrendGrid, 0, Qt::DotLine);
    // Minor lines are enabled above but drawn with a transparent pen, so only the dotted major
    // lines are seen.
    m_grid->setMinorPen(Qt::transparent, 0, Qt::DotLine);
    m_grid->attach(m_plot);

    // These scales only serve until the first updateTrend, which replaces both.
    m_plot->setAxisScale(QwtPlot::xBottom, 0, 30);
    m_plot->setAxisScale(QwtPlot::yLeft, 0, 1000);
    // Midnight marks a base time that is not yet known; updateTrend replaces it at the first real
    // answer.
    m_scaleDraw = new TimeScaleDraw(Midnight);
    m_plot->setAxisScaleDraw(QwtPlot::xBottom, m_scaleDraw);
    m_plot->setAxisMaxMajor(QwtPlot::xBottom, 3);
    m_plot->updateAxes();

    m_legendFont = HmiFont(QStringLiteral("DejaVu Sans"), 10);
}

// The plot deletes its items and the scale draw.
HmiAutoScreenTrend::~HmiAutoScreenTrend() = default;

// Returns null for a channel outside 0 to 3.
QwtPlotCurve *HmiAutoScreenTrend::curve(int channel) const
{
    return channel >= 0 && channel < ChannelCount ? m_curves[channel] : nullptr;
}

QString HmiAutoScreenTrend::channelName(int channel) const
{
    return channel >= 0 && channel < ChannelCount ? m_names[channel] : QString();
}

void HmiAutoScreenTrend::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    clearCommEntries();
    // The three parameters are registered in the order in which updateTrend reads them as entries
    // 0, 1 and 2. Without a client they are skipped and read as 0.
    if (HmiDataClient *client = HmiDataClient::instance()) {
        for (int k = 0; k < 3; ++k)
            client->addCommEntry(instance, ParameterKind, FloatSize, k);
    }
    const TextLibrary2 *texts = TextLibrary2::instance();
    const HmiLanguage *language = HmiLanguage::instance();
    const int current = language ? language->currentLanguage() : 0;
    for (int i = 0; i < ChannelCount; ++i) {
        // Decoded already by the text library: taken as it comes.
        QString name = texts ? texts->textParameter(instance, FirstNameParameter + i, current) : QString();
        // The block itself is asked only if the text library has no name. A failed request leaves
        // the name empty, whatever it may have put into it.
        if (name.isEmpty() && !hmiRequestBlockText(instance, FirstNameParameter + i, name))
            name.clear();
        m_names[i] = name;
    }
    // The names are painted by paintEvent and not held in child widgets, so a change needs a
    // repaint.
    QWidget::update();
}

void HmiAutoScreenTrend::slotScreenCycle()
{
    // The count is tested before it is raised, so the very first cycle updates at once and then
    // cycles 10, 20 and so on.
    if (m_cycleCount++ % CyclesPerUpdate != 0)
        return;
    updateTrend();
}

void HmiAutoScreenTrend::updateTrend()
{
    const HmiDataClient *client = HmiDataClient::instance();
    // A value that is no number would leave the plot without axes.
    const auto entry = [client](int index) {
        const float value = client ? client->entryValue(index) : 0.0f;
        return qIsFinite(value) ? value : 0.0f;
    };
    float interval = entry(0);
    // An interval of 0 would make both ends of the time axis equal. With 0.1 the 300 samples span
    // 30 seconds, like the axis set in the constructor.
    if (interval == 0.0f)
        interval = 0.1f;
    const double scaleStart = entry(1);
    const double scaleEnd = entry(2);

    int counter = 0;
    int second = 0;
    const bool haveInfo = hmiRequestTrendInfo(instance(), counter, second);
    if (!haveInfo) {
        counter = 0;
        second = 0;
    }
    // Only a real answer names the recording's start: a failed request
    // would fix the axis to 1970's time of day for the screen's life.
    if (haveInfo && m_scaleDraw->baseTime() == Midnight)
        m_scaleDraw->setBaseTime(QDateTime::fromSecsSinceEpoch(second).time());

    hmiRequestTrendData(instance(), m_buffer, m_lastCounter);

    // The counter goes on rising beyond the buffer, so the number of points is held between 0 and
    // the buffer's size. After a failed request it is 0 and the curves are empty.
    const int count = qBound(0, counter, HmiTrendSamples);
    for (int i = 0; i < ChannelCount; ++i)
        m_curves[i]->setSamples(m_buffer, m_buffer + (i + 1) * HmiTrendSamples, count);

    m_plot->setAxisScale(QwtPlot::yLeft, scaleStart, scaleEnd);
    // The axis stands still until the buffer is full and then slides. At an interval of 0.5 s a
    // counter of 100 gives 0 to 150 s, and 450 gives 75 to 225 s. The subtraction in 64 bits
    // cannot overflow.
    const float low = qMax(0.0f, float(qint64(counter) - HmiTrendSamples) * interval);
    const float high = low + float(HmiTrendSamples) * interval;
    m_plot->setAxisScale(QwtPlot::xBottom, low, high);
    m_plot->updateAxes();
    m_plot->replot();
}

void HmiAutoScreenTrend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The top 32 pixels are left untouched here. Each name takes the colour of its curve and a
    // column 70 pixels wide.
    painter.fillRect(QRect(0, 32, width(), height() - 32), Qt::white);
    painter.setFont(m_legendFont);
    for (int i = 0; i < ChannelCount; ++i) {
        painter.setPen(m_colours[i]);
        painter.drawText(QRect(40 + 70 * i, 33, 70, 16), Qt::AlignLeft, m_names[i]);
    }
}

} // namespace HmiLib2
