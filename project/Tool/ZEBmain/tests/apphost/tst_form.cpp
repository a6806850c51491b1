/*
 * Compares the running main window with fixed tables of texts, shortcuts, menu orders, tool bars
 * and pictures. The expected texts follow the language stored in the settings, so one run covers
 * one language only. Most checks read the live window, fetched once when it has started. The
 * starting states and the about box's own texts are read from freshly built forms instead, since
 * the running program changes them.
 */
#include "apptest.h"
#include "mainapp.h"
#include "about.h"
#include "mainwindowui.h"
#include "qoxsettings.h"
#include "ui_about.h"
#include "ui_mainwindowui.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

// The main window's form against the tables of its design: every action's
// name, text in the language of this run, shortcut, check state and place.
class TestForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs this with action() by name and runs that test once for each row.
    void action_data();
    void action();
    void menus();
    void toolBars();
    void initialStates();
    void icons();
    void aboutBox();

private:
    static bool english();
    // Borrowed from the application; the tests only read from it.
    QMainWindow *window = nullptr;
};

// Without a stored language German applies, and any value other than "en" counts as German too.
bool TestForm::english()
{
    QoxSettings settings;
    return settings.value(QStringLiteral("Settings/Language"), QStringLiteral("de")).toString()
           == QLatin1String("en");
}

// Waits until the window reports itself started, so that the tests do not read a half-built
// window.
void TestForm::initTestCase()
{
    auto *app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
}

// One row for each action of the form. An empty menu or tool bar means that the action must not be
// in any, and the tool bar is given without its "ToolBar" ending: "main" stands for "mainToolBar".
void TestForm::action_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("toolBar");
    // Read once, while the table is built; the rows then hold only the text of this language.
    const bool en = english();
    // Takes both languages side by side, so a new action gets its two texts in one line. Inside
    // the lambda, "english" is the text and hides the function of that name.
    auto row = [en](const char *name, const char *de, const char *english, const char *shortcut,
                    bool checkable, const char *menu, const char *toolBar) {
        // The object name doubles as the row's tag, and action() reads it back from there to find
        // the action. The texts contain umlauts, hence fromUtf8().
        QTest::newRow(name) << QString::fromUtf8(en ? english : de) << QString::fromUtf8(shortcut)
                            << checkable << QString::fromUtf8(menu) << QString::fromUtf8(toolBar);
    };
    // In the file menu only: an exit command on a tool bar would fail this row.
    row("actionExit", "Beenden", "Exit", "", false, "menuFile", "");
    row("actionProjects", "Projekte", "Projects", "", true, "menuView", "select");
    row("actionGraphics", "Funktionsplan", "Function Chart", "", true, "menuView", "select");
    row("actionPrograms", "Programme", "Programs", "", true, "menuView", "select");
    row("actionSimulation", "Simulation", "Simulation", "", true, "menuView", "select");
    row("actionScreen", "Bildschirm", "Screen", "", true, "menuView", "select");
    row("actionOnline", "Online", "Online", "", true, "menuView", "select");
    row("actionOpen", "Öffnen...", "Open...", "Ctrl+O", false, "menuFile", "main");
    row("actionNew", "Neu", "New", "Ctrl+N", false, "menuFile", "main");
    row("actionSave", "Speichern", "Save", "Ctrl+S", false, "menuFile", "main");
    row("actionSaveAs", "Speichern unter...", "Save as...", "", false, "menuFile", "");
    row("actionInfo", "Info über...", "Info about...", "", false, "menuHelp", "");
    // The two language names read the same in both languages, so that users can find their own.
    row("actionGerman", "Deutsch", "Deutsch", "", true, "menuLanguage", "");
    row("actionEnglish", "English", "English", "", true, "menuLanguage", "");
    row("actionCut", "Ausschneiden", "Cut", "Ctrl+X", false, "menuBearbeiten", "main");
    row("actionCopy", "Kopieren", "Copy", "Ctrl+C", false, "menuBearbeiten", "main");
    row("actionPaste", "Einfügen", "Paste", "Ctrl+V", false, "menuBearbeiten", "main");
    row("actionDataToDevice", "Daten zum Gerät", "Data to device", "", false, "menuDevice", "main");
    // The form starts this action hidden, see initialStates(), but it still belongs to its menu
    // and tool bar.
    row("actionInterface", "Schnittstelle", "Interface", "", true, "menuView", "select");
    row("actionMenu", "Menü", "Menu", "", true, "menuView", "select");
    row("actionDebug", "Debug", "Debug", "", true, "menuDevice", "main");
    row("actionSequence", "Reihenfolge", "Sequence", "", true, "menuBearbeiten", "");
    row("actionResolveMacros", "Anwenderblöcke auflösen", "Resolve user blocks", "", true, "menuBearbeiten", "");
    // In no menu and on no tool bar. It shares its text with actionOnline, one reason why actions
    // are looked up by object name.
    row("actionOnlineMode", "Online", "Online", "", true, "", "");
    row("actionUpdate", "Update laden", "Load update", "", false, "menuFirmware", "");
    row("actionRestart", "Neustart", "Restart", "", false, "menuFirmware", "");
    row("actionParameterFromDevice", "Parameter vom Gerät", "Parameter from device", "", false, "menuDevice", "");
    row("actionDataFromDevice", "Daten vom Gerät", "Data from device", "", false, "menuDevice", "");
    row("actionPasswordSet", "Passwort setzen", "Set password", "", false, "menuDevice", "");
    row("actionExportManual", "Handbuch exportieren...", "Export manual...", "", false, "menuHelp", "");
    row("actionUndoDelete", "Löschen rückgängig machen", "Undo delete", "Ctrl+Z", false, "menuBearbeiten", "");
    row("actionManual", "Bedienungsanleitung", "User manual", "", false, "menuHelp", "");
    row("actionRecord", "Aufzeichnung", "Recorder", "", true, "menuDevice", "main");
    row("actionExportText", "Export Textdatei...", "Export text file...", "", false, "menuFile", "");
    // Checkable like the screens above, but reached from the menu only, without a button on the
    // select tool bar.
    row("actionViewValueRecorder", "Data-Logger", "Data logger", "", true, "menuView", "");
    row("actionZoomBack", "Zoom zurück", "Zoom back", "", false, "menuView", "main");
    row("actionCrossReference", "Querverweise", "Cross reference", "", true, "menuView", "");
    row("actionBlockSearch", "Blocksuche", "Block search", "", true, "menuView", "");
    row("actionExportDownloaderFile", "Export Loader-Datei...", "Export loader file...", "", false, "menuFile", "");
    row("actionEnumTable", "Enum-Tabelle", "Enum table", "", false, "menuView", "");
    row("actionReset", "Rücksetzen", "Reset", "", false, "menuExtras", "");
    row("actionDeviceLanguage", "Gerätesprachen", "Device languages", "", false, "menuExtras", "");
    row("actionCurveDesigner", "ZEB-CurveDesigner", "ZEB-CurveDesigner", "", false, "menuView", "");
    row("actionInfoScreen", "Info", "Info", "", true, "menuView", "select");
    row("actionInfoFromDevice", "Info vom Gerät", "Info from device", "", false, "menuDevice", "");
    row("actionExportDeviceDescription", "Export Gerätebeschreibung...", "Export device description...", "", false, "menuFile", "");
    row("actionImportDeviceDescription", "ImportGerätebeschreibung...", "Import device description...", "", false, "menuFile", "");
    row("actionDeviceParameter", "Geräteparameter", "Device parameter", "", false, "menuDevice", "");
    // In "Ctrl+-" the last character is the key itself, and likewise the second plus in "Ctrl++".
    row("actionZoomOut", "verkleinern", "lessen", "Ctrl+-", false, "menuZoom", "");
    row("actionZoom100", "100%", "100%", "Ctrl+Alt+0", false, "menuZoom", "");
    row("actionZoomIn", "vergrößern", "enlarge", "Ctrl++", false, "menuZoom", "");
    row("actionOverview", "Seitengröße", "Page size", "Ctrl+0", false, "menuZoom", "");
    // The same German text as actionZoomIn; only name and menu tell the two apart.
    row("actionWorkAreaIncrease", "vergrößern", "enlarge", "", false, "menuWorkArea", "");
    row("actionWorkAreaDecrease", "anpassen", "adjust", "", false, "menuWorkArea", "");
    row("actionProjectAnalysis", "Projektanalyse", "Project analysis", "", true, "menuView", "");
    row("actionPrint", "Drucken", "Print", "", false, "menuFile", "");
    row("actionExportUSB", "Export USB...", "Export USB...", "", false, "menuFile", "");
}

// Checks one row against the live window. For actionOpen in German that means the text
// "Öffnen...", Ctrl+O, not checkable, the menu list {"menuFile"} and the bar list {"main"}.
void TestForm::action()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    QFETCH(QString, menu);
    QFETCH(QString, toolBar);

    const QString name = QString::fromUtf8(QTest::currentDataTag());
    // Searches the whole window, so a second action under the same name is found as well and fails
    // the count.
    const QList<QAction *> found = window->findChildren<QAction *>(name);
    QCOMPARE(found.size(), 1);
    QAction *action = found.first();
    // The action must hang directly under the window, which icons() relies on when it searches
    // direct children only.
    QCOMPARE(action->parent(), window);
    QCOMPARE(action->text(), text);
    // An empty text gives an empty key sequence, equal to that of an action without a shortcut.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isCheckable(), checkable);

    QStringList menus;
    // The associated widgets include tool bars as well; the cast keeps the menus only.
    for (QWidget *widget : action->associatedWidgets()) {
        if (auto *m = qobject_cast<QMenu *>(widget))
            menus << m->objectName();
    }
    // Comparing whole lists also catches an action that stands in a second menu or twice in the
    // list.
    QCOMPARE(menus, menu.isEmpty() ? QStringList() : QStringList{menu});

    QStringList bars;
    // Goes through every tool bar of the window, so an action on an unexpected bar shows up too.
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (bar->actions().contains(action))
            bars << bar->objectName().remove(QLatin1String("ToolBar"));
    }
    // objectName() returned a copy, so cutting off "ToolBar" above did not rename the bar.
    QCOMPARE(bars, toolBar.isEmpty() ? QStringList() : QStringList{toolBar});
}

// While action() checks which menu an action belongs to, this test checks the order in the menus,
// the separators and the titles.
void TestForm::menus()
{
    const bool en = english();
    QStringList titles;
    QStringList names;
    for (QAction *entry : window->menuBar()->actions()) {
        titles << entry->menu()->title();
        names << entry->menu()->objectName();
    }
    // The object names stay the same in every language, so they are compared with one fixed list;
    // only the titles need two.
    QCOMPARE(names, (QStringList{"menuFile", "menuBearbeiten", "menuView", "menuDevice",
                                 "menuExtras", "menuHelp"}));
    const QStringList expected =
        en ? QStringList{"File", "Edit", "View", "Device", "Extras", "Help"}
           : QStringList{"Datei", "Bearbeiten", "Ansicht", "Gerät", "Extras", "Hilfe"};
    QCOMPARE(titles, expected);

    // Entries in menu order; "|" a separator, a sub-menu by its name.
    auto entries = [this](const char *menuName) {
        QStringList list;
        auto *menu = window->findChild<QMenu *>(QLatin1String(menuName));
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                list << QStringLiteral("|");
            else if (a->menu())
                list << a->menu()->objectName();
            else if (!a->objectName().isEmpty())
                list << a->objectName();
        }
        return list;
    };
    // The sub-menu of recent files is listed by its own name here; its changing entries are not
    // looked at.
    QCOMPARE(entries("menuFile"),
             (QStringList{"actionNew", "actionOpen", "actionSave", "actionSaveAs", "menuOpenRecent",
                          "|", "actionPrint", "|", "actionExportText", "actionExportDownloaderFile",
                          "actionExportUSB", "actionExportDeviceDescription",
                          "actionImportDeviceDescription", "|", "actionExit"}));
    QCOMPARE(entries("menuBearbeiten"),
             (QStringList{"actionUndoDelete", "|", "actionCut", "actionCopy", "actionPaste", "|",
                          "actionSequence", "actionResolveMacros"}));
    QCOMPARE(entries("menuView"),
             (QStringList{"actionProjects", "actionInfoScreen", "actionGraphics", "actionPrograms",
                          "actionMenu", "actionInterface", "actionScreen", "actionOnline",
                          "actionSimulation", "|", "actionZoomBack", "menuZoom", "menuWorkArea", "|",
                          "actionViewValueRecorder", "actionBlockSearch", "actionCrossReference",
                          "actionProjectAnalysis", "actionCurveDesigner", "actionEnumTable"}));
    QCOMPARE(entries("menuZoom"),
             (QStringList{"actionZoom100", "actionZoomIn", "actionZoomOut", "actionOverview"}));
    QCOMPARE(entries("menuWorkArea"),
             (QStringList{"actionWorkAreaDecrease", "actionWorkAreaIncrease"}));
    QCOMPARE(entries("menuDevice"),
             (QStringList{"actionDataToDevice", "actionDataFromDevice", "actionInfoFromDevice",
                          "actionParameterFromDevice", "actionPasswordSet",
                          "actionDeviceParameter", "actionDebug", "actionRecord", "menuFirmware"}));
    // The sub-menus are checked on their own, since the list of the menu above holds just their
    // name.
    QCOMPARE(entries("menuFirmware"), (QStringList{"actionUpdate", "actionRestart"}));
    QCOMPARE(entries("menuExtras"),
             (QStringList{"menuLanguage", "actionReset", "actionDeviceLanguage"}));
    QCOMPARE(entries("menuLanguage"), (QStringList{"actionGerman", "actionEnglish"}));
    QCOMPARE(entries("menuHelp"), (QStringList{"actionInfo", "actionManual", "actionExportManual"}));

    // For the sub-menus, which the loop over the menu bar does not reach.
    auto title = [this](const char *menuName) {
        return window->findChild<QMenu *>(QLatin1String(menuName))->title();
    };
    QCOMPARE(title("menuOpenRecent"),
             en ? QStringLiteral("Recently Opened Files") : QStringLiteral("Zuletzt geöffnete Dateien"));
    QCOMPARE(title("menuWorkArea"), en ? QStringLiteral("Working area") : QStringLiteral("Arbeitsbreich"));
    // Zoom and Firmware read the same in both languages.
    QCOMPARE(title("menuZoom"), QStringLiteral("Zoom"));
    QCOMPARE(title("menuFirmware"), QStringLiteral("Firmware"));
    QCOMPARE(title("menuLanguage"), en ? QStringLiteral("Language") : QStringLiteral("Sprache"));
}

// Checks the two bars' looks and position, and the order of the buttons on the select bar.
void TestForm::toolBars()
{
    const bool en = english();
    auto *main = window->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    auto *select = window->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    QVERIFY(main && select);
    QCOMPARE(main->windowTitle(), en ? QStringLiteral("Tool bar") : QStringLiteral("Symbolleiste"));
    QCOMPARE(select->windowTitle(), en ? QStringLiteral("Main menu") : QStringLiteral("Hauptmenü"));
    QCOMPARE(main->iconSize(), QSize(24, 24));
    QCOMPARE(main->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The icon area is twice as wide as on the main bar, and the text stands beside it.
    QCOMPARE(select->iconSize(), QSize(48, 24));
    QCOMPARE(select->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QVERIFY(select->isMovable());
    QVERIFY(select->isFloatable());
    QCOMPARE(select->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(select->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(window->toolBarArea(main), Qt::TopToolBarArea);
    QCOMPARE(window->toolBarArea(select), Qt::TopToolBarArea);
    // The break puts the select bar on a row of its own, although both bars share the top area.
    QVERIFY(window->toolBarBreak(select));

    // The order is not quite that of the view menu: here actionInterface comes before actionMenu,
    // there after it. A separator has no name and would show up as an empty string.
    QStringList order;
    for (QAction *a : select->actions())
        order << a->objectName();
    QCOMPARE(order, (QStringList{"actionProjects", "actionInfoScreen", "actionGraphics",
                                 "actionPrograms", "actionInterface", "actionMenu", "actionScreen",
                                 "actionOnline", "actionSimulation"}));
}

// Builds the form a second time on a plain window, where no program code has switched anything
// yet.
void TestForm::initialStates()
{
    // The states the form itself gives, before the window drives them.
    QMainWindow form;
    Ui_MainWindowUI ui;
    ui.setupUi(&form);
    QList<QAction *> actions;
    // Tool bars and menus bring actions of their own. Looking at direct children whose name begins
    // with "action" leaves only those the form defines.
    for (QAction *a : form.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName().startsWith(QLatin1String("action")))
            actions.append(a);
    }
    // The same number as the rows in action_data(): a new action needs a row there and a higher
    // count here.
    QCOMPARE(actions.size(), 57);
    for (QAction *a : actions) {
        const QString name = a->objectName();
        // One comparison covers both directions: actionInterface must be hidden and each other
        // action visible. Enabled works alike, with actionUndoDelete as the exception.
        QVERIFY2(a->isVisible() == (name != QLatin1String("actionInterface")), qPrintable(name));
        // A hidden action reports itself disabled as well.
        if (name != QLatin1String("actionInterface"))
            QVERIFY2(a->isEnabled() == (name != QLatin1String("actionUndoDelete")), qPrintable(name));
        QVERIFY2(!a->isChecked(), qPrintable(name));
    }
    QCOMPARE(form.size(), QSize(800, 600));
    // The form leaves this menu empty, so its entries can only come from the running program.
    QVERIFY(form.findChild<QMenu *>(QStringLiteral("menuOpenRecent"))->actions().isEmpty());
}

void TestForm::icons()
{
    // The entries of the tool bars and the file, device and language menus
    // carry pictures; the screen entries are text buttons.
    const QStringList withIcon{
        "actionExit", "actionOpen", "actionNew", "actionSave", "actionGerman", "actionEnglish",
        "actionCut", "actionCopy", "actionPaste", "actionDataToDevice", "actionDebug",
        "actionDataFromDevice", "actionRecord", "actionZoomBack", "actionInfoFromDevice"};
    for (QAction *a : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = a->objectName();
        if (!name.startsWith(QLatin1String("action")))
            continue;
        // Draws the icon instead of asking isNull(): an icon whose picture file cannot be loaded
        // is not null, but gives an empty pixmap.
        const bool drawn = !a->icon().pixmap(QSize(24, 24)).isNull();
        // Fails in both directions, for a missing picture and for one on an action that is not in
        // the list.
        QVERIFY2(drawn == withIcon.contains(name), qPrintable(name));
    }
}

// Looks at the box twice: as the tool shows it, with edition name and version filled in, and as
// the bare form.
void TestForm::aboutBox()
{
    // Set before the box is built, since the label is compared with this property right after
    // construction. The long text also puts the fixed size below to the test.
    qApp->setProperty("oemInfoText", QStringLiteral("<b>A rather long edition name for the box</b>"));
    About about(window);
    auto label = [&about](const char *name) {
        return about.findChild<QLabel *>(QLatin1String(name));
    };
    QCOMPARE(about.windowTitle(), QStringLiteral("Info"));
    // The form's placeholder stays until setVersion() is called; the word "Version" is then put
    // before the number passed in.
    QCOMPARE(label("labelVersion")->text(), QStringLiteral("Version x.x.xxx"));
    QCOMPARE(label("labelToolName")->text(), qApp->property("oemInfoText").toString());
    // The overload with Qt::ReturnByValue gives a pixmap rather than a pointer, so a label without
    // a picture is simply null.
    QVERIFY(!label("labelIcon")->pixmap(Qt::ReturnByValue).isNull());
    about.setVersion(QStringLiteral("2.0.0"));
    QCOMPARE(label("labelVersion")->text(), QStringLiteral("Version 2.0.0"));
    // Equal minimum and maximum mean that the box cannot be resized, however long the edition name
    // is.
    QCOMPARE(about.minimumSize(), QSize(450, 190));
    QCOMPARE(about.maximumSize(), QSize(450, 190));
    QVERIFY(!(about.windowFlags() & Qt::WindowContextHelpButtonHint));
    auto *buttons = about.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    // exec() blocks until the box closes, so the click has to be scheduled before it. The zero
    // timer fires once the event loop inside exec() runs.
    QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click);
    QCOMPARE(about.exec(), int(QDialog::Accepted));

    // The form's own texts are the same in both languages.
    QDialog bare;
    // About puts the edition name into labelToolName, so the form's own text can be seen only on a
    // form set up without that class.
    Ui_About form;
    form.setupUi(&bare);
    QCOMPARE(bare.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(form.labelToolName->text(), QStringLiteral("ZEB Engineering-Werkzeug"));
    QCOMPARE(form.labelVersion->text(), QStringLiteral("Version x.x.xxx"));
    QCOMPARE(form.labelCopyright->text(), QStringLiteral("Copyright © 2026"));
    QCOMPARE(form.labelCopyright_2->text(), QStringLiteral("Pimrode Zulvak electronics GmbH"));
}

// The class with its Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the definition.
APP_TEST_CLASS(TestForm)
#include "tst_form.moc"
