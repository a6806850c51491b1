/*
 * Sends a small table out to a file and back into a second database, in the sql, csv and xml forms
 * and with both connection classes, then compares the copy's rows with a fixed text. The data slot
 * crosses forms with classes; the test slot builds schema, rows and expected text to suit the form
 * and leaves the exchange to transfer(). The rows mix NULL, empty text, whole reals and
 * separators, which must stay distinct on the way.
 */
#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QTemporaryDir>

// The same rows out and back in through each of the three forms, with
// either class.
class TestRoundTrip : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes with the database's own writer and reads with the copy's reader.
    template<typename Db>
    static bool transfer(const QString &form, Db &source, Db &copy, const QString &file)
    {
        // A failed write ends the && chain, so the reader is not tried on its file. A form other
        // than sql and csv falls through to XML.
        if (form == QLatin1String("sql"))
            return source.writeSql(file) && copy.readSql(file);
        if (form == QLatin1String("csv"))
            return source.writeCsv(file) && copy.readCsv(file, QString());
        return source.writeXml(file) && copy.readXml(file);
    }

private slots:
    void rowsSurviveEveryForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("ownedConnection");
        for (const char *form : {"sql", "csv", "xml"}) {
            QTest::addRow("%s, QoxSqlDatabase", form) << QString(form) << false;
            QTest::addRow("%s, QoxSqlDatabase2", form) << QString(form) << true;
        }
    }

    void rowsSurviveEveryForm()
    {
        QFETCH(QString, form);
        QFETCH(bool, ownedConnection);
        // The CSV form has no notation for bytes: blobs go only through the
        // other two.
        const bool blobs = form != "csv";
        const QString table = blobs ? "CREATE TABLE t(a INTEGER PRIMARY KEY NOT NULL, b REAL, c TEXT, d BLOB)"
                                    : "CREATE TABLE t(a INTEGER PRIMARY KEY NOT NULL, b REAL, c TEXT)";
        // Each piece brings its own comma, so the empty strings used for CSV leave valid
        // statements with three values.
        const QStringList blob = blobs ? QStringList{", X'00FF27'", ", X''", ", NULL"} : QStringList{"", "", ""};
        const QStringList rows = {"INSERT INTO t VALUES(1, NULL, 'it''s'" + blob[0] + ")",
                                  "INSERT INTO t VALUES(2, 0.5, ''" + blob[1] + ")",
                                  "INSERT INTO t VALUES(3, 2.0, 'a;b'" + blob[2] + ")"};
        const QStringList back = blobs ? QStringList{" | blob:00ff27", " | blob:", " | null"} : QStringList{"", "", ""};
        // The type is part of the text: 2.0 must return as real:2, not as int:2.
        const QString expected = "int:1 | null | text:'it's'" + back[0] + "\n"
                                 "int:2 | real:0.5 | text:''" + back[1] + "\n"
                                 "int:3 | real:2 | text:'a;b'" + back[2] + "\n";
        const QString file = m_dir.filePath("dump." + form);
        // The CSV form fills tables that exist; the other two make them.
        const QStringList copySchema = form == "csv" ? QStringList{table} : QStringList();

        if (ownedConnection) {
            QoxSqlDatabase2 source;
            QoxSqlDatabase2 copy;
            // The three forms use the same two database files in turn, so create() has to empty
            // them.
            QVERIFY(source.create(m_dir.filePath("src2.db"), "r_src"));
            QVERIFY(copy.create(m_dir.filePath("copy2.db"), "r_copy"));
            QVERIFY(SqlTest::exec(*source.database(), QStringList{table} + rows));
            QVERIFY(SqlTest::exec(*copy.database(), copySchema));
            QVERIFY(transfer(form, source, copy, file));
            QCOMPARE(SqlTest::rows(*copy.database(), "t"), expected);
        } else {
            QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "r_a");
            QSqlDatabase b = QSqlDatabase::addDatabase("QSQLITE", "r_b");
            // Two :memory: connections are separate databases, so rows can reach the copy only
            // through the file.
            a.setDatabaseName(":memory:");
            b.setDatabaseName(":memory:");
            QVERIFY(a.open() && b.open());
            {
                QoxSqlDatabase source(a);
                QoxSqlDatabase copy(b);
                QVERIFY(SqlTest::exec(source, QStringList{table} + rows));
                QVERIFY(SqlTest::exec(copy, copySchema));
                QVERIFY(transfer(form, source, copy, file));
                QCOMPARE(SqlTest::rows(copy, "t"), expected);
            }
            a.close();
            b.close();
            // Both handles are reset, after the wrappers have left their scope, because
            // removeDatabase() warns about connections still in use.
            a = b = QSqlDatabase();
            QSqlDatabase::removeDatabase("r_a");
            QSqlDatabase::removeDatabase("r_b");
        }
    }
};

ZEB_TEST_CLASS(TestRoundTrip)
#include "tst_roundtrip.moc"
