/*
 * Loads the libraries named in one group of an INI file and keeps those in which every requested
 * symbol resolves. The path, sub name and symbol list are read while load runs, so they have to be
 * set before it. Accepted libraries are appended to one list, and count and resolve work on the
 * positions in that list.
 */
#include "libraryloader.h"

#include "apath.h"
#include "qoxfile.h"

#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

#include <algorithm>

namespace HmiLib2 {

LibraryLoader::LibraryLoader(QObject *parent)
    : QObject(parent)
    , m_path(APath::applicationDir())
{
}

LibraryLoader::~LibraryLoader()
{
    unloadAll();
}

void LibraryLoader::setPath(const QString &path)
{
    m_path = path;
}

void LibraryLoader::setSubName(const QString &subName)
{
    m_subName = subName;
}

void LibraryLoader::setSymbols(const QStringList &symbols)
{
    m_symbols = symbols;
}

QString LibraryLoader::libraryFile(const QString &entry) const
{
    QString name = entry;
    // The sub name goes in at each placeholder and once more at the end: with sub name "X",
    // "a{SUBNAME}b" becomes "aXbX".
    name.replace(QLatin1String("{SUBNAME}"), m_subName);
    name += m_subName;
    return QoxFile::pluginFilePath(m_path + QLatin1String("/plugins"), name);
}

bool LibraryLoader::load(const QString &confFile, const QString &group)
{
    if (confFile.isEmpty() || !QFileInfo(confFile).isFile())
        return false;
    QSettings settings(confFile, QSettings::IniFormat);
    settings.beginGroup(group);
    QStringList keys = settings.childKeys();
    // The sorted key order decides the index a library gets in resolve. It is text order, so key
    // "10" comes before "2".
    std::sort(keys.begin(), keys.end());
    for (const QString &key : qAsConst(keys)) {
        const QString file = libraryFile(settings.value(key).toString());
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        auto *library = new QLibrary(file);
        if (!library->load()) {
            delete library;
            continue;
        }
        QHash<QString, void *> symbols;
        for (const QString &symbol : qAsConst(m_symbols)) {
            void *address = reinterpret_cast<void *>(library->resolve(symbol.toLatin1().constData()));
            // Stopping early leaves fewer symbols than requested, which the size comparison below
            // uses to reject the library. The requested names must be distinct, because duplicates
            // collapse in the hash.
            if (!address)
                break;
            symbols.insert(symbol, address);
        }
        // Never unloaded: objects of a library may outlive its loader.
        if (symbols.size() != m_symbols.size()) {
            delete library;
            continue;
        }
        m_libraries.append({library, symbols});
    }
    return keys.size() == m_libraries.size();
}

int LibraryLoader::count() const
{
    return m_libraries.size();
}

void *LibraryLoader::resolve(int n, const QString &symbol) const
{
    if (n < 0 || n >= m_libraries.size())
        return nullptr;
    return m_libraries.at(n).symbols.value(symbol);
}

void LibraryLoader::unloadAll()
{
    // Deleting a QLibrary does not unload its code, so addresses already handed out stay valid;
    // only the list and its indices are gone.
    for (const Library &library : qAsConst(m_libraries))
        delete library.library;
    m_libraries.clear();
}

} // namespace HmiLib2
