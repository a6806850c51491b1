/*
 * Drives the File menu of the running tool through its real window, its application object and the
 * project model behind them. Each test brings up a new project, queues the answers for the dialogs
 * to come, then triggers an action or calls an application slot and checks files, messages and the
 * modified mark. The application, window and answerer live through the whole run, so state carries
 * over from test to test, while the project folder is fresh each time. Answers must be queued
 * before the command that asks for them.
 */
#include "apptest.h"
#include "dialoganswerer.h"
#include "infomodel.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "projectmodel.h"
#include "qoxsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

// The file menu of the running tool against the real project model: new,
// save, open through the handler, and the safe save's ways to fail.
class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before all tests, and init() before each test function and each data
    // row.
    void initTestCase();
    void init();
    void createSaveCloseAndOpenAgain();
    void openThroughTheApplicationsRequest();
    void openFailureBroadcastsTheEmptyModel();
    void saveNewFileLeavesOnlyTheFile();
    void saveOverExistingFileDropsTheBackup();
    void writeProtectedFileAnsweredNo();
    void writeProtectedFileAnsweredYes();
    void failingWriteKeepsFileAndBackup();
    void failingWriteKeepsTheProjectModified();
    void readOnlyFolder();
    void backupAndReplaceFailures_data();
    void backupAndReplaceFailures();
    void closingAModifiedProjectCanBeCancelled();
    void choosingTheShownDiagramChangesNothing();

private:
    // The helpers are private but not slots, so Qt Test does not run them as tests.
    void trigger(const char *actionName);
    static QString read(const QString &path);
    static void write(const QString &path, const QByteArray &data);
    void newProject();

    // The application and its window are borrowed from the running tool, never deleted here.
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    QTemporaryDir *dir = nullptr;
};

namespace {

// Notes the application's broadcasts as strings, so a test can compare their order with one list.
// It has no signals or slots of its own and so needs no Q_OBJECT.
class Recorder : public QObject
{
public:
    explicit Recorder(MainApp *app)
    {
        // Passing this as the context ends the connections with the recorder. Two recorders in one
        // test each keep their own list, and the later one starts empty.
        connect(app, &MainApp::clearScene, this, [this]() { events << QStringLiteral("clearScene"); });
        // The pointer itself is not noted, only whether it is null, the application's own model or
        // another one.
        connect(app, &MainApp::setModel, this, [this, app](ProjectModel *model) {
            events << (model == nullptr ? QStringLiteral("setModel(null)")
                       : model == app->projectModel() ? QStringLiteral("setModel(model)")
                                                      : QStringLiteral("setModel(other)"));
        });
        connect(app, &MainApp::updateView, this, [this](QObject *) { events << QStringLiteral("updateView"); });
    }
    QStringList events;
};

} // namespace

// The window may not be up yet when the tests start, so QTRY_VERIFY keeps the event loop running
// until it reports itself started. The pointers are fetched only after that.
void TestFileCommands::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    // The parent set on the next line frees the answerer together with the test object.
    answerer = new DialogAnswerer;
    answerer->setParent(this);
}

// Clearing the answerer sets the message count back to zero, which the exact counts in the tests
// rely on. Deleting the QTemporaryDir removes the former test's folder with its files.
void TestFileCommands::init()
{
    answerer->clear();
    delete dir;
    dir = new QTemporaryDir(AppTest::homeFolder() + QLatin1String("/projects-XXXXXX"));
    QVERIFY(dir->isValid());
}

// Finds the action by its object name, which does not depend on the language. A failed QVERIFY
// here ends only this helper; the calling test runs on with the failure recorded.
void TestFileCommands::trigger(const char *actionName)
{
    auto *action = window->findChild<QAction *>(QLatin1String(actionName));
    QVERIFY(action);
    action->trigger();
}

// Gives an empty string when the file cannot be opened, so a comparison with "old" also proves
// that the file is still there.
QString TestFileCommands::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// WriteOnly truncates what was there. The QFile closes when the function returns, so the data is
// in place before the save under test begins.
void TestFileCommands::write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The modified mark may be left over from an earlier test, as the window is shared. It is cleared
// first so that the new project starts from a known state.
void TestFileCommands::newProject()
{
    window->fileMenu()->setModified(false);
    trigger("actionNew");
    QVERIFY(app->projectModel()->isValid());
}

// Follows one project through its whole life: new, changed, saved three times, replaced by a new
// one and opened again. The last comparisons show that the file held what was saved.
void TestFileCommands::createSaveCloseAndOpenAgain()
{
    const QString path = dir->filePath(QStringLiteral("kessel.qtf"));

    Recorder created(app);
    trigger("actionNew");
    QCOMPARE(created.events, (QStringList{"clearScene", "setModel(model)", "updateView"}));
    ProjectModel *model = app->projectModel();
    QVERIFY(model->isValid());
    // Polled, as the action need not be enabled at the moment the command returns.
    QTRY_VERIFY(window->findChild<QAction *>(QStringLiteral("actionSave"))->isEnabled());

    // Writing the fields does not by itself tell the application; slotDataChanged() reports the
    // change, and the modified mark and the " *" in the title are checked after it.
    model->infoModel()->name = QStringLiteral("Kessel 3");
    model->infoModel()->version = QStringLiteral("1.4");
    app->slotDataChanged(nullptr);
    QVERIFY(window->fileMenu()->isModified());
    QVERIFY(window->windowTitle().endsWith(QLatin1String(" *")));

    // The new project has no file name yet, so the first save needs one from the file dialog.
    answerer->queueFile(path);
    trigger("actionSave");
    QVERIFY(QFileInfo::exists(path));
    // The listing proves that no working file, such as a ".new" or ".bak" one, stays behind.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"kessel.qtf"});
    QVERIFY(!window->fileMenu()->isModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Nimbra Vrx - kessel.qtf"));
    // The newest file stands first in the list. value(0) gives an empty string for an empty list,
    // so a missing entry fails the comparison instead of crashing.
    QCOMPARE(QoxSettings().value(QStringLiteral("recentFileList")).toStringList().value(0), path);

    // Saving again keeps the name: no file dialog comes up (none is queued).
    model->infoModel()->version = QStringLiteral("1.5");
    app->slotDataChanged(nullptr);
    trigger("actionSave");
    QVERIFY(!window->fileMenu()->isModified());
    // Back to 1.4 and saved once more, so the file ends with the version that is expected after
    // opening it again.
    model->infoModel()->version = QStringLiteral("1.4");
    app->slotDataChanged(nullptr);
    trigger("actionSave");
    QVERIFY(!window->fileMenu()->isModified());

    // Closing the project: a new one replaces it.
    trigger("actionNew");
    // The model object stays the same and only its content is replaced, which is why the pointer
    // taken at the start can still be used here and after opening.
    QVERIFY(model->infoModel()->name != QLatin1String("Kessel 3"));
    QVERIFY(model->fileName().isEmpty());

    Recorder opened(app);
    window->slotFileOpen(path);
    // Opening broadcasts a null model before the real one; a new project goes straight to the
    // model.
    QCOMPARE(opened.events,
             (QStringList{"clearScene", "setModel(null)", "setModel(model)", "updateView"}));
    QCOMPARE(model->fileName(), path);
    QCOMPARE(model->infoModel()->name, QStringLiteral("Kessel 3"));
    QCOMPARE(model->infoModel()->version, QStringLiteral("1.4"));
    QVERIFY(!window->fileMenu()->isModified());
    // Opening showed no message. The file dialog answered earlier is not counted among the boxes
    // either.
    QVERIFY(answerer->boxes().isEmpty());
    // An opened project saves under its own name: no file dialog comes up.
    app->slotDataChanged(nullptr);
    trigger("actionSave");
    QVERIFY(!window->fileMenu()->isModified());
    QCOMPARE(model->fileName(), path);
    // A model broadcast leaves the welcome page for the diagram screen.
    QTRY_VERIFY(window->findChild<QAction *>(QStringLiteral("actionGraphics"))->isChecked());
}

// The same commands as the application offers them to other screens, with the outcome passed back
// through a reference.
void TestFileCommands::openThroughTheApplicationsRequest()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("pumpe.qtf"));
    app->projectModel()->infoModel()->name = QStringLiteral("Pumpe");
    // Zero means success. Starting at -1 makes a slot that never sets the result fail the check;
    // tests that expect a failure start at 0 for the same reason.
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    // A fresh project in between makes sure that the name "Pumpe" checked below comes from the
    // file and not from memory.
    newProject();

    // The welcome page's "open" goes through the handler's own dialog.
    answerer->queueFile(path);
    Recorder recorder(app);
    result = -1;
    app->slotFileOpen(result);
    QCOMPARE(result, 0);
    QCOMPARE(recorder.events.first(), QStringLiteral("clearScene"));
    QCOMPARE(app->projectModel()->fileName(), path);
    QCOMPARE(app->projectModel()->infoModel()->name, QStringLiteral("Pumpe"));

    // The welcome page's recent entry 0 is the file just opened.
    newProject();
    result = -1;
    app->slotFileOpenRecent(0, result);
    QCOMPARE(result, 0);
    QCOMPARE(app->projectModel()->fileName(), path);

    // The welcome page's "new" goes through the handler to the model.
    Recorder created(app);
    app->slotFileNew();
    QCOMPARE(created.events, (QStringList{"clearScene", "setModel(model)", "updateView"}));
    QVERIFY(app->projectModel()->isValid());
    QVERIFY(app->projectModel()->fileName().isEmpty());
    QVERIFY(app->projectModel()->infoModel()->name != QLatin1String("Pumpe"));
    QVERIFY(!window->fileMenu()->isModified());
}

// A file that is no project still runs through the broadcasts of a successful open, and the user
// then ends up with a valid project without a name.
void TestFileCommands::openFailureBroadcastsTheEmptyModel()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("kaputt.qtf"));
    write(path, "this is no project");
    Recorder recorder(app);
    window->slotFileOpen(path);
    // Guards the slice below. The new project that follows the report may add more events, so only
    // the first four are compared.
    QVERIFY(recorder.events.size() >= 4);
    QCOMPARE(recorder.events.mid(0, 4),
             (QStringList{"clearScene", "setModel(null)", "setModel(model)", "updateView"}));
    // One box: the handler's report with the reader's reason; it asks for a
    // new project.
    QVERIFY2(answerer->boxes().size() == 1
                 && answerer->boxes().first().startsWith(QStringLiteral("Öffnen|Fehler beim öffnen der Datei\n"))
                 && answerer->boxes().first().contains(QStringLiteral("keine Projektdatei")),
             qPrintable(answerer->boxes().join(QLatin1String("; "))));
    QVERIFY(app->projectModel()->isValid());
    QVERIFY(app->projectModel()->fileName().isEmpty());
}

// The name has no suffix on purpose: the file must appear exactly as "anlage", with nothing
// appended and nothing else beside it.
void TestFileCommands::saveNewFileLeavesOnlyTheFile()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage"));
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"anlage"});
    QVERIFY(answerer->boxes().isEmpty());
}

// The backup's name puts ".bak" before the suffix: "anlage.qtf" gives "anlage.bak.qtf". A stale
// backup from before must not stop the save, and none may remain after it.
void TestFileCommands::saveOverExistingFileDropsTheBackup()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    write(path, "old");
    write(dir->filePath(QStringLiteral("anlage.bak.qtf")), "older");
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    QVERIFY(read(path) != QLatin1String("old"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"anlage.qtf"});
}

void TestFileCommands::writeProtectedFileAnsweredNo()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("fest.qtf"));
    write(path, "old");
    // Takes the write permission from everybody, which is what brings up the question.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    answerer->queueButton(QMessageBox::No);
    // Starts at success, so the slot itself has to report that the user declined.
    int result = 0;
    app->slotFileSave(path, result);
    QVERIFY(result != 0);
    QCOMPARE(answerer->boxes(),
             QStringList{"Speicher|Bestehende Datei ist schreibgeschützt. Trotzdem überschreiben?"});
    QCOMPARE(read(path), QStringLiteral("old"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"fest.qtf"});
}

void TestFileCommands::writeProtectedFileAnsweredYes()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("fest.qtf"));
    write(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    answerer->queueButton(QMessageBox::Yes);
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    // One question only: after the Yes, the replacement raises no further message.
    QCOMPARE(answerer->boxes().size(), 1);
    QVERIFY(read(path) != QLatin1String("old"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"fest.qtf"});
    // The replaced file lost its protection.
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);
}

// A folder under the name "anlage.new.qtf" blocks the first step of the save. Since the old backup
// survives too, the new file must be written before the backup is touched.
void TestFileCommands::failingWriteKeepsFileAndBackup()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    write(path, "old");
    write(dir->filePath(QStringLiteral("anlage.bak.qtf")), "older");
    // The project cannot be written where the new file must go.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("anlage.new.qtf")));
    int result = 0;
    app->slotFileSave(path, result);
    QVERIFY(result != 0);
    QCOMPARE(answerer->boxes().size(), 1);
    // EEXIST is the system's answer when a file is to be created under a name already taken.
    // Asking qt_error_string() for the text keeps the check independent of the system's language.
    QVERIFY2(answerer->boxes().first().startsWith(
                 QStringLiteral("Speicher|Fehler beim speichern kann nicht behoben werden.\n"))
                 && answerer->boxes().first().contains(qt_error_string(EEXIST)),
             qPrintable(answerer->boxes().first()));
    QCOMPARE(read(path), QStringLiteral("old"));
    QCOMPARE(read(dir->filePath(QStringLiteral("anlage.bak.qtf"))), QStringLiteral("older"));
}

// The same blocked write, this time through the menu, where the handler must not drop the modified
// mark after a failed save.
void TestFileCommands::failingWriteKeepsTheProjectModified()
{
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    write(path, "old");
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("anlage.new.qtf")));
    QoxFileMenuHandler *handler = window->fileMenu();
    // Gives the project a file name without saving, as if it had come from that file.
    handler->setCurrentFile(path);
    handler->setModified(true);
    if (handler->nextSaveAs()) {
        // The handler asks for the name again: the same file, replaced.
        answerer->queueFile(path);
        answerer->queueButton(QMessageBox::Yes);
    }
    trigger("actionSave");
    // The last box is checked because a question about replacing the file may come before the
    // error.
    QVERIFY2(!answerer->boxes().isEmpty()
                 && answerer->boxes().last().startsWith(
                     QLatin1String("Speicher|Fehler beim speichern kann nicht behoben werden.")),
             qPrintable(answerer->boxes().join(QLatin1String("; "))));
    QVERIFY(handler->isModified());
    QCOMPARE(read(path), QStringLiteral("old"));
}

void TestFileCommands::readOnlyFolder()
{
    // Permission bits do not bind root, so the save would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    newProject();
    const QString sub = dir->filePath(QStringLiteral("fest"));
    QVERIFY(QDir().mkdir(sub));
    const QString path = sub + QLatin1String("/anlage.qtf");
    write(path, "old");
    // Without the write permission the folder can be entered and listed, but no file in it can be
    // created, renamed or removed.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    int result = 0;
    app->slotFileSave(path, result);
    // Restored before the first check, because a failing check leaves the function at once and the
    // temporary folder could then not be removed.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(result != 0);
    QCOMPARE(answerer->boxes().size(), 1);
    QVERIFY(answerer->boxes().first().startsWith(
        QStringLiteral("Speicher|Fehler beim speichern kann nicht behoben werden.\n")));
    QVERIFY(answerer->boxes().first().contains(qt_error_string(EACCES)));
    QCOMPARE(read(path), QStringLiteral("old"));
    QCOMPARE(QDir(sub).entryList(QDir::Files), QStringList{"anlage.qtf"});
}

void TestFileCommands::backupAndReplaceFailures_data()
{
    // Folders stand where a file must be removed: no removal can succeed,
    // whoever runs the tool.
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("saved");
    // The save still succeeds: with the backup's name blocked, both backup steps report an error,
    // yet the new file takes the old one's place.
    QTest::newRow("old backup cannot go")
        << "anlage.bak.qtf"
        << QStringList{"Speicher|Fehler beim erzeugen der Sicherheitskopie.",
                       "Speicher|Fehler beim löschen der Sicherheitskopie."}
        << true;
    // Here the target itself is a folder, so neither moving it away nor putting the new file in
    // its place can work, and the save fails.
    QTest::newRow("old file cannot go")
        << "anlage.qtf"
        << QStringList{"Speicher|Fehler beim erzeugen der Sicherheitskopie.",
                       "Speicher|Fehler beim erzeugen der neuen Datei."}
        << false;
}

void TestFileCommands::backupAndReplaceFailures()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, boxes);
    QFETCH(bool, saved);
    newProject();
    const QString path = dir->filePath(QStringLiteral("anlage.qtf"));
    const QString newPath = dir->filePath(QStringLiteral("anlage.new.qtf"));
    // When the target is the blocked name, a file there would keep the folder from being made.
    if (blocked != QLatin1String("anlage.qtf"))
        write(path, "old");
    // The inner folder matters: an empty folder could be removed, one with content cannot. For the
    // first row this makes "anlage.bak.qtf/inside".
    QVERIFY(QDir(dir->path()).mkpath(blocked + QLatin1String("/inside")));

    // Starts at the opposite of the expected outcome: -1 where the save must succeed, 0 where it
    // must fail.
    int result = saved ? -1 : 0;
    app->slotFileSave(path, result);
    // Each failure is shown, and the save goes on as far as it can.
    QCOMPARE(answerer->boxes(), boxes);
    QCOMPARE(result == 0, saved);
    if (saved) {
        QVERIFY(read(path) != QLatin1String("old"));
        QVERIFY(!QFileInfo::exists(newPath));
    } else {
        // The written project stays beside the file it could not replace.
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFileInfo(newPath).isFile());
    }
}

// Each way to close the window meets the save prompt, and Cancel must leave window and project as
// they were. The box counts add up over the test: 1 after close(), 2 after "Beenden", 4 after the
// reset.
void TestFileCommands::closingAModifiedProjectCanBeCancelled()
{
    newProject();
    window->fileMenu()->setModified(true);
    answerer->queueButton(QMessageBox::Cancel);
    // close() returns false when the window refuses the close event.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(answerer->boxes().size(), 1);
    // "Beenden" asks the window to close, which may refuse just the same.
    answerer->queueButton(QMessageBox::Cancel);
    trigger("actionExit");
    QTRY_COMPARE(answerer->boxes().size(), 2);
    QVERIFY(window->isVisible());
    QVERIFY(window->fileMenu()->isModified());

    // Reset and the language switch close the window before they start the
    // tool again: kept open at the save prompt, nothing is reset or restarted.
    QoxSettings().remove(QStringLiteral("WindowSettings/Reset"));
    // Used in this order: Yes for the reset's own question, Cancel for the save prompt behind it.
    // That makes the two further boxes counted below.
    answerer->queueButton(QMessageBox::Yes);
    answerer->queueButton(QMessageBox::Cancel);
    trigger("actionReset");
    QTRY_COMPARE(answerer->boxes().size(), 4);
    QVERIFY(window->isVisible());
    QVERIFY(!QoxSettings().contains(QStringLiteral("WindowSettings/Reset")));
    // Takes the mark away again, so that a later close is not held up by a prompt without an
    // answer.
    window->fileMenu()->setModified(false);
}

// Uses a settings key as a witness: it is removed first, so its presence afterwards shows that a
// screen switch took place.
void TestFileCommands::choosingTheShownDiagramChangesNothing()
{
    newProject();
    auto *graphics = window->findChild<QAction *>(QStringLiteral("actionGraphics"));
    // The previous tests may have left the screen change under way, so wait for the mark before
    // removing the key.
    QTRY_VERIFY(graphics->isChecked());
    // A real switch would store the diagram screen's arrangement on leaving it.
    const QString key = QStringLiteral("WindowSettings/MainWindowUI.graphicsView.WindowState");
    QoxSettings().remove(key);
    graphics->trigger();
    QVERIFY(!QoxSettings().contains(key));
    // A trigger can toggle a checkable action, so the mark of the shown screen must be there, or
    // come back.
    QTRY_VERIFY(graphics->isChecked());

    // Any other screen is a switch.
    trigger("actionProjects");
    // Checked without waiting: the arrangement is stored while the action is being triggered.
    QVERIFY(QoxSettings().contains(key));
    // The UI timer moves the check mark.
    QTRY_VERIFY(!graphics->isChecked());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("actionProjects"))->isChecked());
}

APP_TEST_CLASS(TestFileCommands)
#include "tst_filecommands.moc"
