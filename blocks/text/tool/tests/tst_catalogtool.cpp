// The catalog tool on a small catalog that holds the edge cases of the build
// rules, and on catalogs it must refuse.

#include "catalogpeers.h"
#include "zebtest.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString &catalog, const QString &outputDir)
{
    QProcess process;
    process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {catalog, outputDir});
    ToolRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCatalogTool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_out;
    CatalogPeers m_peers{"BlocksFixtureText"};

    QString generated(const QString &name) const { return m_out.filePath(name); }

    QVariantMap map()
    {
        QFile file(generated("BlocksFixture.dat"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QDataStream stream(qUncompress(file.readAll()));
        stream.setVersion(QDataStream::Qt_4_8);
        QVariantMap top;
        stream >> top;
        return top;
    }

    QVariantMap block(const QString &type)
    {
        const QVariantMap top = map();
        return top.value("list").toList().value(top.value("index").toMap().value(type).toInt()).toMap();
    }

    // The generated routine's calls, in order.
    QList<QPair<QString, QString>> routineTexts()
    {
        QFile file(generated("BlocksFixture_retranslate.cpp"));
        file.open(QIODevice::ReadOnly);
        const QString source = QString::fromUtf8(file.readAll());
        QList<QPair<QString, QString>> texts;
        const QRegularExpression call(QStringLiteral("texts << translate\\(\"([^\"]*)\", \"([^\"]*)\"\\);"));
        auto it = call.globalMatch(source);
        while (it.hasNext()) {
            const auto m = it.next();
            texts.append({m.captured(1), m.captured(2)});
        }
        return texts;
    }

    QStringList routineListLines()
    {
        QFile file(generated("BlocksFixture_retranslate.cpp"));
        file.open(QIODevice::ReadOnly);
        QStringList lines;
        const QRegularExpression line(
            QStringLiteral("list << QStringLiteral\\(\"([^\"]*)\"\\)(?:\\.arg\\(translate\\(\"([^\"]*)\"\\)\\))?;"));
        auto it = line.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const auto m = it.next();
            lines << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1).arg(m.captured(2)));
        }
        return lines;
    }

private slots:
    void initTestCase()
    {
        const ToolRun run = runTool(ZEB_TEST_DIR "/fixture.catalog", m_out.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // The peers read the tool's files as they would read a plug-in's.
        QVERIFY(QFile::copy(generated("BlocksFixture.sqlite"), m_peers.databaseFile()));
        QVERIFY(QFile::copy(generated("BlocksFixture.dat"), m_peers.mapFile()));
    }

    void textTableOrder()
    {
        const QList<QPair<QString, QString>> expected = {
            {"NULL", ""},
            // Byte order: ComPortSelect before CommByteOrder, upper before lower case; 10 after 9.
            {"Port Serial X_C3", "enum ComPortSelect 0=rs485_X_C3"},
            {"Port Serial X_C4", "enum ComPortSelect 1=rs485_X_C4"},
            {"Fließkomma.ABCD", "enum CommByteOrder 0=float1"},
            {"1", "enum SegCount 1=1"},
            {"9", "enum SegCount 9=9"},
            {"10", "enum SegCount 10=10"},
            {"null", "enum aLower 0=zero"},
            // Blocks by type (LOW 5 has no rows), then class, then position.
            {"", "parameter HIDDEN_ONE note"},
            {"Zustand", "signal HIDDEN_ONE state"},
            {"Segmente", "parameter HIGH seg"},
            {"Anordnung", "parameter HIGH order"},
            {"Faktor 1", "parameter HIGH a01"},
            {"Faktor 2", "parameter HIGH a02"},
            {"Faktor 3", "parameter HIGH a03"},
            {"Analog 1", "input HIGH x1"},
            {"Digital 1", "input HIGH d1"},
            {"Analog 2", "input HIGH x2"},
            {"Digital 2", "input HIGH d2"},
            {"Ausgang 1", "output HIGH y1"},
            {"Ausgang 2", "output HIGH y2"},
        };
        QCOMPARE(routineTexts(), expected);
        m_peers.checkDatabase(expected.size());
    }

    void textIdentsFollowTheRoutine()
    {
        const QList<QPair<QString, QString>> texts = routineTexts();
        const QStringList rows = m_peers.sqlite(
            "SELECT TextIdent, 'enum ' || EnumName || ' ' || Value || '=' || ValueName FROM TableEnum UNION ALL"
            " SELECT TextIdent, DataClass || ' ' || Functionblock || ' ' || Name FROM TableMain ORDER BY 1");
        QCOMPARE(rows.size(), texts.size() - 1);
        for (const QString &row : rows)
            QCOMPARE(row.section('|', 1), texts.at(row.section('|', 0, 0).toInt()).second);
    }

    void storageClasses_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("numeric ValueName is an integer")
            << "SELECT DISTINCT typeof(ValueName) FROM TableEnum WHERE EnumName = 'SegCount'" << QStringList{"integer"};
        QTest::newRow("other ValueNames are text")
            << "SELECT DISTINCT typeof(ValueName) FROM TableEnum WHERE EnumName <> 'SegCount'" << QStringList{"text"};
        QTest::newRow("limits stay text as written")
            << "SELECT ValueDefault, typeof(ValueMin), ValueMin, ValueMax FROM TableMain WHERE Name = 'a01'"
            << QStringList{"1.000|text|-29999.0|999999.0"};
        QTest::newRow("hooks numbered per row")
            << "SELECT ActionFunc FROM TableMain WHERE Name GLOB 'a0*' ORDER BY Sort"
            << QStringList{"Init01", "Init02", "Init03"};
        QTest::newRow("missing text is NULL")
            << "SELECT typeof(ToolText) FROM TableMain WHERE Name = 'note'" << QStringList{"null"};
        QTest::newRow("enum rows ascend by value")
            << "SELECT Value FROM TableEnum WHERE EnumName = 'SegCount' ORDER BY ID" << QStringList{"1", "9", "10"};
        QTest::newRow("block rows in file order, not type order")
            << "SELECT Name FROM TableFunctionblock ORDER BY ID" << QStringList{"HIGH", "LOW", "HIDDEN_ONE"};
        QTest::newRow("signal flags")
            << "SELECT Visible, ShortText FROM TableMain WHERE Name = 'state'" << QStringList{"1|St"};
    }

    void storageClasses() { m_peers.checkQueryRow(); }

    void libraryList()
    {
        const QStringList expected = {
            "LIB|BlocksFixture||",
            "FIRST|Erste", "300|HIGH|Hoch", "5|LOW|Tief", "END",
            // A block in two groups has two lines; an empty group still has its line and END.
            "SECOND|Zweite", "5|LOW|Tief", "END",
            "EMPTY|Leer", "END",
        };
        QCOMPARE(routineListLines(), expected);
    }

    void mapOrderAndTypes()
    {
        m_peers.checkMap();
        if (QTest::currentTestFailed())
            return;
        const QVariantMap top = map();
        QCOMPARE(top.value("index").toMap(), (QVariantMap{{"5", 0}, {"7", 1}, {"300", 2}}));
        const QVariantMap low = block("5");
        QVERIFY(low.value("PinCount").toMap().isEmpty());
        QVERIFY(low.value("Parameter").toMap().value("list").toList().isEmpty());
        QVERIFY(low.value("Parameter").toMap().value("index").toMap().isEmpty());
        const QVariantMap high = block("300");
        QCOMPARE(high.value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 2}, {"InputFloat", 2}, {"OutputFloat", 2}}));
        const QVariantMap seg = high.value("Parameter").toMap().value("list").toList().at(0).toMap();
        const QVariantList values = seg.value("EnumMap").toList();
        QCOMPARE(values.size(), 3);
        for (const QVariant &v : values) {
            QCOMPARE(v.toMap().value("ValueName").type(), QVariant::LongLong);
            QCOMPARE(v.toMap().value("Value").type(), QVariant::LongLong);
        }
        QCOMPARE(values.at(2).toMap().value("ValueName").toLongLong(), 10);
        QCOMPARE(high.value("Input").toMap().value("index").toMap(),
                 (QVariantMap{{"x1", 0}, {"d1", 1}, {"x2", 2}, {"d2", 3}}));
        // No Count, no ID of the block row.
        QCOMPARE(high.keys(), (QStringList{"Input", "Name", "Output", "Parameter", "PinCount", "Signal", "ToolText",
                                           "Type"}));
    }

    void englishCatalogue()
    {
        QFile file(generated("BlocksFixtureText_en.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString ts = QString::fromUtf8(file.readAll());
        QVERIFY(ts.contains("<source>NULL</source>\n        <translation>NULL</translation>"));
        QVERIFY(ts.contains("<source>1</source>\n        <comment>enum SegCount 1=1</comment>\n"
                            "        <translation>one</translation>"));
        QVERIFY(ts.contains("<comment>input HIGH d2</comment>\n        <translation>Digital</translation>"));
        QVERIFY(ts.contains("<translation>Output 2</translation>"));
        // Marked untranslated; no entry for an empty text or a title without English.
        QVERIFY(!ts.contains("parameter HIGH a02"));
        QVERIFY(ts.contains("parameter HIGH a03"));
        QVERIFY(!ts.contains("HIDDEN_ONE note"));
        QVERIFY(!ts.contains("<source>Versteckt</source>"));
        // A text that stays German has an empty entry without disambiguation,
        // so that lrelease keeps the disambiguations of its translated twins.
        QVERIFY(ts.contains("<source>Faktor 2</source>\n        <translation type=\"unfinished\"></translation>"));
        QVERIFY(ts.contains("<source>Leer</source>\n        <translation type=\"unfinished\"></translation>"));
        QVERIFY(!ts.contains("<source>Faktor 3</source>\n        <translation type"));
        QVERIFY(ts.contains("<source>Zweite</source>\n        <translation type=\"unfinished\"></translation>"));
        QCOMPARE(ts.count("<source>Tief</source>"), 1);
    }

    void refusedCatalogs_data()
    {
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("error");
        const QString head = "library BlocksBad\nblock 1 ONE \"Eins\"\n    parameter: a b\n";
        QTest::newRow("row without a line") << head + "row a parameter float @ ONE\n" << "no row line for parameter ONE b";
        QTest::newRow("row in two lines")
            << head + "row a,b parameter float @ ONE\nrow b parameter float @ *\n" << "also matches";
        QTest::newRow("line without rows")
            << head + "row a,b parameter float @ ONE\nrow c parameter float @ ONE\n" << "matches no row";
        QTest::newRow("unknown enumeration")
            << head + "row a,b parameter enum:Missing @ ONE\n" << "unknown enum Missing";
        QTest::newRow("pin of type short")
            << "library BlocksBad\nblock 1 ONE \"Eins\"\n    input: x\nrow x input short @ ONE\n" << "a pin is bool";
        QTest::newRow("type twice")
            << head + "block 1 TWO \"Zwei\"\nrow a,b parameter float @ ONE\n" << "type 1 twice";
        QTest::newRow("value list of the wrong length")
            << head + "row a,b parameter float @ ONE\n    default: 1 2 3\n" << "one value or one per row";
        QTest::newRow("two English texts for one title")
            << "library BlocksBad\ngroup G \"Gruppe\" en: \"Group\"\n    blocks: ONE TWO\n"
               "block 1 ONE \"Eins\" en: \"One\"\nblock 2 TWO \"Eins\" en: \"Two\"\n"
            << "two English texts";
        QTest::newRow("bad range") << head + "row a-b parameter float @ ONE\n" << "bad range";
        QTest::newRow("group names unknown block")
            << "library BlocksBad\ngroup G \"Gruppe\"\n    blocks: NONE\n" << "unknown block NONE";
    }

    void refusedCatalogs()
    {
        QFETCH(QString, catalog);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile file(dir.filePath("BlocksBad.catalog"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalog.toUtf8());
        file.close();
        const ToolRun run = runTool(file.fileName(), dir.filePath("out"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        QVERIFY(!QFile::exists(dir.filePath("out/BlocksBad_retranslate.cpp")));
    }
};

ZEB_TEST_CLASS(TestCatalogTool)
#include "tst_catalogtool.moc"
