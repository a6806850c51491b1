/*
 * Loads the libraries listed in a configuration group, creates one object from each through its
 * exported objectCreator function, and passes the runtime's calls on to these objects.
 * loadExtensions() fills three lists in step, so one index means the same extension in handles,
 * objects and names. With nothing loaded, a broadcast does nothing and still returns 0.
 */
#include "extensionlibraries.h"

#include "apath.h"
#include "extensionlibraryinterface.h"
#include "filestorage.h"
#include "qoxfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

ExtensionLibraries::~ExtensionLibraries()
{
    // The objects' destructors run code that lives in the libraries, which is why the objects go
    // first.
    qDeleteAll(m_objects);
    qDeleteAll(m_handles);
}

int ExtensionLibraries::loadExtensions()
{
    const QString confFile = FileStorage::instance()->confFile();
    // No configuration file means no extensions, which counts as success.
    if (confFile.isEmpty())
        return 0;
    QSettings settings(confFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ExtensionLibraries"));
    const QString folder = APath::applicationDir() + QLatin1String("/plugins");
    for (const QString &key : settings.childKeys()) {
        const QString name = settings.value(key).toString();
        const QString path = QoxFile::pluginFilePath(folder, name);
        // A bad entry is logged and passed over here and in the checks below, so the remaining
        // keys still get loaded.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            qDebug() << "### file not found" << (path.isEmpty() ? name : path);
            continue;
        }
        auto *library = new QLibrary(path);
        if (!library->load()) {
            qDebug() << "### file not loaded" << path;
            qDebug() << "### error string" << library->errorString();
            delete library;
            continue;
        }
        auto creator = reinterpret_cast<ObjectCreatorFunction>(library->resolve("objectCreator"));
        if (!creator) {
            qDebug() << "### creator not resolved" << path;
            // Deleting a QLibrary does not unload its code; the library merely goes unrecorded and
            // receives no broadcasts.
            delete library;
            continue;
        }
        ExtensionLibraryInterface *object = creator();
        if (!object) {
            qDebug() << "### object not created" << path;
            delete library;
            continue;
        }
        m_handles.append(library);
        m_objects.append(object);
        m_names.append(name);
    }
    return 0;
}

int ExtensionLibraries::clearBlocks()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->clearBlocks();
    return 0;
}

int ExtensionLibraries::registerBlock(void *instance, BlockRequestFunction request, const char *data, int length)
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->registerBlock(instance, request, data, length);
    return 0;
}

int ExtensionLibraries::configure()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->configure();
    return 0;
}

int ExtensionLibraries::writeOutputs()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->writeOutputs();
    return 0;
}

int ExtensionLibraries::readStatus()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->readStatus();
    return 0;
}

int ExtensionLibraries::readInputs()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->readInputs();
    return 0;
}

int ExtensionLibraries::stop()
{
    for (ExtensionLibraryInterface *e : m_objects)
        e->stop();
    return 0;
}
