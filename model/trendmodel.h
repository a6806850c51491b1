#pragma once

#include <QObject>

class PlotConfig;

// The trend of the values watched online: the samples of the online model's
// plot configuration, which the online screen's plots draw.
class TrendModel : public QObject
{
    Q_OBJECT

public:
    explicit TrendModel(PlotConfig *plot, QObject *parent = nullptr);

    // A new start of the online display begins a new trend: the samples go,
    // the channels and the user's choices for them stay.
    void clear();

private:
    PlotConfig *m_plot;
};
