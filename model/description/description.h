#pragma once

#include "descriptionentry.h"
#include "qox_map.h"

#include "qoxrecord.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The block catalogs of a project: one per description library, read from
// the compressed map that the library hands out. Block types 951 to 955
// (debug blocks) have no catalog; they are described here.
class GraphModelBlock;
class QoxSqlDatabase;
class Simulation;
class QTemporaryDir;

class Description : public QObject
{
    Q_OBJECT

public:
    using Entry = DescriptionEntry;

    explicit Description(QObject *parent = nullptr);
    ~Description() override;

    static bool installTranslator(const QString &language);
    static QString language();

    // Catalogs ---------------------------------------------------------
    void clearCatalogs();
    // Adds one library's catalog; texts are its text tables in German and
    // English, libraryLists its library lists in both languages. Returns the
    // library index, or -1 when the map cannot be read.
    int addCatalog(const QString &libraryName, const QByteArray &compressedMap,
                   const QByteArray &database, const QStringList &textsGerman,
                   const QStringList &textsEnglish, const QStringList &listGerman,
                   const QStringList &listEnglish);
    int libraryCount() const;

    // Catalogs the project brings along: one library's catalog container
    // (*.bin) each, added by importFile and written with the project. 0 when
    // added; a file that is no such container or repeats a known type or
    // library changes nothing.
    int importFile(const QString &fileName);
    // The same from the container's bytes; one identical to an imported
    // catalog is there already and succeeds without a change.
    bool importCatalog(const QByteArray &container);
    QList<QByteArray> importedCatalogs() const { return m_imported; }
    // Drops the list; the catalogs stay until the next clearCatalogs.
    void forgetImportedCatalogs() { m_imported.clear(); }
    // Adds the imported catalogs again after clearCatalogs.
    void addImportedCatalogs();
    QString errorString() const { return m_error; }

    bool knowsType(int type) const;
    QList<int> types() const;

    // Pin identifiers of a type in pin order; direction "input"/"output",
    // dataType "bool"/"float".
    QStringList identList(int type, const QString &direction, const QString &dataType) const;
    // The runtime's pin number of the editor's pin `index` of one kind: the
    // row's place among all of the type's inputs (outputs), bool and float
    // mixed, in catalog order; -1 when there is no such pin.
    int pinNumber(int type, const QString &direction, const QString &dataType, int index) const;
    int maxInstanceCount(int type) const;
    QString typeName(int type) const;
    QString typeNameShort(int type) const;
    int libraryIndexFromType(int type) const;
    QString libraryName(int library) const;
    QString databaseFileName(int library) const;
    QByteArray databaseBytes(int library) const;

    // The catalog database of the type's library, or null (debug blocks).
    QoxSqlDatabase *databaseFromType(int type) const;
    // The names of a type's pins of one direction and kind, in pin order:
    // each identifier's catalog "Name". Remembered per type, as every block
    // drawn asks for them.
    QStringList pinNames(int type, const QString &direction, const QString &dataType) const;
    // The catalog row of a pin identifier from identList(); its value
    // "Name" is the pin's name. Missing fields read as invalid variants.
    QoxRecord infoRecord(QoxSqlDatabase *database, const QString &ident) const;
    // A value of any catalog; table and column names are matched without
    // regard to case against the catalog's own names, the key is bound.
    QVariant infoValue(const QString &table, const QString &column, const QString &keyColumn,
                       const QVariant &key) const;

    // Parameters of a type (headers included) with their defaults, in the
    // catalog's order.
    Qox_Map<Entry> defaultParameter(int type) const;
    // Signals (runtime values) of a type.
    Qox_Map<Entry> defaultSignal(int type) const;
    // Outputs of a type, bool and float in catalog order; an output's
    // targetIndex is its place among them.
    Qox_Map<Entry> defaultOutput(int type) const;

    // User blocks are types of the project: the diagram model tells which
    // definition stands behind a type above 10000.
    void setUserBlockLookup(std::function<GraphModelBlock *(int)> lookup) { m_userBlockLookup = std::move(lookup); }
    GraphModelBlock *userBlockDefinition(int type) const
    {
        return m_userBlockLookup ? m_userBlockLookup(type) : nullptr;
    }

    // The simulation host whose libraries the catalogs come from; blocks
    // reach it through their description.
    void setSimulation(Simulation *simulation) { m_simulation = simulation; }
    Simulation *simulation() const { return m_simulation; }

    // Above 0 while the sequence display runs.
    int sequence() const { return m_sequence; }
    void setSequence(int value) { m_sequence = value; }

private:
    struct Block
    {
        int type = 0;
        QString name;
        QString toolText;
        int library = -1;
        QVariantMap pinCount;
        QVariantList input;
        QVariantList output;
        QVariantList parameter;
        QVariantList signal;
    };
    struct Library
    {
        QString name;
        QByteArray database;
        QStringList texts[2];
        QHash<int, QString> titles[2];
        QHash<int, int> counts;
        QString connection;
        QoxSqlDatabase *sql = nullptr;
    };
    struct CatalogContainer;
    bool readContainer(const QByteArray &bytes, CatalogContainer &catalog);
    bool addContainer(const CatalogContainer &catalog);
    bool openDatabase(Library &library);
    void closeDatabase(Library &library);

    const Block *block(int type) const;
    QString text(const Library &library, int id) const;
    Entry entryFromRow(const Block &block, const QVariantMap &row, bool isSignal,
                       int targetIndex) const;
    Qox_Map<Entry> entries(const QVariantList &rows, const Block &block, bool signal) const;
    static Block debugBlock(int type);

    QVector<Library> m_libraries;
    QTemporaryDir *m_folder = nullptr; // private copies of the catalog databases
    QHash<int, Block> m_blocks;
    // Pin records read so far, by database and row id: every block item
    // made asks for its pins' records, and the catalogs do not change while
    // they are open.
    mutable QHash<QPair<quintptr, qlonglong>, QoxRecord> m_records;
    mutable QHash<QString, QStringList> m_pinNames; // by type, direction and kind
    int m_sequence = 0;
    QList<QByteArray> m_imported;
    QString m_error;
    Simulation *m_simulation = nullptr;
    std::function<GraphModelBlock *(int)> m_userBlockLookup;
};
