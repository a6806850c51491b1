/*
 * Works the tool and its simulated device from within the test process. Attaching comes first and
 * yields the window and the answerer that the other steps take. Dialog steps only queue an answer,
 * so they must precede the action that opens the dialog; sending a project queues four answers and
 * then triggers. Waiting steps keep events running, since tool and test share one thread.
 */
#include "shellroad.h"

#include "description.h"
#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphscene.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "projectmodel.h"
#include "qoxlocalports.h"
#include "roadinput.h"
#include "simulationports.h"
#include "viewpointer.h"
#include "zebtest.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolBar>
#include <QTest>
#include <QWidget>
#include <QtTest>

namespace ShellRoad {

bool startedWithDevice()
{
    return !qgetenv("ZEB_SHELL_USERROAD").isEmpty();
}

QString attachDeviceTool(QObject *owner, MainApp *&app, MainWindowUI *&window, DialogAnswerer *&answerer, int &port)
{
    app = qobject_cast<MainApp *>(qApp);
    // A failure here leaves window, answerer and port untouched, so the caller must check the
    // returned text before using them.
    if (!app || !QTest::qWaitFor([app] { return app->mainWindowUI() && app->mainWindowUI()->isStarted(); }))
        return QStringLiteral("the main window did not start");
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(owner);
    int offset = 0;
    if (!SimulationPorts::portOffset(&offset))
        return QStringLiteral("no Simulation/PortOffset in the settings");
    // The port is 502 moved by the configured offset: an offset of 15000 gives 15502. The wait
    // below accepts exactly this port.
    port = 502 + offset;
    if (!QTest::qWaitFor([port] { return QoxLocalPorts::bound(502) == port; }, 15000))
        return QStringLiteral("the device does not listen on %1 but on %2").arg(port).arg(QoxLocalPorts::bound(502));
    qInfo("device on port %d", port);
    return QString();
}

void chooseSimulation(DialogAnswerer *answerer)
{
    answerer->queueDialog([](QDialog *dialog) {
        QComboBox *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
        // Found by the index in the row's data, so neither the shown text nor the row's position
        // matters.
        for (int row = 0; row < combo->count(); ++row)
            if (combo->itemData(row).toMap().value(QStringLiteral("index")).toInt() == 0)
                combo->setCurrentIndex(row);
        return int(QDialog::Accepted);
    });
}

void queueProgressOk(DialogAnswerer *answerer, QString *messages)
{
    answerer->queueDialog([messages](QDialog *dialog) {
        auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        QElapsedTimer waited;
        waited.start();
        // Ends when OK is enabled or after 30 s, and is skipped without an OK button; the log is
        // read in every case, so a stalled transfer still leaves its messages.
        while (ok && !ok->isEnabled() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (auto log = dialog->findChild<QTextEdit *>(QStringLiteral("editMessages")))
            *messages = log->toPlainText();
        return int(QDialog::Accepted);
    });
}

void doubleClick(GraphScene *scene, const QPointF &at)
{
    // Goes straight to the scene and is handled before the call returns; no view, pointer position
    // or preceding single click is involved.
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &event);
}

GraphBlock *itemOf(GraphScene *scene, const GraphModelBlock *block)
{
    for (QGraphicsItem *item : scene->items())
        if (auto *shown = dynamic_cast<GraphBlock *>(item); shown && shown->block == block)
            return shown;
    return nullptr;
}

int ticks(const QSignalSpy &spy)
{
    int count = 0;
    // A signal recorded with true, false, true counts as 2.
    for (const QList<QVariant> &arguments : spy)
        count += arguments.value(0).toBool() ? 1 : 0;
    return count;
}

// The condition is tested only after a new tick, so one that already holds still needs a tick.
// Ticks that arrive together in one round of events use up one step. With count 3 and 5000 ms the
// waiting lasts about 15 s at most, and a single silent interval ends it with false.
bool withinTicks(const QSignalSpy &spy, int count, const std::function<bool()> &condition, int timeoutMs)
{
    int seen = ticks(spy);
    for (int i = 0; i < count; ++i) {
        QElapsedTimer waited;
        waited.start();
        while (ticks(spy) == seen && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (ticks(spy) == seen)
            return false;
        seen = ticks(spy);
        if (condition())
            return true;
    }
    return false;
}

QWidget *childOfClass(QWidget *parent, const char *className)
{
    // The class name must match exactly, so a widget of a derived class is passed over.
    const QList<QWidget *> children = parent->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    return nullptr;
}

QString dataToSimulation(MainWindowUI *window, DialogAnswerer *answerer, const QString &projectFile)
{
    // All four answers stand ready before the trigger, because the result is read as soon as it
    // returns. The progress answer writes into the local messages, which must therefore outlive
    // that dialog.
    answerer->queueButton(QMessageBox::Ok);
    answerer->queueFile(projectFile);
    chooseSimulation(answerer);
    QString messages;
    queueProgressOk(answerer, &messages);
    window->findChild<QAction *>(QStringLiteral("actionDataToDevice"))->trigger();
    if (messages.trimmed().endsWith(QStringLiteral("Erfolgreich abgeschlossen.")))
        return QString();
    return messages + answerer->boxes().join(QLatin1Char('\n'));
}

int coreTypeWithParameters(ProjectModel *model, int parameters, bool withOutputs)
{
    for (int type : model->description()->types()) {
        // Counts the entries containing ";p#", not the whole parameter list: with parameters at 2,
        // a type with five entries of which one is marked is passed over.
        if (type < 900 && model->parameterList(type, false).filter(QStringLiteral(";p#")).size() >= parameters
            && (!withOutputs || !model->outputList(type).isEmpty()))
            return type;
    }
    return 0;
}

} // namespace ShellRoad

bool ShellRoad::clickScreenButton(MainWindowUI *window, const QString &actionName)
{
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    auto *action = window->findChild<QAction *>(actionName);
    QWidget *button = bar && action ? bar->widgetForAction(action) : nullptr;
    // An action without a button on the bar, or a hidden button, gives false before the pointer
    // moves.
    return button && button->isVisible() && RoadInput::clickAt(button->mapToGlobal(button->rect().center()));
}
