// The online trend as a new user works it, under the real pointer of a
// private X server (started through AppHostRun) against the tool's own
// simulated device: the chain project goes to the device by "Daten zum
// Gerät", two of its values are watched on the online screen with their
// trend boxes ticked, "Online" on; the value table refreshes and the curve
// gains a point per tick. "Historische Daten" ticked, a rectangle dragged on
// the plot zooms in, "Zoom zurück" becomes enabled and zooms out again.

#include "apptest.h"
#include "chainproject.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "graphmodelblock.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "roadinput.h"
#include "shellroad.h"
#include "viewpointer.h"
#include "zebtest.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace RoadInput;

namespace {

// The first drawn curve's sample count.
size_t firstCurveSize(QwtPlot *plot)
{
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return curves.isEmpty() ? 0 : static_cast<QwtPlotCurve *>(curves.first())->dataSize();
}

} // namespace

class TestOnlineTrendUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void road();

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
    QTemporaryDir folder;
};

void TestOnlineTrendUserRoad::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("a road on the private X server of AppHostRun only");
    QVERIFY(!ZebTest::requireProgram(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(folder.isValid());
    const QString failed = ShellRoad::attachDeviceTool(this, app, window, answerer, port);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(takeScreen(window));
}

void TestOnlineTrendUserRoad::cleanupTestCase()
{
    if (!window)
        return;
    window->startDebug(false);
    window->fileMenu()->setModified(false);
}

void TestOnlineTrendUserRoad::road()
{
    QVERIFY(shortcut(window, QStringLiteral("ctrl+n")));
    ProjectModel *model = app->projectModel();
    QTRY_VERIFY(model->isValid());
    const ChainProject chain = drawChainProject(*model);
    OnlineModel *online = model->onlineModel();
    const QString outputKey = model->outputList(913).value(0).section(QLatin1Char(';'), 0, 0);
    QVERIFY(!outputKey.isEmpty());
    // As dropped on the value table: "ident<TAB>name" per line.
    const QString ident = chain.output->uuid.toString();
    online->slotDroppedMimeText(QStringLiteral("%1;p#value\tSollwert\n%1;o#%2\tAusgang").arg(ident, outputKey));
    QCOMPARE(online->records().size(), 2);
    app->slotDataChanged(nullptr);

    // "Daten zum Gerät" to the simulation.
    const QString sent = ShellRoad::dataToSimulation(window, answerer, folder.filePath(QStringLiteral("kette.qtf")));
    QVERIFY2(sent.isEmpty(), qPrintable(sent));
    // The save before the transfer asked its one question.
    answerer->clear();
    // The device restarts with the project: its compare answers 0 then.
    DeviceLink *link = DeviceLink::globalInstance();
    QTRY_COMPARE_WITH_TIMEOUT(model->compareDeviceHashValue(1, link->address(), port), 0, 15000);

    // The online screen with its trend dock; both trend boxes "left".
    QVERIFY(ShellRoad::clickScreenButton(window, QStringLiteral("actionOnline")));
    auto *dock = window->findChild<QDockWidget *>(QStringLiteral("onlineTrend"));
    QVERIFY(dock);
    QTRY_VERIFY(dock->isVisible());
    auto *tables = window->findChild<QSplitter *>(QStringLiteral("onlineView"));
    QVERIFY(tables);
    auto *values = qobject_cast<QTableWidget *>(tables->widget(0));
    auto *trend = qobject_cast<QTableWidget *>(tables->widget(1));
    QTRY_COMPARE(values->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QWidget *boxes = values->cellWidget(row, 2);
        QVERIFY(boxes);
        const QList<QCheckBox *> checks = boxes->findChildren<QCheckBox *>();
        QVERIFY(!checks.isEmpty());
        QVERIFY(click(checks.first()));
        QTRY_VERIFY(checks.first()->isChecked());
    }
    auto *analog = qobject_cast<QwtPlot *>(ShellRoad::childOfClass(dock, "PlotAnalogWidget"));
    QVERIFY(analog);

    // "Online" on: the table shows the values, a point per tick.
    QSignalSpy ticks(window, SIGNAL(onlineCycle(bool)));
    ShellRoad::chooseSimulation(answerer);
    action("actionOnlineMode")->trigger();
    QVERIFY2(action("actionOnlineMode")->isChecked(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    // The table shows A1's 3.5 with the locale's decimal sign.
    auto shown = [values](int row) {
        return values->item(row, 1) ? values->item(row, 1)->text().replace(QLatin1Char(','), QLatin1Char('.'))
                                    : QString();
    };
    QVERIFY2(ShellRoad::withinTicks(ticks, 5, [&] { return shown(0) == QLatin1String("3.5") && firstCurveSize(analog) >= 1; }),
             qPrintable(shown(0) + QLatin1Char('|') + shown(1)));
    const size_t before = firstCurveSize(analog);
    const int seen = ShellRoad::ticks(ticks);
    QVERIFY(ShellRoad::withinTicks(ticks, 3, [&] { return ShellRoad::ticks(ticks) >= seen + 2; }));
    QVERIFY2(firstCurveSize(analog) >= before + 2,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(firstCurveSize(analog))));

    // "Historische Daten": the curves stand; a rectangle dragged zooms in.
    QAction *zoomBack = action("actionZoomBack");
    QVERIFY(!zoomBack->isEnabled());
    QCheckBox *historical = nullptr;
    for (int row = 0; row < trend->rowCount() && !historical; ++row)
        if (trend->item(row, 0) && trend->item(row, 0)->text() == translated("TrendTable", "Historische Daten"))
            historical = trend->cellWidget(row, 1) ? trend->cellWidget(row, 1)->findChild<QCheckBox *>() : nullptr;
    QVERIFY(historical);
    QVERIFY(click(historical));
    QTRY_VERIFY(online->plotConfig()->frozen);
    const QwtInterval full = analog->axisScaleDiv(QwtPlot::xBottom).interval();
    QWidget *canvas = analog->canvas();
    const QPoint from = canvas->mapToGlobal(QPoint(canvas->width() / 4, canvas->height() / 4));
    const QPoint to = canvas->mapToGlobal(QPoint(canvas->width() * 3 / 4, canvas->height() * 3 / 4));
    QVERIFY(ViewPointer::drag(from, to));
    QTRY_VERIFY(analog->axisScaleDiv(QwtPlot::xBottom).interval().width() < full.width());
    // The UI timer's next ticks enable "Zoom zurück".
    QTRY_VERIFY_WITH_TIMEOUT(zoomBack->isEnabled(), 10000);

    // "Zoom zurück" from the tool bar: the whole window again.
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(bar && bar->widgetForAction(zoomBack));
    QVERIFY(click(bar->widgetForAction(zoomBack)));
    QTRY_COMPARE(analog->axisScaleDiv(QwtPlot::xBottom).interval(), full);
    QTRY_VERIFY_WITH_TIMEOUT(!zoomBack->isEnabled(), 10000);

    action("actionOnlineMode")->trigger();
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
}

APP_TEST_CLASS(TestOnlineTrendUserRoad)
#include "tst_onlinetrenduserroad.moc"
