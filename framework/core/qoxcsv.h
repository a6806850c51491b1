#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a comma-separated UTF-8 text file into rows of fields.
class QoxCsv
{
public:
    static QList<QStringList> read(const QString &fileName);
};
