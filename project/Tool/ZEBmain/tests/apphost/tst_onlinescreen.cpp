#include "apptest.h"
#include "mainapp.h"
#include "mainwidget.h"
#include "mainwindowui.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "shellroad.h"

#include <QAction>
#include <QDockWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QtTest>

namespace {

// How many connections a signal has: the views' classes are not reachable
// from here, their connections are.
class Receivers : public QObject
{
public:
    static int of(const QObject *sender, const char *signal)
    {
        return static_cast<const Receivers *>(sender)->receivers(signal);
    }
};

} // namespace

// The online screen shows the value and trend tables as its main view, in
// the tool's language, with the online model's trend once a project is
// there. The data tools are compiled into the application library and show
// no class of theirs, so they are reached by object name and through Qt's
// classes.
class TestOnlineScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto *app = qobject_cast<MainApp *>(qApp);
        QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
        window = app->mainWindowUI();
    }

    void tablesShown()
    {
        const bool english = QoxSettings().value(QStringLiteral("Settings/Language")).toString()
                             == QLatin1String("en");
        window->findChild<QAction *>(QStringLiteral("actionOnline"))->trigger();
        auto *container = window->findChild<QSplitter *>(QStringLiteral("onlineView"));
        QVERIFY(container);
        QCOMPARE(container->metaObject()->className(), "TableContainerWidget");
        QTRY_COMPARE(window->findChild<MainWidget *>()->widget(), static_cast<QWidget *>(container));
        QCOMPARE(container->count(), 2);
        auto *values = qobject_cast<QTableWidget *>(container->widget(0));
        auto *trend = qobject_cast<QTableWidget *>(container->widget(1));
        QVERIFY(values && trend);
        QCOMPARE(values->metaObject()->className(), "ValueTable");
        QCOMPARE(values->rowCount(), 0);
        // The trend table is empty until a project hands the online trend
        // over (a fresh start has none yet), then it shows both limits, the
        // time window and the historical switch.
        QVERIFY2(trend->rowCount() == 0 || trend->rowCount() == 4, qPrintable(QString::number(trend->rowCount())));
        QStringList headers;
        for (int column = 0; column < values->columnCount(); ++column)
            headers.append(values->horizontalHeaderItem(column)->text());
        const QStringList expected = english ? QStringList{"Name", "Value", "Trend", "Color"}
                                             : QStringList{"Name", "Wert", "Trend", "Farbe"};
        QCOMPARE(headers, expected);
        QCOMPARE(trend->horizontalHeaderItem(1)->text(),
                 english ? QStringLiteral("Left") : QStringLiteral("Links"));
    }

    // The online trend dock holds the plots; every connection between the
    // online model and the views is made once however often a model is
    // set, and one trend handed out reaches each view once.
    void viewsConnectedOnce()
    {
        auto *dock = window->findChild<QDockWidget *>(QStringLiteral("onlineTrend"));
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(),
                 QoxSettings().value(QStringLiteral("Settings/Language")).toString() == QLatin1String("en")
                     ? QStringLiteral("Online trend")
                     : QStringLiteral("Online-Trend"));
        auto *plots = qobject_cast<QSplitter *>(dock->widget());
        QVERIFY(plots);
        QCOMPARE(plots->metaObject()->className(), "PlotContainerWidget");
        QWidget *analog = ShellRoad::childOfClass(plots, "PlotAnalogWidget");
        QWidget *digital = ShellRoad::childOfClass(plots, "PlotDigitalWidget");
        auto *tables = window->findChild<QSplitter *>(QStringLiteral("onlineView"));
        QVERIFY(analog && digital && tables);
        QWidget *values = tables->widget(0);
        QWidget *trend = tables->widget(1);
        QAction *zoomBack = window->findChild<QAction *>(QStringLiteral("actionZoomBack"));

        auto *app = qobject_cast<MainApp *>(qApp);
        ProjectModel *model = app->projectModel();
        QVERIFY(model);
        OnlineModel *online = model->onlineModel();
        auto *main = qobject_cast<MainWindowUI *>(window);
        main->slotSetModel(model);
        const QList<QPair<const QObject *, const char *>> signalList{
            {online, SIGNAL(setDataList(PlotConfig *))},
            {online, SIGNAL(receivedValueList(QDateTime, QVariantMap))},
            {online, SIGNAL(updateCurves())},
            {online, SIGNAL(setEditEnabled(bool))},
            {values, SIGNAL(textChanged(int, QString))},
            {values, SIGNAL(rowsRemoved(QList<int>))},
            {values, SIGNAL(droppedMimeText(QString))},
            {values, SIGNAL(itemSelected(int))},
            {values, SIGNAL(updateConfig())},
            {trend, SIGNAL(updateConfig())},
            {analog, SIGNAL(cursorValues(QVariantList))},
            {digital, SIGNAL(cursorValues(QVariantList))},
            {zoomBack, SIGNAL(triggered(bool))}};
        // At least the model's own: four views, the value table, both plots.
        const QList<int> least{4, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1};
        QList<int> once;
        for (int i = 0; i < signalList.size(); ++i) {
            once.append(Receivers::of(signalList.at(i).first, signalList.at(i).second));
            QVERIFY2(once.last() >= least.at(i), signalList.at(i).second);
        }
        main->slotSetModel(model);
        for (int i = 0; i < signalList.size(); ++i)
            QVERIFY2(Receivers::of(signalList.at(i).first, signalList.at(i).second) == once.at(i),
                     signalList.at(i).second);

        // One trend handed out: the analog plot updates once, the tables
        // show it.
        QSignalSpy analogUpdates(analog, SIGNAL(setSlaveScaleSizes(int, int)));
        emit online->setDataList(online->plotConfig());
        QCOMPARE(analogUpdates.count(), 1);
        QCOMPARE(qobject_cast<QTableWidget *>(trend)->rowCount(), 4);
    }

private:
    QMainWindow *window = nullptr;
};

APP_TEST_CLASS(TestOnlineScreen)
#include "tst_onlinescreen.moc"
