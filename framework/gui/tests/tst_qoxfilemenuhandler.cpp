/*
 * Tests the file menu handler: opening, saving, the recent list, the window title and the
 * questions asked about unsaved changes. For each test, init builds a window with a file menu, a
 * handler and a ModalResponder, on settings kept in a temporary folder. Handler operations block
 * in modal dialogs, so a test queues its answers first, in the order the dialogs will appear, and
 * then calls the operation; a timer hands the answers out. DocumentWindow plays the application,
 * logging each request and returning the result the test chose. Finally cleanup checks that
 * dialogs and answers matched exactly.
 */
#include "zebtest.h"

#include "qoxfilemenuhandler.h"
#include "qoxsettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Answers the modal dialogs that a handler operation opens, one queued
// answer per dialog; a dialog nobody expected is cancelled and counted.
class ModalResponder : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    // The timer keeps firing in the nested event loop of a modal dialog, which is how answers get
    // through while the test function itself is blocked. The connection uses a member function
    // pointer, so poll needs neither a slot declaration nor Q_OBJECT.
    ModalResponder()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalResponder::poll);
        m_timer.start(5);
    }

    // Answers are used first in, first out, so they must be queued in the order of the dialogs.
    void expect(Answer answer) { m_answers.append(std::move(answer)); }
    int pending() const { return m_answers.size(); }
    // Dialogs that appeared with no answer queued; cleanup requires 0.
    int unexpected = 0;

    static Answer messageBox(QMessageBox::StandardButton button, QString *title = nullptr,
                             QString *text = nullptr, QString *info = nullptr)
    {
        // The lambda copies the pointers, not the strings, so the strings must still exist when
        // the dialog opens. A failing QVERIFY in here leaves the lambda alone, not the test
        // function.
        return [=](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            if (title)
                *title = box->windowTitle();
            if (text)
                *text = box->text();
            if (info)
                *info = box->informativeText();
            box->button(button)->click();
        };
    }

    // Picks path in a file dialog (an empty path cancels it); notes the
    // folder and file name the dialog offered.
    static Answer fileDialog(const QString &path, QString *startFolder = nullptr,
                             QString *proposed = nullptr)
    {
        return [=](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            if (startFolder)
                *startFolder = dialog->directory().absolutePath();
            // value(0) gives an empty string when nothing is selected, where at(0) would fail.
            if (proposed)
                *proposed = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            // The call runs at once, inside poll.
            QMetaObject::invokeMethod(dialog, "accept");
        };
    }

    // Types text into a file dialog's name field and accepts it; the accept
    // is queued, so an overwrite question it raises is answered as well.
    static Answer typedName(const QString &text)
    {
        return [=](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            // This is the object name of the line edit in Qt's own file dialog; a native dialog
            // has no such child, which is one reason why initTestCase turns native dialogs off.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(text);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
    }

    // Answers the question whether an existing file may be replaced; on No
    // the file dialog stays open, and is then cancelled.
    static Answer replaceQuestion(bool replace, QString *text)
    {
        return [=](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            *text = box->text();
            // Read before the click, since the box may be gone once it has been answered. The
            // question is a child of the file dialog that raised it.
            QWidget *fileDialog = box->parentWidget();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            // Queued, so that the box can finish closing before the file dialog below it is
            // rejected.
            if (!replace)
                QMetaObject::invokeMethod(fileDialog, "reject", Qt::QueuedConnection);
        };
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // The timer can fire again before an answered dialog has gone, and m_handled prevents a
        // second answer to it. It remembers just the latest dialog: a file dialog that is
        // uncovered again when its replace question closes counts as new, so it has to be finished
        // without delay. Being a QPointer, it turns null when the dialog is deleted, so a later
        // dialog at the same address is not mistaken for it.
        if (!modal || !modal->isVisible() || m_handled == modal)
            return;
        m_handled = modal;
        if (m_answers.isEmpty()) {
            ++unexpected;
            // Closing lets the blocked operation return, so the test runs on and the failure shows
            // up in cleanup instead of as a hang.
            modal->close();
            return;
        }
        // The answer leaves the queue before it runs, so the next dialog meets the next answer.
        m_answers.takeFirst()(modal);
    }

    QTimer m_timer;
    QList<Answer> m_answers;
    QPointer<QWidget> m_handled;
};

// The document window: answers the handler's requests as told.
class DocumentWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Results handed back for open and save requests: 0 is success, and the tests use other values
    // for failure.
    int openResult = 0;
    int saveResult = 0;
    // Log of the requests in the order they came, such as "open /x/a.qtf"; tests compare it to
    // prove what was, or was not, asked for.
    QStringList calls;

public slots:
    // The answer travels back through the reference, so the sender can read it as soon as the slot
    // returns. A new document always succeeds.
    void slotFileNew(int &result)
    {
        calls << QStringLiteral("new");
        result = 0;
    }
    void slotFileOpen(const QString &name, int &result)
    {
        calls << QStringLiteral("open ") + name;
        result = openResult;
    }
    void slotFileSave(const QString &name, int &result)
    {
        calls << QStringLiteral("save ") + name;
        result = saveResult;
    }
};

} // namespace

// The fixture: the temporary folders last for the whole class, while window, handler, menu and
// responder are rebuilt for each test and each data row.
class TestQoxFileMenuHandler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QString m_organisation;
    // The variable's value before the tests; a null array means it was not set, which differs from
    // set but empty.
    QByteArray m_xdgConfig;
    DocumentWindow *m_window = nullptr;
    QoxFileMenuHandler *m_handler = nullptr;
    QMenu *m_recent = nullptr;
    ModalResponder *m_responder = nullptr;

    // Creates an empty file, or empties an existing one, and returns its full path. The folder
    // must exist already.
    QString file(const QString &name) const
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // Writes the stored list behind the handler's back, so tests call updateRecentFileActions
    // afterwards to bring the menu into line.
    static void setRecent(const QStringList &files) { QoxSettings().setValue("recentFileList", files); }
    static QStringList recent() { return QoxSettings().value("recentFileList").toStringList(); }

    QStringList visibleRecentTexts() const
    {
        QStringList texts;
        // The menu keeps its unused entries as hidden actions, so counting actions would not tell
        // how many files are listed.
        for (QAction *action : m_recent->actions())
            if (action->isVisible())
                texts << action->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid() && m_files.isValid());
        // setPath affects only settings objects created later, so this has to come before the
        // first QoxSettings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        // Qt's file dialog keeps its history in the native settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebMenuOrg"));
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The dialogs' default folders lie below the documents folder: keep
        // it inside the test's own folder.
        QDir(m_config.path()).mkpath(QStringLiteral("xdg"));
        // On XDG platforms QStandardPaths looks up the documents folder in this file below
        // XDG_CONFIG_HOME, so the file is written and the variable set before the first lookup.
        QFile dirs(m_config.filePath(QStringLiteral("xdg/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_config.filePath("Documents")) + "\"\n");
        dirs.close();
        m_xdgConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("xdg"))));
        // Proves that the redirection works before any test runs. Later tests delete the documents
        // folder recursively, which must never reach the user's real one; if this check fails, Qt
        // Test skips the test functions.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                 m_config.filePath("Documents"));
    }

    void cleanupTestCase()
    {
        QCoreApplication::setOrganizationName(m_organisation);
        // An unset variable is removed again rather than left behind as an empty one.
        if (m_xdgConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_xdgConfig);
    }

    void init()
    {
        // Recent files and the remembered folder live in the settings, so clearing them keeps one
        // test from influencing the next.
        QoxSettings().clear();
        m_responder = new ModalResponder;
        m_window = new DocumentWindow;
        // The title tests expect this text as the fixed first part of the title, so it is set
        // before the handler is created.
        m_window->setWindowTitle(QStringLiteral("ZEB"));
        QMenu *menu = m_window->menuBar()->addMenu(QStringLiteral("Datei"));
        // Text and object name are the same here; the tests find the actions by object name, and
        // the names are in place before setFileMenu gets the menu.
        for (const char *name : {"actionNew", "actionOpen", "actionSave", "actionSaveAs"})
            menu->addAction(QLatin1String(name))->setObjectName(QLatin1String(name));
        m_recent = menu->addMenu(QStringLiteral("Zuletzt"));
        m_recent->setObjectName(QStringLiteral("menuOpenRecent"));
        m_handler = new QoxFileMenuHandler(m_window);
        m_handler->setFileMenu(menu);
    }

    void cleanup()
    {
        // Checks both directions: no dialog came without an answer, and no queued answer was left
        // over because its dialog never opened.
        QCOMPARE(m_responder->unexpected, 0);
        QCOMPARE(m_responder->pending(), 0);
        delete m_window;
        delete m_responder;
    }

    void recentFileList_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("after");

        // These files need not exist, since DocumentWindow reports success without reading
        // anything.
        const QString d = QDir::tempPath() + QLatin1String("/zeb");
        QTest::newRow("empty list") << QStringList{} << d + "/a.qtf" << QStringList{d + "/a.qtf"};
        // Paths that differ only in case count as one file: PROJ.QTF replaces Proj.qtf and takes
        // the new spelling to the front, so the list still has five entries.
        QTest::newRow("same path in other case moves to the front")
            << QStringList{d + "/a.qtf", d + "/b.qtf", d + "/Proj.qtf", d + "/c.qtf", d + "/e.qtf"}
            << d + "/PROJ.QTF"
            << QStringList{d + "/PROJ.QTF", d + "/a.qtf", d + "/b.qtf", d + "/c.qtf", d + "/e.qtf"};
        QStringList eight;
        for (int i = 1; i <= 8; ++i)
            eight << QStringLiteral("%1/f%2.qtf").arg(d).arg(i);
        // The list holds eight files with the newest first: the new file plus f1 to f7 remain, and
        // f8 at the end drops out.
        QTest::newRow("ninth file drops the oldest")
            << eight << d + "/new.qtf" << (QStringList{d + "/new.qtf"} + eight.mid(0, 7));
        QTest::newRow("head stays head") << eight << eight.first() << eight;
    }

    void recentFileList()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, opened);
        QFETCH(QStringList, after);
        setRecent(before);
        m_handler->updateRecentFileActions();

        // The spy starts after the manual refresh above, so the single signal it must count comes
        // from openFile.
        QSignalSpy names(m_handler, &QoxFileMenuHandler::updateRecentFileNames);
        QVERIFY(m_handler->openFile(opened));
        QCOMPARE(recent(), after);
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).at(0).toStringList(), after);

        QStringList texts;
        // Entries are numbered from 1, with the digit as the menu shortcut, and show the file name
        // without its folder: "&1 new.qtf".
        for (int i = 0; i < after.size(); ++i)
            texts << QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(after.at(i)).fileName());
        QCOMPARE(visibleRecentTexts(), texts);
        QVERIFY(m_recent->isEnabled());
        QCOMPARE(m_handler->fileName(), opened);
        QVERIFY(!m_handler->isModified());
    }

    void emptyRecentListDisablesTheMenu()
    {
        setRecent({});
        m_handler->updateRecentFileActions();
        QVERIFY(visibleRecentTexts().isEmpty());
        // All eight actions exist even for an empty list; they are just hidden.
        QCOMPARE(m_recent->actions().size(), 8);
        QVERIFY(!m_recent->isEnabled());
    }

    void openRecentByIndexAndAction()
    {
        const QString a = file("a.qtf");
        const QString b = file("b.qtf");
        setRecent({a, b});
        m_handler->updateRecentFileActions();

        // With two files the valid indexes are 0 and 1. Index 2 has an action but no file, 8 lies
        // behind the last action and -1 before the first, and none of them may reach the window.
        m_handler->slotActionOpenRecent_triggered(8);
        m_handler->slotActionOpenRecent_triggered(2);
        m_handler->slotActionOpenRecent_triggered(-1);
        QVERIFY(m_window->calls.isEmpty());

        m_handler->slotActionOpenRecent_triggered(1);
        QCOMPARE(m_window->calls, QStringList{"open " + b});
        QCOMPARE(recent(), (QStringList{b, a}));

        // Opening b has moved it to the front, so the second action now stands for a.
        m_recent->actions().at(1)->trigger();
        QCOMPARE(m_window->calls.last(), "open " + a);
        QCOMPARE(recent(), (QStringList{a, b}));
    }

    void windowTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("title");
        // The rule is the base title, then " - " and the file name without its folder if there is
        // one, then " *" if modified.
        QTest::newRow("new") << QString() << false << "ZEB";
        QTest::newRow("new, modified") << QString() << true << "ZEB *";
        QTest::newRow("named") << "/data/x/anlage.qtf" << false << "ZEB - anlage.qtf";
        QTest::newRow("named, modified") << "/data/x/anlage.qtf" << true << "ZEB - anlage.qtf *";
    }

    void windowTitle()
    {
        QFETCH(QString, name);
        QFETCH(bool, modified);
        QFETCH(QString, title);
        if (!name.isEmpty())
            m_handler->setFileName(name);
        m_handler->setModified(modified);
        QCOMPARE(m_window->windowTitle(), title);
        // Without a name and unmodified, the title must return to the base text, with nothing left
        // of the earlier parts.
        m_handler->clearFileName();
        m_handler->setModified(false);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEB"));
    }

    void canCloseShowsTheName_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        // The question names the document in three ways: a new one as "Unbekannt", a name set by
        // setFileName without its folder, and an opened file with its full path. "<path>" stands
        // for that path, which the test function fills in.
        QTest::newRow("new document") << "new" << "Unbekannt";
        QTest::newRow("unconfirmed name") << "setFileName" << "proj.qtf";
        QTest::newRow("named document") << "named" << "<path>";
    }

    void canCloseShowsTheName()
    {
        QFETCH(QString, state);
        QFETCH(QString, shown);
        const QString path = file("proj.qtf");
        if (state == QLatin1String("setFileName"))
            m_handler->setFileName(path);
        else if (state == QLatin1String("named"))
            QVERIFY(m_handler->openFile(path));
        m_handler->setModified(true);

        QString text, info;
        // Queued before canClose, because that call does not return until the box has been
        // answered.
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Discard, nullptr, &text, &info));
        QVERIFY(m_handler->canClose());
        QCOMPARE(text, QStringLiteral("Das Dokument \"%1\" wurde geändert.")
                           .arg(shown == QLatin1String("<path>") ? path : shown));
        QCOMPARE(info, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
        // Discard lets the window close but the document stays modified.
        QVERIFY(m_handler->isModified());
    }

    void canCloseAnswers()
    {
        const QString path = file("proj.qtf");
        QVERIFY(m_handler->openFile(path));
        QVERIFY(m_handler->canClose()); // unmodified: no question
        m_handler->setModified(true);

        // Cancel must keep the window open and sends no save request.
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Cancel));
        QVERIFY(!m_handler->canClose());

        // A save that fails has to block closing too, and the document stays modified; otherwise
        // the changes would be lost.
        m_window->saveResult = 1;
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Save));
        QVERIFY(!m_handler->canClose());
        QVERIFY(m_handler->isModified());

        m_window->saveResult = 0;
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Save));
        QVERIFY(m_handler->canClose());
        QVERIFY(!m_handler->isModified());
        // The file was opened under this name, so Save writes to it directly and no file dialog
        // needs an answer.
        QCOMPARE(m_window->calls.last(), "save " + path);
    }

    void newAsksFirstWhenModified()
    {
        m_handler->setModified(true);
        QAction *actionNew = m_window->findChild<QAction *>("actionNew");
        // Cancel must stop the action before the window hears of it, so the log stays empty; after
        // Discard the same action sends "new" and clears the modified flag.
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Cancel));
        actionNew->trigger();
        QVERIFY(m_window->calls.isEmpty());
        QVERIFY(m_handler->isModified());

        m_responder->expect(ModalResponder::messageBox(QMessageBox::Discard));
        actionNew->trigger();
        QCOMPARE(m_window->calls, QStringList{"new"});
        QVERIFY(!m_handler->isModified());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEB"));
    }

    void failedOpenWarnsThenStartsNewDocument()
    {
        const QString good = file("good.qtf");
        QVERIFY(m_handler->openFile(good));
        // Drops the successful open from the log, so that the comparison below covers the failing
        // one alone.
        m_window->calls.clear();

        m_window->openResult = 5;
        QString title, text;
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Ok, &title, &text));
        QVERIFY(!m_handler->openFile(file("bad.qtf")));
        QCOMPARE(title, QStringLiteral("Öffnen"));
        QCOMPARE(text, QStringLiteral("Fehler beim öffnen der Datei"));
        // After the failure the window is asked for a new document. The earlier name is therefore
        // gone as well, and the recent list keeps good.qtf without gaining bad.qtf.
        QCOMPARE(m_window->calls, (QStringList{"open " + m_files.filePath("bad.qtf"), "new"}));
        QVERIFY(m_handler->fileName().isEmpty());
        QCOMPARE(recent(), QStringList{good});
        QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEB"));
    }

    void receiverThatDoesNotAnswerIsAFailure()
    {
        // A window without the slots: nobody sets the results.
        QMainWindow silent;
        QMenu *menu = silent.menuBar()->addMenu(QStringLiteral("Datei"));
        for (const char *name : {"actionOpen", "actionSave"})
            menu->addAction(QLatin1String(name))->setObjectName(QLatin1String(name));
        QoxFileMenuHandler handler(&silent);
        handler.setFileMenu(menu);

        // With no slot to set the result, the handler must not take silence for success: the open
        // fails with a warning box.
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Ok));
        QVERIFY(!handler.openFile(file("x.qtf")));

        // A name set this way is not confirmed, so save opens the file dialog first. As the save
        // itself also goes unanswered, the name must stay unconfirmed, which nextSaveAs shows.
        handler.setFileName(m_files.filePath("y.qtf"));
        m_responder->expect(ModalResponder::fileDialog(m_files.filePath("y.qtf")));
        QVERIFY(!handler.save());
        QVERIFY(handler.nextSaveAs());
    }

    void openDialogRemembersFolderEvenWhenLoadingFails()
    {
        QDir(m_files.path()).mkpath(QStringLiteral("projects"));
        const QString chosen = file(QStringLiteral("projects/p.qtf"));
        m_window->openResult = 1;

        QString firstStart;
        m_responder->expect(ModalResponder::fileDialog(chosen, &firstStart));
        // The second answer is for the warning, which follows the file dialog because loading
        // returns 1.
        m_responder->expect(ModalResponder::messageBox(QMessageBox::Ok));
        m_window->findChild<QAction *>("actionOpen")->trigger();
        // The default folder (documents, organisation, application) was created.
        QCOMPARE(firstStart, QStringLiteral("%1/Documents/ZebMenuOrg/%2")
                                 .arg(m_config.path(), QCoreApplication::applicationName()));
        // The folder is stored although the file could not be loaded; a failed save, by contrast,
        // leaves the stored folder alone.
        QCOMPARE(QoxSettings().value("Pathes/pathFileMenu").toString(), m_files.filePath("projects"));

        QString secondStart;
        // The empty path cancels the dialog; only the folder it started in matters here.
        m_responder->expect(ModalResponder::fileDialog(QString(), &secondStart));
        m_handler->slotActionOpen_triggered();
        QCOMPARE(secondStart, m_files.filePath("projects"));
    }

    void saveOfNewOrUnconfirmedDocumentAsksForAName()
    {
        const QString target = m_files.filePath("saved.qtf");
        m_handler->setModified(true);
        // The target does not exist, so the dialog raises no replace question and one answer is
        // enough.
        m_responder->expect(ModalResponder::fileDialog(target));
        QVERIFY(m_handler->save());
        QCOMPARE(m_window->calls, QStringList{"save " + target});
        QCOMPARE(m_handler->fileName(), target);
        QVERIFY(!m_handler->isModified());
        // A successful save remembers the folder of the chosen file.
        QCOMPARE(QoxSettings().value("Pathes/pathFileMenu").toString(), m_files.path());

        // A name the user has not confirmed: Save proposes it.
        const QString named = m_files.filePath("imported.qtf");
        m_handler->setFileName(named);
        QString proposed;
        m_responder->expect(ModalResponder::fileDialog(named, nullptr, &proposed));
        QVERIFY(m_handler->save());
        QCOMPARE(proposed, named);
        // Choosing the name in the dialog has confirmed it, which is what lets the next save go
        // without one.
        QVERIFY(!m_handler->nextSaveAs());

        // Now Save writes without a dialog.
        m_handler->setModified(true);
        // No answer is queued, so a dialog appearing here would be counted as unexpected and fail
        // in cleanup.
        QVERIFY(m_handler->save());
        QCOMPARE(m_window->calls.last(), "save " + named);
        QCOMPARE(recent(), (QStringList{named, target}));
    }

    // A fresh account has no documents folder; remembered folders vanish.
    // The dialog must get a ".qtf" name in a folder that exists, never a
    // folder's name as the file's.
    void saveAsProposesAProjectNameInAFolderThatExists_data()
    {
        // An empty fileName or remembered folder is not set at all. In the paths "<files>" and
        // "<config>" are replaced in the test function.
        QTest::addColumn<QString>("fileName");      // the document's; "" none
        QTest::addColumn<QString>("remembered");    // "" none
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<QString>("expected");      // "<files>", "<config>" stand for the folders

        // The documents folder is missing, so the proposal moves up to the nearest folder that
        // exists, which is "<config>".
        QTest::newRow("fresh account, no documents folder")
            << "" << "" << "" << false << "<config>/Unbenannt.qtf";
        QTest::newRow("documents folder there")
            << "" << "" << "" << true << "<config>/Documents/Unbenannt.qtf";
        QTest::newRow("default name of the project")
            << "" << "" << "Anlage.qtf" << false << "<config>/Anlage.qtf";
        QTest::newRow("default name without the extension")
            << "" << "" << "Anlage" << true << "<config>/Documents/Anlage.qtf";
        QTest::newRow("remembered folder")
            << "" << "<files>/projects" << "" << false << "<files>/projects/Unbenannt.qtf";
        // A remembered folder that has vanished is dropped altogether: the proposal goes to the
        // documents folder, not to "<files>", the nearest parent still there.
        QTest::newRow("remembered folder is gone")
            << "" << "<files>/gone/deeper" << "" << true << "<config>/Documents/Unbenannt.qtf";
        // The document's own path wins over both the remembered folder and the default name.
        QTest::newRow("the document's own name")
            << "<files>/projects/p.qtf" << "<files>" << "Anlage.qtf" << false << "<files>/projects/p.qtf";
        // Here the file name is kept and the path climbs from gone/deeper to "<files>", the first
        // parent that exists.
        QTest::newRow("the document's folder is gone")
            << "<files>/gone/deeper/p.qtf" << "" << "" << false << "<files>/p.qtf";
        QTest::newRow("a document without the extension")
            << "<files>/projects/p" << "" << "" << false << "<files>/projects/p.qtf";
    }

    void saveAsProposesAProjectNameInAFolderThatExists()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, remembered);
        QFETCH(QString, defaultName);
        QFETCH(bool, documentsExist);
        QFETCH(QString, expected);
        // Takes the path by value, since replace changes the string in place.
        const auto place = [this](QString path) {
            return path.replace(QLatin1String("<files>"), m_files.path())
                .replace(QLatin1String("<config>"), m_config.path());
        };
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("projects")));
        const QString documents = m_config.filePath(QStringLiteral("Documents"));
        // Each row sets the folder up or removes it, so the rows do not depend on their order.
        if (documentsExist)
            QVERIFY(QDir().mkpath(documents));
        else
            QVERIFY(QDir(documents).removeRecursively());
        if (!remembered.isEmpty())
            QoxSettings().setValue("Pathes/pathFileMenu", place(remembered));
        // The first pattern of the filter supplies the ".qtf" expected for names without an
        // extension.
        m_handler->setFileFilter(QStringLiteral("Projektdateien (*.qtf);;Alle Dateien (*.*)"));
        m_handler->setDefaultFileName(defaultName);
        if (!fileName.isEmpty())
            m_handler->setFileName(place(fileName));

        QCOMPARE(m_handler->proposedSavePath(), place(expected));

        // The dialog is handed the same proposal.
        QString start;
        QString proposed;
        // The dialog is cancelled, so saveAs returns false; the point is that it was offered the
        // same path as proposedSavePath gave, in a folder that really exists.
        m_responder->expect(ModalResponder::fileDialog(QString(), &start, &proposed));
        QVERIFY(!m_handler->saveAs());
        QCOMPARE(proposed, place(expected));
        QVERIFY2(QFileInfo(start).isDir(), qPrintable(start));
        QDir(documents).removeRecursively();
    }

    // A name typed without an extension is saved with the filter's, and
    // the dialog asks before that replaces an existing file.
    void saveAsGivesATypedNameTheFilterExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("folder");    // below the test's files
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing");  // "" none
        QTest::addColumn<QString>("replace");   // "" not asked, "yes", "no"
        QTest::addColumn<QString>("saved");     // "" nothing saved

        const QString projects = QStringLiteral("Projektdateien (*.qtf);;Alle Dateien (*.*)");
        QTest::newRow("no extension") << projects << "" << "cardA" << "" << "" << "cardA.qtf";
        QTest::newRow("with the extension") << projects << "" << "cardA.qtf" << "" << "" << "cardA.qtf";
        // An extension the user typed is respected even though it does not match the filter.
        QTest::newRow("another extension is kept") << projects << "" << "cardA.txt" << "" << "" << "cardA.txt";
        // The dot belongs to the folder, so cardA still counts as a name without an extension.
        QTest::newRow("a dot in the folder's name") << projects << "v1.2" << "cardA" << "" << "" << "v1.2/cardA.qtf";
        // The existing cardA is a different file from the target cardA.qtf, so no question may
        // come up.
        QTest::newRow("a file without extension is there")
            << projects << "" << "cardA" << "cardA" << "" << "cardA.qtf";
        QTest::newRow("replacing is asked, yes")
            << projects << "" << "cardA" << "cardA.qtf" << "yes" << "cardA.qtf";
        QTest::newRow("replacing is asked, no")
            << projects << "" << "cardA" << "cardA.qtf" << "no" << "";
        // "*.*" names no particular extension, so nothing is appended.
        QTest::newRow("a filter without extension")
            << QStringLiteral("Alle Dateien (*.*)") << "" << "cardA" << "" << "" << "cardA";
    }

    void saveAsGivesATypedNameTheFilterExtension()
    {
        QFETCH(QString, filter);
        QFETCH(QString, folder);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(QString, replace);
        QFETCH(QString, saved);
        QDir files(m_files.path());
        // Removes what earlier rows and tests created, as a leftover cardA.qtf would raise a
        // replace question that the row does not expect; then the folder is made again with the
        // row's subfolder.
        QVERIFY(files.removeRecursively() && QDir().mkpath(files.filePath(folder)));
        if (!existing.isEmpty())
            file(existing);
        // The dialog starts in the remembered folder, so the bare typed name is resolved there.
        QoxSettings().setValue("Pathes/pathFileMenu", files.filePath(folder));
        m_handler->setFileFilter(filter);
        m_handler->setModified(true);

        QString question;
        m_responder->expect(ModalResponder::typedName(typed));
        // This answer comes second, because the question is raised by accepting the typed name.
        if (!replace.isEmpty())
            m_responder->expect(ModalResponder::replaceQuestion(replace == "yes", &question));
        // An empty saved column means the user refused to replace the file, and saveAs must then
        // report false.
        QCOMPARE(m_handler->saveAs(), !saved.isEmpty());
        if (!replace.isEmpty())
            QVERIFY2(question.contains(existing), qPrintable(question));
        // Refusing must leave everything untouched: no save request is sent and the document stays
        // modified.
        if (saved.isEmpty()) {
            QVERIFY(m_window->calls.isEmpty());
            QVERIFY(m_handler->isModified());
        } else {
            QCOMPARE(m_window->calls, QStringList{"save " + files.filePath(saved)});
            QCOMPARE(m_handler->fileName(), files.filePath(saved));
        }
    }

    void failedOrCancelledSaveAsChangesNothing()
    {
        const QString path = file("keep.qtf");
        QVERIFY(m_handler->openFile(path));
        m_handler->setModified(true);
        // Just a marker value; a cancelled or failed save must not overwrite it.
        QoxSettings().setValue("Pathes/pathFileMenu", "/somewhere");

        m_responder->expect(ModalResponder::fileDialog(QString()));
        QVERIFY(!m_handler->saveAs());

        // The dialog is accepted this time but the window reports an error, so the new name must
        // not be adopted: name, modified flag, stored folder and recent list all stay as they
        // were.
        m_window->saveResult = 2;
        m_responder->expect(ModalResponder::fileDialog(QDir::tempPath() + "/elsewhere.qtf"));
        QVERIFY(!m_handler->saveAs());
        QCOMPARE(m_handler->fileName(), path);
        QVERIFY(m_handler->isModified());
        QCOMPARE(QoxSettings().value("Pathes/pathFileMenu").toString(), QStringLiteral("/somewhere"));
        QCOMPARE(recent(), QStringList{path});
    }
};

// The moc include after this is needed because Q_OBJECT classes are defined in this source file
// rather than in a header.
ZEB_TEST_CLASS(TestQoxFileMenuHandler)
#include "tst_qoxfilemenuhandler.moc"
