#pragma once

#include <QObject>
#include <QString>

namespace HmiLib2 {

class HmiControlLibrary;
class LibraryLoader;

// Loads the control libraries of "[HmiLibraries]" and registers the entry
// points of every one that loaded.
class HmiLibraries : public QObject
{
    Q_OBJECT

public:
    explicit HmiLibraries(QObject *parent = nullptr);

    void setLibraryPath(const QString &path);
    void setConfFilePath(const QString &path);
    void loadLibraries();

signals:
    void appendLogFile(const QString &text);

private:
    QString m_libraryPath;
    QString m_confFilePath;
    LibraryLoader *m_loader;
};

} // namespace HmiLib2
