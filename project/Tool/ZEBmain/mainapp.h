#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVariantList>

class MainWindowUI;
class ProjectModel;

// The tool's application object: the start-up in two delayed steps, the
// application-wide signal bus of the views, the project file commands with
// the safe save, and the language switch. It owns the main window and the
// one project model of the run.
class MainApp : public QApplication
{
    Q_OBJECT

public:
    MainApp(int &argc, char **argv);
    ~MainApp() override;

    MainWindowUI *mainWindowUI() const { return mainWindow; }
    ProjectModel *projectModel() const { return model; }

    void setLanguage(const QString &language);
    // A file property: a bare file name lies beside the program; resource
    // paths and paths with a folder are taken as they are.
    QString propertyFilePath(const char *name) const;
    void buildFrontend();

    // The version text of the running tool.
    static QString toolVersion();
    // Closes the main frame; false when the user kept it open at the save
    // prompt, in which case nothing may restart.
    static bool closeMainFrame();
    // Starts the running program file again with this run's arguments.
    static bool restartProgram();

    // Temporary names of the safe save, formed on the file-name part only.
    static QString newFileName(const QString &path);
    static QString bakFileName(const QString &path);
    static bool isWritableFile(const QString &path);
    static bool removeFile(const QString &path);
    static bool createBackupFile(const QString &path);
    static bool createNewFile(const QString &newPath, const QString &path);

public slots:
    void slotFileNew(int &result);
    void slotFileNew();
    void slotFileOpen(const QString &fileName, int &result);
    void slotFileOpen(int &result);
    void slotFileOpenRecent(int index, int &result);
    void slotFileSave(const QString &fileName, int &result);
    void slotDataFromDevice();
    void slotSetModel(ProjectModel *model);
    void slotUpdateAllViews();
    void slotUploadProject(int target, const QString &address, int port, int &result);

    void slotUpdateView(QObject *sender);
    void slotDataChanged(QObject *sender);
    void slotUpdateRecentFileNames(const QStringList &files);
    void slotNotify(QObject *sender, const QString &command, const QVariantList &parameter);
    void slotDebugCycle(bool on);
    void slotOnlineCycle(bool on);
    void slotOnlineStart(double startTime);
    void slotAppendLogFile(const QString &text);
    void slotInfoNameEdited(const QString &text);

    void slotActionGerman_triggered();
    void slotActionEnglish_triggered();

signals:
    void setModel(ProjectModel *model);
    void updateView(QObject *sender);
    void dataChanged(QObject *sender);
    void updateRecentFileNames(const QStringList &files);
    void notify(QObject *sender, const QString &command, const QVariantList &parameter);
    void debugCycle(bool on);
    void onlineCycle(bool on);
    void onlineStart(double startTime);
    void appendLogFile(const QString &text);
    void infoNameEdited(const QString &text);
    void actionDataFromDevice_triggered();
    void actionOpen_triggered();
    void actionOpenRecent_triggered(int index);
    void clearScene();

private slots:
    void onInitApp();
    void onLastWindowClosed();

private:
    bool init();
    void exit();
    void installTranslators(const QString &language);
    void migrateSettings();
    void stopModes();

    MainWindowUI *mainWindow = nullptr;
    ProjectModel *model = nullptr;
    QTranslator appTranslatorPlot;
    QTranslator appTranslatorQt;
    QString argFileName;
};

// The one entry point of the library, resolved by the launcher at run time.
extern "C" Q_DECL_EXPORT QObject *createApplication(int argc, char **argv);
