#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Two linked pseudo-terminals made by socat in a temporary folder: what one
// side writes the other reads. With dumping on, socat's hex dump of the
// traffic (-x) is collected and can be read back.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();

    bool start(bool dump = false);
    QString a() const { return m_dir.path() + QLatin1String("/A"); }
    QString b() const { return m_dir.path() + QLatin1String("/B"); }
    // The hex bytes socat has dumped so far, upper case, one space apart.
    QString dumpedBytes();

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_dump;
};
