/*
 * Drives the application's own save and open slots on files prepared in a fresh temporary folder,
 * then inspects the disk and the message boxes. Most tests are table-driven: a _data slot supplies
 * the rows, and init() runs before each row, so rows share the running window and the answerer but
 * no files. Each row starts from a new project, prepares modes, links or broken content, calls the
 * slot and compares the result. A DialogAnswerer stands in for the user, so an expected question
 * must be queued before the call that raises it.
 */
#include "apptest.h"
#include "dialoganswerer.h"
#include "infomodel.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "projectmodel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// The safe save against file modes and links at its names, and the reasons
// that the open and save failure boxes show.
class TestSaveModes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void keepsTheMode_data();
    void keepsTheMode();
    void linksAreNotFollowed_data();
    void linksAreNotFollowed();
    void projectPathIsALink_data();
    void projectPathIsALink();
    void saveFailureShowsTheSystemsReason_data();
    void saveFailureShowsTheSystemsReason();
    void openFailureShowsTheReadersReason_data();
    void openFailureShowsTheReadersReason();

private:
    void newProject();
    // Returns 0 for a path that cannot be examined, so a missing file fails the mode comparisons.
    static mode_t modeOf(const QString &path);
    static QByteArray read(const QString &path);
    static void write(const QString &path, const QByteArray &data);

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    // Replaced before each row; the old folder goes from the disk with its object.
    QTemporaryDir *dir = nullptr;
    // The umask belongs to the whole process, so the earlier value is kept to be put back at the
    // end.
    mode_t oldUmask = 0;
};

void TestSaveModes::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    // The window is started by the event loop, so this waits for it instead of checking once.
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(this);
    // The usual umask: a new file would be 0644 under it.
    oldUmask = ::umask(022);
}

void TestSaveModes::cleanupTestCase()
{
    ::umask(oldUmask);
}

void TestSaveModes::init()
{
    answerer->clear();
    // Deleting the previous QTemporaryDir removes its files too, so exact folder listings see only
    // what the current row made.
    delete dir;
    dir = new QTemporaryDir(AppTest::homeFolder() + QLatin1String("/modes-XXXXXX"));
    QVERIFY(dir->isValid());
}

void TestSaveModes::newProject()
{
    // Cleared first so that changes left by an earlier row are not pending when "New" is
    // triggered.
    window->fileMenu()->setModified(false);
    auto *action = window->findChild<QAction *>(QStringLiteral("actionNew"));
    QVERIFY(action);
    action->trigger();
    QVERIFY(app->projectModel()->isValid());
    app->projectModel()->infoModel()->name = QStringLiteral("Neu");
}

mode_t TestSaveModes::modeOf(const QString &path)
{
    struct stat info;
    // lstat describes a link itself, not its target. The mask drops the file type and keeps the
    // permission bits with setuid, setgid and sticky: a regular file's 0100640 becomes 0640.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray TestSaveModes::read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which fails the callers' content checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSaveModes::write(const QString &path, const QByteArray &data)
{
    // The file is closed when this goes out of scope, so callers can change the mode right after.
    // A failed QVERIFY leaves only this helper, not the test that called it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void TestSaveModes::keepsTheMode_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("0600 stays 0600") << 0600 << 0600;
    QTest::newRow("0640 stays 0640") << 0640 << 0640;
    // Umask 022 takes group write from a newly created file, so 0660 survives only if the mode is
    // set explicitly.
    QTest::newRow("0660 stays 0660") << 0660 << 0660;
    QTest::newRow("0604 stays 0604") << 0604 << 0604;
    QTest::newRow("0644 stays 0644") << 0644 << 0644;
    // Replacing a write-protected file takes its protection away, for the
    // owner only.
    QTest::newRow("0400 becomes 0600") << 0400 << 0600;
    // The owner's write bit is added and the rest stays: 0440 | 0200 = 0640.
    QTest::newRow("0440 becomes 0640") << 0440 << 0640;
}

void TestSaveModes::keepsTheMode()
{
    QFETCH(int, before);
    QFETCH(int, after);
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    write(path, "old");
    // Set after writing, because a mode such as 0400 would keep a normal user from opening the
    // file for writing.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    if (!(before & S_IWUSR))
        answerer->queueButton(QMessageBox::Yes);
    // Starts at a value that is neither success nor expected, so a save that never sets it fails
    // the test.
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    QVERIFY(read(path).startsWith("<?xml"));
    // Compared as octal text so that a failure prints modes in their familiar form.
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(after, 8));
    // Neither the temporary nor the backup file may stay beside the project.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"anlage.qtf"});
}

void TestSaveModes::linksAreNotFollowed_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<bool>("victimExists");
    QTest::newRow("new name links to a file") << "anlage.new.qtf" << true;
    QTest::newRow("new name links nowhere yet") << "anlage.new.qtf" << false;
    QTest::newRow("backup name links to a file") << "anlage.bak.qtf" << true;
    QTest::newRow("backup name links nowhere yet") << "anlage.bak.qtf" << false;
}

void TestSaveModes::linksAreNotFollowed()
{
    // Someone who can write into the folder sets links at the temporary
    // names, towards a file of the user's elsewhere.
    QFETCH(QString, linkName);
    QFETCH(bool, victimExists);
    newProject();
    QTemporaryDir elsewhere(AppTest::homeFolder() + QLatin1String("/elsewhere-XXXXXX"));
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    if (victimExists) {
        write(victim, "precious");
        QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0400) == 0);
    }
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    write(path, "old");
    // With no victim the link dangles, and a plain write through it would create the file
    // elsewhere.
    QVERIFY(QFile::link(victim, dir->filePath(linkName)));

    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    QVERIFY2(answerer->boxes().isEmpty(), qPrintable(answerer->boxes().join(QLatin1String("; "))));
    QVERIFY(read(path).startsWith("<?xml"));
    // QDir::System is needed here: without it a dangling link is left out of the listing and would
    // go unnoticed.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::System), QStringList{"anlage.qtf"});
    if (victimExists) {
        QCOMPARE(read(victim), QByteArray("precious"));
        QCOMPARE(QString::number(modeOf(victim), 8), QString("400"));
    } else {
        QVERIFY(!QFileInfo::exists(victim));
    }
}

void TestSaveModes::projectPathIsALink_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("absolute link") << false << true;
    QTest::newRow("relative link") << true << true;
    // The folder "real" exists in this row too; only the file in it is missing, so the save has to
    // create it.
    QTest::newRow("link to a file not there yet") << false << false;
}

void TestSaveModes::projectPathIsALink()
{
    QFETCH(bool, relative);
    QFETCH(bool, targetExists);
    newProject();
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("real")));
    const QString target = dir->filePath(QStringLiteral("real/anlage.qtf"));
    if (targetExists) {
        write(target, "old");
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    }
    const QString link = dir->filePath(QStringLiteral("anlage.qtf"));
    // A relative link text is resolved from the folder holding the link, not from the working
    // directory. symlink() stores the text exactly as given.
    const QByteArray linkText = relative ? QByteArray("real/anlage.qtf") : QFile::encodeName(target);
    QVERIFY(::symlink(linkText.constData(), QFile::encodeName(link).constData()) == 0);

    int result = -1;
    app->slotFileSave(link, result);
    QCOMPARE(result, 0);
    QVERIFY(QFileInfo(link).isSymLink());
    // symLinkTarget gives an absolute path, so one comparison serves the relative and the absolute
    // rows.
    QCOMPARE(QFile::symLinkTarget(link), target);
    QVERIFY(read(target).startsWith("<?xml"));
    if (targetExists)
        QCOMPARE(QString::number(modeOf(target), 8), QString("600"));
    // The project keeps the name the user chose, not the resolved target.
    QCOMPARE(app->projectModel()->fileName(), link);
    QCOMPARE(QDir(dir->filePath(QStringLiteral("real"))).entryList(QDir::Files), QStringList{"anlage.qtf"});
}

void TestSaveModes::saveFailureShowsTheSystemsReason_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("error");
    QTest::newRow("no folder") << "missing/anlage.qtf" << ENOENT;
    // "datei" is created as a regular file by the test, so using it as a folder gives ENOTDIR.
    QTest::newRow("a file where the folder should be") << "datei/anlage.qtf" << ENOTDIR;
    QTest::newRow("read-only folder") << "fest/anlage.qtf" << EACCES;
}

void TestSaveModes::saveFailureShowsTheSystemsReason()
{
    QFETCH(QString, relativePath);
    QFETCH(int, error);
    if (error == EACCES && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    newProject();
    write(dir->filePath(QStringLiteral("datei")), "x");
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("fest")));
    QFile::setPermissions(dir->filePath(QStringLiteral("fest")), QFile::ReadOwner | QFile::ExeOwner);

    // Starts at 0, the success value, so the failure code must come from the save itself.
    int result = 0;
    app->slotFileSave(dir->filePath(relativePath), result);
    // Write permission returns before the checks, since a failed check leaves the test at once.
    QFile::setPermissions(dir->filePath(QStringLiteral("fest")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(result != 0);
    QCOMPARE(answerer->boxes().size(), 1);
    const QString box = answerer->boxes().first();
    QVERIFY2(box.startsWith(QStringLiteral("Speicher|Fehler beim speichern kann nicht behoben werden.\n"))
                 && box.contains(qt_error_string(error)),
             qPrintable(box));
}

void TestSaveModes::openFailureShowsTheReadersReason_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("two blocks of one uuid")
        << QByteArray("<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph>\n<block type=\"10000\">\n"
                      "<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>\n"
                      "<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>\n"
                      "</block></graph></qtf>")
        << "Zeile 5, Element <block>";
    QTest::newRow("coordinate not a number")
        << QByteArray("<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph>\n<block type=\"10000\" x=\"nan\">\n"
                      "</block></graph></qtf>")
        << "Zeile 3, Element <block>";
    QTest::newRow("no project") << QByteArray("this is no project") << "keine Projektdatei";
}

void TestSaveModes::openFailureShowsTheReadersReason()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    newProject();
    const QString path = dir->filePath(QStringLiteral("kaputt.qtf"));
    write(path, content);
    window->slotFileOpen(path);
    // One box: the file menu's own report with the reader's reason under it.
    QVERIFY2(answerer->boxes().size() == 1, qPrintable(answerer->boxes().join(QLatin1String("; "))));
    const QString box = answerer->boxes().first();
    QVERIFY2(box.startsWith(QStringLiteral("Öffnen|Fehler beim öffnen der Datei\n"))
                 && box.contains(path) && box.contains(reason),
             qPrintable(box));
    // The new project has no file name yet, and a failed open must not give it one.
    QVERIFY(app->projectModel()->fileName().isEmpty());
}

APP_TEST_CLASS(TestSaveModes)
#include "tst_savemodes.moc"
