/*
 * Checks how LocalFile finds, lists, copies and removes files in the data-logger folder, using
 * real files on disk. The folder's path is derived from the organisation and application names of
 * the process, so init() sets these first and then empties and recreates the folder. Each test
 * therefore starts without files in it, whatever the previous one left behind. cleanupTestCase()
 * removes the folder while the test names still apply and then restores the saved ones.
 */
#include "zebtest.h"

#include "batchrun.h"
#include "localfile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

// The PC's data-logger folder below the test's private home.
class TestLocalFile : public QObject
{
    Q_OBJECT

    QString m_organisation;
    // The names are global to the process, so the originals are kept here until the end.
    QString m_application;

    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    static QString folderFile(const QString &name) { return LocalFile::standardDirectory() + "/" + name; }

private slots:
    void initTestCase()
    {
        m_organisation = QCoreApplication::organizationName();
        m_application = QCoreApplication::applicationName();
    }

    void init()
    {
        QCoreApplication::setOrganizationName("Org");
        QCoreApplication::setApplicationName("ZEB");
        // Both names must be set before this call, otherwise another folder would be deleted.
        QDir(LocalFile::standardDirectory()).removeRecursively();
        QVERIFY(QDir().mkpath(LocalFile::standardDirectory()));
    }

    void cleanupTestCase()
    {
        // Has to run before the names are restored, since the path depends on them.
        QDir(LocalFile::standardDirectory()).removeRecursively();
        QCoreApplication::setOrganizationName(m_organisation);
        QCoreApplication::setApplicationName(m_application);
    }

    // The viewer shares the tool's folder, so exactly "ZEB-DataViewer" is turned into "ZEB".
    // "MyZEB-DataViewer" merely ends the same way and keeps its name. Without an organisation its
    // level is left out, with no empty path element.
    void standardDirectory_data()
    {
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("folder"); // below the documents folder
        QTest::newRow("tool") << "Org" << "ZEB" << "/Org/ZEB/ValueRecorder";
        QTest::newRow("viewer") << "Org" << "ZEB-DataViewer" << "/Org/ZEB/ValueRecorder";
        QTest::newRow("viewer, no organisation") << "" << "ZEB-DataViewer" << "/ZEB/ValueRecorder";
        QTest::newRow("other program") << "Org" << "MyZEB-DataViewer" << "/Org/MyZEB-DataViewer/ValueRecorder";
    }

    void standardDirectory()
    {
        QFETCH(QString, organisation);
        QFETCH(QString, application);
        QFETCH(QString, folder);
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(application);
        QCOMPARE(LocalFile::standardDirectory(), documents() + folder);
        // Asking for the path must not create the folder. The tool's own path is exempt because
        // init() has made that one.
        QVERIFY(!QFileInfo::exists(documents() + folder) || folder == "/Org/ZEB/ValueRecorder");
    }

    // CSV files only, appended, in the listing line's form; a missing folder
    // lists nothing.
    void fileList()
    {
        QVERIFY(writeBytes(folderFile("a.csv"), "1;2\r\n"));
        QVERIFY(writeBytes(folderFile("notes.txt"), "x"));
        // A directory with a matching name must not be taken for a CSV file.
        QVERIFY(QDir().mkpath(folderFile("folder.csv")));
        // Five digits, so that a locale with group separators shows them in the size column.
        const QByteArray big(12345, 'x');
        QVERIFY(writeBytes(folderFile("b.csv"), big));
        QStringList lines{"kept"};
        QVERIFY(LocalFile::getFileList(lines));
        // The second call appends the same two files again: 1 line kept + 2 × 2 = 5.
        QVERIFY(LocalFile::getFileList(lines));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), QStringLiteral("kept"));
        const QFileInfo b(folderFile("b.csv"));
        const QString bLine = QStringLiteral("b.csv\t%1\t%2")
                                  .arg(QLocale::system().toString(b.lastModified(), QLocale::ShortFormat),
                                       QLocale::system().toString(qint64(12345)));
        QCOMPARE(lines.count(bLine), 2);
        // The size of a.csv is the 5 bytes of "1;2\r\n"; the time between the tabs is left open.
        QCOMPARE(lines.filter(QRegularExpression("^a\\.csv\t.+\t5$")).size(), 2);

        QDir(LocalFile::standardDirectory()).removeRecursively();
        QStringList none{"kept"};
        QVERIFY(LocalFile::getFileList(none));
        QCOMPARE(none, QStringList{"kept"});
    }

    // Each name is copied on its own: a read-only target is replaced, a
    // missing source leaves its target alone and fails the whole, names
    // that leave the folder are not taken.
    void copyFiles()
    {
        QTemporaryDir target;
        QVERIFY(writeBytes(folderFile("a.csv"), "new a"));
        QVERIFY(writeBytes(folderFile("b.csv"), "new b"));
        QVERIFY(writeBytes(target.filePath("a.csv"), "old a"));
        // Without write permission the old file cannot simply be opened and overwritten; the copy
        // has to replace it.
        QVERIFY(QFile::setPermissions(target.filePath("a.csv"), QFile::ReadOwner));
        QVERIFY(writeBytes(target.filePath("missing.csv"), "kept"));
        // One level above the folder, so "../outside.csv" names an existing file and the refusal
        // below cannot come from a missing source.
        QVERIFY(writeBytes(documents() + "/Org/ZEB/outside.csv", "outside"));

        // The missing name stands in the middle: b.csv is copied only if the loop goes on after a
        // failure.
        QVERIFY(!LocalFile::copyFiles({"a.csv", "missing.csv", "b.csv"}, target.path()));
        QCOMPARE(fileBytes(target.filePath("a.csv")), QByteArray("new a"));
        QCOMPARE(fileBytes(target.filePath("b.csv")), QByteArray("new b"));
        QCOMPARE(fileBytes(target.filePath("missing.csv")), QByteArray("kept"));
        QVERIFY(LocalFile::copyFiles({"a.csv", "b.csv"}, target.path()));
        // Nothing to copy counts as success.
        QVERIFY(LocalFile::copyFiles({}, target.path()));
        QVERIFY(!LocalFile::copyFiles({"../outside.csv"}, target.path()));
        QVERIFY(!QFileInfo::exists(target.filePath("../outside.csv")));
    }

    void copyFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target"); // @: a folder with an older LOG1.CSV
        QTest::addColumn<bool>("copied");
        QTest::newRow("copied") << "a.csv" << "@/LOG1.CSV" << true;
        QTest::newRow("missing source") << "none.csv" << "@/LOG1.CSV" << false;
        QTest::newRow("target folder missing") << "a.csv" << "@/no/LOG1.CSV" << false;
        // Here @ alone is the folder itself, which must not be replaced by a file.
        QTest::newRow("target is a folder") << "a.csv" << "@" << false;
        QTest::newRow("name leaves the folder") << "../outside.csv" << "@/LOG1.CSV" << false;
    }

    void copyFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, copied);
        QTemporaryDir folder;
        QVERIFY(writeBytes(folderFile("a.csv"), QByteArray(10000, 'a')));
        QVERIFY(writeBytes(documents() + "/Org/ZEB/outside.csv", "outside"));
        QVERIFY(writeBytes(folder.filePath("LOG1.CSV"), "older"));
        target.replace("@", folder.path());
        QCOMPARE(LocalFile::copyFile(name, target), copied);
        // A failed copy leaves the older content, a successful one leaves all 10000 bytes and
        // nothing of "older".
        QCOMPARE(fileBytes(folder.filePath("LOG1.CSV")), copied ? QByteArray(10000, 'a') : QByteArray("older"));
        // Neither a temporary file nor the missing folder "no" may appear.
        QCOMPARE(folderEntries(folder.path()), QStringList{"LOG1.CSV"});
    }

    void removeFiles()
    {
        QVERIFY(writeBytes(folderFile("a.csv"), "a"));
        // A file without write permission must go as well. On Windows the read-only attribute
        // blocks a deletion, on POSIX systems the folder's permissions decide.
        QVERIFY(QFile::setPermissions(folderFile("a.csv"), QFile::ReadOwner));
        QVERIFY(writeBytes(folderFile("b.csv"), "b"));
        QVERIFY(writeBytes(documents() + "/Org/ZEB/outside.csv", "outside"));
        QStringList names{"a.csv", "none.csv", "../outside.csv"};
        // Unlike copyFiles(), this returns true even though one name is missing and another one is
        // refused. The list of names comes back unchanged, so it does not tell which files were
        // removed.
        QVERIFY(LocalFile::removeFiles(names));
        QCOMPARE(names, QStringList({"a.csv", "none.csv", "../outside.csv"}));
        QVERIFY(!QFileInfo::exists(folderFile("a.csv")));
        QVERIFY(QFileInfo::exists(folderFile("b.csv")));
        QVERIFY(QFileInfo::exists(documents() + "/Org/ZEB/outside.csv"));
    }
};

ZEB_TEST_CLASS(TestLocalFile)
#include "tst_localfile.moc"
