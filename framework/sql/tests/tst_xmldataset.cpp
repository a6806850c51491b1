#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

// The XML DataSet form: writeXml and readXml, checked against xmllint.
class TestXmlDataSet : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QString fixture() { return QStringLiteral(ZEB_TEST_DIR "/dataset.xml"); }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool writeFile(const QString &fileName, const QByteArray &data)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    static QString createStatement(const QSqlDatabase &db, const QString &table)
    {
        QSqlQuery query(db);
        query.prepare("SELECT sql FROM sqlite_master WHERE name = ?");
        query.addBindValue(table);
        return query.exec() && query.next() ? query.value(0).toString() : QString();
    }

    static QString settings(const QSqlDatabase &db)
    {
        QStringList out;
        for (const char *name : {"journal_mode", "synchronous", "count_changes"}) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA %1").arg(name));
            out << (query.next() ? query.value(0).toString() : QString("-"));
        }
        return out.join(',');
    }

    static QString xmllint(const QString &file)
    {
        const QString program = ZebTest::requireProgram("xmllint");
        if (program.isEmpty())
            return "xmllint missing";
        const auto result = SqlTest::run(program, {"--noout", file});
        return result.exitCode == 0 ? QString() : QString::fromUtf8(result.err);
    }

private slots:
    void writtenDocument()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("w.db"), "x_write"));
        QVERIFY(SqlTest::exec(*db.database(), {
            "CREATE TABLE t(id INTEGER PRIMARY KEY NOT NULL, name TEXT, r REAL, flag BOOLEAN)",
            "INSERT INTO t VALUES(1, 'it''s <&>', 0.5, 1)",
            "INSERT INTO t VALUES(2, '  ', NULL, 0)",
            "CREATE TABLE nokey(x TEXT)",
            "INSERT INTO nokey VALUES('never written')"}));
        QVERIFY(db.writeXml(path("w.xml")));
        QCOMPARE(xmllint(path("w.xml")), QString());
        const QString xml = QString::fromUtf8(readFile(path("w.xml")));
        QCOMPARE(xml.split('\n'), QString(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<NewDataSet>\n"
            "  <xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\">\n"
            "    <xs:element name=\"NewDataSet\" msdata:IsDataSet=\"true\" msdata:UseCurrentLocale=\"true\">\n"
            "      <xs:complexType>\n"
            "        <xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\">\n"
            "          <xs:element name=\"t\">\n"
            "            <xs:complexType>\n"
            "              <xs:sequence>\n"
            "                <xs:element name=\"id\" msdata:AutoIncrement=\"true\" msdata:AutoIncrementSeed=\"1\" type=\"xs:int\"/>\n"
            "                <xs:element name=\"name\" type=\"xs:string\" minOccurs=\"0\"/>\n"
            "                <xs:element name=\"r\" type=\"xs:double\" minOccurs=\"0\"/>\n"
            "                <xs:element name=\"flag\" type=\"xs:boolean\" minOccurs=\"0\"/>\n"
            "              </xs:sequence>\n"
            "            </xs:complexType>\n"
            "          </xs:element>\n"
            "          <xs:element name=\"nokey\">\n"
            "            <xs:complexType>\n"
            "              <xs:sequence>\n"
            "                <xs:element name=\"x\" type=\"xs:string\" minOccurs=\"0\"/>\n"
            "              </xs:sequence>\n"
            "            </xs:complexType>\n"
            "          </xs:element>\n"
            "        </xs:choice>\n"
            "      </xs:complexType>\n"
            "      <xs:unique name=\"Constraint1\" msdata:PrimaryKey=\"true\">\n"
            "        <xs:selector xpath=\".//t\"/>\n"
            "        <xs:field xpath=\"id\"/>\n"
            "      </xs:unique>\n"
            "    </xs:element>\n"
            "  </xs:schema>\n"
            "  <t>\n"
            "    <id>1</id>\n"
            "    <name>it's &lt;&amp;&gt;</name>\n"
            "    <r>0.5</r>\n"
            "    <flag>true</flag>\n"
            "  </t>\n"
            "  <t>\n"
            "    <id>2</id>\n"
            "    <name/>\n"
            "    <flag>false</flag>\n"
            "  </t>\n"
            "</NewDataSet>\n").split('\n'));

        // Read back: the key column comes back as INTEGER PRIMARY KEY
        // AUTOINCREMENT NOT NULL, the nullable ones without NOT NULL.
        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("w-copy.db"), "x_write_copy"));
        QVERIFY(copy.readXml(path("w.xml")));
        QCOMPARE(createStatement(*copy.database(), "t"),
                 QString("CREATE TABLE \"t\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                         "\"name\" TEXT, \"r\" REAL, \"flag\" INTEGER)"));
        QCOMPARE(SqlTest::rows(*copy.database(), "t"),
                 QString("int:1 | text:'it's <&>' | real:0.5 | int:1\nint:2 | text:'' | null | int:0\n"));
        QCOMPARE(createStatement(*copy.database(), "nokey"), QString("CREATE TABLE \"nokey\" (\"x\" TEXT)"));
        QCOMPARE(SqlTest::rows(*copy.database(), "nokey"), QString());
    }

    // A document written by hand in the DataSet form imports.
    void handWrittenDataSet()
    {
        QCOMPARE(xmllint(fixture()), QString());
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("hand.db"), "x_hand"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("table \"Pairs\" not created"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("row of \"Pairs\" not stored: no such table"));
        QVERIFY(db.readXml(fixture()));
        QCOMPARE(createStatement(*db.database(), "Blocks"),
                 QString("CREATE TABLE \"Blocks\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                         "\"Name\" TEXT NOT NULL, \"Note\" TEXT, \"Enabled\" INTEGER, \"Gain\" REAL, \"Serial\")"));
        QCOMPARE(SqlTest::rows(*db.database(), "Blocks").split('\n'), QString(
            "int:1 | text:'it's' | text:'x'); DROP TABLE Blocks; --' | int:1 | real:0.5 | text:'12345678901'\n"
            "int:2 | text:'plain & simple' | text:'' | int:0 | null | null\n"
            "int:3 | text:'b' | null | int:0 | null | null\n"
            "int:4 | text:'c' | text:'a<bc' | int:0 | null | null\n").split('\n'));
        // Two key fields make two PRIMARY KEY columns: that table is skipped.
        QCOMPARE(createStatement(*db.database(), "Pairs"), QString());
        QCOMPARE(SqlTest::rows(*db.database(), "Loose"), QString("text:'kept'\n"));
    }

    void rowsGoIntoAnExistingTable()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("exists.db"), "x_exists"));
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE Loose(x TEXT, y TEXT DEFAULT 'd')",
                                               "INSERT INTO Loose VALUES('old', 'o')"}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("table \"Loose\" not created"));
        QVERIFY(db.readXml(fixture()));
        QCOMPARE(SqlTest::rows(*db.database(), "Loose"), QString("text:'old' | text:'o'\ntext:'kept' | text:'d'\n"));
    }

    void settingsAreRestored_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("schemaRead");
        const QByteArray good = readFile(fixture());
        const int cut = good.indexOf("<ID>3</ID>");
        QTest::newRow("good document") << good << true << true;
        QTest::newRow("truncated inside the rows") << good.left(cut) << false << true;
        QTest::newRow("truncated inside the schema") << good.left(good.indexOf("<xs:unique")) << false << false;
        QTest::newRow("mismatched end tag")
            << QByteArray(good).replace("<Name>b</Name>", "<Name>b</Nome>") << false << true;
        QTest::newRow("content after the document") << good + "<more/>" << false << true;
        QTest::newRow("empty file") << QByteArray() << false << false;
    }

    void settingsAreRestored()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ok);
        QFETCH(bool, schemaRead);
        QVERIFY(writeFile(path("in.xml"), xml));
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "x_bad");
        handle.setDatabaseName(path("bad.db"));
        QVERIFY(handle.open());
        {
            QoxSqlDatabase db(handle);
            QVERIFY(SqlTest::exec(db, {"DROP TABLE IF EXISTS Blocks", "DROP TABLE IF EXISTS Loose",
                                       "DROP TABLE IF EXISTS kept", "CREATE TABLE kept(v TEXT)",
                                       "INSERT INTO kept VALUES('before')",
                                       "PRAGMA journal_mode = TRUNCATE", "PRAGMA synchronous = NORMAL"}));
            const QString before = SqlTest::contents(db);
            const QString settingsBefore = settings(db);
            QCOMPARE(settingsBefore, QString("truncate,1,0"));
            if (schemaRead)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("table \"Pairs\" not created"));
            if (!ok)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("XML import of .* stopped at line \\d+, nothing stored"));
            QCOMPARE(db.readXml(path("in.xml")), ok);
            if (ok)
                QVERIFY(SqlTest::contents(db).contains("it's"));
            else
                QCOMPARE(SqlTest::contents(db), before);
            QCOMPARE(settings(db), settingsBefore);
        }
        handle.close();
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("x_bad");
    }

    void files()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("files.db"), "x_files"));
        QVERIFY(!db.readXml(path("missing.xml")));
        QVERIFY(!db.writeXml(m_dir.path()));
        QoxSqlDatabase handle(*db.database());
        QVERIFY(!handle.readXml(path("missing.xml")));
        QVERIFY(!handle.writeXml(m_dir.path()));

        // A name that can't be an element name gives no broken document.
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE \"my table\"(id INTEGER PRIMARY KEY)"}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"my table\" is no XML name"));
        QVERIFY(!db.writeXml(path("names.xml")));
        QVERIFY(!QFile::exists(path("names.xml")));
    }
};

ZEB_TEST_CLASS(TestXmlDataSet)
#include "tst_xmldataset.moc"
