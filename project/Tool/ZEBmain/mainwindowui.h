#pragma once

#include "qoxfilemenuhandler.h"
#include "screengraphics.h"
#include "screenhmi.h"
#include "screeninfo.h"
#include "screeninterface.h"
#include "screenmenu.h"
#include "screenonline.h"
#include "screenparameter.h"
#include "screenprofile.h"
#include "screensimulation.h"
#include "screenwelcome.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

class DataViewerFrame;
class DialogBlockSearch;
class DialogCrossReference;
class DialogProjectAnalysis;
class GraphModelBlock;
class ProjectModel;
class QMenu;
class QTimer;
class Ui_MainWindowUI;

// The tool's main window: menus, tool bars, the file menu, the ten screens of
// which one fills the central area, and the timers that keep the actions in
// line with the project.
class MainWindowUI : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindowUI(QWidget *parent = nullptr);
    ~MainWindowUI() override;

    void setVersion(const QString &version);
    void setArgFileName(const QString &fileName) { argFileName = fileName; }
    void setLanguage(const QString &language);
    QMenu *menuExtras() const;

    void startDebug(bool on);
    void startOnline(bool on);
    void startSequence(bool on);
    void startRecorder(bool on);
    // The connection step: the device facade's dialog, then the device test
    // of the editions that have one. True when a connection was chosen.
    bool execDialogCommunication();
    // The download information handed to the model before each download.
    void setToolInfo();

    ProjectModel *projectModel() const { return model; }
    QoxFileMenuHandler *fileMenu() { return &fileMenuHandler; }
    // The manual for the language whose menu entry is checked, beside the
    // program when the name has no folder.
    QString manualFilePath() const;
    // The profile editor's program, empty when it is not installed.
    static QString curveDesignerPath();

    // The start steps that run 100 ms after construction.
    bool isStarted() const { return started; }

public slots:
    void slotCloseWindows();
    void slotSetModel(ProjectModel *model);
    void slotDataChanged(QObject *sender);
    void slotFileOpen(const QString &fileName);
    void slotFileNew();
    void slotFileNew(int &result);
    void slotFileOpen(const QString &fileName, int &result);
    void slotFileSave(const QString &fileName, int &result);
    void slotSetDocumentFileName(const QString &fileName);
    void slotInfoNameEdited(const QString &text);
    void slotEnableUndoDelete(QObject *sender);
    void slotSelectGraphBlock(GraphModelBlock *block);
    void slotSetRootBlock(GraphModelBlock *block);

    void on_actionProjects_triggered();
    void on_actionInfoScreen_triggered();
    void on_actionGraphics_triggered();
    void on_actionPrograms_triggered();
    void on_actionMenu_triggered();
    void on_actionInterface_triggered();
    void on_actionScreen_triggered();
    void on_actionOnline_triggered();
    void on_actionSimulation_triggered();
    void on_actionInfo_triggered();
    void on_actionManual_triggered();
    void on_actionReset_triggered();
    void on_actionCurveDesigner_triggered();
    void on_actionUndoDelete_triggered();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void on_actionSequence_triggered();
    void on_actionZoom100_triggered();
    void on_actionZoomIn_triggered();
    void on_actionZoomOut_triggered();

    // Exports, import, analyses and printing.
    void on_actionExportText_triggered();
    void on_actionExportDeviceDescription_triggered();
    void on_actionImportDeviceDescription_triggered();
    void on_actionExportManual_triggered();
    void on_actionEnumTable_triggered();
    void on_actionResolveMacros_triggered();
    void on_actionCrossReference_triggered();
    void on_actionBlockSearch_triggered();
    void on_actionProjectAnalysis_triggered();
    void on_actionPrint_triggered();
    void slotShowCrossReferenceDialog(const QString &ident);
    void slotCrossReferenceDialogFinished(int result);
    void slotBlockSearchDialogFinished(int result);
    void slotProjectAnalysisDialogFinished(int result);
    void on_actionViewValueRecorder_triggered();
    void slotDataViewerDestroyed(QObject *object);

    // Debugging and device operations.
    void on_actionDebug_triggered();
    void on_actionDataToDevice_triggered();
    void on_actionRestart_triggered();
    void on_actionDataFromDevice_triggered();
    void on_actionParameterFromDevice_triggered();
    void on_actionUpdate_triggered();
    void on_actionPasswordSet_triggered();
    void on_actionExportDownloaderFile_triggered();
    void on_actionInfoFromDevice_triggered();
    void on_actionDeviceParameter_triggered();
    void on_actionDeviceLanguage_triggered();
    void on_actionExportUSB_triggered();
    void on_actionOnlineMode_triggered();
    void on_actionRecord_triggered();
    void slotUploadDone();
    void slotDebugTimer();
    void slotOnlineTimer();
    void slotDebugVm480PageChanged();
    void slotDebugVm480Stopped();
    void slotSelectHmiBlock(const QString &reference);
    // The cross references of the variable an HMI link names.
    void slotSelectHmiVariable(const QString &ident);

signals:
    void updateView(QObject *sender);
    void actionCut_triggered();
    void actionCopy_triggered();
    void actionPaste_triggered();
    void setRootBlock(GraphModelBlock *block);
    void setSequence(bool on);
    void debugCycle(bool on);
    void onlineCycle(bool on);
    void setRoot();
    void setGraphicsBackgroundColor(QColor &color);
    void updateAllViews();
    // The device's project into the model, handed to every view as an open
    // does; result 0 when it was read.
    void uploadProject(int target, const QString &address, int port, int &result);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotStartTimer();
    void slotTimer();

private:
    template <class Screen> void switchTo(Screen &screen);
    void hideAllScreens();
    void invokeGraphView(const char *slot);
    void connectCommands();
    void initCommandDialogs();
    QString documentsFolder() const;
    QString projectBaseName() const;
    void showImportFailure(const QString &file, const QString &reason);
    // Saves a modified project before a transfer; false ends the transfer.
    bool saveBeforeTransfer(const QString &title);
    void connectDebugModel();
    void connectOnlineModel();
    void removeOnlineFile();

    Ui_MainWindowUI *ui;
    ProjectModel *model = nullptr;
    QoxFileMenuHandler fileMenuHandler;
    ScreenInfo screenInfo;
    ScreenGraphics screenGraphics;
    ScreenHmi screenHmi;
    ScreenInterface screenInterface;
    ScreenMenu screenMenu;
    ScreenOnline screenOnline;
    ScreenParameter screenParameter;
    ScreenProfile screenProfile;
    ScreenSimulation screenSimulation;
    ScreenWelcome screenWelcome;
    QTimer *debugTimer = nullptr;
    QTimer *onlineTimer = nullptr;
    int commIndex = 0;
    int commTarget = 1;
    int commPort = 502;
    QString commAddress;
    QString version;
    QObject *undoDeleteSender = nullptr;
    bool debugAfterUpload = false;
    QString argFileName;
    bool started = false;
    DialogCrossReference *crossReferenceDialog = nullptr;
    DataViewerFrame *dataViewerFrame = nullptr;
    DialogBlockSearch *blockSearchDialog = nullptr;
    DialogProjectAnalysis *projectAnalysisDialog = nullptr;
};
