/*
 * Plots the setpoints of one profile over time. The constructor sets up curve, grid and time axis
 * once; slotSetParentNode then turns the segments of the given profile into running times in two
 * fixed arrays, fits both axes and redraws. A missing or empty profile leaves an empty plot with
 * default axes.
 */
#include "profilegraph.h"

#include "graphsignalbus.h"
#include "timescaledraw.h"

#include <QCoreApplication>
#include <QPen>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

ProfileGraph::ProfileGraph()
    : QwtPlot(nullptr)
{
    std::fill(m_x, m_x + MaxPoints, 0.0);
    std::fill(m_y, m_y + MaxPoints, 0.0);
    setAutoFillBackground(true);

    auto *plotCanvas = qobject_cast<QwtPlotCanvas *>(canvas());
    if (plotCanvas) {
        plotCanvas->setFrameStyle(QFrame::Box | QFrame::Plain);
        plotCanvas->setLineWidth(1);
    }
    // The box frame is drawn in the window-text colour.
    QPalette palette(Qt::white);
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        palette.setColor(QPalette::ColorGroup(group), QPalette::WindowText, QColor(133, 190, 232));
    canvas()->setPalette(palette);

    m_curve = new QwtPlotCurve(QStringLiteral("x"));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    m_curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    m_curve->setPen(QPen(Qt::blue, 0));
    m_curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::NoBrush), QPen(Qt::black), QSize(7, 7)));
    // Attached items belong to the plot, which deletes them, as the curve does its symbol.
    m_curve->attach(this);

    m_grid = new QwtPlotGrid;
    m_grid->enableXMin(true);
    m_grid->enableYMin(true);
    m_grid->setMajorPen(QPen(Qt::black, 0, Qt::DotLine));
    m_grid->setMinorPen(QPen(Qt::lightGray, 0, Qt::DotLine));
    m_grid->attach(this);

    setAxisScaleDraw(QwtPlot::xBottom, new TimeScaleDraw);

    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
}

void ProfileGraph::slotSetModel(ProjectModel *model)
{
    m_projectModel = model;
}

void ProfileGraph::slotSetParentNode(int, ProfileModel::Profile *profile)
{
    const int n = profile ? profile->usedSegmentCount() : 0;
    // A null profile and one without used segments end here alike.
    if (n <= 0) {
        setAxisScale(QwtPlot::xBottom, 0.0, 3600.0);
        setAxisScale(QwtPlot::yLeft, 0.0, 100.0);
        m_curve->setSamples(m_x, m_y, 0);
        updateAxes();
        replot();
        return;
    }
    std::fill(m_x, m_x + MaxPoints, 0.0);
    std::fill(m_y, m_y + MaxPoints, 0.0);
    const QList<ProfileModel::Segment> &segments = profile->segments;
    double minimum = DBL_MAX;
    // The least positive double: a profile of negative setpoints only gets
    // an axis up to zero.
    double maximum = DBL_MIN;
    double total = 0.0;
    m_x[0] = 0.0;
    m_y[0] = segments.at(0).setpoint;
    // Setpoints 20, 80, 50 with times 0, 600, 300 give the points (0, 20), (0, 20) and (600, 80).
    // The last segment adds no point but stretches the time axis to 900.
    for (int j = 0; j < n; ++j) {
        const double setpoint = segments.at(j).setpoint;
        // The absolute value keeps the running time from going backwards.
        total += std::fabs(segments.at(j).time);
        minimum = std::min(minimum, setpoint);
        maximum = std::max(maximum, setpoint);
        // Point j + 1 marks the end of segment j.
        if (j + 1 < n && j + 1 < MaxPoints) {
            m_x[j + 1] = total;
            m_y[j + 1] = setpoint;
        }
    }
    setAxisScale(QwtPlot::xBottom, 0.0, total);
    setAxisScale(QwtPlot::yLeft, minimum, maximum);
    // setSamples copies the points, so the arrays can be refilled for the next profile. The cap
    // matches the bound in the loop.
    m_curve->setSamples(m_x, m_y, std::min(n, int(MaxPoints)));
    updateAxes();
    replot();
}
