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
// A loopback address of the test program's own (127.x.y.z from its process
// id), so that test programs run in parallel never meet on a port.
QString privateAddress();
// A port offset for which the device's servers of identity 1 (502, 503, 512,
// 2502, 2512) are free on the address; -503 when none was found (an offset
// of -1 is a real one: ports from 501).
int freeOffset(const QString &address);
// mbpoll writes the values to register 403 of the Modbus TCP server at
// address:port; ok tells whether it succeeded, the result is mbpoll's output.
QString mbpollWrite(const QString &address, int port, const QStringList &values, bool *ok);
