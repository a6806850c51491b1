/*
 * Creates and wires up the display side of the device and forwards text queries to one shared text
 * library. init makes the window, loads the library, starts the tool server and then hands the
 * file lists to the window. Finished screens travel from the window through slotCycleDone to the
 * controller's own signal. The window and the library are held by guarded pointers because others
 * may delete them; the tool server belongs to the controller.
 */
#include "hmicontroller.h"

#include "filestorage.h"
#include "hmimainwindow2.h"
#include "hmitoolserver.h"
#include "runtimelog.h"
#include "simulationports.h"
#include "textlibrary2.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtDebug>
#include <QWidget>

struct HmiController::Private
{
    // Closing the window deletes it.
    QPointer<HmiLib2::HmiMainWindow2> window;
    int ident = 0;
    bool hideDisplay = false;
    QWidget *parentWidget = nullptr;
    HmiToolServer *toolServer = nullptr;
    QPointer<HmiLib2::TextLibrary2> textLibrary;

    // The shared library, taken anew should its owner have deleted it.
    HmiLib2::TextLibrary2 *library()
    {
        // An existing process-wide instance is preferred; a new one is made only when there is
        // none. The guarded pointer becomes null by itself when the library is deleted.
        if (!textLibrary)
            textLibrary = HmiLib2::TextLibrary2::instance();
        if (!textLibrary)
            textLibrary = new HmiLib2::TextLibrary2;
        return textLibrary;
    }
};

HmiController::HmiController(QObject *parent)
    : QObject(parent), d(new Private)
{
    // One text library for the whole process: a second device shares it.
    d->library();
    RuntimeLog::connectAppendLogFile(this);
}

// The window is not ours to delete; the tool server (no parent: it lives in
// a thread of its own) is.
HmiController::~HmiController()
{
    delete d->toolServer;
    delete d;
}

// The parent and the hide flag are read when the window is created, so they must be set before
// init; a later change does not affect an existing window.
void HmiController::setParentWidget(QWidget *parent) { d->parentWidget = parent; }
QWidget *HmiController::parentWidget() const { return d->parentWidget; }
void HmiController::setHideDisplay(bool hide) { d->hideDisplay = hide; }
bool HmiController::hideDisplay() const { return d->hideDisplay; }

// May be called again: a living window and the existing tool server are kept, while the library is
// reloaded and the window initialised anew. The window must exist before the tool server is
// connected to it.
void HmiController::init(int ident, qint64 pid)
{
    const FileStorage *files = FileStorage::instance();
    // 1.
    d->ident = ident;
    if (!d->window)
        createWindow();
    // 2.
    d->library()->setLibraryPath(files->applicationDir());
    d->library()->setConfFilePath(files->confFile());
    d->library()->load();
    // 3. The tool server, on the simulation's listen address and port rule.
    if (!d->toolServer) {
        d->toolServer = new HmiToolServer;
        // The result is not checked: a failed listen is logged and the device goes on without tool
        // access.
        listenToolServer(d->toolServer, toolServerPort(ident));
        d->toolServer->connectDisplay(d->window);
    }
    // 4.-5.
    d->window->setFbLibraries(files->blockLibraryList());
    d->window->setHmiLibraries(files->hmiLibraryList());
    d->window->init(ident, pid);
}

void HmiController::createWindow()
{
    const FileStorage *files = FileStorage::instance();
    d->window = new HmiLib2::HmiMainWindow2(d->parentWidget);
    d->window->setLibraryPath(files->applicationDir());
    d->window->setConfFilePath(files->confFile());
    d->window->setDataPath(files->engineeringFile());
    // Without a parent the window stands alone as a frameless 320 x 240 area; inside a parent, its
    // geometry is left alone.
    if (!d->parentWidget) {
        d->window->setGeometry(0, 0, 320, 240);
        d->window->setFixedSize(320, 240);
        d->window->setWindowFlags(d->window->windowFlags() | Qt::FramelessWindowHint);
    }
    // The first show makes Qt create and lay out the window even if it is hidden again at once by
    // the next call.
    d->window->setVisible(true);
    d->window->setVisible(!d->hideDisplay);
    // A string-based connection is checked at run time only: renaming the signal or slot still
    // compiles and merely prints a warning.
    connect(d->window, SIGNAL(cycleDone(QPixmap)), this, SLOT(slotCycleDone(QPixmap)));
    // Delivers pending events before init continues, so other slots can run from within this call.
    QCoreApplication::processEvents();
}

int HmiController::listenToolServer(HmiToolServer *server, int port)
{
    const QString address = SimulationPorts::listenAddress();
    int listenPort = SimulationPorts::listenPort(port);
    bool ok = server->listen(address, listenPort);
    // Only a refused permission leads to the fallback port; other errors, such as a port already
    // in use, fail at once.
    if (!ok && server->listenError() == QAbstractSocket::SocketAccessError && SimulationPorts::fallbackAllowed(port)) {
        listenPort = SimulationPorts::fallbackPort(port);
        emit appendLogFile(QStringLiteral("### port %1 needs privileges: listening on %2").arg(port).arg(listenPort));
        ok = server->listen(address, listenPort);
    }
    if (!ok) {
        qDebug().noquote() << QStringLiteral("### listen error %1:%2").arg(address).arg(listenPort);
        return -1;
    }
    return server->serverPort();
}

HmiToolServer *HmiController::toolServer() const { return d->toolServer; }

int HmiController::ident() const { return d->ident; }
HmiLib2::HmiMainWindow2 *HmiController::hmiWindow() const { return d->window; }
int HmiController::toolServerPort(int ident) { return ident == 1 ? 503 : 513; }

HmiLib2::TextLibrary2 *HmiController::textLibrary() const { return d->library(); }
int HmiController::textLibraryCount() const { return d->library()->libraryCount(); }
QByteArray HmiController::textDatabase(int library) const { return d->library()->database(library); }
QByteArray HmiController::textDatabase2(int library) const { return d->library()->database2(library); }
QString HmiController::libraryText(int library, int id) const { return d->library()->libraryText(library, id); }

QString HmiController::text(int library, int id, int language) const
{
    return d->library()->text(library, id, language);
}

void HmiController::setLanguage(const QString &language) { d->library()->setLanguage(language); }
QStringList HmiController::libraryList(int library) const { return d->library()->libraryList(library); }

QStringList HmiController::cachedLibraryList(int library, int language) const
{
    return d->library()->cachedLibraryList(library, language);
}

void HmiController::slotCycleDone(QPixmap screen) { emit hmiCycleDone(screen); }
