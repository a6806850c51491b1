// The edits a user makes against the simulated device that the application
// started itself: the project brought back by "Daten vom Gerät" and a
// parameter changed and applied while debugging. The parent (tst_ZEBmain)
// starts this class with settings that put the device on ports of its own.

#include "apptest.h"
#include "chainproject.h"
#include "debugmodel.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphmodelblock.h"
#include "graphparameter.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "graphview.h"
#include "infomodel.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "shellroad.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using ShellRoad::itemOf;

namespace {

// The project file without the time of its last save and without the
// views' record of where they looked on each page (a page shown gets one,
// and an open records it anew as well).
QByteArray projectData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QRegularExpression(QStringLiteral(" modified=\"[^\"]*\"")), QString());
    text.replace(QRegularExpression(QStringLiteral("\n *<view [^>]*/>")), QString());
    return text.toUtf8();
}

GraphModelBlock *childNamed(GraphModelBlock *page, const QString &text)
{
    for (GraphModelBlock *child : page->children)
        if (child->text == text)
            return child;
    return nullptr;
}

} // namespace

class TestShellDeviceEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void uploadShowsTheProject();
    void appliedDebugEditMarksTheProject();

private:
    QAction *action(const char *name) const;
    GraphView *view() const;
    void newProject();
    // Saves the modified, unnamed project into file at the transfer's
    // question and sends it to the simulation, which then runs it.
    void sendToDevice(const QString &file);

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
};

void TestShellDeviceEdits::initTestCase()
{
    SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port);
}

void TestShellDeviceEdits::cleanupTestCase()
{
    if (!window)
        return;
    window->startDebug(false);
    window->fileMenu()->setModified(false);
}

QAction *TestShellDeviceEdits::action(const char *name) const
{
    return window->findChild<QAction *>(QLatin1String(name));
}

GraphView *TestShellDeviceEdits::view() const
{
    return window->findChild<GraphView *>(QStringLiteral("graphicsView"));
}

void TestShellDeviceEdits::newProject()
{
    answerer->clear();
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    QVERIFY(app->projectModel()->isValid());
}

void TestShellDeviceEdits::sendToDevice(const QString &file)
{
    app->slotDataChanged(nullptr);
    answerer->queueButton(QMessageBox::Ok);
    answerer->queueFile(file);
    QString messages;
    ShellRoad::chooseSimulation(answerer);
    ShellRoad::queueProgressOk(answerer, &messages);
    action("actionDataToDevice")->trigger();
    QCOMPARE(answerer->boxes(), QStringList{QStringLiteral("Download|Das Projekt muss gespeichert werden.")});
    QVERIFY2(messages.trimmed().endsWith(QStringLiteral("Erfolgreich abgeschlossen.")), qPrintable(messages));
    QVERIFY(!window->fileMenu()->isModified());
    QTRY_COMPARE_WITH_TIMEOUT(
        app->projectModel()->compareDeviceHashValue(1, DeviceLink::globalInstance()->address(), port), 0, 15000);
    answerer->clear();
}

// Sent, then another project in the editor, then "Daten vom Gerät": the
// diagram and the page tree show the device's project at once, a page
// clicked in the tree opens, and "Speichern unter..." writes what was sent.
void TestShellDeviceEdits::uploadShowsTheProject()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    newProject();
    ProjectModel *model = app->projectModel();
    drawChainProject(*model);
    model->infoModel()->name = QStringLiteral("Vom Gerät");
    const QString sent = folder.filePath(QStringLiteral("gesendet.qtf"));
    sendToDevice(sent);
    if (QTest::currentTestFailed())
        return;

    // Another project, shown on the diagram and in the page tree.
    newProject();
    addTestBlock(*model, model->rootBlock(), 913, QStringLiteral("Anderer"), 300, 300);
    app->slotUpdateAllViews();
    GraphScene *scene = view()->scene();
    QVERIFY(scene->items().size() > 0);
    window->findChild<QDockWidget *>(QStringLiteral("dockGraphicsStructure"))->show();
    auto *tree = window->findChild<GraphStructure *>(QStringLiteral("graphicsStructure"));
    QVERIFY(tree);

    QSignalSpy done(model, &ProjectModel::uploadDone);
    QString messages;
    ShellRoad::chooseSimulation(answerer);
    ShellRoad::queueProgressOk(answerer, &messages);
    action("actionDataFromDevice")->trigger();
    QCOMPARE(done.count(), 1);
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    QCOMPARE(model->infoModel()->name, QStringLiteral("Vom Gerät"));
    QCoreApplication::processEvents();

    // The root page's blocks on the diagram.
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *page = childNamed(root, QStringLiteral("S1"));
    QVERIFY(page);
    QCOMPARE(view()->scene()->currentPage(), root);
    for (GraphModelBlock *block : root->children)
        QVERIFY2(itemOf(view()->scene(), block), qPrintable(block->text));

    // The page tree: the root page with its one sub-page.
    QStandardItemModel *pages = tree->structureModel();
    QCOMPARE(pages->rowCount(), 1);
    QCOMPARE(pages->item(0)->text(), root->text);
    QCOMPARE(pages->item(0)->rowCount(), 1);
    const QModelIndex pageIndex = pages->item(0)->child(0)->index();
    QCOMPARE(pageIndex.data().toString(), QStringLiteral("S1"));

    // A click on it shows its blocks, the user block among them.
    tree->scrollTo(pageIndex);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(pageIndex).center());
    QCOMPARE(tree->page(), page);
    QCOMPARE(view()->scene()->currentPage(), page);
    GraphModelBlock *user = childNamed(page, QStringLiteral("U1"));
    QVERIFY(user);
    QVERIFY(itemOf(view()->scene(), user));

    // "Speichern unter...": the file that was sent, saved anew.
    const QString saved = folder.filePath(QStringLiteral("gespeichert.qtf"));
    answerer->queueFile(saved);
    action("actionSaveAs")->trigger();
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(saved));
    const QByteArray before = projectData(sent);
    QVERIFY(!before.isEmpty());
    QVERIFY(before.contains("S1") && before.contains("U1"));
    QCOMPARE(projectData(saved), before);
}

// Debugging: a value changed in the parameter dialog and applied reaches the
// device at once (the online display reads it back); OK then marks the
// project changed, so that closing asks.
void TestShellDeviceEdits::appliedDebugEditMarksTheProject()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    newProject();
    ProjectModel *model = app->projectModel();
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *source = addTestBlock(*model, root, 913, QStringLiteral("A2"), 300, 600);
    source->parameter.value(QStringLiteral("value")).value = QStringLiteral("2");
    GraphModelBlock *probe = addTestBlock(*model, root, 951, QStringLiteral("P2"), 600, 600);
    addTestLine(source, 4, 0, probe, 3, 0);
    // The online display shows the parameter as the device holds it.
    QVERIFY(model->onlineModel()->addRecord(source->uuid.toString() + QStringLiteral(";p#value"),
                                            QStringLiteral("A2")));
    sendToDevice(folder.filePath(QStringLiteral("debug.qtf")));
    if (QTest::currentTestFailed())
        return;

    // The root page on the diagram, then "Debug".
    app->slotUpdateAllViews();
    view()->slotSetPage(root);
    GraphBlock *item = itemOf(view()->scene(), source);
    QVERIFY(item);
    QSignalSpy debugTicks(window, SIGNAL(debugCycle(bool)));
    QSignalSpy onlineTicks(window, SIGNAL(onlineCycle(bool)));
    ShellRoad::chooseSimulation(answerer);
    action("actionDebug")->trigger();
    QVERIFY2(action("actionDebug")->isChecked(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    DebugModel *debug = model->debugModel();
    QVERIFY(ShellRoad::withinTicks(debugTicks, 3, [&] { return debug->value(probe) == 2.0f; }));
    OnlineModel *online = model->onlineModel();
    QVERIFY(action("actionOnlineMode")->isChecked());

    // 7.5 typed and applied: the device runs it while the dialog is open.
    bool applied = false;
    answerer->queueDialog([&](QDialog *dialog) {
        QoxStandardItemModel *rows = dialog->findChild<GraphParameter *>()->itemModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, QStringLiteral("Ident")).data().toString() == QLatin1String("value"))
                rows->setData(rows->index(row, QStringLiteral("Value")), QStringLiteral("7.5"));
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Apply)->click();
        applied = ShellRoad::withinTicks(onlineTicks, 3, [&] { return online->records().at(0).value.toFloat() == 7.5f; });
        return int(QDialog::Accepted);
    });
    ShellRoad::doubleClick(view()->scene(), item->mapToScene(item->bodyRect.center()));
    QVERIFY(applied);
    QCOMPARE(source->parameter.value(QStringLiteral("value")).value.toString(), QStringLiteral("7.5"));
    QVERIFY(window->fileMenu()->isModified());
    QVERIFY2(window->windowTitle().endsWith(QStringLiteral(" *")), qPrintable(window->windowTitle()));

    // Closing asks whether to save; Cancel keeps the tool open.
    answerer->clear();
    answerer->queueButton(QMessageBox::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(answerer->boxes().size(), 1);
    QVERIFY2(answerer->boxes().first().contains(QStringLiteral("debug.qtf\" wurde geändert.")),
             qPrintable(answerer->boxes().first()));
    QVERIFY(window->isVisible());
    window->startDebug(false);
}

APP_TEST_CLASS(TestShellDeviceEdits)
#include "tst_shelldeviceedits.moc"
