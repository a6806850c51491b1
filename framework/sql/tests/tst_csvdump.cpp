/*
 * Exercises CSV reading and writing through QoxSqlDatabase and QoxSqlDatabase2. The tests that
 * need a database fill it from schema(), mixedRows() or a few statements of their own, run a read
 * or a dump, and compare the result as text, mostly through SqlTest. For refused input they expect
 * both the warning with its line and contents() unchanged from before the read. Files share m_dir,
 * so the tests use file and connection names of their own.
 */
#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

// The CSV form: toCsvValue, writeCsv and readCsv, checked against Python's
// csv module.
class TestCsvDump : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QString readFile(const QString &fileName) { return SqlTest::readFile(fileName); }

    // t has typed columns and u an untyped one, so the same field can be stored differently in
    // them. The primary key of k makes SQLite refuse a repeated id, and the last table is named
    // odd "name", with a space and double quotes.
    static QStringList schema()
    {
        return {"CREATE TABLE t(a INTEGER, b TEXT)",
                "CREATE TABLE u(x)",
                "CREATE TABLE k(id INTEGER PRIMARY KEY, v TEXT)",
                "CREATE TABLE \"odd \"\"name\"\"\"(v TEXT)"};
    }

    // The CREATE TABLE must stay the first entry: roundTripThroughFiles() takes it alone, through
    // first(), to make an empty copy of the table.
    static QStringList mixedRows()
    {
        // The values are ones that a dump easily changes: NULL beside empty text and the text
        // NULL, 2.0 in the untyped column u, which must not come back as the integer 2, and
        // 9223372036854775807, which a detour through a double would alter.
        return {
            "CREATE TABLE m(id INTEGER PRIMARY KEY, r REAL, s TEXT, n NVARCHAR(4), c CHAR(2), i INTEGER, u)",
            "INSERT INTO m VALUES(1, NULL, 'it''s', '007', 'ab', 'abc', 'x''); DROP TABLE m; --')",
            "INSERT INTO m VALUES(2, 0.5, '', 'a,b', NULL, -7, 2.0)",
            "INSERT INTO m VALUES(3, 0.1, 'line1' || char(13) || char(10) || 'line2', '[x', 'ü', 9223372036854775807, 1e300)",
            "INSERT INTO m VALUES(4, 2.0, 'say \"hi\"', '', ' ', 0, 'NULL')",
            "INSERT INTO m VALUES(5, -1e-300, '[x', ' lead', 'e,', 1, '')",
        };
    }

private slots:
    void toCsvValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        // Empty text needs its quotes because a field with nothing in it stands for NULL.
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("plain") << "abc" << "abc";
        QTest::newRow("inner and trailing spaces") << "a b " << "a b ";
        QTest::newRow("separator") << "a,b" << "\"a,b\"";
        // Unquoted, a row that starts with "[" would read as a section line; a "]" alone has no
        // such meaning.
        QTest::newRow("bracket") << "[x" << "\"[x\"";
        QTest::newRow("closing bracket only") << "x]" << "x]";
        QTest::newRow("double quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
        // The reader can drop spaces at the start of a row, so they are quoted; inner and trailing
        // ones survive as they are.
        QTest::newRow("leading space") << " a" << "\" a\"";
    }

    void toCsvValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QoxSqlDatabase handle;
        QoxSqlDatabase2 owner;
        // Neither object was given a database, so the conversion has to work without a connection,
        // and alike in both classes.
        QCOMPARE(handle.toCsvValue(value), field);
        QCOMPARE(owner.toCsvValue(value), field);
    }

    void dumpOfTheTwoRows()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("two.db"), "c_two"));
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE t(a INTEGER, b REAL, c TEXT)",
                                               "INSERT INTO t VALUES(1, NULL, 'it''s')",
                                               "INSERT INTO t VALUES(2, 0.5, '')",
                                               "CREATE TABLE e(x)"}));
        QVERIFY(db.writeCsv(path("two.csv")));
        // NULL leaves nothing between the commas while '' gives a pair of quotes. Each section
        // ends with a blank line, and e has its section although it holds no rows.
        QCOMPARE(readFile(path("two.csv")), QString("[t]\n1,,it's\n2,0.5,\"\"\n\n[e]\n\n"));
    }

    // The columns t and u are the expected rows after the read. read() first stores (99, 'old') in
    // t and 'keep' in u, so finding these again means that the table was left alone, and their
    // absence that its old rows were replaced.
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("u");
        const QString uKept = "text:'keep'\n";
        QTest::newRow("row without section for the named table, no line end")
            << "7,abc" << "t" << "int:7 | text:'abc'\n" << uKept;
        QTest::newRow("section line") << "[t]\n7,abc\n" << "" << "int:7 | text:'abc'\n" << uKept;
        // The line "," is two NULLs, and the line of two quoted empty fields is two empty texts,
        // which stay text even in the INTEGER column.
        QTest::newRow("null and empty text")
            << "[t]\n,\n\"\",\"\"\n" << "" << "null | null\ntext:'' | text:''\n" << uKept;
        QTest::newRow("quoted specials")
            << "[t]\n1,\"a,b\"\n2,\"[x\"\n3,\"say \"\"hi\"\"\"\n\"[x\",y\n" << ""
            << "int:1 | text:'a,b'\nint:2 | text:'[x'\nint:3 | text:'say \"hi\"'\ntext:'[x' | text:'y'\n" << uKept;
        // Here the spaces before the row's first field go, while those after the comma belong to
        // the value: "  1, b " gives 1 and " b ".
        QTest::newRow("blank lines, CRLF, leading spaces")
            << "[t]\r\n\r\n  1, b \r\n\n2,c" << "" << "int:1 | text:' b '\nint:2 | text:'c'\n" << uKept;
        // With nothing before it, the first row keeps its leading spaces, and the second loses
        // them. In the next case blank lines come first, and then the first row loses them too.
        QTest::newRow("spaces that start the first row stay")
            << "  abc\n  def\n" << "u" << "int:99 | text:'old'\n" << "text:'  abc'\ntext:'def'\n";
        QTest::newRow("blank lines before the first row")
            << "\r\n \n  abc\n" << "u" << "int:99 | text:'old'\n" << "text:'abc'\n";
        QTest::newRow("line break inside quotes") << "[t]\n1,\"a\r\nb\"\n" << "" << "int:1 | text:'a\r\nb'\n" << uKept;
        QTest::newRow("fewer fields are NULL, not the last row's")
            << "[t]\n1,x\n2\n" << "" << "int:1 | text:'x'\nint:2 | null\n" << uKept;
        // u declares no type, so SQLite converts nothing and the reader's own choice shows: 0.5,
        // 2.0 and -3 become numbers, while 1e3, 007 and the quoted 12 stay text.
        QTest::newRow("numbers and text in a non-text column")
            << "[u]\n0.5\n2.0\n-3\n1e3\nabc\n007\n\"12\"\n" << "" << "int:99 | text:'old'\n"
            << "real:0.5\nreal:2\nint:-3\ntext:'1e3'\ntext:'abc'\ntext:'007'\ntext:'12'\n";
        // Naming u empties it even though the section line sends the row to t.
        QTest::newRow("named table emptied, rows go to the section's table")
            << "[t]\n5,x\n" << "u" << "int:5 | text:'x'\n" << "";
        QTest::newRow("two sections") << "[u]\n1\n\n[t]\n2,y\n" << "" << "int:2 | text:'y'\n" << "int:1\n";
        QTest::newRow("blank input changes nothing") << "\n\n" << "" << "int:99 | text:'old'\n" << uKept;
    }

    void read()
    {
        QFETCH(QString, text);
        QFETCH(QString, table);
        QFETCH(QString, t);
        QFETCH(QString, u);
        QoxSqlDatabase2 db;
        // Each data row runs this again with the same file name, so create() has to give an empty
        // database or the CREATE statements in schema() would fail.
        QVERIFY(db.create(path("read.db"), "c_read"));
        QVERIFY(SqlTest::exec(*db.database(), schema()));
        QVERIFY(SqlTest::exec(*db.database(), {"INSERT INTO t VALUES(99, 'old')",
                                               "INSERT INTO u VALUES('keep')"}));
        QTextStream stream(&text);
        QVERIFY(db.readCsv(stream, table));
        QCOMPARE(SqlTest::rows(*db.database(), "t"), t);
        QCOMPARE(SqlTest::rows(*db.database(), "u"), u);
    }

    // Several inputs put a good row such as "5,x" before the bad line, so a reader that stored
    // rows as it went and did not roll back would be caught.
    void badInputLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table");
        QTest::newRow("section for a missing table") << "[t]\n5,x\n[nosuch]\n1,2\n" << "";
        QTest::newRow("named table missing") << "1,2\n" << "nosuch";
        QTest::newRow("too many fields") << "[t]\n5,x\n6,y,z\n" << "";
        QTest::newRow("too many fields in the last row") << "[u]\n1\n2,3" << "";
        QTest::newRow("row before any section") << "5,x\n[t]\n" << "";
        QTest::newRow("quotes not closed") << "[t]\n5,\"x\n" << "";
        QTest::newRow("section name not closed") << "[t]\n5,x\n[u\n" << "";
        // Both lines are well-formed CSV; the second repeats id 1, so here the failure comes from
        // SQLite and not from parsing.
        QTest::newRow("row the table refuses") << "[k]\n1,a\n1,b\n" << "";
        // Pasted into a statement without doubling, the inner quote would end the table name and
        // the rest would be read as SQL. Quoted in full, it is just the name of a table that does
        // not exist.
        QTest::newRow("name is never SQL") << "[t\" WHERE 1=1; --]\n1,x\n" << "";
    }

    void badInputLeavesTheDatabaseAsItWas()
    {
        QFETCH(QString, text);
        QFETCH(QString, table);
        // Each data row gets a new in-memory database under the same connection name, which is why
        // the name is removed again at the end.
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "c_bad");
        handle.setDatabaseName(":memory:");
        QVERIFY(handle.open());
        {
            // The inner block destroys db and the stream before removeDatabase(), which warns when
            // a connection is still in use; handle is reset for the same reason.
            QoxSqlDatabase db(handle);
            QVERIFY(SqlTest::exec(db, schema()));
            QVERIFY(SqlTest::exec(db, {"INSERT INTO t VALUES(99, 'old')", "INSERT INTO k VALUES(1, 'one')"}));
            const QString before = SqlTest::contents(db);
            // Must be set before the read. QTest fails the test if the message does not come, so
            // this also checks that the warning is given.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CSV import stopped, nothing stored: line \\d+: "));
            QTextStream stream(&text);
            QVERIFY(!db.readCsv(stream, table));
            QCOMPARE(SqlTest::contents(db), before);
        }
        handle.close();
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("c_bad");
    }

    // Bytes that are not UTF-8 are refused with their line, not turned into
    // U+FFFD; from a file and from a stream on bytes alike.
    void bytesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        // The literal is split before "e" because a hex escape takes in all hex digits that
        // follow: \xdfe would be one escape.
        QTest::newRow("Latin-1 letter") << QByteArray("[t]\n5,ok\n6,Gr\xfc\xdf" "e\n") << 3;
        QTest::newRow("lone continuation byte") << QByteArray("[t]\n5,\x80\n") << 2;
        QTest::newRow("overlong slash") << QByteArray("[t]\n5,a\xc0\xaf" "b\n") << 2;
        QTest::newRow("surrogate") << QByteArray("[t]\n5,ok\n\n6,\xed\xa0\x80\n") << 4;
        // F4 90 80 80 would be U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("[t]\n5,\xf4\x90\x80\x80\n") << 2;
        QTest::newRow("sequence cut at the end") << QByteArray("[t]\n5,ok\n6,\xe2\x82") << 3;
        QTest::newRow("in a section name") << QByteArray("[t\xff]\n5,x\n") << 1;
        QTest::newRow("inside quotes") << QByteArray("[t]\n5,\"a\nb\xfe\"\n") << 3;
    }

    void bytesThatAreNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("utf8.db"), "c_utf8"));
        QVERIFY(SqlTest::exec(*db.database(), schema()));
        QVERIFY(SqlTest::exec(*db.database(), {"INSERT INTO t VALUES(99, 'old')"}));
        const QString before = SqlTest::contents(*db.database());
        const QRegularExpression message(QStringLiteral("CSV import stopped, nothing stored: line %1: bytes that are not UTF-8").arg(line));

        QFile file(path("utf8.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what QFile still buffers, so the reader finds all the bytes on disk.
        file.close();
        QTest::ignoreMessage(QtWarningMsg, message);
        QVERIFY(!db.readCsv(path("utf8.csv"), QString()));
        QCOMPARE(SqlTest::contents(*db.database()), before);

        // One ignoreMessage() covers one message, so the second read needs its own.
        QTest::ignoreMessage(QtWarningMsg, message);
        QTextStream stream(bytes);
        QVERIFY(!db.readCsv(stream, QString()));
        QCOMPARE(SqlTest::contents(*db.database()), before);
    }

    // Well-formed UTF-8 of every length, after a byte order mark, reads as is.
    void utf8ReadsBack()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("utf8ok.db"), "c_utf8ok"));
        QVERIFY(SqlTest::exec(*db.database(), schema()));
        // The leading EF BB BF is the byte order mark, which must not hide the section line. The
        // characters after "Gr" take 2, 2, 3 and 4 bytes, and the last, EF BF BD, is a real
        // U+FFFD: it must be accepted, as the input itself holds it.
        const QByteArray bytes("\xef\xbb\xbf[t]\n1,Gr\xc3\xbc\xc3\x9f\xe2\x9c\x93\xf0\x9f\x98\x80\xef\xbf\xbd\n");
        QTextStream stream(bytes);
        QVERIFY(db.readCsv(stream, QString()));
        QCOMPARE(SqlTest::rows(*db.database(), "t"),
                 QString("int:1 | text:'Gr\u00fc\u00df\u2713\U0001F600\uFFFD'\n"));
    }

    void roundTripThroughFiles()
    {
        QoxSqlDatabase2 source;
        QVERIFY(source.create(path("src.db"), "c_src"));
        QVERIFY(SqlTest::exec(*source.database(), schema()));
        QVERIFY(SqlTest::exec(*source.database(), mixedRows()));
        QVERIFY(SqlTest::exec(*source.database(), {"INSERT INTO \"odd \"\"name\"\"\" VALUES('q')"}));
        QVERIFY(source.writeCsv(path("src.csv")));

        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("copy.db"), "c_copy"));
        QVERIFY(SqlTest::exec(*copy.database(), schema()));
        // The copy gets the same CREATE statements but no rows, as contents() compares the
        // statements too.
        QVERIFY(SqlTest::exec(*copy.database(), {mixedRows().first()}));
        QVERIFY(copy.readCsv(path("src.csv"), QString()));
        // Compared as lists of lines, so that a failure points to the first line that differs.
        QCOMPARE(SqlTest::contents(*copy.database()).split('\n'), SqlTest::contents(*source.database()).split('\n'));

        QVERIFY(!copy.readCsv(path("missing.csv"), QString()));
        // The target is the directory itself, which cannot be opened as a file for writing.
        QVERIFY(!copy.writeCsv(m_dir.path()));
    }

    // Python's csv module reads our dump to the rows of the database.
    void pythonReadsTheDump()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // Without Python at this path the test fails instead of being skipped.
        QVERIFY(QFile::exists(python));
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("py.db"), "c_py"));
        QVERIFY(SqlTest::exec(*db.database(), mixedRows()));
        QVERIFY(db.writeCsv(path("py.csv")));

        // newline='' hands the line breaks inside quoted fields to the csv module unchanged, and
        // strict=True turns malformed quoting into an error and so into a non-zero exit code.
        const auto parsed = SqlTest::run(python, {"-c",
            "import csv, json, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
            path("py.csv")});
        QVERIFY2(parsed.exitCode == 0, parsed.err.constData());
        const QJsonArray lines = QJsonDocument::fromJson(parsed.out).array();

        // Section line, the rows, the blank line after the section.
        QSqlQuery query = db.query();
        QVERIFY(query.exec("SELECT * FROM m"));
        QCOMPARE(lines.first().toArray(), QJsonArray({"[m]"}));
        // Counts parsed records and not lines of the file: the value with a line break in row 3 is
        // still one record.
        int line = 1;
        while (query.next()) {
            const QJsonArray fields = lines.at(line++).toArray();
            QCOMPARE(fields.size(), query.record().count());
            for (int i = 0; i < fields.size(); ++i) {
                const QVariant value = query.value(i);
                const QString field = fields.at(i).toString();
                // A double is compared as a number because its text may differ in form, as 2 and
                // 2.0 do. Python gives an empty string for NULL and for empty text alike, so this
                // test cannot tell them apart; the round trip does.
                if (value.userType() == QMetaType::Double)
                    QCOMPARE(field.toDouble(), value.toDouble());
                else
                    QCOMPARE(field, value.isNull() ? QString() : value.toString());
            }
        }
        // The csv module returns the blank line as an empty list, and nothing may follow it, since
        // m is the one table here.
        QCOMPARE(lines.at(line++).toArray(), QJsonArray());
        QCOMPARE(lines.size(), line);
    }
};

ZEB_TEST_CLASS(TestCsvDump)
#include "tst_csvdump.moc"
