/*
 * Turns a parsed catalog into a fresh SQLite file. The write method opens the database and wraps
 * the whole job in one transaction, while fill creates the tables, inserts the catalog's contents
 * and numbers the texts last. That numbering reads its order back from the tables, so it can run
 * only once the rows are in. The helpers return false on a failed statement and leave the message
 * in the caller's error string, which stops the chain and leads to a rollback.
 */
#include "catalogdatabase.h"

#include "catalog.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// No insert names the ID column. As an INTEGER PRIMARY KEY it is assigned by SQLite, counting up
// from 1 in a new table, so the order of the inserts decides the IDs. The statements have no IF
// NOT EXISTS and fail on a file that already holds these tables.
const char *const kSchema[] = {
    "CREATE TABLE TableSettings (ID INTEGER PRIMARY KEY, Name TEXT, Value TEXT)",
    "CREATE TABLE TableFunctionblock (ID INTEGER PRIMARY KEY, Type INTEGER, Name TEXT, ToolText TEXT,"
    " Count INTEGER)",
    "CREATE TABLE TableLibrary (ID INTEGER PRIMARY KEY, Name TEXT, Parent TEXT, ToolText TEXT,"
    " Functionblock TEXT, FunctionblockType INTEGER, Sort INTEGER)",
    "CREATE TABLE TableEnum (ID INTEGER PRIMARY KEY, EnumName TEXT, Value INTEGER, ValueName INTEGER,"
    " ToolText TEXT, TextIdent INTEGER)",
    "CREATE TABLE TableMain (ID INTEGER PRIMARY KEY, Functionblock TEXT, Name TEXT, ShortText TEXT,"
    " ToolText TEXT, DataClass TEXT, DataType TEXT, Sort INTEGER, EnumName TEXT, ValueDefault TEXT,"
    " ValueMin TEXT, ValueMax TEXT, ValueOff INTEGER, Decimals INTEGER, ReadOnly INTEGER,"
    " CheckFunc TEXT, ActionFunc TEXT, HideFunc TEXT, TextIdent INTEGER, Visible INTEGER, Aux TEXT)",
};

// The text-table order, as SQL over the tables themselves: enumerations by
// name byte by byte, then value; rows by block type, class, then position.
const char kEnumOrder[] = "SELECT ID FROM TableEnum ORDER BY EnumName COLLATE BINARY, Value";
// The inner join supplies the block's type, so a row is listed only if its Functionblock matches a
// block's Name. The class order here, parameter, signal, input, then anything else, differs from
// the order in which the catalog holds its rows, so TextIdent does not follow ID.
const char kRowOrder[] =
    "SELECT m.ID FROM TableMain m JOIN TableFunctionblock f ON f.Name = m.Functionblock"
    " ORDER BY f.Type, CASE m.DataClass WHEN 'parameter' THEN 0 WHEN 'signal' THEN 1"
    " WHEN 'input' THEN 2 ELSE 3 END, m.Sort";

// Takes a query already prepared and bound. The error string is written only on failure, with the
// SQL text appended to show which statement failed.
bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text() + QStringLiteral(" in ") + query.lastQuery();
    return false;
}

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    query.prepare(sql);
    return exec(query, error);
}

// Values are bound by position, so columns and values must have the same length and order. Three
// columns, for example, give "VALUES (?,?,?)". Table and column names go straight into the SQL
// because placeholders can stand only for values; an invalid QVariant is bound as NULL.
bool insert(QSqlDatabase &db, const QString &table, const QStringList &columns, const QVariantList &values,
            QString *error)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &v : values)
        query.addBindValue(v);
    return exec(query, error);
}

// Collects the IDs into a list, so reading is finished before numberTextIdents starts to update
// the same table.
bool selectIds(QSqlDatabase &db, const char *order, QList<qint64> *ids, QString *error)
{
    QSqlQuery select(db);
    select.prepare(QString::fromLatin1(order));
    if (!exec(select, error))
        return false;
    while (select.next())
        ids->append(select.value(0).toLongLong());
    return true;
}

// The enumerations in the order the catalog names, each by value; without
// such a list in byte order of their names.
bool selectEnumIds(QSqlDatabase &db, const Catalog &catalog, QList<qint64> *ids, QString *error)
{
    if (catalog.enumOrder.isEmpty())
        return selectIds(db, kEnumOrder, ids, error);
    // One query per name keeps the catalog's order across enumerations, while ORDER BY sorts only
    // within one. A name without rows adds nothing.
    for (const QString &name : catalog.enumOrder) {
        QSqlQuery select(db);
        select.prepare(QStringLiteral("SELECT ID FROM TableEnum WHERE EnumName = ? ORDER BY Value"));
        select.addBindValue(name);
        if (!exec(select, error))
            return false;
        while (select.next())
            ids->append(select.value(0).toLongLong());
    }
    return true;
}

// Gives the rows consecutive numbers in the order of ids. The counter belongs to the caller and is
// left at the next free number, which lets a second table continue the sequence.
bool numberTextIdents(QSqlDatabase &db, const QList<qint64> &ids, const QString &table, int *next, QString *error)
{
    for (qint64 id : ids) {
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE %1 SET TextIdent = ? WHERE ID = ?").arg(table));
        update.addBindValue(qlonglong((*next)++));
        update.addBindValue(qlonglong(id));
        if (!exec(update, error))
            return false;
    }
    return true;
}

bool fill(QSqlDatabase &db, const Catalog &catalog, QString *error)
{
    for (const char *sql : kSchema)
        if (!run(db, QString::fromLatin1(sql), error))
            return false;

    for (const CatalogBlock &b : catalog.blocks)
        if (!insert(db, QStringLiteral("TableFunctionblock"), {"Type", "Name", "ToolText", "Count"},
                    {qlonglong(b.type), b.name, b.title, b.count}, error))
            return false;

    // The value lists below follow this column order. ROOT has a NULL parent and carries the
    // library's title; the groups hang under LIBRARY, and the block entries under their group's
    // name.
    const QStringList libraryColumns = {"Name", "Parent", "ToolText", "Functionblock", "FunctionblockType", "Sort"};
    if (!insert(db, "TableLibrary", libraryColumns,
                {QStringLiteral("ROOT"), QVariant(), catalog.library, QVariant(), QVariant(), QVariant()}, error)
        || !insert(db, "TableLibrary", libraryColumns,
                   {QStringLiteral("LIBRARY"), QStringLiteral("ROOT"), QStringLiteral("Gerätebibliotheken"),
                    QVariant(), QVariant(), QVariant()},
                   error))
        return false;
    // ROOT, LIBRARY, every group by position, then the entries group by group.
    qlonglong groupSort = 0;
    for (const CatalogGroup &g : catalog.groups)
        if (!insert(db, "TableLibrary", libraryColumns,
                    {g.name, QStringLiteral("LIBRARY"), g.title, QVariant(), QVariant(), ++groupSort}, error))
            return false;
    // A second pass over the groups, so that all group rows get lower IDs than any entry. With two
    // groups of 3 and 2 blocks, ROOT and LIBRARY take IDs 1 and 2, the groups 3 and 4, and the
    // entries 5 to 9 with Sort 1, 2, 3, 1, 2.
    for (const CatalogGroup &g : catalog.groups) {
        qlonglong blockSort = 0;
        for (const QString &name : g.blocks) {
            // Each name in a group must belong to a block of the catalog, as the result is used
            // directly.
            const CatalogBlock *b = catalog.block(name);
            if (!insert(db, "TableLibrary", libraryColumns,
                        {QVariant(), g.name, b->title, b->name, qlonglong(b->type), ++blockSort}, error))
                return false;
        }
    }

    // Enumerations have no table row of their own: each value becomes one row that repeats the
    // name, so an enumeration without values leaves no trace.
    for (const CatalogEnum &e : catalog.enums)
        for (const CatalogEnumValue &v : e.values)
            // ValueName is declared INTEGER: a name of digits only becomes an integer there.
            if (!insert(db, "TableEnum", {"EnumName", "Value", "ValueName", "ToolText"},
                        {e.name, qlonglong(v.value), v.valueName, v.text}, error))
                return false;

    for (const CatalogRow &r : catalog.rows)
        if (!insert(db, "TableMain",
                    {"Functionblock", "Name", "ShortText", "ToolText", "DataClass", "DataType", "Sort", "EnumName",
                     "ValueDefault", "ValueMin", "ValueMax", "ValueOff", "Decimals", "ReadOnly", "CheckFunc",
                     "ActionFunc", "HideFunc", "Visible", "Aux"},
                    {r.block, r.name, r.shortText, r.toolText, r.dataClass, r.dataType, qlonglong(r.sort),
                     r.enumName, r.valueDefault, r.valueMin, r.valueMax, r.valueOff, r.decimals, r.readOnly,
                     r.checkFunc, r.actionFunc, r.hideFunc, r.visible, r.aux},
                    error))
            return false;

    QList<qint64> enumIds;
    QList<qint64> rowIds;
    // Both tables share this counter, so a TextIdent is unique across them. With 3 enumeration
    // values and 2 rows, the values get 1 to 3 and the rows 4 and 5. The && chain runs left to
    // right, so the enumerations must stay ahead of the rows to keep these numbers.
    int next = 1;
    return selectEnumIds(db, catalog, &enumIds, error) && selectIds(db, kRowOrder, &rowIds, error)
        && numberTextIdents(db, enumIds, QStringLiteral("TableEnum"), &next, error)
        && numberTextIdents(db, rowIds, QStringLiteral("TableMain"), &next, error);
}

} // namespace

bool CatalogDatabase::write(const Catalog &catalog, const QString &fileName, QString *error)
{
    // Starts from an empty file, which the plain CREATE TABLE statements need.
    QFile::remove(fileName);
    const QString connection = QStringLiteral("catalog");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // A single transaction makes the result all or nothing, and spares SQLite a separate
            // commit for every insert.
            db.transaction();
            ok = fill(db, catalog, error);
            if (ok)
                ok = db.commit();
            else
                db.rollback();
            db.close();
        }
    }
    // Must come after the inner scope has ended: Qt requires that no QSqlDatabase object or query
    // still uses a connection when it is removed. Removing it also frees the fixed name for the
    // next call.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
