/*
 * Checks the static MainApp helpers that swap a newly written project file for the old one. The
 * name helpers are compared as plain strings from a data table. The others run on real files in a
 * QTemporaryDir made anew in the test, so permissions, contents and existence are read back from
 * the disk. The small write and read helpers set up the files and fetch their contents for the
 * comparisons.
 */
#include "mainapp.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The file helpers of the safe save.
class TestSafeSaveFiles : public QObject
{
    Q_OBJECT

private slots:
    void temporaryNames_data();
    void temporaryNames();
    void writableFile();
    void removeFileAddsOnlyTheOwnersRight();
    void backupFile();
    void newFileTakesTheName();

private:
    static void write(const QString &path, const QByteArray &data);
    static QByteArray read(const QString &path);
};

void TestSafeSaveFiles::write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // QVERIFY leaves a failing function with a plain return, so this helper has to return void.
    // The calling test is marked as failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray TestSafeSaveFiles::read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file. The tests therefore
    // compare with non-empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSafeSaveFiles::temporaryNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("bakName");
    QTest::newRow("extension") << "/p/project.qtf" << "/p/project.new.qtf" << "/p/project.bak.qtf";
    // The last dot counts: ".new" goes between "a.b" and ".qtf".
    QTest::newRow("two dots") << "/p/a.b.qtf" << "/p/a.b.new.qtf" << "/p/a.b.bak.qtf";
    QTest::newRow("no dot") << "/p/project" << "/p/project.new" << "/p/project.bak";
    QTest::newRow("dot in folder") << "/home/u/my.dir/project" << "/home/u/my.dir/project.new"
                                   << "/home/u/my.dir/project.bak";
    // A backslash ends the folder part too, whatever system the test runs on; otherwise the dot in
    // "my.dir" would be taken for the extension.
    QTest::newRow("dot in windows folder") << "C:\\my.dir\\project" << "C:\\my.dir\\project.new"
                                           << "C:\\my.dir\\project.bak";
    QTest::newRow("relative") << "project.qtf" << "project.new.qtf" << "project.bak.qtf";
    // A leading dot starts the extension, so the part before it is empty and ".new" comes first.
    QTest::newRow("hidden file") << "/p/.qtf" << "/p/.new.qtf" << "/p/.bak.qtf";
}

void TestSafeSaveFiles::temporaryNames()
{
    QFETCH(QString, path);
    QFETCH(QString, newName);
    QFETCH(QString, bakName);
    QCOMPARE(MainApp::newFileName(path), newName);
    QCOMPARE(MainApp::bakFileName(path), bakName);
}

void TestSafeSaveFiles::writableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qtf"));
    // A file that does not exist yet counts as writable, or a first save would be refused.
    QVERIFY(MainApp::isWritableFile(path));
    write(path, "x");
    QVERIFY(MainApp::isWritableFile(path));
    // Write-protected for everyone, whoever runs the tool.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(!MainApp::isWritableFile(path));
}

void TestSafeSaveFiles::removeFileAddsOnlyTheOwnersRight()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qtf"));
    write(path, "x");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(MainApp::removeFile(path));
    QVERIFY(!QFileInfo::exists(path));

    // A removal that fails leaves the rights as narrow as they can be.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup);
    // A folder is refused, but the owner's write right has already been added by then and stays.
    // That makes the attempt visible in the permissions afterwards.
    QVERIFY(!MainApp::removeFile(folder));
    const QFile::Permissions after = QFileInfo(folder).permissions();
    QVERIFY(after & QFile::WriteOwner);
    QVERIFY(!(after & QFile::WriteGroup));
    QVERIFY(!(after & QFile::WriteOther));
}

void TestSafeSaveFiles::backupFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qtf"));
    const QString backup = dir.filePath(QStringLiteral("a.bak.qtf"));
    // No file: nothing to copy, and no backup made.
    QVERIFY(MainApp::createBackupFile(path));
    QVERIFY(!QFileInfo::exists(backup));

    write(path, "current");
    write(backup, "stale");
    // A read-only backup from an earlier save must not stop the new one.
    QFile::setPermissions(backup, QFile::ReadOwner);
    QVERIFY(MainApp::createBackupFile(path));
    QCOMPARE(read(backup), QByteArray("current"));
    QCOMPARE(read(path), QByteArray("current"));
}

void TestSafeSaveFiles::newFileTakesTheName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qtf"));
    const QString newPath = dir.filePath(QStringLiteral("a.new.qtf"));
    write(newPath, "new");
    QVERIFY(MainApp::createNewFile(newPath, path));
    QCOMPARE(read(path), QByteArray("new"));
    // The new file is moved, not copied: its old name is gone.
    QVERIFY(!QFileInfo::exists(newPath));

    write(newPath, "newer");
    // The target is write-protected here, and it must still be replaced.
    QFile::setPermissions(path, QFile::ReadOwner);
    QVERIFY(MainApp::createNewFile(newPath, path));
    QCOMPARE(read(path), QByteArray("newer"));

    // The new file missing: the old one is gone, nothing takes its place.
    QVERIFY(!MainApp::createNewFile(newPath, path));
}

ZEB_TEST_CLASS(TestSafeSaveFiles)
#include "tst_safesavefiles.moc"
