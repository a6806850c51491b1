/*
 * Turns a plug-in name into a file path, loads that library and looks up its six exports, which
 * the inline methods of the class then call directly. Each step that fails stores its reason in
 * m_error and returns false.
 */
#include "descriptionplugin.h"

#include "qoxfile.h"

#include <QDir>
#include <QFileInfo>

QString DescriptionPlugin::pluginFilePath(const QString &pluginDir, const QString &name)
{
    return QoxFile::pluginFilePath(pluginDir, name);
}

bool DescriptionPlugin::load(const QString &pluginDir, const QString &name)
{
    // isLoaded() reads m_type, so it is cleared first: a failed load then reports false even after
    // an earlier one succeeded.
    m_type = nullptr;
    const QString path = pluginFilePath(pluginDir, name);
    if (path.isEmpty()) {
        m_error = QStringLiteral("refused plug-in name \"%1\"").arg(name);
        return false;
    }
    // An absolute path keeps the dynamic loader from searching anywhere else.
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("no plug-in %1").arg(path);
        return false;
    }
    m_library.setFileName(path);
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    // Held in a local until the other exports are known to exist, so that a library lacking one
    // does not count as loaded.
    const auto type = reinterpret_cast<TypeFunction>(m_library.resolve("type"));
    m_text = reinterpret_cast<TextFunction>(m_library.resolve("text"));
    m_libraryList = reinterpret_cast<LibraryListFunction>(m_library.resolve("libraryList"));
    m_init = reinterpret_cast<InitFunction>(m_library.resolve("init"));
    m_database = reinterpret_cast<DatabaseFunction>(m_library.resolve("database"));
    m_database2 = reinterpret_cast<DatabaseFunction>(m_library.resolve("database2"));
    if (!type || !m_text || !m_libraryList || !m_init || !m_database || !m_database2) {
        m_error = QStringLiteral("%1 lacks a description export").arg(path);
        return false;
    }
    m_type = type;
    m_error.clear();
    return true;
}
