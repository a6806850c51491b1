/*
 * Builds the data logger's main window and moves recordings into it. A local file, or a device
 * file copied to a temporary one, becomes d->filePath; reload() then empties the views and lets
 * the worker thread's reader refill the one PlotConfig, and slotDone() hands it to the tables and
 * plots through setDataList. While importsRunning is above 0, opening, downloading and saving are
 * refused, as the configuration belongs to the worker thread then. A null reader leaves the window
 * up without imports. On destruction the views let go first, then the thread ends.
 */
#include "dataviewerframe.h"

#include "aboutdialog.h"
#include "csvreader.h"
#include "datatoolscommunicationdialog.h"
#include "datatoolsprogressdialog.h"
#include "fileselectdialog.h"
#include "lastcsvdir.h"
#include "language.h"
#include "plotanalogwidget.h"
#include "plotconfig.h"
#include "plotcontainerwidget.h"
#include "plotdigitalwidget.h"
#include "qoxwidget.h"
#include "remotefile.h"
#include "standardpaths.h"
#include "threadx.h"
#include "trendtable.h"
#include "valuetable.h"
#include "worker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// Above this size the import blocks the window behind its progress dialog.
const qint64 ModalImportSize = 3145728;

// The object name is more than a label: connectSlotsByName() finds the handler by it, so
// "actionFileOpen" triggers on_actionFileOpen_triggered(), and a changed name cuts that link
// without a compile error. The icon is optional: "zoom-back" becomes
// ":/DataViewer/icons/res/zoom-back.png", while null leaves the action without one.
QAction *newAction(QMainWindow *window, const char *name, const char *icon = nullptr)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    if (icon)
        action->setIcon(QIcon(QStringLiteral(":/DataViewer/icons/res/%1.png").arg(QLatin1String(icon))));
    return action;
}

QMenu *newMenu(QWidget *parent, const char *name)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

void Ui_DataViewerFrame::setupUi(QMainWindow *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("DataViewerFrame"));
    window->resize(1024, 600);
    window->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    actionFileOpen = newAction(window, "actionFileOpen", "document-open");
    actionFileSave = newAction(window, "actionFileSave", "document-save-5");
    actionFileExit = newAction(window, "actionFileExit");
    actionDataFromDevice = newAction(window, "actionDataFromDevice", "data-from-device");
    actionZoomBack = newAction(window, "actionZoomBack", "zoom-back");
    actionLanguageGerman = newAction(window, "actionLanguageGerman", "German");
    actionLanguageGerman->setCheckable(true);
    actionLanguageEnglish = newAction(window, "actionLanguageEnglish", "English");
    actionLanguageEnglish->setCheckable(true);
    actionInfo = newAction(window, "actionInfo");
    actionOperatingManual = newAction(window, "actionOperatingManual");

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout = new QGridLayout(centralwidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    splitter_2 = new QSplitter(centralwidget);
    splitter_2->setObjectName(QStringLiteral("splitter_2"));
    splitter_2->setOrientation(Qt::Horizontal);
    splitter = new QSplitter(splitter_2);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);
    valueTable = new ValueTable(splitter);
    valueTable->setObjectName(QStringLiteral("valueTable"));
    splitter->addWidget(valueTable);
    trendTable = new TrendTable(splitter);
    trendTable->setObjectName(QStringLiteral("trendTable"));
    trendTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    trendTable->setMinimumHeight(100);
    trendTable->setMaximumHeight(140);
    splitter->addWidget(trendTable);
    splitter_2->addWidget(splitter);
    plotContainer = new PlotContainerWidget(splitter_2);
    plotContainer->setObjectName(QStringLiteral("plotContainer"));
    splitter_2->addWidget(plotContainer);
    gridLayout->addWidget(splitter_2, 0, 0);
    window->setCentralWidget(centralwidget);

    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menuFile = newMenu(menubar, "menuFile");
    menuDevice = newMenu(menubar, "menuDevice");
    menuAnsicht = newMenu(menubar, "menuAnsicht");
    menuExtras = newMenu(menubar, "menuExtras");
    menuLanguage = newMenu(menuExtras, "menuLanguage");
    menuHelp = newMenu(menubar, "menuHelp");
    window->setMenuBar(menubar);
    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuDevice->menuAction());
    menubar->addAction(menuAnsicht->menuAction());
    menubar->addAction(menuExtras->menuAction());
    menubar->addAction(menuHelp->menuAction());
    menuFile->addAction(actionFileOpen);
    menuFile->addAction(actionFileSave);
    menuFile->addAction(actionFileExit);
    menuDevice->addAction(actionDataFromDevice);
    menuAnsicht->addAction(actionZoomBack);
    menuExtras->addAction(menuLanguage->menuAction());
    menuLanguage->addAction(actionLanguageGerman);
    menuLanguage->addAction(actionLanguageEnglish);
    menuHelp->addAction(actionInfo);
    menuHelp->addAction(actionOperatingManual);

    mainToolBar = new QToolBar(window);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mainToolBar->setIconSize(QSize(24, 24));
    window->addToolBar(Qt::TopToolBarArea, mainToolBar);
    mainToolBar->addAction(actionFileOpen);
    mainToolBar->addAction(actionFileSave);
    mainToolBar->addAction(actionDataFromDevice);
    mainToolBar->addAction(actionZoomBack);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    retranslateUi(window);
    // Runs after the names are set, since it searches the window's children by object name.
    // actionZoomBack is connected by hand in the constructor instead.
    QMetaObject::connectSlotsByName(window);
}

// The German texts are the keys of the translation, so a changed text needs its catalogue entry
// changed as well. Another call after a file was opened would replace the file name in the window
// title.
void Ui_DataViewerFrame::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(DataViewerFrame::tr("Data-Logger"));
    actionFileOpen->setText(DataViewerFrame::tr("Öffnen"));
    actionFileOpen->setToolTip(DataViewerFrame::tr("Öffnet eine lokal gespeicherte CSV-Datei"));
    actionFileSave->setText(DataViewerFrame::tr("Speichern"));
    actionFileExit->setText(DataViewerFrame::tr("Beenden"));
    actionDataFromDevice->setText(DataViewerFrame::tr("Daten vom Gerät"));
    actionDataFromDevice->setToolTip(DataViewerFrame::tr("Liest Daten von einem angeschlossenen Gerät"));
    actionZoomBack->setText(DataViewerFrame::tr("Zoom zurück"));
    actionLanguageGerman->setText(DataViewerFrame::tr("Deutsch"));
    actionLanguageEnglish->setText(DataViewerFrame::tr("English"));
    actionInfo->setText(DataViewerFrame::tr("Info über..."));
    actionOperatingManual->setText(DataViewerFrame::tr("Bedienungsanleitung"));
    menuFile->setTitle(DataViewerFrame::tr("Datei"));
    menuDevice->setTitle(DataViewerFrame::tr("Gerät"));
    menuAnsicht->setTitle(DataViewerFrame::tr("Ansicht"));
    menuExtras->setTitle(DataViewerFrame::tr("Extras"));
    menuLanguage->setTitle(DataViewerFrame::tr("Sprache"));
    menuHelp->setTitle(DataViewerFrame::tr("Hilfe"));
}

struct DataViewerFrame::Private
{
    Worker *worker = nullptr;
    // The reader runs in the worker's thread, and the configuration is a member of the reader.
    // Both stay null until the worker has confirmed, and for the window's whole life if it does
    // not.
    CsvReader *reader = nullptr;
    PlotConfig *plotConfig = nullptr;
    // What reload() imports: the chosen local file, or the temporary copy of a device file.
    QString filePath;
    QString deviceFileName;
    RemoteFile *remoteFile = nullptr;
    // Reopening keeps its name, so each download goes to the same path.
    QTemporaryFile *tempFile = nullptr;
    // Imports posted and not yet done: while one runs, the worker thread
    // writes the configuration, so no file action may start another, and
    // only the last one's end hands the configuration to the views.
    int importsRunning = 0;
    // A device file is shown: Save has something to save.
    bool deviceFileShown = false;
};

DataViewerFrame::DataViewerFrame(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_DataViewerFrame)
    , d(new Private)
{
    ui->setupUi(this);
    d->tempFile = new QTemporaryFile;

    d->worker = new Worker;
    d->worker->start(QThread::InheritPriority, QString());
    // A result of 0 means confirmed. Otherwise reader and plotConfig stay null, and d->reader is
    // what opening, downloading and reload() test before they import.
    if (d->worker->waitConfirm(3000) == 0) {
        d->reader = d->worker->reader();
        d->plotConfig = d->reader->plotConfig();
    }

    d->remoteFile = new RemoteFile;

    ui->trendTable->setDurationEnabled(false);
    ui->trendTable->setHistoricalEnabled(false);
    ui->plotContainer->setShowDateAndTime(true);
    ui->actionFileSave->setEnabled(false);

    PlotAnalogWidget *analog = ui->plotContainer->plotAnalogWidget();
    PlotDigitalWidget *digital = ui->plotContainer->plotDigitalWidget();
    if (d->reader)
        connect(d->reader, &CsvReader::signalDone, this, &DataViewerFrame::slotDone);
    // One signal feeds the four views, so a single emit with null takes the configuration away
    // from all of them; a new view that reads it has to be connected here too.
    connect(this, &DataViewerFrame::setDataList, ui->trendTable, &TrendTable::slotSetDataList);
    connect(this, &DataViewerFrame::setDataList, ui->valueTable, &ValueTable::slotSetDataList);
    connect(this, &DataViewerFrame::setDataList, analog, &PlotAnalogWidget::slotSetDataList);
    connect(this, &DataViewerFrame::setDataList, digital, &PlotDigitalWidget::slotSetDataList);
    connect(ui->trendTable, &TrendTable::updateConfig, analog, &PlotAnalogWidget::slotUpdateCurves);
    connect(ui->valueTable, &ValueTable::updateConfig, analog, &PlotAnalogWidget::slotUpdateCurves);
    connect(ui->valueTable, &ValueTable::updateConfig, digital, &PlotDigitalWidget::slotUpdateCurves);
    connect(analog, &PlotAnalogWidget::cursorValues, ui->valueTable, &ValueTable::slotCursorValues);
    connect(digital, &PlotDigitalWidget::cursorValues, ui->valueTable, &ValueTable::slotCursorValues);
    connect(ui->actionZoomBack, &QAction::triggered, analog, &PlotAnalogWidget::slotZoomBack);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DataViewerFrame::slotUiCycle);
    timer->start(250);

    emit setDataList(d->plotConfig);

    // The host program identifies itself in this property. Only if it contains "DataViewer" do the
    // language and help menus stay visible; otherwise they are hidden and neither language is
    // checked here.
    if (qApp->property("oemToolIdent").toString().contains(QLatin1String("DataViewer"))) {
        const QString code = language ? language->currentLanguage() : QString();
        ui->actionLanguageGerman->setChecked(code == QLatin1String("de"));
        ui->actionLanguageEnglish->setChecked(code == QLatin1String("en"));
    } else {
        ui->menuExtras->menuAction()->setVisible(false);
        ui->menuHelp->menuAction()->setVisible(false);
    }
    // Comes after the check marks, because helpFilePath() picks the manual by the English one; a
    // manual that is not on disk leaves the action grey.
    ui->actionOperatingManual->setEnabled(QFileInfo::exists(helpFilePath()));

    QoxWidget::restoreWindowSettings(this, QString(), false);

    if (!d->reader) {
        // Without its reader the window can show nothing: say so once.
        updateFileActions();
        // A delay of 0 lets the constructor finish first; the message box then opens from the
        // event loop. Bound to this, the call is dropped if the window goes before.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, windowTitle(),
                                 tr("Der Import von CSV-Dateien konnte nicht gestartet werden."));
        });
    }
}

DataViewerFrame::~DataViewerFrame()
{
    // The views let go of the configuration before its reader goes.
    emit setDataList(nullptr);
    // The worker and its reader delete themselves as their thread ends. The
    // quit is posted into the worker's own loop: a quit that came before
    // that loop ran would be lost.
    if (QPointer<ThreadX> thread = d->worker->thread()) {
        // An import under way has to return before the worker's loop reaches this quit, so
        // destroying the window during an import waits for that import to end.
        QMetaObject::invokeMethod(d->worker, [thread] { thread->quit(); }, Qt::QueuedConnection);
        // A worker that never confirmed may never turn its loop.
        thread->wait(d->reader ? ULONG_MAX : 3000);
    }
    delete d->remoteFile;
    if (!d->tempFile->fileName().isEmpty() && QFile::exists(d->tempFile->fileName())) {
        // Windows refuses to delete a read-only file, so the owner's write permission is set
        // first.
        d->tempFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!d->tempFile->remove())
            qDebug() << "error" << d->tempFile->errorString();
    }
    delete d->tempFile;
    delete d;
    delete ui;
}

// Also reached from the Exit action through close(), so the window settings are saved on both ways
// out.
void DataViewerFrame::closeEvent(QCloseEvent *event)
{
    QoxWidget::saveWindowSettings(this, QString(), false);
    event->accept();
}

QString DataViewerFrame::startFolder() const
{
    return LastCsvDir::value(
        QDir::cleanPath(StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation, false)));
}

// Derives the three file actions from the reader, importsRunning and deviceFileShown, so call it
// after a change to one of them. Without a reader all three stay grey; saving also needs a device
// file on show.
void DataViewerFrame::updateFileActions()
{
    const bool idle = d->reader && d->importsRunning == 0;
    ui->actionFileOpen->setEnabled(idle);
    ui->actionDataFromDevice->setEnabled(idle);
    ui->actionFileSave->setEnabled(idle && d->deviceFileShown);
}

void DataViewerFrame::on_actionFileOpen_triggered()
{
    if (!d->reader || d->importsRunning > 0)
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Öffnen"), startFolder(),
                                                      tr("CSV-Dateien (*.csv);;Alle Dateien (*.*)"));
    if (file.isEmpty())
        return;
    LastCsvDir::store(QFileInfo(file).absolutePath());
    d->filePath = file;
    // The plot settings are kept per file.
    d->plotConfig->name = file;
    setWindowTitle(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(), QFileInfo(file).fileName()));
    d->deviceFileShown = false;
    ui->actionFileSave->setEnabled(false);
    reload();
}

// Starts an import of d->filePath; the result comes through slotDone(). Up to 3 MiB the dialog is
// not shown and is destroyed on return, while the import may still run. From 3145729 bytes on,
// exec() holds the window until the dialog closes, and slotDone() runs inside that loop.
void DataViewerFrame::reload()
{
    if (!d->reader)
        return;
    // The views show nothing while the worker thread refills the configuration.
    emit setDataList(nullptr);
    ProgressDialog dialog(this);
    // Connected before the import starts: the connections are queued, so signals sent before
    // exec() wait in the event queue and none is lost.
    dialog.connectToThread(d->reader);
    ++d->importsRunning;
    updateFileActions();
    d->worker->import(d->filePath);
    if (QFileInfo(d->filePath).size() > ModalImportSize)
        dialog.exec();
}

// The success flag is unused: a failed import ends here too, with a configuration that the reader
// has emptied. With two imports posted, the first end takes the count from 2 to 1 and returns; the
// second reaches 0 and fills the views.
void DataViewerFrame::slotDone(bool)
{
    if (d->importsRunning > 0)
        --d->importsRunning;
    // An earlier import's end: the worker is refilling the configuration.
    if (d->importsRunning > 0)
        return;
    d->plotConfig->load();
    emit setDataList(d->plotConfig);
    updateFileActions();
}

// Called every 250 ms by the constructor's timer, so the zoom-back action follows the plots
// without a signal from them.
void DataViewerFrame::slotUiCycle()
{
    ui->actionZoomBack->setEnabled(ui->plotContainer->isZoomed());
}

// Leads through modal steps: connection, file list, choice, then opening, copying or deleting.
// Leaving a step early ends the chain, and the recording on show stays until a copy to the
// temporary file has succeeded.
void DataViewerFrame::on_actionDataFromDevice_triggered()
{
    if (!d->reader || d->importsRunning > 0)
        return;
    CommunicationDialog communication(this);
    if (communication.exec() != QDialog::Accepted)
        return;
    d->remoteFile->setCommPara(communication.index(), communication.target(), communication.address());

    QStringList files;
    // The batch's dialog has shown why.
    if (!d->remoteFile->getFileList(files))
        return;
    if (files.isEmpty()) {
        QMessageBox::information(this, tr("Verzeichnis lesen"), tr("Es wurden keine Dateien gefunden"),
                                 QMessageBox::Ok);
        return;
    }

    FileSelectDialog select(this);
    select.fileList = files;
    select.exec();
    // The result of exec() is not asked; the action member says what was chosen, and a value
    // without a case here does nothing.
    switch (select.action) {
    case FileSelectDialog::OpenAction: {
        // Opened and closed so that the file exists under its name.
        d->tempFile->open();
        d->tempFile->close();
        // value(0) gives an empty name for an empty selection, where at(0) would assert.
        const QString name = select.selected.value(0);
        if (!d->remoteFile->copyFile(name, d->tempFile->fileName()))
            return;
        d->deviceFileName = name;
        d->filePath = d->tempFile->fileName();
        d->plotConfig->name = name;
        setWindowTitle(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(), name));
        // Set before reload(), because slotDone() may already run inside it and decides on Save by
        // this flag.
        d->deviceFileShown = true;
        reload();
        updateFileActions();
        break;
    }
    case FileSelectDialog::CopyAction:
        // The boxes' title is the same in every language.
        if (d->remoteFile->copyFiles(select.selected, select.targetDir))
            QMessageBox::information(this, QStringLiteral("Kopieren"),
                                     tr("Die Dateien wurden erfolgreich kopiert."), QMessageBox::Ok);
        else
            QMessageBox::warning(this, QStringLiteral("Kopieren"), tr("Es ist ein Fehler aufgetreten."),
                                 QMessageBox::Ok);
        break;
    case FileSelectDialog::RemoveAction:
        // No is the default button, so pressing Enter at once deletes nothing.
        if (QMessageBox::question(this, tr("Löschen"), tr("Sollen die Dateien wirklich gelöscht werden?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            d->remoteFile->removeFiles(select.selected);
        break;
    default:
        break;
    }
}

// Saves the downloaded file byte for byte, not the parsed configuration: both files are opened
// without the Text flag, so line ends stay as the device wrote them.
void DataViewerFrame::on_actionFileSave_triggered()
{
    if (!d->deviceFileShown || d->importsRunning > 0)
        return;
    const QString target =
        QFileDialog::getSaveFileName(this, tr("Speichern"), QDir(startFolder()).filePath(d->deviceFileName),
                                     tr("CSV-Dateien (*.csv);;Alle Dateien (*.*)"));
    if (target.isEmpty())
        return;

    // Written beside the target and renamed over it: a failure keeps the
    // file that was there.
    QFile source(d->tempFile->fileName());
    QSaveFile copy(target);
    bool ok = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly);
    // Goes in blocks of 65536 bytes: a file of 150000 is copied as 65536, 65536 and 18928. An
    // empty block before the end counts as a read error and a short write as a write error; either
    // stops the loop. An empty source skips the loop and is committed as an empty file.
    while (ok && !source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        ok = !block.isEmpty() && copy.write(block) == block.size();
    }
    QString error = copy.errorString();
    if (ok) {
        ok = copy.commit();
        error = copy.errorString();
    } else {
        // A read error is the cause when there is one, so its text replaces the one taken from the
        // target.
        if (source.error() != QFileDevice::NoError)
            error = source.errorString();
        copy.cancelWriting();
    }
    if (!ok)
        QMessageBox::warning(this, tr("Speichern"),
                             QStringLiteral("%1\n\n%2: %3").arg(tr("Es ist ein Fehler aufgetreten."), target, error));
}

void DataViewerFrame::on_actionFileExit_triggered()
{
    close();
}

void DataViewerFrame::on_actionInfo_triggered()
{
    AboutDialog about(this);
    about.setVersion(qApp->property("oemVersionNumber").toString());
    about.exec();
}

void DataViewerFrame::on_actionOperatingManual_triggered()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFilePath()));
}

void DataViewerFrame::on_actionLanguageGerman_triggered()
{
    if (language)
        language->setLanguage(this, ui->actionLanguageGerman, QStringLiteral("de"));
}

void DataViewerFrame::on_actionLanguageEnglish_triggered()
{
    if (language)
        language->setLanguage(this, ui->actionLanguageEnglish, QStringLiteral("en"));
}

// Goes by the English check mark, so the German manual is the choice whenever English is not
// checked. The application's property comes before the built-in name. A relative name is taken as
// beside the program: "manual.pdf" with the program in /opt/tool gives /opt/tool/manual.pdf; an
// absolute one is returned unchanged. Whether the file exists is not tested here but in the
// constructor.
QString DataViewerFrame::helpFilePath() const
{
    QString name;
    if (ui->actionLanguageEnglish->isChecked()) {
        name = qApp->property("oemHelpManualFileEnglish").toString();
        if (name.isEmpty())
            name = QStringLiteral("ba-ma-zeb-dataviewer_e V1.00-00.pdf");
    } else {
        name = qApp->property("oemHelpManualFile").toString();
        if (name.isEmpty())
            name = QStringLiteral("ba-ma-zeb-dataviewer_d V1.00-00.pdf");
    }
    if (QDir::isAbsolutePath(name))
        return name;
    return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), name);
}
