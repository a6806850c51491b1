#pragma once

#include <QObject>
#include <QString>

// The tool's running log: one file per start, "ZEB-log.<time>.txt" in the
// folder of the per-user settings file, at most 7 older ones kept.
class LogFile : public QObject
{
    Q_OBJECT

public:
    explicit LogFile(QObject *parent = nullptr);

    // Prunes old logs and chooses this start's file name; the first append
    // creates the file.
    void create();
    QString fileName() const { return m_fileName; }

public slots:
    void append(const QString &text);

private:
    QString m_fileName;
};
