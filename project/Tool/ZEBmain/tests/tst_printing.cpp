/*
 * Checks the PDF printer and the print dialog with its block selection. The printer tests write
 * PDFs into a temporary folder and, once the printer is destroyed, read them back, partly with
 * pdfinfo, pdftotext and qpdf. The dialog tests build a small tree of blocks and look at the print
 * lists the dialog derives from it, in which a null entry closes a page. Modal dialogs are
 * answered by callbacks queued before they open, and choices travel from one dialog to the next
 * through settings kept in a folder made afresh for each test.
 */
#include "dialoganswerer.h"
#include "dialogprinter.h"
#include "dialogprinterselect.h"
#include "graphmodelblock.h"
#include "printer.h"
#include "qoxsettings.h"
#include "zebtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

namespace {

using BlockList = QList<GraphModelBlock *>;

// Makes a block and, if a parent is given, enters it there. A block without a parent belongs to
// the caller.
GraphModelBlock *addBlock(GraphModelBlock *parent, int type, const QString &text, bool withParameter)
{
    auto block = new GraphModelBlock;
    block->type = type;
    block->text = text;
    // The stored selections name blocks by this ident, so each block needs one of its own.
    block->uuid = QUuid::createUuid();
    block->parent = parent;
    if (withParameter) {
        // One parameter is enough to make the block count as having any; its name and value play
        // no part in the checks.
        DescriptionEntry entry;
        entry.dataType = QStringLiteral("float");
        entry.value = 1.5;
        block->parameter.insert(QStringLiteral("a"), entry);
    }
    if (parent)
        parent->addBlock(block);
    return block;
}

// Type 10000 is what makes a block a page in these trees. Pages carry no parameters here.
GraphModelBlock *addPage(GraphModelBlock *parent, const QString &text)
{
    return addBlock(parent, 10000, text, false);
}

// Names of the list's entries, "-" for a closing entry.
QStringList names(const BlockList &list)
{
    QStringList out;
    for (const GraphModelBlock *block : list)
        out.append(block ? block->text : QStringLiteral("-"));
    return out;
}

void loadDejaVuSans()
{
    // Static, so the font is registered once however often this is called. The id is -1 if the
    // file cannot be loaded, and the check below then fails.
    static const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QVERIFY(id >= 0);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

} // namespace

// The PDF printer: its defaults, the token replacement, the sheets it
// begins and frames, and a file it cannot write.
class TestPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadDejaVuSans(); }
    void defaultTexts();
    void tokens_data();
    void tokens();
    void sheetsAndFrames_data();
    void sheetsAndFrames();
    void unwritableFile_data();
    void unwritableFile();
    void existingFileIsReplaced();

private:
    // Shared by the tests of this class, which keep apart by using different file names, and
    // removed with its contents at the end.
    QTemporaryDir dir;
};

// Without an installed translator the texts are the German ones, hence "Seite". The tokens are
// still unreplaced; they are filled in only for a sheet.
void TestPrinter::defaultTexts()
{
    Printer printer;
    QCOMPARE(printer.headerTextLeft(), QStringLiteral("%{PROJECTNAME}"));
    QCOMPARE(printer.headerTextCenter(), QString());
    QCOMPARE(printer.headerTextRight(), QStringLiteral("Version %{PROJECTVERSION}"));
    QCOMPARE(printer.footerTextLeft(), QStringLiteral("%{BLOCKPATH}"));
    QCOMPARE(printer.footerTextCenter(), QString());
    QCOMPARE(printer.footerTextRight(), QStringLiteral("Seite %{PAGENUMBER}"));
}

void TestPrinter::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("blockPath");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page number twice") << "%{PAGENUMBER}/%{PAGENUMBER}" << "P" << "" << 1 << "1/1";
    // The number is that of the sheet last begun, so three sheets give 3.
    QTest::newRow("third page") << "Seite %{PAGENUMBER}" << "P" << "" << 3 << "Seite 3";
    // This token is known but has no text of its own, so it is removed, unlike an unknown one,
    // which stays.
    QTest::newRow("page info vanishes") << "a%{PAGEINFO}b" << "P" << "" << 1 << "ab";
    QTest::newRow("lower case stays") << "%{pagenumber} %{ProjectName}" << "P" << "" << 1
                                      << "%{pagenumber} %{ProjectName}";
    // The project name is put in before the page number is replaced, so a token inside the name is
    // resolved too: first "X %{PAGENUMBER}", then "X 2" on the second sheet.
    QTest::newRow("name holding page number") << "%{PROJECTNAME}" << "X %{PAGENUMBER}" << "" << 2 << "X 2";
    // The opposite case: the path is put in after the project name has had its turn, so the token
    // inside it stays as text. Changing the order of the replacements would break one of these two
    // rows.
    QTest::newRow("path holding project name") << "%{BLOCKPATH}" << "P" << "Root\\%{PROJECTNAME}" << 1
                                               << "Root\\%{PROJECTNAME}";
    // The block name comes from the data handed over with the sheet and is not cut from the end of
    // the path, which would give "S" and not "Seite S".
    QTest::newRow("version and block name") << "%{PROJECTVERSION}|%{BLOCKNAME}" << "P" << "R\\S" << 1
                                            << "1.4|Seite S";
    QTest::newRow("empty") << "" << "P" << "" << 1 << "";
    // Unknown names and an unfinished token are passed through unchanged.
    QTest::newRow("unknown token") << "%{PAGES} %{" << "P" << "" << 1 << "%{PAGES} %{";
}

void TestPrinter::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, projectName);
    QFETCH(QString, blockPath);
    QFETCH(int, pages);
    QFETCH(QString, expected);

    Printer printer;
    printer.setFilePath(dir.filePath(QStringLiteral("tokens.pdf")));
    printer.setProjectName(projectName);
    printer.setProjectVersion(QStringLiteral("1.4"));
    // The printer must be started before a sheet can begin. Starting alone begins none, so the
    // page number is still 0 afterwards.
    QVERIFY(printer.start());
    QCOMPARE(printer.pageNumber(), 0);
    for (int i = 0; i < pages; ++i) {
        // Each new sheet brings its own path and name, and the replacement below uses those of the
        // last one.
        QVariantMap data;
        data.insert(QStringLiteral("BlockPath"), blockPath);
        data.insert(QStringLiteral("BlockName"), QStringLiteral("Seite S"));
        printer.slotNewPage(data);
    }
    QCOMPARE(printer.pageNumber(), pages);
    QCOMPARE(printer.replaceToken(text), expected);
}

// The landscape row has three sheets so that the order of the page numbers can be checked as well.
void TestPrinter::sheetsAndFrames_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("sheets");
    QTest::newRow("portrait, one sheet") << int(QPrinter::Portrait) << 1;
    QTest::newRow("landscape, three sheets") << int(QPrinter::Landscape) << 3;
}

void TestPrinter::sheetsAndFrames()
{
    QFETCH(int, orientation);
    QFETCH(int, sheets);
    const QString path = dir.filePath(QStringLiteral("sheets.pdf"));
    // One second is taken off because the printed stamp has no fractions: a start at 12:00:05.700
    // may be printed as 12:00:05, which would otherwise seem to lie before the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        // The inner block ends the printer's life before the file is read below.
        Printer printer;
        printer.setFilePath(path);
        printer.setOrientation(QPrinter::Orientation(orientation));
        printer.setProjectName(QStringLiteral("Kessel"));
        printer.setProjectVersion(QStringLiteral("2.1"));
        printer.setHeaderTextCenter(QStringLiteral("%{DATETIME}"));
        // The painter is only borrowed from the printer and not deleted here.
        QPainter *painter = printer.start();
        QVERIFY(painter);
        for (int i = 0; i < sheets; ++i) {
            printer.slotNewPage(QVariantMap{{QStringLiteral("BlockPath"), QStringLiteral("Root\\Sub")}});
            // The producer draws inside the clip the printer leaves.
            const QRectF inside = painter->clipBoundingRect();
            // A top above zero shows that the header's strip is kept out of the area the content
            // may draw on.
            QVERIFY(inside.top() > 0);
            painter->drawText(inside, Qt::AlignCenter, QStringLiteral("Inhalt %1").arg(i + 1));
        }
        // Nothing is complete before the printer is gone.
    }
    int code = -1;
    const QString info = ZebTest::peerOutput(QStringLiteral("pdfinfo"), {path}, &code);
    QCOMPARE(code, 0);
    // The line end after the number keeps a count of 1 from matching only the start of a larger
    // one.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))), qPrintable(info));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY(size.hasMatch());
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    const double shortSide = qMin(width, height);
    const double longSide = qMax(width, height);
    // A4 in points: 210 mm is 595.3 and 297 mm is 841.9. The sides are sorted first, so this holds
    // for both orientations, and the next check tells which way the sheet lies.
    QVERIFY(qAbs(shortSide - 595.3) < 1 && qAbs(longSide - 841.9) < 1);
    QCOMPARE(width > height, orientation == int(QPrinter::Landscape));

    // The final dash sends the text to standard output, where it is collected.
    const QString text = ZebTest::peerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    int at = 0;
    for (int i = 1; i <= sheets; ++i) {
        const int found = text.indexOf(QStringLiteral("Seite %1").arg(i), at);
        // Each search starts at the previous hit, so the page numbers must come in rising order. A
        // missing number gives -1, which fails here too.
        QVERIFY2(found >= at, qPrintable(text));
        at = found;
    }
    // The project name, the version, the path and the content must each appear exactly once per
    // sheet, so a frame that is left out or drawn twice shows up in the count.
    QCOMPARE(text.count(QStringLiteral("Kessel")), sheets);
    QCOMPARE(text.count(QStringLiteral("Version 2.1")), sheets);
    QCOMPARE(text.count(QStringLiteral("Root\\Sub")), sheets);
    QCOMPARE(text.count(QStringLiteral("Inhalt")), sheets);
    const QRegularExpressionMatch stamp =
        QRegularExpression(QStringLiteral("(\\d\\d)\\.(\\d\\d)\\.(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)")).match(text);
    QVERIFY(stamp.hasMatch());
    // The stamp is read back as day, month, year and time. It must not lie before the start, so
    // the token was filled in during this run.
    QVERIFY(QDateTime::fromString(stamp.captured(0), QStringLiteral("dd.MM.yyyy hh:mm:ss")) >= before);
    // The exit code is 0 only if the file's structure passes without errors or warnings.
    ZebTest::peerOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
    QCOMPARE(code, 0);
}

// Three ways in which a file cannot be opened: its folder does not exist, the path is a folder
// itself, or there is no path at all.
void TestPrinter::unwritableFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "missing/folder/out.pdf";
    QTest::newRow("folder as path") << ".";
    QTest::newRow("no name") << "";
}

void TestPrinter::unwritableFile()
{
    QFETCH(QString, path);
    // The empty name is passed on as it is; joined with the folder it would become the folder's
    // path and repeat the row before.
    const QString full = path.isEmpty() ? QString() : QDir(dir.path()).filePath(path);
    Printer printer;
    printer.setFilePath(full);
    QVERIFY(!printer.start());
    // After a failed start a new sheet must be ignored without a crash and without being counted.
    printer.slotNewPage(QVariantMap());
    QCOMPARE(printer.pageNumber(), 0);
    // The printer must not create the missing folders on its own.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestPrinter::existingFileIsReplaced()
{
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Content that is no PDF, so that the check of the first bytes at the end can tell a
        // replaced file from one left alone or appended to.
        old.write("not a pdf at all");
    }
    {
        Printer printer;
        printer.setFilePath(path);
        QVERIFY(printer.start());
        printer.slotNewPage(QVariantMap());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF"));
}

ZEB_TEST_CLASS(TestPrinter)

// The print dialog's lists, counts, check boxes and stored choices, and the
// block selection dialog.
class TestDialogPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rootOnly();
    void pagesAndBlocks();
    void listedBlocks_data();
    void listedBlocks();
    void counting();
    void defaultsWithoutSettings();
    void choicesAreStoredOnAccept();
    void graphicsSelection_data();
    void graphicsSelection();
    void vanishedSelection();
    void parameterSelection();
    void cancelledSelectionKeepsIt();
    void selectionButtons_data();
    void selectionButtons();
    void damagedSettings_data();
    void damagedSettings();
    void englishTexts();

private:
    // root: A (plain), S (page: C plain, T (page, empty)), B (plain)
    void buildProject();
    // Finds a check box of the dialog by its object name; null if there is none, so a misspelt
    // name crashes the test.
    static QCheckBox *box(DialogPrinter &dialog, const char *name)
    {
        return dialog.findChild<QCheckBox *>(QLatin1String(name));
    }

    // Holds the settings files of the running test and is replaced before the next one.
    std::unique_ptr<QTemporaryDir> settingsDir;
    std::unique_ptr<GraphModelBlock> root;
    // These point into the tree under root. They are set anew by buildProject() before each test
    // and must not be used after cleanup().
    GraphModelBlock *a = nullptr;
    GraphModelBlock *s = nullptr;
    GraphModelBlock *c = nullptr;
    GraphModelBlock *t = nullptr;
    GraphModelBlock *b = nullptr;
    DialogAnswerer *answerer = nullptr;
};

// Runs before each test and each data row. The settings path must be set before the first settings
// object is made, because it affects only those created later.
void TestDialogPrinter::init()
{
    settingsDir.reset(new QTemporaryDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir->path());
    QoxSettings().clear();
    buildProject();
    answerer = new DialogAnswerer;
    // With the test object as parent, the answerer is freed even if cleanup() should not get to
    // it.
    answerer->setParent(this);
}

// Runs after each test, failed ones included. The dialogs are locals of the test functions and are
// gone by then, so none of them still looks at the tree.
void TestDialogPrinter::cleanup()
{
    delete answerer;
    answerer = nullptr;
    root.reset();
}

// B is added after page S on purpose: in the parameter list it must still come before S, since a
// page's own blocks go ahead of its pages.
void TestDialogPrinter::buildProject()
{
    root.reset(addPage(nullptr, QStringLiteral("Root")));
    a = addBlock(root.get(), 92, QStringLiteral("A"), true);
    s = addPage(root.get(), QStringLiteral("S"));
    c = addBlock(s, 1, QStringLiteral("C"), true);
    t = addPage(s, QStringLiteral("T"));
    b = addBlock(root.get(), 1, QStringLiteral("B"), true);
}

// Even a page without content has an entry and a closing one. The closing entry counts neither as
// a page nor as a block.
void TestDialogPrinter::rootOnly()
{
    std::unique_ptr<GraphModelBlock> only(addPage(nullptr, QStringLiteral("Root")));
    DialogPrinter dialog;
    dialog.init(only.get());
    QCOMPARE(dialog.graphicsListAll(), (BlockList{only.get(), nullptr}));
    QCOMPARE(dialog.parameterListAll(), (BlockList{only.get(), nullptr}));
    QCOMPARE(DialogPrinter::structCount(dialog.graphicsListAll()), 1);
    QCOMPARE(DialogPrinter::blockCount(dialog.parameterListAll()), 0);
}

void TestDialogPrinter::pagesAndBlocks()
{
    DialogPrinter dialog;
    dialog.init(root.get());
    // Each page is closed after its sub-pages, so the three closing entries at the end belong to
    // T, S and Root in that order.
    QCOMPARE(names(dialog.graphicsListAll()), (QStringList{"Root", "S", "T", "-", "-", "-"}));
    // The page's own blocks first, then its pages' lists.
    QCOMPARE(names(dialog.parameterListAll()), (QStringList{"Root", "A", "B", "S", "C", "T", "-", "-", "-"}));
}

// Having parameters is needed but not enough: the two constants and the comment are left out
// although they have some. The user block's type is next to that of a page, but it must be listed
// as a block.
void TestDialogPrinter::listedBlocks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withParameter");
    QTest::addColumn<bool>("listed");
    QTest::newRow("plain with parameters") << 1 << true << true;
    QTest::newRow("plain without parameters") << 1 << false << false;
    QTest::newRow("analog constant") << 135 << true << false;
    QTest::newRow("digital constant") << 136 << true << false;
    QTest::newRow("comment") << 991 << true << false;
    QTest::newRow("user block") << 10001 << true << true;
}

void TestDialogPrinter::listedBlocks()
{
    QFETCH(int, type);
    QFETCH(bool, withParameter);
    QFETCH(bool, listed);
    std::unique_ptr<GraphModelBlock> page(addPage(nullptr, QStringLiteral("Root")));
    // The block sits in a page below the root, so the rows also cover the descent into sub-pages.
    GraphModelBlock *sub = addPage(page.get(), QStringLiteral("Sub"));
    addBlock(sub, type, QStringLiteral("X"), withParameter);
    DialogPrinter dialog;
    dialog.init(page.get());
    // A page without listed blocks keeps its entry and its closing entry.
    const QStringList expected = listed ? QStringList{"Root", "Sub", "X", "-", "-"}
                                        : QStringList{"Root", "Sub", "-", "-"};
    QCOMPARE(names(dialog.parameterListAll()), expected);
}

void TestDialogPrinter::counting()
{
    DialogPrinter dialog;
    // The tree has the pages Root, S and T and the blocks A, B and C. The graphics list holds only
    // the pages, the parameter list both kinds, so the counts must pick out their own kind.
    dialog.init(root.get());
    QCOMPARE(DialogPrinter::structCount(dialog.graphicsListAll()), 3);
    QCOMPARE(DialogPrinter::blockCount(dialog.parameterListAll()), 3);
    QCOMPARE(DialogPrinter::structCount(dialog.parameterListAll()), 3);
    // A selection has no closing entries: every page counts.
    QCOMPARE(DialogPrinter::structCount({s, t}), 2);
    // The count stops at the entry that closes the first top-level block.
    QCOMPARE(DialogPrinter::blockCount({root.get(), a, nullptr, b}), 1);
    // An empty list has no first block to close and simply counts 0.
    QCOMPARE(DialogPrinter::blockCount({}), 0);
}

void TestDialogPrinter::defaultsWithoutSettings()
{
    DialogPrinter dialog;
    dialog.init(root.get());
    // In the dialog's numbering 1 is landscape and 0 portrait, as the radio buttons further down
    // show.
    QCOMPARE(dialog.orientation(), 1);
    QVERIFY(dialog.hasProjectInfo());
    QVERIFY(dialog.hasGraphic());
    QVERIFY(!dialog.hasParameter());
    // The choice of everything prints the full list with its closing entries, while the choice of
    // none prints an empty list.
    QCOMPARE(dialog.graphBlockList(), dialog.graphicsListAll());
    QVERIFY(dialog.parameterBlockList().isEmpty());
    QCOMPARE(dialog.headerTextLeft(), QStringLiteral("%{PROJECTNAME}"));
    QCOMPARE(dialog.headerTextRight(), QStringLiteral("Version %{PROJECTVERSION}"));
    QCOMPARE(dialog.footerTextLeft(), QStringLiteral("%{BLOCKPATH}"));
    QCOMPARE(dialog.footerTextRight(), QStringLiteral("Seite %{PAGENUMBER}"));

    // The callback runs while the dialog is open. It returns a result, so the check macros cannot
    // be used in it; a wrong form is answered with Rejected instead, and the comparison after
    // exec() fails.
    answerer->queueDialog([](QDialog *shown) {
        auto *form = qobject_cast<DialogPrinter *>(shown);
        if (!form)
            return int(QDialog::Rejected);
        const bool good = form->windowTitle() == QLatin1String("Drucken")
            && form->findChild<QRadioButton *>(QStringLiteral("radioButtonOrientationLandscape"))->isChecked()
            && form->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectProjectInfo"))->isChecked()
            && form->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectGraphics"))->checkState() == Qt::Checked
            && form->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectParameter"))->checkState() == Qt::Unchecked
            && !(form->windowFlags() & Qt::WindowContextHelpButtonHint);
        return int(good ? QDialog::Accepted : QDialog::Rejected);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

// Three dialogs in a row, linked only by the settings: the first stores its choices, the second is
// cancelled after a change, and the third must show what the first one stored.
void TestDialogPrinter::choicesAreStoredOnAccept()
{
    {
        DialogPrinter dialog;
        dialog.init(root.get());
        answerer->queueDialog([](QDialog *shown) {
            shown->findChild<QRadioButton *>(QStringLiteral("radioButtonOrientationPortrait"))->setChecked(true);
            shown->findChild<QLineEdit *>(QStringLiteral("lineEditFooterTextCenter"))->setText(QStringLiteral("%{DATETIME}"));
            shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectProjectInfo"))->setChecked(false);
            // Checked stands for all blocks, so the print list becomes the full one without any
            // block being picked.
            shown->findChild<QCheckBox *>(QStringLiteral("checkBoxSelectParameter"))->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.orientation(), 0);
        QVERIFY(dialog.hasParameter());
        QCOMPARE(dialog.parameterBlockList(), dialog.parameterListAll());
    }
    // A cancelled dialog stores nothing.
    {
        DialogPrinter dialog;
        dialog.init(root.get());
        answerer->queueDialog([](QDialog *shown) {
            shown->findChild<QRadioButton *>(QStringLiteral("radioButtonOrientationLandscape"))->setChecked(true);
            return int(QDialog::Rejected);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    DialogPrinter again;
    again.init(root.get());
    // Still portrait: the landscape choice of the cancelled dialog has left no trace.
    QCOMPARE(again.orientation(), 0);
    QVERIFY(!again.hasProjectInfo());
    QCOMPARE(again.footerTextCenter(), QStringLiteral("%{DATETIME}"));
    QCOMPARE(again.parameterBlockList(), again.parameterListAll());
    QoxSettings settings;
    // The number stored is the check state: 2 for everything, 1 for a selection, 0 for none.
    QCOMPARE(settings.value(QStringLiteral("PrinterSettings/HasParameter")).toInt(), 2);
    QCOMPARE(settings.value(QStringLiteral("PrinterSettings/Orientation")).toInt(), 0);
}

// The box follows from how much was picked. All three pages give a full tick, one of them the
// partial state, none an empty box, and only the partial state leaves the box with three states.
void TestDialogPrinter::graphicsSelection_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("tristate");
    QTest::addColumn<bool>("printsGraphics");
    QTest::newRow("every page") << QStringList{"Root", "S", "T"} << int(Qt::Checked) << false << true;
    QTest::newRow("some") << QStringList{"S"} << int(Qt::PartiallyChecked) << true << true;
    QTest::newRow("none") << QStringList{} << int(Qt::Unchecked) << false << false;
}

void TestDialogPrinter::graphicsSelection()
{
    QFETCH(QStringList, chosen);
    QFETCH(int, state);
    QFETCH(bool, tristate);
    QFETCH(bool, printsGraphics);

    // The stored choice is the selection (1), of the sub-page.
    {
        QoxSettings settings;
        settings.setValue(QStringLiteral("PrinterSettings/HasGraphics"), 1);
        settings.setValue(QStringLiteral("PrinterSettings/SelectedGraphics"), QStringList{s->uuid.toString()});
    }
    DialogPrinter dialog;
    dialog.init(root.get());
    QCOMPARE(box(dialog, "checkBoxSelectGraphics")->checkState(), Qt::PartiallyChecked);
    // A restored selection holds just the chosen page, without its sub-page and without closing
    // entries.
    QCOMPARE(dialog.graphBlockList(), (BlockList{s}));

    QStringList offered;
    bool preselected = false;
    // Everything is captured by reference, which is possible because the callback runs during the
    // call below, while these locals are alive.
    answerer->queueDialog([&](QDialog *shown) {
        auto *select = qobject_cast<DialogPrinterSelect *>(shown);
        if (!select)
            return int(QDialog::Rejected);
        QTreeWidget *tree = select->treeWidget();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            offered.append((*it)->text(0));
            // Read before the selection is overwritten by the next statement, since it has to show
            // what the dialog itself had selected.
            if ((*it)->text(0) == QLatin1String("S"))
                preselected = (*it)->isSelected();
            (*it)->setSelected(chosen.contains((*it)->text(0)));
        }
        return int(QDialog::Accepted);
    });
    // The slot is called by name and opens the selection as a modal dialog, so it returns only
    // after the callback has answered.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_toolButtonSelectGraphics_clicked"));
    QCOMPARE(offered, (QStringList{"Root", "S", "T"}));
    QVERIFY(preselected);
    QCOMPARE(int(box(dialog, "checkBoxSelectGraphics")->checkState()), state);
    QCOMPARE(box(dialog, "checkBoxSelectGraphics")->isTristate(), tristate);
    QCOMPARE(names(dialog.graphicsListSelection()), chosen);
    QCOMPARE(dialog.hasGraphic(), printsGraphics);

    // Accepting stores the choices even though this dialog was never shown. The second dialog then
    // proves that they can be read back.
    dialog.accept();
    DialogPrinter again;
    again.init(root.get());
    QCOMPARE(names(again.graphicsListSelection()), chosen);
    QCOMPARE(again.hasGraphic(), printsGraphics);
    // With all pages chosen, the dialog prints its full list with closing entries; with some or
    // none, it prints the bare selection.
    const QStringList printed = state == int(Qt::Checked) ? QStringList{"Root", "S", "T", "-", "-", "-"} : chosen;
    QCOMPARE(names(again.graphBlockList()), printed);
}

// A selection is stored, but its idents belong to no block of this project, and one is not an
// ident at all. Nothing is left to select, so both choices must fall back to none and not to
// everything.
void TestDialogPrinter::vanishedSelection()
{
    {
        QoxSettings settings;
        settings.setValue(QStringLiteral("PrinterSettings/HasGraphics"), 1);
        settings.setValue(QStringLiteral("PrinterSettings/HasParameter"), 1);
        settings.setValue(QStringLiteral("PrinterSettings/SelectedGraphics"),
                          QStringList{QUuid::createUuid().toString()});
        settings.setValue(QStringLiteral("PrinterSettings/SelectedParameter"),
                          QStringList{QUuid::createUuid().toString(), QStringLiteral("no uuid")});
    }
    DialogPrinter dialog;
    dialog.init(root.get());
    QCOMPARE(box(dialog, "checkBoxSelectGraphics")->checkState(), Qt::Unchecked);
    QCOMPARE(box(dialog, "checkBoxSelectParameter")->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.hasGraphic());
    QVERIFY(!dialog.hasParameter());
    QVERIFY(dialog.graphBlockList().isEmpty());
    QVERIFY(dialog.parameterBlockList().isEmpty());
}

// Picks the single block C and follows it into the print list, the check box and the settings.
void TestDialogPrinter::parameterSelection()
{
    DialogPrinter dialog;
    dialog.init(root.get());
    QList<bool> selectable;
    answerer->queueDialog([&](QDialog *shown) {
        auto *select = qobject_cast<DialogPrinterSelect *>(shown);
        if (!select)
            return int(QDialog::Rejected);
        for (QTreeWidgetItemIterator it(select->treeWidget()); *it; ++it) {
            // Collected in tree order, so the list can be compared with the order of the parameter
            // list.
            selectable.append(bool((*it)->flags() & Qt::ItemIsSelectable));
            if ((*it)->text(0) == QLatin1String("C"))
                (*it)->setSelected(true);
        }
        return int(QDialog::Accepted);
    });
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_toolButtonSelectParameter_clicked"));
    // Root, A, B, S, C, T: pages cannot be chosen.
    QCOMPARE(selectable, (QList<bool>{false, true, true, false, true, false}));
    // The result stays a print list: pages and closing entries are kept.
    QCOMPARE(names(dialog.parameterListSelection()), (QStringList{"Root", "S", "C", "T", "-", "-", "-"}));
    // One of three blocks is chosen, so the box shows the partial state.
    QCOMPARE(box(dialog, "checkBoxSelectParameter")->checkState(), Qt::PartiallyChecked);
    dialog.accept();
    QoxSettings settings;
    // Only the chosen block's ident is stored. The pages around it are in the print list merely to
    // give it its place, so they are left out here.
    QCOMPARE(settings.value(QStringLiteral("PrinterSettings/SelectedParameter")).toStringList(),
             QStringList{c->uuid.toString()});
    QCOMPARE(settings.value(QStringLiteral("PrinterSettings/HasParameter")).toInt(), 1);
}

// The tree's selection is cleared before the dialog is cancelled, so the test would fail if the
// dialog's changes took effect without OK.
void TestDialogPrinter::cancelledSelectionKeepsIt()
{
    {
        QoxSettings settings;
        settings.setValue(QStringLiteral("PrinterSettings/HasGraphics"), 1);
        settings.setValue(QStringLiteral("PrinterSettings/SelectedGraphics"), QStringList{t->uuid.toString()});
    }
    DialogPrinter dialog;
    dialog.init(root.get());
    answerer->queueDialog([](QDialog *shown) {
        if (auto *select = qobject_cast<DialogPrinterSelect *>(shown))
            select->treeWidget()->clearSelection();
        return int(QDialog::Rejected);
    });
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_toolButtonSelectGraphics_clicked"));
    QCOMPARE(dialog.graphicsListSelection(), (BlockList{t}));
    QCOMPARE(box(dialog, "checkBoxSelectGraphics")->checkState(), Qt::PartiallyChecked);
}

// Each "Auswahl" button over a choice of none with a stored selection: OK
// takes the chosen blocks (the box shows the selection, and that is
// printed and stored); Cancel leaves the box, the print lists and the
// stored idents as they were.
void TestDialogPrinter::selectionButtons_data()
{
    // An empty "chosen" stands for Cancel. "storedIdent" names the block whose ident must be in
    // the settings afterwards: the one picked after OK, the one stored beforehand after Cancel.
    QTest::addColumn<bool>("parameters");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("storedIdent");
    QTest::newRow("graphics, OK") << false << "S" << int(Qt::PartiallyChecked) << QStringList{"S"} << "S";
    QTest::newRow("graphics, cancel") << false << "" << int(Qt::Unchecked) << QStringList() << "T";
    // Choosing B drops A and C, but the pages S and T stay with their closing entries, even though
    // they have no block left to print.
    QTest::newRow("parameters, OK") << true << "B" << int(Qt::PartiallyChecked)
                                    << QStringList{"Root", "B", "S", "T", "-", "-", "-"} << "B";
    QTest::newRow("parameters, cancel") << true << "" << int(Qt::Unchecked) << QStringList() << "C";
}

void TestDialogPrinter::selectionButtons()
{
    QFETCH(bool, parameters);
    QFETCH(QString, chosen);
    QFETCH(int, state);
    QFETCH(QStringList, printed);
    QFETCH(QString, storedIdent);
    const QString choiceKey = parameters ? QStringLiteral("PrinterSettings/HasParameter")
                                         : QStringLiteral("PrinterSettings/HasGraphics");
    const QString identsKey = parameters ? QStringLiteral("PrinterSettings/SelectedParameter")
                                         : QStringLiteral("PrinterSettings/SelectedGraphics");
    // Turns the names used in the data rows into the blocks of this run, whose idents are new each
    // time.
    const QMap<QString, GraphModelBlock *> byName{{"S", s}, {"T", t}, {"B", b}, {"C", c}};
    {
        QoxSettings settings;
        // The choice is none while a selection is stored, so the box starts empty and the
        // selection lies idle until the button is used.
        settings.setValue(choiceKey, 0);
        settings.setValue(identsKey, QStringList{(parameters ? c : t)->uuid.toString()});
    }
    DialogPrinter dialog;
    dialog.init(root.get());
    const char *boxName = parameters ? "checkBoxSelectParameter" : "checkBoxSelectGraphics";
    int shown = -1;
    // The first answer serves the print dialog and the second the selection opened from it. The
    // click returns only when the selection is closed, so the box can be read right after it.
    answerer->queueDialog([&](QDialog *printer) {
        printer->findChild<QAbstractButton *>(QLatin1String(parameters ? "toolButtonSelectParameter"
                                                                       : "toolButtonSelectGraphics"))
            ->click();
        shown = int(box(dialog, boxName)->checkState());
        return int(QDialog::Accepted);
    });
    answerer->queueDialog([&](QDialog *select) {
        QTreeWidget *tree = qobject_cast<DialogPrinterSelect *>(select)->treeWidget();
        // In the cancel rows no item has an empty name, so this clears the whole selection before
        // the dialog is rejected.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setSelected((*it)->text(0) == chosen);
        return int(chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Both dialogs must have appeared; without this, a button that opens nothing could pass the
    // cancel rows.
    QCOMPARE(answerer->dialogs().size(), 2);
    QCOMPARE(shown, state);
    QCOMPARE(names(parameters ? dialog.parameterBlockList() : dialog.graphBlockList()), printed);
    QoxSettings settings;
    // The same number serves for both checks because the stored choice equals the box's state: 1
    // after OK, 0 after Cancel.
    QCOMPARE(settings.value(choiceKey).toInt(), state);
    QCOMPARE(settings.value(identsKey).toStringList(), QStringList{byName.value(storedIdent)->uuid.toString()});
}

// Each row damages a single setting: wrong type, out of range, too large for an integer, or a
// fraction. All rows share one expected result, the defaults.
void TestDialogPrinter::damagedSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("orientation text") << "Orientation" << QVariant("quer");
    QTest::newRow("orientation out of range") << "Orientation" << QVariant(7);
    QTest::newRow("orientation negative") << "Orientation" << QVariant(-1);
    QTest::newRow("orientation overflow") << "Orientation" << QVariant("99999999999999999999");
    QTest::newRow("graphics out of range") << "HasGraphics" << QVariant(3);
    QTest::newRow("graphics fraction") << "HasGraphics" << QVariant("1.5");
    QTest::newRow("parameter text") << "HasParameter" << QVariant("alle");
    QTest::newRow("project info text") << "HasProjectInfo" << QVariant("vielleicht");
    // The choice itself is not stored in this row, so the default of all pages applies and the
    // unreadable idents must not reduce it.
    QTest::newRow("selection of junk") << "SelectedGraphics" << QVariant(QStringList{"", "{", QString(5000, 'x')});
}

void TestDialogPrinter::damagedSettings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // The temporary object is gone at the end of the statement, so the damaged value is written
    // before the dialog reads its settings.
    QoxSettings().setValue(QStringLiteral("PrinterSettings/") + key, value);
    DialogPrinter dialog;
    dialog.init(root.get());
    // A value that makes no sense keeps the default.
    QCOMPARE(dialog.orientation(), 1);
    QVERIFY(dialog.hasProjectInfo());
    QVERIFY(dialog.hasGraphic());
    QCOMPARE(dialog.graphBlockList(), dialog.graphicsListAll());
    QVERIFY(!dialog.hasParameter());
}

void TestDialogPrinter::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/app/data/res/ZEBmain_en.qm")));
    // Installed before the three objects are made, because they take their texts when they are set
    // up.
    QCoreApplication::installTranslator(&english);
    DialogPrinter dialog;
    dialog.init(root.get());
    DialogPrinterSelect select;
    Printer printer;
    // Taken out again before the checks, since a failing one leaves the function at once. The
    // English texts must hold although the translator is no longer installed.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
    QCOMPARE(select.windowTitle(), QStringLiteral("Block selection"));
    QCOMPARE(box(dialog, "checkBoxSelectGraphics")->text(), QStringLiteral("Graphics"));
    // "Version" reads the same in both languages; the page text in the footer is the one that
    // shows the change.
    QCOMPARE(dialog.headerTextRight(), QStringLiteral("Version %{PROJECTVERSION}"));
    QCOMPARE(dialog.footerTextRight(), QStringLiteral("Page %{PAGENUMBER}"));
    QCOMPARE(printer.footerTextRight(), QStringLiteral("Page %{PAGENUMBER}"));
}

ZEB_TEST_CLASS(TestDialogPrinter)

#include "tst_printing.moc"
