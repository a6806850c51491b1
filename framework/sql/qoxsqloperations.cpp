/*
 * Moves SQLite data to and from SQL scripts, CSV and XML documents, and holds the quoting and type
 * rules that both directions share. An import opens its input, then a savepoint, lets a parser
 * feed the database and commits at the end; an earlier return leaves the savepoint uncommitted. An
 * export lists the tables, reads their rows and formats each value for the matching importer.
 * Change a writer and its reader together, since each relies on the other's conventions.
 */
#include "qoxsqloperations.h"

#include "qoxsqlsavepoint.h"
#include "qoxsqlscriptimport.h"
#include "qoxxmlstreamreader.h"

#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// SQLite keeps this table itself for AUTOINCREMENT and refuses a CREATE TABLE for it, so dumps
// leave it out.
const QString sequenceTable = QStringLiteral("sqlite_sequence");
const QString xsNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString msdataNamespace = QStringLiteral("urn:schemas-microsoft-com:xml-msdata");
// Shared by the schema writer and the importer, which recognises a blob column by comparing with
// it.
const QString base64Type = QStringLiteral("xs:base64Binary");

// An empty text that QtSql binds as '' rather than NULL (a null QString
// would store NULL).
QString emptyText()
{
    return QString(QLatin1String(""));
}

// Asks for the stored type, not the look of the value: the text "12" is no number here, and the
// writers treat it as text.
bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Text form of a number that reads back as the same number and storage
// class: a real always keeps a point or an exponent, so that 2.0 does not
// come back as the integer 2 in a column without type. NaN gives a null
// text, which the writers store as NULL, as SQLite itself does.
QString numberText(const QVariant &value)
{
    if (value.userType() != QMetaType::Double && value.userType() != QMetaType::Float)
        return value.toString();
    const double number = value.toDouble();
    if (std::isnan(number))
        return QString();
    // 1e999 is beyond the range of a double, so SQLite reads the literal as infinity.
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999");
    // The shortest digits that read back as the same double: 0.1 gives "0.1", 2.0 gives "2" and
    // then gets ".0", and 1e20 gives "1e+20", which has its exponent already.
    QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

QString sqlLiteral(QString text)
{
    // Quotes are doubled before the carriage returns are replaced, because that replacement brings
    // quotes of its own that must stay single. The text it's becomes 'it''s'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    // A carriage return goes as char(13): line-based script readers (the
    // sqlite3 program among them) drop it before a line feed.
    text.replace(QLatin1Char('\r'), QLatin1String("'||char(13)||'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A value as the SQL dump writes it. Only numbers go without quotes, so no
// cell can ever be read back as SQL; blobs keep their bytes as X'..'.
QString sqlValue(const QVariant &value, bool textColumn)
{
    // The driver gives NULL as a null text and an empty blob as a null byte
    // array, so the type is asked first.
    if (value.userType() == QMetaType::QByteArray)
        return QLatin1String("X'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    if (value.isNull())
        return QStringLiteral("NULL");
    // In a column flagged as text even a number is quoted, so it reads back as text.
    if (!textColumn && isNumber(value)) {
        const QString text = numberText(value);
        return text.isNull() ? QStringLiteral("NULL") : text;
    }
    return sqlLiteral(value.toString());
}

QString csvQuoted(QString text)
{
    // The text a"b becomes "a""b"; the reader turns the doubled quote back into one.
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A value as the CSV dump writes it. Text in a column that is not a text
// column is always quoted, so that the reader keeps it as text.
QString csvValue(const QVariant &value, bool textColumn)
{
    // NULL is a field with nothing in it; an empty text is written as two quotes, and the reader
    // keeps the two apart.
    if (value.isNull())
        return QString();
    if (!textColumn && isNumber(value))
        return numberText(value);
    const QString text = value.toString();
    return textColumn ? QoxSqlOperations::toCsvValue(text) : csvQuoted(text);
}

// An unquoted CSV field of a column that is not a text column: a number when
// the writers would have written that number so, else the text itself, which
// the column's type converts as SQLite does ("007" stays "007" in a column of
// text affinity, "1e3" becomes 1000.0 in a REAL column).
QVariant csvNumberOrText(const QString &field)
{
    bool ok = false;
    const qlonglong integer = field.toLongLong(&ok, 10);
    // Writing the number back must give the field again: "12" passes, while "007" parses as 7,
    // which is written "7", so it stays text.
    if (ok && QString::number(integer) == field)
        return integer;
    const double real = field.toDouble(&ok);
    // "2.0" reaches this step, since it is no integer, and is written "2.0" again; "1e3" would be
    // written "1000.0" and therefore stays text.
    if (ok && numberText(real) == field)
        return real;
    return field;
}

bool hasTextFlag(const QVector<bool> &flags, int column)
{
    // A column past the end of the flags counts as not text, so the list may be shorter than the
    // row.
    return column < flags.size() && flags.at(column);
}

// Returns the statement as SQLite stores it in its schema table, without a closing semicolon, or a
// null text when the table is not found.
QString createStatement(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(table);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return QString();
}

QSqlQuery selectAll(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery query(database);
    // Forward only, so that QtSql need not cache the rows of a large table.
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String("SELECT * FROM ") + QoxSqlOperations::quotedName(table)))
        qWarning("QoxSql: cannot read table \"%s\": %s", qPrintable(table),
                 qPrintable(query.lastError().text()));
    // After a failed SELECT the query is returned all the same; its next() gives false, so the
    // writers treat the table as having no rows.
    return query;
}

// The rows of a table without its generated columns, which an INSERT
// without a column list leaves out.
QSqlQuery selectStored(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery info(database);
    info.prepare(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?)"));
    info.addBindValue(table);
    QStringList columns;
    bool generated = false;
    if (info.exec()) {
        while (info.next()) {
            // hidden is 0 for an ordinary column. With columns a and b where b is generated, only
            // "a" is selected, which matches the values that an INSERT without a column list
            // expects.
            if (info.value(1).toInt() == 0)
                columns << QoxSqlOperations::quotedName(info.value(0).toString());
            else
                generated = true;
        }
    }
    // If the lookup fails or finds nothing hidden, all columns are selected.
    if (!generated || columns.isEmpty())
        return selectAll(database, table);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String("SELECT ") + columns.join(QLatin1Char(',')) + QLatin1String(" FROM ")
                    + QoxSqlOperations::quotedName(table)))
        qWarning("QoxSql: cannot read table \"%s\": %s", qPrintable(table), qPrintable(query.lastError().text()));
    return query;
}

QSet<QString> shadowTables(const QSqlDatabase &database)
{
    // Stays empty when the lookup fails, and then writeSql() skips no table.
    QSet<QString> names;
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("SELECT name FROM pragma_table_list WHERE type = 'shadow'"))) {
        while (query.next())
            names.insert(query.value(0).toString());
    }
    return names;
}

bool finishFile(QFile &file, QTextStream *stream)
{
    // Both buffers are flushed before the error is asked for, because a full disk may show up just
    // when the last bytes are written.
    if (stream)
        stream->flush();
    file.flush();
    const bool ok = file.error() == QFileDevice::NoError && (!stream || stream->status() == QTextStream::Ok);
    if (!ok)
        qWarning("QoxSql: writing \"%s\" failed: %s", qPrintable(file.fileName()),
                 qPrintable(file.errorString()));
    file.close();
    return ok;
}

// Offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and values beyond U+10FFFF included); -1 when
// all are.
int invalidUtf8At(const QByteArray &bytes)
{
    // Each round takes one whole sequence: the lead byte gives its length and the range of the
    // second byte, and later bytes must be 80 to BF.
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // The second byte has a narrower range after four lead bytes: E0 80 and F0 80 would be
        // overlong forms, ED A0 would start the surrogates at U+D800, and F4 90 would pass
        // U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 80 to BF are continuation bytes and cannot lead, C0 and C1 could lead nothing but
        // overlong forms, and F5 upwards lies past U+10FFFF; these bytes end in the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        // The length is tested first, so that a sequence cut off at the end is not read past the
        // array. The offset returned is that of the lead byte, even when a later byte is the bad
        // one.
        if (i + length > n || data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

// The rest of a stream as UTF-8 bytes without a byte order mark. Text on a
// device is taken as bytes so that a byte that is not UTF-8 is refused,
// naming its line, rather than turned into U+FFFD; a string holds no bytes
// to check.
bool readUtf8(QTextStream &stream, QByteArray *bytes, QString *error)
{
    QIODevice *device = stream.string() ? nullptr : stream.device();
    if (!device) {
        *bytes = stream.readAll().toUtf8();
        return true;
    }
    // A sequential device such as a pipe cannot go back, so it is read from where it stands.
    if (!device->isSequential()) {
        // Drops what the stream may have buffered and reads on from where
        // the stream stands.
        const qint64 at = stream.pos();
        if (at >= 0)
            stream.seek(at);
    }
    *bytes = device->readAll();
    if (bytes->startsWith("\xEF\xBB\xBF"))
        bytes->remove(0, 3);
    const int bad = invalidUtf8At(*bytes);
    if (bad < 0)
        return true;
    *error = QStringLiteral("line %1: bytes that are not UTF-8 (the first at byte %2 of the line)")
                 .arg(bytes->left(bad).count('\n') + 1)
                 .arg(bad - bytes->lastIndexOf('\n', bad))
    ;
    // Cleared so that the caller holds no text that failed the check.
    bytes->clear();
    return false;
}

int lineAt(const QString &text, int position)
{
    return text.leftRef(position).count(QLatin1Char('\n')) + 1;
}

// Reads CSV text one character at a time and stores each row as soon as it ends. A section line
// names the table for the rows below it; prepare() empties that table and builds its INSERT,
// bindField() turns the collected text into a value, and endRow() binds and executes. A false
// result from one of them ends the run, with the reason kept for error().
class CsvImport
{
public:
    explicit CsvImport(const QSqlDatabase &database) : m_database(database) {}
    bool run(const QString &text, const QString &table);
    QString error() const { return m_error; }

private:
    bool prepare(const QString &table);
    bool bindField();
    bool endRow();
    void skipSpace();
    bool fail(const QString &message);

    QSqlDatabase m_database;
    QString m_text;
    // Index of the next character to take; error messages derive their line from it.
    int m_pos = 0;
    QString m_error;

    // True while m_insert, m_columns and m_textFlags belong to the current table; bindField()
    // refuses fields otherwise.
    bool m_ready = false;
    QString m_table;
    int m_columns = 0;
    QSqlQuery m_insert;
    QVector<bool> m_textFlags;
    // One slot per table column; an invalid value is bound as NULL.
    QVector<QVariant> m_values;

    QString m_field;
    int m_column = 0;
    // Tells NULL from empty text: it turns false at the first character or opening quote, so two
    // quotes with nothing between them are not NULL.
    bool m_fieldEmpty = true;
    // Quoted content stays text even if it looks like a number.
    bool m_hadQuotes = false;
};

bool CsvImport::fail(const QString &message)
{
    m_error = QStringLiteral("line %1: %2").arg(lineAt(m_text, m_pos)).arg(message);
    return false;
}

void CsvImport::skipSpace()
{
    // Passes line ends as well as blanks, so it also drops spaces at the start of a row; that is
    // why a value that begins with white space needs its quotes.
    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
}

bool CsvImport::prepare(const QString &table)
{
    // Stays false on each failure below, so no row can go on to the previous table.
    m_ready = false;
    m_table = table;
    // Counted with a bound name: the driver's record() would take a dot in
    // the name for a schema.
    QSqlQuery count(m_database);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"));
    count.addBindValue(table);
    m_columns = count.exec() && count.next() ? count.value(0).toInt() : 0;
    if (m_columns <= 0)
        return fail(QStringLiteral("table \"%1\" does not exist").arg(table));

    const QString name = QoxSqlOperations::quotedName(table);
    QSqlQuery clear(m_database);
    // The import replaces the table's content. The savepoint opened by readCsv() covers this
    // deletion too.
    if (!clear.exec(QLatin1String("DELETE FROM ") + name))
        return fail(QStringLiteral("cannot empty table \"%1\": %2").arg(table, clear.lastError().text()));

    // Three columns give VALUES(?,?,?), bound by position, so fields must come in the table's
    // column order.
    QStringList marks;
    for (int i = 0; i < m_columns; ++i)
        marks << QStringLiteral("?");
    m_insert = QSqlQuery(m_database);
    if (!m_insert.prepare(QLatin1String("INSERT INTO ") + name + QLatin1String(" VALUES(")
                          + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        return fail(QStringLiteral("cannot insert into \"%1\": %2").arg(table, m_insert.lastError().text()));

    // An unexecuted query: it lends its connection to stringInfo(), which then gives one flag per
    // column definition.
    QSqlQuery info(m_database);
    m_textFlags = QoxSqlOperations::stringInfo(info, table);
    m_values = QVector<QVariant>(m_columns);
    m_ready = true;
    return true;
}

bool CsvImport::bindField()
{
    if (!m_ready)
        return fail(QStringLiteral("row without a table section"));
    // m_column counts from 0: in a table of three columns the fourth field arrives with 3 and is
    // refused.
    if (m_column >= m_columns)
        return fail(QStringLiteral("more fields than table \"%1\" has columns (%2)").arg(m_table).arg(m_columns));
    // Nothing between two commas is NULL, two quotes are an empty text, a quoted 5 is the text
    // "5", and a bare 5 is the integer 5 unless the column is a text column.
    QVariant value;
    if (m_fieldEmpty)
        value = QVariant();
    else if (m_hadQuotes || hasTextFlag(m_textFlags, m_column))
        value = m_field.isEmpty() ? emptyText() : m_field;
    else
        value = csvNumberOrText(m_field);
    m_values[m_column] = value;
    // Reset for the next field. Quotes with nothing inside leave this text null, which is why the
    // empty case above asks for emptyText().
    m_field = QString();
    m_fieldEmpty = true;
    m_hadQuotes = false;
    return true;
}

bool CsvImport::endRow()
{
    // The last field of a row has no comma after it, so it is bound here.
    if (!bindField())
        return false;
    // Fields missing at the end of a row are NULL, not the previous row's.
    for (int i = 0; i < m_columns; ++i) {
        m_insert.bindValue(i, m_values.at(i));
        m_values[i] = QVariant();
    }
    m_column = 0;
    if (!m_insert.exec())
        return fail(QStringLiteral("row not stored in \"%1\": %2").arg(m_table, m_insert.lastError().text()));
    return true;
}

bool CsvImport::run(const QString &text, const QString &table)
{
    m_text = text;
    m_pos = 0;
    // With a table given, rows may start at once; without one a section line has to come first.
    if (!table.isEmpty() && !prepare(table))
        return false;
    // Blank lines before the first row are skipped like those after a row;
    // spaces that start the first line belong to its first field.
    skipSpace();
    // A line feed followed by " a" starts at the a, while " a" alone goes back to 0 and keeps its
    // space.
    if (!m_text.leftRef(m_pos).contains(QLatin1Char('\n'))
        && !m_text.leftRef(m_pos).contains(QLatin1Char('\r')))
        m_pos = 0;

    // An opening bracket starts a section only as the first character of a line; elsewhere it
    // belongs to the field.
    bool lineStart = true;
    bool inSection = false;
    bool inQuotes = false;
    QString section;
    const int n = m_text.size();
    while (m_pos < n) {
        const QChar c = m_text.at(m_pos++);
        if (inSection) {
            if (c == QLatin1Char(']')) {
                inSection = false;
                // The table is emptied at this point, so a section without rows leaves it empty.
                if (!prepare(section))
                    return false;
                // Moves past the line end after the bracket, which would otherwise count as a row
                // of its own and store NULLs.
                skipSpace();
                m_column = 0;
                m_fieldEmpty = true;
                lineStart = true;
            } else {
                section += c;
            }
            continue;
        }
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                m_field += c;
            } else if (m_pos < n && m_text.at(m_pos) == QLatin1Char('"')) {
                // Two quotes in a row stand for one: a""b inside quotes gives a"b. The second is
                // passed over, so it does not close the field.
                m_field += c;
                ++m_pos;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (lineStart && c == QLatin1Char('[')) {
            m_ready = false;
            section.clear();
            inSection = true;
            lineStart = false;
            continue;
        }
        lineStart = false;
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            m_fieldEmpty = false;
            m_hadQuotes = true;
        } else if (c == QLatin1Char(',')) {
            if (!bindField())
                return false;
            ++m_column;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // In a CR LF pair the carriage return ends the row and skipSpace() takes the line
            // feed, so the pair makes one row.
            if (!endRow())
                return false;
            skipSpace();
            lineStart = true;
        } else {
            m_field += c;
            m_fieldEmpty = false;
        }
    }
    // The text ended inside quotes, so the last value may be cut off and the import is refused.
    if (inQuotes)
        return fail(QStringLiteral("quoted field not closed"));
    if (inSection)
        return fail(QStringLiteral("section name not closed"));
    // The last row counts even without a line end.
    if (m_column > 0 || !m_fieldEmpty)
        return endRow();
    return true;
}

// A column as the schema describes it; createTables() turns it into a column definition.
struct XmlColumn
{
    QString name;
    QString type;
    bool primaryKey = false;
    bool autoIncrement = false;
    // True when the schema element has no minOccurs attribute, which the writer adds to columns
    // that are not required.
    bool notNull = false;
};

struct XmlTable
{
    QString name;
    QVector<XmlColumn> columns;
};

// Maps back what schemaTypeOf() wrote, except that a boolean becomes INTEGER with 1 and 0. An
// unknown type gives a null text, and the column is then created without a type.
QString sqlTypeOf(const QString &schemaType)
{
    if (schemaType == QLatin1String("xs:int") || schemaType == QLatin1String("xs:boolean"))
        return QStringLiteral("INTEGER");
    if (schemaType == QLatin1String("xs:double"))
        return QStringLiteral("REAL");
    if (schemaType == QLatin1String("xs:string"))
        return QStringLiteral("TEXT");
    if (schemaType == base64Type)
        return QStringLiteral("BLOB");
    return QString();
}

// Types outside this list give a null text, so the schema carries an empty type and the import
// declares none.
QString schemaTypeOf(QVariant::Type type)
{
    switch (type) {
    case QVariant::Bool:
        return QStringLiteral("xs:boolean");
    case QVariant::Int:
        return QStringLiteral("xs:int");
    case QVariant::Double:
        return QStringLiteral("xs:double");
    case QVariant::String:
        return QStringLiteral("xs:string");
    case QVariant::ByteArray:
        return base64Type;
    default:
        return QString();
    }
}

// Table and column names become element names; one that XML can't hold
// would make the document unreadable. A colon would make a name with a
// namespace prefix that the document does not declare.
bool isXmlName(const QString &name)
{
    if (name.contains(QLatin1Char(':')))
        return false;
    // Lets the XML parser judge the name by reading an empty element made from it: "2nd" fails,
    // since a name cannot start with a digit.
    QXmlStreamReader probe(QLatin1Char('<') + name + QLatin1String("/>"));
    probe.setNamespaceProcessing(false);
    // The error shows up while reading, so the probe is read to its end before it is asked.
    while (!probe.atEnd())
        probe.readNext();
    return !probe.hasError() && !name.isEmpty();
}

// Whether XML 1.0 can carry the text: no control characters other than tab,
// line feed and carriage return, no U+FFFE or U+FFFF, no unpaired surrogate.
bool isXmlText(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != 0x9 && c != 0xA && c != 0xD)
                return false;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            return false;
        } else if (QChar::isHighSurrogate(c)) {
            // U+1F600 is the pair D83D DE00: the high half is accepted with its partner, and the
            // index then steps over the partner.
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            // Paired low halves were stepped over above, so one met here stands alone.
            return false;
        }
    }
    return true;
}

// Turns the reader's tokens into tables and rows. Meaning comes from element name and depth: the
// root is at depth 1, and a start tag counts itself while an end tag does not, so a value opens at
// 3 and closes at 2. The schema has to come before the rows, as createTables() runs at its end and
// fills the table names that rows are matched against.
class XmlImport
{
public:
    explicit XmlImport(const QSqlDatabase &database) : m_database(database) {}
    void run(QoxXmlStreamReader &reader);

private:
    void createTables();
    void insertRow();
    void reportFailedRow(const QSqlQuery &query);

    QSqlDatabase m_database;
    QVector<XmlTable> m_definitions;
    XmlTable m_current;
    QString m_keyTable;
    // Schema type of each column, by table and column name, once the schema
    // is complete.
    QHash<QString, QHash<QString, QString>> m_types;
    // Keyed by statement text, because rows of one table that leave out different columns need
    // different statements.
    QHash<QString, QSqlQuery> m_inserts;
    QSet<QString> m_failedTables;

    QString m_rowTable;
    // Column name and text of each value, in document order, which is also the order of the
    // placeholders.
    QVector<QPair<QString, QString>> m_rowValues;
    bool m_inValue = false;
    QString m_valueName;
    QString m_valueText;
};

void XmlImport::run(QoxXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        const int depth = reader.depth();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name();
            // Below root, schema, element, complex type and choice, a table's element is at depth
            // 6; its columns lie three levels deeper, inside complex type and sequence.
            if (name == QLatin1String("xs:element") && depth == 6) {
                m_current = XmlTable();
                m_current.name = reader.attributeValue(QStringLiteral("name"));
            } else if (name == QLatin1String("xs:element") && depth == 9) {
                XmlColumn column;
                column.name = reader.attributeValue(QStringLiteral("name"));
                column.type = reader.attributeValue(QStringLiteral("type"));
                column.autoIncrement = reader.attributeValue(QStringLiteral("msdata:AutoIncrement")) == QLatin1String("true");
                column.notNull = !reader.attributes().hasAttribute(QStringLiteral("minOccurs"));
                m_current.columns.append(column);
            } else if (name == QLatin1String("xs:selector") && depth == 5) {
                // Cuts the leading ".//" that writeXml() puts before the name: ".//People" gives
                // "People".
                m_keyTable = reader.attributeValue(QStringLiteral("xpath")).mid(3);
            } else if (name == QLatin1String("xs:field") && depth == 5) {
                const QString key = reader.attributeValue(QStringLiteral("xpath"));
                // writeXml() puts the constraints after the table elements, so the definitions are
                // already complete here.
                for (XmlTable &table : m_definitions) {
                    if (table.name != m_keyTable)
                        continue;
                    for (XmlColumn &column : table.columns) {
                        if (column.name == key)
                            column.primaryKey = true;
                    }
                }
            } else if (depth == 2 && m_types.contains(name)) {
                // m_types is filled at the end of the schema, so an element that the schema does
                // not name as a table is passed over.
                m_rowTable = name;
                m_rowValues.clear();
            } else if (depth == 3 && !m_rowTable.isEmpty()) {
                m_inValue = true;
                m_valueName = name;
                m_valueText = emptyText();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Added up, since the reader may hand over a value in several pieces; the two tests
            // leave out the text of nested elements and the indentation between values.
            if (m_inValue && depth == 3)
                m_valueText += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString name = reader.name();
            if (m_inValue && depth == 2) {
                m_inValue = false;
                const QString value = m_valueText.trimmed();
                // An empty text element is an empty text; a missing element
                // is NULL. Other types have no empty value.
                const QString type = m_types.value(m_rowTable).value(m_valueName);
                if (type == base64Type) {
                    QString base64 = value;
                    // Base64 may be broken over lines; the white space goes before the strict
                    // decoding, which would take it as an error.
                    base64.remove(QRegularExpression(QStringLiteral("\\s+")));
                    const auto decoded = QByteArray::fromBase64Encoding(
                        base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    if (!decoded) {
                        // readXml() finds the error raised on the reader and returns without
                        // committing.
                        reader.raiseError(QStringLiteral("the value of \"%1\" is no base64 data").arg(m_valueName));
                        break;
                    }
                    m_rowValues.append(qMakePair(m_valueName, base64));
                } else if (!value.isEmpty() || type == QLatin1String("xs:string")) {
                    m_rowValues.append(qMakePair(m_valueName, value.isEmpty() ? emptyText() : value));
                }
            } else if (name == QLatin1String("xs:element") && depth == 5) {
                m_definitions.append(m_current);
            } else if (name == QLatin1String("xs:schema") && depth == 1) {
                // Done when the schema closes, because the keys stand after the table definitions
                // and have to go into CREATE TABLE.
                createTables();
            } else if (depth == 1 && !m_rowTable.isEmpty() && name == m_rowTable) {
                insertRow();
                m_rowTable.clear();
            }
            break;
        }
        default:
            break;
        }
    }
}

void XmlImport::createTables()
{
    for (const XmlTable &table : qAsConst(m_definitions)) {
        QStringList columns;
        // Entered before the table is created and kept if that fails, so its rows are still
        // recognised and a failure is reported.
        QHash<QString, QString> &types = m_types[table.name];
        for (const XmlColumn &column : table.columns) {
            // An auto-increment key becomes "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL. The
            // order matters: SQLite takes AUTOINCREMENT only after PRIMARY KEY.
            QStringList words{QoxSqlOperations::quotedName(column.name)};
            const QString sqlType = sqlTypeOf(column.type);
            if (!sqlType.isEmpty())
                words << sqlType;
            if (column.primaryKey)
                words << QStringLiteral("PRIMARY KEY");
            if (column.autoIncrement)
                words << QStringLiteral("AUTOINCREMENT");
            if (column.notNull)
                words << QStringLiteral("NOT NULL");
            columns << words.join(QLatin1Char(' '));
            types.insert(column.name, column.type);
        }
        QSqlQuery query(m_database);
        // A failure, such as a table that exists already, is reported but does not stop the
        // import; the rows are then tried against the table that is there.
        if (!query.exec(QLatin1String("CREATE TABLE ") + QoxSqlOperations::quotedName(table.name)
                        + QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1Char(')')))
            qWarning("QoxSql: XML import: table \"%s\" not created: %s", qPrintable(table.name),
                     qPrintable(query.lastError().text()));
    }
}

void XmlImport::insertRow()
{
    QStringList names;
    QStringList marks;
    for (const auto &value : qAsConst(m_rowValues)) {
        names << QoxSqlOperations::quotedName(value.first);
        marks << QStringLiteral("?");
    }
    const QString table = QoxSqlOperations::quotedName(m_rowTable);
    // Naming the columns leaves the absent ones to their default, which is NULL unless declared
    // otherwise. A row with no values needs DEFAULT VALUES, since SQLite accepts no empty column
    // list.
    const QString statement = names.isEmpty()
        ? QLatin1String("INSERT INTO ") + table + QLatin1String(" DEFAULT VALUES")
        : QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + names.join(QLatin1Char(','))
              + QLatin1String(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // Prepared once for each set of columns and reused for later rows with the same set.
    auto it = m_inserts.find(statement);
    if (it == m_inserts.end()) {
        QSqlQuery query(m_database);
        if (!query.prepare(statement)) {
            reportFailedRow(query);
            return;
        }
        it = m_inserts.insert(statement, query);
    }
    QSqlQuery &query = it.value();
    const QHash<QString, QString> types = m_types.value(m_rowTable);
    for (int i = 0; i < m_rowValues.size(); ++i) {
        // Values other than booleans and blobs are bound as text; the column's affinity converts
        // them, so "5" becomes the integer 5 in an INTEGER column.
        const QString &text = m_rowValues.at(i).second;
        const QString type = types.value(m_rowValues.at(i).first);
        if (type == QLatin1String("xs:boolean")) {
            query.bindValue(i, text == QLatin1String("true") ? 1 : 0);
        } else if (type == base64Type) {
            // Never a null array: an empty value is an empty blob, not NULL.
            QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
            if (bytes.isNull())
                bytes = QByteArray("");
            query.bindValue(i, bytes);
        } else
            query.bindValue(i, text);
    }
    // A refused row does not stop the import, which goes on with the next one.
    if (!query.exec())
        reportFailedRow(query);
}

void XmlImport::reportFailedRow(const QSqlQuery &query)
{
    // One report per table: a table that was not created fails every row.
    if (m_failedTables.contains(m_rowTable))
        return;
    m_failedTables.insert(m_rowTable);
    qWarning("QoxSql: XML import: row of \"%s\" not stored: %s", qPrintable(m_rowTable),
             qPrintable(query.lastError().text()));
}

// Connection settings that the XML import changes for speed and puts back.
class ImportSettings
{
public:
    // The old settings are read before they are changed. The object must be built while no
    // transaction is open, because SQLite does not change the journal mode or synchronous inside
    // one.
    explicit ImportSettings(const QSqlDatabase &database) : m_database(database)
    {
        m_journal = pragma(QStringLiteral("journal_mode")).toString();
        m_synchronous = pragma(QStringLiteral("synchronous"));
        m_countChanges = pragma(QStringLiteral("count_changes"));
        // MEMORY rather than OFF: with the journal off SQLite cannot roll back,
        // and a broken document must leave the database as it was.
        run(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        run(QStringLiteral("PRAGMA synchronous = OFF"));
        run(QStringLiteral("PRAGMA count_changes = OFF"));
        // Has no immediate effect on a database that already holds tables, and is not put back.
        run(QStringLiteral("PRAGMA page_size = 4096"));
    }

    ~ImportSettings()
    {
        // The mode is pasted into a statement, so a plain word such as delete is required; an
        // empty text, left by a failed lookup, restores nothing.
        static const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
        if (word.match(m_journal).hasMatch())
            run(QStringLiteral("PRAGMA journal_mode = ") + m_journal);
        // An invalid value means that the setting could not be read, so there is nothing to put
        // back.
        if (m_synchronous.isValid())
            run(QStringLiteral("PRAGMA synchronous = %1").arg(m_synchronous.toInt()));
        if (m_countChanges.isValid())
            run(QStringLiteral("PRAGMA count_changes = %1").arg(m_countChanges.toInt()));
    }

private:
    QVariant pragma(const QString &name)
    {
        QSqlQuery query(m_database);
        if (query.exec(QStringLiteral("PRAGMA ") + name) && query.next())
            return query.value(0);
        return QVariant();
    }

    void run(const QString &statement)
    {
        QSqlQuery query(m_database);
        query.exec(statement);
    }

    QSqlDatabase m_database;
    QString m_journal;
    QVariant m_synchronous;
    QVariant m_countChanges;
};

} // namespace

QString QoxSqlOperations::quotedName(const QString &name)
{
    QString quoted = name;
    // The name my"table becomes "my""table", so a quote in a name cannot end the identifier.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList QoxSqlOperations::dumpTables(const QSqlDatabase &database)
{
    // Asks for tables alone, so views do not enter the dumps.
    QStringList tables = database.tables(QSql::Tables);
    tables.removeAll(sequenceTable);
    return tables;
}

QVariant QoxSqlOperations::readValue(const QSqlDatabase &database, const QString &table,
                                     const QString &column, const QString &keyColumn,
                                     const QVariant &key)
{
    if (!database.isOpen())
        return QVariant();
    // Column references carry the table: SQLite reads a lone double-quoted
    // name that matches no column as a text literal.
    const QString from = quotedName(table);
    // For table t the statement reads SELECT "t"."c" FROM "t" WHERE "t"."k" = ?. A NULL key finds
    // no row, since a comparison with NULL is not true in SQL.
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // A missing table or column shows up here, as SQLite resolves names when it prepares a
    // statement.
    if (!query.prepare(QLatin1String("SELECT ") + from + QLatin1Char('.') + quotedName(column)
                       + QLatin1String(" FROM ") + from + QLatin1String(" WHERE ") + from
                       + QLatin1Char('.') + quotedName(keyColumn) + QLatin1String(" = ?")))
        return QVariant();
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

// Takes the column types from the CREATE statement rather than the result: CREATE TABLE t (id
// INTEGER, name VARCHAR(20)) gives the definitions id INTEGER and name VARCHAR(20) and the flags
// false, true. Flags are matched by position, so the query's columns are expected in the table's
// order.
QVector<bool> QoxSqlOperations::stringInfo(QSqlQuery &query, const QString &table)
{
    QString sql;
    if (const QSqlDriver *driver = query.driver()) {
        // A query of its own, so that the caller's query keeps its result.
        QSqlQuery lookup(driver->createResult());
        lookup.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
        lookup.addBindValue(table);
        if (lookup.exec() && lookup.next())
            sql = lookup.value(0).toString();
    }
    // Runs from the first opening to the last closing parenthesis, so that the one in VARCHAR(20)
    // does not end the list.
    const int open = sql.indexOf(QLatin1Char('('));
    const int close = sql.lastIndexOf(QLatin1Char(')'));
    const QString list = open >= 0 && close > open ? sql.mid(open + 1, close - open - 1) : QString();
    const QStringList definitions = list.split(QLatin1Char(','));

    // An unexecuted query has an empty record; the number of definitions takes its place.
    int count = query.record().count();
    if (count == 0)
        count = definitions.size();
    QVector<bool> flags(count, false);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (int i = 0; i < count && i < definitions.size(); ++i) {
        const QStringList words = definitions.at(i).trimmed().split(space, Qt::SkipEmptyParts);
        // A column without a declared type keeps false.
        if (words.size() < 2)
            continue;
        const QString &type = words.at(1);
        // The second word of the definition is compared by its start and without regard to case,
        // so varchar(20) and TEXT both count.
        flags[i] = type.leftRef(4).compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0
                   || type.leftRef(4).compare(QLatin1String("CHAR"), Qt::CaseInsensitive) == 0
                   || type.leftRef(7).compare(QLatin1String("VARCHAR"), Qt::CaseInsensitive) == 0;
    }
    return flags;
}

bool QoxSqlOperations::readSql(const QSqlDatabase &database, QTextStream &stream)
{
    stream.setCodec("UTF-8");
    QByteArray script;
    QString error;
    // Checked before the savepoint is opened, so bad bytes are refused without touching the
    // database.
    if (!readUtf8(stream, &script, &error)) {
        qWarning("QoxSql: SQL import stopped, nothing stored: %s", qPrintable(error));
        return false;
    }

    // A return before commit() leaves the savepoint uncommitted when it goes out of scope; the
    // messages below rely on that to undo the script's changes.
    QoxSqlSavepoint savepoint(database);
    if (!savepoint.isActive()) {
        qWarning("QoxSql: SQL import not started: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    QoxSqlScriptImport import(database);
    if (!import.run(script)) {
        qWarning("QoxSql: SQL import stopped, nothing stored: %s", qPrintable(import.error()));
        return false;
    }
    if (!savepoint.commit()) {
        qWarning("QoxSql: SQL import not stored: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    return true;
}

// The readers open files without text mode: Qt's text mode drops every
// carriage return, also those inside quoted values; the readers handle line
// ends themselves.
bool QoxSqlOperations::readSqlFile(const QSqlDatabase &database, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream stream(&file);
    return readSql(database, stream);
}

bool QoxSqlOperations::writeSql(const QSqlDatabase &database, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // Wraps the dump in one transaction, which also spares a script reader a commit for each
    // INSERT.
    stream << "BEGIN TRANSACTION;\n";
    const QStringList tables = dumpTables(database);
    const QSet<QString> shadows = shadowTables(database);
    for (const QString &table : tables) {
        // Creating a virtual table creates its shadow tables again, and its
        // rows fill them.
        if (shadows.contains(table))
            continue;
        stream << createStatement(database, table) << ";\n";
        // Generated columns are left out, as the INSERT lines carry no column list and SQLite
        // computes those columns itself.
        QSqlQuery rows = selectStored(database, table);
        writeQuerySql(table, rows, stream);
    }
    stream << "COMMIT;\n";
    // Writing is not checked line by line; the stream and the file remember an error, and it is
    // asked for here.
    return finishFile(file, &stream);
}

bool QoxSqlOperations::writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream)
{
    const QVector<bool> flags = stringInfo(query, table);
    const int columns = query.record().count();
    const QString head = QLatin1String("INSERT INTO ") + quotedName(table) + QLatin1String(" VALUES(");
    // Expects an executed query and writes from the row after its current position. A row gives,
    // for example, INSERT INTO "t" VALUES(1,'it''s',NULL);
    while (query.next()) {
        QString line = head;
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += sqlValue(query.value(i), hasTextFlag(flags, i));
        }
        line += QLatin1String(");\n");
        stream << line;
    }
    return true;
}

bool QoxSqlOperations::readCsv(const QSqlDatabase &database, QTextStream &stream, const QString &table)
{
    stream.setCodec("UTF-8");
    QByteArray bytes;
    QString error;
    if (!readUtf8(stream, &bytes, &error)) {
        qWarning("QoxSql: CSV import stopped, nothing stored: %s", qPrintable(error));
        return false;
    }
    const QString text = QString::fromUtf8(bytes);
    // Covers all sections: if a later one fails, the tables emptied and filled before it are not
    // committed either.
    QoxSqlSavepoint savepoint(database);
    if (!savepoint.isActive()) {
        qWarning("QoxSql: CSV import not started: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    CsvImport import(database);
    if (!import.run(text, table)) {
        qWarning("QoxSql: CSV import stopped, nothing stored: %s", qPrintable(import.error()));
        return false;
    }
    if (!savepoint.commit()) {
        qWarning("QoxSql: CSV import not stored: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    return true;
}

bool QoxSqlOperations::readCsvFile(const QSqlDatabase &database, const QString &fileName,
                                   const QString &table)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream stream(&file);
    const bool ok = readCsv(database, stream, table);
    file.close();
    return ok;
}

bool QoxSqlOperations::writeCsv(const QSqlDatabase &database, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QStringList tables = dumpTables(database);
    for (const QString &table : tables) {
        // The section line that CsvImport reads back. It carries the table's name but no column
        // names, so values are matched by position.
        stream << '[' << table << "]\n";
        QSqlQuery rows = selectAll(database, table);
        const QVector<bool> flags = stringInfo(rows, table);
        const int columns = rows.record().count();
        while (rows.next()) {
            QString line;
            for (int i = 0; i < columns; ++i) {
                if (i > 0)
                    line += QLatin1Char(',');
                line += csvValue(rows.value(i), hasTextFlag(flags, i));
            }
            line += QLatin1Char('\n');
            stream << line;
        }
        // A blank line separates the sections; the reader skips it.
        stream << '\n';
    }
    return finishFile(file, &stream);
}

QString QoxSqlOperations::toCsvValue(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("\"\"");
    // Matches what the reader would take as syntax: an opening bracket, a quote, a comma or a line
    // end, and white space at the start, which skipSpace() could drop. The text a,b is quoted,
    // while ab goes as it is.
    static const QRegularExpression special(QStringLiteral("[\\[\",\r\n]|^\\s"));
    if (special.match(value).hasMatch())
        return csvQuoted(value);
    return value;
}

bool QoxSqlOperations::readXml(const QSqlDatabase &database, const QString &fileName)
{
    QoxXmlStreamReader reader;
    if (!reader.open(fileName))
        return false;
    // Built before the savepoint, because the settings cannot change inside a transaction; as
    // locals are destroyed in reverse order, the savepoint ends before they are put back.
    ImportSettings settings(database);
    QoxSqlSavepoint savepoint(database);
    if (!savepoint.isActive()) {
        qWarning("QoxSql: XML import not started: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    XmlImport import(database);
    import.run(reader);
    // Errors of the document stop the import here; a table or row that the database refused was
    // just reported, and the rest is still committed.
    if (reader.hasError()) {
        qWarning("QoxSql: XML import of \"%s\" stopped at line %lld, nothing stored: %s",
                 qPrintable(fileName), reader.lineNumber(), qPrintable(reader.errorString()));
        reader.close();
        return false;
    }
    reader.close();
    if (!savepoint.commit()) {
        qWarning("QoxSql: XML import not stored: %s", qPrintable(savepoint.errorText()));
        return false;
    }
    return true;
}

bool QoxSqlOperations::writeXml(const QSqlDatabase &database, const QString &fileName)
{
    // The names of all tables and columns are checked before the file is opened, so a bad one is
    // found before writing starts.
    const QStringList tables = dumpTables(database);
    for (const QString &table : tables) {
        QStringList names{table};
        const QSqlRecord record = database.record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        for (const QString &name : qAsConst(names)) {
            if (!isXmlName(name)) {
                qWarning("QoxSql: \"%s\" is no XML name, table \"%s\" can't be written as XML",
                         qPrintable(name), qPrintable(table));
                return false;
            }
        }
    }

    // Written aside and put in place only when complete, so that a value XML
    // can't carry leaves no partial file (and an older file as it was).
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    // The indentation adds white space between elements, which the importer ignores.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("NewDataSet"));
    xml.writeStartElement(QStringLiteral("xs:schema"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("NewDataSet"));
    xml.writeAttribute(QStringLiteral("xmlns"), QString());
    xml.writeAttribute(QStringLiteral("xmlns:xs"), xsNamespace);
    xml.writeAttribute(QStringLiteral("xmlns:msdata"), msdataNamespace);
    xml.writeStartElement(QStringLiteral("xs:element"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("NewDataSet"));
    xml.writeAttribute(QStringLiteral("msdata:IsDataSet"), QStringLiteral("true"));
    xml.writeAttribute(QStringLiteral("msdata:UseCurrentLocale"), QStringLiteral("true"));
    xml.writeStartElement(QStringLiteral("xs:complexType"));
    xml.writeStartElement(QStringLiteral("xs:choice"));
    xml.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    // Two lists that run in parallel: the tables with a primary key and, at the same index, the
    // first column of that key.
    QStringList keyed;
    QStringList keyFields;
    for (const QString &table : tables) {
        xml.writeStartElement(QStringLiteral("xs:element"));
        xml.writeAttribute(QStringLiteral("name"), table);
        xml.writeStartElement(QStringLiteral("xs:complexType"));
        xml.writeStartElement(QStringLiteral("xs:sequence"));
        const QSqlRecord record = database.record(table);
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            xml.writeEmptyElement(QStringLiteral("xs:element"));
            xml.writeAttribute(QStringLiteral("name"), field.name());
            // The importer reads the AutoIncrement flag back and passes over the seed.
            if (field.isAutoValue()) {
                xml.writeAttribute(QStringLiteral("msdata:AutoIncrement"), QStringLiteral("true"));
                xml.writeAttribute(QStringLiteral("msdata:AutoIncrementSeed"), QStringLiteral("1"));
            }
            xml.writeAttribute(QStringLiteral("type"), schemaTypeOf(field.type()));
            // Leaving minOccurs out marks the column as NOT NULL for the importer.
            if (field.requiredStatus() != QSqlField::Required)
                xml.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        }
        xml.writeEndElement(); // xs:sequence
        xml.writeEndElement(); // xs:complexType
        xml.writeEndElement(); // xs:element
        const QSqlIndex key = database.primaryIndex(table);
        if (!key.isEmpty()) {
            keyed << table;
            keyFields << key.fieldName(0);
        }
    }
    xml.writeEndElement(); // xs:choice
    xml.writeEndElement(); // xs:complexType
    // Written after the complex type has been closed, as its siblings, which puts selector and
    // field at depth 5, where the importer looks for them.
    for (int i = 0; i < keyed.size(); ++i) {
        xml.writeStartElement(QStringLiteral("xs:unique"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Constraint1"));
        xml.writeAttribute(QStringLiteral("msdata:PrimaryKey"), QStringLiteral("true"));
        xml.writeEmptyElement(QStringLiteral("xs:selector"));
        xml.writeAttribute(QStringLiteral("xpath"), QLatin1String(".//") + keyed.at(i));
        xml.writeEmptyElement(QStringLiteral("xs:field"));
        xml.writeAttribute(QStringLiteral("xpath"), keyFields.at(i));
        xml.writeEndElement(); // xs:unique
    }
    xml.writeEndElement(); // xs:element
    xml.writeEndElement(); // xs:schema

    // Rows are written for tables with a primary key; a table without one appears in the schema
    // alone.
    for (const QString &table : qAsConst(keyed)) {
        // The table's record gives the declared column types and the query's record the order of
        // the values; the two are joined by column name.
        const QSqlRecord record = database.record(table);
        QSqlQuery rows = selectAll(database, table);
        const QSqlRecord columns = rows.record();
        QStringList names;
        QVector<QVariant::Type> types;
        for (int i = 0; i < columns.count(); ++i) {
            names << columns.fieldName(i);
            types << record.field(names.last()).type();
        }
        while (rows.next()) {
            xml.writeStartElement(table);
            for (int i = 0; i < names.size(); ++i) {
                const QVariant value = rows.value(i);
                // The driver gives an empty blob as a null array: the type
                // is asked first.
                const bool blob = value.userType() == QMetaType::QByteArray;
                // NULL is expressed by leaving the element out, and the importer then leaves the
                // column out of its INSERT.
                if (value.isNull() && !blob)
                    continue;
                const QString &name = names.at(i);
                QString text;
                if (blob) {
                    // Bytes go as base64, which only a BLOB column declares.
                    if (types.at(i) != QVariant::ByteArray) {
                        qWarning("QoxSql: column \"%s\" of table \"%s\" holds binary data but is no BLOB column, "
                                 "it can't be written as XML", qPrintable(name), qPrintable(table));
                        return false;
                    }
                    text = QString::fromLatin1(value.toByteArray().toBase64());
                } else if (types.at(i) == QVariant::Bool) {
                    // xs:boolean is "true" or "false"; the stored 1 or 0
                    // would not read back.
                    text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                } else {
                    text = value.toString();
                    // One such character ends the export, since an XML parser would refuse the
                    // whole document on reading.
                    if (!isXmlText(text)) {
                        qWarning("QoxSql: a value of column \"%s\" of table \"%s\" holds a control character "
                                 "that XML can't carry, the database can't be written as XML",
                                 qPrintable(name), qPrintable(table));
                        return false;
                    }
                }
                if (text.trimmed().isEmpty())
                    xml.writeEmptyElement(name);
                else
                    xml.writeTextElement(name, text);
            }
            xml.writeEndElement();
        }
    }
    xml.writeEndElement(); // NewDataSet
    xml.writeEndDocument();
    // The writer is asked first: after a failed write commit() is not called, so the incomplete
    // document does not replace the target.
    if (xml.hasError() || !file.commit()) {
        qWarning("QoxSql: writing \"%s\" failed: %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
