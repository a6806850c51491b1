#pragma once
// Where the runtime's objects send their appendLogFile(QString) lines: queued
// to the application object's slotAppendLogFile when it has one, else to the
// debug output.

#include <QObject>
#include <QString>

class RuntimeLog : public QObject
{
    Q_OBJECT

public:
    // Connects sender's appendLogFile(QString) once (queued).
    static void connectAppendLogFile(QObject *sender);

public slots:
    void write(const QString &text);

private:
    RuntimeLog() = default;
};
