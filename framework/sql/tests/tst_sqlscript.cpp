/*
 * Checks the SQL script form in both directions: the exact text written for a query or a whole
 * database, what the reader accepts, and that a bad script is refused as a whole and leaves no
 * change behind. Data slots supply literals or scripts; the matching slots run them on a fresh or
 * reset database and compare its contents with a copy, with the state before, or with a fixed
 * text. The last slots exchange scripts and databases with the sqlite3 program, so that writer and
 * reader are not measured only against each other. The folder m_dir is shared, so files that must
 * be absent are removed first.
 */
#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

// The SQL script form: writeSql, writeQuerySql and readSql, checked against
// the sqlite3 program.
class TestSqlScript : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QString readFile(const QString &fileName) { return SqlTest::readFile(fileName); }

    // Gives the first two result columns as a|b, one row per line. NULL and empty text look alike
    // here, and a select that fails gives an empty string, so this suits only checks where the
    // types do not matter.
    static QString rows(const QSqlDatabase &db, const QString &select)
    {
        QStringList out;
        QSqlQuery query(db);
        query.exec(select);
        while (query.next())
            out << query.value(0).toString() + "|" + query.value(1).toString();
        return out.join("\n");
    }

    // Values that break a careless dump, in a table whose name needs quotes.
    static QStringList nastyDatabase()
    {
        // The statements run in list order, each table before its rows. In the first table '007'
        // must keep its zeros in an NVARCHAR column, 2.0 in the untyped u must stay a real, and
        // 9223372036854775807 must not pass through a double, which cannot hold it exactly. The
        // text 'NULL' has to stay apart from a null, and column b has an empty text in row 3 but
        // an empty blob in row 4. The line break inside the second commented schema ends its --
        // comment; without it the rest of that CREATE would be lost.
        return {
            "CREATE TABLE \"we\"\"ird t\"(id INTEGER PRIMARY KEY, r REAL, s TEXT, n NVARCHAR(4), "
            "c CHAR(2), i INTEGER, u, b BLOB)",
            "INSERT INTO \"we\"\"ird t\" VALUES(1, NULL, 'it''s', '007', 'ab', 'abc', 'x''); DROP TABLE t; --', X'00FF10')",
            "INSERT INTO \"we\"\"ird t\" VALUES(2, 0.5, '', 'a;b', NULL, -7, 2.0, NULL)",
            "INSERT INTO \"we\"\"ird t\" VALUES(3, 0.1, 'line1' || char(13) || char(10) || 'line2', '-- x', 'ü', 9223372036854775807, 1e300, '')",
            "INSERT INTO \"we\"\"ird t\" VALUES(4, 2.0, 'Grüße ✓ \"q\"', '', ' ', 0, 'NULL', X'')",
            "CREATE TABLE t(a INTEGER, b REAL, c TEXT)",
            "INSERT INTO t VALUES(1, NULL, 'it''s')",
            "INSERT INTO t VALUES(2, 0.5, '')",
            // Names and schemas with quotes, semicolons and comments.
            "CREATE TABLE \"it's; -- no comment\"(\"a'b\" TEXT, \"c;d\" INTEGER, [e--f] REAL, `g/*h` TEXT, \"i\"\"j\" TEXT)",
            "INSERT INTO \"it's; -- no comment\" VALUES('x''; --', 1, 0.5, '/* y', 'z\";')",
            "CREATE TABLE \"/* it's */\"(v TEXT /* it's; a note */, w INTEGER -- it's; too\n, \"x;\" TEXT)",
            "INSERT INTO \"/* it's */\" VALUES('a;b', 2, '--')",
            "CREATE TABLE 'single''quoted'(v TEXT)",
            "INSERT INTO \"single'quoted\" VALUES('v')",
            // Generated columns are not written.
            "CREATE TABLE g(a INTEGER, b AS (a * 2), c TEXT, d AS (c || '!') STORED)",
            "INSERT INTO g(a, c) VALUES(1, 'x;y')",
        };
    }

private slots:
    // Pins the whole file: one transaction around the schema text as it was given and one INSERT
    // per row, with the table name in double quotes. A change to spacing or quoting in the writer
    // has to be made here too.
    void scriptOfTheTwoRows()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("two.db"), "s_two"));
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE t(a INTEGER, b REAL, c TEXT)",
                                               "INSERT INTO t VALUES(1, NULL, 'it''s')",
                                               "INSERT INTO t VALUES(2, 0.5, '')"}));
        QVERIFY(db.writeSql(path("two.sql")));
        QCOMPARE(readFile(path("two.sql")),
                 QString("BEGIN TRANSACTION;\n"
                         "CREATE TABLE t(a INTEGER, b REAL, c TEXT);\n"
                         "INSERT INTO \"t\" VALUES(1,NULL,'it''s');\n"
                         "INSERT INTO \"t\" VALUES(2,0.5,'');\n"
                         "COMMIT;\n"));
    }

    // The type goes into CREATE TABLE v(x type), the literal into the INSERT, and written is what
    // the writer must make of the stored value. The value's own type decides the form, not the
    // column's: 'abc' stays quoted in an INTEGER column.
    void valueForms_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("written");
        QTest::newRow("null") << "TEXT" << "NULL" << "NULL";
        QTest::newRow("text with apostrophe") << "TEXT" << "'it''s'" << "'it''s'";
        QTest::newRow("integer") << "INTEGER" << "-7" << "-7";
        QTest::newRow("real") << "REAL" << "0.1" << "0.1";
        // The column has no type, so SQLite stores a real. Written as 2 it would come back as an
        // integer.
        QTest::newRow("whole real keeps its point") << "" << "2.0" << "2.0";
        QTest::newRow("large real") << "REAL" << "1e300" << "1e+300";
        // 1e999 is beyond the range of a double and SQLite reads it as infinity. Writing the same
        // literal gives infinity again, whereas a bare inf would be parsed as a name.
        QTest::newRow("infinite real") << "REAL" << "1e999" << "1e999";
        QTest::newRow("largest integer") << "INTEGER" << "9223372036854775807" << "9223372036854775807";
        QTest::newRow("text in an integer column") << "INTEGER" << "'abc'" << "'abc'";
        // Without its quotes the value would close the VALUES list, and the DROP TABLE after it
        // would run.
        QTest::newRow("SQL in a column without type") << "" << "'1); DROP TABLE v; --'" << "'1); DROP TABLE v; --'";
        // SQLite gives NVARCHAR text affinity. Written as a bare 007, the value would be read as
        // the number 7 and stored as '7'.
        QTest::newRow("NVARCHAR is no text column but stays text") << "NVARCHAR(4)" << "'007'" << "'007'";
        QTest::newRow("blob") << "BLOB" << "X'00ff27'" << "X'00ff27'";
        // Only the carriage return is spelled as char(13); the line feed stays inside the literal.
        // A CR LF pair written as it is could shrink to a single line feed when the file is read
        // in text mode.
        QTest::newRow("carriage return") << "TEXT" << "'a'||char(13)||char(10)||'b'" << "'a'||char(13)||'\nb'";
    }

    // Checks each value twice: the exact INSERT line from writeQuerySql, then a full trip through
    // writeSql and readSql, after which copy and source must have equal contents.
    void valueForms()
    {
        QFETCH(QString, type);
        QFETCH(QString, literal);
        QFETCH(QString, written);
        QoxSqlDatabase2 source;
        QVERIFY(source.create(path("forms.db"), "s_forms"));
        QVERIFY(SqlTest::exec(*source.database(), {QString("CREATE TABLE v(x %1)").arg(type),
                                                   QString("INSERT INTO v VALUES(%1)").arg(literal)}));
        QString line;
        QTextStream stream(&line);
        QSqlQuery query = source.query();
        QVERIFY(query.exec("SELECT * FROM v"));
        // The query is executed but stands before its first row; writeQuerySql steps through it
        // and adds neither a CREATE nor a transaction.
        QVERIFY(source.writeQuerySql("v", query, stream));
        stream.flush();
        QCOMPARE(line, QString("INSERT INTO \"v\" VALUES(%1);\n").arg(written));

        QVERIFY(source.writeSql(path("forms.sql")));
        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("forms-copy.db"), "s_forms_copy"));
        QVERIFY(copy.readSql(path("forms.sql")));
        QCOMPARE(SqlTest::contents(*copy.database()), SqlTest::contents(*source.database()));
    }

    // Each script runs on an empty t(a INTEGER, b TEXT), and expected lists the rows of t as a|b
    // in the order of a. Most of the scripts put a semicolon, an apostrophe or a comment sign
    // where a simple split at semicolons would go wrong.
    void readScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("semicolon inside a literal") << "INSERT INTO t VALUES(1,'a;b');" << "1|a;b";
        QTest::newRow("doubled quote") << "INSERT INTO t VALUES(1,'it''s;');" << "1|it's;";
        // The UPDATE runs before row 2 exists, so 1|x and 2|y also show that the three statements
        // ran one by one and in order.
        QTest::newRow("literal right before the semicolon")
            << "INSERT INTO t VALUES(1,'a');UPDATE t SET b='x';INSERT INTO t VALUES(2,'y');" << "1|x\n2|y";
        // A leading BEGIN with its closing COMMIT is accepted. The same words elsewhere are
        // refused, as the bad scripts further down show.
        QTest::newRow("own transaction statements")
            << "BEGIN TRANSACTION;\nINSERT INTO t VALUES(1,'a');\nCOMMIT;\n" << "1|a";
        // END is SQLite's other word for COMMIT. The empty statements and the one holding only a
        // comment must be passed over, while the -- inside the literal is data.
        QTest::newRow("comments, blank statements, CRLF")
            << "BEGIN;-- note\r\nINSERT INTO t VALUES(1,'--');\r\n;;/* c */;\r\nEND TRANSACTION;" << "1|--";
        QTest::newRow("line break inside a literal") << "INSERT INTO t VALUES(1,'a\nb');" << "1|a\nb";
        // If the apostrophe in the name opened a literal, the semicolons after it would no longer
        // end statements.
        QTest::newRow("apostrophe in a double-quoted name")
            << "CREATE TABLE \"it's\"(x);\nINSERT INTO \"it's\" VALUES(1);\nINSERT INTO t VALUES(1,'a');" << "1|a";
        QTest::newRow("apostrophe in a line comment")
            << "-- it's a note\nINSERT INTO t VALUES(1,'a');\nINSERT INTO t VALUES(2,'b');" << "1|a\n2|b";
        QTest::newRow("apostrophe and semicolon in a block comment")
            << "INSERT INTO t VALUES(1,'a'); /* it's; */ INSERT INTO t VALUES(2,'b');" << "1|a\n2|b";
        QTest::newRow("semicolon in a double-quoted name")
            << "CREATE TABLE \"a;b\"(x);\nINSERT INTO \"a;b\" VALUES(1);\nINSERT INTO t VALUES(1,'a');" << "1|a";
        QTest::newRow("apostrophes in bracketed and backquoted names")
            << "CREATE TABLE [x'y](a);\nCREATE TABLE `p'q`(b);\nINSERT INTO t VALUES(1,'a');" << "1|a";
        // The semicolons between BEGIN and END belong to the trigger, and this BEGIN starts no
        // transaction. Inserting 1|a fires the trigger, which appends ;! and gives 1|a;!, so a
        // split at an inner semicolon would show.
        QTest::newRow("trigger body with semicolons")
            << "CREATE TRIGGER mark AFTER INSERT ON t BEGIN UPDATE t SET b = b || ';!' WHERE a = new.a; END;\n"
               "INSERT INTO t VALUES(1,'a');" << "1|a;!";
        QTest::newRow("header of the sqlite3 program's dump")
            << "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nINSERT INTO t VALUES(1,'a');\nCOMMIT;\n" << "1|a";
        // After the closing COMMIT, comments and empty statements are still accepted, but no
        // further statement.
        QTest::newRow("comment after the closing COMMIT")
            << "BEGIN TRANSACTION;\nINSERT INTO t VALUES(1,'a');\nCOMMIT;\n-- end\n;\n" << "1|a";
    }

    void readScript()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QoxSqlDatabase2 db;
        // Makes read.db anew for every data row, so no rows of an earlier script are left in t.
        QVERIFY(db.create(path("read.db"), "s_read"));
        QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE t(a INTEGER, b TEXT)"}));
        if (QTest::currentDataTag() == QLatin1String("last statement without semicolon is not run"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not run"));
        QTextStream stream(&script);
        QVERIFY(db.readSql(stream));
        QCOMPARE(rows(*db.database(), "SELECT a, b FROM t ORDER BY a"), expected);
    }

    // Hostile and damaged scripts: each is refused as a whole, with the line
    // and the reason, and leaves the database, its files and the connection
    // as they were. %DIR% stands for the test's folder.
    void badScriptLeavesTheDatabaseAsItWas_data()
    {
        // The script is kept as bytes because two rows hold a NUL or invalid UTF-8. The line is
        // where the refused statement starts or, if the closing COMMIT is missing, where the
        // script ends. The reason is a regular expression, matched against the warning.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        // The INSERT and the DELETE before the bad third line are valid, so the unchanged contents
        // show that they left no trace either.
        QTest::newRow("syntax error")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nDELETE FROM t WHERE a=1;\nINSERT INTO t VALUS(4,'d');\nINSERT INTO t VALUES(5,'e');")
            << 3 << "syntax error";
        QTest::newRow("missing table") << QByteArray("DROP TABLE t;\nINSERT INTO nosuch VALUES(1);") << 2 << "no such table";
        QTest::newRow("constraint") << QByteArray("INSERT INTO t VALUES(9,'x');\nINSERT INTO t VALUES(1,'dup');") << 2 << "UNIQUE";
        // Table u does not exist yet and its CREATE is valid; it must be gone again once the
        // CREATE of t fails.
        QTest::newRow("script of a full dump onto existing tables")
            << QByteArray("BEGIN TRANSACTION;\nCREATE TABLE u(x);\nCREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT);\nCOMMIT;")
            << 3 << "already exists";

        // The result is used as a pattern: load_extension\(\) therefore escapes its brackets, and
        // BEGIN.* leaves room for words after BEGIN.
        const QString refused = QStringLiteral("%1 is not allowed in an imported script");
        // CREATE TABLE x.y would write to the attached file. The database's own contents would not
        // show that, so the test slot also looks for attached.db on disk.
        QTest::newRow("ATTACH creates no file")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nATTACH DATABASE '%DIR%/attached.db' AS x;\nCREATE TABLE x.y(z);")
            << 2 << refused.arg("ATTACH");
        // The file name comes from an expression, so the refusal has to rest on the kind of
        // statement and not on a name found in the text.
        QTest::newRow("ATTACH of a computed name")
            << QByteArray("ATTACH '%DIR%/' || 'attached.db' AS x;") << 1 << refused.arg("ATTACH");
        QTest::newRow("DETACH") << QByteArray("INSERT INTO t VALUES(3,'c');\nDETACH DATABASE temp;") << 2 << refused.arg("DETACH");
        QTest::newRow("PRAGMA that sets a value")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nPRAGMA user_version = 7;") << 2 << refused.arg("PRAGMA");
        QTest::newRow("PRAGMA writable_schema")
            << QByteArray("PRAGMA writable_schema = ON;\nUPDATE sqlite_master SET sql = 'x';") << 1 << refused.arg("PRAGMA");
        QTest::newRow("PRAGMA journal_mode") << QByteArray("PRAGMA journal_mode = OFF;") << 1 << refused.arg("PRAGMA");
        QTest::newRow("dump header PRAGMA anywhere but before the leading BEGIN")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nPRAGMA foreign_keys=OFF;") << 2 << refused.arg("PRAGMA");
        QTest::newRow("dump header PRAGMA without the BEGIN")
            << QByteArray("PRAGMA foreign_keys=OFF;\nINSERT INTO t VALUES(3,'c');") << 1 << refused.arg("PRAGMA");
        QTest::newRow("PRAGMA foreign_keys=ON")
            << QByteArray("PRAGMA foreign_keys=ON;\nBEGIN TRANSACTION;\nCOMMIT;") << 1 << refused.arg("PRAGMA");
        QTest::newRow("VACUUM") << QByteArray("INSERT INTO t VALUES(3,'c');\n  vacuum;") << 2 << refused.arg("VACUUM");
        // The statement starts after a comment, so the first characters of the text do not tell
        // its kind.
        QTest::newRow("VACUUM INTO creates no file")
            << QByteArray("/* copy */ VACUUM INTO '%DIR%/attached.db';") << 1 << refused.arg("VACUUM");
        // The call sits in an ordinary SELECT, so it cannot be caught by the statement's first
        // word.
        QTest::newRow("load_extension")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nSELECT load_extension('%DIR%/attached.so');") << 2
            << refused.arg("load_extension\\(\\)");
        // Releasing the savepoint would make row 3 final, and the duplicate key 1 after it could
        // no longer undo it.
        QTest::newRow("RELEASE of the import's own savepoint")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nRELEASE qoxsql_import;\nINSERT INTO t VALUES(1,'dup');")
            << 2 << refused.arg("RELEASE");
        QTest::newRow("SAVEPOINT mid-script")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nSAVEPOINT s;\nINSERT INTO t VALUES(4,'d');\nRELEASE s;")
            << 2 << refused.arg("SAVEPOINT");
        // This would drop row 3 without an error and let the import go on.
        QTest::newRow("ROLLBACK TO")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nROLLBACK TO qoxsql_import;") << 2 << refused.arg("ROLLBACK TO");
        // A plain ROLLBACK ends the whole transaction, including one begun by the caller, and row
        // 4 would then be stored on its own.
        QTest::newRow("ROLLBACK")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nrollback transaction;\nINSERT INTO t VALUES(4,'d');")
            << 2 << refused.arg("ROLLBACK.*");
        // The sqlite3 program ends a dump this way when it met errors while writing it. The import
        // has to report that rather than succeed with nothing stored.
        QTest::newRow("ROLLBACK of a dump that had errors")
            << QByteArray("BEGIN TRANSACTION;\nINSERT INTO t VALUES(3,'c');\nROLLBACK; -- due to errors\n")
            << 3 << refused.arg("ROLLBACK.*");
        QTest::newRow("BEGIN mid-script")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nBEGIN;\nINSERT INTO t VALUES(4,'d');\nCOMMIT;")
            << 2 << refused.arg("BEGIN.*");
        QTest::newRow("second BEGIN")
            << QByteArray("BEGIN TRANSACTION;\nBEGIN IMMEDIATE;\nCOMMIT;") << 2 << refused.arg("BEGIN.*");
        // COMMIT counts as the closing one only when the script started with BEGIN.
        QTest::newRow("COMMIT without the leading BEGIN")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nCOMMIT;\n") << 2 << refused.arg("COMMIT.*");
        QTest::newRow("statement after the closing COMMIT")
            << QByteArray("BEGIN TRANSACTION;\nINSERT INTO t VALUES(3,'c');\nCOMMIT;\nINSERT INTO t VALUES(1,'dup');")
            << 4 << "after the script's closing COMMIT";
        // The second END is both a statement after the end and a misplaced COMMIT, so the pattern
        // takes either message.
        QTest::newRow("END twice")
            << QByteArray("BEGIN;\nEND;\nEND;") << 3 << "after the script's closing COMMIT|COMMIT.*not allowed";

        const QString cut = QStringLiteral("cut short");
        QTest::newRow("truncated inside a literal")
            << QByteArray("BEGIN TRANSACTION;\nINSERT INTO t VALUES(3,'c');\nINSERT INTO t VALUES(4,'d;\ne")
            << 3 << "unrecognized token";
        // The two apostrophes at the end are one doubled quote, so the literal is still open.
        QTest::newRow("truncated inside a literal with a doubled quote")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nINSERT INTO t VALUES(4,'it''") << 2 << "unrecognized token";
        QTest::newRow("truncated inside a double-quoted name")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nINSERT INTO \"t") << 2 << "unrecognized token";
        // The statement is valid SQL as it stands, but a missing semicolon is taken as a sign that
        // the script was cut.
        QTest::newRow("last statement without semicolon")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nINSERT INTO t VALUES(4,'d')") << 2 << cut;
        QTest::newRow("dump without its closing COMMIT")
            << QByteArray("BEGIN TRANSACTION;\nINSERT INTO t VALUES(3,'c');\n") << 3 << cut;
        QTest::newRow("dump cut inside a comment")
            << QByteArray("BEGIN TRANSACTION;\nINSERT INTO t VALUES(3,'c');\n/* cut") << 3 << cut;
        // The semicolon ends only the DELETE; the trigger still lacks its END. Either the parser's
        // message or the one about a cut script will do.
        QTest::newRow("trigger cut inside its body")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nCREATE TRIGGER x AFTER INSERT ON t BEGIN DELETE FROM t;")
            << 2 << "incomplete input|" + cut;
        // If the apostrophe in the name were read as an opening quote, the ATTACH would pass for
        // literal text and not be noticed.
        QTest::newRow("apostrophe in a quoted name hides nothing")
            << QByteArray("CREATE TABLE \"it's\"(x);\nINSERT INTO t VALUES(3,'c');\nATTACH '%DIR%/attached.db' AS x;\n")
            << 3 << refused.arg("ATTACH");
        QTest::newRow("apostrophe in a comment hides nothing")
            << QByteArray("-- it's\nINSERT INTO t VALUES(3,'c');\nPRAGMA user_version = 7;\n") << 3 << refused.arg("PRAGMA");
        // The NUL is put in by replace(), since a QByteArray made from a plain C string ends at
        // the first NUL.
        QTest::newRow("NUL byte") << QByteArray("INSERT INTO t VALUES(3,'c');\nINSERT INTO t VALUES(4,'#');").replace('#', QByteArray(1, '\0'))
                                  << 2 << "NUL";
        // In UTF-8 the byte E4 must be followed by two continuation bytes, but here an apostrophe
        // follows.
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("INSERT INTO t VALUES(3,'c');\nINSERT INTO t VALUES(4,'\xe4');") << 2 << "not UTF-8";
    }

    void badScriptLeavesTheDatabaseAsItWas()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, line);
        QFETCH(QString, reason);
        script.replace("%DIR%", m_dir.path().toUtf8());
        // A file left by an earlier row would make the later check on attached.db fail.
        QFile::remove(path("attached.db"));
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "s_bad");
        handle.setDatabaseName(path("bad.db"));
        QVERIFY(handle.open());
        {
            QoxSqlDatabase db(handle);
            // bad.db stays on disk from row to row, so tables that a script could have left are
            // dropped and user_version is set back before t gets its keys 1 and 2.
            QVERIFY(SqlTest::exec(db, {"DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS u",
                                       "DROP TABLE IF EXISTS \"it's\"", "PRAGMA user_version = 0",
                                       "CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT)",
                                       "INSERT INTO t VALUES(1,'a')", "INSERT INTO t VALUES(2,'b')"}));
            const QString before = SqlTest::contents(db);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("SQL import stopped, nothing stored: "
                                                                   "(statement at )?line %1[: ].*(%2)").arg(line).arg(reason)));
            QTextStream stream(script);
            QVERIFY(!db.readSql(stream));
            QCOMPARE(SqlTest::contents(db), before);
            QVERIFY(!QFile::exists(path("attached.db")));
            // Read separately because user_version is a number in the file header and not part of
            // any table.
            QSqlQuery version(db);
            QVERIFY(version.exec("PRAGMA user_version") && version.next());
            QCOMPARE(version.value(0).toInt(), 0);
            // The connection is as before: nothing left open, and the
            // statements the script may not use work again.
            QVERIFY(SqlTest::exec(db, {"BEGIN", "COMMIT", "SAVEPOINT s", "RELEASE s", "PRAGMA user_version = 0",
                                       QStringLiteral("ATTACH '%1' AS other").arg(path("other.db")),
                                       "DETACH other"}));
        }
        handle.close();
        // The connection can be removed only after the wrapper, its queries and this handle have
        // let go of it; the next row then adds s_bad again.
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("s_bad");
    }

    // After a good import the connection allows again what the script could
    // not do, and the XML import's journal settings work.
    void goodImportLeavesNoAuthorizer()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("after.db"), "s_after"));
        QString script = "BEGIN TRANSACTION;\nCREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT);\n"
                         "INSERT INTO t VALUES(1,'a');\nCOMMIT;\n";
        QTextStream stream(&script);
        QVERIFY(db.readSql(stream));
        // VACUUM fails inside a transaction, so its success also shows that the import left none
        // open.
        QVERIFY(SqlTest::exec(*db.database(), {"PRAGMA user_version = 3", "SAVEPOINT s", "RELEASE s",
                                               QStringLiteral("ATTACH '%1' AS other").arg(path("other2.db")),
                                               "DETACH other", "VACUUM"}));
        QVERIFY(db.writeXml(path("after.xml")));
        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("after-copy.db"), "s_after_copy"));
        QVERIFY(copy.readXml(path("after.xml")));
        QCOMPARE(SqlTest::rows(*copy.database(), "t"), QString("int:1 | text:'a'\n"));
    }

    // An import inside a transaction of the caller's undoes only itself.
    void importInsideTheCallersTransaction()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("outer.db"), "s_outer"));
        QSqlDatabase &handle = *db.database();
        QVERIFY(SqlTest::exec(handle, {"CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT)"}));
        // Row 1 belongs to this transaction while both scripts run. The good script adds row 2.
        // The bad one adds row 3 and then fails on the duplicate key 1, which must undo row 3
        // alone.
        QVERIFY(handle.transaction());
        QVERIFY(SqlTest::exec(handle, {"INSERT INTO t VALUES(1,'caller')"}));
        QString good = "BEGIN TRANSACTION;\nINSERT INTO t VALUES(2,'script');\nCOMMIT;\n";
        QString bad = "INSERT INTO t VALUES(3,'undone');\nINSERT INTO t VALUES(1,'dup');\n";
        QTextStream goodStream(&good);
        QTextStream badStream(&bad);
        QVERIFY(db.readSql(goodStream));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SQL import stopped"));
        QVERIFY(!db.readSql(badStream));
        // If the script's own COMMIT had ended the outer transaction, there would be nothing left
        // to commit and this call would fail.
        QVERIFY(handle.commit());
        QCOMPARE(rows(handle, "SELECT a, b FROM t ORDER BY a"), QString("1|caller\n2|script"));
    }

    // A missing file cannot be read and a directory cannot be opened for writing. Both classes
    // must report this through their return value.
    void files()
    {
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("files.db"), "s_files"));
        QVERIFY(!db.readSql(path("no-such.sql")));
        QVERIFY(!db.writeSql(m_dir.path()));
        QoxSqlDatabase handle(*db.database());
        QVERIFY(!handle.readSql(path("no-such.sql")));
        QVERIFY(!handle.writeSql(m_dir.path()));
    }

    void roundTripThroughAFile()
    {
        QoxSqlDatabase2 source;
        QVERIFY(source.create(path("trip.db"), "s_trip"));
        QVERIFY(SqlTest::exec(*source.database(), nastyDatabase()));
        // A virtual table's shadow tables are made again by the table itself.
        QVERIFY(SqlTest::exec(*source.database(), {"CREATE VIRTUAL TABLE f USING fts5(body)",
                                                   "INSERT INTO f VALUES('it''s hello')"}));
        QVERIFY(source.writeSql(path("trip.sql")));
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "s_trip_copy");
        handle.setDatabaseName(":memory:");
        QVERIFY(handle.open());
        {
            QoxSqlDatabase copy(handle);
            QVERIFY(copy.readSql(path("trip.sql")));
            // Split into lines so that a failure names the first line that differs instead of
            // showing two long texts.
            QCOMPARE(SqlTest::contents(copy).split('\n'), SqlTest::contents(*source.database()).split('\n'));
        }
        handle.close();
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("s_trip_copy");
    }

    // Our script loads into the sqlite3 program, and its dump of the result
    // is the dump of the source.
    void sqlite3LoadsOurScript()
    {
        const QString sqlite3 = ZebTest::requireProgram("sqlite3");
        QVERIFY(!sqlite3.isEmpty());
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("src.db"), "s_src"));
        QVERIFY(SqlTest::exec(*db.database(), nastyDatabase()));
        QVERIFY(db.writeSql(path("src.sql")));
        // The sqlite3 program opens the same file next, so our connection gives it up first.
        db.close();

        // The sqlite3 program would open an existing file as it is, and the CREATE statements
        // would meet the old tables.
        QFile::remove(path("loaded.db"));
        // With -bail the program stops at the first SQL error and exits with a code other than 0;
        // without it the load would carry on past the error.
        const auto load = SqlTest::run(sqlite3, {"-bail", path("loaded.db"), ".read " + path("src.sql")});
        QVERIFY2(load.exitCode == 0, load.err.constData());
        const auto sourceDump = SqlTest::run(sqlite3, {path("src.db"), ".dump"});
        const auto loadedDump = SqlTest::run(sqlite3, {path("loaded.db"), ".dump"});
        QCOMPARE(sourceDump.exitCode, 0);
        // Two empty dumps would compare as equal, so one known row is looked for first.
        QVERIFY(sourceDump.out.contains("INSERT INTO t VALUES(1,NULL,'it''s');"));
        QCOMPARE(QString::fromUtf8(loadedDump.out).split('\n'), QString::fromUtf8(sourceDump.out).split('\n'));
        // No row text ran as SQL.
        QVERIFY(!loadedDump.out.contains("DROP TABLE t;\n"));
    }

    // A dump of the sqlite3 program reads back through our reader.
    void ourReaderLoadsTheDumpOfSqlite3()
    {
        const QString sqlite3 = ZebTest::requireProgram("sqlite3");
        QVERIFY(!sqlite3.isEmpty());
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("peer.db"), "s_peer"));
        QVERIFY(SqlTest::exec(*db.database(), nastyDatabase()));
        // Taken before close(), because database() gives null afterwards.
        const QString expected = SqlTest::contents(*db.database());
        db.close();
        const auto dump = SqlTest::run(sqlite3, {path("peer.db"), ".dump"});
        QCOMPARE(dump.exitCode, 0);

        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("peer-copy.db"), "s_peer_copy"));
        QTextStream stream(dump.out);
        QVERIFY(copy.readSql(stream));
        QCOMPARE(SqlTest::contents(*copy.database()), expected);
    }

    // A database that the sqlite3 program built reads through our helper.
    void databaseOfSqlite3()
    {
        const QString sqlite3 = ZebTest::requireProgram("sqlite3");
        QVERIFY(!sqlite3.isEmpty());
        // With an older made.db in place, CREATE TABLE parts would fail.
        QFile::remove(path("made.db"));
        const auto made = SqlTest::run(sqlite3, {path("made.db")},
            "CREATE TABLE parts(ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Code varchar(8), "
            "C CHAR(2), N NVARCHAR(4), D REAL);\n"
            "INSERT INTO parts VALUES(1, 'A''B', 'k1', 'xy', '007', 0.25);\n"
            "INSERT INTO parts VALUES(2, 'plain', 'k2', NULL, 'abc', NULL);\n");
        QVERIFY2(made.exitCode == 0, made.err.constData());

        QoxSqlDatabase2 db;
        QVERIFY(db.open(path("made.db"), "s_made"));
        // The flags follow the declared types: Name, Code and C are text, while ID, the NVARCHAR
        // column N and D are not.
        QCOMPARE(db.stringInfo("parts"), (QVector<bool>{false, true, true, true, false, false}));
        // The key is passed with its plain apostrophe, although the INSERT above had to double it.
        QCOMPARE(db.readValue("parts", "D", "Name", "A'B").toDouble(), 0.25);
        QCOMPARE(db.readValue("parts", "N", "ID", 2).toString(), QString("abc"));

        // Its script dump restores the same rows, N keeping its leading zeros.
        QVERIFY(db.writeSql(path("made.sql")));
        // stringInfo gives false for N, so the writer cannot choose the quotes by that flag; it
        // has to go by the stored value.
        QVERIFY(readFile(path("made.sql")).contains("'007'"));
        QoxSqlDatabase2 copy;
        QVERIFY(copy.create(path("made-copy.db"), "s_made_copy"));
        QVERIFY(copy.readSql(path("made.sql")));
        QCOMPARE(SqlTest::contents(*copy.database()), SqlTest::contents(*db.database()));
    }
};

ZEB_TEST_CLASS(TestSqlScript)
#include "tst_sqlscript.moc"
