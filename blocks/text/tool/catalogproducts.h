#pragma once
// Everything the plug-in compiles in follows from the catalog database:
// the generated TextLib::retranslate, the compressed map and the English
// catalogue (.ts). The English texts come from the catalog's data file.

#include <QString>

class Catalog;

class CatalogProducts
{
public:
    static bool write(const Catalog &catalog, const QString &databaseFile, const QString &outputDir,
                      QString *error);
};
