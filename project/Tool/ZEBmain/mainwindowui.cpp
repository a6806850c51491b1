/*
 * Drives the main window of a Qt project editor: it switches between full-window screens, keeps
 * menu actions in step with the loaded project, and runs the export, import, print and search
 * commands. The constructor does little; slotStartTimer does the real setup shortly afterwards,
 * creating the screens before anything uses them. Projects arrive through slotSetModel, and the
 * shared model pointer may be null, so commands test it before use. A repeating timer polls model
 * and screens to refresh ticks and enabled states. Tool dialogs are held in pointers whose null
 * value means closed, which their finished or destroyed slots restore.
 */
#include "mainwindowui.h"

#include "about.h"
#include "dataviewerframe.h"
#include "dialogblocksearch.h"
#include "dialogcrossreference.h"
#include "dialogprojectanalysis.h"
#include "dialogprinter.h"
#include "graphhelp.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "infomodel.h"
#include "inifile.h"
#include "description.h"
#include "enummodel.h"
#include "plotcontainerwidget.h"
#include "printer.h"
#include "standardpaths.h"
#include "graphmodel.h"
#include "graphview.h"
#include "hmimodel.h"
#include "hmiparameter.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "mainapp.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "qoxwidget.h"
#include "ui_mainwindowui.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QPainter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>

// Builds the bare window only. Everything that needs the application object's signals, the
// settings or the screens waits for slotStartTimer, so members set up there must not be relied on
// before it has run.
MainWindowUI::MainWindowUI(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindowUI)
    , fileMenuHandler(this)
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::applicationName());
    ui->mainToolBar->setWindowTitle(tr("Symbolleiste"));
    ui->selectToolBar->setWindowTitle(tr("Hauptmenü"));
    // Registers the type under its name so that it can travel through queued connections and calls
    // made by name, which look argument types up at run time.
    qRegisterMetaType<QList<int>>("QList<int>");
    // The single shot fires from the event loop, about 100 ms after it starts counting and not
    // before the loop runs.
    QTimer::singleShot(100, this, &MainWindowUI::slotStartTimer);
}

MainWindowUI::~MainWindowUI()
{
    // The two timers are created without a parent, so Qt does not free them with the window. The
    // polling timer in slotStartTimer is a child of the window and needs no delete here.
    delete ui;
    delete debugTimer;
    delete onlineTimer;
}

void MainWindowUI::setVersion(const QString &text)
{
    // Kept as well as passed on, because the About box is built anew each time it is opened and
    // reads this copy.
    version = text;
    screenWelcome.setVersion(text);
}

void MainWindowUI::setLanguage(const QString &language)
{
    // Matches by prefix and ignores case: "EN_us" becomes "en_us" and counts as English, while
    // "de", an empty text or any other language ticks German.
    const bool english = language.toLower().startsWith(QLatin1String("en"));
    ui->actionEnglish->setChecked(english);
    ui->actionGerman->setChecked(!english);
}

QMenu *MainWindowUI::menuExtras() const
{
    return ui->menuExtras;
}

// Second half of the construction. The order matters: connections to the application and settings
// first, then the screens, then the timer and connections that use the screens, and last the file
// to open.
void MainWindowUI::slotStartTimer()
{
    QObject *app = QCoreApplication::instance();
    // The application is held as a plain QObject here, so signals and slots are matched by their
    // text at run time. A changed signature still compiles but leaves the connection unmade.
    connect(app, SIGNAL(setModel(ProjectModel *)), this, SLOT(slotSetModel(ProjectModel *)));
    connect(app, SIGNAL(dataChanged(QObject *)), this, SLOT(slotDataChanged(QObject *)));
    model = nullptr;

    {
        QoxSettings settings;
        settings.beginGroup(QStringLiteral("CommunicationSettings"));
        commIndex = settings.value(QStringLiteral("Index"), 0).toInt();
        commTarget = settings.value(QStringLiteral("Target"), 1).toInt();
        commAddress = settings.value(QStringLiteral("Address"), QStringLiteral("127.0.0.1")).toString();
        commPort = 502;
        settings.endGroup();

        // A reset asked for at the last run drops every saved layout.
        settings.beginGroup(QStringLiteral("WindowSettings"));
        // Reset is the flag that on_actionReset_triggered stored in this group. It has to be
        // handled before restoreWindowSettings below, or the old layout would be applied once
        // more.
        if (settings.value(QStringLiteral("Reset"), 0).toInt() != 0)
            settings.remove(QString());
        settings.endGroup();
    }

    const bool pnx = ZebCommonLib::isPnx();
    const bool q5 = ZebCommonLib::isQ5();
    // Visibility, decided here, says whether the product variant has a command at all; whether it
    // can be used at the moment is a matter of the enabled state, which slotTimer refreshes.
    ui->actionInterface->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableInterface"), q5));
    ui->actionResolveMacros->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableResolveMacros"), false));
    ui->actionExportDeviceDescription->setVisible(q5);
    ui->actionImportDeviceDescription->setVisible(q5);
    ui->actionDataFromDevice->setVisible(!q5);
    ui->actionParameterFromDevice->setVisible(!pnx);
    ui->actionPrint->setVisible(
        pnx && ZebCommonLib::hasFunctionality(QStringLiteral("EnablePrint"), false));
    ui->actionExportManual->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableExportManual"), false));
    ui->actionReset->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableReset"), false));
    ui->actionPrograms->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableProfiler"), true));
    ui->actionEnumTable->setVisible(false);
    // An empty path means the editor was not found, so the command is not offered. The variant
    // block further down can still hide it when a path exists.
    ui->actionCurveDesigner->setVisible(!curveDesignerPath().isEmpty());

    QoxWidget::restoreWindowSettings(this, QString(), false);

    // The screens must exist before the connections below ask them for their views and before
    // slotTimer asks whether they are active.
    screenGraphics.create(this, nullptr);
    screenHmi.create(this, nullptr);
    screenMenu.create(this, nullptr);
    screenInterface.create(this, nullptr);
    screenOnline.create(this, nullptr);
    screenParameter.create(this, nullptr);
    screenProfile.create(this, nullptr);
    screenSimulation.create(this, nullptr);
    screenWelcome.create(this, nullptr);
    screenInfo.create(this, nullptr);

    fileMenuHandler.setFileMenu(ui->menuFile);
    fileMenuHandler.setFileFilter(tr("Projektdateien (*.qtf);;Alle Dateien (*.*)"));

    auto *uiTimer = new QTimer(this);
    connect(uiTimer, &QTimer::timeout, this, &MainWindowUI::slotTimer);
    // Five ticks a second, so menus and tool bars follow a change of state within about 200 ms.
    uiTimer->start(200);

    connect(ui->actionGerman, SIGNAL(triggered()), app, SLOT(slotActionGerman_triggered()));
    connect(ui->actionEnglish, SIGNAL(triggered()), app, SLOT(slotActionEnglish_triggered()));
    connect(&screenGraphics, &ScreenGraphics::setRootBlock, &screenParameter,
            &ScreenParameter::slotSetRootBlock);
    // A linked variable's name shows in the diagram as well.
    if (screenHmi.parameterView() && screenGraphics.graphView())
        connect(screenHmi.parameterView(), &HmiParameter::updateView, screenGraphics.graphView(),
                QOverload<QObject *>::of(&GraphView::slotUpdateView));
    // uploadProject hands its last argument over by reference. The receiver can write a result
    // back only because the slot runs directly, inside the emit; a queued connection could not
    // carry it.
    connect(this, SIGNAL(updateAllViews()), app, SLOT(slotUpdateAllViews()));
    connect(this, SIGNAL(uploadProject(int, const QString &, int, int &)), app,
            SLOT(slotUploadProject(int, const QString &, int, int &)));
    connect(app, SIGNAL(infoNameEdited(QString)), this, SLOT(slotInfoNameEdited(QString)));

    // Comes after the visibility rules above so that it has the last word. An action shown by one
    // of them, such as actionPrograms, still disappears in the variant that lacks it.
    if (pnx) {
        for (QAction *action : {ui->actionCurveDesigner, ui->actionPrograms, ui->actionMenu,
                                ui->actionScreen, ui->actionSimulation,
                                ui->actionParameterFromDevice, ui->actionPasswordSet,
                                ui->actionDeviceLanguage, ui->actionViewValueRecorder,
                                ui->actionExportDownloaderFile, ui->actionExportUSB})
            action->setVisible(false);
    } else {
        for (QAction *action :
             {ui->actionInfoFromDevice, ui->actionInfoScreen, ui->actionDeviceParameter})
            action->setVisible(false);
    }

    // No project is loaded yet. slotTimer enables these again once the model is valid and, for
    // online mode and recording, no download is running.
    for (QAction *action : {ui->actionGraphics, ui->actionInfoScreen, ui->actionPrograms,
                            ui->actionSimulation, ui->actionMenu, ui->actionScreen,
                            ui->actionInterface, ui->actionOnline, ui->actionOnlineMode,
                            ui->actionRecord})
        action->setEnabled(false);

    ui->actionManual->setEnabled(QFileInfo::exists(manualFilePath()));

    // Starts on the welcome screen, which works without a project.
    on_actionProjects_triggered();

    // No parent is given, so the destructor has to delete both timers.
    debugTimer = new QTimer;
    onlineTimer = new QTimer;
    connect(this, SIGNAL(debugCycle(bool)), app, SLOT(slotDebugCycle(bool)));
    connect(this, SIGNAL(onlineCycle(bool)), app, SLOT(slotOnlineCycle(bool)));

    connectCommands();

    // A file name received before this point waited in argFileName. It is opened last, when the
    // screens and the setModel connection that slotSetModel depends on are in place.
    started = true;
    if (!argFileName.isEmpty())
        slotFileOpen(argFileName);
}

// Polls instead of reacting to signals. For the actions handled here, a tick or enabled state set
// elsewhere lasts until the next run at most, so a new condition belongs in this method.
// setChecked does not emit triggered, hence refreshing a tick never runs its command.
void MainWindowUI::slotTimer()
{
    const bool valid = model && model->isValid();
    const QWidget *shown = ui->centralwidget->widget();

    ui->actionProjects->setChecked(screenWelcome.isActive());
    ui->actionInfoScreen->setChecked(screenInfo.isActive());
    ui->actionGraphics->setChecked(screenGraphics.isActive());
    ui->actionScreen->setChecked(screenHmi.isActive());
    ui->actionInterface->setChecked(screenInterface.isActive());
    ui->actionOnline->setChecked(screenOnline.isActive());
    ui->actionMenu->setChecked(screenMenu.isActive());
    ui->actionPrograms->setChecked(screenProfile.isActive());
    ui->actionSimulation->setChecked(screenSimulation.isActive());

    // These work without a project: choosing or creating one, and talking to a device.
    for (QAction *action : {ui->actionProjects, ui->actionNew, ui->actionOpen,
                            ui->menuOpenRecent->menuAction(), ui->menuFirmware->menuAction(),
                            ui->actionUpdate, ui->actionRestart, ui->actionDataFromDevice,
                            ui->actionInfoFromDevice})
        action->setEnabled(true);

    // These need project data and stay off until the model reports itself valid.
    for (QAction *action :
         {ui->actionInfoScreen, ui->actionGraphics, ui->actionScreen, ui->actionInterface,
          ui->actionOnline, ui->actionMenu, ui->actionPrograms, ui->actionSimulation,
          ui->actionSave, ui->actionSaveAs, ui->actionPrint, ui->actionCut, ui->actionCopy,
          ui->actionPaste, ui->actionSequence, ui->actionResolveMacros, ui->actionBlockSearch,
          ui->actionCrossReference, ui->actionProjectAnalysis, ui->actionExportDownloaderFile,
          ui->actionExportUSB, ui->actionExportText, ui->actionExportDeviceDescription,
          ui->actionImportDeviceDescription, ui->actionEnumTable, ui->actionDeviceLanguage})
        action->setEnabled(valid);

    // Zoom and work area act on the diagram alone, so its view must be the one in the central
    // area. Testing shown first keeps two null pointers from comparing equal.
    const bool graphicsShown = valid && shown && shown == screenGraphics.mainView();
    ui->menuWorkArea->menuAction()->setEnabled(graphicsShown);
    ui->menuZoom->menuAction()->setEnabled(graphicsShown);

    // With a model loaded, its language decides the ticks. The comparison is exact, unlike the
    // prefix match in setLanguage, and manualFilePath reads the resulting English tick.
    if (model) {
        ui->actionGerman->setChecked(model->language() == QLatin1String("de"));
        ui->actionEnglish->setChecked(model->language() == QLatin1String("en"));
    }

    // The && stops at an invalid or null model, so isDownloadActive is not reached through a null
    // pointer. Commands that use the device connection are blocked while a download runs.
    const bool idle = valid && !model->isDownloadActive();
    for (QAction *action : {ui->actionDebug, ui->actionOnlineMode, ui->actionRecord,
                            ui->actionDataToDevice, ui->actionParameterFromDevice,
                            ui->actionPasswordSet})
        action->setEnabled(idle);
    PlotContainerWidget *trend = screenOnline.plotContainer();
    ui->actionZoomBack->setEnabled(idle && trend && trend->isZoomed());

    // Visibility is set anew on each tick, so the variant test has to be repeated here; without it
    // the action hidden in slotStartTimer would reappear at the first tick.
    ui->actionDeviceLanguage->setVisible(
        ZebCommonLib::hasFunctionality(QStringLiteral("EnableLanguageMenu"), true)
        && !ZebCommonLib::isPnx());
}

void MainWindowUI::slotCloseWindows()
{
    // Closing leads to the dialog's finished signal, whose slot clears the pointer and the tick.
    // The analysis dialog is not part of this and is closed separately in closeEvent.
    if (blockSearchDialog)
        blockSearchDialog->close();
    if (crossReferenceDialog)
        crossReferenceDialog->close();
}

// Takes over a new project, or null for none. The old one is left first, then the pointer changes,
// then views, signals and open dialogs are pointed at the new model.
void MainWindowUI::slotSetModel(ProjectModel *newModel)
{
    // Done while the old model is still set. Leaving the diagram also matters for later:
    // on_actionGraphics_triggered returns at once when the diagram is active, and would otherwise
    // skip the switch below.
    on_actionProjects_triggered();
    startDebug(false);
    startOnline(false);
    ui->actionDebug->setChecked(false);

    model = newModel;
    // The unique flag keeps a model that is passed in twice from reporting each upload twice.
    // Combining the two flags gives an int, which is why the cast back to ConnectionType is
    // needed.
    if (model)
        // Queued: the views get the uploaded project before the window
        // shows it.
        connect(model, &ProjectModel::uploadDone, this, &MainWindowUI::slotUploadDone,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    emit updateView(this);

    // A project without a file name, thus not yet saved, starts on the information screen in the
    // PNX variant. All others start in the diagram.
    if (model) {
        if (model->fileName().isEmpty() && ZebCommonLib::isPnx())
            on_actionInfoScreen_triggered();
        else
            on_actionGraphics_triggered();
    }
    // What was deleted belongs to the previous project and must not be brought back into this one.
    ui->actionUndoDelete->setEnabled(false);

    if (model)
        connect(model, &ProjectModel::setDocumentFileName, this,
                &MainWindowUI::slotSetDocumentFileName, Qt::UniqueConnection);
    connectOnlineModel();
    // The view stays while projects come and go, so this code meets the same action and view
    // again. Without the unique flag, the second project loaded would make one click change the
    // work area twice.
    if (model && screenGraphics.graphView()) {
        GraphView *view = screenGraphics.graphView();
        connect(ui->actionWorkAreaDecrease, &QAction::triggered, view, &GraphView::slotWorkAreaDecrease,
                Qt::UniqueConnection);
        connect(ui->actionWorkAreaIncrease, &QAction::triggered, view, &GraphView::slotWorkAreaIncrease,
                Qt::UniqueConnection);
        connect(ui->actionOverview, &QAction::triggered, view, &GraphView::slotOverview, Qt::UniqueConnection);
    }
    // Dialogs left open still show the previous project and are filled again from the new one.
    initCommandDialogs();
}

// Any edit marks the document as changed and ends the chance to undo a delete. A delete that also
// reports a data change must therefore call slotEnableUndoDelete after it, or the offer is lost
// again.
void MainWindowUI::slotDataChanged(QObject *)
{
    fileMenuHandler.setModified(true);
    ui->actionUndoDelete->setEnabled(false);
}

void MainWindowUI::slotFileOpen(const QString &fileName)
{
    // Switches the sequence display off on the project still loaded; without one, the call returns
    // at once.
    startSequence(false);
    fileMenuHandler.openFile(fileName);
}

void MainWindowUI::slotFileNew()
{
    fileMenuHandler.clearCurrentFile();
}

// The application object does the document work of these three.
void MainWindowUI::slotFileNew(int &)
{
}

void MainWindowUI::slotFileOpen(const QString &, int &)
{
}

void MainWindowUI::slotFileSave(const QString &, int &)
{
}

void MainWindowUI::slotSetDocumentFileName(const QString &fileName)
{
    fileMenuHandler.setFileName(fileName);
}

// The project's name becomes the proposed file name: "Pump" gives "Pump.qtf".
void MainWindowUI::slotInfoNameEdited(const QString &text)
{
    fileMenuHandler.setDefaultFileName(text + QLatin1String(".qtf"));
}

// The sender is remembered to tell on_actionUndoDelete_triggered whether the diagram or the device
// screens lost something.
void MainWindowUI::slotEnableUndoDelete(QObject *sender)
{
    undoDeleteSender = sender;
    ui->actionUndoDelete->setEnabled(true);
}

// Brings the diagram to the front before selecting, so that the block found is visible. The cross
// reference and analysis dialogs end up here when a hit is chosen.
void MainWindowUI::slotSelectGraphBlock(GraphModelBlock *block)
{
    on_actionGraphics_triggered();
    screenGraphics.slotSelectBlock(block);
}

void MainWindowUI::slotSetRootBlock(GraphModelBlock *block)
{
    emit setRootBlock(block);
}

// A screen added to the window must be added here too, or it stays active beside the one that
// switchTo shows.
void MainWindowUI::hideAllScreens()
{
    screenInfo.hide();
    screenGraphics.hide();
    screenHmi.hide();
    screenInterface.hide();
    screenMenu.hide();
    screenOnline.hide();
    screenParameter.hide();
    screenProfile.hide();
    screenSimulation.hide();
    screenWelcome.hide();
}

// Works for any screen class with show() and mainView(). All others are hidden first, so the
// isActive answers that slotTimer turns into ticks name the new screen alone.
template <class Screen> void MainWindowUI::switchTo(Screen &screen)
{
    hideAllScreens();
    screen.show();
    ui->centralwidget->setWidget(screen.mainView());
}

void MainWindowUI::on_actionProjects_triggered()
{
    switchTo(screenWelcome);
}

void MainWindowUI::on_actionInfoScreen_triggered()
{
    switchTo(screenInfo);
}

// Does nothing if the diagram is already shown, so slotSelectGraphBlock can call it for each hit
// without hiding and showing the screen again.
void MainWindowUI::on_actionGraphics_triggered()
{
    if (screenGraphics.isActive())
        return;
    switchTo(screenGraphics);
}

void MainWindowUI::on_actionPrograms_triggered()
{
    switchTo(screenProfile);
}

void MainWindowUI::on_actionMenu_triggered()
{
    switchTo(screenMenu);
}

void MainWindowUI::on_actionInterface_triggered()
{
    switchTo(screenInterface);
}

void MainWindowUI::on_actionScreen_triggered()
{
    // The clean-up below runs on entering the screen, not on a repeated call while it is open.
    if (screenHmi.isActive())
        return;
    // Variables renamed or removed in the diagram must not stay bound on the
    // device screens.
    if (model && model->graphModel()) {
        // The diagram's variables are brought up to date first, because the next call checks the
        // screens' connections against this same graph model.
        model->graphModel()->updateVariables(nullptr);
        model->hmiModel()->removeLostVariableConnections(model->graphModel());
    }
    switchTo(screenHmi);
}

void MainWindowUI::on_actionOnline_triggered()
{
    switchTo(screenOnline);
}

void MainWindowUI::on_actionSimulation_triggered()
{
    switchTo(screenSimulation);
}

void MainWindowUI::on_actionInfo_triggered()
{
    About about(this);
    about.setVersion(version);
    about.exec();
}

// Gives the manual for the ticked language. A file name set as a property on the application wins
// over the built-in one. With the program in /opt/app, a relative "help.pdf" becomes
// "/opt/app/help.pdf", while an absolute path is kept.
QString MainWindowUI::manualFilePath() const
{
    const bool english = ui->actionEnglish->isChecked();
    QString name = QCoreApplication::instance()
                       ->property(english ? "oemHelpManualFileEnglish" : "oemHelpManualFile")
                       .toString();
    if (name.isEmpty())
        name = english ? QStringLiteral("ba-ma-zeb_e V1.00-03.pdf")
                       : QStringLiteral("ba-ma-zeb_d V1.00-03.pdf");
    // Both parts go into one arg call, so a percent sign with a digit in the folder name is not
    // taken for a placeholder.
    if (QFileInfo(name).isRelative())
        name = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), name);
    return name;
}

void MainWindowUI::on_actionManual_triggered()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(manualFilePath()));
}

// Returns the full path of the program, or an empty text if no folder is registered or the file is
// not there. The menu uses the empty result to hide the command.
QString MainWindowUI::curveDesignerPath()
{
    // Where the installer registered the profile editor; absent means it is
    // not installed.
    const QString folder = ZebCommonLib::confString(QStringLiteral("CurveDesigner"),
                                                    QStringLiteral("InstallPath"), QString(), true);
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(QDir::fromNativeSeparators(folder))
                             .filePath(QStringLiteral("ZEB-CurveDesigner"));
    return QFileInfo::exists(path) ? path : QString();
}

void MainWindowUI::on_actionCurveDesigner_triggered()
{
    // The path comes from a settings file: only a program that no other user
    // can have replaced is started.
    const QString path = curveDesignerPath();
    // Holds what the message box at the end says. Only a successful start leaves the method early;
    // each other outcome sets its text and falls through to the box.
    QString reason;
    switch (ZebCommonLib::checkProgramPath(path)) {
    case ZebCommonLib::ProgramOk:
        if (QProcess::startDetached(path, {QString()}))
            return;
        reason = tr("Das Programm konnte nicht gestartet werden.");
        break;
    case ZebCommonLib::ProgramNotConfigured:
    case ZebCommonLib::ProgramMissing:
        reason = tr("Das Programm ist nicht installiert.");
        break;
    case ZebCommonLib::ProgramNotAbsolute:
        reason = tr("Der Programmpfad ist nicht absolut.");
        break;
    case ZebCommonLib::ProgramNotAFile:
    case ZebCommonLib::ProgramNotExecutable:
        reason = tr("Die Programmdatei ist nicht ausführbar.");
        break;
    case ZebCommonLib::ProgramWritableByOthers:
    case ZebCommonLib::ProgramForeignOwner:
        reason = tr("Die Programmdatei kann von anderen Benutzern geändert werden.");
        break;
    }
    QMessageBox::warning(this, QStringLiteral("ZEB-CurveDesigner"),
                         QStringLiteral("%1\n%2").arg(path, reason));
}

// Deletes nothing itself. It stores a flag that slotStartTimer acts on at the next start, so a
// layout written while this run closes is dropped as well. No is the default button, so a stray
// Enter changes nothing.
void MainWindowUI::on_actionReset_triggered()
{
    if (QMessageBox::question(this, tr("Rücksetzen"), tr("Alle Einstellungen zurücksetzen?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // A close cancelled at the save prompt resets and restarts nothing.
    if (!MainApp::closeMainFrame())
        return;
    ZebCommonLib::setUserValue(QStringLiteral("WindowSettings"), QStringLiteral("Reset"), 1);
    MainApp::restartProgram();
}

// The remembered sender is compared with the current model's two parts to pick whose temporary
// copy to load. A sender that matches neither restores nothing, and the action is switched off in
// each case.
void MainWindowUI::on_actionUndoDelete_triggered()
{
    bool restored = false;
    if (model && undoDeleteSender && undoDeleteSender == model->graphModel())
        restored = model->graphModel()->loadTemp();
    else if (model && undoDeleteSender && undoDeleteSender == model->hmiModel())
        restored = model->hmiModel()->loadTemp();
    // What comes back differs from a file saved after the delete.
    if (restored)
        fileMenuHandler.setModified(true);
    emit updateAllViews();
    ui->actionUndoDelete->setEnabled(false);
}

void MainWindowUI::on_actionCut_triggered()
{
    emit actionCut_triggered();
}

void MainWindowUI::on_actionCopy_triggered()
{
    emit actionCopy_triggered();
}

void MainWindowUI::on_actionPaste_triggered()
{
    emit actionPaste_triggered();
}

void MainWindowUI::on_actionSequence_triggered()
{
    // A checkable action has already changed its tick when triggered arrives, so isChecked gives
    // the wanted new state.
    startSequence(ui->actionSequence->isChecked());
}

// Calls a slot of the diagram view by its bare name, without brackets or arguments. The name is
// looked up at run time, so a misspelt one compiles and then has no effect. Without a view nothing
// happens.
void MainWindowUI::invokeGraphView(const char *slot)
{
    // The screen's main view is the adapter around the view, not the view.
    if (GraphView *view = screenGraphics.graphView())
        QMetaObject::invokeMethod(view, slot);
}

void MainWindowUI::on_actionZoom100_triggered()
{
    invokeGraphView("slotZoom100");
}

void MainWindowUI::on_actionZoomIn_triggered()
{
    invokeGraphView("slotZoomIn");
}

void MainWindowUI::on_actionZoomOut_triggered()
{
    invokeGraphView("slotZoomOut");
}

// --- exports, import, analyses and printing ------------------------------

void MainWindowUI::connectCommands()
{
    // Needs the scene, so slotStartTimer calls this after the screens are created. The scene can
    // then ask for the cross references of an identifier.
    if (GraphScene *scene = screenGraphics.graphScene())
        connect(scene, &GraphScene::showCrossReferenceDialog, this,
                &MainWindowUI::slotShowCrossReferenceDialog);
}

// The data-logger viewer: a window of its own that the action's tick
// follows; clearing the tick closes it.
void MainWindowUI::on_actionViewValueRecorder_triggered()
{
    // The tick has already changed at this point: off means the user wants the viewer closed, on
    // means it should be open.
    if (!ui->actionViewValueRecorder->isChecked()) {
        if (dataViewerFrame)
            dataViewerFrame->close();
        return;
    }
    // Never a second viewer: one that is already open is brought to the front.
    if (dataViewerFrame) {
        dataViewerFrame->raise();
        return;
    }
    dataViewerFrame = new DataViewerFrame(this);
    // Closing now destroys the viewer, and its destroyed signal is what resets the pointer and the
    // tick, whichever way it was closed.
    dataViewerFrame->setAttribute(Qt::WA_DeleteOnClose);
    dataViewerFrame->show();
    connect(dataViewerFrame, &QObject::destroyed, this, &MainWindowUI::slotDataViewerDestroyed);
}

void MainWindowUI::slotDataViewerDestroyed(QObject *)
{
    // The object is already being destroyed, so the pointer is only cleared, not used.
    dataViewerFrame = nullptr;
    ui->actionViewValueRecorder->setChecked(false);
}

// Hands the current model to the tool dialogs that are open. Closed ones are null here, since
// their finished slots clear the pointers.
void MainWindowUI::initCommandDialogs()
{
    if (!model)
        return;
    if (crossReferenceDialog)
        crossReferenceDialog->init(model, QString());
    if (blockSearchDialog)
        blockSearchDialog->init(model);
    if (projectAnalysisDialog)
        projectAnalysisDialog->init(model);
}

QString MainWindowUI::documentsFolder() const
{
    return StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation);
}

// Drops the folder and the last suffix only: "/work/plant.v2.qtf" gives "plant.v2". Without a
// model or file name the result is empty.
QString MainWindowUI::projectBaseName() const
{
    return model ? QFileInfo(model->fileName()).completeBaseName() : QString();
}

namespace {

QString settingsValue(const QString &key, const QString &defaultValue)
{
    IniFile settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // A key that exists but holds an empty text is treated like a missing one, so callers get a
    // usable folder either way.
    const QString value = settings.value(key, defaultValue).toString();
    return value.isEmpty() ? defaultValue : value;
}

void setSettingsValue(const QString &key, const QString &value)
{
    IniFile settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
}

} // namespace

void MainWindowUI::on_actionExportText_triggered()
{
    if (!model || !model->isValid())
        return;
    // For a project "plant.qtf" the dialog proposes "plant.txt" in the documents folder.
    const QString proposal = QStringLiteral("%1/%2.txt").arg(documentsFolder(), projectBaseName());
    const QString file = QFileDialog::getSaveFileName(this, tr("Textdatei"), proposal,
                                                      tr("Textdateien (*.txt);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    // The model's export calls return 0 for success, so the test is against zero and not for true.
    if (model->exportText(file) == 0)
        QMessageBox::information(this, tr("Export"), tr("Export beendet."));
    else
        QMessageBox::warning(this, tr("Export"), tr("Export fehlgeschlagen."));
}

void MainWindowUI::on_actionExportDeviceDescription_triggered()
{
    if (!model || !model->isValid())
        return;
    const QString folder = settingsValue(QStringLiteral("LastParameterDir"), documentsFolder());
    const QString proposal = QStringLiteral("%1/ExportZEB_%2.txt").arg(folder, projectBaseName());
    const QString file = QFileDialog::getSaveFileName(this, tr("Textdatei"), proposal,
                                                      tr("Textdateien (*.txt);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    // Stored before the export runs, so the next dialog opens in this folder even if the export
    // fails. The import below also derives its first folder from this value.
    setSettingsValue(QStringLiteral("LastParameterDir"), QFileInfo(file).absolutePath());
    if (model->exportParameter(file) == 0)
        QMessageBox::information(this, tr("Export"), tr("Export beendet."));
    else
        QMessageBox::warning(this, tr("Export"), tr("Export fehlgeschlagen."));
}

void MainWindowUI::on_actionImportDeviceDescription_triggered()
{
    if (!model || !model->isValid())
        return;
    // The start folder is found in steps: the last import folder, else "/src/gen" below the last
    // export folder, else the same below the documents folder. After an export to /work/dev, the
    // first import thus opens in /work/dev/src/gen.
    const QString parameterFolder = settingsValue(QStringLiteral("LastParameterDir"), documentsFolder());
    const QString folder = settingsValue(QStringLiteral("LastParameterBinaryDir"),
                                         parameterFolder + QLatin1String("/src/gen"));
    const QString file = QFileDialog::getOpenFileName(this, tr("Binärdatei"), folder,
                                                      tr("Binärdateien (*.bin);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    setSettingsValue(QStringLiteral("LastParameterBinaryDir"), QFileInfo(file).absolutePath());
    // Any result other than 0 is a failure. The error text is fetched right after the call that
    // set it, and the early return leaves the modified mark untouched.
    if (model->description()->importFile(file) != 0) {
        showImportFailure(file, model->description()->errorString());
        return;
    }
    QMessageBox::information(this, tr("Import"), tr("Import beendet."));
    fileMenuHandler.setModified(true);
}

// The file is the user's or anybody's: the box says which one and what is
// wrong with it, not only that it failed.
void MainWindowUI::showImportFailure(const QString &file, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, tr("Import"), tr("Import fehlgeschlagen."), QMessageBox::Ok, this);
    box.setInformativeText(QDir::toNativeSeparators(file) + QLatin1Char('\n') + reason);
    box.exec();
}

void MainWindowUI::on_actionExportManual_triggered()
{
    if (!model)
        return;
    GraphHelp help;
    help.slotSetModel(model);
    help.exportManual();
}

void MainWindowUI::on_actionEnumTable_triggered()
{
    if (!model || !model->graphModel())
        return;
    model->enumModel()->buildTable(model->graphModel()->allTargetTypes());
}

void MainWindowUI::on_actionResolveMacros_triggered()
{
    if (!model || !model->graphModel())
        return;
    // The state is read before anything changes, and its opposite is used both for the model and
    // for the tick. The tick so follows the model and not the click.
    const bool resolved = model->userBlocksResolved();
    emit setRoot();
    model->graphModel()->resolveMacros(!resolved);
    ui->actionResolveMacros->setChecked(!resolved);
    emit updateView(this);
}

void MainWindowUI::on_actionCrossReference_triggered()
{
    // An empty identifier stands for the menu command: it opens the dialog, or closes one that is
    // open.
    slotShowCrossReferenceDialog(QString());
}

void MainWindowUI::slotShowCrossReferenceDialog(const QString &ident)
{
    // With a dialog open, an empty identifier closes it, while a given one fills the same dialog
    // anew. Opening by menu, choosing a variable and using the menu again therefore means create,
    // refill, close.
    if (crossReferenceDialog) {
        if (ident.isEmpty())
            crossReferenceDialog->close();
        else
            crossReferenceDialog->init(model, ident);
        return;
    }
    crossReferenceDialog = new DialogCrossReference(this);
    crossReferenceDialog->init(model, ident);
    crossReferenceDialog->show();
    ui->actionCrossReference->setChecked(true);
    connect(crossReferenceDialog, &QDialog::finished, this, &MainWindowUI::slotCrossReferenceDialogFinished);
    // selectBlock exists in two forms, so QOverload has to name the one meant: a block pointer
    // leads to the diagram, a text reference to the device screens.
    connect(crossReferenceDialog, QOverload<GraphModelBlock *>::of(&DialogCrossReference::selectBlock), this,
            &MainWindowUI::slotSelectGraphBlock);
    connect(crossReferenceDialog, QOverload<const QString &>::of(&DialogCrossReference::selectBlock), this,
            &MainWindowUI::slotSelectHmiBlock);
    // From here on the editing views report changed blocks, so an open dialog can follow edits.
    // These connections end by themselves when the dialog is destroyed.
    if (GraphScene *scene = screenGraphics.graphScene())
        connect(scene, &GraphScene::blockChanged, crossReferenceDialog, &DialogCrossReference::slotBlockChanged);
    if (GraphView *view = screenGraphics.graphView())
        connect(view, &GraphView::blockChanged, crossReferenceDialog, &DialogCrossReference::slotBlockChanged);
    // The HMI screen's view has no such signal: its scene reports for it.
    if (HmiParameter *parameter = screenHmi.parameterView())
        connect(parameter, &HmiParameter::blockChanged, crossReferenceDialog, &DialogCrossReference::slotBlockChanged);
    if (HmiTree *tree = screenHmi.structureView())
        connect(tree, &HmiTree::blockChanged, crossReferenceDialog, &DialogCrossReference::slotBlockChanged);
    if (HmiScene *scene = screenHmi.hmiScene())
        connect(scene, &HmiScene::blockChanged, crossReferenceDialog, &DialogCrossReference::slotBlockChanged);
}

void MainWindowUI::slotCrossReferenceDialogFinished(int)
{
    // The dialog itself is emitting finished at this moment, so deleting it at once would pull it
    // away under its own running code. deleteLater waits for the event loop; clearing the pointer
    // now lets the command open a new one.
    if (crossReferenceDialog)
        crossReferenceDialog->deleteLater();
    crossReferenceDialog = nullptr;
    ui->actionCrossReference->setChecked(false);
}

void MainWindowUI::on_actionBlockSearch_triggered()
{
    // The command works as a switch: used again, it closes the dialog, and
    // slotBlockSearchDialogFinished does the tidying.
    if (blockSearchDialog) {
        blockSearchDialog->close();
        return;
    }
    blockSearchDialog = new DialogBlockSearch(this);
    blockSearchDialog->init(model);
    blockSearchDialog->show();
    ui->actionBlockSearch->setChecked(true);
    connect(blockSearchDialog, &QDialog::finished, this, &MainWindowUI::slotBlockSearchDialogFinished);
    if (GraphScene *scene = screenGraphics.graphScene()) {
        // Unlike the other two dialogs, a hit goes straight to the scene and not through
        // slotSelectGraphBlock, so this window does not change screens for it.
        connect(blockSearchDialog, &DialogBlockSearch::selectBlock, scene, &GraphScene::slotSelectSceneBlock);
        connect(scene, &GraphScene::blockChanged, blockSearchDialog, &DialogBlockSearch::slotBlockChanged);
    }
    if (GraphView *view = screenGraphics.graphView())
        connect(view, &GraphView::blockChanged, blockSearchDialog, &DialogBlockSearch::slotBlockChanged);
    if (GraphStructure *structure = screenGraphics.graphStructure())
        connect(structure, &GraphStructure::blockChanged, blockSearchDialog, &DialogBlockSearch::slotBlockChanged);
}

void MainWindowUI::slotBlockSearchDialogFinished(int)
{
    if (blockSearchDialog)
        blockSearchDialog->deleteLater();
    blockSearchDialog = nullptr;
    ui->actionBlockSearch->setChecked(false);
}

void MainWindowUI::on_actionProjectAnalysis_triggered()
{
    if (projectAnalysisDialog) {
        projectAnalysisDialog->close();
        return;
    }
    projectAnalysisDialog = new DialogProjectAnalysis(this);
    projectAnalysisDialog->show();
    projectAnalysisDialog->init(model);
    ui->actionProjectAnalysis->setChecked(true);
    connect(projectAnalysisDialog, &QDialog::finished, this, &MainWindowUI::slotProjectAnalysisDialogFinished);
    // As with the cross references, the two forms of selectBlock lead to different screens.
    connect(projectAnalysisDialog, QOverload<GraphModelBlock *>::of(&DialogProjectAnalysis::selectBlock), this,
            &MainWindowUI::slotSelectGraphBlock);
    connect(projectAnalysisDialog, QOverload<const QString &>::of(&DialogProjectAnalysis::selectBlock), this,
            &MainWindowUI::slotSelectHmiBlock);
    if (GraphScene *scene = screenGraphics.graphScene())
        connect(scene, &GraphScene::blockChanged, projectAnalysisDialog, &DialogProjectAnalysis::slotBlockChanged);
    if (GraphView *view = screenGraphics.graphView())
        connect(view, &GraphView::blockChanged, projectAnalysisDialog, &DialogProjectAnalysis::slotBlockChanged);
}

void MainWindowUI::slotProjectAnalysisDialogFinished(int)
{
    // deleteLater for the same reason as in the cross reference dialog: the sender is still at
    // work.
    if (projectAnalysisDialog)
        projectAnalysisDialog->deleteLater();
    projectAnalysisDialog = nullptr;
    ui->actionProjectAnalysis->setChecked(false);
}

void MainWindowUI::slotSelectHmiBlock(const QString &reference)
{
    // The screen is opened first, which also removes connections to lost variables when it was not
    // already active; then the reference is selected.
    on_actionScreen_triggered();
    screenHmi.slotSelectHmiBlock(reference);
}

void MainWindowUI::slotSelectHmiVariable(const QString &ident)
{
    slotShowCrossReferenceDialog(ident);
}

// Runs in four stages: choose a file, choose the contents, draw, check the file. Cancelling either
// dialog ends it before a printer is created.
void MainWindowUI::on_actionPrint_triggered()
{
    if (!model || !model->isValid())
        return;
    const QString folder = settingsValue(QStringLiteral("LastPrintDir"), documentsFolder());
    const QString proposal = QStringLiteral("%1/%2.pdf").arg(folder, projectBaseName());
    const QString file = QFileDialog::getSaveFileName(this, tr("PDF-Datei"), proposal,
                                                      tr("PDF-Dateien (*.pdf);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    setSettingsValue(QStringLiteral("LastPrintDir"), QFileInfo(file).absolutePath());

    // Override cursors are stacked, so each set needs its own restore. This one ends before the
    // dialog opens, which would otherwise show the waiting cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DialogPrinter dialog(this);
    dialog.init(model->rootBlock());
    QApplication::restoreOverrideCursor();
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString failed = tr("Fehler bei der Erstellung der PDF-Datei.");
    // Deleted by hand on both ways out below. The window as parent is only a fallback and would
    // otherwise keep it until the program ends.
    auto *printer = new Printer(this);
    printer->setFilePath(file);
    printer->setProjectName(model->projectName());
    printer->setProjectVersion(model->projectVersion());
    printer->setHeaderTextLeft(dialog.headerTextLeft());
    printer->setHeaderTextCenter(dialog.headerTextCenter());
    printer->setHeaderTextRight(dialog.headerTextRight());
    printer->setFooterTextLeft(dialog.footerTextLeft());
    printer->setFooterTextCenter(dialog.footerTextCenter());
    printer->setFooterTextRight(dialog.footerTextRight());
    printer->setOrientation(dialog.orientation() == 0 ? QPrinter::Portrait : QPrinter::Landscape);
    QPainter *painter = printer->start();
    // No painter means that output could not be started. The wait cursor is not set yet, so there
    // is nothing to restore here.
    if (!painter) {
        delete printer;
        QMessageBox::warning(this, tr("Drucken"), failed);
        return;
    }
    // font() gives a copy, so the changed size takes effect only through setFont.
    QFont font = painter->font();
    font.setPointSize(10);
    painter->setFont(font);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (dialog.hasProjectInfo()) {
        // While it draws, the information model asks for a fresh page through this signal. It is
        // disconnected afterwards, so that page requests reach the printer only during this part.
        connect(model->infoModel(), &InfoModel::printerNewPage, printer, &Printer::slotNewPage);
        model->infoModel()->print(painter);
        disconnect(model->infoModel(), &InfoModel::printerNewPage, printer, &Printer::slotNewPage);
    }
    if (GraphScene *scene = screenGraphics.graphScene()) {
        connect(scene, &GraphScene::printerNewPage, printer, &Printer::slotNewPage);
        // Draws on the same painter after the project information, limited to the two block lists
        // chosen in the dialog.
        scene->print(painter, dialog.graphBlockList(), dialog.parameterBlockList());
        disconnect(scene, &GraphScene::printerNewPage, printer, &Printer::slotNewPage);
    }
    QApplication::restoreOverrideCursor();
    // Only the printer's end completes the file.
    delete printer;
    // Looks at the result on disk after the printer has gone: a missing or empty file gets the
    // same message as a failed start, and only a file with content is opened.
    const QFileInfo written(file);
    if (!written.isFile() || written.size() == 0) {
        QMessageBox::warning(this, tr("Drucken"), failed);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(written.absoluteFilePath()));
}

void MainWindowUI::startSequence(bool on)
{
    // Without a model even the tick and the signal are left alone.
    if (!model)
        return;
    if (on) {
        // Switching on numbers both trees, the project's own and the library's, before the signal
        // tells the views to show them.
        model->setSequence(1);
        model->graphModel()->updateSequence(model->rootBlock());
        model->graphModel()->updateSequence(model->libraryRootBlock());
    }
    // slotFileOpen also calls this, so the tick has to be set here. It does not emit triggered and
    // so does not lead back into this method.
    ui->actionSequence->setChecked(on);
    emit setSequence(on);
}

// The save question comes first, since a refusal must leave the window, dialogs and connections as
// they were. After it there is no way back: dialogs close, debug and online mode stop, and the
// online file is removed once nothing is running.
void MainWindowUI::closeEvent(QCloseEvent *event)
{
    if (!fileMenuHandler.canClose()) {
        event->ignore();
        return;
    }
    slotCloseWindows();
    if (projectAnalysisDialog)
        projectAnalysisDialog->close();
    startDebug(false);
    startOnline(false);
    removeOnlineFile();
    event->accept();
    // Saved while the window and its parts still exist; restoreWindowSettings reads it at the next
    // start with the same arguments.
    QoxWidget::saveWindowSettings(this, QString(), false);
}
