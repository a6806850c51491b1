/*
 * Makes the screen for a block type. The configuration file may name a library for the type; where
 * that yields no screen, the built-in classes are tried. The new screen then gets its block type,
 * title and instance, and is remembered with them as the last one. When a screen later asks for
 * its parameter page, a menu is laid over the remembered screen and opened for the remembered
 * instance.
 */
#include "hmiautoscreencreator.h"

#include "hmiautoscreen.h"
#include "hmiautoscreencontru.h"
#include "hmiautoscreencontru2.h"
#include "hmiautoscreenalarm.h"
#include "hmiautoscreenqm71_2.h"
#include "hmiautoscreentrend.h"
#include "hmiautoscreenprog1.h"
#include "hmiautoscreenqm71_1.h"
#include "hmiautoscreenprog3.h"
#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmiformattext.h"
#include "hmilanguage.h"
#include "hmirecords.h"
#include "hmitreewidget.h"
#include "textlibrary2.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QSettings>
#include <QWidget>

namespace HmiLib2 {

namespace {

// As HmiConfig reads HMI.conf: a bigger file is no configuration.
constexpr qint64 MaximumConfSize = 1024 * 1024;

using HmiInitFunction = void (*)(void **);
using HmiCreateFunction = QObject *(*)(QWidget *, int);

// One handle per resolved path for the whole process: a screen library is
// never unloaded, as screens made by it may live anywhere in the display.
QLibrary *libraryHandle(const QString &path)
{
    static QHash<QString, QLibrary *> handles;
    // A reference into the table: a new path gets a null entry, and the assignment below fills
    // that entry in place. Nothing may be added to the table while the reference is in use.
    QLibrary *&library = handles[path];
    if (!library)
        library = new QLibrary(path);
    return library;
}

} // namespace

HmiAutoScreenCreator::HmiAutoScreenCreator(QObject *parent)
    : QObject(parent)
{
}

HmiAutoScreenCreator::~HmiAutoScreenCreator() = default;

QWidget *HmiAutoScreenCreator::mainWindow() const { return m_mainWindow; }
HmiAutoScreen *HmiAutoScreenCreator::lastScreen() const { return m_lastScreen; }
QString HmiAutoScreenCreator::lastTitle() const { return m_lastTitle; }
int HmiAutoScreenCreator::lastBlockType() const { return m_lastBlockType; }
int HmiAutoScreenCreator::lastInstance() const { return m_lastInstance; }

// Null means that the library gave no usable screen: it did not load, lacks one of the two
// functions, or made no object or one of another class. The caller then falls back to the built-in
// screens.
HmiAutoScreen *HmiAutoScreenCreator::libraryScreen(const QString &path, QWidget *parent, int blockType)
{
    QLibrary *library = libraryHandle(path);
    if (!library->load())
        return nullptr;
    // The function is found by its plain name and its type is only assumed by the cast, so
    // HmiInitFunction has to match what the libraries export. The same goes for HmiCreateFunction.
    auto init = reinterpret_cast<HmiInitFunction>(library->resolve("hmiInit"));
    if (!init)
        return nullptr;
    qDebug() << ">>> library.resolve (\"hmiInit\")" << true;
    // The array lives only during the call: the library copies what it keeps.
    void *singletons[4] = {HmiClient::instance(), HmiDataClient::instance(), HmiConfig::instance(),
                           TextLibrary2::instance()};
    // The array carries neither types nor a length, so its order is part of the agreement with the
    // libraries. The call comes before hmiCreate, so that the library has these objects when it
    // builds the screen, and it is repeated for each screen made.
    init(singletons);
    auto create = reinterpret_cast<HmiCreateFunction>(library->resolve("hmiCreate"));
    if (!create)
        return nullptr;
    qDebug() << ">>> library.resolve (\"hmiCreate\")" << true;
    QObject *object = create(parent, blockType);
    // Gives null both for no object and for an object of another class; only the second has to be
    // deleted.
    auto *screen = qobject_cast<HmiAutoScreen *>(object);
    qDebug() << ">>> screen" << object << screen << (object ? object->objectName() : QString());
    // Not a screen this display can frame: dropped, the built-ins are tried.
    if (object && !screen)
        delete object;
    return screen;
}

// The device screens by block type. Each device screen adds its line here.
HmiAutoScreen *HmiAutoScreenCreator::builtInScreen(QWidget *parent, int blockType)
{
    switch (blockType) {
    case HmiAutoScreenContru::BlockType:
        return new HmiAutoScreenContru(parent);
    case HmiAutoScreenContru2::BlockType:
        return new HmiAutoScreenContru2(parent);
    case HmiAutoScreenQM71_1::BlockType:
        return new HmiAutoScreenQM71_1(parent);
    // Two block types share one class. Which of them is meant reaches the screen only through
    // setBlockType in create().
    case HmiAutoScreenProg1::BlockTypeProg1:
    case HmiAutoScreenProg1::BlockTypeProg2:
        return new HmiAutoScreenProg1(parent);
    case HmiAutoScreenProg3::BlockType:
        return new HmiAutoScreenProg3(parent);
    case HmiAutoScreenAlarm::BlockType:
        return new HmiAutoScreenAlarm(parent);
    case HmiAutoScreenTrend::BlockType:
        return new HmiAutoScreenTrend(parent);
    case HmiAutoScreenQM71_2::BlockType:
        return new HmiAutoScreenQM71_2(parent);
    default:
        break;
    }
    return nullptr;
}

HmiAutoScreen *HmiAutoScreenCreator::create(QWidget *parent, int blockType, int instance)
{
    QString entry;
    const QFileInfo conf(HmiConfig::configFilePath());
    if (conf.exists() && !conf.isFile()) {
        // A pipe or a device would block the display or never end.
        qDebug().noquote() << "### HmiAutoScreenCreator::create" << conf.filePath() << "is no file, read no libraries";
    } else if (conf.isFile() && conf.size() > MaximumConfSize) {
        qDebug().noquote() << "### HmiAutoScreenCreator::create" << conf.filePath() << "too large, read no libraries";
    } else {
        // A missing file also comes here: QSettings then has no value for the key, and the entry
        // stays empty. The keys are block types in decimal, so type 12 is looked up as "12".
        QSettings settings(conf.filePath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("AutoScreenLibraries"));
        entry = settings.value(QString::number(blockType)).toString();
    }
    const QString path = entry.isEmpty() ? QString() : HmiConfig::libraryFilePath(entry);
    qDebug().noquote() << ">>> HmiAutoScreenCreator::create" << path;

    HmiAutoScreen *screen = nullptr;
    // An entry that leads to no regular file is passed over without trying to load it.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        screen = libraryScreen(path, parent, blockType);
    if (!screen)
        screen = builtInScreen(parent, blockType);
    if (!screen) {
        qDebug() << "### unkown screen" << blockType;
        return nullptr;
    }

    QWidget *window = nullptr;
    // Starts at the parent itself and climbs to the nearest object of this name. If there is none,
    // the window stays null and the screen gets no cycle signal.
    for (QObject *object = parent; object; object = object->parent()) {
        if (object->objectName() == QLatin1String("HmiMainWindow")) {
            window = qobject_cast<QWidget *>(object);
            // Signal and slot are matched by name at run time, as QObject does not declare the
            // signal. A screen without the slot still works; the connection just fails with a
            // warning.
            connect(object, SIGNAL(screenCycle()), screen, SLOT(slotScreenCycle()));
            break;
        }
    }

    const HmiLanguage *language = HmiLanguage::instance();
    const TextLibrary2 *texts = TextLibrary2::instance();
    // Language 0 stands in for the current or the default language while the object that knows it
    // does not exist.
    const QString title = hmiText(language ? language->currentLanguage() : 0, hmiMenuInstanceText(instance),
                                  texts ? texts->defaultLanguage() : 0);

    screen->setBlockType(blockType);
    screen->setTitleText(title);
    // Virtual, so this runs the screen's own registration of its value keys and then tells the
    // device. It comes last, when the block type and the title are already in place.
    screen->setInstance(instance);

    // Reached only with a screen made, so an unknown block type leaves the remembered values as
    // they were.
    m_mainWindow = window;
    m_lastScreen = screen;
    m_lastTitle = title;
    m_lastBlockType = blockType;
    m_lastInstance = instance;

    // Queued, so the menu is built from the event loop, after the code in the screen that sent the
    // signal has returned.
    connect(screen, SIGNAL(callParameterPage()), this, SLOT(slotCallParameterPage()), Qt::QueuedConnection);
    return screen;
}

void HmiAutoScreenCreator::slotCallParameterPage()
{
    qDebug().noquote() << "HmiAutoScreenCreator::slotCallParameterPage";
    // The call arrives later than the signal, and the screen may have been deleted in between.
    if (!m_lastScreen)
        return;
    auto *tree = new HmiTreeWidget(m_lastScreen);
    // Covers the whole screen at its present size, header included.
    tree->setGeometry(0, 0, m_lastScreen->width(), m_lastScreen->height());
    // The page told the device the menu is on show; once it goes, the
    // screen below is again.
    connect(tree, &QObject::destroyed, m_lastScreen.data(), &HmiAutoScreen::childDestroyed);
    tree->openParameterPage(m_lastInstance);
}

} // namespace HmiLib2
