#include "mainapp.h"

#include "dataviewer.h"
#include "description.h"
#include "devicelink.h"
#include "download.h"
#include "graphicspane.h"
#include "hmipane.h"
#include "interfacepane.h"
#include "menupane.h"
#include "onlinepane.h"
#include "simulationpane.h"
#include "profilepane.h"
#include "help.h"
#include "infopane.h"
#include "jvnthread.h"
#include "logfile.h"
#include "mainwindowui.h"
#include "parameterpane.h"
#include "plotresources.h"
#include "projectmodel.h"
#include "qoxgui.h"
#include "qoxsettings.h"
#include "qoxtranslator.h"
#include "qoxwidget.h"
#include "simfrontmodel.h"
#include "simfrontregions.h"
#include "simulation.h"
#include "standardpaths.h"
#include "terminationnotifier.h"
#include "welcomepane.h"
#include "zebcommonlib.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tool's running log, from init to exit.
LogFile *logFile = nullptr;

QString settingsLanguage(const QString &defaultValue)
{
    return ZebCommonLib::userValue(QStringLiteral("Settings"), QStringLiteral("Language"), defaultValue).toString();
}

QString userDataFolder()
{
    return StandardPaths::location(StandardPaths::DataLocation, true);
}

QPixmap pixmapOrFallback(const QString &path, const QString &fallback)
{
    QPixmap pixmap(path);
    if (pixmap.isNull())
        pixmap.load(fallback);
    return pixmap;
}

// Splits the built-in version "a.b.c" into the four numbers of a file
// version (the fourth is 0 when not given).
QList<int> compiledVersionParts()
{
    QList<int> parts;
    const QStringList texts = QStringLiteral(ZEB_VERSION_TEXT).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        parts.append(i < texts.size() ? qint16(texts.at(i).toInt()) : 0);
    return parts;
}

// Inserts a marker before the extension of the file-name part, or appends
// it when that part has none: a dot in a folder name must not count.
QString markedFileName(const QString &path, const QString &marker)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return path + marker;
    return path.left(dot) + marker + path.mid(dot);
}

// The file system entry itself, a link not followed.
bool entryStat(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isSymbolicLink(const QString &path)
{
    struct stat info;
    return entryStat(path, info) && S_ISLNK(info.st_mode);
}

// The file a project path stands for: a link is saved into its target, and
// stays a link.
QString savedFilePath(const QString &path)
{
    QString current = path;
    for (int depth = 0; depth < 40 && isSymbolicLink(current); ++depth)
        current = QFileInfo(current).symLinkTarget();
    return current;
}

// Creates the file the project is written to, with the project file's mode
// (owner write added) so that the new file is never more open than the old
// one was. Whatever has the name is removed first: a link there is never
// followed, and the file is made exclusively.
bool createNewFileExclusively(const QString &newPath, const QString &path, QString &error)
{
    struct stat old;
    const bool hasOld = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    const mode_t mode = hasOld ? (old.st_mode & 0777) | S_IWUSR : 0666;
    struct stat existing;
    if (entryStat(newPath, existing) && !S_ISDIR(existing.st_mode)
        && ::unlink(QFile::encodeName(newPath).constData()) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    const int fd = ::open(QFile::encodeName(newPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    // The umask must not narrow what the old file allowed either.
    const bool good = !hasOld || ::fchmod(fd, mode) == 0;
    if (!good)
        error = qt_error_string(errno);
    ::close(fd);
    return good;
}

// The written file gets the mode of the file it replaces (owner write
// added); a link that took its place meanwhile is left alone.
void applyMode(const QString &newPath, const QString &path)
{
    struct stat old;
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return;
    const int fd = ::open(QFile::encodeName(newPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fchmod(fd, (old.st_mode & 0777) | S_IWUSR);
    ::close(fd);
}

} // namespace

QObject *createApplication(int argc, char **argv)
{
    // QApplication keeps a reference to the count for its whole life.
    static int count = 0;
    count = argc;
    auto *app = new MainApp(count, argv);
    app->setProperty("AppVersionText", MainApp::toolVersion());
    return app;
}

MainApp::MainApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    if (argc > 1)
        argFileName = QString::fromLocal8Bit(argv[1]);
    qRegisterMetaType<ProjectModel *>("ProjectModel*");
    // Sources are UTF-8 and tr() reads them so: no codec to set.
    QTimer::singleShot(100, this, &MainApp::onInitApp);
}

MainApp::~MainApp()
{
    delete mainWindow;
    delete model;
}

QString MainApp::propertyFilePath(const char *name) const
{
    const QString value = property(name).toString();
    if (!value.isEmpty() && !value.contains(QLatin1Char('/')) && !value.contains(QLatin1Char('\\')))
        return applicationDirPath() + QLatin1Char('/') + value;
    return value;
}

QString MainApp::toolVersion()
{
    if (!ZebCommonLib::isPnx() && !ZebCommonLib::isQ5())
        return ZebCommonLib::toolVersionText();
    // These editions show the program's own file version.
    const QList<int> v = compiledVersionParts();
    if (v.at(3) == 99)
        return QStringLiteral("%1.%2.%3 Beta").arg(v.at(0)).arg(v.at(1)).arg(v.at(2));
    return QStringLiteral("%1.%2 SR%3").arg(v.at(0)).arg(v.at(1)).arg(v.at(3) - 100);
}

void MainApp::onInitApp()
{
    setProperty("oemWelcomeLogoPixmap",
                pixmapOrFallback(propertyFilePath("oemWelcomeLogoFile"),
                                 QStringLiteral(":/app/images/res/welcomeLogoQuelb.png")));
    setProperty("oemInfoLogoPixmap",
                pixmapOrFallback(propertyFilePath("oemInfoLogoFile"),
                                 QStringLiteral(":/app/images/res/infoLogoQuelb.png")));
    if (!property("oemInfoText").isValid())
        setProperty("oemInfoText", tr("ZEB - Engineering-Werkzeug für Gerätesteuerungen"));

    QPixmap splashPixmap(propertyFilePath("oemSplashScreenFile"));
    QString text = property("oemSplashScreenText").toString();
    QVariant alignment = property("oemSplashScreenTextAlignment");
    QColor color(property("oemSplashScreenTextColor").toString());
    if (splashPixmap.isNull()) {
        splashPixmap.load(QStringLiteral(":/app/images/res/splashQuelb.color.png"));
        text = QStringLiteral("{APPNAME}\r\n{VERSION}");
        alignment = int(Qt::AlignLeft | Qt::AlignBottom);
        color = Qt::black;
    }
    if (!alignment.isValid())
        alignment = int(Qt::AlignLeft | Qt::AlignBottom);
    if (!color.isValid())
        color = Qt::black;
    text.replace(QLatin1String("{APPNAME}"), applicationName());
    text.replace(QLatin1String("{VERSION}"), toolVersion());

    QSplashScreen splash(splashPixmap);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    splash.setFont(font);
    splash.show();
    splash.showMessage(text, alignment.toInt(), color);

    buildFrontend();

    // The splash stays up for two seconds while the tool keeps answering.
    for (int i = 0; i < 20; ++i) {
        thrdSleep(100);
        processEvents();
    }

    init();
    splash.finish(mainWindow);
}

bool MainApp::init()
{
    logFile = new LogFile;
    logFile->create();
    logFile->append(QStringLiteral("ZEB init"));
    connect(this, &MainApp::appendLogFile, logFile, &LogFile::append);

    // A SIGTERM leaves through the same exit as a closed window.
    auto *termination = new TerminationNotifier(this);
    connect(termination, &TerminationNotifier::terminationRequested, this, [this](int signalNumber) {
        if (logFile)
            logFile->append(QStringLiteral("signal %1").arg(signalNumber));
        exit();
        quit();
    });

    const int stale = ZebCommonLib::removeStaleTempPaths();
    if (stale > 0)
        logFile->append(QStringLiteral("removed %1 temporary folders of ended runs").arg(stale));
    if (ZebCommonLib::createTempPath().isEmpty())
        logFile->append(QStringLiteral("no temporary folder"));
    const QString conf = ZebCommonLib::confFilePath(QStringLiteral("ZEB.conf"));
    logFile->append(conf.isEmpty() ? QStringLiteral("no ZEB.conf beside the program in %1")
                                         .arg(ZebCommonLib::applicationDir())
                                   : QStringLiteral("configuration %1").arg(conf));

    // A configured style that this platform lacks keeps Qt's default.
    const QString style = ZebCommonLib::confString(QStringLiteral("Appearance"),
                                                   QStringLiteral("Style"),
                                                   QStringLiteral("windowsvista"), true);
    if (QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        setStyle(style);

    userDataFolder();
    addLibraryPath(applicationDirPath() + QLatin1String("/plugins"));
    migrateSettings();

    const QString language = settingsLanguage(QStringLiteral("de"));
    installTranslators(language);

    mainWindow = new MainWindowUI;
    mainWindow->setVersion(toolVersion());
    mainWindow->setArgFileName(argFileName);
    mainWindow->show();
    mainWindow->setLanguage(language);

    // The views get the model with the first new or opened project.
    model = new ProjectModel;
    if (Simulation *simulation = model->simulation()) {
        for (const QString &error : simulation->errorMessages())
            logFile->append(error);
        logFile->append(QStringLiteral("%1 block catalogs loaded").arg(simulation->databaseCount()));
        // The simulated device runs beside the editor from the start; its
        // lines reach the log file through the application's appendLogFile.
        // It stores its texts in the tool's language from the start.
        simulation->setLanguage(language);
        simulation->setAutoStart(true);
        simulation->start();
    }

    // A device protected by a password of its own makes the transfers ask
    // for it when it refuses their login.
    DeviceLink::globalInstance()->setPasswordPrompt(&Download::askDevicePassword);

    connect(this, &QGuiApplication::lastWindowClosed, this, &MainApp::onLastWindowClosed);
    return true;
}

void MainApp::migrateSettings()
{
    QString current;
    {
        QoxSettings settings;
        current = settings.fileName();
    }
    if (QFileInfo::exists(current))
        return;
    QString older = current;
    older.replace(QLatin1String("Quelb Messtechnik"), QLatin1String("Orvel"));
    QDir().mkpath(QFileInfo(current).absolutePath());
    QFile::copy(older, current);
}

void MainApp::installTranslators(const QString &language)
{
    const QLocale::NumberOptions options =
        QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator;
    if (language == QLatin1String("de")) {
        QLocale locale(QLocale::German, QLocale::Germany);
        locale.setNumberOptions(options);
        QLocale::setDefault(locale);
        appTranslatorQt.load(QStringLiteral(":/QoxGui/data/res/qt_de.qm"));
        installTranslator(&appTranslatorQt);
    } else if (language == QLatin1String("en")) {
        QLocale locale(QLocale::English, QLocale::UnitedKingdom);
        locale.setNumberOptions(options);
        QLocale::setDefault(locale);
        QoxTranslator::install(QStringLiteral("ZEBmain"), language,
                               QStringLiteral(":/app/data/res/ZEBmain_en.qm"));
        registerPlotResources();
        if (appTranslatorPlot.load(QStringLiteral(":/translations/res/Plot_en.qm")))
            installTranslator(&appTranslatorPlot);
    } else {
        return;
    }
    // The libraries that exist so far; each further view library adds its
    // own call here.
    QoxGui::installTranslator(language);
    ProjectModel::installTranslator(language);
    Description::installTranslator(language);
    DataViewer::installTranslator(language);
    DeviceLink::installTranslator(language);
    Download::installTranslator(language);
    Help::installTranslator(language);
    GraphicsPane::installTranslator(language);
    HmiPane::installTranslator(language);
    InfoPane::installTranslator(language);
    InterfacePane::installTranslator(language);
    MenuPane::installTranslator(language);
    OnlinePane::installTranslator(language);
    ParameterPane::installTranslator(language);
    ProfilePane::installTranslator(language);
    SimulationPane::installTranslator(language);
    WelcomePane::installTranslator(language);
}

void MainApp::onLastWindowClosed()
{
    exit();
}

void MainApp::exit()
{
    if (logFile) {
        logFile->append(QStringLiteral("ZEB exit"));
        logFile->deleteLater();
        logFile = nullptr;
    }
    if (mainWindow) {
        mainWindow->slotCloseWindows();
        mainWindow->deleteLater();
        mainWindow = nullptr;
    }
    if (model) {
        model->deleteLater();
        model = nullptr;
    }
    ZebCommonLib::cleanTempPath();
}

void MainApp::buildFrontend()
{
    const QString mainPath = propertyFilePath("oemSimFrontFile");
    const QString maskPath = propertyFilePath("oemSimFrontMaskFile");
    if (mainPath.isEmpty() || maskPath.isEmpty())
        return;
    const QImage mainImage(mainPath);
    const QImage maskImage(maskPath);
    if (mainImage.isNull() || maskImage.isNull())
        return;

    SimFrontModel front;
    front.setMainImage(mainImage);
    front.setMaskImage(maskImage);
    for (const SimFrontRegion &region : simFrontRegions) {
        const int row = front.createRegion(QColor(region.red, 0, 0, 255));
        front.setRegionName(row, QLatin1String(region.name));
        if (region.key)
            front.setRegionKey(row, region.key);
        front.setRegionType(row, region.type);
        if (region.modifier)
            front.setRegionModifier(row, QLatin1String(region.modifier));
    }
    // No data folder: nothing is written (never "/SimFrontend.smf").
    const QString folder = userDataFolder();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    front.save(QDir::cleanPath(folder + QLatin1String("/SimFrontend.smf")));
}

void MainApp::setLanguage(const QString &language)
{
    const QString stored = settingsLanguage(QString());
    if (mainWindow)
        mainWindow->setLanguage(language);
    if (language == stored)
        return;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(nullptr, tr("Restart"), tr("Tool neu starten?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    ZebCommonLib::setUserValue(QStringLiteral("Settings"), QStringLiteral("Language"), language);
    // A close cancelled at the save prompt keeps this copy running, so no
    // second one is started.
    if (answer == QMessageBox::Yes && closeMainFrame())
        restartProgram();
}

bool MainApp::closeMainFrame()
{
    QMainWindow *frame = QoxWidget::mainFrame();
    return !frame || frame->close();
}

bool MainApp::restartProgram()
{
    // The running program file itself: the command line's first word may be
    // a relative path or a link.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   QCoreApplication::arguments().mid(1));
}

void MainApp::slotActionGerman_triggered()
{
    setLanguage(QStringLiteral("de"));
}

void MainApp::slotActionEnglish_triggered()
{
    setLanguage(QStringLiteral("en"));
}

// --- the signal bus ---------------------------------------------------------

void MainApp::slotUpdateView(QObject *sender)
{
    emit updateView(sender);
}

void MainApp::slotDataChanged(QObject *sender)
{
    emit dataChanged(sender);
}

void MainApp::slotUpdateRecentFileNames(const QStringList &files)
{
    emit updateRecentFileNames(files);
}

void MainApp::slotNotify(QObject *sender, const QString &command, const QVariantList &parameter)
{
    emit notify(sender, command, parameter);
}

void MainApp::slotDebugCycle(bool on)
{
    emit debugCycle(on);
}

void MainApp::slotOnlineCycle(bool on)
{
    emit onlineCycle(on);
}

void MainApp::slotOnlineStart(double startTime)
{
    emit onlineStart(startTime);
}

void MainApp::slotAppendLogFile(const QString &text)
{
    emit appendLogFile(text);
}

void MainApp::slotInfoNameEdited(const QString &text)
{
    emit infoNameEdited(text);
}

void MainApp::slotDataFromDevice()
{
    emit actionDataFromDevice_triggered();
}

// --- project file commands --------------------------------------------------

void MainApp::stopModes()
{
    if (!mainWindow)
        return;
    mainWindow->slotCloseWindows();
    mainWindow->startDebug(false);
    mainWindow->startOnline(false);
    mainWindow->startSequence(false);
}

void MainApp::slotFileNew(int &result)
{
    stopModes();
    emit clearScene();
    if (mainWindow)
        mainWindow->setCursor(Qt::WaitCursor);
    processEvents();
    model->clear();
    result = model->create();
    emit setModel(model);
    emit updateView(this);
    if (mainWindow)
        mainWindow->setCursor(Qt::ArrowCursor);
}

void MainApp::slotFileNew()
{
    if (mainWindow)
        mainWindow->slotFileNew();
}

void MainApp::slotFileOpen(const QString &fileName, int &result)
{
    stopModes();
    emit clearScene();
    if (mainWindow)
        mainWindow->setCursor(Qt::WaitCursor);
    processEvents();
    model->clear();
    emit setModel(nullptr);
    result = model->read(fileName);
    model->setFileName(result == 0 ? fileName : QString());
    emit setModel(model);
    emit updateView(this);
    if (mainWindow)
        mainWindow->setCursor(Qt::ArrowCursor);
    // The reader's reason (element and line) goes into the file menu's
    // failure box.
    if (result != 0 && mainWindow)
        mainWindow->fileMenu()->setFailureReason(model->errorString());
}

void MainApp::slotFileOpen(int &result)
{
    stopModes();
    emit clearScene();
    emit actionOpen_triggered();
    result = 0;
}

void MainApp::slotFileOpenRecent(int index, int &result)
{
    emit actionOpenRecent_triggered(index);
    result = 0;
}

void MainApp::slotSetModel(ProjectModel *)
{
    emit clearScene();
    emit setModel(nullptr);
    emit setModel(model);
    emit updateView(this);
}

void MainApp::slotUpdateAllViews()
{
    emit clearScene();
    processEvents();
    emit setModel(nullptr);
    emit setModel(model);
    emit updateView(this);
}

// The upload reads the device's project into the model in place, which
// frees every block the views point into: they let go of the model first and
// get it back afterwards, as at an open, and show the new project at once.
void MainApp::slotUploadProject(int target, const QString &address, int port, int &result)
{
    emit clearScene();
    processEvents();
    emit setModel(nullptr);
    result = model->uploadProject(target, address, port);
    emit setModel(model);
    emit updateView(this);
}

QString MainApp::newFileName(const QString &path)
{
    return markedFileName(path, QStringLiteral(".new"));
}

QString MainApp::bakFileName(const QString &path)
{
    return markedFileName(path, QStringLiteral(".bak"));
}

bool MainApp::isWritableFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // A file without any write permission is write-protected for everyone,
    // as a read-only file is, whatever the user's own rights.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

bool MainApp::removeFile(const QString &path)
{
    // A link goes as it is: its target's rights are not the link's to change.
    if (isSymbolicLink(path))
        return QFile::remove(path);
    QFile file(path);
    // Only the owner's right to write is added: the file must not become
    // writable for anybody else on its way out.
    file.setPermissions(file.permissions() | QFile::WriteOwner);
    return file.remove();
}

bool MainApp::createBackupFile(const QString &path)
{
    const QString backup = bakFileName(path);
    // A link at the backup's name, even one pointing nowhere, is removed and
    // never written through.
    struct stat info;
    if (entryStat(backup, info) && !removeFile(backup))
        return false;
    if (!QFileInfo::exists(path))
        return true;
    return QFile::copy(path, backup);
}

bool MainApp::createNewFile(const QString &newPath, const QString &path)
{
    struct stat info;
    if (entryStat(path, info) && !removeFile(path))
        return false;
    return QFile::rename(newPath, path);
}

void MainApp::slotFileSave(const QString &fileName, int &result)
{
    const int failed = -1;
    const QString title = tr("Speicher");
    auto critical = [this, &title](const QString &text) {
        QMessageBox::critical(mainWindow, title, text, QMessageBox::Ok);
    };

    if (!isWritableFile(fileName)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            mainWindow, title,
            tr("Bestehende Datei ist schreibgeschützt. Trotzdem überschreiben?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            result = failed;
            return;
        }
    }

    model->setFileName(fileName);

    // A project path that is a link: the link's target is replaced, beside
    // it, and the link stays.
    const QString target = savedFilePath(fileName);

    // The project is written beside the file first; the file and its
    // backup are touched only once the new one is complete.
    const QString newName = newFileName(target);
    bool completed = false;
    int written = failed;
    QString reason;
    if (!createNewFileExclusively(newName, target, reason)) {
        reason = tr("Die Datei %1 kann nicht angelegt werden: %2").arg(newName, reason);
    } else {
        for (int attempt = 0; attempt < 3 && !completed; ++attempt) {
            try {
                written = model->write(newName);
                completed = true;
            } catch (...) {
                thrdSleep(200);
            }
        }
        if (completed && written != 0)
            reason = model->errorString();
    }
    if (!completed || written != 0) {
        if (!isSymbolicLink(newName) && QFileInfo(newName).isFile())
            removeFile(newName);
        // The system's reason (read-only, disk full, no folder) goes with it.
        critical(reason.isEmpty() ? tr("Fehler beim speichern kann nicht behoben werden.")
                                  : tr("Fehler beim speichern kann nicht behoben werden.")
                                        + QLatin1Char('\n') + reason);
        result = completed ? written : failed;
        return;
    }
    applyMode(newName, target);

    if (!createBackupFile(target))
        critical(tr("Fehler beim erzeugen der Sicherheitskopie."));

    if (!createNewFile(newName, target)) {
        critical(tr("Fehler beim erzeugen der neuen Datei."));
        result = failed;
        return;
    }

    const QString backup = bakFileName(target);
    struct stat info;
    if (entryStat(backup, info) && !removeFile(backup))
        critical(tr("Fehler beim löschen der Sicherheitskopie."));

    result = 0;
    emit updateView(this);
}
