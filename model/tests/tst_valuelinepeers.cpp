/*
 * Compares two separate readings of the core block catalogs: the value lines and enum ranges the
 * model builds, and the rows the external sqlite3 program selects from the same database image.
 * For each loaded database the test writes the image to a temporary file, queries it and reduces
 * both sides to lists of keys, with headers marked "|h". The helpers keep input of an unexpected
 * form as marker entries, so that a check fails and shows the text concerned.
 */
#include "zebtest.h"

#include "corecatalogs.h"
#include "description.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Rows of a query as sqlite3 prints them ("a|b|c").
QStringList sqlite(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(ZebTest::requireProgram(QStringLiteral("sqlite3")),
                  {QStringLiteral("-batch"), QStringLiteral("-bail"), file, sql});
    // A timeout of 30 seconds or a nonzero exit code gives one row with the error text instead of
    // an empty list, so a failed query cannot pass for a catalog without rows.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()))};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "key" or "key|h" per row, in the catalog's order, by type.
QMap<int, QStringList> catalogKeys(const QString &file, const QString &dataClass)
{
    QMap<int, QStringList> keys;
    // The comparison with 'header' prints as 1 or 0, so a row "991|width|0" is stored as "width"
    // under 991, and with a 1 at its end it would be "width|h". Ordering by Sort within a type
    // matters because the test compares whole lists in order.
    const QStringList rows = sqlite(file, QStringLiteral(
        "SELECT f.Type, m.Name, m.DataType = 'header' FROM TableMain m JOIN TableFunctionblock f"
        " ON m.Functionblock = f.Name WHERE m.DataClass = '%1' ORDER BY f.Type, m.Sort").arg(dataClass));
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        // Type -1 collects the rows that do not split into three fields. The test requires that
        // this key is absent before it compares anything.
        if (f.size() != 3)
            keys[-1].append(row);
        else
            keys[f.at(0).toInt()].append(f.at(2) == QLatin1String("1") ? f.at(1) + QStringLiteral("|h") : f.at(1));
    }
    return keys;
}

// Reduces a value line to its key and checks its form on the way. A line has six fields, the key
// in field 0 and the kind in field 2. The kind is "h" for a header, otherwise the prefix followed
// by the key: with prefix "p#" the key "width" needs "p#width". Anything else becomes a marker
// holding the whole line.
QStringList linesAsKeys(const QStringList &lines, const QString &prefix)
{
    QStringList keys;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() != 6)
            keys.append(QStringLiteral("<%1 fields: %2>").arg(f.size()).arg(line));
        else if (f.at(2) == QLatin1String("h"))
            keys.append(f.at(0) + QStringLiteral("|h"));
        else if (f.at(2) != prefix + f.at(0))
            keys.append(QStringLiteral("<kind %1: %2>").arg(f.at(2), line));
        else
            keys.append(f.at(0));
    }
    return keys;
}

} // namespace

// sqlite3 reads every core catalog's database and checks the value lines of
// each of its types against the catalog rows.
class TestValueLinePeers : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowTheCatalogs()
    {
        Simulation host;
        const QStringList libraries = coreCatalogLibraries();
        // A smaller number returned stops the test here, so the loop below cannot quietly cover
        // fewer libraries.
        QCOMPARE(host.loadTextLibraries(libraries, QStringLiteral(ZEB_PLUGIN_DIR)), libraries.size());
        ProjectModel model(&host);
        Description *d = model.description();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int checkedEnums = 0;
        for (int library = 0; library < host.databaseCount(); ++library) {
            const QString file = dir.filePath(QStringLiteral("%1.sqlite").arg(library));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(host.database(library)), qint64(host.database(library).size()));
            // Closing flushes the buffered bytes, which must be on disk before the sqlite3 process
            // opens the file by name.
            out.close();
            const QMap<int, QStringList> parameters = catalogKeys(file, QStringLiteral("parameter"));
            const QMap<int, QStringList> signalKeys = catalogKeys(file, QStringLiteral("signal"));
            const QMap<int, QStringList> outputKeys = catalogKeys(file, QStringLiteral("output"));
            QVERIFY2(!parameters.contains(-1), qPrintable(parameters.value(-1).join('\n')));
            QVERIFY2(!signalKeys.contains(-1), qPrintable(signalKeys.value(-1).join('\n')));
            QVERIFY2(!outputKeys.contains(-1), qPrintable(outputKeys.value(-1).join('\n')));
            const QStringList types = sqlite(file, QStringLiteral("SELECT Type FROM TableFunctionblock ORDER BY Type"));
            QVERIFY(!types.isEmpty());
            for (const QString &typeText : types) {
                const int type = typeText.toInt();
                if (type >= 10000)
                    continue;
                const QByteArray where = QStringLiteral("%1 type %2").arg(host.libraryName(library)).arg(type).toUtf8();
                QVERIFY2(d->libraryIndexFromType(type) == library, where.constData());
                // A type without rows has no entry in the maps, and value() then gives an empty
                // list, so the model must offer no lines for it either.
                QCOMPARE(linesAsKeys(model.parameterList(type, false), "p#"), parameters.value(type));
                QCOMPARE(linesAsKeys(model.signalList(type, true), "s#"), signalKeys.value(type));
                QCOMPARE(linesAsKeys(model.outputList(type), "o#"), outputKeys.value(type));
            }
            // An enum row offers its enumeration's texts in value order.
            const QStringList enumRows = sqlite(file, QStringLiteral(
                "SELECT f.Type, m.Name, (SELECT group_concat(ToolText, '|') FROM (SELECT e.ToolText FROM TableEnum e"
                " WHERE e.EnumName = m.EnumName ORDER BY e.Value)) FROM TableMain m JOIN TableFunctionblock f"
                " ON m.Functionblock = f.Name WHERE m.DataClass = 'parameter' AND m.DataType = 'enum'"));
            for (const QString &row : enumRows) {
                const QStringList f = row.split(QLatin1Char('|'));
                QVERIFY2(f.size() >= 3, qPrintable(row));
                const DescriptionEntry entry = d->defaultParameter(f.at(0).toInt()).value(f.at(1));
                QStringList offered;
                // The map sorts by the number before the equals sign, which matches the query's
                // ORDER BY e.Value: "1=ja;0=nein" would give nein, ja.
                QMap<int, QString> byValue;
                for (const QString &part : entry.range.split(QLatin1Char(';'))) {
                    const QStringList pair = part.split(QLatin1Char('='));
                    if (pair.size() == 2)
                        byValue.insert(pair.at(0).toInt(), pair.at(1));
                }
                offered = byValue.values();
                // The texts are joined with the same "|" that separates the columns, so they
                // arrive as fields 2 and up: "911|store|nein|ja" leaves nein, ja.
                QCOMPARE(offered, f.mid(2));
                ++checkedEnums;
            }
        }
        // Guards against a query that finds no enum rows, which would leave the loop without a
        // single comparison.
        QVERIFY(checkedEnums > 10);
    }
};

ZEB_TEST_CLASS(TestValueLinePeers)
#include "tst_valuelinepeers.moc"
