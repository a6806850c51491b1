#pragma once
// A program folder of the test's own (through QoxFile's program-folder seam)
// and the test-mode data and documents folders, emptied for each test.

#include <QString>
#include <QTemporaryDir>

class RuntimeTestFolders
{
public:
    RuntimeTestFolders();
    ~RuntimeTestFolders();

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    // Points the program folder at <root>/<relative> (made if missing).
    void setProgramFolder(const QString &relative);

private:
    QTemporaryDir m_root;
};

bool writeTestFile(const QString &path, const QByteArray &content);
QByteArray readTestFile(const QString &path);
// Runs a program of the test peers; its standard output, trimmed.
QString runPeer(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
// A free port P on address such that P + 10, P + 2000 and P + 2010 are free
// as well: the base of a port offset for the device's servers (-1 if none).
int freePortBase(const QString &address);
