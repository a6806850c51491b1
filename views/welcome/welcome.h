#pragma once

#include "welcomepaneglobal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

namespace Ui {
class Welcome;
}

// The start page: links to a new project, to open one, to fetch the data
// from a device and to the last eight projects, and a project file dropped
// on it opens. It has no model: it sends requests to the application object
// and gets the recent-project list from it.
class WELCOMEPANE_EXPORT Welcome : public QWidget
{
    Q_OBJECT

public:
    explicit Welcome(QWidget *parent = nullptr);
    ~Welcome() override;

    // Shown from the next refresh on.
    void setVersion(const QString &version);

    static const int RecentCount = 8;

signals:
    void fileNew(int &result);
    void fileNew();
    void fileOpen(int &result);
    void fileOpen(const QString &fileName);
    void dataFromDevice();
    void fileOpenRecent(int index, int &result);

public slots:
    void slotUpdateRecentFileNames(const QStringList &files);

private slots:
    void slotTimeout();
    void on_labelNewProject_linkActivated(const QString &link);
    void on_labelOpenProject_linkActivated(const QString &link);
    void on_labelDataFromDevice_linkActivated(const QString &link);
    void slotLabelOpenRecent_linkActivated(const QString &link);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showVersion();

    Ui::Welcome *ui;
    QList<QLabel *> recentLabels;
    QStringList recentFiles;
    QString version;
    QTimer *refreshTimer = nullptr;
};
