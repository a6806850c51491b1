// The catalog tool: turns one catalog data file into the database, the map,
// the generated TextLib::retranslate and the English catalogue of a
// description plug-in. With --own-english it lists the English texts that
// were written for the catalog rather than taken from the library's papers,
// with --own-german the German texts written for it. With --container it
// writes one catalog container file that a project can import.

#include "catalog.h"
#include "catalogdatabase.h"
#include "catalogproducts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Prints one tab-separated line per English text marked as own: library, place, German text in
// quotes, English text in quotes. Enumeration values come first, then rows, groups and blocks,
// each in catalog order. It reads only the parsed catalog, so no database is needed.
int listOwnEnglish(const Catalog &catalog)
{
    QTextStream out(stdout);
    // Without a fixed codec the stream would encode by the system locale, and umlauts in the
    // output could differ between machines.
    out.setCodec("UTF-8");
    for (const CatalogEnum &e : catalog.enums)
        for (const CatalogEnumValue &v : e.values)
            if (v.english.present && v.english.own)
                out << catalog.library << "\tenum " << e.name << ' ' << v.value << '=' << v.valueName << "\t\""
                    << v.text << "\"\t\"" << v.english.text << "\"\n";
    for (const CatalogRow &r : catalog.rows)
        if (r.english.present && r.english.own)
            out << catalog.library << '\t' << r.dataClass << ' ' << r.block << ' ' << r.name << "\t\""
                << r.toolText.toString() << "\"\t\"" << r.english.text << "\"\n";
    for (const CatalogGroup &g : catalog.groups)
        if (g.english.present && g.english.own)
            out << catalog.library << "\tgroup " << g.name << "\t\"" << g.title << "\"\t\"" << g.english.text << "\"\n";
    for (const CatalogBlock &b : catalog.blocks)
        if (b.english.present && b.english.own)
            out << catalog.library << "\tblock " << b.name << "\t\"" << b.title << "\"\t\"" << b.english.text << "\"\n";
    return 0;
}

// German texts we wrote where the library's papers give none (text*: lines).
int listOwnGerman(const Catalog &catalog)
{
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    // Only rows are searched here. A row without an English text still gets its last column, as an
    // empty pair of quotes, so the column count stays the same.
    for (const CatalogRow &r : catalog.rows)
        if (r.ownGerman)
            out << catalog.library << '\t' << r.dataClass << ' ' << r.block << ' ' << r.name << "\t\""
                << r.toolText.toString() << "\"\t\"" << (r.english.present ? r.english.text : QString()) << "\"\n";
    return 0;
}

// Returns the exit code, 0 or 1. The container is built from a database file, so one is written to
// a temporary folder first and read back from there.
int writeContainer(const QString &source, const QString &target)
{
    Catalog catalog;
    const bool read = catalog.read(source);
    // Printed before the result of the read is checked, so warnings also appear when reading
    // fails; they don't change the exit code.
    for (const QString &warning : catalog.warnings())
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(warning));
    if (!read) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(catalog.errorString()));
        return 1;
    }
    // The folder and the database in it are deleted when this object goes out of scope, so it must
    // live until the container is written.
    QTemporaryDir folder;
    const QString database = folder.filePath(catalog.library + QStringLiteral(".sqlite"));
    QString error;
    if (!folder.isValid() || !CatalogDatabase::write(catalog, database, &error)
        || !CatalogProducts::writeContainer(catalog, database, target, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the database is used, since Qt loads its SQL drivers as plug-ins through
    // the application object.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The size includes the program name. This mode takes one argument more than the others and
    // must be handled before the check for three.
    if (args.size() == 4 && args.at(1) == QLatin1String("--container"))
        return writeContainer(args.at(2), args.at(3));
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <catalog file> <output dir> | --own-english <catalog file> | --own-german <catalog file>"
                             " | --container <catalog file> <container file>\n", argv[0]);
        return 2;
    }
    Catalog catalog;
    const bool listEnglish = args.at(1) == QLatin1String("--own-english");
    const bool listGerman = args.at(1) == QLatin1String("--own-german");
    const bool list = listEnglish || listGerman;
    // With "--own-german a.catalog" the source is argument 2; with "a.catalog out" it is argument
    // 1, and argument 2 is the output folder.
    const QString source = list ? args.at(2) : args.at(1);
    const bool read = catalog.read(source);
    for (const QString &warning : catalog.warnings())
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(warning));
    if (!read) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(catalog.errorString()));
        return 1;
    }
    if (listEnglish)
        return listOwnEnglish(catalog);
    if (listGerman)
        return listOwnGerman(catalog);

    // Neither SQLite nor QSaveFile creates a missing folder.
    QDir().mkpath(args.at(2));
    const QString database = QDir(args.at(2)).filePath(catalog.library + QStringLiteral(".sqlite"));
    QString error;
    // The order matters: the products are read back from the finished database. For a library "X"
    // the folder then holds X.sqlite, X.dat, X_retranslate.cpp and XText_en.ts. If the products
    // fail, the database stays in the folder.
    if (!CatalogDatabase::write(catalog, database, &error)
        || !CatalogProducts::write(catalog, database, args.at(2), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
        return 1;
    }
    return 0;
}
