#include "apptest.h"
#include "fieldbuscontainer.h"
#include "goldenpicture.h"
#include "iotableview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "simfrontdisplay.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simulationparameter.h"
#include "simulationwidget.h"

#include <QAction>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QtTest>

// The simulation screen of the started tool, with its simulated device.
class TestSimulationScreen : public QObject
{
    Q_OBJECT

private slots:
    void screenShowsTheDevice()
    {
        MainWindowUI *window = app()->mainWindowUI();
        QTRY_VERIFY(window->isStarted());
        int result = -1;
        app()->slotFileNew(result);
        QCOMPARE(result, 0);

        auto *simulation = window->findChild<QAction *>(QStringLiteral("actionSimulation"));
        QVERIFY(simulation);
        simulation->setEnabled(true);
        simulation->trigger();
        // The screen's main view now sits in the window's central area.
        auto *screen = window->findChild<SimulationWidget *>(QStringLiteral("simulationView"));
        QVERIFY(screen);
        QTRY_VERIFY(screen->isVisible());
        auto *view = qobject_cast<SimFrontView *>(screen->view());
        QVERIFY(view);
        QCOMPARE(view->findChildren<SimFrontDisplay *>().size(), 1);
        for (const char *name : {"fieldbusTable", "ioTable", "simulationParameter"}) {
            auto *dock = window->findChild<QDockWidget *>(QLatin1String(name));
            QVERIFY2(dock && dock->isVisible(), name);
        }
        auto *board = window->findChild<QDockWidget *>(QStringLiteral("ioTable"));
        auto *container = qobject_cast<FieldbusContainer *>(board->widget());
        QVERIFY(container && container->isBoard());
        QVERIFY(qobject_cast<IoTableView *>(container->table()));

        // The device's reset lights the green LED with its first cycles.
        SimFrontModel *front = view->model();
        QTRY_VERIFY_WITH_TIMEOUT(front->regionChecked(front->regionIndex(QStringLiteral("LedGreen"))), 20000);
        QVERIFY(!front->regionChecked(front->regionIndex(QStringLiteral("LedRed"))));

        // The device's display window draws into the panel's display.
        auto *display = view->findChild<SimFrontDisplay *>();
        QTRY_VERIFY_WITH_TIMEOUT(!display->screen().isNull(), 20000);

        // The panel as the screen places it. The display's picture follows
        // the device's timing: the golden holds the panel and its LEDs, so
        // the display is blanked right before the grab (no event comes
        // between).
        screen->resize(400, 300);
        QCOMPARE(view->geometry(), QRect(QPoint(55, 5), QPoint(344, 294)));
        display->slotUpdateSimulationScreen(QPixmap());
        QTemporaryDir out;
        out.setAutoRemove(false);
        QString message;
        QVERIFY2(ZebTest::matchesGolden(view->grab().toImage(),
                                        QStringLiteral(ZEB_APPHOST_GOLDEN_DIR "/simulationscreen.png"),
                                        out.path(), &message),
                 qPrintable(message));
        out.setAutoRemove(true);

        auto *graphics = window->findChild<QAction *>(QStringLiteral("actionGraphics"));
        if (graphics) {
            graphics->setEnabled(true);
            graphics->trigger();
        }
    }

private:
    static MainApp *app() { return qobject_cast<MainApp *>(qApp); }
};

APP_TEST_CLASS(TestSimulationScreen)
#include "tst_simulationscreen.moc"
