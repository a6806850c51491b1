#pragma once
// Loads the block runtime libraries named in the configuration from the
// plug-in folder, checks them by the block library rules and registers
// their types for the engine (rntmLibraries). Loaded libraries stay loaded
// for the life of the process.

#include <QList>
#include <QObject>
#include <QString>

class QLibrary;

class FunctionblockLibraries : public QObject
{
    Q_OBJECT

public:
    explicit FunctionblockLibraries(QObject *parent = nullptr);
    ~FunctionblockLibraries() override;

    // 0, or -1 with a log line and (except for the 65th) an error-list entry.
    int load(const QString &name);
    // Forgets every library and type (without unloading).
    void reset();
    QList<int> typeIds() const;
    int maxInstanceSize() const;
    int count() const;

signals:
    void appendLogFile(const QString &text);

private:
    void refuse(const QString &message);

    QList<QLibrary *> m_handles;
};
