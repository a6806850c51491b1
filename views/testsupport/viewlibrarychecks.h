#pragma once
// Checks of a view library's products by outside programs.

#include <QMap>
#include <QString>
#include <QStringList>

namespace ViewLibraryChecks {

// The English catalogue compiled into the library (a ":/..." .qm) as lconvert
// reads it: "context|source" to its translation, for every entry with one.
// Fails the current test (and is empty) when lconvert cannot read it.
QMap<QString, QString> cataloguePairs(const QString &qmResource);

// The C++ names a shared library exports that belong to none of the given
// classes: empty when it shows only those.
QStringList foreignExports(const QString &library, const QStringList &classes);

} // namespace ViewLibraryChecks
