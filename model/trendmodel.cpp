/*
 * Empties the plot's samples on request and ignores a null plot.
 */
#include "trendmodel.h"

#include "plotconfig.h"

TrendModel::TrendModel(PlotConfig *plot, QObject *parent)
    : QObject(parent)
    , m_plot(plot)
{
}

void TrendModel::clear()
{
    if (m_plot)
        m_plot->clearSamples();
}
