#include "hmimainwindow2.h"
#include "hmiuserwidget.h"

#include "hmibasewidget.h"
#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmicontrollibrary.h"
#include "hmidataclient.h"
#include "hmifile.h"
#include "hmiinfoscreen.h"
#include "hmikeystate.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmilibraries.h"
#include "hmipicturelist.h"
#include "hmirequests.h"
#include "hmirecords.h"
#include "hmitreewidget.h"
#include "hmiusbconfirmwidget.h"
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
// Screens are built again only this many cycles after a restart (1.5 s).
constexpr int SettleCycles = 14;
constexpr int ProjectTakeoverMs = 2000;
constexpr int InfoKeys = 9;

HmiMainWindow2::ScreenFactory &userScreenFactory()
{
    // The user screens of the HMI file, when it has some.
    static HmiMainWindow2::ScreenFactory factory = &HmiUserWidget::createOnWindow;
    return factory;
}

HmiMainWindow2::ScreenFactory &menuScreenFactory()
{
    // Without user screens the device menu tree is the base screen.
    static HmiMainWindow2::ScreenFactory factory = HmiTreeWidget::createBaseScreen;
    return factory;
}


// A slot of the screen's own class, when it has one.
bool hasMethod(QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

void closeLater(QPointer<QWidget> &screen)
{
    if (screen) {
        screen->close();
        screen->deleteLater();
    }
    screen = nullptr;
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
    HmiClient *client = nullptr;
    HmiDataClient *dataClient = nullptr;
    std::unique_ptr<HmiPictureList> pictureList;
    QPointer<HmiLibraries> libraries;
    // Set while the project prompt's wait runs its own event loop.
    bool waiting = false;
    // The HMI file was loaded but no factory built a screen: it is not
    // read again every cycle until the screens are closed.
    bool loadedWithoutScreen = false;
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
    d->client = new HmiClient(this);
    d->dataClient = new HmiDataClient(this);
    auto *language = new HmiLanguage(this);
    new HmiControlLibrary(this);
    d->testPicture = QPixmap(QStringLiteral(":/HmiLib2/images/res/TestScreen.png"));
    d->connectionPicture = QPixmap(QStringLiteral(":/HmiLib2/images/res/Connection 320.png"));
    resize(320, 240);
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    hmiKeyReset();
    d->cycleTimer = new QTimer(this);
    d->cycleTimer->setObjectName(QStringLiteral("HmiCycleTimer"));
    d->cycleTimer->setInterval(CycleMs);
    connect(d->cycleTimer, &QTimer::timeout, this, &HmiMainWindow2::cycle);
    d->cycleTimer->start();
    connect(d->client, &HmiClient::reloadProg3, this, &HmiMainWindow2::slotReloadProg3);
    connect(language, &HmiLanguage::updateLocale, this, &HmiMainWindow2::slotUpdateLocale, Qt::QueuedConnection);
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
    d->client->connectToServer(QStringLiteral("HmiServer%1").arg(processId));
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
    // Qt's recursive find looks at the direct children first. Among shown
    // direct children the last one is on top: a screen opened later (or
    // raised) covers an older one, which must no longer count as the top.
    QWidget *top = const_cast<HmiMainWindow2 *>(this);
    for (;;) {
        const QList<HmiBaseWidget *> direct = top->findChildren<HmiBaseWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *next = nullptr;
        for (HmiBaseWidget *child : direct) {
            if (!child->isHidden())
                next = child;
        }
        if (!next)
            next = direct.isEmpty() ? top->findChild<HmiBaseWidget *>() : direct.first();
        if (!next)
            return top;
        top = next;
    }
}

void HmiMainWindow2::setUserScreenFactory(ScreenFactory factory)
{
    userScreenFactory() = std::move(factory);
}

void HmiMainWindow2::setMenuScreenFactory(ScreenFactory factory)
{
    menuScreenFactory() = std::move(factory);
}

void HmiMainWindow2::start()
{
    if (!TextLibrary2::instance()) {
        auto *library = new TextLibrary2(this);
        library->setLibraryPath(d->libraryPath);
        library->setConfFilePath(d->confFilePath);
        library->load();
    }
    d->dataClient->setUserScreenActive(true);
}

void HmiMainWindow2::cycle()
{
    // The project prompt's wait runs events; a cycle never runs inside it.
    if (d->waiting)
        return;
    // 1.-2.
    hmiKeyCycle(d->keyMask);
    emit keyCycle();
    if (hmiKeyDown(255))
        d->idleTimer.restart();
    // 3. Login time-out, in 64 bits; 0 minutes: as soon as no key is held.
    // A held key has just restarted the idle timer: it never times out, even
    // when a millisecond passed since.
    const qint64 timeoutMs = qint64(hmiLevelTimeout()) * 60000;
    if (!hmiKeyDown(255) && d->idleTimer.elapsed() > timeoutMs) {
        const int base = d->dataClient->baseLevel();
        if (base < d->dataClient->currentLevel())
            d->dataClient->setCurrentLevel(base);
    }
    // 4.
    QWidget *top = topScreen();
    d->dataClient->setUserScreenActive(top && top == d->userScreen.data());
    // 5. Keys 0 and 3 together open the info screen once.
    if (d->keyMask == InfoKeys && d->previousKeyMask != InfoKeys && !qobject_cast<HmiInfoScreen *>(top))
        openInfoScreen(top);
    // 6.-7.
    d->cycleCount = qMin(d->cycleCount + 1, MaxCycleCount);
    d->deviceState = d->dataClient->readStatus();
    // 8.-9.
    if (!usbStep())
        return;
    // 10.-11. A restart (134) is answered with 6 by the first read, so the
    // second sees 6 already: the restart counts for this cycle all the same.
    const bool restarted = d->deviceState == 134;
    d->deviceState = d->dataClient->readStatus();
    if (d->deviceState == 5 || d->deviceState == 134 || restarted) {
        closeScreens();
        d->cycleCount = 0;
        if (HmiPictureList *pictures = HmiPictureList::instance())
            pictures->clear();
        update();
    } else if (d->deviceState == 6) {
        // The area is read whatever screen shows: device screens opened
        // from the menu take their values in screenCycle as well.
        const QList<QVariant> values = d->dataClient->readCommEntries();
        if (d->userScreen && hasMethod(d->userScreen, "updateScreen(QList<QVariant>)"))
            QMetaObject::invokeMethod(d->userScreen, "updateScreen", Q_ARG(QList<QVariant>, values));
        emit screenCycle();
    }
    // 12. The device asks for a language (1-based row of the menu).
    const int request = d->dataClient->deviceLanguage();
    if (request != d->languageRequest) {
        d->languageRequest = request;
        HmiLanguage *language = HmiLanguage::instance();
        if (language && !language->setLanguage(HmiLanguage::languageOfRow(request - 1)))
            hmiWriteLanguage(HmiLanguage::rowOfLanguage(language->currentLanguage()) + 1);
    }
    // 13.-14.
    d->previousKeyMask = d->keyMask;
    emit cycleDone(grab());
}

// Steps 8 and 9: false ends the cycle here.
bool HmiMainWindow2::usbStep()
{
    if (d->usbPhase != 0) {
        emit cycleDone(grab());
        const int state = d->deviceState;
        if (state >= 7 && state <= 10)
            return false;
        // The runtime left the question unanswered: the prompt goes with it,
        // so neither a late tap nor its count-down writes an answer into the
        // device's state.
        if (d->usbConfirm) {
            disconnect(d->usbConfirm, nullptr, this, nullptr);
            d->usbConfirm->close();
            d->usbConfirm = nullptr;
        }
        if (d->usbPhase == 2) {
            emit cycleDone(grab());
            // The last picture stays while the runtime takes the new project.
            QPointer<HmiMainWindow2> self(this);
            d->waiting = true;
            QEventLoop loop;
            QTimer::singleShot(ProjectTakeoverMs, &loop, &QEventLoop::quit);
            loop.exec();
            if (!self)
                return false;
            d->waiting = false;
        }
        d->usbPhase = 0;
        d->cycleCount = 0;
        update();
        return true;
    }
    if (d->cycleCount <= SettleCycles)
        return true;
    if (d->deviceState == 7 || d->deviceState == 8) {
        auto *prompt = new HmiUsbConfirmWidget(this);
        prompt->setGeometry(rect());
        prompt->setKind(d->deviceState == 7 ? 1 : 0);
        prompt->show();
        connect(prompt, &HmiUsbConfirmWidget::done, this, &HmiMainWindow2::slotUsbConfirm);
        d->usbConfirm = prompt;
        d->usbPhase = d->deviceState == 7 ? 1 : 2;
        repaint();
        return false;
    }
    if (d->client->isConnected()) {
        if (!d->menuScreen && !d->userScreen && !d->loadedWithoutScreen && loadFile()) {
            QByteArray info;
            hmiReadDeviceInfo(info, true);
            HmiInfoScreen::updateDeviceInfo(info);
            openBaseScreen();
            d->loadedWithoutScreen = !d->menuScreen && !d->userScreen;
        }
    } else {
        closeScreens();
        update();
    }
    return true;
}

void HmiMainWindow2::closeScreens()
{
    closeLater(d->menuScreen);
    closeLater(d->userScreen);
    d->loadedWithoutScreen = false;
}

// The user screens when the HMI file has some, else the device menu tree.
void HmiMainWindow2::openBaseScreen()
{
    if (userScreenFactory()) {
        if (QWidget *screen = userScreenFactory()(this, hmiStartScreen() + 1)) {
            d->userScreen = screen;
            screen->show();
            return;
        }
    }
    if (menuScreenFactory()) {
        if (QWidget *screen = menuScreenFactory()(this, 0)) {
            d->menuScreen = screen;
            screen->setGeometry(rect());
            screen->show();
            if (screen->metaObject()->indexOfSignal("callUserScreen(QVariant)") >= 0)
                connect(screen, SIGNAL(callUserScreen(QVariant)), this, SLOT(slotCallUserScreen(QVariant)));
        }
    }
}

void HmiMainWindow2::openInfoScreen(QWidget *top)
{
    auto *info = new HmiInfoScreen(top);
    info->showInfo();
    if (hasMethod(top, "childDestroyed()"))
        connect(info, SIGNAL(destroyed(QObject*)), top, SLOT(childDestroyed()));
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
    // A button pressed here is held down until the release, wherever that
    // comes: released over another button, it is let go all the same.
    if (auto *button = qobject_cast<QPushButton *>(target); button && down) {
        // A second press without a release lets the first button go.
        if (d->pressedButton && d->pressedButton != button)
            d->pressedButton->setDown(false);
        d->pressedButton = button;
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
    closeLater(d->menuScreen);
    if (!userScreenFactory())
        return;
    if (QWidget *screen = userScreenFactory()(this, item.toInt())) {
        closeLater(d->userScreen);
        d->userScreen = screen;
        screen->show();
    }
}

void HmiMainWindow2::slotUpdateLocale()
{
    if (d->userScreen && d->userScreen == topScreen() && hasMethod(d->userScreen, "refreshTexts()"))
        QMetaObject::invokeMethod(d->userScreen, "refreshTexts");
    if (HmiLanguage *language = HmiLanguage::instance())
        hmiWriteLanguage(HmiLanguage::rowOfLanguage(language->currentLanguage()) + 1);
}

void HmiMainWindow2::slotUsbConfirm(bool yes)
{
    hmiWriteState(yes ? 9 : 10);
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

// A key held on the keyboard repeats as release and press pairs; the
// device sees the one hold.
void HmiMainWindow2::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        slotKeySim(event->key(), true);
}

void HmiMainWindow2::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        slotKeySim(event->key(), false);
}

void HmiMainWindow2::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (d->usbPhase != 0)
        painter.fillRect(rect(), QColor(64, 64, 64));
    else if (d->cycleCount > SettleCycles && !d->client->isConnected())
        painter.drawPixmap(rect(), d->connectionPicture);
    else
        painter.drawPixmap(rect(), d->testPicture);
}

} // namespace HmiLib2
