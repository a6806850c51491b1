#include "hmimainwindow2.h"

#include "hmiconfig.h"
#include "hmicontrollibrary.h"
#include "hmifile.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmilibraries.h"
#include "hmipicturelist.h"
#include "textlibrary2.h"

#include <QApplication>
#include <QChildEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace HmiLib2 {

namespace {
constexpr int CycleMs = 100;
constexpr int MaxCycleCount = 30000;

HmiMainWindow2::BaseScreenFactory &baseScreenFactory()
{
    static HmiMainWindow2::BaseScreenFactory factory;
    return factory;
}
} // namespace

struct HmiMainWindow2::Private
{
    HmiMainWindow2 *owner = nullptr;
    QPointer<QWidget> menuScreen;
    QPointer<QWidget> userScreen;
    QPointer<QWidget> usbConfirm;
    QPixmap testPicture;
    QPixmap connectionPicture;
    int cycleCount = 0;
    int keyMask = 0;
    int previousKeyMask = 0;
    int ident = 0;
    int deviceState = 0;
    int languageRequest = 0;
    qint64 processId = 0;
    QString libraryPath;
    QString confFilePath;
    QString dataPath;
    QStringList fbLibraries;
    QStringList hmiLibraries;
    QElapsedTimer idleTimer;
    int usbPhase = 0;
    QPointer<QPushButton> pressedButton;
    QTimer *cycleTimer = nullptr;
    std::unique_ptr<HmiPictureList> pictureList;
    QPointer<HmiLibraries> libraries;
};

HmiMainWindow2::HmiMainWindow2(QWidget *parent)
    : QWidget(parent), d(new Private)
{
    d->owner = this;
    setObjectName(QStringLiteral("HmiMainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    installEventFilter(this);
    // The display's singletons, in the order each one needs the ones before.
    auto *labels = new HmiLabelText(this);
    labels->loadBuiltInTexts();
    auto *config = new HmiConfig(this);
    config->init();
    new HmiLanguage(this);
    new HmiControlLibrary(this);
    d->testPicture = QPixmap(QStringLiteral(":/HmiLib2/images/res/TestScreen.png"));
    d->connectionPicture = QPixmap(QStringLiteral(":/HmiLib2/images/res/Connection 320.png"));
    resize(320, 240);
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    d->cycleTimer = new QTimer(this);
    d->cycleTimer->setObjectName(QStringLiteral("HmiCycleTimer"));
    d->cycleTimer->setInterval(CycleMs);
    connect(d->cycleTimer, &QTimer::timeout, this, &HmiMainWindow2::cycle);
    d->cycleTimer->start();
    connect(HmiLanguage::instance(), &HmiLanguage::updateLocale, this,
            &HmiMainWindow2::slotUpdateLocale, Qt::QueuedConnection);
    d->idleTimer.start();
    QTimer::singleShot(CycleMs, this, &HmiMainWindow2::start);
}

HmiMainWindow2::~HmiMainWindow2()
{
    if (HmiPictureList::instance() == d->pictureList.get())
        HmiPictureList::setInstance(nullptr);
    delete d;
}

void HmiMainWindow2::setLibraryPath(const QString &path) { d->libraryPath = path; }
void HmiMainWindow2::setConfFilePath(const QString &path) { d->confFilePath = path; }
void HmiMainWindow2::setDataPath(const QString &path) { d->dataPath = path; }
void HmiMainWindow2::setFbLibraries(const QStringList &libraries) { d->fbLibraries = libraries; }
void HmiMainWindow2::setHmiLibraries(const QStringList &libraries) { d->hmiLibraries = libraries; }
QString HmiMainWindow2::libraryPath() const { return d->libraryPath; }
QString HmiMainWindow2::confFilePath() const { return d->confFilePath; }
QString HmiMainWindow2::dataPath() const { return d->dataPath; }
QStringList HmiMainWindow2::fbLibraries() const { return d->fbLibraries; }
QStringList HmiMainWindow2::hmiLibraries() const { return d->hmiLibraries; }

void HmiMainWindow2::init(int ident, qint64 processId)
{
    d->ident = ident;
    d->processId = processId;
    if (!d->pictureList) {
        d->pictureList.reset(new HmiPictureList);
        HmiPictureList::setInstance(d->pictureList.get());
    }
    d->pictureList->setFileName(d->dataPath);
    if (!d->libraries) {
        d->libraries = new HmiLibraries(this);
        d->libraries->setLibraryPath(d->libraryPath);
        d->libraries->setConfFilePath(d->confFilePath);
        d->libraries->loadLibraries();
    }
    cycle();
}

bool HmiMainWindow2::loadFile()
{
    qDebug().noquote() << QStringLiteral("HmiMainWindow2::loadFile \"%1\"").arg(d->dataPath);
    if (QFileInfo(d->dataPath).isFile()) {
        HmiFile file;
        return file.load(d->dataPath) == 0;
    }
    qDebug().noquote() << QStringLiteral("### HmiMainWindow2::loadFile not exists \"%1\"").arg(d->dataPath);
    return false;
}

int HmiMainWindow2::ident() const { return d->ident; }
qint64 HmiMainWindow2::processId() const { return d->processId; }
int HmiMainWindow2::cycleCount() const { return d->cycleCount; }
int HmiMainWindow2::keyMask() const { return d->keyMask; }
int HmiMainWindow2::deviceState() const { return d->deviceState; }
int HmiMainWindow2::usbPhase() const { return d->usbPhase; }
QWidget *HmiMainWindow2::menuScreen() const { return d->menuScreen; }
QWidget *HmiMainWindow2::userScreen() const { return d->userScreen; }
QWidget *HmiMainWindow2::usbConfirm() const { return d->usbConfirm; }
QPixmap HmiMainWindow2::testPicture() const { return d->testPicture; }
QPixmap HmiMainWindow2::connectionPicture() const { return d->connectionPicture; }

QWidget *HmiMainWindow2::topScreen() const
{
    // Screens, pads and boxes open as children of what they cover.
    return const_cast<HmiMainWindow2 *>(this);
}

void HmiMainWindow2::setBaseScreenFactory(BaseScreenFactory factory)
{
    baseScreenFactory() = std::move(factory);
}

void HmiMainWindow2::start()
{
    if (!TextLibrary2::instance()) {
        auto *library = new TextLibrary2(this);
        library->setLibraryPath(d->libraryPath);
        library->setConfFilePath(d->confFilePath);
        library->load();
    }
}

void HmiMainWindow2::cycle()
{
    d->cycleCount = qMin(d->cycleCount + 1, MaxCycleCount);
    emit cycleDone(grab());
}

void HmiMainWindow2::slotKeySim(int mask)
{
    d->keyMask = mask;
    emit setKeyMask(mask);
}

void HmiMainWindow2::slotKeySim(int key, bool flag)
{
    int bit = 0;
    switch (key) {
    case Qt::Key_Left: bit = 8; break;
    case Qt::Key_Up: bit = 4; break;
    case Qt::Key_Right: bit = 1; break;
    case Qt::Key_Down: bit = 2; break;
    default: return;
    }
    if (flag)
        d->keyMask |= bit;
    else
        d->keyMask &= ~bit;
    emit setKeyMask(d->keyMask);
}

void HmiMainWindow2::slotMouseSim(bool down, int x, int y)
{
    const QPoint point(x, y);
    QWidget *target = childAt(point);
    auto *button = qobject_cast<QPushButton *>(target);
    if (button) {
        if (down)
            d->pressedButton = button;
        else
            d->pressedButton = nullptr;
    }
    QPoint position = point;
    if (target)
        position = target->mapFrom(this, point);
    else
        target = this;
    QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, position,
                      point, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    if (d->pressedButton) {
        d->pressedButton->setDown(down);
        if (!down)
            d->pressedButton = nullptr;
    }
}

void HmiMainWindow2::slotScreenshot()
{
    qDebug().noquote() << "HmiController::slotScreenshot";
    const QString folder = QFileInfo(d->dataPath).absolutePath();
    grab().save(folder + QStringLiteral("/screenshot.png"), "PNG");
}

void HmiMainWindow2::slotReloadProg3() { d->cycleCount = 0; }

void HmiMainWindow2::slotCallUserScreen(QVariant item)
{
    qDebug() << "HmiMainWindow::slotCallUserScreen" << item;
}

void HmiMainWindow2::slotUpdateLocale() {}

void HmiMainWindow2::slotUsbConfirm(bool yes)
{
    Q_UNUSED(yes)
    d->usbConfirm = nullptr;
}

void HmiMainWindow2::slotCloseMain() {}

bool HmiMainWindow2::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        d->idleTimer.restart();
        break;
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::ChildRemoved:
        static_cast<QChildEvent *>(event)->child()->removeEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HmiMainWindow2::mousePressEvent(QMouseEvent *event) { Q_UNUSED(event) }
void HmiMainWindow2::mouseReleaseEvent(QMouseEvent *event) { Q_UNUSED(event) }

void HmiMainWindow2::keyPressEvent(QKeyEvent *event) { slotKeySim(event->key(), true); }
void HmiMainWindow2::keyReleaseEvent(QKeyEvent *event) { slotKeySim(event->key(), false); }

void HmiMainWindow2::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (d->usbPhase != 0)
        painter.fillRect(rect(), QColor(64, 64, 64));
    else
        painter.drawPixmap(rect(), d->testPicture);
}

} // namespace HmiLib2
