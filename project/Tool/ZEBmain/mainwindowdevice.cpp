// MainWindowUI's debugging and device operations.

#include "mainwindowui.h"
#include "ui_mainwindowui.h"

#include "debugmodel.h"
#include "onlinemodel.h"
#include "devicelink.h"
#include "download.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "standardpaths.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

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
    commIndex = link->index();
    commTarget = link->target();
    commAddress = link->address();
    commPort = link->port();

    int deviceType = 0;
    if (ZebCommonLib::isPnx())
        deviceType = 2051;
    else if (ZebCommonLib::isQ5())
        deviceType = 4096;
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
    if (!fileMenuHandler.isModified())
        return true;
    if (model->fileName().isEmpty() || fileMenuHandler.nextSaveAs()) {
        const int answer = QMessageBox::information(this, title, tr("Das Projekt muss gespeichert werden."),
                                                    QMessageBox::Ok | QMessageBox::Cancel);
        return answer == QMessageBox::Ok && fileMenuHandler.saveAs();
    }
    return fileMenuHandler.save();
}

void MainWindowUI::connectDebugModel()
{
    DebugModel *debug = model ? model->debugModel() : nullptr;
    if (!debug)
        return;
    connect(debug, &DebugModel::vm480PageChanged, this, &MainWindowUI::slotDebugVm480PageChanged,
            Qt::UniqueConnection);
    connect(debug, &DebugModel::vm480Stopped, this, &MainWindowUI::slotDebugVm480Stopped,
            Qt::UniqueConnection);
    connect(debugTimer, &QTimer::timeout, this, &MainWindowUI::slotDebugTimer, Qt::UniqueConnection);
}

void MainWindowUI::on_actionDebug_triggered()
{
    if (!model)
        return;
    if (ui->actionDebug->isChecked() && !saveBeforeTransfer(tr("Debug"))) {
        ui->actionDebug->setChecked(false);
        return;
    }
    model->onlineModel()->recordingFileName.clear();
    startDebug(ui->actionDebug->isChecked());
    startOnline(ui->actionDebug->isChecked());
}

void MainWindowUI::startDebug(bool on)
{
    if (!model)
        return;
    if (!on) {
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
                debugAfterUpload = true;
                QMetaObject::invokeMethod(this, "on_actionDataFromDevice_triggered", Qt::QueuedConnection);
            }
        } else {
            QMessageBox::warning(nullptr, tr("Debug"), text, QMessageBox::Ok);
        }
        return;
    }
    ui->actionDebug->setChecked(true);
    debugTimer->stop();
    connectDebugModel();
    DebugModel *debug = model->debugModel();
    debug->setSimulation(model->simulation());
    debug->clear();
    model->setCommParameter(commTarget, commAddress, commPort);
    const int started = debug->update(model->graphModel(), commTarget, commAddress, commPort);
    QApplication::restoreOverrideCursor();
    if (started == 0) {
        debugTimer->start(250);
        return;
    }
    ui->actionDebug->setChecked(false);
    QMessageBox::warning(this, tr("Debug"), tr("Es kann keine Verbindung hergestellt werden"));
}

void MainWindowUI::slotDebugTimer()
{
    if (!model || !ui->actionDebug->isChecked())
        return;
    if (model->debugModel()->cycle() == 0) {
        emit debugCycle(true);
        return;
    }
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

void MainWindowUI::on_actionDataToDevice_triggered()
{
    if (!model)
        return;
    if (!saveBeforeTransfer(tr("Download")))
        return;
    if (!execDialogCommunication())
        return;
    for (QAction *action : {ui->actionDataToDevice, ui->actionParameterFromDevice, ui->actionPasswordSet,
                            ui->actionInfoFromDevice})
        action->setEnabled(false);
    startDebug(false);
    startOnline(false);
    setToolInfo();
    model->download(commTarget, commAddress, commPort, false);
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
    fileMenuHandler.setModified(false);
    if (model->uploadProject(commTarget, commAddress, commPort) != 0)
        QMessageBox::warning(this, tr("Kommunikation"), model->errorString());
}

void MainWindowUI::slotUploadDone()
{
    on_actionGraphics_triggered();
    if (!ZebCommonLib::isPnx())
        return;
    invokeGraphView("slotOverview");
    if (!debugAfterUpload)
        return;
    debugAfterUpload = false;
    QColor green(203, 255, 203);
    emit setGraphicsBackgroundColor(green);
    ui->actionDebug->setChecked(true);
    startDebug(true);
}

void MainWindowUI::on_actionParameterFromDevice_triggered()
{
    if (!model || !execDialogCommunication())
        return;
    model->uploadParameter(commTarget, commAddress, commPort);
    fileMenuHandler.setModified(true);
}

void MainWindowUI::on_actionUpdate_triggered()
{
    QoxSettings settings;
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
    settings.setValue(QStringLiteral("pathFirmware"), QFileInfo(file).absolutePath());
    startDebug(false);
    startOnline(false);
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
    if (online->update(model->graphModel(), commTarget, commAddress, commPort) != 0) {
        ui->actionOnlineMode->setChecked(false);
        QMessageBox::warning(this, tr("Debug"), tr("Es kann keine Verbindung hergestellt werden"));
    } else {
        // The trend model's clear comes with the online screen's views.
        onlineTimer->start(1000);
        QColor green(203, 255, 203);
        emit setGraphicsBackgroundColor(green);
    }
    online->start(true);
}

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
