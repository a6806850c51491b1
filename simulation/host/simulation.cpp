#include "simulation.h"

#include "descriptionplugin.h"
#include "qoxfile.h"

#include "../panel/iotableview.h"
#include "../panel/isimpanel.h"
#include "../panel/simfrontview.h"
#include "../runtime/engine/isimruntime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

struct Simulation::TextLibrary
{
    QString name;
    DescriptionPlugin plugin;
    QStringList lists[2];
    QStringList texts[2];
};

Simulation::Simulation(QObject *parent)
    : QObject(parent)
{
}

Simulation::~Simulation()
{
    // The device's threads end here; the object itself is never deleted
    // (its interface has no destructor) and the library stays loaded.
    if (m_runtime)
        m_runtime->shutdown();
    delete m_runtimeLibrary;
    // The front-panel object lives as long as the process (its interface
    // has no destructor), so its library stays loaded too.
    qDeleteAll(m_libraries);
}

void Simulation::loadConfiguredLibraries()
{
    const QString pluginFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
    const QString confPath = QoxFile::confFilePath(QStringLiteral("ZEB.conf"));
    if (confPath.isEmpty() || !QFileInfo(confPath).isFile()) {
        m_errors.append(QStringLiteral("no configuration file %1: no block catalogs loaded")
                            .arg(confPath.isEmpty() ? QStringLiteral("ZEB.conf") : confPath));
        return;
    }
    QSettings conf(confPath, QSettings::IniFormat);
    conf.beginGroup(QStringLiteral("FbLibraries"));
    QStringList names;
    for (const QString &key : conf.childKeys())
        names.append(conf.value(key).toString().trimmed());
    conf.endGroup();
    loadTextLibraries(names, pluginFolder);
}

int Simulation::loadTextLibraries(const QStringList &names, const QString &pluginFolder)
{
    int loaded = 0;
    m_pluginFolder = pluginFolder;
    for (const QString &name : names) {
        if (!name.isEmpty() && !m_blockLibraryNames.contains(name))
            m_blockLibraryNames.append(name);
        if (name.isEmpty())
            continue;
        auto library = new TextLibrary;
        library->name = name;
        if (!library->plugin.load(pluginFolder, name + QStringLiteral("Text"))) {
            m_errors.append(QStringLiteral("block catalog %1 not loaded: %2")
                                .arg(name, library->plugin.errorString()));
            delete library;
            continue;
        }
        m_libraries.append(library);
        ++loaded;
    }
    if (loaded == 0)
        return 0;
    // Both text sets are read with every library in that language at once:
    // the libraries translate through the application's shared catalogues,
    // so a title one of them leaves German is translated by another.
    for (const int language : {1, 0}) {
        initAll(language == 1 ? QStringLiteral("en") : QStringLiteral("de"));
        for (TextLibrary *library : qAsConst(m_libraries))
            readTexts(*library, language);
    }
    if (m_language != QLatin1String("de"))
        initAll(m_language);
    return loaded;
}

void Simulation::initAll(const QString &language)
{
    // A library makes its texts when it is set: the first pass puts every
    // catalogue of the language in place (or takes it out), the second makes
    // each library's texts with all of them there.
    for (int pass = 0; pass < 2; ++pass) {
        for (TextLibrary *library : qAsConst(m_libraries))
            library->plugin.init(language);
    }
}

void Simulation::readTexts(TextLibrary &library, int language)
{
    library.lists[language].clear();
    library.plugin.libraryList(&library.lists[language]);
    library.texts[language].clear();
    QString text;
    for (int id = 0; library.plugin.text(id, &text) == 0; ++id)
        library.texts[language].append(text);
}

int Simulation::databaseCount() const
{
    return m_libraries.size();
}

QStringList Simulation::getLibraryList(int database, int language) const
{
    if (database < 0 || database >= m_libraries.size() || language < 0 || language > 1)
        return QStringList();
    return m_libraries.at(database)->lists[language];
}

QStringList Simulation::getLibraryList(int library) const
{
    return getLibraryList(library, m_language == QLatin1String("en") ? 1 : 0);
}

QString Simulation::libraryName(int library) const
{
    return library >= 0 && library < m_libraries.size() ? m_libraries.at(library)->name : QString();
}

QStringList Simulation::textList(int library, int language) const
{
    if (library < 0 || library >= m_libraries.size() || language < 0 || language > 1)
        return QStringList();
    return m_libraries.at(library)->texts[language];
}

QByteArray Simulation::database(int library) const
{
    QByteArray bytes;
    if (library >= 0 && library < m_libraries.size())
        m_libraries.at(library)->plugin.database(&bytes);
    return bytes;
}

QByteArray Simulation::database2(int library) const
{
    QByteArray bytes;
    if (library >= 0 && library < m_libraries.size())
        m_libraries.at(library)->plugin.database2(&bytes);
    return bytes;
}

void Simulation::setLanguage(const QString &language)
{
    m_language = language.toLower();
    initAll(m_language);
    if (m_runtimeLibrary)
        useRuntimeCatalogue();
}

// ---- the simulated device --------------------------------------------------

void Simulation::log(const QString &text)
{
    emit appendLogFile(text);
    QObject *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfMethod("appendLogFile(QString)") >= 0)
        QMetaObject::invokeMethod(app, "appendLogFile", Qt::AutoConnection, Q_ARG(QString, text));
}

QString Simulation::runtimeFile() const
{
    return m_runtimeFile.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/libSimRuntime.so")
               : m_runtimeFile;
}

void Simulation::useRuntime(ISimRuntime *runtime)
{
    if (m_startTried || !runtime)
        return;
    m_startTried = true;
    m_runtime = runtime;
}

bool Simulation::start()
{
    if (m_startTried)
        return m_runtime != nullptr;
    m_startTried = true;
    const QString file = runtimeFile();
    auto *library = new QLibrary(file);
    using Create = ISimRuntime *(*)();
    Create create = nullptr;
    if (library->load())
        create = reinterpret_cast<Create>(library->resolve("createSimRuntimeObject"));
    ISimRuntime *runtime = create ? create() : nullptr;
    if (!runtime) {
        log(QStringLiteral("### Simulation: no simulated device (%1): %2").arg(file, library->errorString()));
        delete library;
        return false;
    }
    m_runtimeLibrary = library;
    m_runtime = runtime;
    // The device translates its texts when it stores them, the first ones in
    // init: its catalogue (a resource of the library just loaded, which the
    // application could not install at its start) goes in before.
    useRuntimeCatalogue();
    // Identity 1 (the simulation's ports), display hidden.
    m_runtime->init(1, nullptr, true);
    // The device's load errors (its block libraries among them) go to the
    // tool's log as well; errorMessages() lists them with the catalogs'.
    for (const QString &error : m_runtime->errorMessages())
        log(error);
    if (m_toolBlock > 0 && m_toolBlock < 10000)
        m_runtime->selectBlockType(m_toolBlock);
    return true;
}

void Simulation::useRuntimeCatalogue()
{
    if (m_language != QLatin1String("en")) {
        delete m_runtimeTranslator; // takes itself out of the application
        m_runtimeTranslator = nullptr;
        return;
    }
    if (m_runtimeTranslator)
        return;
    auto *translator = new QTranslator(this);
    // A missing catalogue leaves the device's texts German, as the
    // application's own catalogues do.
    if (!translator->load(QStringLiteral(":/SimRuntime/data/res/SimRuntime_en.qm"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    m_runtimeTranslator = translator;
}

QStringList Simulation::errorMessages() const
{
    QStringList messages = m_errors;
    if (m_runtime)
        messages += m_runtime->errorMessages();
    return messages;
}

void Simulation::setToolBlock(int type)
{
    m_toolBlock = type;
    if (type > 0 && type < 10000 && ready())
        m_runtime->selectBlockType(type);
}

void Simulation::setValueMap(int index, const QVariantMap &value)
{
    if (ready())
        m_runtime->setValueMap(index, value);
}

void Simulation::setValueMaps(const QVariantList &values)
{
    if (ready())
        m_runtime->setValueMaps(values);
}

QVariantList Simulation::readValueInfo()
{
    QVariantList info;
    if (ready())
        m_runtime->readValueInfo(info);
    return info;
}

bool Simulation::getActiveFlag()
{
    return ready() && m_runtime->isRunning();
}

void Simulation::setActiveFlag(bool active)
{
    if (ready())
        m_runtime->setRunning(active);
}

qint64 Simulation::getActiveTime()
{
    return ready() ? m_runtime->runTime() : 0;
}

int Simulation::getTimeLimit()
{
    return ready() ? m_runtime->runLimit() : 0;
}

void Simulation::setTimeLimit(int ms)
{
    if (ready())
        m_runtime->setRunLimit(ms);
}

void Simulation::setInterval(int ms)
{
    if (ready())
        m_runtime->setCycleTime(ms);
}

void Simulation::resetEngineering()
{
    if (ready())
        m_runtime->resetEngineering();
}

// ---- the simulation screen -------------------------------------------------

namespace {

// The device's display window and runtime controller are QObjects whose
// classes this host does not see (SimRuntime is loaded at run time). Both
// derive from a single QObject-based class, so their QObject part starts at
// the object's own address.
template <class T>
QObject *deviceObject(T *object)
{
    return static_cast<QObject *>(static_cast<void *>(object));
}

} // namespace

ISimPanel *Simulation::panel()
{
    if (m_panelTried)
        return m_panel;
    m_panelTried = true;
    const QString file = m_panelFile.isEmpty()
                             ? QFileInfo(runtimeFile()).absolutePath() + QStringLiteral("/libSimPanel.so")
                             : m_panelFile;
    auto *library = new QLibrary(file);
    using Create = ISimPanel *(*)();
    Create create = nullptr;
    if (library->load())
        create = reinterpret_cast<Create>(library->resolve("createSimPanelObject"));
    m_panel = create ? create() : nullptr;
    if (!m_panel) {
        log(QStringLiteral("### Simulation: no front panel (%1): %2").arg(file, library->errorString()));
        delete library;
        return nullptr;
    }
    m_panelLibrary = library;
    return m_panel;
}

QWidget *Simulation::createSimulationView(QWidget *parent)
{
    ISimPanel *front = panel();
    if (!front || !ready())
        return nullptr;
    if (!m_panelLoaded) {
        m_panelLoaded = true;
        // The application's data folder (where it builds the edition's panel).
        const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                            + QStringLiteral("/SimFrontend.smf");
        const QFileInfo info(own);
        if (!info.isFile() || !front->load(own)) {
            // A per-user panel that is there but cannot serve is said so;
            // none at all is the normal case before the first build.
            if (info.exists() || info.isSymLink())
                log(QStringLiteral("### Simulation: front panel %1 unusable, the built-in panel is shown").arg(own));
            front->load(QStringLiteral(":/SimPanel/data/res/FrntQuelb-02.smf"));
        }
    }
    SimFrontView *view = front->createView(parent);
    if (!front->attachDisplay(QStringLiteral("Display"), view, deviceObject(m_runtime->hmiWindow()),
                              deviceObject(m_runtime->runtimeController())))
        log(QStringLiteral("### Simulation: front panel without region Display: no device display, keys or LEDs"));
    return view;
}

QWidget *Simulation::createBoardTable(QWidget *parent)
{
    ISimPanel *front = panel();
    if (!front || !ready())
        return nullptr;
    return front->createBoardTable(m_runtime, parent);
}

QWidget *Simulation::createFieldbusTable(QWidget *parent)
{
    ISimPanel *front = panel();
    if (!front || !ready())
        return nullptr;
    return front->createFieldbusTable(m_runtime, parent);
}

QPixmap Simulation::displayPixmap()
{
    return m_panel ? m_panel->displayPixmap() : QPixmap();
}
