#include "screenwelcome.h"

#include "graphsignalbus.h"
#include "mainwindowui.h"
#include "welcome.h"

#include <QCoreApplication>

ScreenWelcome::ScreenWelcome(QWidget *parent)
    : ScreenAdapter(QStringLiteral("welcomeView"), parent)
{
}

void ScreenWelcome::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new Welcome;
    view->setObjectName(QStringLiteral("welcomeView"));
    view->setVersion(version);
    setMainView(view);

    // Made before the main window hands its file menu over, whose first
    // recent list must reach the page.
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(updateRecentFileNames(QStringList)), view,
                            SLOT(slotUpdateRecentFileNames(QStringList)));
    if (auto *window = qobject_cast<MainWindowUI *>(mainWindow))
        connect(view, QOverload<const QString &>::of(&Welcome::fileOpen), window,
                QOverload<const QString &>::of(&MainWindowUI::slotFileOpen));
}
