#include "hmicontroller.h"

#include <QWidget>

struct HmiController::Private
{
    QObject *window = nullptr;
    int ident = 0;
    bool hideDisplay = false;
    QWidget *parentWidget = nullptr;
    QObject *toolServer = nullptr;
};

HmiController::HmiController(QObject *parent)
    : QObject(parent), d(new Private)
{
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
    // 1. The window, the text library load (2.), the tool server (3.) and the
    // window's own start (4.-5.) plug in here once they exist.
    d->ident = ident;
}

int HmiController::ident() const { return d->ident; }
QObject *HmiController::hmiWindow() const { return d->window; }
int HmiController::toolServerPort(int ident) { return ident == 1 ? 503 : 513; }

int HmiController::textLibraryCount() const { return 0; }
QByteArray HmiController::textDatabase(int) const { return {}; }
QByteArray HmiController::textDatabase2(int) const { return {}; }
QString HmiController::libraryText(int, int) const { return {}; }
QString HmiController::text(int, int, int) const { return {}; }
void HmiController::setLanguage(const QString &) {}
QStringList HmiController::libraryList(int) const { return {}; }
QStringList HmiController::cachedLibraryList(int, int) const { return {}; }

void HmiController::slotCycleDone(QPixmap screen) { emit hmiCycleDone(screen); }
