#include "simulation.h"

#include "descriptionplugin.h"
#include "qoxfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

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
    for (const QString &name : names) {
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
}
