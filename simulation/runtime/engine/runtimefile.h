#pragma once
// The engineering container ("0.md5", "0.tnf", the enciphered "0.eng") and
// the enciphered parameter file: checked against the loaded block types and
// run through the command stream. Lives for one check or load; only the
// digest is kept by the caller. Every failure answers -1 after a log line.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class RuntimeFile : public QObject
{
    Q_OBJECT

public:
    explicit RuntimeFile(QObject *parent = nullptr);

    int check(const QString &path, const QList<int> &typeIds);
    int load(const QString &path);
    int loadParameter(const QString &path);
    QByteArray digest() const;
    // The "0.tnf" entries of the last load.
    QMap<QString, QVariant> values() const;
    int executeCommands(const QByteArray &data);

signals:
    void appendLogFile(QString text);

private:
    void log(const QString &text);

    QByteArray m_digest;
    QMap<QString, QVariant> m_values;
};
