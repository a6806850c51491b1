#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QLibrary;

namespace HmiLib2 {

// Loads the libraries one group of a configuration file names and resolves
// a fixed list of symbols in each. Entries are plain names: "lib<base>.so"
// in the plug-in folder below the path; an entry with a folder part loads
// nothing.
class LibraryLoader : public QObject
{
    Q_OBJECT

public:
    explicit LibraryLoader(QObject *parent = nullptr);
    ~LibraryLoader() override;

    void setPath(const QString &path);
    void setSubName(const QString &subName);
    void setSymbols(const QStringList &symbols);

    // True when every key of the group gave a library (counting those of
    // earlier loads).
    bool load(const QString &confFile, const QString &group);
    int count() const;
    void *resolve(int n, const QString &symbol) const;
    void unloadAll();

    // The file an entry names, empty when it names none.
    QString libraryFile(const QString &entry) const;

signals:
    void appendLogFile(const QString &text);

private:
    struct Library
    {
        QLibrary *library;
        QHash<QString, void *> symbols;
    };

    QVector<Library> m_libraries;
    QString m_path;
    QString m_subName;
    QStringList m_symbols;
};

} // namespace HmiLib2
