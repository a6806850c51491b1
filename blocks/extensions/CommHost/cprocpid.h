#pragma once
// Process names and ids of the card server programs. Nothing fills the
// lists on this platform, so every lookup finds nothing.

#include <QObject>
#include <QStringList>
#include <QVector>

class CProcPid : public QObject
{
    Q_OBJECT

public:
    explicit CProcPid(QObject *parent = nullptr);

    // The id of a running process of that name, or -1.
    qint64 pidOf(const QString &name) const;

private:
    QStringList m_names;
    QVector<qint64> m_pids;
};
