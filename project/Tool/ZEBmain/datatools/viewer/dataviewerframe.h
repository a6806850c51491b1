#pragma once

#include <QMainWindow>
#include <QString>

class PlotConfig;
class QAction;
class QGridLayout;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class PlotContainerWidget;
class TrendTable;
class ValueTable;

// The window's form.
class Ui_DataViewerFrame
{
public:
    QAction *actionFileOpen = nullptr;
    QAction *actionFileSave = nullptr;
    QAction *actionFileExit = nullptr;
    QAction *actionDataFromDevice = nullptr;
    QAction *actionZoomBack = nullptr;
    QAction *actionLanguageGerman = nullptr;
    QAction *actionLanguageEnglish = nullptr;
    QAction *actionInfo = nullptr;
    QAction *actionOperatingManual = nullptr;
    QWidget *centralwidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QSplitter *splitter_2 = nullptr;
    QSplitter *splitter = nullptr;
    ValueTable *valueTable = nullptr;
    TrendTable *trendTable = nullptr;
    PlotContainerWidget *plotContainer = nullptr;
    QMenuBar *menubar = nullptr;
    QMenu *menuFile = nullptr;
    QMenu *menuDevice = nullptr;
    QMenu *menuAnsicht = nullptr;
    QMenu *menuExtras = nullptr;
    QMenu *menuLanguage = nullptr;
    QMenu *menuHelp = nullptr;
    QToolBar *mainToolBar = nullptr;
    QStatusBar *statusBar = nullptr;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);
};

// The window for data-logger recordings: a CSV file of the PC or one fetched
// from a device, shown in the value and trend tables and the plots. Files
// are read by a worker thread; the views let go of the configuration while
// it is refilled. Inside the tool its language and help menus are hidden.
class DataViewerFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit DataViewerFrame(QWidget *parent = nullptr);
    ~DataViewerFrame() override;

signals:
    void setDataList(PlotConfig *dataList);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionFileOpen_triggered();
    void on_actionFileSave_triggered();
    void on_actionFileExit_triggered();
    void on_actionDataFromDevice_triggered();
    void on_actionInfo_triggered();
    void on_actionOperatingManual_triggered();
    void on_actionLanguageGerman_triggered();
    void on_actionLanguageEnglish_triggered();
    void reload();
    void slotDone(bool success);
    void slotUiCycle();

private:
    QString helpFilePath() const;
    QString startFolder() const;
    void updateFileActions();

    Ui_DataViewerFrame *ui;
    struct Private;
    Private *d;
};
