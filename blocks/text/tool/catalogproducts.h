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
    // One file that a project can import instead of the plug-in: the map,
    // the database, and the texts and library lists in German and English
    // (elements "Library", "Map", "Database", "TextsGerman", "TextsEnglish",
    // "ListGerman", "ListEnglish"; the four lists as JSON arrays).
    static bool writeContainer(const Catalog &catalog, const QString &databaseFile,
                               const QString &containerFile, QString *error);
};
