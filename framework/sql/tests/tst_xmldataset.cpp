/*
 * Runs writeXml and readXml on real SQLite files and pins down the exact XML, the tables and rows
 * that come back from it, and what happens to input that can't be carried. The round trips fill a
 * database, write it, check the result with xmllint, read it into a second database and compare
 * CREATE statements and rows. Other tests import a fixture document, or damaged forms of it, and
 * check that a refused import or export changes nothing. The databases lie in one temporary
 * directory shared by the tests, so each test needs file names of its own.
 */
#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

// The XML DataSet form: writeXml and readXml, checked against xmllint.
class TestXmlDataSet : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay from one data row to the next: bad.db still
    // holds the tables of the previous row when settingsAreRestored starts again.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QString fixture() { return QStringLiteral(ZEB_TEST_DIR "/dataset.xml"); }

    // Gives an empty array both for an empty file and for one that can't be opened, so only a
    // comparison with real content proves that the file was there.
    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // True only when all bytes were taken. WriteOnly cuts an existing file to nothing first, and
    // empty data passes as 0 == 0, which the "empty file" row needs.
    static bool writeFile(const QString &fileName, const QByteArray &data)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    // SQLite keeps the text of a CREATE TABLE in sqlite_master, so one comparison covers column
    // order, types and constraints. A table that doesn't exist gives an empty string, which is how
    // the tests show that it was not created.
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

    // Empty means well-formed; otherwise the result is the error text, so a QCOMPARE with
    // QString() prints the reason. Without the program the text isn't empty either, and the
    // comparison can't pass by accident. xmllint isn't told to validate, so the rows are not
    // checked against the embedded schema.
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
        // The values are edge cases: an apostrophe with markup characters, text of two spaces, a
        // NULL, both booleans, and a table without a primary key.
        QVERIFY(SqlTest::exec(*db.database(), {
            "CREATE TABLE t(id INTEGER PRIMARY KEY NOT NULL, name TEXT, r REAL, flag BOOLEAN)",
            "INSERT INTO t VALUES(1, 'it''s <&>', 0.5, 1)",
            "INSERT INTO t VALUES(2, '  ', NULL, 0)",
            "CREATE TABLE nokey(x TEXT)",
            "INSERT INTO nokey VALUES('never written')"}));
        QVERIFY(db.writeXml(path("w.xml")));
        QCOMPARE(xmllint(path("w.xml")), QString());
        const QString xml = QString::fromUtf8(readFile(path("w.xml")));
        // Compared as lists of lines, so a failure points at the first line that differs; the
        // empty last entry stands for the final line feed. The table nokey gets a schema element
        // but no rows and no constraint, the NULL r of row 2 has no element at all, and the two
        // spaces of its name end up as an empty element.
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
        // The two spaces come back as empty text, while the absent r comes back as NULL. The flag
        // travels as true or false and is 1 or 0 again in its INTEGER column.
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
        // A message has to be announced before the call that prints it, and one that doesn't
        // arrive fails the test, so these two lines also check that the warnings are given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("table \"Pairs\" not created"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("row of \"Pairs\" not stored: no such table"));
        // Answers true although Pairs is skipped: a table that can't be created loses its own rows
        // only, and Blocks and Loose are still filled.
        QVERIFY(db.readXml(fixture()));
        // Serial is declared without a type, so SQLite converts nothing and 12345678901, too large
        // for 32 bits, stays text.
        QCOMPARE(createStatement(*db.database(), "Blocks"),
                 QString("CREATE TABLE \"Blocks\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                         "\"Name\" TEXT NOT NULL, \"Note\" TEXT, \"Enabled\" INTEGER, \"Gain\" REAL, \"Serial\")"));
        // The quote and the SQL text in row 1 must arrive as plain data. Rows 2 and 3 show that an
        // empty Note and a NULL one stay apart.
        QCOMPARE(SqlTest::rows(*db.database(), "Blocks").split('\n'), QString(
            "int:1 | text:'it's' | text:'x'); DROP TABLE Blocks; --' | int:1 | real:0.5 | text:'12345678901'\n"
            "int:2 | text:'plain & simple' | text:'' | int:0 | null | null\n"
            "int:3 | text:'b' | null | int:0 | null | null\n"
            "int:4 | text:'c' | text:'a<bc' | int:0 | null | null\n").split('\n'));
        // Two key fields make two PRIMARY KEY columns: that table is skipped.
        QCOMPARE(createStatement(*db.database(), "Pairs"), QString());
        QCOMPARE(SqlTest::rows(*db.database(), "Loose"), QString("text:'kept'\n"));
    }

    // The document's Loose has the single column x. Here the table exists already with one column
    // more: the old row stays, the new one is added by column name, and y takes its default 'd'.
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

    // The column xml is the file content, ok the expected answer of readXml, and schemaRead tells
    // whether the import gets as far as creating tables, which decides if the Pairs warning is
    // due.
    void settingsAreRestored_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("schemaRead");
        const QByteArray good = readFile(fixture());
        // Cuts inside the rows, when the schema has been read and tables have been created; those
        // must not stay either.
        const int cut = good.indexOf("<ID>3</ID>");
        QTest::newRow("good document") << good << true << true;
        QTest::newRow("truncated inside the rows") << good.left(cut) << false << true;
        QTest::newRow("truncated inside the schema") << good.left(good.indexOf("<xs:unique")) << false << false;
        QTest::newRow("mismatched end tag")
            << QByteArray(good).replace("<Name>b</Name>", "<Name>b</Nome>") << false << true;
        // A document has one root element, so this error can only show after the last row has been
        // read, when there is the most to undo.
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
            // With the cut inside the schema no table is tried, and waiting for this warning would
            // itself fail the test.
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
        // Qt warns about a connection still in use if removeDatabase finds a QSqlDatabase that
        // refers to it. The end of the block above destroys db, and this assignment lets go of the
        // test's own handle.
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("x_bad");
    }

    // Blobs go as base64 and come back byte for byte: empty, NULL, every
    // byte value, and long enough that base64 needs several lines' worth.
    void blobsRoundTrip()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("blob.db"), "x_blob"));
        QByteArray all;
        // 7 and 256 share no factor, so the values run through all 256 bytes before they repeat,
        // four times in 1024 steps; i = 37 gives 259 % 256 = 3. As base64 this makes 342 groups of
        // four, 1368 characters.
        for (int i = 0; i < 1024; ++i)
            all += char(i * 7 % 256);
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE b(id INTEGER PRIMARY KEY, data BLOB, note TEXT)",
                                               "INSERT INTO b VALUES(1, X'00FF27', 'three bytes')",
                                               "INSERT INTO b VALUES(2, X'', 'empty')",
                                               "INSERT INTO b VALUES(3, NULL, 'null')",
                                               QStringLiteral("INSERT INTO b VALUES(4, X'%1', 'all')")
                                                   .arg(QString::fromLatin1(all.toHex()))}));
        QVERIFY(db.writeXml(path("blob.xml")));
        QCOMPARE(xmllint(path("blob.xml")), QString());
        const QByteArray xml = readFile(path("blob.xml"));
        QVERIFY(xml.contains("<xs:element name=\"data\" type=\"xs:base64Binary\" minOccurs=\"0\"/>"));
        // The bytes 00 FF 27 split into the six-bit numbers 0, 15, 60 and 39, which base64 writes
        // as A, P, 8 and n.
        QVERIFY(xml.contains("<data>AP8n</data>"));

        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("blob-copy.db"), "x_blob_copy"));
        QVERIFY(copy.readXml(path("blob.xml")));
        // The key was declared without NOT NULL and comes back without it, unlike the one in
        // writtenDocument.
        QCOMPARE(createStatement(*copy.database(), "b"),
                 QString("CREATE TABLE \"b\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"data\" BLOB, \"note\" TEXT)"));
        QCOMPARE(SqlTest::rows(*copy.database(), "b").split('\n'), SqlTest::rows(*db.database(), "b").split('\n'));

        // Base64 wrapped over lines reads; bytes that are no base64 stop the
        // import with nothing stored.
        QByteArray wrapped = xml;
        wrapped.replace("<data>AP8n</data>", "<data>\n  AP\n  8n\n</data>");
        QVERIFY(writeFile(path("wrapped.xml"), wrapped));
        QoxSqlDatabase2 other;
        QVERIFY(other.create(path("wrapped.db"), "x_wrapped"));
        QVERIFY(other.readXml(path("wrapped.xml")));
        // Only the first line counts here: it is the row whose base64 was wrapped.
        QCOMPARE(SqlTest::rows(*other.database(), "b").section('\n', 0, 0), QString("int:1 | blob:00ff27 | text:'three bytes'"));

        QByteArray broken = xml;
        broken.replace("<data>AP8n</data>", "<data>AP8n!</data>");
        QVERIFY(writeFile(path("broken.xml"), broken));
        QoxSqlDatabase2 third;
        QVERIFY(third.create(path("broken.db"), "x_broken"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stopped at line \\d+, nothing stored: the value of \"data\" is no base64 data"));
        QVERIFY(!third.readXml(path("broken.xml")));
        // Empty contents mean that table b itself is gone again, not just its rows.
        QCOMPARE(SqlTest::contents(*third.database()), QString());
    }

    // Values XML can't carry: writeXml answers false and leaves the file it
    // would replace as it was, with no half-written copy beside it.
    void valuesXmlCannotCarry_data()
    {
        // The value is an SQL expression put into the INSERT as it stands, so SQLite works out
        // char(1). The column is the declared type of x; an empty one makes an untyped column,
        // which keeps X'0102' as a blob.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString control = QStringLiteral("holds a control character that XML can't carry");
        QTest::newRow("SOH") << "TEXT" << "'a' || char(1) || 'b'" << control;
        QTest::newRow("NUL") << "TEXT" << "'a' || char(0) || 'b'" << control;
        QTest::newRow("vertical tab") << "TEXT" << "char(11)" << control;
        QTest::newRow("form feed") << "TEXT" << "'x' || char(12)" << control;
        QTest::newRow("escape") << "TEXT" << "char(27) || '[0m'" << control;
        // SQLite can't turn this text into a number, so it stays text even in an INTEGER column
        // and the control character reaches writeXml.
        QTest::newRow("in a number column") << "INTEGER" << "'1' || char(2)" << control;
        QTest::newRow("blob in a column that is no BLOB column") << "" << "X'0102'" << QStringLiteral("holds binary data but is no BLOB column");
    }

    void valuesXmlCannotCarry()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // A directory for each data row, so the listing below shows only what writeXml left
        // behind. Hidden entries are included to catch a temporary file with a leading dot.
        QTemporaryDir dir;
        const QString file = dir.filePath("v.xml");
        QVERIFY(writeFile(file, "old"));
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("values.db"), "x_values"));
        // Each data row creates v in the same values.db, so the test counts on create() to provide
        // a database without that table.
        QVERIFY(SqlTest::exec(*db.database(), {QStringLiteral("CREATE TABLE v(id INTEGER PRIMARY KEY, x %1)").arg(column),
                                               "INSERT INTO v VALUES(1, 'fine')",
                                               QStringLiteral("INSERT INTO v VALUES(2, %1)").arg(value)}));
        // The message becomes part of the pattern unescaped, so a new data row must not use
        // characters that are special in regular expressions.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("column \"x\" of table \"v\" ") + message));
        QVERIFY(!db.writeXml(file));
        QCOMPARE(readFile(file), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"v.xml"});

        // Tab, line feed and carriage return are fine.
        QVERIFY(SqlTest::exec(*db.database(), {"UPDATE v SET x = 'a' || char(9) || 'b' || char(10) || char(13) WHERE id = 2"}));
        // The same database and target work once the value is mended, so the refusal has left
        // nothing blocked.
        QVERIFY(db.writeXml(file));
        QCOMPARE(xmllint(file), QString());
    }

    // Names that can't be element names of the document readXml takes: no
    // broken document is written, and no file at all.
    void namesXmlCannotHold_data()
    {
        // The name is the part of the schema that the warning must quote. XML 1.0 by itself allows
        // colons in names; it is namespaces that take one as the end of a prefix, as in
        // xs:element.
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("name");
        QTest::newRow("space in a table name") << "CREATE TABLE \"my table\"(id INTEGER PRIMARY KEY)" << "my table";
        QTest::newRow("colon in a table name") << "CREATE TABLE \"a:b\"(id INTEGER PRIMARY KEY)" << "a:b";
        QTest::newRow("prefix of the schema") << "CREATE TABLE \"xs:element\"(id INTEGER PRIMARY KEY)" << "xs:element";
        QTest::newRow("colon in a column name") << "CREATE TABLE t(id INTEGER PRIMARY KEY, \"x:y\" TEXT)" << "x:y";
        QTest::newRow("leading colon") << "CREATE TABLE t(id INTEGER PRIMARY KEY, \":x\" TEXT)" << ":x";
        QTest::newRow("digit first") << "CREATE TABLE t(id INTEGER PRIMARY KEY, \"1x\" TEXT)" << "1x";
        QTest::newRow("markup") << "CREATE TABLE t(id INTEGER PRIMARY KEY, \"a/><b\" TEXT)" << "a/><b";
    }

    void namesXmlCannotHold()
    {
        QFETCH(QString, schema);
        QFETCH(QString, name);
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("names.db"), "x_names"));
        QVERIFY(SqlTest::exec(*db.database(), {schema}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"%1\" is no XML name").arg(QRegularExpression::escape(name))));
        // A file left by an earlier run of this test would make the check below fail for the wrong
        // reason.
        QFile::remove(path("names.xml"));
        QVERIFY(!db.writeXml(path("names.xml")));
        QVERIFY(!QFile::exists(path("names.xml")));
    }

    void files()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("files.db"), "x_files"));
        QVERIFY(!db.readXml(path("missing.xml")));
        QVERIFY(!db.writeXml(m_dir.path()));
        // The same two failures, a missing input and a directory as output, through QoxSqlDatabase
        // built on the database that db has open.
        QoxSqlDatabase handle(*db.database());
        QVERIFY(!handle.readXml(path("missing.xml")));
        QVERIFY(!handle.writeXml(m_dir.path()));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// hence the last line.
ZEB_TEST_CLASS(TestXmlDataSet)
#include "tst_xmldataset.moc"
