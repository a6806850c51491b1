#include "simulation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

namespace {

using TypeFunction = int (*)();
using TextFunction = int (*)(int, QString *);
using LibraryListFunction = void (*)(QStringList *);
using InitFunction = void (*)(const QString &);
using DatabaseFunction = int (*)(QByteArray *);

} // namespace

struct Simulation::TextLibrary
{
    QString name;
    QLibrary library;
    TextFunction text = nullptr;
    LibraryListFunction libraryList = nullptr;
    InitFunction init = nullptr;
    DatabaseFunction database = nullptr;
    DatabaseFunction database2 = nullptr;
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
    const QString confPath = QCoreApplication::applicationDirPath() + QStringLiteral("/ZEB.conf");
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
        // Names come from a configuration file: only plain names load, and
        // only from the plug-in folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name.contains(QLatin1String(".."))) {
            m_errors.append(tr("Ungültiger Bibliotheksname \"%1\".").arg(name));
            continue;
        }
        auto library = new TextLibrary;
        library->name = name;
        library->library.setFileName(QDir(pluginFolder).filePath(QStringLiteral("lib%1Text.so").arg(name)));
        if (!library->library.load()) {
            m_errors.append(tr("Die Bibliothek %1Text kann nicht geladen werden: %2")
                                .arg(name, library->library.errorString()));
            delete library;
            continue;
        }
        auto type = reinterpret_cast<TypeFunction>(library->library.resolve("type"));
        library->text = reinterpret_cast<TextFunction>(library->library.resolve("text"));
        library->libraryList = reinterpret_cast<LibraryListFunction>(library->library.resolve("libraryList"));
        library->init = reinterpret_cast<InitFunction>(library->library.resolve("init"));
        library->database = reinterpret_cast<DatabaseFunction>(library->library.resolve("database"));
        library->database2 = reinterpret_cast<DatabaseFunction>(library->library.resolve("database2"));
        if (!type || !library->text || !library->libraryList || !library->init || !library->database
            || !library->database2) {
            m_errors.append(tr("Die Bibliothek %1Text ist keine Beschreibungsbibliothek.").arg(name));
            library->library.unload();
            delete library;
            continue;
        }
        // English first, then German: both text sets are kept, German stays
        // active.
        library->init(QStringLiteral("en"));
        readTexts(*library, 1);
        library->init(QStringLiteral("de"));
        readTexts(*library, 0);
        if (m_language != QLatin1String("de"))
            library->init(m_language);
        m_libraries.append(library);
        ++loaded;
    }
    return loaded;
}

void Simulation::readTexts(TextLibrary &library, int language)
{
    library.lists[language].clear();
    library.libraryList(&library.lists[language]);
    library.texts[language].clear();
    QString text;
    for (int id = 0; library.text(id, &text) == 0; ++id)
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
        m_libraries.at(library)->database(&bytes);
    return bytes;
}

QByteArray Simulation::database2(int library) const
{
    QByteArray bytes;
    if (library >= 0 && library < m_libraries.size())
        m_libraries.at(library)->database2(&bytes);
    return bytes;
}

void Simulation::setLanguage(const QString &language)
{
    m_language = language.toLower();
    for (TextLibrary *library : qAsConst(m_libraries))
        library->init(m_language);
}
