/*
 * Builds one table of block types from catalog libraries, each with a compressed block map, an
 * SQLite database and German and English texts, and answers questions about names, pins and
 * default values from it. addCatalog() fills m_libraries and m_blocks; a block holds its library's
 * index, through which lookups reach texts, counts and the database. Imported catalogs pass
 * readContainer(), which checks them, and addContainer(), which refuses clashes, before
 * addCatalog() takes them. Types 951 to 955 are built in and need no catalog. The caches of pin
 * names and records are dropped when a database closes.
 */
#include "description.h"

#include <QCoreApplication>
#include <QDataStream>
#include "qoxsqldatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include "containerfile.h"

#include <new>

namespace {

// One language for the whole process, shared by all Description objects.
QString g_language = QStringLiteral("de");

// The order matters: addCatalog() picks the keys by index, 0 for inputs up to 3 for signals.
const char *const kClassKeys[4] = {"Input", "Output", "Parameter", "Signal"};

// A missing key gives an empty list, since value() and toMap() return empty values instead of
// failing.
QVariantList classList(const QVariantMap &block, const char *key)
{
    return block.value(QLatin1String(key)).toMap().value(QStringLiteral("list")).toList();
}

// The result indexes the two-element text and title arrays: "en" and "en_US" give 1, everything
// else gives 0, German.
int languageIndexOf(const QString &language)
{
    return language.startsWith(QLatin1String("en")) ? 1 : 0;
}

} // namespace

Description::Description(QObject *parent)
    : QObject(parent)
{
}

Description::~Description()
{
    // The databases are closed first because their files lie in m_folder, which is removed with
    // its object.
    clearCatalogs();
    delete m_folder;
}

// The catalog texts come in both languages from the description libraries;
// the language only picks one of them.
bool Description::installTranslator(const QString &language)
{
    // Nothing is reloaded: the lookups read the language at each call, while entries already
    // handed out keep their texts.
    g_language = language;
    return true;
}

QString Description::language()
{
    return g_language;
}

// Closing needs the connection names held in m_libraries, so it comes before the clearing.
// m_imported is left alone, which lets addImportedCatalogs() bring those catalogs back.
void Description::clearCatalogs()
{
    for (Library &library : m_libraries)
        closeDatabase(library);
    m_libraries.clear();
    m_blocks.clear();
    m_pinNames.clear();
}

// Returns the new library's index, or -1 with nothing changed when the map cannot be read. A
// database that does not open is no failure: the blocks are added all the same, but without
// instance counts, and their pins are named by the map's rows.
int Description::addCatalog(const QString &libraryName, const QByteArray &compressedMap,
                            const QByteArray &database, const QStringList &textsGerman,
                            const QStringList &textsEnglish, const QStringList &listGerman,
                            const QStringList &listEnglish)
{
    const QByteArray plain = qUncompress(compressedMap);
    if (plain.isEmpty())
        return -1;
    QDataStream stream(plain);
    // The version fixes how the stream lays out a QVariantMap; it has to match the one the map was
    // written with.
    stream.setVersion(QDataStream::Qt_4_8);
    QVariantMap map;
    stream >> map;
    if (stream.status() != QDataStream::Ok || !map.contains(QStringLiteral("list")))
        return -1;

    Library library;
    library.name = libraryName;
    library.database = database;
    library.texts[0] = textsGerman;
    library.texts[1] = textsEnglish;
    const QStringList *lists[2] = {&listGerman, &listEnglish};
    for (int language = 0; language < 2; ++language) {
        for (const QString &line : *lists[language]) {
            const QStringList fields = line.split(QLatin1Char('|'));
            bool isType = false;
            // The line "12|x|Pump|fast" gives type 12 the title "Pump|fast": the second field is
            // skipped and a bar within the title is put back. Lines without a leading number or
            // with fewer than three fields are passed over.
            const int type = fields.value(0).toInt(&isType);
            if (isType && fields.size() >= 3)
                library.titles[language].insert(type, fields.mid(2).join(QLatin1Char('|')));
        }
    }
    // Taken before the append below, so it is the place this library will get, and the blocks
    // store it. With the object's address it also makes the connection name unique, as Qt keeps
    // connection names for the whole process.
    const int index = m_libraries.size();
    library.connection = QStringLiteral("description-%1-%2").arg(quintptr(this)).arg(index);
    if (openDatabase(library)) {
        QSqlQuery query(*library.sql);
        if (query.exec(QStringLiteral("SELECT Type, Count FROM TableFunctionblock"))) {
            while (query.next()) {
                // A type without a count gets no row here, and maxInstanceCount() gives 0 for it.
                if (!query.value(1).isNull())
                    library.counts.insert(query.value(0).toInt(), query.value(1).toInt());
            }
        }
    }

    const QVariantList blocks = map.value(QStringLiteral("list")).toList();
    for (const QVariant &value : blocks) {
        const QVariantMap source = value.toMap();
        Block block;
        block.type = source.value(QStringLiteral("Type")).toInt();
        block.name = source.value(QStringLiteral("Name")).toString();
        block.toolText = source.value(QStringLiteral("ToolText")).toString();
        block.library = index;
        block.pinCount = source.value(QStringLiteral("PinCount")).toMap();
        block.input = classList(source, kClassKeys[0]);
        block.output = classList(source, kClassKeys[1]);
        block.parameter = classList(source, kClassKeys[2]);
        block.signal = classList(source, kClassKeys[3]);
        // The first catalog to bring a type keeps it; repeated numbers and those below 1 are
        // dropped without an error. That is why addContainer() looks for clashes beforehand.
        if (block.type > 0 && !m_blocks.contains(block.type))
            m_blocks.insert(block.type, block);
    }
    m_libraries.append(library);
    // pinNames() also remembers the empty list of a type it did not know, and this catalog may
    // just have added that type.
    m_pinNames.clear();
    return index;
}

int Description::libraryCount() const
{
    return m_libraries.size();
}

Description::Block Description::debugBlock(int type)
{
    // The debug blocks have no catalog: probes read one input, forcing blocks
    // pass one value (or eight bits) through.
    auto row = [](const char *name, const char *dataType) {
        // These rows use the keys of catalog rows but have no ID, so identList() takes the pin's
        // Name.
        QVariantMap map;
        map.insert(QStringLiteral("Name"), QString::fromLatin1(name));
        map.insert(QStringLiteral("DataType"), QString::fromLatin1(dataType));
        return QVariant(map);
    };
    Block block;
    block.type = type;
    switch (type) {
    case 951:
        block.name = QStringLiteral("PROBEA");
        block.input << row("x", "float");
        block.signal << row("value", "float");
        break;
    case 952:
        block.name = QStringLiteral("PROBED");
        block.input << row("x", "bool");
        block.signal << row("value", "short");
        break;
    case 953:
        block.name = QStringLiteral("FORCEA");
        block.input << row("x", "float");
        block.output << row("y", "float");
        block.signal << row("force", "short") << row("value", "float");
        break;
    case 954:
        block.name = QStringLiteral("FORCE8");
        // Makes the pins d0 to d7. row() copies the text, so the temporary string behind
        // qPrintable() may end with the statement.
        for (int i = 0; i < 8; ++i)
            block.input << row(qPrintable(QStringLiteral("d%1").arg(i)), "bool");
        for (int i = 0; i < 8; ++i)
            block.output << row(qPrintable(QStringLiteral("q%1").arg(i)), "bool");
        block.signal << row("force", "short") << row("pattern", "short");
        break;
    case 955:
        block.name = QStringLiteral("FORCE1");
        block.input << row("x", "bool");
        block.output << row("y", "bool");
        block.signal << row("force", "short") << row("value", "short");
        break;
    default:
        block.type = 0;
        break;
    }
    block.toolText = block.name;
    return block;
}

// A catalog's block goes before a debug block of the same number. Debug blocks are made on first
// request and kept for the process. The result is null for an unknown type and otherwise points
// into a table, so do not hold it across clearCatalogs().
const Description::Block *Description::block(int type) const
{
    auto it = m_blocks.constFind(type);
    if (it != m_blocks.constEnd())
        return &it.value();
    if (type >= 951 && type <= 955) {
        static QHash<int, Block> debugBlocks;
        if (!debugBlocks.contains(type))
            debugBlocks.insert(type, debugBlock(type));
        return &debugBlocks[type];
    }
    return nullptr;
}

bool Description::knowsType(int type) const
{
    return block(type) != nullptr;
}

// Lists the types in m_blocks only: a debug type can be known to knowsType() and still be absent
// here.
QList<int> Description::types() const
{
    QList<int> list = m_blocks.keys();
    std::sort(list.begin(), list.end());
    return list;
}

// Pins form two groups, bool and all the rest, so "float" and "short" give the same list. It keeps
// the row order, so a position in it is the index that pinNumber() expects. A direction other than
// input or output gives an empty list.
QStringList Description::identList(int type, const QString &direction,
                                   const QString &dataType) const
{
    QStringList idents;
    const Block *b = block(type);
    if (!b)
        return idents;
    const QVariantList *rows = nullptr;
    if (direction == QLatin1String("input"))
        rows = &b->input;
    else if (direction == QLatin1String("output"))
        rows = &b->output;
    if (!rows)
        return idents;
    const bool wantBool = dataType == QLatin1String("bool");
    for (const QVariant &value : *rows) {
        const QVariantMap row = value.toMap();
        const bool isBool = row.value(QStringLiteral("DataType")).toString() == QLatin1String("bool");
        if (isBool != wantBool)
            continue;
        // Catalog rows are named by their row id, which infoRecord() reads;
        // without the catalog's database the pins are named by themselves.
        const QVariant id = row.value(QStringLiteral("ID"));
        const bool hasDatabase = b->library >= 0 && m_libraries.at(b->library).sql;
        idents.append(id.isValid() && hasDatabase ? id.toString()
                                                  : row.value(QStringLiteral("Name")).toString());
    }
    return idents;
}

// Turns an index within the bool or non-bool group into the row number among all pins of that
// direction. With rows bool, float, bool, the index 1 for "bool" gives 2.
int Description::pinNumber(int type, const QString &direction, const QString &dataType, int index) const
{
    const Block *b = block(type);
    if (!b || index < 0)
        return -1;
    const QVariantList &rows = direction == QLatin1String("input") ? b->input : b->output;
    const bool wantBool = dataType == QLatin1String("bool");
    int seen = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const bool isBool = rows.at(i).toMap().value(QStringLiteral("DataType")).toString() == QLatin1String("bool");
        // The counter moves only on rows of the wanted group, because && skips its right side for
        // the others.
        if (isBool == wantBool && seen++ == index)
            return i;
    }
    return -1;
}

// 0 stands for an unknown type, a block without a library and a type without a count alike.
int Description::maxInstanceCount(int type) const
{
    const Block *b = block(type);
    if (!b || b->library < 0)
        return 0;
    return m_libraries.at(b->library).counts.value(type, 0);
}

// Prefers the title from the library list in the current language; without one the block's own
// tool text is used.
QString Description::typeName(int type) const
{
    const Block *b = block(type);
    if (!b)
        return QString();
    if (b->library >= 0) {
        const Library &library = m_libraries.at(b->library);
        const QString title = library.titles[languageIndexOf(g_language)].value(type);
        if (!title.isEmpty())
            return title;
    }
    return b->toolText;
}

QString Description::typeNameShort(int type) const
{
    const Block *b = block(type);
    return b ? b->name : QString();
}

int Description::libraryIndexFromType(int type) const
{
    const Block *b = block(type);
    return b ? b->library : -1;
}

QString Description::libraryName(int library) const
{
    return library >= 0 && library < m_libraries.size() ? m_libraries.at(library).name : QString();
}

// Cuts the leading "Blocks" off, so "BlocksDemo" becomes "Demo"; other names pass unchanged.
QString Description::databaseFileName(int library) const
{
    QString name = libraryName(library);
    if (name.startsWith(QLatin1String("Blocks")))
        name.remove(0, 6);
    return name;
}

QByteArray Description::databaseBytes(int library) const
{
    return library >= 0 && library < m_libraries.size() ? m_libraries.at(library).database
                                                        : QByteArray();
}

// An id beyond the end of the current language's list falls back to the German list, and to an
// empty string if that is too short as well. An English text that is present but empty is returned
// empty.
QString Description::text(const Library &library, int id) const
{
    const QStringList &texts = library.texts[languageIndexOf(g_language)];
    if (id >= 0 && id < texts.size())
        return texts.at(id);
    return library.texts[0].value(id);
}

// Turns one catalog row into an entry. Texts come from the library by TextIdent where there is
// one, else from the row's own ToolText, as for the debug blocks.
Description::Entry Description::entryFromRow(const Block &block, const QVariantMap &row,
                                             bool isSignal, int targetIndex) const
{
    const Library *library = block.library >= 0 ? &m_libraries.at(block.library) : nullptr;
    auto field = [&row](const char *key) { return row.value(QLatin1String(key)); };
    Entry entry;
    entry.ident = field("Name").toString();
    entry.shortText = field("ShortText").toString();
    entry.textIndex = field("TextIdent").isValid() ? field("TextIdent").toInt() : -1;
    entry.toolText = library && entry.textIndex >= 0 ? text(*library, entry.textIndex)
                                                     : field("ToolText").toString();
    entry.name = entry.toolText;
    entry.dataType = field("DataType").toString();
    entry.decimals = field("Decimals").toInt();
    entry.defaultValue = field("ValueDefault").toString();
    entry.value = entry.defaultValue;
    entry.enumIdent = field("EnumName").toString();
    entry.isSignal = isSignal;
    entry.canOff = field("ValueOff").toInt() == 1;
    entry.signalVisible = field("Visible").toInt() == 1;
    // The Visible field counts for signals only; parameters and outputs are shown whatever it
    // says.
    entry.visible = isSignal ? entry.signalVisible : true;
    const bool readOnly = field("ReadOnly").toInt() == 1;
    // A header row cannot be edited even if it is not marked as read-only.
    entry.editable = !readOnly && entry.dataType != QLatin1String("header");
    entry.editableDebug = entry.editable;
    entry.databaseAux = field("Aux").toString();
    entry.libraryIndex = block.library;
    entry.targetIndex = targetIndex;
    if (entry.dataType == QLatin1String("enum")) {
        QStringList range;
        QStringList names;
        const QVariantList values = field("EnumMap").toList();
        for (const QVariant &value : values) {
            const QVariantMap item = value.toMap();
            const int textId = item.value(QStringLiteral("TextIdent")).toInt();
            const QString valueText = item.value(QStringLiteral("Value")).toString();
            if (entry.enumTextIndex < 0)
                entry.enumTextIndex = textId;
            // Two parallel lists come out of the loop: range pairs each value with its display
            // text, enumRange with its ValueName, for example "0=Aus;1=Ein" beside "0=OFF;1=ON".
            range.append(valueText + QLatin1Char('=')
                         + (library ? text(*library, textId)
                                    : item.value(QStringLiteral("ToolText")).toString()));
            names.append(valueText + QLatin1Char('=')
                         + item.value(QStringLiteral("ValueName")).toString());
        }
        entry.range = range.join(QLatin1Char(';'));
        entry.enumRange = names.join(QLatin1Char(';'));
    } else if (field("ValueMin").isValid() || field("ValueMax").isValid()) {
        // One missing limit leaves its side empty, as in "0;", so the semicolon is there in either
        // case.
        entry.range = field("ValueMin").toString() + QLatin1Char(';') + field("ValueMax").toString();
    }
    return entry;
}

// Headers get the target -1 and do not count, so the others are numbered without gaps: header, a,
// header, b gives -1, 0, -1, 1.
Qox_Map<Description::Entry> Description::entries(const QVariantList &rows, const Block &block, bool signal) const
{
    Qox_Map<Entry> map;
    int target = 0;
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        const bool header = row.value(QStringLiteral("DataType")).toString() == QLatin1String("header");
        Entry entry = entryFromRow(block, row, signal, header ? -1 : target);
        if (!header)
            ++target;
        map.insert(entry.ident, entry);
    }
    return map;
}

Qox_Map<Description::Entry> Description::defaultParameter(int type) const
{
    const Block *b = block(type);
    return b ? entries(b->parameter, *b, false) : Qox_Map<Entry>();
}

Qox_Map<Description::Entry> Description::defaultSignal(int type) const
{
    const Block *b = block(type);
    return b ? entries(b->signal, *b, true) : Qox_Map<Entry>();
}

Qox_Map<Description::Entry> Description::defaultOutput(int type) const
{
    const Block *b = block(type);
    return b ? entries(b->output, *b, false) : Qox_Map<Entry>();
}

// SQLite opens files only: each catalog gets a copy in a private temporary
// folder of this object, removed with it.
bool Description::openDatabase(Library &library)
{
    if (library.database.isEmpty())
        return false;
    // Made on first need and shared with readContainer(), whichever comes first.
    if (!m_folder)
        m_folder = new QTemporaryDir;
    if (!m_folder->isValid())
        return false;
    const QString path = m_folder->filePath(library.connection + QStringLiteral(".sqlite"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(library.database) != library.database.size())
        return false;
    // Closing flushes the copy to disk before SQLite opens it by its path.
    file.close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), library.connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        // Qt wants no handle left on a connection that is being removed, so db is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(library.connection);
        return false;
    }
    // Set only on full success: elsewhere a null sql means that this library has no usable
    // database.
    library.sql = new QoxSqlDatabase(db);
    return true;
}

void Description::closeDatabase(Library &library)
{
    if (!library.sql)
        return;
    // The records are keyed by the database object's address, which a later object could get
    // again, so stale ones must not remain. Both caches are emptied for all libraries, not just
    // for this one.
    m_records.clear();
    m_pinNames.clear();
    library.sql->close();
    // The object holding the connection goes before the connection is removed by name.
    delete library.sql;
    library.sql = nullptr;
    QSqlDatabase::removeDatabase(library.connection);
}

// Null for an unknown type, for a debug block and for a library whose database did not open;
// infoRecord() accepts that null.
QoxSqlDatabase *Description::databaseFromType(int type) const
{
    const Block *b = block(type);
    if (!b || b->library < 0)
        return nullptr;
    return m_libraries.at(b->library).sql;
}

// Names the pins in identList()'s order and remembers the result under a key such as
// "951|input|float". An empty result is remembered too.
QStringList Description::pinNames(int type, const QString &direction, const QString &dataType) const
{
    const QString key = QString::number(type) + QLatin1Char('|') + direction + QLatin1Char('|') + dataType;
    const auto known = m_pinNames.constFind(key);
    if (known != m_pinNames.constEnd())
        return *known;
    QStringList names;
    const QStringList idents = identList(type, direction, dataType);
    QoxSqlDatabase *database = idents.isEmpty() ? nullptr : databaseFromType(type);
    // A pin whose record is not found adds an empty name, so the later ones keep their positions.
    for (const QString &ident : idents)
        names.append(infoRecord(database, ident).value(QStringLiteral("Name")).toString());
    m_pinNames.insert(key, names);
    return names;
}

// With a database the identifier is a row id in TableMain and the record holds that row's columns;
// without one the record has just the field Name. Text that is no number gives an empty record
// when there is a database.
QoxRecord Description::infoRecord(QoxSqlDatabase *database, const QString &ident) const
{
    QoxRecord record;
    if (!database) {
        // Blocks without a catalog name their pins by identifier.
        if (!ident.isEmpty())
            record.appendValue(QStringLiteral("Name"), ident);
        return record;
    }
    bool isId = false;
    const qlonglong id = ident.toLongLong(&isId);
    if (!isId)
        return record;
    const QPair<quintptr, qlonglong> key(quintptr(database), id);
    const auto known = m_records.constFind(key);
    if (known != m_records.constEnd())
        return *known;
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("SELECT * FROM TableMain WHERE ID = ?"));
    query.addBindValue(id);
    // A failed lookup is not remembered, so the next call asks the database again.
    if (!query.exec() || !query.next())
        return record;
    const QSqlRecord row = query.record();
    for (int i = 0; i < row.count(); ++i)
        record.appendValue(row.fieldName(i), query.value(i));
    m_records.insert(key, record);
    return record;
}

// Asks the libraries in the order they were added and returns the first valid value. Table and
// column names match without regard to case; a library lacking one of them is skipped. If none
// answers, the result is an invalid QVariant.
QVariant Description::infoValue(const QString &table, const QString &column,
                                const QString &keyColumn, const QVariant &key) const
{
    for (const Library &library : m_libraries) {
        if (!library.sql)
            continue;
        QString realTable;
        for (const QString &name : library.sql->tables()) {
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                realTable = name;
        }
        if (realTable.isEmpty())
            continue;
        // The names are taken over in the database's own spelling, since readValue() gets those
        // and not the caller's.
        const QSqlRecord fields = library.sql->record(realTable);
        QString realColumn, realKey;
        for (int i = 0; i < fields.count(); ++i) {
            if (fields.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                realColumn = fields.fieldName(i);
            if (fields.fieldName(i).compare(keyColumn, Qt::CaseInsensitive) == 0)
                realKey = fields.fieldName(i);
        }
        if (realColumn.isEmpty() || realKey.isEmpty())
            continue;
        const QVariant value = library.sql->readValue(realTable, realColumn, realKey, key);
        if (value.isValid())
            return value;
    }
    return QVariant();
}

// Imported catalogs -------------------------------------------------------

struct Description::CatalogContainer
{
    QString library;
    // Still compressed: addCatalog() unpacks it itself.
    QByteArray map;
    QByteArray database;
    // Index 0 is German and 1 English, as languageIndexOf() counts; the same goes for lists.
    QStringList texts[2];
    QStringList lists[2];
    // The numbers mapTypes() found in the map, needed to look for clashes before anything is
    // added.
    QList<int> types;
};

namespace {

// Far above any library's catalog; a bigger file is no catalog of ours.
const qint64 kMaxCatalogBytes = 64 * 1024 * 1024;

// Accepts a JSON array of strings and nothing else. After a failure out may hold the strings read
// so far, so use it only when the result is true.
bool stringArray(const QByteArray &json, QStringList &out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    out.clear();
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return false;
        out.append(value.toString());
    }
    return true;
}

// The block types of a compressed map; false when it is no map. The map's
// lists carry their own counts, which a damaged file may set to anything.
bool mapTypes(const QByteArray &compressed, QList<int> &types)
{
    // A count far too high can make the allocation fail while the map is read; the exception then
    // ends as a refused catalog instead of leaving the function.
    try {
        const QByteArray plain = qUncompress(compressed);
        if (plain.isEmpty())
            return false;
        QDataStream stream(plain);
        stream.setVersion(QDataStream::Qt_4_8);
        QVariantMap map;
        stream >> map;
        if (stream.status() != QDataStream::Ok || map.value(QStringLiteral("list")).type() != QVariant::List)
            return false;
        for (const QVariant &value : map.value(QStringLiteral("list")).toList()) {
            bool ok = false;
            const int type = value.toMap().value(QStringLiteral("Type")).toInt(&ok);
            // Stricter than addCatalog(), which passes over such a block: here one bad type number
            // refuses the whole map.
            if (!ok || type <= 0)
                return false;
            types.append(type);
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return !types.isEmpty();
}

// The name must start with a letter, followed by at most 63 letters, digits or underscores, so
// "Demo_2" passes while "2Demo" and an empty name do not.
bool plainLibraryName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return plain.match(name).hasMatch();
}

} // namespace

// Unpacks the bytes into catalog and checks its parts without touching the libraries or blocks. On
// failure m_error says why, and catalog may be partly filled.
bool Description::readContainer(const QByteArray &bytes, CatalogContainer &catalog)
{
    if (bytes.size() > kMaxCatalogBytes) {
        m_error = tr("Die Datei ist zu groß für einen Katalog.");
        return false;
    }
    if (!m_folder)
        m_folder = new QTemporaryDir;
    QTemporaryFile file(m_folder->isValid() ? m_folder->filePath(QStringLiteral("import-XXXXXX.bin"))
                                            : QString());
    if (!m_folder->isValid() || !file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        m_error = tr("Der Katalog kann nicht zwischengespeichert werden.");
        return false;
    }
    // The file stays on disk after closing, so that ContainerFile can open it by name;
    // QTemporaryFile deletes it at the end of this function.
    file.close();

    ContainerFile container(file.fileName());
    if (!container.open(QIODevice::ReadOnly)) {
        m_error = tr("Die Datei ist kein Katalog-Container.");
        return false;
    }
    QHash<QString, QByteArray> elements;
    for (int i = 0; i < container.elementCount(); ++i) {
        const QString name = container.elementName(i);
        // Without this test the second element of the same name would silently replace the first
        // in the hash.
        if (elements.contains(name)) {
            m_error = tr("Das Element %1 steht zweimal im Katalog-Container.").arg(name);
            return false;
        }
        if (!container.openElement(i)) {
            m_error = tr("Das Element %1 des Katalog-Containers kann nicht gelesen werden.").arg(name);
            return false;
        }
        elements.insert(name, container.readElement());
        container.closeElement();
    }
    container.close();

    static const char *const required[] = {"Library", "Map", "Database", "TextsGerman",
                                           "TextsEnglish", "ListGerman", "ListEnglish"};
    for (const char *name : required) {
        // Only presence is asked here; an element that is there but empty is left to the checks
        // that follow.
        if (!elements.contains(QLatin1String(name))) {
            m_error = tr("Dem Katalog-Container fehlt das Element %1.").arg(QLatin1String(name));
            return false;
        }
    }
    catalog.library = QString::fromUtf8(elements.value(QStringLiteral("Library")));
    if (!plainLibraryName(catalog.library)) {
        m_error = tr("Der Bibliotheksname des Katalogs ist ungültig.");
        return false;
    }
    catalog.map = elements.value(QStringLiteral("Map"));
    catalog.database = elements.value(QStringLiteral("Database"));
    if (!stringArray(elements.value(QStringLiteral("TextsGerman")), catalog.texts[0])
        || !stringArray(elements.value(QStringLiteral("TextsEnglish")), catalog.texts[1])
        || !stringArray(elements.value(QStringLiteral("ListGerman")), catalog.lists[0])
        || !stringArray(elements.value(QStringLiteral("ListEnglish")), catalog.lists[1])) {
        m_error = tr("Die Texte oder Bibliothekslisten des Katalogs sind fehlerhaft.");
        return false;
    }
    if (!mapTypes(catalog.map, catalog.types)) {
        m_error = tr("Die Blockliste des Katalogs ist fehlerhaft.");
        return false;
    }
    // The catalog database must be one: the block table answers.
    const QString path = m_folder->filePath(QStringLiteral("import-check.sqlite"));
    QFile database(path);
    if (!database.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || database.write(catalog.database) != catalog.database.size()) {
        m_error = tr("Der Katalog kann nicht zwischengespeichert werden.");
        return false;
    }
    database.close();
    bool answers = false;
    {
        // The blocks end the lives of query and db in turn, because removeDatabase() expects no
        // user of the connection to remain.
        const QString connection = QStringLiteral("description-import-%1").arg(quintptr(this));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery query(db);
                // It is enough that the statement runs: a table without rows passes, a missing
                // table or a file that is no database does not.
                answers = query.exec(QStringLiteral("SELECT Type FROM TableFunctionblock"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QFile::remove(path);
    if (!answers) {
        m_error = tr("Die Katalog-Datenbank ist fehlerhaft.");
        return false;
    }
    return true;
}

// Looks for clashes of the library name and of the types first, so a refused catalog leaves no
// part of itself behind.
bool Description::addContainer(const CatalogContainer &catalog)
{
    for (const Library &library : qAsConst(m_libraries)) {
        if (library.name == catalog.library) {
            m_error = tr("Die Bibliothek %1 ist schon vorhanden.").arg(catalog.library);
            return false;
        }
    }
    QSet<int> seen;
    for (int type : catalog.types) {
        // Three cases count as taken: a type of an earlier catalog, the numbers of the debug
        // blocks, and a number that comes twice within this catalog, such as 12, 12.
        if (m_blocks.contains(type) || (type >= 951 && type <= 955) || seen.contains(type)) {
            m_error = tr("Der Blocktyp %1 ist schon vorhanden.").arg(type);
            return false;
        }
        seen.insert(type);
    }
    if (addCatalog(catalog.library, catalog.map, catalog.database, catalog.texts[0], catalog.texts[1],
                   catalog.lists[0], catalog.lists[1])
        < 0) {
        m_error = tr("Die Blockliste des Katalogs ist fehlerhaft.");
        return false;
    }
    return true;
}

// Bytes already in the list count as success and are not added again, whereas importFile() reports
// the same case as an error.
bool Description::importCatalog(const QByteArray &bytes)
{
    m_error.clear();
    if (m_imported.contains(bytes))
        return true;
    CatalogContainer catalog;
    if (!readContainer(bytes, catalog) || !addContainer(catalog))
        return false;
    // Listed only after both steps succeeded, so a refused catalog is not kept.
    m_imported.append(bytes);
    return true;
}

// Returns 0 when the catalog was added and 1 otherwise, with the reason in m_error.
int Description::importFile(const QString &fileName)
{
    m_error.clear();
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = tr("Die Datei %1 kann nicht gelesen werden.").arg(fileName);
        return 1;
    }
    // Tested before readAll(), so that an oversized file is not loaded into memory first.
    if (file.size() > kMaxCatalogBytes) {
        m_error = tr("Die Datei ist zu groß für einen Katalog.");
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // Importing the same file twice repeats its types.
    if (m_imported.contains(bytes)) {
        m_error = tr("Der Katalog ist schon importiert.");
        return 1;
    }
    return importCatalog(bytes) ? 0 : 1;
}

void Description::addImportedCatalogs()
{
    // One that no longer fits stays listed, so that saving keeps it.
    for (const QByteArray &bytes : qAsConst(m_imported)) {
        // Goes past importCatalog(), which would return at once for bytes already listed. A
        // catalog whose library is still present is refused by addContainer(), so clearCatalogs()
        // has to run before a reload. Failures do not stop the loop, and m_error keeps the last
        // one.
        CatalogContainer catalog;
        if (readContainer(bytes, catalog))
            addContainer(catalog);
    }
}
