#pragma once

#include <QByteArray>
#include <QStringList>

class ProjectModel;

// A small block catalog in the form the description libraries hand out:
// 135 ACONST (float output y, parameters value and mode), 136 DCONST
// (limited to one instance), 901..908 pins and variables, 991 COMMENT.
struct TestCatalog
{
    QByteArray map;       // compressed map
    QByteArray database;  // SQLite file image
    QStringList textsGerman;
    QStringList textsEnglish;
    QStringList listGerman;
    QStringList listEnglish;

    static TestCatalog make();
    static void install(ProjectModel &model);
};
