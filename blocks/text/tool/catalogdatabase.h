#pragma once
// Writes a catalog as its SQLite database: five tables, the declared types
// the readers expect, and the text identifiers numbered by the text-table
// order (enumeration values first, then the rows of the blocks).

#include <QString>

class Catalog;

class CatalogDatabase
{
public:
    static bool write(const Catalog &catalog, const QString &fileName, QString *error);
};
