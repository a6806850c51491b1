// The start page and the information page as a new user works them, under
// the real pointer and keyboard of a private X server (started through
// AppHostRun): the tool starts on the start page with the edition's logo and
// the version; its "new project" link makes a project; the name typed on the
// information page marks the project changed and becomes the name the save
// dialog proposes; once saved, the start page lists the file and its link
// opens it again. The Pnx edition's new project opens on the information
// page.

#include "apptest.h"
#include "info.h"
#include "infomodel.h"
#include "mainapp.h"
#include "mainwidget.h"
#include "mainwindowui.h"
#include "projectmodel.h"
#include "qoxfilemenuhandler.h"
#include "roadinput.h"
#include "viewpointer.h"
#include "welcome.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

namespace {

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

using RoadInput::keys;
using RoadInput::shortcut;

bool click(QWidget *widget)
{
    return RoadInput::clickAt(widget->mapToGlobal(widget->rect().center()));
}

// A link label's link: its text begins after the margin.
bool clickLink(QLabel *label)
{
    return RoadInput::clickAt(label->mapToGlobal(QPoint(label->margin() + 6, label->height() / 2)));
}

QString shownText(const QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Answers the next save dialog with a file in `folder` under the name the
// dialog proposes, which goes into `proposed`.
void answerSaveDialog(QFileDialog *dialog, const QString &folder, QString *proposed)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    *proposed = name ? name->text() : QFileInfo(dialog->selectedFiles().value(0)).fileName();
    const QString path = QDir(folder).filePath(*proposed);
    dialog->selectFile(path);
    if (name)
        name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

} // namespace

class TestWelcomeInfoUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    QAction *action(const char *name) const { return window()->findChild<QAction *>(QLatin1String(name)); }
    bool english() const { return action("actionEnglish")->isChecked(); }
    QWidget *shown() const { return window()->findChild<MainWidget *>()->widget(); }
    // The pages belong to the window only while they are shown: each is
    // kept from the time it was first seen.
    Welcome *welcome()
    {
        if (!welcomePage)
            welcomePage = window()->findChild<Welcome *>(QStringLiteral("welcomeView"));
        return welcomePage;
    }
    Info *info()
    {
        if (!infoPage)
            infoPage = window()->findChild<Info *>(QStringLiteral("infoView"));
        return infoPage;
    }
    QLabel *label(const char *name) { return welcome()->findChild<QLabel *>(QLatin1String(name)); }

    QTemporaryDir folder;
    QPointer<Welcome> welcomePage;
    QPointer<Info> infoPage;
};

void TestWelcomeInfoUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
}

void TestWelcomeInfoUserRoad::road()
{
    ProjectModel *model = app()->projectModel();

    // The tool starts on the start page, with the edition's logo and the
    // tool's version.
    QVERIFY(welcome());
    QCOMPARE(shown(), welcome());
    QVERIFY(action("actionProjects")->isChecked() || !action("actionProjects")->isCheckable());
    const QPixmap logo = app()->property("oemWelcomeLogoPixmap").value<QPixmap>();
    QVERIFY(!logo.isNull());
    QCOMPARE(label("labelLogo")->pixmap(Qt::ReturnByValue).size(), logo.size());
    QTRY_COMPARE(label("labelVersion")->text(), QStringLiteral("Version ") + MainApp::toolVersion());
    QCOMPARE(shownText(label("labelNewProject")), english() ? QStringLiteral("New Project") : QStringLiteral("Neues Projekt"));

    // "New project" makes one.
    QVERIFY(clickLink(label("labelNewProject")));
    QTRY_VERIFY(model->isValid());
    QVERIFY(!window()->fileMenu()->isModified());

    // The name typed on the information page (its menu entry belongs to
    // another edition's menus, so the action is triggered here).
    action("actionInfoScreen")->trigger();
    QTRY_COMPARE(shown(), info());
    QCOMPARE(info()->findChild<QLabel *>(QStringLiteral("label_3"))->text(),
             english() ? QStringLiteral("Created") : QStringLiteral("Erzeugungsdatum"));
    auto *name = info()->findChild<QLineEdit *>(QStringLiteral("lineEditName"));
    QTRY_COMPARE(name->text(), model->infoModel()->name);
    QVERIFY(click(name));
    QTRY_VERIFY(name->hasFocus());
    QVERIFY(keys(QStringLiteral("ctrl+a")));
    QVERIFY(ViewPointer::xdotool({"type", "--delay", "40", "Kessel 7"}));
    QTRY_COMPARE(name->text(), QStringLiteral("Kessel 7"));
    QCOMPARE(model->infoModel()->name, QStringLiteral("Kessel 7"));
    QVERIFY(window()->fileMenu()->isModified());

    // Saved under the name the dialog proposes: the name typed.
    QString proposed;
    {
        const QString where = folder.path();
        RoadInput::NextFileDialog answer(
            [&where, &proposed](QFileDialog *dialog) { answerSaveDialog(dialog, where, &proposed); });
        QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
        QTRY_VERIFY(!window()->fileMenu()->isModified());
    }
    QCOMPARE(proposed, QStringLiteral("Kessel 7.qtf"));
    const QString path = folder.filePath(proposed);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(info()->findChild<QLineEdit *>(QStringLiteral("lineEditModificationTime"))->text(),
             model->infoModel()->modified.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));

    // A new project; the start page lists the file, and its link opens it.
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_COMPARE(model->infoModel()->name, ProjectModel::tr("Neues Projekt"));
    auto *bar = window()->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    QVERIFY(click(bar->widgetForAction(action("actionProjects"))));
    QTRY_COMPARE(shown(), welcome());
    QLabel *recent = label("labelOpenRecent01");
    QTRY_VERIFY(recent->isVisible());
    QCOMPARE(shownText(recent), path);
    QVERIFY(!label("labelOpenRecent02")->isVisible());
    QVERIFY(clickLink(recent));
    QTRY_COMPARE(model->fileName(), path);
    QCOMPARE(model->infoModel()->name, QStringLiteral("Kessel 7"));
    QVERIFY(!window()->fileMenu()->isModified());

    // A file dropped on the start page goes to the main window's open
    // (the drop itself is the page's own test).
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->fileName().isEmpty());
    emit welcome()->fileOpen(path);
    QTRY_COMPARE(model->fileName(), path);

    // The Pnx edition shows a new project on the information page.
    const QVariant edition = qApp->property("oemToolIdent");
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    const bool typed = shortcut(window(), QStringLiteral("ctrl+n"));
    const bool onInfo = QTest::qWaitFor([&]() { return model->fileName().isEmpty() && shown() == info(); });
    qApp->setProperty("oemToolIdent", edition);
    QVERIFY(typed);
    QVERIFY(onInfo);
    QCOMPARE(info()->findChild<QLineEdit *>(QStringLiteral("lineEditName"))->text(), model->infoModel()->name);
}

APP_TEST_CLASS(TestWelcomeInfoUserRoad)
#include "tst_welcomeinfouserroad.moc"
