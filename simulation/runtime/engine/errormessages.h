#pragma once
// The process-wide list of load and start errors that the runtime collects
// (runtime thread) and the host shows (GUI thread).

#include <QMutex>
#include <QObject>
#include <QStringList>

class ErrorMessages : public QObject
{
    Q_OBJECT

public:
    static ErrorMessages *instance();

    void append(const QString &text);
    void clear();
    QStringList list() const;

private:
    ErrorMessages() = default;

    mutable QMutex m_lock;
    QStringList m_list;
};
