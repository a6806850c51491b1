#include "catalogproducts.h"

#include "catalog.h"

#include "containerfile.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

struct TextEntry
{
    QString source;
    QString disambiguation;
    CatalogEnglish english;
    int line = 0; // the catalog line the text comes from
};

struct ListLine
{
    QString format; // "COMM|%1"; no title: a literal line
    QString title;
    bool hasTitle = false;
};

class Reader
{
public:
    explicit Reader(QSqlDatabase db) : m_db(db) {}

    bool select(const QString &sql, const QVariantList &bind, QList<QSqlRecord> *out)
    {
        QSqlQuery query(m_db);
        query.prepare(sql);
        for (const QVariant &v : bind)
            query.addBindValue(v);
        if (!query.exec()) {
            m_error = query.lastError().text() + QStringLiteral(" in ") + sql;
            return false;
        }
        while (query.next())
            out->append(query.record());
        return true;
    }
    QString error() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

// The storage class decides the type a reader sees: integers as LongLong, text as strings.
QVariant cellValue(const QVariant &v)
{
    if (v.type() == QVariant::LongLong || v.type() == QVariant::Int || v.type() == QVariant::ULongLong)
        return QVariant(qlonglong(v.toLongLong()));
    return QVariant(v.toString());
}

QVariantMap rowMap(const QSqlRecord &record)
{
    QVariantMap map;
    for (int i = 0; i < record.count(); ++i)
        if (!record.isNull(i))
            map.insert(record.fieldName(i), cellValue(record.value(i)));
    return map;
}

QString cppString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString xmlText(QString text)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

bool writeFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

bool readTexts(Reader &reader, const Catalog &catalog, QList<TextEntry> *texts, QString *error)
{
    QHash<QString, CatalogEnglish> english;
    QHash<QString, int> lines;
    for (const CatalogEnum &e : catalog.enums) {
        for (const CatalogEnumValue &v : e.values) {
            english.insert(Catalog::enumKey(e.name, v.value), v.english);
            lines.insert(Catalog::enumKey(e.name, v.value), v.line);
        }
    }
    for (const CatalogRow &r : catalog.rows) {
        english.insert(Catalog::rowKey(r.dataClass, r.block, r.name), r.english);
        lines.insert(Catalog::rowKey(r.dataClass, r.block, r.name), r.line);
    }

    TextEntry null;
    null.source = QStringLiteral("NULL");
    null.english = catalog.nullEnglish;
    texts->append(null);

    QList<QSqlRecord> enums;
    QList<QSqlRecord> rows;
    if (!reader.select(QStringLiteral("SELECT EnumName, Value, ValueName, ToolText, TextIdent FROM TableEnum"
                                      " ORDER BY TextIdent"),
                       {}, &enums)
        || !reader.select(QStringLiteral("SELECT DataClass, Functionblock, Name, ToolText, TextIdent FROM TableMain"
                                         " ORDER BY TextIdent"),
                          {}, &rows)) {
        *error = reader.error();
        return false;
    }
    for (const QSqlRecord &r : enums) {
        TextEntry t;
        t.source = r.value(3).toString();
        t.disambiguation = QStringLiteral("enum %1 %2=%3")
                               .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
        t.english = english.value(Catalog::enumKey(r.value(0).toString(), r.value(1).toLongLong()));
        t.line = lines.value(Catalog::enumKey(r.value(0).toString(), r.value(1).toLongLong()));
        if (r.value(4).toInt() != texts->size()) {
            *error = QStringLiteral("text identifiers have a gap at %1").arg(texts->size());
            return false;
        }
        texts->append(t);
    }
    for (const QSqlRecord &r : rows) {
        TextEntry t;
        t.source = r.isNull(3) ? QString() : r.value(3).toString();
        t.disambiguation = QStringLiteral("%1 %2 %3")
                               .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
        const QString key = Catalog::rowKey(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
        t.english = english.value(key);
        t.line = lines.value(key);
        if (r.value(4).toInt() != texts->size()) {
            *error = QStringLiteral("text identifiers have a gap at %1").arg(texts->size());
            return false;
        }
        texts->append(t);
    }
    return true;
}

bool readLibraryList(Reader &reader, QList<ListLine> *lines, QString *error)
{
    QList<QSqlRecord> root;
    QList<QSqlRecord> groups;
    if (!reader.select(QStringLiteral("SELECT ToolText FROM TableLibrary WHERE Name = 'ROOT' AND Parent IS NULL"), {},
                       &root)
        || !reader.select(QStringLiteral("SELECT Name, ToolText FROM TableLibrary WHERE Parent = 'LIBRARY'"
                                         " ORDER BY Sort"),
                          {}, &groups)) {
        *error = reader.error();
        return false;
    }
    if (root.size() != 1) {
        *error = QStringLiteral("the tree needs exactly one ROOT");
        return false;
    }
    lines->append({QStringLiteral("LIB|%1||").arg(root.first().value(0).toString()), QString(), false});
    for (const QSqlRecord &g : qAsConst(groups)) {
        lines->append({g.value(0).toString() + QStringLiteral("|%1"), g.value(1).toString(), true});
        QList<QSqlRecord> nodes;
        if (!reader.select(QStringLiteral("SELECT FunctionblockType, Functionblock, ToolText FROM TableLibrary"
                                          " WHERE Parent = ? AND Name IS NULL ORDER BY Sort"),
                           {g.value(0)}, &nodes)) {
            *error = reader.error();
            return false;
        }
        for (const QSqlRecord &n : qAsConst(nodes))
            lines->append({QStringLiteral("%1|%2|%3").arg(n.value(0).toString(), n.value(1).toString(),
                                                          QStringLiteral("%1")),
                           n.value(2).toString(), true});
        lines->append({QStringLiteral("END"), QString(), false});
    }
    return true;
}

bool buildMap(Reader &reader, QByteArray *out, QString *error)
{
    static const QList<QPair<QString, QString>> classes = {
        {QStringLiteral("input"), QStringLiteral("Input")},
        {QStringLiteral("output"), QStringLiteral("Output")},
        {QStringLiteral("parameter"), QStringLiteral("Parameter")},
        {QStringLiteral("signal"), QStringLiteral("Signal")},
    };
    QList<QSqlRecord> blocks;
    if (!reader.select(QStringLiteral("SELECT Type, Name, ToolText FROM TableFunctionblock ORDER BY Type"), {},
                       &blocks)) {
        *error = reader.error();
        return false;
    }
    QVariantList list;
    QVariantMap index;
    for (const QSqlRecord &b : qAsConst(blocks)) {
        QVariantMap block;
        block.insert(QStringLiteral("Type"), b.value(0).toInt());
        block.insert(QStringLiteral("Name"), b.value(1).toString());
        block.insert(QStringLiteral("ToolText"), b.value(2).toString());
        QHash<QString, int> pins;
        for (const auto &cls : classes) {
            QList<QSqlRecord> rows;
            if (!reader.select(QStringLiteral("SELECT * FROM TableMain WHERE Functionblock = ? AND DataClass = ?"
                                              " ORDER BY Sort"),
                               {b.value(1), cls.first}, &rows)) {
                *error = reader.error();
                return false;
            }
            QVariantList rowList;
            QVariantMap rowIndex;
            for (const QSqlRecord &r : qAsConst(rows)) {
                QVariantMap row = rowMap(r);
                if (!r.isNull(QStringLiteral("EnumName"))) {
                    QList<QSqlRecord> values;
                    if (!reader.select(QStringLiteral("SELECT ID, EnumName, Value, ValueName, ToolText, TextIdent"
                                                      " FROM TableEnum WHERE EnumName = ? ORDER BY ID"),
                                       {r.value(QStringLiteral("EnumName"))}, &values)) {
                        *error = reader.error();
                        return false;
                    }
                    QVariantList enumMap;
                    for (const QSqlRecord &v : qAsConst(values))
                        enumMap.append(rowMap(v));
                    row.insert(QStringLiteral("EnumMap"), enumMap);
                }
                const QString name = r.value(QStringLiteral("Name")).toString();
                rowIndex.insert(name, rowList.size());
                rowList.append(row);
                if (cls.first == QLatin1String("input") || cls.first == QLatin1String("output")) {
                    const bool isBool = r.value(QStringLiteral("DataType")).toString() == QLatin1String("bool");
                    pins[cls.second + (isBool ? QStringLiteral("Bool") : QStringLiteral("Float"))] += 1;
                }
            }
            QVariantMap classMap;
            classMap.insert(QStringLiteral("list"), rowList);
            classMap.insert(QStringLiteral("index"), rowIndex);
            block.insert(cls.second, classMap);
        }
        QVariantMap pinCount;
        for (auto it = pins.constBegin(); it != pins.constEnd(); ++it)
            pinCount.insert(it.key(), it.value());
        block.insert(QStringLiteral("PinCount"), pinCount);
        index.insert(QString::number(b.value(0).toLongLong()), list.size());
        list.append(block);
    }
    QVariantMap top;
    top.insert(QStringLiteral("list"), list);
    top.insert(QStringLiteral("index"), index);

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8); // the map's stored form
    stream << top;
    *out = qCompress(bytes);
    return true;
}

QByteArray retranslateSource(const Catalog &catalog, const QList<TextEntry> &texts, const QList<ListLine> &lines)
{
    QString s;
    QTextStream out(&s);
    out << "// Generated from " << catalog.library << ".catalog by the catalog tool; do not edit.\n"
        << "#include \"textlib.h\"\n\n"
        << "QString TextLib::library()\n{\n    return QStringLiteral(" << cppString(catalog.library) << ");\n}\n\n"
        << "void TextLib::retranslate(const QString &language)\n{\n"
        << "    selectLanguage(language);\n\n"
        << "    QStringList texts;\n    texts.reserve(" << texts.size() << ");\n";
    for (const TextEntry &t : texts)
        out << "    texts << tr(" << cppString(t.source) << ", " << cppString(t.disambiguation) << ");\n";
    out << "    m_texts = texts;\n\n    QStringList list;\n";
    for (const ListLine &l : lines) {
        if (l.hasTitle)
            out << "    list << QStringLiteral(" << cppString(l.format) << ").arg(tr(" << cppString(l.title)
                << "));\n";
        else
            out << "    list << QStringLiteral(" << cppString(l.format) << ");\n";
    }
    out << "    m_libraryList = list;\n}\n";
    out.flush();
    return s.toUtf8();
}

bool translationSource(const Catalog &catalog, const QList<TextEntry> &texts, QByteArray *out, QString *error)
{
    QString s;
    QTextStream ts(&s);
    ts << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
       << "<TS version=\"2.1\" language=\"en\" sourcelanguage=\"de\">\n<context>\n    <name>TextLib</name>\n";
    auto message = [&](const QString &source, const QString &comment, const CatalogEnglish &english) {
        ts << "    <message>\n        <source>" << xmlText(source) << "</source>\n";
        if (!comment.isEmpty())
            ts << "        <comment>" << xmlText(comment) << "</comment>\n";
        if (english.text.isEmpty())
            ts << "        <translation type=\"unfinished\"></translation>\n";
        else
            ts << "        <translation>" << xmlText(english.text) << "</translation>\n";
        ts << "    </message>\n";
    };
    for (const TextEntry &t : texts)
        if (t.english.present && !t.source.isEmpty())
            message(t.source, t.disambiguation, t.english);

    // Titles pass through tr() without disambiguation: one entry per German title.
    QHash<QString, CatalogEnglish> titles;
    QStringList order;
    auto addTitle = [&](const QString &title, const CatalogEnglish &english) {
        if (!english.present)
            return true;
        if (titles.contains(title)) {
            if (titles.value(title).text != english.text) {
                *error = QStringLiteral("line %1: title \"%2\" has two English texts (the other is line %3)")
                             .arg(english.line)
                             .arg(title)
                             .arg(titles.value(title).line);
                return false;
            }
            return true;
        }
        titles.insert(title, english);
        order.append(title);
        return true;
    };
    for (const CatalogGroup &g : catalog.groups) {
        if (!addTitle(g.title, g.english))
            return false;
        for (const QString &name : g.blocks) {
            const CatalogBlock *b = catalog.block(name);
            if (!addTitle(b->title, b->english))
                return false;
        }
    }
    for (const QString &title : qAsConst(order))
        message(title, QString(), titles.value(title));

    // lrelease stores the first entry of a source without its disambiguation
    // unless the catalogue holds that source with an empty one; Qt's look-up
    // would then translate every other row of the same text as well. A text
    // that stays German somewhere therefore gets an empty entry of its own.
    QHash<QString, int> keepGerman; // source -> a line where it stays German
    auto untranslated = [](const CatalogEnglish &e) { return !e.present || e.text.isEmpty(); };
    for (int i = 1; i < texts.size(); ++i)
        if (!texts.at(i).source.isEmpty() && untranslated(texts.at(i).english) && !keepGerman.contains(texts.at(i).source))
            keepGerman.insert(texts.at(i).source, texts.at(i).line);
    for (const CatalogGroup &g : catalog.groups) {
        if (untranslated(g.english) && !keepGerman.contains(g.title))
            keepGerman.insert(g.title, g.line);
        for (const QString &name : g.blocks) {
            const CatalogBlock *b = catalog.block(name);
            if (untranslated(b->english) && !keepGerman.contains(b->title))
                keepGerman.insert(b->title, b->line);
        }
    }
    QStringList sorted = keepGerman.keys();
    sorted.sort();
    for (const QString &source : qAsConst(sorted)) {
        if (titles.contains(source)) {
            if (!titles.value(source).text.isEmpty()) {
                *error = QStringLiteral("line %1: \"%2\" stays German here but is a translated title in line %3")
                             .arg(keepGerman.value(source))
                             .arg(source)
                             .arg(titles.value(source).line);
                return false;
            }
            continue; // the title's own entry is empty already
        }
        if (source == QLatin1String("NULL"))
            continue;
        message(source, QString(), CatalogEnglish());
    }
    ts << "</context>\n</TS>\n";
    ts.flush();
    *out = s.toUtf8();
    return true;
}

} // namespace

bool CatalogProducts::write(const Catalog &catalog, const QString &databaseFile, const QString &outputDir,
                            QString *error)
{
    const QString connection = QStringLiteral("products");
    QList<TextEntry> texts;
    QList<ListLine> lines;
    QByteArray map;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            Reader reader(db);
            ok = readTexts(reader, catalog, &texts, error) && readLibraryList(reader, &lines, error)
                && buildMap(reader, &map, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false;

    QByteArray ts;
    if (!translationSource(catalog, texts, &ts, error))
        return false;
    const QDir dir(outputDir);
    return writeFile(dir.filePath(catalog.library + QStringLiteral(".dat")), map, error)
        && writeFile(dir.filePath(catalog.library + QStringLiteral("_retranslate.cpp")),
                     retranslateSource(catalog, texts, lines), error)
        && writeFile(dir.filePath(catalog.library + QStringLiteral("Text_en.ts")), ts, error);
}

namespace {

QByteArray jsonList(const QStringList &list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

QString englishOf(const QString &german, const CatalogEnglish &english)
{
    return english.present && !english.text.isEmpty() ? english.text : german;
}

} // namespace

bool CatalogProducts::writeContainer(const Catalog &catalog, const QString &databaseFile,
                                     const QString &containerFile, QString *error)
{
    const QString connection = QStringLiteral("container");
    QList<TextEntry> texts;
    QList<ListLine> lines;
    QByteArray map;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            Reader reader(db);
            ok = readTexts(reader, catalog, &texts, error) && readLibraryList(reader, &lines, error)
                && buildMap(reader, &map, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false;

    QFile database(databaseFile);
    if (!database.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(databaseFile);
        return false;
    }
    const QByteArray databaseBytes = database.readAll();

    QStringList german;
    QStringList english;
    for (const TextEntry &t : qAsConst(texts)) {
        german.append(t.source);
        english.append(englishOf(t.source, t.english));
    }
    QHash<QString, QString> titles;
    for (const CatalogGroup &g : catalog.groups) {
        titles.insert(g.title, englishOf(g.title, g.english));
        for (const QString &name : g.blocks)
            if (const CatalogBlock *b = catalog.block(name))
                titles.insert(b->title, englishOf(b->title, b->english));
    }
    QStringList listGerman;
    QStringList listEnglish;
    for (const ListLine &l : qAsConst(lines)) {
        listGerman.append(l.hasTitle ? l.format.arg(l.title) : l.format);
        listEnglish.append(l.hasTitle ? l.format.arg(titles.value(l.title, l.title)) : l.format);
    }

    const QString temporary = containerFile + QStringLiteral(".part");
    QFile::remove(temporary);
    {
        ContainerFile container(temporary);
        if (!container.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write %1").arg(containerFile);
            return false;
        }
        const QList<QPair<QString, QByteArray>> elements = {
            {QStringLiteral("Library"), catalog.library.toUtf8()},
            {QStringLiteral("Map"), map},
            {QStringLiteral("Database"), databaseBytes},
            {QStringLiteral("TextsGerman"), jsonList(german)},
            {QStringLiteral("TextsEnglish"), jsonList(english)},
            {QStringLiteral("ListGerman"), jsonList(listGerman)},
            {QStringLiteral("ListEnglish"), jsonList(listEnglish)},
        };
        for (const auto &element : elements) {
            if (!container.openElement(element.first)
                || container.writeElement(element.second) != element.second.size()) {
                *error = QStringLiteral("cannot write %1").arg(containerFile);
                container.close();
                QFile::remove(temporary);
                return false;
            }
            container.closeElement();
        }
        container.close();
    }
    QFile::remove(containerFile);
    if (!QFile::rename(temporary, containerFile)) {
        *error = QStringLiteral("cannot write %1").arg(containerFile);
        QFile::remove(temporary);
        return false;
    }
    return true;
}
