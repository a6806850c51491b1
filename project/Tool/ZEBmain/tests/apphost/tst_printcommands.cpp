/*
 * Drives the running application through its menu actions and checks what comes out: files,
 * message boxes, dialogs, settings and the state of the project model. Qt Test calls init() before
 * each test function, so a test starts from a new project, and the print tests also get an empty
 * temporary folder. Modal dialogs run inside the call that triggers an action, so their answers
 * have to be queued in the DialogAnswerer first and the boxes it recorded are compared afterwards.
 * Printed and exported files are judged by separate programs such as pdfinfo, pdftotext, qpdf and
 * a Python script. The second class opens and closes the tool windows and checks that the ticks of
 * their actions keep step.
 */
#include "apptest.h"
#include "description.h"
#include "dialogblocksearch.h"
#include "dialogcrossreference.h"
#include "dialoganswerer.h"
#include "dialogprinter.h"
#include "dialogprojectanalysis.h"
#include "enummodel.h"
#include "graphmodel.h"
#include "graphscene.h"
#include "graphview.h"
#include "infomodel.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modbuscrypt.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "zebtest.h"
#include "qoxsettings.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// need to tell the two apart must check for existence themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The saved project without its modification time.
QString withoutModified(const QByteArray &bytes)
{
    // The pattern includes the leading blank and stops at the next quote, so other attributes on
    // the line survive: <a modified="x" b="1"> becomes <a b="1">.
    return QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral(" modified=\"[^\"]*\"")));
}

} // namespace

// The main window's print, export and import commands against the real
// project model and the real PDF, text and image peers.
class TestPrintCommands : public QObject
{
    Q_OBJECT

public slots:
    // Called by name through QDesktopServices, so it must remain a slot. It stands under public
    // slots because Qt Test runs the private slots as test functions.
    void openUrl(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cancelledFileDialogsDoNothing();
    void wholePrint_data();
    void wholePrint();
    void informationOnly();
    void unwritablePdf();
    void exports();
    void importedCatalogSurvivesSaveAndOpen();
    void failedImportChangesNothing();
    void exportManualOpensTheManual();
    void loaderFile_data();
    void loaderFile();

private:
    // These helpers are plain private members, not slots; as slots without arguments, newProject()
    // and buildProject() would be run as tests of their own.
    void trigger(const char *actionName);
    void newProject();
    // root: "Schreiber" (writes 16-bit values), hidden page "Sub" with "Regler"
    void buildProject();
    QString catalogContainer();

    // Both pointers are borrowed from the running application and are set once in initTestCase().
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    // Replaced in init(). Deleting a QTemporaryDir also removes its folder from the disk, so files
    // of one test are gone before the next begins.
    QTemporaryDir *dir = nullptr;
    // URLs the application asked the desktop to open, in order; filled by openUrl() and emptied in
    // init().
    QList<QUrl> opened;
    // The application font found at the start, kept so that cleanupTestCase() can put it back.
    QFont appFont;
};

void TestPrintCommands::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    // The window may come up only after the event loop has run, so the condition is polled rather
    // than tested once. The pointer is tested before isStarted() is called on it.
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(this);
    // Catches file URLs before the desktop sees them: no viewer is started, and the tests can
    // compare what would have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    const int font = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // addApplicationFont() returns -1 when the file cannot be loaded. Going on without the font
    // would leave the print layout dependent on whatever substitute the machine offers.
    QVERIFY(font >= 0);
    appFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void TestPrintCommands::cleanupTestCase()
{
    // The handler is registered for the whole process and refers to this object, so it has to be
    // withdrawn before the object goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QApplication::setFont(appFont);
}

void TestPrintCommands::init()
{
    answerer->clear();
    opened.clear();
    delete dir;
    // QTemporaryDir replaces the six X with random characters, which gives a unique folder below
    // the test's home folder.
    dir = new QTemporaryDir(AppTest::homeFolder() + QLatin1String("/print-XXXXXX"));
    QVERIFY(dir->isValid());
    // Settings outlive a single test, so whatever an earlier print stored under this key is
    // dropped; otherwise the outcome could depend on the order of the tests.
    QoxSettings().remove(QStringLiteral("PrinterSettings"));
    newProject();
}

// QAction::trigger() returns only after the connected slots have run, including modal dialogs they
// execute, so results can be checked directly after this call. An action that is disabled does
// nothing when triggered.
void TestPrintCommands::trigger(const char *actionName)
{
    auto *action = window->findChild<QAction *>(QLatin1String(actionName));
    QVERIFY(action);
    action->trigger();
}

void TestPrintCommands::newProject()
{
    // Clears the flag first, so that New meets a project without unsaved changes.
    window->fileMenu()->setModified(false);
    trigger("actionNew");
    QVERIFY(app->projectModel()->isValid());
}

void TestPrintCommands::buildProject()
{
    ProjectModel *model = app->projectModel();
    model->infoModel()->name = QStringLiteral("Kesselhaus");
    model->infoModel()->version = QStringLiteral("3.7");
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *writer = addTestBlock(*model, root, 196, QStringLiteral("Schreiber"), 100, 100);
    // Stored with a decimal point whatever the language; wholePrint() expects it on paper as 12,5
    // in German and 12.5 in English.
    writer->parameter.value(QStringLiteral("a1")).value = QStringLiteral("12.5");
    writer->parameter.value(QStringLiteral("a2")).value = QStringLiteral("-32000");
    GraphModelBlock *sub = addTestBlock(*model, root, 10000, QStringLiteral("Sub"), 300, 100);
    // The page is hidden, yet wholePrint() and exports() both expect its path Programm\Sub in
    // their output.
    sub->hidden = true;
    addTestBlock(*model, sub, 92, QStringLiteral("Regler"), 50, 50);
    app->slotUpdateAllViews();
}

// Builds the binary catalog from its text source with the BlocksTextCatalog tool lying beside the
// test program. The result is put in the current temporary folder; a non-zero exit code yields an
// empty string, which the caller has to check.
QString TestPrintCommands::catalogContainer()
{
    const QString path = dir->filePath(QStringLiteral("BlocksImp.bin"));
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QLatin1String("/BlocksTextCatalog"),
               {QStringLiteral("--container"), QStringLiteral(ZEB_SOURCE_DIR "/model/tests/data/BlocksImp.catalog"),
                path});
    tool.waitForFinished(60000);
    return tool.exitCode() == 0 ? path : QString();
}

void TestPrintCommands::cancelledFileDialogsDoNothing()
{
    // No file is queued here, so the four file dialogs end without a choice. A project with
    // content is built first, so that there would be something to write.
    buildProject();
    // The raw bytes of the settings file are kept, so that any stored change is noticed, a
    // remembered folder included, without listing the keys.
    const QByteArray settingsBefore = readAll(QoxSettings().fileName());
    for (const char *action : {"actionPrint", "actionExportText", "actionExportDeviceDescription",
                               "actionImportDeviceDescription"})
        trigger(action);
    QVERIFY(answerer->boxes().isEmpty());
    // The print options must not appear either: they come after the file has been chosen.
    QVERIFY(answerer->dialogs().isEmpty());
    QVERIFY(opened.isEmpty());
    QVERIFY(!window->fileMenu()->isModified());
    QCOMPARE(readAll(QoxSettings().fileName()), settingsBefore);
    QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
}

// Each row runs wholePrint() once: the language to install, the spelling of the stored 12.5 in
// that language, and a caption expected on the information sheet.
void TestPrintCommands::wholePrint_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("created");
    QTest::newRow("German") << "de" << "12,5" << "Erzeugungsdatum";
    QTest::newRow("English") << "en" << "12.5" << "Creation date";
}

void TestPrintCommands::wholePrint()
{
    QFETCH(QString, language);
    QFETCH(QString, number);
    QFETCH(QString, created);
    buildProject();
    ProjectModel *model = app->projectModel();
    const QString before = dir->filePath(QStringLiteral("before.qtf"));
    const QString after = dir->filePath(QStringLiteral("after.qtf"));
    // The diagram view keeps its scroll position in the page once it has settled.
    QTest::qWait(200);
    // Snapshot taken before printing; the end of the test compares a second one with it.
    QCOMPARE(model->write(before), 0);

    const QString pdf = dir->filePath(QStringLiteral("Kesselhaus.pdf"));
    // The file dialog comes before the print dialog, and both answers must be waiting before the
    // command starts.
    answerer->queueFile(pdf);
    // Any dialog other than the print dialog is rejected, so that an unexpected one cannot be
    // accepted by mistake.
    answerer->queueDialog([](QDialog *shown) {
        if (!qobject_cast<DialogPrinter *>(shown))
            return int(QDialog::Rejected);
        shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectProjectInfo"))->setChecked(true);
        shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectGraphics"))->setCheckState(Qt::Checked);
        shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectParameter"))->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    });
    // The translator applies to the whole application. The old language is restored directly after
    // printing and before the first check, because a failing QCOMPARE leaves the function at once
    // and would otherwise leave the wrong language to later tests.
    const QString previous = model->language();
    ProjectModel::installTranslator(language);
    window->on_actionPrint_triggered();
    ProjectModel::installTranslator(previous);

    QCOMPARE(answerer->boxes(), QStringList());
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(pdf)}));
    QCOMPARE(QoxSettings().value(QStringLiteral("Settings/LastPrintDir")).toString(), dir->path());

    // Starts at -1, so that a code that was never filled in cannot pass for success.
    int code = -1;
    const QString info = ZebTest::peerOutput(QStringLiteral("pdfinfo"), {pdf}, &code);
    QCOMPARE(code, 0);
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int sheets = pages.captured(1).toInt();
    // Information, root page, sub-page and at least one parameter sheet.
    QVERIFY2(sheets >= 4, qPrintable(info));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    // The sheets must be landscape: A4, for instance, is about 842 x 595 points this way round.
    QVERIFY(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble());

    const QString text = ZebTest::peerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so entry i - 1 of the list holds the text of
    // sheet i.
    const QStringList sheetTexts = text.split(QLatin1Char('\f'));
    // The search for a sheet number starts where the previous one was found, which also proves the
    // order of the sheets. indexOf() gives -1 when nothing follows, and that is always below the
    // position kept here.
    int at = 0;
    for (int i = 1; i <= sheets; ++i) {
        // The word boundary keeps "Seite 1" from matching "Seite 10". The German word is expected
        // in the English run too.
        const int found = text.indexOf(QRegularExpression(QStringLiteral("Seite %1\\b").arg(i)), at);
        QVERIFY2(found >= at, qPrintable(text));
        at = found;
        // value() returns an empty string beyond the end of the list, so a sheet without text
        // fails here instead of reading out of range.
        QVERIFY(sheetTexts.value(i - 1).contains(QStringLiteral("Kesselhaus")));
        QVERIFY(sheetTexts.value(i - 1).contains(QStringLiteral("Version 3.7")));
    }
    QVERIFY(sheetTexts.value(0).contains(created));
    // Index 2 is the third sheet: information first, then the root page, then the sub-page.
    QVERIFY(sheetTexts.value(2).contains(QStringLiteral("Programm\\Sub")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("<<< .+ >>>"))));
    QVERIFY(text.contains(QStringLiteral("--")));
    QVERIFY2(text.contains(number), qPrintable(text));
    // The enumeration's text (as the block's entries hold it), not its value.
    QVERIFY(text.contains(QStringLiteral("nein")));

    // The diagram sheet shows the block colour, nothing right of the frame.
    const QString prefix = dir->filePath(QStringLiteral("sheet"));
    // At 72 dpi one pixel is one point. First and last page are both 2, so only the root page's
    // diagram is rendered.
    ZebTest::peerOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("2"),
                                      QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), pdf, prefix});
    // pdftoppm appends the page number to the prefix, with a number of digits that depends on the
    // page count, so the name is found by pattern.
    const QStringList images = QDir(dir->path()).entryList({QStringLiteral("sheet*.png")});
    QCOMPARE(images.size(), 1);
    const QImage image(dir->filePath(images.first()));
    QVERIFY(!image.isNull());
    bool blockColour = false;
    // Both loops end at the first matching pixel. Each channel may be off by one to allow for
    // rounding in the renderer, so red passes from 140 to 142.
    for (int y = 0; y < image.height() && !blockColour; ++y) {
        for (int x = 0; x < image.width() && !blockColour; ++x) {
            const QColor c = image.pixelColor(x, y);
            blockColour = qAbs(c.red() - 141) <= 1 && qAbs(c.green() - 193) <= 1 && qAbs(c.blue() - 232) <= 1;
        }
    }
    QVERIFY(blockColour);
    // The rightmost three percent of the sheet must be pure white. With a width of 842 the integer
    // division gives 842 * 97 / 100 = 816, so columns 816 to 841 are tested.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() * 97 / 100; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));

    // A structural check of the PDF by a program that had no part in writing it.
    ZebTest::peerOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    QCOMPARE(code, 0);

    // Printing every page, the hidden one too, changed nothing.
    QCOMPARE(model->write(after), 0);
    // The two files were written at different moments, so the time stamp is removed before they
    // are compared.
    const QStringList linesAfter = withoutModified(readAll(after)).split(QLatin1Char('\n'));
    const QStringList linesBefore = withoutModified(readAll(before)).split(QLatin1Char('\n'));
    // Runs to the longer of the two lists, and value() supplies an empty string for a missing
    // line, so added or lost text is noticed. Comparing line by line makes the failure message
    // show the first difference instead of two whole files.
    for (int i = 0; i < qMax(linesAfter.size(), linesBefore.size()); ++i)
        QCOMPARE(linesAfter.value(i), linesBefore.value(i));
}

void TestPrintCommands::informationOnly()
{
    buildProject();
    const QString pdf = dir->filePath(QStringLiteral("info.pdf"));
    answerer->queueFile(pdf);
    // Only the graphics and parameter boxes are cleared; the project information box is left as
    // the dialog presents it, and the single expected sheet comes from it.
    answerer->queueDialog([](QDialog *shown) {
        shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectGraphics"))->setCheckState(Qt::Unchecked);
        shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectParameter"))->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    trigger("actionPrint");
    QCOMPARE(opened.size(), 1);
    const QString info = ZebTest::peerOutput(QStringLiteral("pdfinfo"), {pdf});
    // The line end after the 1 is part of the pattern, otherwise a count such as 12 would match as
    // well.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY(ZebTest::peerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Seite 1")));
}

void TestPrintCommands::unwritablePdf()
{
    buildProject();
    // The file dialog takes only a file in a folder that exists: the folder
    // goes, or a folder takes the file's place, while the print dialog is up.
    const QString missing = dir->filePath(QStringLiteral("missing/out.pdf"));
    const QString folder = dir->filePath(QStringLiteral("folder.pdf"));
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("missing"))));
    // Both cases run within one test, so init() does not come between them and the answerer has to
    // be cleared by hand; the box of the first case would otherwise still be listed in the second.
    for (const QString &pdf : {missing, folder}) {
        answerer->clear();
        answerer->queueFile(pdf);
        // Capturing by reference is sound because the dialog runs inside trigger() below, while
        // the loop's variables still exist.
        answerer->queueDialog([&](QDialog *) {
            if (pdf == missing)
                QDir(dir->filePath(QStringLiteral("missing"))).removeRecursively();
            else
                QDir().mkpath(folder);
            return int(QDialog::Accepted);
        });
        trigger("actionPrint");
        // Boxes are recorded as title, bar, text. Exactly one is expected, and no PDF may be
        // handed to the desktop after the failure.
        QCOMPARE(answerer->boxes(), QStringList{"Drucken|Fehler bei der Erstellung der PDF-Datei."});
        QVERIFY(opened.isEmpty());
    }
    // The failed print must not have created the removed folder again.
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("missing"))));
}

void TestPrintCommands::exports()
{
    buildProject();
    const QString text = dir->filePath(QStringLiteral("text.txt"));
    answerer->queueFile(text);
    trigger("actionExportText");
    QCOMPARE(answerer->boxes(), QStringList{"Export|Export beendet."});
    const QString content = QString::fromUtf8(readAll(text));
    // The text export opens with the project's name and version, the values set in buildProject().
    QVERIFY(content.startsWith(QStringLiteral("Kesselhaus\nVersion 3.7\n")));
    QVERIFY(content.contains(QStringLiteral("Programm\\Sub")));

    answerer->clear();
    const QString parameters = dir->filePath(QStringLiteral("ExportZEB_x.txt"));
    answerer->queueFile(parameters);
    trigger("actionExportDeviceDescription");
    QCOMPARE(answerer->boxes(), QStringList{"Export|Export beendet."});
    // The parameter export begins with a line of column names separated by tabs, so adding,
    // renaming or moving a column shows up here.
    QVERIFY(readAll(parameters).startsWith("BlockPath\tName\tUuid\tIdent\tType\tValue\tRange\n"));
    // The chosen file's folder is remembered, without the file name.
    QCOMPARE(QoxSettings().value(QStringLiteral("Settings/LastParameterDir")).toString(), dir->path());

    // A file that cannot be written is reported as such.
    answerer->clear();
    answerer->queueFile(dir->filePath(QStringLiteral("missing/text.txt")));
    trigger("actionExportText");
    QCOMPARE(answerer->boxes(), QStringList{"Export|Export fehlgeschlagen."});
}

// Follows an imported block type through a full round trip: import, use in a block, save, New,
// open. The file itself must carry the catalog, because New has removed the type from the model in
// between.
void TestPrintCommands::importedCatalogSurvivesSaveAndOpen()
{
    const QString container = catalogContainer();
    QVERIFY(!container.isEmpty());
    ProjectModel *model = app->projectModel();
    answerer->queueFile(container);
    trigger("actionImportDeviceDescription");
    QCOMPARE(answerer->boxes(), QStringList{"Import|Import beendet."});
    QVERIFY(window->fileMenu()->isModified());
    QCOMPARE(QoxSettings().value(QStringLiteral("Settings/LastParameterBinaryDir")).toString(), dir->path());
    QVERIFY(model->description()->knowsType(4711));
    GraphModelBlock *block = addTestBlock(*model, model->rootBlock(), 4711, QStringLiteral("importiert"));
    block->parameter.value(QStringLiteral("gain")).value = QStringLiteral("7.5");

    const QString path = dir->filePath(QStringLiteral("imported.qtf"));
    // slotFileSave() reports through this reference; the start value of -1 fails the check if it
    // is never set.
    int result = -1;
    app->slotFileSave(path, result);
    QCOMPARE(result, 0);
    newProject();
    // Without this check the test would also pass if the type had merely stayed in memory.
    QVERIFY(!app->projectModel()->description()->knowsType(4711));
    window->slotFileOpen(path);
    // The model is fetched again after New and Open, so the checks do not depend on the earlier
    // pointer still being the current one.
    model = app->projectModel();
    QCOMPARE(model->fileName(), path);
    QVERIFY(model->description()->knowsType(4711));
    // value(0) gives a null pointer when the page has no blocks, which the next line catches
    // before the block is used.
    GraphModelBlock *read = model->rootBlock()->children.value(0);
    QVERIFY(read && read->errorMessage.isEmpty());
    QCOMPARE(read->parameter.value(QStringLiteral("gain")).value.toString(), QStringLiteral("7.5"));
    // Leaves a project without the imported type behind.
    newProject();
}

void TestPrintCommands::failedImportChangesNothing()
{
    const QString junk = dir->filePath(QStringLiteral("junk.bin"));
    {
        // The inner scope closes the file, so its bytes are on disk before the import reads it.
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blank after \x01 ends the escape. A hexadecimal escape takes in as many hex digits
        // as follow, so a "b" directly behind it would become part of the number.
        file.write("QCF\x01 but nothing else");
    }
    const int libraries = app->projectModel()->description()->libraryCount();
    answerer->queueFile(junk);
    trigger("actionImportDeviceDescription");
    QCOMPARE(answerer->boxes(), QStringList{"Import|Import fehlgeschlagen."});
    // The box names the file and the reason the catalog was refused.
    QCOMPARE(answerer->boxDetails().size(), 1);
    QVERIFY2(answerer->boxDetails().first().contains(junk), qPrintable(answerer->boxDetails().first()));
    // endsWith() is true for an empty string, so this check has meaning only together with the
    // later one that errorString() is not empty.
    QVERIFY2(answerer->boxDetails().first().endsWith(app->projectModel()->description()->errorString()),
             qPrintable(answerer->boxDetails().first()));
    QVERIFY(!app->projectModel()->description()->errorString().isEmpty());
    QVERIFY(!window->fileMenu()->isModified());
    // The refused catalog must not have added a library to the description.
    QCOMPARE(app->projectModel()->description()->libraryCount(), libraries);
}

APP_TEST_CLASS(TestPrintCommands)

// The analysis dialogs' life and the user-block view switch.
void TestPrintCommands::exportManualOpensTheManual()
{
    buildProject();
    trigger("actionExportManual");
    QCOMPARE(opened.size(), 1);
    // The path is taken from the URL the command opened, so the test needs no knowledge of the
    // folder the manual is written to.
    const QString path = opened.first().toLocalFile();
    QVERIFY2(path.endsWith(QStringLiteral("/Manual.html")), qPrintable(path));
    QFile manual(path);
    QVERIFY(manual.open(QIODevice::ReadOnly));
    // The closing tags at the end show that the page was already written completely when it was
    // opened. trimmed() permits a trailing line break.
    QVERIFY(manual.readAll().trimmed().endsWith("</body></html>"));
}

// "Export Loader-Datei...": the question, the password dialog on Yes, then
// the file; the loader peer reads what was written. A cancelled dialog
// writes nothing.
void TestPrintCommands::loaderFile_data()
{
    QTest::addColumn<bool>("protect");
    // Null: the password dialog is cancelled.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("chooseFile");
    // Expected first line from the loader peer. An empty list means that no file may appear, and
    // "failed" is a marker for the row with the missing folder, not peer output.
    QTest::addColumn<QStringList>("members");
    QTest::newRow("no password") << false << QString() << true << QStringList{"members 1.qdf"};
    QTest::newRow("password") << true << QStringLiteral("Kessel-7") << true << QStringList{"members 1.qdf 1.csf"};
    // An empty string is not null: the dialog is accepted with nothing typed, and the result must
    // be the same as without a password.
    QTest::newRow("empty password") << true << QStringLiteral("") << true << QStringList{"members 1.qdf"};
    QTest::newRow("password dialog cancelled") << true << QString() << true << QStringList{};
    QTest::newRow("file dialog cancelled") << false << QString() << false << QStringList{};
    // A folder that is not there: reported as failed, nothing left behind.
    QTest::newRow("unwritable") << false << QString() << true << QStringList{"failed"};
}

void TestPrintCommands::loaderFile()
{
    QFETCH(bool, protect);
    QFETCH(QString, password);
    QFETCH(bool, chooseFile);
    QFETCH(QStringList, members);
    buildProject();
    const bool unwritable = members == QStringList{"failed"};
    // The folder "missing" is never created in this test, so writing there has to fail.
    const QString file = dir->filePath(unwritable ? QStringLiteral("missing/Kesselhaus.qtl") : QStringLiteral("Kesselhaus.qtl"));
    answerer->queueButton(protect ? QMessageBox::Yes : QMessageBox::No);
    if (protect) {
        answerer->queueDialog([password](QDialog *dialog) {
            // isNull() separates cancelling from accepting an empty password; isEmpty() would
            // treat both alike.
            if (password.isNull())
                return int(QDialog::Rejected);
            dialog->findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(password);
            dialog->findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(password);
            return int(QDialog::Accepted);
        });
    }
    if (chooseFile)
        answerer->queueFile(file);
    trigger("actionExportDownloaderFile");
    QStringList boxes{QStringLiteral("Passwort|Soll das Projekt im Gerät mit einem Passwort geschützt werden?")};
    // The preselected button must be No, so confirming the question unread does not choose
    // protection.
    QCOMPARE(answerer->boxDefaults().value(0), QMessageBox::No);
    // In the cancelled rows the password question is the only box: neither success nor failure is
    // reported.
    if (members.isEmpty()) {
        QCOMPARE(answerer->boxes(), boxes);
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
        return;
    }
    if (unwritable) {
        QCOMPARE(answerer->boxes().size(), 2);
        // Only the beginning is compared, because more text follows the line break.
        QVERIFY2(answerer->boxes().at(1).startsWith(QStringLiteral("Export|Export fehlgeschlagen.\n")),
                 qPrintable(answerer->boxes().at(1)));
        // Folders are listed as well, so creating the missing folder or leaving a partial file
        // would both be noticed.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        return;
    }
    boxes.append(QStringLiteral("Export|Export beendet."));
    QCOMPARE(answerer->boxes(), boxes);
    QProcess peer;
    // The key is passed as 0x and hexadecimal digits, padded with zeros to 16 places: a value of
    // 31 would be written 0x000000000000001f. The last argument is the folder in which the peer
    // puts what it takes out.
    peer.start(ZebTest::systemPython(),
               {QStringLiteral(ZEB_SOURCE_DIR "/model/tests/compiler/loader_peer.py"), file,
                QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                QStringLiteral(ZEB_SOURCE_DIR "/project/Tool/ZEBmain/common/tests"),
                QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/tests"), dir->path()});
    QVERIFY(peer.waitForFinished(20000));
    // Error output is joined to the normal output, so a Python traceback appears in the comparison
    // instead of just missing lines.
    const QStringList lines =
        QString::fromUtf8(peer.readAllStandardOutput() + peer.readAllStandardError()).trimmed().split('\n');
    QStringList expected = members;
    // A real password adds a second line: for "Kessel-7" the peer must print the members and then
    // "password " with the 32 hex digits of the MD5 of its UTF-8 bytes. The null and empty rows
    // expect no such line.
    if (!password.isEmpty())
        expected.append(QStringLiteral("password ")
                        + QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()));
    QCOMPARE(lines, expected);
    // Nothing beside the loader file (and the container the peer took out).
    QStringList written = QDir(dir->path()).entryList(QDir::Files);
    written.removeAll(QStringLiteral("1.qdf"));
    QCOMPARE(written, QStringList{QStringLiteral("Kesselhaus.qtl")});
}

// Tests the tool windows of the main window: cross reference, block search, project analysis,
// enumeration table and data logger, and also the resolved view of user blocks. Nothing is queued
// for these dialogs, because they stay open beside the main window while the test goes on.
class TestAnalysisCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void crossReferenceTwiceCloses();
    void identityReinitialises();
    void closingUnchecksTheAction();
    void newProjectClosesSearchAndCrossReference();
    void resolveMacrosTwiceReturns();
    void enumTableOfTheProgramsTypes();
    void commandsEnabled();
    void dataLoggerWindowFollowsItsAction();

private:
    // Returns null for an unknown name. The tests use the result unchecked, so a renamed action
    // has to be renamed here too.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    // Lists the visible dialogs of one type. Pending deletions are carried out first:
    // deleteLater() takes effect only through a posted event, so a closed dialog would otherwise
    // still be found among the window's children.
    template <class Dialog> QList<Dialog *> open() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<Dialog *> shown;
        for (Dialog *dialog : window->findChildren<Dialog *>())
            if (dialog->isVisible())
                shown.append(dialog);
        return shown;
    }
    int visibleSources() const;

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    // The block "v1" of the current project. It belongs to the model and is set anew in init(), so
    // it must not be used after a test has triggered New.
    GraphModelBlock *first = nullptr;
};

void TestAnalysisCommands::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
}

void TestAnalysisCommands::init()
{
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    // Two blocks of the same type give the cross reference two sources; the counts of 2 and 1 in
    // the tests rest on this.
    first = addTestBlock(*model, model->rootBlock(), 905, QStringLiteral("v1"));
    addTestBlock(*model, model->rootBlock(), 905, QStringLiteral("v2"));
    app->slotUpdateAllViews();
}

void TestAnalysisCommands::cleanup()
{
    // The list holds plain pointers, so deferred deletions are carried out only after the loop;
    // doing it inside could destroy a dialog still to be visited.
    for (QDialog *dialog : window->findChildren<QDialog *>())
        if (dialog->isVisible())
            dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->fileMenu()->setModified(false);
}

// Counts the top-level entries not hidden by the filter. The result is -1 unless exactly one
// dialog is open, so that "no dialog" is not mistaken for "no sources".
int TestAnalysisCommands::visibleSources() const
{
    const QList<DialogCrossReference *> dialogs = open<DialogCrossReference>();
    if (dialogs.size() != 1)
        return -1;
    auto *tree = dialogs.first()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    int count = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        count += tree->topLevelItem(i)->isHidden() ? 0 : 1;
    return count;
}

void TestAnalysisCommands::crossReferenceTwiceCloses()
{
    action("actionCrossReference")->trigger();
    QCOMPARE(open<DialogCrossReference>().size(), 1);
    QVERIFY(action("actionCrossReference")->isChecked());
    QCOMPARE(visibleSources(), 2);
    action("actionCrossReference")->trigger();
    QCOMPARE(open<DialogCrossReference>().size(), 0);
    // The dialog must be destroyed, not merely hidden. The open() call in the line before has
    // already carried out the pending deletion.
    QVERIFY(window->findChildren<DialogCrossReference *>().isEmpty());
    QVERIFY(!action("actionCrossReference")->isChecked());

    for (const char *name : {"actionBlockSearch", "actionProjectAnalysis"}) {
        action(name)->trigger();
        QVERIFY(action(name)->isChecked());
        action(name)->trigger();
        QVERIFY(!action(name)->isChecked());
    }
    QCOMPARE(open<DialogBlockSearch>().size(), 0);
    QCOMPARE(open<DialogProjectAnalysis>().size(), 0);
}

void TestAnalysisCommands::identityReinitialises()
{
    action("actionCrossReference")->trigger();
    QCOMPARE(visibleSources(), 2);
    // Asking for one block while the dialog is open narrows it instead of closing it: of v1 and v2
    // only v1 remains.
    window->slotShowCrossReferenceDialog(first->uuid.toString());
    QCOMPARE(open<DialogCrossReference>().size(), 1);
    QCOMPARE(visibleSources(), 1);
    // The scene's "Querverweise" asks the same way.
    GraphScene *scene = window->findChild<GraphView *>(QStringLiteral("graphicsView"))->scene();
    // An empty identity acts like the menu command and closes the open dialog. The next call, with
    // an identity, opens one that is already filtered.
    emit scene->showCrossReferenceDialog(QString());
    QCOMPARE(open<DialogCrossReference>().size(), 0);
    emit scene->showCrossReferenceDialog(first->uuid.toString());
    QCOMPARE(open<DialogCrossReference>().size(), 1);
    QCOMPARE(visibleSources(), 1);
}

void TestAnalysisCommands::closingUnchecksTheAction()
{
    // Each action is paired with a function that looks its dialog up afresh. After closing, the
    // stored pointer may refer to a deleted object, so the final check asks the function again.
    const QList<QPair<const char *, std::function<QDialog *()>>> cases = {
        {"actionCrossReference", [this]() -> QDialog * { return open<DialogCrossReference>().value(0); }},
        {"actionBlockSearch", [this]() -> QDialog * { return open<DialogBlockSearch>().value(0); }},
        {"actionProjectAnalysis", [this]() -> QDialog * { return open<DialogProjectAnalysis>().value(0); }},
    };
    for (const auto &entry : cases) {
        action(entry.first)->trigger();
        QDialog *dialog = entry.second();
        QVERIFY(dialog);
        QVERIFY(action(entry.first)->isChecked());
        // The dialog's own close button.
        dialog->reject();
        QVERIFY(!action(entry.first)->isChecked());
        QVERIFY(!entry.second());
    }
}

void TestAnalysisCommands::newProjectClosesSearchAndCrossReference()
{
    action("actionCrossReference")->trigger();
    action("actionBlockSearch")->trigger();
    action("actionProjectAnalysis")->trigger();
    action("actionNew")->trigger();
    QCOMPARE(open<DialogCrossReference>().size(), 0);
    QCOMPARE(open<DialogBlockSearch>().size(), 0);
    QVERIFY(!action("actionCrossReference")->isChecked());
    QVERIFY(!action("actionBlockSearch")->isChecked());
    // The analysis stays and shows the new project.
    QCOMPARE(open<DialogProjectAnalysis>().size(), 1);
    QVERIFY(action("actionProjectAnalysis")->isChecked());
}

void TestAnalysisCommands::resolveMacrosTwiceReturns()
{
    ProjectModel *model = app->projectModel();
    auto *definition = new GraphModelBlock;
    definition->text = QStringLiteral("Baustein");
    // addLibrary() returns the type number of the new user block; a block of that type on the root
    // page is an instance of it.
    const int type = model->graphModel()->addLibrary(definition);
    addTestBlock(*model, definition, 901, QStringLiteral("ein"));
    addTestBlock(*model, definition, 903, QStringLiteral("aus"));
    addTestBlock(*model, model->rootBlock(), type, QStringLiteral("Instanz"));
    app->slotUpdateAllViews();
    // Describes the root page as one line per block with text, type, identity and number of
    // children. Comparing two such lists shows whether blocks were replaced or changed without
    // holding pointers across the switch.
    auto shape = [model]() {
        QStringList out;
        for (GraphModelBlock *block : model->rootBlock()->children)
            out.append(QStringLiteral("%1 %2 %3 %4").arg(block->text).arg(block->type).arg(block->uuid.toString())
                           .arg(block->children.size()));
        return out;
    };
    const QStringList before = shape();
    QSignalSpy roots(window, &MainWindowUI::setRoot);
    action("actionResolveMacros")->trigger();
    QVERIFY(model->userBlocksResolved());
    QVERIFY(action("actionResolveMacros")->isChecked());
    QVERIFY(shape() != before);
    action("actionResolveMacros")->trigger();
    QVERIFY(!model->userBlocksResolved());
    QVERIFY(!action("actionResolveMacros")->isChecked());
    // Switching back must restore the same identities too, not just blocks that look alike.
    QCOMPARE(shape(), before);
    // One setRoot signal for each of the two switches; a further one would mean that the view was
    // set more often than needed.
    QCOMPARE(roots.size(), 2);
}

void TestAnalysisCommands::enumTableOfTheProgramsTypes()
{
    ProjectModel *model = app->projectModel();
    action("actionEnumTable")->trigger();
    // The project holds only the two blocks from init(), and their type contributes no rows.
    QVERIFY(model->enumModel()->table().isEmpty());
    addTestBlock(*model, model->rootBlock(), 196, QStringLiteral("Schreiber"));
    action("actionEnumTable")->trigger();
    QStringList rows;
    for (const EnumModel::Row &row : model->enumModel()->table())
        rows.append(QStringLiteral("%1 %2 %3=%4").arg(row.type).arg(row.ident, row.value, row.text));
    // The table follows the types used in the program: adding one block of type 196 yields a row
    // for each value of its "store" entry, 0 and 1. The second trigger has to rebuild the table
    // for these rows to appear.
    QCOMPARE(rows, (QStringList{"196 store 0=nein", "196 store 1=ja"}));
}

void TestAnalysisCommands::commandsEnabled()
{
    // The UI timer leaves them on.
    QTest::qWait(450);
    QVERIFY(action("actionViewValueRecorder")->isEnabled());
    QVERIFY(action("actionExportText")->isEnabled());
    QVERIFY(action("actionExportDownloaderFile")->isEnabled());
}

// "Data-Logger" opens the viewer as a window of its own; the tick follows
// the window, and clearing it closes the window. The viewer's class is
// hidden in the application library: it is found by its object name.
void TestAnalysisCommands::dataLoggerWindowFollowsItsAction()
{
    QAction *dataLogger = action("actionViewValueRecorder");
    // Searches direct children only, so a window of the same name deeper in the object tree is not
    // taken for the viewer.
    auto viewer = [this]() -> QMainWindow * {
        return window->findChild<QMainWindow *>(QStringLiteral("DataViewerFrame"), Qt::FindDirectChildrenOnly);
    };
    QVERIFY(!viewer());
    dataLogger->trigger();
    QVERIFY(dataLogger->isChecked());
    // QPointer becomes null when the window is destroyed. A plain pointer would dangle after
    // closing, as the window deletes itself on close.
    QPointer<QMainWindow> opened = viewer();
    QVERIFY(opened);
    // The viewer is a child of the main window and still a top-level window, not a widget embedded
    // in it.
    QVERIFY(opened->isWindow());
    QVERIFY(opened->isVisible());
    QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
    // Inside the tool the language and help menus are not shown.
    QVERIFY(!opened->findChild<QMenu *>(QStringLiteral("menuExtras"))->menuAction()->isVisible());
    QVERIFY(!opened->findChild<QMenu *>(QStringLiteral("menuHelp"))->menuAction()->isVisible());

    // The window's own close clears the tick.
    opened->close();
    // Deletion on close is deferred to the event loop, so the check is repeated until the pointer
    // is null.
    QTRY_VERIFY(!opened);
    QVERIFY(!dataLogger->isChecked());

    // Clearing the tick closes the window.
    dataLogger->trigger();
    // The first window is gone, so the second trigger must have made a new one, which has to be
    // looked up again.
    opened = viewer();
    QVERIFY(opened && dataLogger->isChecked());
    dataLogger->trigger();
    QTRY_VERIFY(!opened);
    QVERIFY(!dataLogger->isChecked());
}

APP_TEST_CLASS(TestAnalysisCommands)

#include "tst_printcommands.moc"
