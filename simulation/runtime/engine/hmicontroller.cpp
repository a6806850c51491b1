#include "hmicontroller.h"

#include "filestorage.h"
#include "textlibrary2.h"

#include <QWidget>

struct HmiController::Private
{
    QObject *window = nullptr;
    int ident = 0;
    bool hideDisplay = false;
    QWidget *parentWidget = nullptr;
    QObject *toolServer = nullptr;
    HmiLib2::TextLibrary2 *textLibrary = nullptr;
};

HmiController::HmiController(QObject *parent)
    : QObject(parent), d(new Private)
{
    // One text library for the whole process: a second device shares it.
    d->textLibrary = HmiLib2::TextLibrary2::instance();
    if (!d->textLibrary)
        d->textLibrary = new HmiLib2::TextLibrary2;
}

// The window and the tool server are not ours to delete.
HmiController::~HmiController() { delete d; }

void HmiController::setParentWidget(QWidget *parent) { d->parentWidget = parent; }
QWidget *HmiController::parentWidget() const { return d->parentWidget; }
void HmiController::setHideDisplay(bool hide) { d->hideDisplay = hide; }
bool HmiController::hideDisplay() const { return d->hideDisplay; }

void HmiController::init(int ident, qint64 pid)
{
    Q_UNUSED(pid)
    // 1. The window, the tool server (3.) and the window's own start (4.-5.)
    // plug in here once they exist.
    d->ident = ident;
    const FileStorage *files = FileStorage::instance();
    d->textLibrary->setLibraryPath(files->applicationDir());
    d->textLibrary->setConfFilePath(files->confFile());
    d->textLibrary->load();
}

int HmiController::ident() const { return d->ident; }
QObject *HmiController::hmiWindow() const { return d->window; }
int HmiController::toolServerPort(int ident) { return ident == 1 ? 503 : 513; }

HmiLib2::TextLibrary2 *HmiController::textLibrary() const { return d->textLibrary; }
int HmiController::textLibraryCount() const { return d->textLibrary->libraryCount(); }
QByteArray HmiController::textDatabase(int library) const { return d->textLibrary->database(library); }
QByteArray HmiController::textDatabase2(int library) const { return d->textLibrary->database2(library); }
QString HmiController::libraryText(int library, int id) const { return d->textLibrary->libraryText(library, id); }

QString HmiController::text(int library, int id, int language) const
{
    return d->textLibrary->text(library, id, language);
}

void HmiController::setLanguage(const QString &language) { d->textLibrary->setLanguage(language); }
QStringList HmiController::libraryList(int library) const { return d->textLibrary->libraryList(library); }

QStringList HmiController::cachedLibraryList(int library, int language) const
{
    return d->textLibrary->cachedLibraryList(library, language);
}

void HmiController::slotCycleDone(QPixmap screen) { emit hmiCycleDone(screen); }
