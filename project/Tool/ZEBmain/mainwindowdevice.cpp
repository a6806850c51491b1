// MainWindowUI's debugging and device operations.

#include "mainwindowui.h"
#include "ui_mainwindowui.h"

#include "debugmodel.h"
#include "dialoglanguagemanager.h"
#include "dialogselectusb.h"
#include "languagemodel.h"
#include "onlinemodel.h"
#include "onlinetree.h"
#include "onlinetrendwiring.h"
#include "passworddialog.h"
#include "vminfodialog.h"
#include "vmparadatdialog.h"
#include "devicelink.h"
#include "download.h"
#include "projectmodel.h"
#include "trendmodel.h"
#include "qoxsettings.h"
#include "standardpaths.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

// Shows the connection dialog and copies the accepted choice from the shared DeviceLink into
// commAddress, commIndex, commPort and commTarget. The other operations here pass on these members
// instead of asking the link again. False means the user cancelled, the device did not answer or
// it is of the wrong type. In the last two cases the members already hold the new connection.
bool MainWindowUI::execDialogCommunication()
{
    DeviceLink *link = DeviceLink::globalInstance();
    if (!link->communicationDialog(this))
        return false;
    // The remembered device password belongs to the connection it was
    // given for.
    if (link->address() != commAddress || link->index() != commIndex || link->port() != commPort
        || link->target() != commTarget)
        Download::resetLastPassword();
    // Must come after the comparison above, which needs the previous connection still in these
    // members to notice a change.
    commIndex = link->index();
    commTarget = link->target();
    commAddress = link->address();
    commPort = link->port();

    int deviceType = 0;
    if (ZebCommonLib::isPnx())
        deviceType = 2051;
    else if (ZebCommonLib::isQ5())
        deviceType = 4096;
    // The type check applies only to the two device families that set a deviceType. For the others
    // an accepted dialog is enough and the device is not contacted here.
    if (deviceType == 0)
        return true;
    if (!link->loadDeviceInfo()) {
        QMessageBox::warning(this, tr("Kommunikation"), tr("Verbindungsfehler"), QMessageBox::Ok);
        return false;
    }
    if (!link->deviceInfo() || link->deviceInfo()->deviceType != deviceType) {
        QMessageBox::information(this, tr("Fehler"), tr("Das angeschlossene Gerät wird nicht unterstützt."));
        return false;
    }
    return true;
}

// Stamps the model with a fresh UUID, the current time and the tool version as one UTF-8 text of
// key=value entries, in the form downloadUuid=...|downloadDateTime=...|toolVersion=.... Two calls
// never share a UUID, so two downloads of the same project can be told apart.
void MainWindowUI::setToolInfo()
{
    if (!model)
        return;
    const QStringList entries{
        QStringLiteral("downloadUuid=%1").arg(QUuid::createUuid().toString()),
        QStringLiteral("downloadDateTime=%1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"))),
        QStringLiteral("toolVersion=%1").arg(version)};
    model->setToolInfo(entries.join(QLatin1Char('|')).toUtf8());
}

// A project with a file name goes through the same safe save as "Speichern":
// when that fails the project stays modified and nothing is sent.
bool MainWindowUI::saveBeforeTransfer(const QString &title)
{
    // An unmodified project passes at once, even when it has no file name yet. The callers check
    // model beforehand, because the next condition dereferences it.
    if (!fileMenuHandler.isModified())
        return true;
    if (model->fileName().isEmpty() || fileMenuHandler.nextSaveAs()) {
        const int answer = QMessageBox::information(this, title, tr("Das Projekt muss gespeichert werden."),
                                                    QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel returns false before saveAs is reached, so no file dialog opens and the caller
        // stops its operation.
        return answer == QMessageBox::Ok && fileMenuHandler.saveAs();
    }
    return fileMenuHandler.save();
}

void MainWindowUI::connectDebugModel()
{
    DebugModel *debug = model ? model->debugModel() : nullptr;
    if (!debug)
        return;
    // startDebug comes through here on every start. Without Qt::UniqueConnection a second start
    // would connect the slots again, and each signal or timeout would then be handled twice.
    connect(debug, &DebugModel::vm480PageChanged, this, &MainWindowUI::slotDebugVm480PageChanged,
            Qt::UniqueConnection);
    connect(debug, &DebugModel::vm480Stopped, this, &MainWindowUI::slotDebugVm480Stopped,
            Qt::UniqueConnection);
    connect(debugTimer, &QTimer::timeout, this, &MainWindowUI::slotDebugTimer, Qt::UniqueConnection);
}

// The click has already toggled the action when this slot runs, so isChecked() is the state the
// user wants. Switching off needs no save.
void MainWindowUI::on_actionDebug_triggered()
{
    if (!model)
        return;
    if (ui->actionDebug->isChecked() && !saveBeforeTransfer(tr("Debug"))) {
        ui->actionDebug->setChecked(false);
        return;
    }
    // A new debug run starts without a recording file. on_actionRecord_triggered calls this slot
    // too and therefore puts its own file name back afterwards.
    model->onlineModel()->recordingFileName.clear();
    startDebug(ui->actionDebug->isChecked());
    // isChecked() is read again on purpose. startDebug unchecks the action when it fails or is
    // cancelled, so the online display is then switched off rather than started.
    startOnline(ui->actionDebug->isChecked());
}

// Switching on runs in a fixed order: choose the connection, compare the project with the device,
// load the debug model, then start the timer that drives slotDebugTimer. Each failure leaves
// actionDebug unchecked, which is how callers learn of it, since nothing is returned. Switching
// off may be called at any time, also when debugging is not running.
void MainWindowUI::startDebug(bool on)
{
    if (!model)
        return;
    if (!on) {
        // setChecked raises toggled but not triggered, so on_actionDebug_triggered is not entered
        // again from here.
        ui->actionDebug->setChecked(false);
        if (debugTimer)
            debugTimer->stop();
        model->debugModel()->clear();
        emit debugCycle(false);
        return;
    }
    if (!execDialogCommunication()) {
        ui->actionDebug->setChecked(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int compared = model->compareDeviceHashValue(commTarget, commAddress, commPort);
    // 0 means project and device match. Only -2 is reported as a mismatch; other values end the
    // start without a message from this method. The wait cursor is restored before either message
    // box opens.
    if (compared != 0) {
        ui->actionDebug->setChecked(false);
        QApplication::restoreOverrideCursor();
        if (compared != -2)
            return;
        const QString text = tr("Das aktuelle Projekt stimmt nicht mit dem Gerät überein.");
        if (ZebCommonLib::isPnx()) {
            QMessageBox box(QMessageBox::Warning, tr("Debug"), text);
            QPushButton *load = box.addButton(tr("Daten vom Gerät laden"), QMessageBox::AcceptRole);
            box.addButton(tr("Abbrechen"), QMessageBox::RejectRole);
            box.exec();
            if (box.clickedButton() == load) {
                // The flag carries the wish to debug across the upload: slotUploadDone reads it
                // and starts debugging again. The queued call lets this start and its caller
                // return first, so the upload does not run nested inside them.
                debugAfterUpload = true;
                QMetaObject::invokeMethod(this, "on_actionDataFromDevice_triggered", Qt::QueuedConnection);
            }
        } else {
            QMessageBox::warning(nullptr, tr("Debug"), text, QMessageBox::Ok);
        }
        return;
    }
    ui->actionDebug->setChecked(true);
    // The timer stays off until update has succeeded, so a failed restart leaves no cycle running
    // from the previous run.
    debugTimer->stop();
    connectDebugModel();
    DebugModel *debug = model->debugModel();
    debug->setSimulation(model->simulation());
    debug->clear();
    model->setCommParameter(commTarget, commAddress, commPort);
    const int started = debug->update(model->graphModel(), commTarget, commAddress, commPort);
    QApplication::restoreOverrideCursor();
    if (started == 0) {
        // Every 250 ms, about four times a second, slotDebugTimer runs one cycle.
        debugTimer->start(250);
        return;
    }
    ui->actionDebug->setChecked(false);
    QMessageBox::warning(this, tr("Debug"), tr("Es kann keine Verbindung hergestellt werden"));
}

// One debug cycle per timeout. A result of 0 tells the views to refresh through debugCycle(true);
// anything else counts as a lost connection.
void MainWindowUI::slotDebugTimer()
{
    if (!model || !ui->actionDebug->isChecked())
        return;
    if (model->debugModel()->cycle() == 0) {
        emit debugCycle(true);
        return;
    }
    // Both modes use the same connection and end together. They are stopped before the message
    // box, whose own event loop would otherwise let the timer fire again and stack up further
    // warnings.
    startDebug(false);
    startOnline(false);
    QMessageBox::warning(this, tr("Debug"), tr("Verbindung zum Gerät verloren."));
}

void MainWindowUI::slotDebugVm480PageChanged()
{
    QMessageBox::warning(this, tr("Debug"), tr("Die Anwendung auf dem Gerät wurde geändert."));
    startDebug(false);
    startOnline(false);
}

void MainWindowUI::slotDebugVm480Stopped()
{
    QMessageBox::warning(this, tr("Debug"), tr("Die Anwendung auf dem Gerät wurde angehalten."));
    startDebug(false);
    startOnline(false);
}

// Saves, asks for the connection, stops the running modes and then sends the project. The save
// comes first, so a cancelled or failed save never reaches the device.
void MainWindowUI::on_actionDataToDevice_triggered()
{
    if (!model)
        return;
    if (!saveBeforeTransfer(tr("Download")))
        return;
    if (!execDialogCommunication())
        return;
    // Disabled only after the save and the connection dialog have succeeded, so cancelling either
    // leaves the actions usable. This slot does not enable them again.
    for (QAction *action : {ui->actionDataToDevice, ui->actionParameterFromDevice, ui->actionPasswordSet,
                            ui->actionInfoFromDevice})
        action->setEnabled(false);
    startDebug(false);
    startOnline(false);
    setToolInfo();
    // The transfer shows its own result; a project that could not be
    // prepared for it would otherwise end without a word.
    if (model->download(commTarget, commAddress, commPort, false) != 0 && !model->errorString().isEmpty())
        QMessageBox::warning(this, tr("Download"), model->errorString());
}

void MainWindowUI::on_actionRestart_triggered()
{
    if (!execDialogCommunication())
        return;
    if (!DeviceLink::globalInstance()->reboot())
        QMessageBox::warning(this, tr("Kommunikation"), tr("Verbindungsfehler"));
}

void MainWindowUI::on_actionDataFromDevice_triggered()
{
    // Without a project a new one is created first, because the upload needs a model to work with.
    // The second check covers the case that none came into being.
    if (!model)
        slotFileNew();
    if (!model || !fileMenuHandler.canClose())
        return;
    if (!execDialogCommunication())
        return;
    for (QAction *action : {ui->actionDataToDevice, ui->actionDataFromDevice, ui->actionParameterFromDevice})
        action->setEnabled(false);
    startDebug(false);
    startOnline(false);
    // The simulation keeps the project's name; a device's project is new.
    if (commTarget != 1)
        fileMenuHandler.clearCurrentFile();
    // canClose has already settled what happens to unsaved changes, so the old project no longer
    // counts as modified when the upload starts.
    fileMenuHandler.setModified(false);
    ProjectModel *project = model;
    // The receiver of uploadProject writes its outcome into this variable through the reference.
    // Starting at -1 makes a signal that nobody handles count as a failure.
    int result = -1;
    emit uploadProject(commTarget, commAddress, commPort, result);
    if (result != 0)
        QMessageBox::warning(this, tr("Kommunikation"), project->errorString());
}

void MainWindowUI::slotUploadDone()
{
    on_actionGraphics_triggered();
    if (!ZebCommonLib::isPnx())
        return;
    invokeGraphView("slotOverview");
    if (!debugAfterUpload)
        return;
    // Cleared before startDebug, which may set the flag again when project and device still
    // differ. Clearing it afterwards would lose that request.
    debugAfterUpload = false;
    QColor green(203, 255, 203);
    emit setGraphicsBackgroundColor(green);
    ui->actionDebug->setChecked(true);
    startDebug(true);
}

void MainWindowUI::on_actionParameterFromDevice_triggered()
{
    // The model is tested first, so no connection dialog appears without a project.
    if (!model || !execDialogCommunication())
        return;
    model->uploadParameter(commTarget, commAddress, commPort);
    fileMenuHandler.setModified(true);
}

void MainWindowUI::on_actionUpdate_triggered()
{
    QoxSettings settings;
    // The spelling is part of the stored key; changing it would lose the folders users already
    // have remembered.
    settings.beginGroup(QStringLiteral("Pathes"));
    const QString folder = settings.value(QStringLiteral("pathFirmware"), documentsFolder()).toString();
    QString filter;
    if (ZebCommonLib::isPnx())
        filter = tr("Firmware-Dateien (*.srec);;FPGA-Dateien (*.pld);;Alle Dateien (*.*)");
    else if (ZebCommonLib::isQ5())
        filter = tr("Firmware-Dateien (*.srec);;Alle Dateien (*.*)");
    else
        filter = tr("Firmware-Dateien (*.tar.gz);;Alle Dateien (*.*)");
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder, filter);
    if (file.isEmpty())
        return;
    // Reached only with a chosen file, so a cancelled file dialog changes neither the remembered
    // folder nor the running modes.
    settings.setValue(QStringLiteral("pathFirmware"), QFileInfo(file).absolutePath());
    startDebug(false);
    startOnline(false);
    // The same file can go to several devices in turn. Each pass asks for the connection again and
    // uses a fresh Download; cancelling the connection or answering anything but Yes ends the
    // loop.
    forever {
        if (!execDialogCommunication())
            break;
        Download download;
        if (ZebCommonLib::isPnx())
            download.firmwareUpdateVM480(file);
        else if (ZebCommonLib::isQ5())
            download.firmwareUpdateQ5(file);
        else
            download.firmwareUpdate(file);
        if (QMessageBox::question(this, tr("Firmware"), tr("Soll das Update in ein weiteres Gerät geladen werden?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            break;
    }
}

// Unlike startDebug this shows no connection dialog: it works with the connection last stored by
// execDialogCommunication. Switching off also ends a recording, since the recorder depends on the
// online display.
void MainWindowUI::startOnline(bool on)
{
    if (!model)
        return;
    OnlineModel *online = model->onlineModel();
    if (!on) {
        ui->actionOnlineMode->setChecked(false);
        ui->actionRecord->setChecked(false);
        online->startRecorder(false);
        if (onlineTimer)
            onlineTimer->stop();
        emit onlineCycle(false);
        // Target 1 is the simulation; only there is the target cleared when the display ends.
        if (commTarget == 1)
            online->clearTarget(commTarget, commAddress, commPort);
        QColor normal(255, 255, 203);
        emit setGraphicsBackgroundColor(normal);
        online->start(false);
        return;
    }
    ui->actionOnlineMode->setChecked(true);
    onlineTimer->stop();
    connect(onlineTimer, &QTimer::timeout, this, &MainWindowUI::slotOnlineTimer, Qt::UniqueConnection);
    online->setSimulation(model->simulation());
    // As with the debug model, 0 means success. Only then are the old trend cleared, the
    // one-second timer started and the background turned from pale yellow to pale green.
    if (online->update(model->graphModel(), commTarget, commAddress, commPort) != 0) {
        ui->actionOnlineMode->setChecked(false);
        QMessageBox::warning(this, tr("Debug"), tr("Es kann keine Verbindung hergestellt werden"));
    } else {
        model->trendModel()->clear();
        onlineTimer->start(1000);
        QColor green(203, 255, 203);
        emit setGraphicsBackgroundColor(green);
    }
    online->start(true);
}

// The online counterpart of slotDebugTimer, run once a second. A failed cycle also ends debugging,
// and again both modes stop before the message opens.
void MainWindowUI::slotOnlineTimer()
{
    if (!model || !ui->actionOnlineMode->isChecked())
        return;
    if (model->onlineModel()->cycle() == 0) {
        emit onlineCycle(true);
        return;
    }
    startDebug(false);
    startOnline(false);
    QMessageBox::warning(this, tr("Debug"), tr("Verbindung zum Gerät verloren."));
}

void MainWindowUI::on_actionPasswordSet_triggered()
{
    // The modes end before the connection dialog, so they stay off even when the user cancels it.
    startDebug(false);
    startOnline(false);
    if (!execDialogCommunication())
        return;
    DeviceLink *link = DeviceLink::globalInstance();
    PasswordDialog dialog(nullptr);
    dialog.target = link->target();
    dialog.port = link->port();
    dialog.address = link->address();
    dialog.exec();
}

// The project as a loader file for the device's own loader, protected by a
// password when the user wants one. A cancelled dialog writes nothing.
void MainWindowUI::on_actionExportDownloaderFile_triggered()
{
    if (!model || !model->isValid())
        return;
    QString password;
    if (QMessageBox::question(this, tr("Passwort"), tr("Soll das Projekt im Gerät mit einem Passwort geschützt werden?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes) {
        PasswordDialog dialog(this);
        // 1 is QDialog::Accepted.
        if (dialog.exec() != 1)
            return;
        password = dialog.password;
    }
    // With the folder /home/docs and the project Pump this proposes /home/docs/Pump.qtl. The
    // two-argument arg fills both places in one pass, so a percent sign followed by a digit in the
    // folder name is not taken for a placeholder.
    const QString proposal = QStringLiteral("%1/%2.qtl").arg(documentsFolder(), projectBaseName());
    const QString file = QFileDialog::getSaveFileName(this, tr("Loader-Datei"), proposal,
                                                      tr("Loader-Dateien (*.qtl);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    if (model->exportLoaderFile(file, password) == 0)
        QMessageBox::information(this, tr("Export"), tr("Export beendet."));
    else
        QMessageBox::warning(this, tr("Export"), tr("Export fehlgeschlagen.") + QLatin1Char('\n') + model->errorString());
}

void MainWindowUI::on_actionInfoFromDevice_triggered()
{
    // While debugging the connection in use is asked without a dialog.
    const bool debugging = ui->actionDebug->isChecked();
    // Outside debugging the dialog must be accepted first; during it the comm members still hold
    // the connection debugging was started with.
    if (!debugging && !execDialogCommunication())
        return;
    Download download;
    if (!download.uploadInfoModbus(commTarget, commAddress, commPort)) {
        QMessageBox::warning(this, tr("Kommunikation"), tr("Verbindungsfehler"));
        return;
    }
    VmInfoDialog dialog(this);
    dialog.setOnlineMode(debugging);
    dialog.setVolumeInfo(download.getPageCount(), download.getPageSize());
    dialog.exec();
}

void MainWindowUI::on_actionDeviceParameter_triggered()
{
    if (!execDialogCommunication())
        return;
    VmParaDatDialog dialog(this, model);
    dialog.exec();
}

void MainWindowUI::on_actionDeviceLanguage_triggered()
{
    if (!model)
        return;
    model->updateLanguageModel();
    // The dialog edits a copy, taken after the model was brought up to date. Cancelling therefore
    // leaves the project's languages and its modified state alone; only accepting copies the
    // result back.
    LanguageModel languages = *model->languageModel();
    DialogLanguageManager dialog(this);
    dialog.init(&languages, projectBaseName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    model->languageModel()->copy(languages);
    fileMenuHandler.setModified(true);
}

void MainWindowUI::on_actionExportUSB_triggered()
{
    if (!model) {
        QMessageBox::warning(this, tr("Export USB"), tr("Kein Projekt vorhanden."));
        return;
    }
    if (!saveBeforeTransfer(tr("Export USB")))
        return;
    DialogSelectUSB dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Here true means success, unlike download and exportLoaderFile, which return 0 for it.
    const bool copied = model->downloadToUSB(dialog.selectedDrive);
    QApplication::restoreOverrideCursor();
    if (copied)
        QMessageBox::information(this, tr("Export USB"), tr("Dateien erfolgreich kopiert."));
    else
        QMessageBox::warning(this, tr("Export USB"), tr("Fehler beim kopieren der Dateien."));
}

// The online screen's views take the online model's trend and rows; the
// model's edits count as changes of the project.
void MainWindowUI::connectOnlineModel()
{
    OnlineModel *online = model ? model->onlineModel() : nullptr;
    if (!online)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // Looking the slot up by its signature avoids depending on the MainApp class. With MainApp
    // running, edits go through its application-wide signals; in an application without that slot
    // the window handles them itself. The text must stay in Qt's normalized form, without extra
    // spaces, or the lookup returns -1.
    if (app && app->metaObject()->indexOfSlot("slotDataChanged(QObject*)") >= 0)
        connect(online, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)), Qt::UniqueConnection);
    else
        connect(online, &OnlineModel::dataChanged, this, &MainWindowUI::slotDataChanged, Qt::UniqueConnection);
    if (OnlineTree *tree = screenOnline.onlineTree())
        connect(online, &OnlineModel::selectItem, tree, &OnlineTree::slotSelectItem, Qt::UniqueConnection);
    OnlineTrendWiring::connectViews(online, screenOnline.tableContainer(), screenOnline.plotContainer(),
                                    ui->actionZoomBack);
    // After the connections: the first trend reaches every view.
    online->init();
}

void MainWindowUI::on_actionOnlineMode_triggered()
{
    if (!model)
        return;
    // Online mode started by hand does not record, so a file name from an earlier recording is
    // dropped.
    model->onlineModel()->recordingFileName.clear();
    startOnline(ui->actionOnlineMode->isChecked());
}

void MainWindowUI::on_actionRecord_triggered()
{
    if (!model)
        return;
    OnlineModel *online = model->onlineModel();
    // Switching off ends only the recording; debugging and the online display go on.
    if (!ui->actionRecord->isChecked()) {
        online->startRecorder(false);
        return;
    }
    const QString proposal = QStringLiteral("%1/%2.csv").arg(documentsFolder(), projectBaseName());
    const QString file = QFileDialog::getSaveFileName(this, tr("Log-Datei"), proposal,
                                                      tr("CSV-Dateien (*.csv);;Alle Dateien (*.*)"));
    // A cancelled file dialog gives an empty name, which unchecks the action again.
    online->recordingFileName = file.trimmed();
    if (online->recordingFileName.isEmpty()) {
        ui->actionRecord->setChecked(false);
        return;
    }
    if (!ui->actionDebug->isChecked()) {
        // on_actionDebug_triggered clears recordingFileName, so the name is kept here and restored
        // after the call. The action is checked beforehand because that slot reads its state to
        // decide between start and stop.
        const QString name = online->recordingFileName;
        ui->actionDebug->setChecked(true);
        on_actionDebug_triggered();
        online->recordingFileName = name;
    }
    // Without a running online display there is nothing to record: a failed
    // debug start has switched the action off already.
    if (!ui->actionOnlineMode->isChecked()) {
        ui->actionRecord->setChecked(false);
        return;
    }
    ui->actionRecord->setChecked(true);
    startRecorder(true);
}

void MainWindowUI::startRecorder(bool on)
{
    if (model)
        model->onlineModel()->startRecorder(on);
}

// The online display's values of this session are not kept past it.
void MainWindowUI::removeOnlineFile()
{
    OnlineModel *online = model ? model->onlineModel() : nullptr;
    // The file is deleted only when the model names one, so nothing is attempted without a model
    // or a file name.
    if (online && !online->onlineFileName().isEmpty())
        QFile::remove(online->onlineFileName());
}
