#pragma once

#include "profilemodel.h"
#include "profilepaneglobal.h"

#include <qwt_plot.h>

class ProjectModel;
class QwtPlotCurve;
class QwtPlotGrid;

// The setpoint curve of one profile over time: a point at the start and at
// the end of every used segment but the last, whose time and setpoint still
// widen the axes.
class PROFILEPANE_EXPORT ProfileGraph : public QwtPlot
{
    Q_OBJECT

public:
    static const int MaxPoints = 256;

    ProfileGraph();

    QwtPlotCurve *curve() const { return m_curve; }
    QwtPlotGrid *grid() const { return m_grid; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetParentNode(int nodeType, ProfileModel::Profile *profile);

private:
    ProjectModel *m_projectModel = nullptr;
    QwtPlotCurve *m_curve = nullptr;
    QwtPlotGrid *m_grid = nullptr;
    double m_x[MaxPoints];
    double m_y[MaxPoints];
};
