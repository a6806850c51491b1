/*
 * Runs the two connection classes against SQLite databases: how connections are opened, named,
 * replaced and removed, how a single value is looked up by key, and which columns count as text.
 * Slots fill their databases through SqlTest::exec and then check the answers of the helper
 * classes. They share the folder m_dir and Qt's process-wide list of connections, so file and
 * connection names differ from slot to slot. A slot that runs once per data row relies on create()
 * to start from an empty file.
 */
#include "zebtest.h"

#include "qoxsqldatabase.h"
#include "qoxsqldatabase2.h"
#include "sqltestsupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

// Connection handling, readValue and stringInfo.
class TestQoxSqlDatabase : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with its contents, so files left by one data
    // row are still there for the next.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void createReplacesAnExistingFile()
    {
        const QString file = path("replace.db");
        {
            // The inner scope destroys this object first, so no live one uses the file or the name
            // c_replace at the second create().
            QoxSqlDatabase2 db;
            QVERIFY(db.create(file, "c_replace"));
            QVERIFY(SqlTest::exec(*db.database(), {"CREATE TABLE t(a)", "INSERT INTO t VALUES(1)"}));
        }
        QoxSqlDatabase2 db;
        QVERIFY(db.create(file, "c_replace"));
        QVERIFY(db.isOpen());
        QCOMPARE(db.database()->tables(), QStringList());
    }

    void createFailsWhenTheFileCannotBeRemoved()
    {
        // A directory in its place can't be removed as a file.
        const QString file = path("dir.db");
        // This makes dir.db itself a directory, and the inner one keeps it from being empty.
        QVERIFY(QDir().mkpath(file + "/inner"));
        QoxSqlDatabase2 db;
        QVERIFY(!db.create(file, "c_dir"));
        QVERIFY(!db.isOpen());
        QVERIFY(!db.database());
        // A failed create() must also leave no entry in Qt's connection list.
        QVERIFY(!QSqlDatabase::contains("c_dir"));
    }

    // SQLite creates a missing file when it opens one, so open() has to refuse the path
    // beforehand; the file still being absent shows that it did.
    void openNeedsAnExistingFile()
    {
        const QString file = path("missing.db");
        QoxSqlDatabase2 db;
        QVERIFY(!db.open(file, "c_missing"));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QSqlDatabase::contains("c_missing"));
        // After the failed open the object can still be called: a lookup gives an invalid QVariant
        // and a dump gives false.
        QVERIFY(!db.readValue("t", "a", "a", 1).isValid());
        QVERIFY(!db.writeSql(path("none.sql")));
    }

    // The column registered is the key under which Qt must list the connection. An empty name
    // leads to two different keys: the literal defaultCoonection for create(), Qt's own default
    // connection name for open().
    void connectionNames_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("registered");
        QTest::newRow("create, named") << true << "mine" << "mine";
        QTest::newRow("create, empty name") << true << "" << "defaultCoonection";
        QTest::newRow("open, empty name") << false << "" << QString(QSqlDatabase::defaultConnection);
    }

    void connectionNames()
    {
        QFETCH(bool, create);
        QFETCH(QString, given);
        QFETCH(QString, registered);
        const QString file = path("names.db");
        {
            // Fills names.db before each row, since open() needs an existing file; in the create
            // rows that file is then replaced.
            QoxSqlDatabase2 maker;
            QVERIFY(maker.create(file, "c_maker"));
            QVERIFY(SqlTest::exec(*maker.database(), {"CREATE TABLE t(a)", "INSERT INTO t VALUES(42)"}));
        }
        QoxSqlDatabase2 db;
        QVERIFY(create ? db.create(file, given) : db.open(file, given));
        QVERIFY(QSqlDatabase::contains(registered));
        if (!create) {
            // A query from an object without a connection reaches the
            // default connection.
            QoxSqlDatabase2 empty;
            QSqlQuery query = empty.query();
            QVERIFY(query.exec("SELECT a FROM t"));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 42);
        }
        db.close();
        QVERIFY(!QSqlDatabase::contains(registered));
        // A second close() must change nothing more.
        db.close();
        QVERIFY(!db.isOpen());
        QVERIFY(!db.database());
    }

    // Table f exists only in the in-memory handle. The count therefore works before create() and
    // must fail after it, when query() goes to the empty own.db.
    void queryUsesTheFallbackHandleWhileClosed()
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "c_fallback");
        handle.setDatabaseName(":memory:");
        QVERIFY(handle.open());
        QVERIFY(SqlTest::exec(handle, {"CREATE TABLE f(a)"}));
        {
            QoxSqlDatabase2 db(handle);
            QSqlQuery query = db.query();
            QVERIFY(query.exec("SELECT COUNT(*) FROM f"));
            QVERIFY(db.create(path("own.db"), "c_own"));
            QSqlQuery own = db.query();
            QVERIFY(!own.exec("SELECT COUNT(*) FROM f"));
        }
        handle.close();
        // removeDatabase() warns while a copy of the connection is alive, so the inner scope ends
        // first and then this handle is reset.
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("c_fallback");
    }

    void readValue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        QTest::newRow("text key with apostrophe") << "t" << "v" << "k" << QVariant("A'B") << QVariant("ab");
        QTest::newRow("integer key") << "t" << "v" << "n" << QVariant(2) << QVariant("two");
        // Column u has no type and so no affinity: the stored integer 2 does not equal the text
        // "2", but does equal the integer key of the next row. The key has to reach SQLite with
        // its own type.
        QTest::newRow("string key compares as text") << "t" << "v" << "u" << QVariant("2") << none;
        QTest::newRow("integer key on untyped column") << "t" << "v" << "u" << QVariant(2) << QVariant("two");
        QTest::newRow("first matching row") << "t" << "v" << "g" << QVariant(1) << QVariant("ab");
        QTest::newRow("no row") << "t" << "v" << "k" << QVariant("zz") << none;
        QTest::newRow("missing table") << "nope" << "v" << "k" << QVariant("A'B") << none;
        // SQLite can take an unknown name in double quotes for a string, so the lookup must not
        // come back with the text nope.
        QTest::newRow("missing column") << "t" << "nope" << "k" << QVariant("A'B") << none;
        QTest::newRow("names with quotes and spaces") << "odd \"t\"" << "my col" << "key col" << QVariant(1) << QVariant("odd");
        // Pasted in without quotes, this would cut off the key condition as a comment and could
        // return a value.
        QTest::newRow("a name is never SQL") << "t WHERE 1=1 --" << "v" << "k" << QVariant("A'B") << none;
        QTest::newRow("a column is never an expression") << "t" << "count(*)" << "k" << QVariant("A'B") << none;
    }

    void readValue()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, keyColumn);
        QFETCH(QVariant, key);
        QFETCH(QVariant, expected);
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("value.db"), "c_value"));
        QVERIFY(SqlTest::exec(*db.database(), {
            "CREATE TABLE t(k TEXT, n INTEGER, g INTEGER, v TEXT, u)",
            "INSERT INTO t VALUES('A''B', 1, 1, 'ab', 1)",
            "INSERT INTO t VALUES('C', 2, 1, 'two', 2)",
            "CREATE TABLE \"odd \"\"t\"\"\"(\"key col\" INTEGER, \"my col\" TEXT)",
            "INSERT INTO \"odd \"\"t\"\"\" VALUES(1, 'odd')"}));
        const QVariant value = db.readValue(table, column, keyColumn, key);
        // Compared on its own, because toString() gives an empty string both for an invalid
        // QVariant and for an empty text.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(value.toString(), expected.toString());

        // The handle class answers the same on the same connection.
        QoxSqlDatabase handle(*db.database());
        QCOMPARE(handle.readValue(table, column, keyColumn, key), value);
        handle.close();
        QVERIFY(!handle.readValue(table, column, keyColumn, key).isValid());
    }

    void stringInfo_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QVector<bool>>("expected");
        const QString mixed = "CREATE TABLE t(ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
                              "Code varchar(8), C CHAR(2), N NVARCHAR(4), D REAL)";
        // TEXT, varchar(8) and CHAR(2) count as text, NVARCHAR(4) does not, so finding the letters
        // CHAR somewhere in the type is not enough.
        QTest::newRow("column definitions") << mixed << QString()
                                            << QVector<bool>{false, true, true, true, false, false};
        QTest::newRow("three result columns") << mixed << "SELECT ID, Name, Code FROM t"
                                              << QVector<bool>{false, true, true};
        QTest::newRow("no type word") << "CREATE TABLE t(a, b text)" << QString()
                                      << QVector<bool>{false, true};
        QTest::newRow("layout with line breaks and tabs")
            << "CREATE TABLE t(\n  a\tINTEGER,\n  b   Text\n)" << QString() << QVector<bool>{false, true};
        // A missing table gives one false, not an empty vector.
        QTest::newRow("missing table") << QString() << QString() << QVector<bool>{false};
    }

    void stringInfo()
    {
        QFETCH(QString, create);
        QFETCH(QString, select);
        QFETCH(QVector<bool>, expected);
        QoxSqlDatabase2 db;
        QVERIFY(db.create(path("info.db"), "c_info"));
        if (!create.isEmpty())
            QVERIFY(SqlTest::exec(*db.database(), {create}));
        if (select.isEmpty()) {
            QCOMPARE(db.stringInfo("t"), expected);
            QoxSqlDatabase handle(*db.database());
            QCOMPARE(handle.stringInfo("t"), expected);
        } else {
            QSqlQuery query = db.query();
            QVERIFY(query.exec(select));
            // With a query the flags follow its result columns, here three of the table's six.
            QCOMPARE(db.stringInfo(query, "t"), expected);
            QCOMPARE(query.record().count(), expected.size());
        }
    }
};

ZEB_TEST_CLASS(TestQoxSqlDatabase)
#include "tst_qoxsqldatabase.moc"
