/*
 * Checks what the plot makes of a profile: the bounds of both axes, the points of the curve and
 * the labels of the time axis. Profiles go to the graph directly through slotSetParentNode(), so
 * the model is not announced here. The private helpers read the result back from Qwt as plain
 * lists for comparison.
 */
#include "zebtest.h"

#include "profilefixture.h"
#include "profilegraph.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

#include <cfloat>

class TestProfileGraph : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fixture.reset(new ProfileFixture);
        graph.reset(new ProfileGraph);
    }

    // The graph goes first, before the fixture announces a null model and frees the model the
    // profiles were appended to.
    void cleanup()
    {
        graph.reset();
        fixture.reset();
    }

    // Axes and points with the real Qwt.
    void curves_data()
    {
        QTest::addColumn<QList<QList<double>>>("segments");
        QTest::addColumn<QList<double>>("axes"); // x from, x to, y from, y to
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("a new profile: its start twice")
            << QList<QList<double>>{{0, 20, 0}, {5, 0, 60}} << QList<double>{0, 60, 0, 20}
            << QList<QPointF>{{0, 20}, {0, 20}};
        // Times add up to 120, 180 and 210 s for the points. The end adds no point, but its 60 s
        // bring the axis to 270.
        QTest::newRow("ramps and a dwell")
            << QList<QList<double>>{{0, 10, 0}, {1, 50, 120}, {4, 50, 60}, {2, 30, 30}, {5, 0, 60}}
            << QList<double>{0, 270, 0, 50} << QList<QPointF>{{0, 10}, {0, 10}, {120, 50}, {180, 50}, {210, 30}};
        // The expected top is DBL_MIN, the smallest positive normal double, a hair above 0.
        QTest::newRow("negative setpoints only: up to zero")
            << QList<QList<double>>{{0, -30, 0}, {1, -10, 60}, {5, -20, 60}} << QList<double>{0, 120, -30, DBL_MIN}
            << QList<QPointF>{{0, -30}, {0, -30}, {60, -10}};
        QTest::newRow("negative times count by their size")
            << QList<QList<double>>{{0, 0, 0}, {1, 10, -30}, {5, 0, 60}} << QList<double>{0, 90, 0, 10}
            << QList<QPointF>{{0, 0}, {0, 0}, {30, 10}};
        // Counting the ramp behind the end would give 20 s and a top of 99.
        QTest::newRow("only after the first end")
            << QList<QList<double>>{{0, 5, 0}, {5, 0, 10}, {1, 99, 10}} << QList<double>{0, 10, 0, 5}
            << QList<QPointF>{{0, 5}, {0, 5}};
        QTest::newRow("no used segment: the empty plot")
            << QList<QList<double>>{} << QList<double>{0, 3600, 0, 100} << QList<QPointF>{};
    }

    void curves()
    {
        QFETCH(QList<QList<double>>, segments);
        QFETCH(QList<double>, axes);
        QFETCH(QList<QPointF>, points);
        ProfileModel::Profile *profile = fixture->addProfile(segments);
        // Any node of the profile shows it.
        for (int node : {1, 2, 3}) {
            graph->slotSetParentNode(node, profile);
            QCOMPARE(axesOf(), axes);
            QCOMPARE(pointsOf(), points);
        }
    }

    void noProfile()
    {
        // A profile is shown first, so the empty plot has to come from a reset and not from the
        // graph's initial state.
        graph->slotSetParentNode(3, fixture->addNewProfile(QStringLiteral("P")));
        graph->slotSetParentNode(0, nullptr);
        QCOMPARE(axesOf(), QList<double>({0, 3600, 0, 100}));
        QCOMPARE(graph->curve()->dataSize(), size_t(0));
    }

    // 256 points at most; the axis counts every used segment.
    void atMost256Points()
    {
        QList<QList<double>> segments{{0, 0, 0}};
        // Segment i has setpoint i and ends at i seconds. The start takes samples 0 and 1, so
        // segment i is sample i + 1 and sample 255 is segment 254, at (254, 254).
        for (int i = 1; i < 300; ++i)
            segments.append({1, double(i), 1});
        graph->slotSetParentNode(3, fixture->addProfile(segments));
        QCOMPARE(graph->curve()->dataSize(), size_t(256));
        QCOMPARE(graph->curve()->sample(255), QPointF(254, 254));
        QCOMPARE(axesOf(), QList<double>({0, 299, 0, 299}));
    }

    void timeAxisLabels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("zero") << 0.0 << "00:00:00";
        QTest::newRow("a tick") << 3725.0 << "01:02:05";
        // The fraction is dropped, not rounded: 90.5 s reads as 90 s.
        QTest::newRow("a fraction") << 90.5 << "00:01:30";
    }

    void timeAxisLabels()
    {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(graph->axisScaleDraw(QwtPlot::xBottom)->label(value).text(), label);
    }

private:
    QList<double> axesOf() const
    {
        const QwtScaleDiv x = graph->axisScaleDiv(QwtPlot::xBottom);
        const QwtScaleDiv y = graph->axisScaleDiv(QwtPlot::yLeft);
        return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
    }

    QList<QPointF> pointsOf() const
    {
        QList<QPointF> points;
        for (size_t i = 0; i < graph->curve()->dataSize(); ++i)
            points.append(graph->curve()->sample(int(i)));
        return points;
    }

    // Declared before the graph, so that plain member destruction would also take the graph first.
    std::unique_ptr<ProfileFixture> fixture;
    std::unique_ptr<ProfileGraph> graph;
};

ZEB_TEST_CLASS(TestProfileGraph)
#include "tst_profilegraph.moc"
