/*
 * Builds a small block catalog in memory and hands it to a model's Description. make() fills three
 * parts: a compressed map of the block types, an SQLite file image with tables for a few of them,
 * and the texts and lists in German and English. The map grows from the inside out, from row()
 * through rowClass() to block(). A TextIdent is a position in the text lists, so both languages
 * must keep the same order and length.
 */
#include "testcatalog.h"

#include "description.h"
#include "projectmodel.h"

#include <QDataStream>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantMap>

namespace {

// textId 5, for example, stands for "Ausgang y" and "Output y". ValueDefault is entered only if a
// default is given, so a row without one lacks the key altogether.
QVariantMap row(const QString &name, const QString &cls, const QString &type, int textId,
                const QVariant &defaultValue = QVariant())
{
    QVariantMap map;
    map.insert(QStringLiteral("Name"), name);
    map.insert(QStringLiteral("DataClass"), cls);
    map.insert(QStringLiteral("DataType"), type);
    map.insert(QStringLiteral("TextIdent"), qlonglong(textId));
    if (defaultValue.isValid())
        map.insert(QStringLiteral("ValueDefault"), defaultValue);
    return map;
}

// Works on its own copy of the row, so the x and y rows shared by several blocks stay without an
// ID.
QVariantMap withId(QVariantMap row, int id)
{
    row.insert(QStringLiteral("ID"), qlonglong(id));
    return row;
}

QVariantMap rowClass(const QList<QVariantMap> &rows)
{
    QVariantList list;
    QVariantMap index;
    for (const QVariantMap &r : rows) {
        // The size before the append is the row's position. A repeated name keeps both rows in the
        // list, but the index points to the last: for ADD, x leads to 2, the bool pin, and not to
        // 0.
        index.insert(r.value(QStringLiteral("Name")).toString(), list.size());
        list.append(r);
    }
    QVariantMap map;
    map.insert(QStringLiteral("list"), list);
    map.insert(QStringLiteral("index"), index);
    return map;
}

QVariantMap block(int type, const QString &name, const QList<QVariantMap> &inputs,
                  const QList<QVariantMap> &outputs, const QList<QVariantMap> &parameters,
                  const QList<QVariantMap> &signalRows = {})
{
    // Each class key is written even if it has no rows, then with an empty list and an empty
    // index.
    QVariantMap map;
    map.insert(QStringLiteral("Type"), type);
    map.insert(QStringLiteral("Name"), name);
    map.insert(QStringLiteral("ToolText"), name.toLower());
    map.insert(QStringLiteral("Input"), rowClass(inputs));
    map.insert(QStringLiteral("Output"), rowClass(outputs));
    map.insert(QStringLiteral("Parameter"), rowClass(parameters));
    map.insert(QStringLiteral("Signal"), rowClass(signalRows));
    map.insert(QStringLiteral("PinCount"), QVariantMap());
    return map;
}

} // namespace

TestCatalog TestCatalog::make()
{
    TestCatalog catalog;
    catalog.textsGerman = QStringList{"NULL", "aus", "ein", "Wert", "Modus", "Ausgang y", "Eingang x"};
    catalog.textsEnglish = QStringList{"NULL", "off", "on", "Value", "Mode", "Output y", "Input x"};

    QVariantMap mode = row("mode", "parameter", "enum", 4, "0");
    mode.insert("EnumName", "EnumOffOn");
    QVariantMap off{{"Value", qlonglong(0)}, {"ValueName", "OFF"}, {"TextIdent", qlonglong(1)}};
    QVariantMap on{{"Value", qlonglong(1)}, {"ValueName", "ON"}, {"TextIdent", qlonglong(2)}};
    mode.insert("EnumMap", QVariantList{off, on});
    QVariantMap value = row("value", "parameter", "float", 3, "1.000");
    value.insert("ValueMin", "-10");
    value.insert("ValueMax", "10");
    value.insert("Decimals", qlonglong(3));

    const QVariantMap y = row("y", "output", "float", 5);
    const QVariantMap yBool = row("y", "output", "bool", 5);
    const QVariantMap x = row("x", "input", "float", 6);
    const QVariantMap xBool = row("x", "input", "bool", 6);

    // The IDs given to ADD's pins match the rows of TableMain below: x is 1, x2 is 2, the bool x
    // is 3 and y is 4. Change both places together.
    QVariantList blocks{
        block(135, "ACONST", {}, {y}, {row("head", "parameter", "header", 3), value, mode}),
        block(136, "DCONST", {}, {yBool}, {}),
        block(200, "ADD", {withId(x, 1), withId(row("x2", "input", "float", 6), 2), withId(xBool, 3)},
              {withId(y, 4)}, {}),
        block(901, "AINPB", {}, {y}, {}),
        block(902, "DINPB", {}, {yBool}, {}),
        block(903, "AOUTB", {x}, {}, {}),
        block(904, "DOUTB", {xBool}, {}, {}),
        block(905, "AOUTC", {x}, {}, {}),
        block(906, "DOUTC", {xBool}, {}, {}),
        block(907, "AINPC", {}, {y}, {}),
        block(908, "DINPC", {}, {yBool}, {}),
        block(909, "AINPH", {x}, {}, {}, {row("value", "signal", "float", 3)}),
        block(991, "COMMENT", {}, {}, {row("text", "parameter", "text", 3)}),
    };
    QVariantMap index;
    // Maps the type number, as text, to its place in the list: "135" to 0, "200" to 2.
    for (int i = 0; i < blocks.size(); ++i)
        index.insert(QString::number(blocks.at(i).toMap().value("Type").toInt()), i);
    QVariantMap top{{"list", blocks}, {"index", index}};
    QByteArray plain;
    QDataStream out(&plain, QIODevice::WriteOnly);
    // The stream version determines the byte layout of the serialized map, so it has to agree with
    // the version used for reading it.
    out.setVersion(QDataStream::Qt_4_8);
    out << top;
    catalog.map = qCompress(plain);

    QTemporaryDir dir;
    const QString path = dir.filePath("catalog.sqlite");
    {
        // The inner scope destroys the query and the database handle before removeDatabase is
        // called, since Qt warns about a connection still in use otherwise. The connection's own
        // name keeps it apart from the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "testcatalog");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE TableFunctionblock (ID INTEGER PRIMARY KEY, Type INTEGER, Name TEXT, "
               "ToolText TEXT, Count INTEGER)");
        // Count is the instance limit: 1 for DCONST, NULL for the types without one.
        q.exec("INSERT INTO TableFunctionblock (Type, Name, ToolText, Count) VALUES "
               "(135, 'ACONST', 'aconst', NULL), (136, 'DCONST', 'dconst', 1), (200, 'ADD', 'add', NULL)");
        q.exec("CREATE TABLE TableMain (ID INTEGER PRIMARY KEY, Functionblock TEXT, Name TEXT, "
               "DataClass TEXT, DataType TEXT, ToolText TEXT)");
        q.exec("INSERT INTO TableMain VALUES (1, 'ADD', 'x', 'input', 'float', 'Eingang x'), "
               "(2, 'ADD', 'x2', 'input', 'float', 'Eingang x'), (3, 'ADD', 'x', 'input', 'bool', 'Eingang x'), "
               "(4, 'ADD', 'y', 'output', 'float', 'Ausgang y')");
        db.close();
    }
    QSqlDatabase::removeDatabase("testcatalog");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The bytes are copied out here because the temporary folder and the file in it vanish when
    // the function returns.
    catalog.database = file.readAll();

    catalog.listGerman = QStringList{"LIB|BlocksTest||", "TEST|Test", "135|ACONST|Analogkonstante", "END"};
    catalog.listEnglish = QStringList{"LIB|BlocksTest||", "TEST|Test", "135|ACONST|Analog constant", "END"};
    return catalog;
}

void TestCatalog::install(ProjectModel &model)
{
    const TestCatalog c = make();
    model.description()->addCatalog("BlocksTest", c.map, c.database, c.textsGerman, c.textsEnglish,
                                    c.listGerman, c.listEnglish);
}
