// The tool as a user works it, through the shell's own commands against the
// simulated device that the application started itself: a drawn project
// goes to "Simulation" by "Daten zum Gerät", the compare answers 0, "Debug"
// brings the debug blocks' values into the diagram within three ticks, a
// forcing set on the diagram changes what the device puts out, and the
// online display refreshes. The parent (tst_ZEBmain) starts this class with
// settings that put the device on ports of its own, as root and as a normal
// user.

#include "apptest.h"
#include "chainproject.h"
#include "debugmodel.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphparameter.h"
#include "graphscene.h"
#include "graphview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "qoxlocalports.h"
#include "shellroad.h"
#include "qoxstandarditemmodel.h"
#include "simulationports.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>

#include <unistd.h>

namespace {

// Set by the parent: "root" or "user" (the run as uid 65534).
const char kRunVariable[] = "ZEB_SHELL_USERROAD";

} // namespace

using ShellRoad::doubleClick;
using ShellRoad::itemOf;
using ShellRoad::withinTicks;

class TestShellUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void userRoad();

private:
    QAction *action(const char *name) const;
    void queueForcing(bool active, const QString &value);
    bool scenePage();

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
};

void TestShellUserRoad::initTestCase()
{
    const QByteArray run = qgetenv(kRunVariable);
    if (run.isEmpty())
        QSKIP("started by tst_ZEBmain with the simulated device on ports of its own");
    if (run == "user")
        QVERIFY2(::geteuid() != 0, "the normal user's run runs as root");
    app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(this);
}

void TestShellUserRoad::cleanupTestCase()
{
    if (!window)
        return;
    window->startDebug(false);
    window->fileMenu()->setModified(false);
}

QAction *TestShellUserRoad::action(const char *name) const
{
    return window->findChild<QAction *>(QLatin1String(name));
}

// The forcing dialog a double click on a forcing block opens in debug mode.
void TestShellUserRoad::queueForcing(bool active, const QString &value)
{
    answerer->queueDialog([active, value](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxActive"))->setChecked(active);
        if (active)
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(value);
        return int(QDialog::Accepted);
    });
}

// The diagram screen on the project's root page.
bool TestShellUserRoad::scenePage()
{
    auto *view = window->findChild<GraphView *>(QStringLiteral("graphicsView"));
    if (!view)
        return false;
    app->slotUpdateAllViews();
    view->slotSetPage(app->projectModel()->rootBlock());
    return view->scene() != nullptr;
}

void TestShellUserRoad::userRoad()
{
    // The application's own device, on the ports the settings move it to.
    int offset = 0;
    QVERIFY2(SimulationPorts::portOffset(&offset), "no Simulation/PortOffset in the settings");
    const int port = 502 + offset;
    QTRY_COMPARE_WITH_TIMEOUT(QoxLocalPorts::bound(502), port, 15000);
    qInfo("device on port %d, user id %u", port, unsigned(::geteuid()));
    if (qgetenv(kRunVariable) == "user") {
        // This user may not listen on 502 itself, unless the system lets
        // every user listen below 1024.
        QFile lowest(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
        const int unprivileged = lowest.open(QIODevice::ReadOnly) ? lowest.readAll().trimmed().toInt() : 1024;
        QTcpServer probe;
        if (unprivileged > 502) {
            QVERIFY(!probe.listen(QHostAddress::LocalHost, 502));
            QCOMPARE(probe.serverError(), QAbstractSocket::SocketAccessError);
        } else {
            qInfo("this system lets every user listen from port %d on", unprivileged);
        }
    }

    // A new project, drawn through the model API.
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    QVERIFY(model && model->isValid());
    const ChainProject chain = drawChainProject(*model);
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *source = addTestBlock(*model, root, 913, QStringLiteral("A2"), 300, 600);
    source->parameter.value(QStringLiteral("value")).value = QStringLiteral("2");
    GraphModelBlock *forcing = addTestBlock(*model, root, 953, QStringLiteral("F1"), 600, 600);
    GraphModelBlock *probe = addTestBlock(*model, root, 951, QStringLiteral("P2"), 900, 600);
    addTestLine(source, 4, 0, forcing, 3, 0);
    addTestLine(forcing, 4, 0, probe, 3, 0);
    // The online display shows A2's value.
    QVERIFY(model->onlineModel()->addRecord(source->uuid.toString() + QStringLiteral(";p#value"),
                                            QStringLiteral("A2")));
    // Drawn as in the editor: the project counts as changed.
    app->slotDataChanged(nullptr);
    QVERIFY(window->fileMenu()->isModified());
    QVERIFY(scenePage());
    GraphScene *scene = window->findChild<GraphView *>(QStringLiteral("graphicsView"))->scene();
    QVERIFY(itemOf(scene, forcing));

    // "Debug" first: the project must be saved, and the device still runs
    // its empty engineering, so the compare refuses.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("strecke.qtf"));
    answerer->queueButton(QMessageBox::Ok);
    answerer->queueFile(file);
    ShellRoad::chooseSimulation(answerer);
    action("actionDebug")->trigger();
    QVERIFY(!action("actionDebug")->isChecked());
    QCOMPARE(answerer->boxes().size(), 2);
    QCOMPARE(answerer->boxes().at(0), QStringLiteral("Debug|Das Projekt muss gespeichert werden."));
    QCOMPARE(answerer->boxes().at(1), QStringLiteral("Debug|Das aktuelle Projekt stimmt nicht mit dem Gerät überein."));
    QCOMPARE(model->fileName(), file);
    QVERIFY(!window->fileMenu()->isModified());
    DeviceLink *link = DeviceLink::globalInstance();
    QCOMPARE(link->index(), 0);
    QCOMPARE(link->target(), 1);
    QCOMPARE(link->port(), port);
    const QString address = link->address();

    // "Daten zum Gerät" to the simulation, the transfer's dialog closed once
    // it is through; the device loads the project and the compare answers 0.
    answerer->clear();
    QString messages;
    ShellRoad::chooseSimulation(answerer);
    ShellRoad::queueProgressOk(answerer, &messages);
    action("actionDataToDevice")->trigger();
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    // The transfer's own report: login, both files, the restart.
    QVERIFY2(messages.contains(QStringLiteral("Übertragung 2/2...")) && messages.contains(QStringLiteral("Neustart..."))
                 && messages.trimmed().endsWith(QStringLiteral("Erfolgreich abgeschlossen.")),
             qPrintable(messages));
    QTRY_COMPARE_WITH_TIMEOUT(model->compareDeviceHashValue(1, address, port), 0, 15000);

    // "Debug": no box; the debug blocks' values in the diagram model and on
    // the diagram within three ticks of the debug timer.
    QSignalSpy debugTicks(window, SIGNAL(debugCycle(bool)));
    QSignalSpy onlineTicks(window, SIGNAL(onlineCycle(bool)));
    ShellRoad::chooseSimulation(answerer);
    action("actionDebug")->trigger();
    QVERIFY2(action("actionDebug")->isChecked(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    QVERIFY(action("actionOnlineMode")->isChecked());
    DebugModel *debug = model->debugModel();
    QVERIFY2(withinTicks(debugTicks, 3,
                         [&] { return debug->value(chain.probe) == 3.5f && debug->value(probe) == 2.0f; }),
             qPrintable(QStringLiteral("P1 %1, P2 %2").arg(debug->value(chain.probe)).arg(debug->value(probe))));
    QCOMPARE(debug->forceState(forcing), 0);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QCOMPARE(itemOf(scene, probe)->debugText, GraphScene::debugText(951, 2.0f, 0, locale));

    // The online display: A2's value within three of its ticks.
    OnlineModel *online = model->onlineModel();
    QVERIFY2(withinTicks(onlineTicks, 3, [&] { return online->records().at(0).value.toFloat() == 2.0f; }),
             qPrintable(online->records().at(0).value));

    // A forcing set on the diagram: the device puts out the forced value.
    GraphBlock *forcingItem = itemOf(scene, forcing);
    QVERIFY(forcingItem);
    queueForcing(true, QStringLiteral("12.5"));
    doubleClick(scene, forcingItem->mapToScene(forcingItem->bodyRect.center()));
    QCOMPARE(debug->forceState(forcing), 1);
    QVERIFY2(withinTicks(debugTicks, 3, [&] { return debug->value(probe) == 12.5f; }),
             qPrintable(QString::number(debug->value(probe))));
    QCOMPARE(debug->value(chain.probe), 3.5f);
    QCOMPARE(itemOf(scene, probe)->debugText, GraphScene::debugText(951, 12.5f, 0, locale));
    // Off again: the input reaches the output.
    queueForcing(false, QString());
    doubleClick(scene, forcingItem->mapToScene(forcingItem->bodyRect.center()));
    QCOMPARE(debug->forceState(forcing), 0);
    QVERIFY2(withinTicks(debugTicks, 3, [&] { return debug->value(probe) == 2.0f; }),
             qPrintable(QString::number(debug->value(probe))));

    // A2's parameter changed in its dialog while debugging goes to the
    // device; the online display refreshes.
    answerer->queueDialog([](QDialog *dialog) {
        auto *table = dialog->findChild<GraphParameter *>();
        QoxStandardItemModel *rows = table ? table->itemModel() : nullptr;
        for (int row = 0; rows && row < rows->rowCount(); ++row)
            if (rows->index(row, QStringLiteral("Ident")).data().toString() == QLatin1String("value"))
                rows->setData(rows->index(row, QStringLiteral("Value")), QStringLiteral("4"));
        return int(QDialog::Accepted);
    });
    GraphBlock *sourceItem = itemOf(scene, source);
    QVERIFY(sourceItem);
    doubleClick(scene, sourceItem->mapToScene(sourceItem->bodyRect.center()));
    QCOMPARE(source->parameter.value(QStringLiteral("value")).value.toFloat(), 4.0f);
    QVERIFY2(withinTicks(onlineTicks, 3, [&] { return online->records().at(0).value.toFloat() == 4.0f; }),
             qPrintable(online->records().at(0).value));
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));

    // "Debug" off ends the debug poll and the online display.
    action("actionDebug")->trigger();
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY(!debug->isActive());
    QVERIFY(itemOf(scene, probe)->debugText.isEmpty());
}

APP_TEST_CLASS(TestShellUserRoad)
#include "tst_shelluserroad.moc"
