#pragma once
// Loads one description plug-in Blocks<Name>Text and resolves its six
// exports. Plug-in names come from the tool's configuration file: only a
// plain library name is taken, and only from the plug-in folder, so a
// configured name can never pull in a library from elsewhere.

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>

class DescriptionPlugin
{
public:
    using TypeFunction = int (*)();
    using TextFunction = int (*)(int, QString *);
    using LibraryListFunction = void (*)(QStringList *);
    using InitFunction = void (*)(const QString &);
    using DatabaseFunction = int (*)(QByteArray *);

    DescriptionPlugin() = default;
    DescriptionPlugin(const DescriptionPlugin &) = delete;
    DescriptionPlugin &operator=(const DescriptionPlugin &) = delete;

    // The file of plug-in `name` in `pluginDir` by the one plug-in rule of
    // QoxFile::pluginFilePath: empty when the name is empty or holds a path
    // separator.
    static QString pluginFilePath(const QString &pluginDir, const QString &name);

    // Loads the plug-in and resolves all six exports; false (with
    // errorString()) when the name is refused, the file is missing or an
    // export is absent. The library stays loaded for the life of the process.
    bool load(const QString &pluginDir, const QString &name);
    bool isLoaded() const { return m_type != nullptr; }
    QString errorString() const { return m_error; }
    QString fileName() const { return m_library.fileName(); }

    int type() const { return m_type(); }
    int text(int id, QString *out) const { return m_text(id, out); }
    void libraryList(QStringList *out) const { m_libraryList(out); }
    void init(const QString &language) const { m_init(language); }
    int database(QByteArray *out) const { return m_database(out); }
    int database2(QByteArray *out) const { return m_database2(out); }

private:
    QLibrary m_library;
    QString m_error;
    TypeFunction m_type = nullptr;
    TextFunction m_text = nullptr;
    LibraryListFunction m_libraryList = nullptr;
    InitFunction m_init = nullptr;
    DatabaseFunction m_database = nullptr;
    DatabaseFunction m_database2 = nullptr;
};
