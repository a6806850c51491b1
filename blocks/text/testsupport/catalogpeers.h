#pragma once
// Checks of a description plug-in's products by outside programs, shared by
// the tests of every catalog. Each check fails the running test function
// through QtTest; callers return when QTest::currentTestFailed().

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class DescriptionPlugin;

class CatalogPeers
{
public:
    // Writes the plug-in's database, map and English catalogue into a temporary folder.
    explicit CatalogPeers(const QString &pluginName);
    bool load(DescriptionPlugin *plugin);

    QString databaseFile() const { return m_dir.filePath(QStringLiteral("catalog.sqlite")); }
    QString mapFile() const { return m_dir.filePath(QStringLiteral("catalog.dat")); }
    QString catalogueFile() const { return m_dir.filePath(QStringLiteral("catalogue.qm")); }

    // sqlite3: the five tables with their columns and declared types, storage
    // classes, text identifiers 1..textCount-1 in text-table order, the IDs
    // in their orders, and the catalog's invariants. enumOrder: the
    // enumerations in text-table order, if the catalog names one.
    void checkDatabase(int textCount, const QStringList &enumOrder = {});

    // PyQt5 reads the map and finds the blocks, rows and indexes of the database.
    void checkMap();

    // lconvert lists the catalogue: every German text and title has an
    // English entry but the untranslated ones.
    void checkCatalogue(const QStringList &germanTexts, const QSet<int> &untranslatedTexts,
                        const QStringList &titles, const QSet<QString> &untranslatedTitles);

    // The three checks above in a row; the catalogue's titles are those of the library list.
    void checkAll(DescriptionPlugin *plugin, const QSet<int> &untranslatedTexts,
                  const QSet<QString> &untranslatedTitles, const QStringList &enumOrder = {});

    // The plug-in's text table and library list in a language (it stays in that language).
    static QStringList texts(DescriptionPlugin *plugin, const QString &language);
    static QStringList libraryList(DescriptionPlugin *plugin, const QString &language);
    // text(id) in a language: its result, its text, and a null text on failure.
    static void checkText(DescriptionPlugin *plugin, const QString &language, int id, int result,
                          const QString &text);
    // The columns of a text-table case table: language, id, result, text,
    // and checkText with the current row of such a table.
    static void addTextColumns();
    static void checkTextRow(DescriptionPlugin *plugin);
    // The columns of a query case table: sql and the rows sqlite() gives for
    // it, and the current row of such a table against the database.
    static void addQueryColumns();
    void checkQueryRow();
    // The map, expanded, and one block of it by type id.
    static QVariantMap map(DescriptionPlugin *plugin);
    static QVariantMap mapBlock(DescriptionPlugin *plugin, int type);
    // The columns of a pin-count case table: type and the map's PinCount of
    // that block, and the current row of such a table against the map.
    static void addPinCountColumns();
    static void checkPinCountRow(DescriptionPlugin *plugin);

    // The German text table has textCount entries, the English one differs,
    // and German asked for after English is the German again. The German
    // texts, for the caller's further checks.
    static QStringList checkGermanAfterEnglish(DescriptionPlugin *plugin, int textCount);

    // The English text of the one row named "DataClass Functionblock Name".
    void checkEnglishOfRow(DescriptionPlugin *plugin, const QString &row, const QString &english);

    // "type|parameters|signals|inputs|outputs" of every block with rows, by type.
    QStringList rowsPerBlock();

    // Rows of an SQL query as the sqlite3 program prints them ("a|b|c").
    QStringList sqlite(const QString &sql);
    QJsonArray sqliteJson(const QString &sql);

private:
    QString m_pluginName;
    QTemporaryDir m_dir;
};
