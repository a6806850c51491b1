/*
 * Exercises the block library tree: its entries for device libraries and user blocks, the switches
 * that hide some of them, and the editing of user blocks through the context menu. A fresh project
 * and a shown tree are made before each test function or data row and torn down afterwards, with
 * the settings cleared at both ends. A test changes the project or the settings, hands the model
 * to the tree again and compares a text outline, a sorted list of names or the recorded sequence
 * of signals. Menus, dialogs and message boxes are answered from queues filled beforehand. One
 * test checks the tree against the catalogs' databases with sqlite3, and the switches with a
 * lasting effect are tested by a second class in a process of its own.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "corecatalogs.h"
#include "dialoganswerer.h"
#include "graphtree.h"
#include "graphicspane.h"
#include "graphstructure.h"
#include "graphtestproject.h"
#include "qoxtranslator.h"
#include "graphtreefixture.h"
#include "modelbuilder.h"
#include "standinapp.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

// The role under which an entry of this tree holds its block type as a number. The page tree uses
// the same role number for a block pointer, so the two models must not be read with each other's
// helpers.
const int TypeRole = Qt::UserRole + 1;

// The answer has to be queued before the menu entry is chosen. Blanks around the text are passed
// on untouched, so trimming is left to the code under test.
void answerRename(DialogAnswerer &answerer, const QString &typed)
{
    answerer.queueDialog([typed](QDialog *d) {
        d->findChild<QLineEdit *>("lineEdit")->setText(typed);
        d->accept();
        return QDialog::Accepted;
    });
}

// Every signal of the tree in the order it came, with its argument as text.
struct TreeSignals
{
    // The lambdas are called directly at each emission, so the order in "events" is the order of
    // sending across the different signals. Separate signal spies could not show that.
    explicit TreeSignals(GraphTree &tree)
    {
        QObject::connect(&tree, &GraphTree::setHelp, [this](const QString &s) { events << "help " + s; });
        QObject::connect(&tree, &GraphTree::setParentNode, [this](const QString &s) { events << "node " + s; });
        // The pointer is kept besides the text, as the tests need to know which block became the
        // root and not just that one did.
        QObject::connect(&tree, &GraphTree::setRootBlock, [this](GraphModelBlock *b) {
            roots << b;
            events << "root";
        });
        // The colour comes as a reference the receiver could change; it is only read here and
        // written as red, green and blue, for example "color 255,204,204" when editing starts.
        QObject::connect(&tree, &GraphTree::setBackgroundColor,
                         [this](QColor &c) { events << QStringLiteral("color %1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); });
        // The sender is reduced to "tree" or "other", which is enough to see that the tree names
        // itself as the origin of a change.
        QObject::connect(&tree, &GraphTree::dataChanged, [this, &tree](QObject *s) {
            events << (s == &tree ? "dataChanged tree" : "dataChanged other");
        });
        QObject::connect(&tree, &GraphTree::enableUndoDelete, [this](QObject *s) {
            undoSenders << s;
            events << "undo";
        });
    }
    QStringList events;
    QList<GraphModelBlock *> roots;
    QList<QObject *> undoSenders;
};

} // namespace

// The block library tree on the two test catalogs (TreeA, TreeB), with the
// switches in a private settings file.
class TestGraphTree : public QObject
{
    Q_OBJECT

private:
    // Declared before the tree, so that even without cleanup() the tree would be destroyed first
    // and the model would outlive the entries built from it.
    std::unique_ptr<TreeProject> project;
    std::unique_ptr<GraphTree> tree;

    // Asked from the model at each call instead of being stored, so a test that calls create() on
    // the model does not go on with an old pointer.
    GraphModel *graph() const { return project->model->graphModel(); }
    GraphModelBlock *library() const { return project->model->libraryRootBlock(); }
    // Sets nothing but the name; the type is given when the definition is added to the library. In
    // a fresh project the first definition gets 10001 and the second 10002, since 10000 belongs to
    // the library itself, and the tests rely on these numbers. The tree shows the new block only
    // after rebuild().
    GraphModelBlock *addDefinition(const QString &name)
    {
        auto *definition = new GraphModelBlock;
        definition->text = name;
        graph()->addLibrary(definition);
        return definition;
    }
    void rebuild() { tree->slotSetModel(project->model.get()); }
    // The view makes its first entry current when it first gets the focus
    // (a closing menu gives it back); done before signals are recorded.
    void settle() { tree->setCurrentIndex(tree->libraryModel()->index(0, 0)); }
    QStringList outline() const { return TreeProject::outline(*tree); }

private slots:
    // The settings are redirected before anything else, because init() clears them for each test
    // and must not do so with a real configuration.
    void initTestCase()
    {
        TreeProject::isolateSettings();
        QVERIFY(loadDejaVuSans());
    }

    // Runs before each test function and each data row. The settings are cleared before project
    // and tree exist, so a switch set by an earlier row cannot influence them. The wait makes sure
    // the window is on screen, which the tests with positions and mouse events need.
    void init()
    {
        TreeProject::clearSettings();
        project.reset(new TreeProject);
        QVERIFY2(project->loaded(), qPrintable(project->host->errorMessages().join('\n')));
        tree.reset(new GraphTree);
        tree->resize(400, 600);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    }

    void cleanup()
    {
        // The tree goes first, while the blocks it refers to still exist. Setting the property to
        // an invalid variant removes it from the application, where it would otherwise stay for
        // the following tests.
        tree.reset();
        project.reset();
        qApp->setProperty("internalBlockList", QVariant());
        TreeProject::clearSettings();
    }

    // The default configuration: the hidden groups, FASTPWM, the old
    // controller blocks and PROG3 (no curve designer here) are left out;
    // COMM of both libraries is one group, titled by the first.
    void defaultTree()
    {
        addDefinition("Regler 2");
        rebuild();
        // The communication group shows how two catalogs are merged: 5002 to 5005 come from the
        // first, 5101 from the second, and all of them stand under the first catalog's title and
        // place. User blocks follow in a top entry of their own, starting with 10001.
        QCOMPARE(outline(), (QStringList{"Gerätebibliotheken+",
                                         "  Kommunikation A",
                                         "    MODA - Modbus A [5002]",
                                         "    PORT_SERIAL_X_C3 - RTU-Master 3 [5003]",
                                         "    PORT_SERIAL_X_C4 - RTU-Master 4 [5004]",
                                         "    LOGFILE - Logdatei [5005]",
                                         "    MODB - Modbus B [5101]",
                                         "  Regler",
                                         "    PIDA - PID-Regler [5009]",
                                         "  Programmgeber",
                                         "    PROGA - Programmgeber A [5011]",
                                         "  Werkzeuge",
                                         "    TOOLA - Werkzeug A [5013]",
                                         "    OFFA - Abschaltbar [5014]",
                                         "  Logik",
                                         "    ANDB - Und [5102]",
                                         "    ALOGDATA - Analoge Daten [5103]",
                                         "    DLOGDATA - Digitale Daten [5104]",
                                         "    OFFA2 - Intern [5105]",
                                         library()->text + " [10000]+",
                                         "  Regler 2 [10001]"}));
        QCOMPARE(tree->libraryModel()->columnCount(), 1);
        QVERIFY(tree->isHeaderHidden());
    }

    void englishTitles()
    {
        addDefinition("U");
        // The translators are installed before the tree is built, as the titles are turned into
        // text during the build.
        ProjectModel::installTranslator("en");
        GraphicsPane::installTranslator("en");
        rebuild();
        const QStringList lines = outline();
        // No answer is queued for the first two menus, they are only recorded. The third one, for
        // the parameter dialog, gets its entry chosen.
        DialogAnswerer answerer;
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, library()->text));
        // The dialog has no catalogue of its own: the editor's translates it.
        QString dialogTexts;
        answerer.queueDialog([&dialogTexts](QDialog *d) {
            auto *table = d->findChild<QTableView *>("tableView");
            // The header of column 3 is read as a sample of the texts inside the dialog, next to
            // its window title. A missing table gives an empty text instead of a crash.
            dialogTexts = d->windowTitle() + "|" + (table ? table->model()->headerData(3, Qt::Horizontal).toString() : "");
            return int(QDialog::Rejected);
        });
        answerer.queueMenuEntry("Edit Parameter");
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        // German is restored before the first check. A failing check leaves the function at once,
        // and the tests after it would then run with English texts.
        ProjectModel::installTranslator("de");
        QoxTranslator::install("GraphicsPane", "de", QoxTranslator::RemoveCatalogue);
        QCOMPARE(lines.first(), QString("Device Libraries+"));
        QVERIFY2(lines.contains("  Communication A"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("    MODA - Modbus A [5002]"));
        // Only the first two menus are compared; a third was recorded when the parameter dialog
        // was opened.
        QCOMPARE(answerer.menus().mid(0, 2),
                 (QList<QStringList>{{"Rename", "Remove", "Edit", "Edit Parameter"}, {"Add block"}}));
        QCOMPARE(dialogTexts, QString("Edit Parameter|Value"));
    }

    void switches_data()
    {
        QTest::addColumn<QStringList>("settings"); // key=value in Functionality
        QTest::addColumn<QString>("internal");     // the application's internalBlockList
        QTest::addColumn<QStringList>("gone");     // leaves of the default tree no longer shown
        QTest::addColumn<QStringList>("added");    // leaves shown besides the default tree

        QTest::newRow("default") << QStringList{} << QString() << QStringList{} << QStringList{};
        // The rows spell their values differently on purpose of coverage: false, 0 and no switch
        // off, while yes, 1 and true switch on.
        QTest::newRow("EnableContr off") << QStringList{"EnableContr=false"} << QString()
                                         << QStringList{"Regler", "PIDA"} << QStringList{};
        QTest::newRow("EnableProfiler off") << QStringList{"EnableProfiler=0"} << QString()
                                            << QStringList{"Programmgeber", "PROGA"} << QStringList{};
        QTest::newRow("EnableOldContr on") << QStringList{"EnableOldContr=yes"} << QString() << QStringList{}
                                           << QStringList{"CONTRS", "PLANT"};
        // The old controllers need both switches. With the controllers off, CONTRS and PLANT stay
        // away although their own switch is on, so nothing is added.
        QTest::newRow("old controllers, controllers off")
            << QStringList{"EnableOldContr=yes", "EnableContr=no"} << QString()
            << QStringList{"Regler", "PIDA"} << QStringList{};
        QTest::newRow("EnableValueRecorder off") << QStringList{"EnableValueRecorder=false"} << QString()
                                                 << QStringList{"LOGFILE", "ALOGDATA", "DLOGDATA"} << QStringList{};
        // The block name in the key is case-sensitive: "DisableBlockmoda" does not match MODA, so
        // only MODB disappears.
        QTest::newRow("DisableBlock") << QStringList{"DisableBlockMODB=true", "DisableBlockmoda=true"} << QString()
                                      << QStringList{"MODB"} << QStringList{};
        // Setting the switch to false does not bring FASTPWM back, because that block is hidden
        // whatever its own switch says.
        QTest::newRow("DisableBlock of an always hidden block") << QStringList{"DisableBlockFASTPWM=false"}
                                                                << QString() << QStringList{} << QStringList{};
        // The list is compared in upper case, so "offa" and "Offa2" hide OFFA and OFFA2. The empty
        // part between the two commas and the unknown "x" hide nothing.
        QTest::newRow("internal list, upper-cased") << QStringList{} << "offa,Offa2,,x" << QStringList{"OFFA", "OFFA2"}
                                                    << QStringList{};
        // Both blocks are on the internal list, but EnableBlockOFFA2 lifts the second one out of
        // it, so just OFFA is missing.
        QTest::newRow("internal list, one enabled") << QStringList{"EnableBlockOFFA2=1"} << "OFFA,OFFA2"
                                                    << QStringList{"OFFA"} << QStringList{};
        // EnableBlock works only against the internal list. It does not overrule the fixed hiding
        // of FASTPWM.
        QTest::newRow("EnableBlock outside the internal list") << QStringList{"EnableBlockFASTPWM=true"}
                                                               << QString() << QStringList{} << QStringList{};
        QTest::newRow("switch off in ZEB.conf form") << QStringList{"EnableContr=0"} << QString()
                                                     << QStringList{"Regler", "PIDA"} << QStringList{};
    }

    // The expected names are derived from the default tree and not written out in each row, so a
    // change to the test catalogs does not touch the rows. Both lists are sorted before the
    // comparison; the order of entries is left to the outline tests.
    void switches()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, internal);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, added);
        rebuild();
        QStringList expected = TreeProject::names(*tree);
        // A name has to be found exactly once in the default tree. A misspelt name, or one that
        // was not shown anyway, fails here instead of making the row pass without testing
        // anything.
        for (const QString &name : gone)
            QVERIFY2(expected.removeAll(name) == 1, qPrintable(name));
        expected += added;
        expected.sort();

        // Split at the first "=": the part before it is the key, and everything after it is the
        // value, even if it contains another "=".
        for (const QString &setting : settings)
            TreeProject::setSwitch(setting.section('=', 0, 0), setting.section('=', 1));
        // A null text means that the row does not use the list, and the property then stays unset.
        // An empty but non-null text would be set.
        if (!internal.isNull())
            qApp->setProperty("internalBlockList", internal);
        // The switches take effect when the tree is built, so the change shows only after this
        // call.
        rebuild();
        QStringList shown = TreeProject::names(*tree);
        shown.sort();
        QCOMPARE(shown, expected);
    }

    // Library lists as the plug-ins could give them.
    void lines_data()
    {
        QTest::addColumn<QList<QStringList>>("libraries");
        QTest::addColumn<QStringList>("expected");

        // The number of fields decides what a line is. Two fields open a group (key and title),
        // three make a block (type, name and text), and END closes the group. The head line
        // "LIB|BlocksComm||" and "2|B|b|x" have four fields and are dropped, which leaves one
        // group with one block.
        QTest::newRow("head line and long lines ignored")
            << QList<QStringList>{{"LIB|BlocksComm||", "G|Gruppe", "1|A|a", "2|B|b|x", "END"}}
            << QStringList{"Gerätebibliotheken+", "  Gruppe", "    A - a [1]"};
        // A block met while no group is open goes directly under the library title. Once "G|g" is
        // open, the next block lands inside that group.
        QTest::newRow("blocks before any group")
            << QList<QStringList>{{"1|A|a", "G|g", "2|B|b", "END"}}
            << QStringList{"Gerätebibliotheken+", "  A - a [1]", "  g", "    B - b [2]"};
        // A block without a name meets the empty text of the internal list.
        QTest::newRow("empty fields kept") << QList<QStringList>{{"|", "3||", "4|N|", "END"}}
                                           << QStringList{"Gerätebibliotheken+", "  ", "    N -  [4]"};
        // END closes just the innermost group. The first END leaves "h", so B is added to "g" and
        // not to the top.
        QTest::newRow("nested groups") << QList<QStringList>{{"G|g", "H|h", "1|A|a", "END", "2|B|b", "END"}}
                                       << QStringList{"Gerätebibliotheken+", "  g", "    h", "      A - a [1]",
                                                      "    B - b [2]"};
        // The groups are joined by their key COMM. The second title "Zweit" is dropped, and B goes
        // behind A in the group that already exists.
        QTest::newRow("one group for a key in two libraries")
            << QList<QStringList>{{"COMM|Erst", "1|A|a", "END"}, {"LIB|X||", "COMM|Zweit", "2|B|b", "END"}}
            << QStringList{"Gerätebibliotheken+", "  Erst", "    A - a [1]", "    B - b [2]"};
        // The parent to return to depends on the nesting of the lines, not on where the group sits
        // in the tree. A goes to the first "g", but the END after it leads back to "h", so B ends
        // up there. The title "g2" is not used.
        QTest::newRow("a key again inside another group continues the first")
            << QList<QStringList>{{"G|g", "END", "H|h", "G|g2", "1|A|a", "END", "2|B|b", "END"}}
            << QStringList{"Gerätebibliotheken+", "  g", "    A - a [1]", "  h", "    B - b [2]"};
        // The keys SYSTEM and HIDDEN suppress a group with its blocks; the titles "s" and "h" play
        // no part in that.
        QTest::newRow("system and hidden groups")
            << QList<QStringList>{{"SYSTEM|s", "1|A|a", "END", "HIDDEN|h", "2|B|b", "END", "G|g", "3|C|c", "END"}}
            << QStringList{"Gerätebibliotheken+", "  g", "    C - c [3]"};
        // Groups have to be counted while skipping. The first END closes only the inner group, so
        // Y is still hidden, and the second one ends the skipping before "G|g" opens.
        QTest::newRow("nested group in a hidden group stays hidden")
            << QList<QStringList>{{"HIDDEN|h", "IN|inner", "1|X|x", "END", "2|Y|y", "END", "G|g", "3|Z|z", "END"}}
            << QStringList{"Gerätebibliotheken+", "  g", "    Z - z [3]"};
        // The hidden group is still open at the end of the first list. Y in the second list is
        // therefore skipped too, until the END there closes the group and Z is shown at the top.
        QTest::newRow("skipping carries over to the next library")
            << QList<QStringList>{{"HIDDEN|h", "1|X|x"}, {"2|Y|y", "END", "3|Z|z"}}
            << QStringList{"Gerätebibliotheken+", "  Z - z [3]"};
        // The name is compared exactly as written, so "fastpwm" in lower case is an ordinary block
        // and stays visible.
        QTest::newRow("FASTPWM in any group") << QList<QStringList>{{"G|g", "1|FASTPWM|f", "2|fastpwm|f", "END"}}
                                              << QStringList{"Gerätebibliotheken+", "  g", "    fastpwm - f [2]"};
        // Damaged lines: only types of library blocks make entries.
        QTest::newRow("damaged types")
            << QList<QStringList>{{"x|A|a", "0|B|b", "-3|C|c", "10000|D|d", "10001|E|e", "99999999999|F|f",
                                   "1.5|G|g", " 7|H|h", "9999|I|i", "1|J|j", "|K|k"}}
            << QStringList{"Gerätebibliotheken+", "  D - d [10000]", "  H - h [7]", "  I - i [9999]", "  J - j [1]"};
        // END with no open group is ignored. The tree must not climb above the library title, so
        // the group after it still stands at its usual level.
        QTest::newRow("stray end lines")
            << QList<QStringList>{{"END", "END", "G|g", "1|A|a", "END"}}
            << QStringList{"Gerätebibliotheken+", "  g", "    A - a [1]"};
        // Unreadable characters do not matter as long as the field count fits: the line has two
        // fields and so opens a group whose title is "t" with a control character behind it.
        QTest::newRow("binary junk") << QList<QStringList>{{QString::fromLatin1("\x01\xff|t\x02"), "END", "END"}}
                                     << QStringList{"Gerätebibliotheken+", QString::fromLatin1("  t\x02")};
        // The title entry is made even when there is nothing to put under it.
        QTest::newRow("no libraries") << QList<QStringList>{} << QStringList{"Gerätebibliotheken+"};
    }

    void lines()
    {
        QFETCH(QList<QStringList>, libraries);
        QFETCH(QStringList, expected);
        // The lists are fed to addChilds() directly, without catalogs. The model is emptied first,
        // so the outline holds nothing but what these lists produce.
        tree->libraryModel()->clear();
        tree->addChilds(tree->libraryModel()->invisibleRootItem(), libraries);
        QCOMPARE(outline().join('\n'), expected.join('\n'));
    }

    void disableBlockHidesItInEveryGroup()
    {
        TreeProject::setSwitch("DisableBlockDUP", "true");
        // The model is set after the switch, so that the build reads it. The entries of that build
        // are then thrown away and replaced by hand-made lists in which DUP occurs in two groups.
        tree->slotSetModel(project->model.get());
        tree->libraryModel()->clear();
        tree->addChilds(tree->libraryModel()->invisibleRootItem(),
                        {{"G|g", "1|DUP|d", "2|KEEP|k", "END"}, {"H|h", "1|DUP|d", "END"}});
        // Group "h" loses its one block and is still shown, so hiding a block does not remove an
        // emptied group.
        QCOMPARE(outline(), (QStringList{"Gerätebibliotheken+", "  g", "    KEEP - k [2]", "  h"}));
    }

    void noModelNoEntries()
    {
        // A null model is allowed and leaves the tree without any row, not even the title of the
        // device libraries.
        tree->slotSetModel(nullptr);
        QCOMPARE(tree->libraryModel()->rowCount(), 0);
        // Without a simulation host the device libraries are empty.
        ProjectModel bare(static_cast<Simulation *>(nullptr));
        bare.create();
        tree->slotSetModel(&bare);
        QCOMPARE(TreeProject::outline(*tree),
                 (QStringList{"Gerätebibliotheken+", bare.libraryRootBlock()->text + " [10000]+"}));
        // The bare model is a local and ends with this function, whereas the tree lives until
        // cleanup(). It has to let go of the model before that.
        tree->slotSetModel(nullptr);
    }

    void userLibraryOnlyWithTheFlag()
    {
        addDefinition("U");
        project->model->setUserLibraryEnabled(false);
        rebuild();
        // One row is left, the device libraries. The definition exists in the project, but its
        // type cannot be selected since it has no entry.
        QCOMPARE(tree->libraryModel()->rowCount(), 1);
        tree->selectBlock(10001);
        QVERIFY(!tree->currentIndex().isValid());
        QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
    }

    void selectBlockSearchesDirectChildren()
    {
        addDefinition("U1");
        addDefinition("U2");
        rebuild();
        // 10002 is the second definition added. Exactly one entry may be selected afterwards, the
        // one that is also current.
        tree->selectBlock(10002);
        QCOMPARE(tree->currentIndex().data().toString(), QString("U2"));
        QCOMPARE(tree->selectionModel()->selectedIndexes().size(), 1);
        // Blocks inside a device library group are not found.
        tree->selectBlock(5002);
        // An unsuccessful search clears the old selection instead of leaving "U2" marked.
        QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
        tree->libraryModel()->clear();
        // TOP stands before any group and is thus a direct child of the title entry, where the
        // search looks. This shows that device blocks are found too if they are not inside a
        // group.
        tree->addChilds(tree->libraryModel()->invisibleRootItem(), {{"7|TOP|t", "G|g", "8|IN|i", "END"}});
        tree->selectBlock(7);
        QCOMPARE(tree->currentIndex().data().toString(), QString("TOP - t"));
    }

    void currentEntryAndPress()
    {
        rebuild();
        TreeSignals s(*tree);
        const QModelIndex moda = TreeProject::find(*tree, "MODA");
        tree->setCurrentIndex(moda);
        // A new current entry sends its type twice, first for the node and then for the help.
        QCOMPARE(s.events.join(" | "), (QStringList{"node 5002", "help 5002"}.join(" | ")));
        s.events.clear();
        tree->setCurrentIndex(TreeProject::find(*tree, "Regler"));
        // A group has no block type, so both signals are still sent but with an empty text.
        // Receivers can use that to clear what they show.
        QCOMPARE(s.events.join(" | "), (QStringList{"node ", "help "}.join(" | ")));

        // A press sends the entry's type to the help view and arms the drag.
        s.events.clear();
        // An entry in a collapsed group has no rectangle, and the press would miss it. The check
        // on the empty rectangle catches that case.
        tree->expand(moda.parent());
        const QRect at = tree->visualRect(moda);
        QVERIFY(!at.isEmpty());
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        QCOMPARE(tree->pressedBlockType(), 5002);
        // The press first makes MODA current again, which sends node and help, and then sends the
        // help once more by itself. That is why "help 5002" comes twice.
        QCOMPARE(s.events.join(" | "), (QStringList{"node 5002", "help 5002", "help 5002"}.join(" | ")));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        s.events.clear();
        // The point lies near the lower edge of the 400 by 600 window, below the last row. A press
        // there must reset the type to 0, so that no drag starts with the block pressed before.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 590));
        QCOMPARE(tree->pressedBlockType(), 0);
        QVERIFY(!s.events.contains("help 5002"));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 590));
        // The drag text is a fixed identifier, a "#" and the block type in decimal.
        QCOMPARE(GraphTree::dragText(5002), QString("{234BBC85-6F7F-47E6-B97F-2D52BA04E12D}#5002"));
    }

    void menus_data()
    {
        // "selected" is the type the tree remembers for the entry under the cursor. It is set even
        // where no menu opens, as for MODA with 5002, and is 0 for entries without a type.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<int>("selected");

        // Only the library's own entry changes its menu with the editing state: it offers to add a
        // block, or while editing to end that. A user block offers the same four entries in both
        // states.
        QTest::newRow("user library") << "library" << false << QStringList{"Block hinzufügen"} << 10000;
        QTest::newRow("user library while editing") << "library" << true << QStringList{"Bearbeiten beenden"}
                                                    << 10000;
        QTest::newRow("user block") << "U" << false
                                    << QStringList{"Umbenennen", "Löschen", "Bearbeiten", "Parameter bearbeiten"}
                                    << 10001;
        QTest::newRow("user block while editing")
            << "U" << true << QStringList{"Umbenennen", "Löschen", "Bearbeiten", "Parameter bearbeiten"} << 10001;
        QTest::newRow("device block") << "MODA" << false << QStringList{} << 5002;
        QTest::newRow("group") << "Regler" << false << QStringList{} << 0;
        QTest::newRow("device libraries") << "Gerätebibliotheken" << false << QStringList{} << 0;
    }

    void menus()
    {
        QFETCH(QString, entry);
        QFETCH(bool, editing);
        QFETCH(QStringList, menu);
        QFETCH(int, selected);
        addDefinition("U");
        rebuild();
        // Editing is started through the menu like a user would do it, so the state is the one the
        // real command leaves behind.
        if (editing) {
            TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"), "Bearbeiten");
            QVERIFY(tree->isEditingLibrary());
        }
        const QModelIndex index =
            TreeProject::find(*tree, entry == "library" ? library()->text : entry);
        // Entries inside a group have to be unfolded first, otherwise there is no position to open
        // the menu at.
        tree->expand(index.parent());
        // Created only after the editing was started, so the menu used for that does not count in
        // the sizes checked below.
        DialogAnswerer answerer;
        TreeProject::contextMenu(*tree, index);
        QCOMPARE(answerer.menus().size(), menu.isEmpty() ? 0 : 1);
        if (!menu.isEmpty())
            QCOMPARE(answerer.menus().first(), menu);
        QCOMPARE(tree->selectedBlockType(), selected);
        // Nothing under the cursor: nothing happens, the type stays.
        TreeProject::contextMenuAt(*tree, QPoint(300, 590));
        QCOMPARE(tree->selectedBlockType(), selected);
        QCOMPARE(answerer.menus().size(), menu.isEmpty() ? 0 : 1);
    }

    void addUserBlock()
    {
        addDefinition("U");
        rebuild();
        // Makes the first entry current before recording starts; otherwise the focus coming back
        // from the menu could add node and help signals to the sequence.
        settle();
        TreeSignals s(*tree);
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, library()->text), "Block hinzufügen");
        // The library now holds "U" with 10001 and the new block with 10002. The latter has to be
        // known to the graph under its type and to carry an identifier of its own.
        QCOMPARE(library()->children.size(), 2);
        GraphModelBlock *added = library()->children.last();
        QCOMPARE(added->type, 10002);
        QVERIFY(!added->uuid.isNull());
        QCOMPARE(graph()->userBlock(10002), added);
        QVERIFY(tree->isEditingLibrary());
        QCOMPARE(tree->selectedBlockType(), 10002);
        QCOMPARE(tree->currentIndex().data().toString(), added->text);
        QCOMPARE(tree->currentIndex().data(TypeRole).toInt(), 10002);
        // Adding a block also starts editing it. Colour and new root come first, then the new
        // entry becomes current with node and help, the node is sent once more, and the change is
        // reported last, when everything is in place.
        QCOMPARE(s.events.join(" | "), (QStringList{"color 255,204,204", "root", "node 10002", "help 10002", "node 10002",
                                        "dataChanged tree"}.join(" | ")));
        QCOMPARE(s.roots, QList<GraphModelBlock *>{added});
        QCOMPARE(outline().last(), "  " + added->text + " [10002]");
    }

    void editAndEndEdit()
    {
        GraphModelBlock *u = addDefinition("U");
        rebuild();
        settle();
        TreeSignals s(*tree);
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"), "Bearbeiten");
        QVERIFY(tree->isEditingLibrary());
        // Starting to edit changes the background and the root, and does not count as a change of
        // the project: no dataChanged appears.
        QCOMPARE(s.events.join(" | "), (QStringList{"color 255,204,204", "root"}.join(" | ")));
        QCOMPARE(s.roots, QList<GraphModelBlock *>{u});
        s.events.clear();
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, library()->text), "Bearbeiten beenden");
        QVERIFY(!tree->isEditingLibrary());
        QCOMPARE(s.events.join(" | "), (QStringList{"color 255,255,204", "root"}.join(" | ")));
        // Ending the editing leads back to the root of the program, and the background returns to
        // 255,255,204.
        QCOMPARE(s.roots.last(), project->model->rootBlock());

        // A model change ends the editing and hands over the new root.
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"), "Bearbeiten");
        s.events.clear();
        s.roots.clear();
        // create() gives the model new contents while the tree is still editing, and rebuild()
        // then tells the tree about it.
        project->model->create();
        rebuild();
        QVERIFY(!tree->isEditingLibrary());
        // The root is sent twice: once for ending the editing and once for handing over the model.
        // The last one counts, and it has to be the new root, as the old one is gone.
        QCOMPARE(s.events.join(" | "), (QStringList{"color 255,255,204", "root", "root"}.join(" | ")));
        QCOMPARE(s.roots.last(), project->model->rootBlock());
    }

    // Two projects opened one after the other: the view's root is the live
    // one, so a limited block is counted in the project as it is now.
    void rootAfterTwoOpens()
    {
        QSignalSpy roots(tree.get(), &GraphTree::setRootBlock);
        for (int open = 0; open < 2; ++open) {
            // The model is taken away before create() replaces its blocks, so the tree holds no
            // entries for blocks that are being deleted.
            tree->slotSetModel(nullptr);
            project->model->create();
            tree->slotSetModel(project->model.get());
        }
        QVERIFY(!roots.isEmpty());
        // What matters is the last root sent, since a receiver keeps working with that one.
        QCOMPARE(roots.last().first().value<GraphModelBlock *>(), project->model->rootBlock());
    }

    void rename()
    {
        addDefinition("Dup");
        GraphModelBlock *u = addDefinition("U");
        rebuild();
        settle();
        TreeSignals s(*tree);
        DialogAnswerer answerer;
        // The typed name is trimmed to "Dup", which another block already has. Equal names are
        // accepted, because the blocks are told apart by their types 10001 and 10002.
        answerRename(answerer, "  Dup ");
        answerer.queueMenuEntry("Umbenennen");
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        // Waits with a running event loop until the name has changed, so the test does not depend
        // on the rename being finished when the menu event returns.
        QTRY_COMPARE(u->text, QString("Dup"));
        QCOMPARE(outline().mid(outline().size() - 2), (QStringList{"  Dup [10001]", "  Dup [10002]"}));
        QCOMPARE(s.events.join(" | "), QString("dataChanged tree"));

        // Cancelled: nothing changes.
        s.events.clear();
        answerer.queueDialog([](QDialog *d) {
            d->findChild<QLineEdit *>("lineEdit")->setText("Other");
            d->reject();
            return QDialog::Rejected;
        });
        answerer.queueMenuEntry("Umbenennen");
        // The type belongs to the search text here, because two entries are called "Dup" after the
        // first part.
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "Dup [10002]"));
        QCOMPARE(u->text, QString("Dup"));
        QVERIFY(s.events.isEmpty());
    }

    // "Parameter bearbeiten" opens the dialog on the definition; only an
    // accepted dialog changes the project.
    void editParameter_data()
    {
        // "result" is the code the dialog ends with; "events" is the joined signal list, where an
        // empty text means that no signal at all is expected.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("events");
        QTest::newRow("accepted") << int(QDialog::Accepted) << "dataChanged tree";
        QTest::newRow("cancelled") << int(QDialog::Rejected) << "";
    }
    void editParameter()
    {
        QFETCH(int, result);
        QFETCH(QString, events);
        GraphModelBlock *u = addDefinition("U");
        // The definition gets a page inside, so the first row of the dialog's tree shows whether
        // it starts at the definition "U" or at something below it.
        addTestBlock(*project->model, u, 10000, "inside");
        rebuild();
        settle();
        TreeSignals s(*tree);
        DialogAnswerer answerer;
        QString shown;
        // Everything to be checked is copied into a text while the dialog exists, as it cannot be
        // asked after it has closed.
        answerer.queueDialog([&shown, result](QDialog *d) {
            auto *source = d->findChild<QTreeView *>("treeView");
            shown = d->objectName() + "|" + d->windowTitle() + "|" +
                    (source ? source->model()->index(0, 0).data().toString() : "<no tree>");
            return result;
        });
        answerer.queueMenuEntry("Parameter bearbeiten");
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        QCOMPARE(shown, QString("DialogParameterSelect|Parameter bearbeiten|U"));
        QCOMPARE(s.events.join(" | "), events);
    }

    void deleteUserBlock_data()
    {
        QTest::addColumn<QString>("use");      // where the user block is placed
        QTest::addColumn<int>("answer");       // the question's answer
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("boxes");

        // A message box is recorded as title and text joined by "|". A refusal is plain
        // information, while the question is asked only for a block that is not used.
        const QString refused = "Fehler|Der Block kann nicht gelöscht werden, weil er noch verwendet wird.";
        const QString asked = "Löschen|Soll der Block wirklich gelöscht werden?";
        QTest::newRow("unused, yes") << "" << int(QMessageBox::Yes) << true << QStringList{asked};
        QTest::newRow("unused, no") << "" << int(QMessageBox::No) << false << QStringList{asked};
        QTest::newRow("unused, closed") << "" << int(QMessageBox::Cancel) << false << QStringList{asked};
        QTest::newRow("in the program") << "program" << int(QMessageBox::Yes) << false << QStringList{refused};
        QTest::newRow("on a structure page") << "page" << int(QMessageBox::Yes) << false << QStringList{refused};
        QTest::newRow("in another user block") << "library" << int(QMessageBox::Yes) << false
                                               << QStringList{refused};
        QTest::newRow("in the program, shown resolved") << "resolved" << int(QMessageBox::Yes) << false
                                                        << QStringList{refused};
    }

    void deleteUserBlock()
    {
        QFETCH(QString, use);
        QFETCH(int, answer);
        QFETCH(bool, removed);
        QFETCH(QStringList, boxes);
        // "Other" is added first and takes 10001, so "U" is 10002 in all rows, the number looked
        // up further down.
        GraphModelBlock *other = addDefinition("Other");
        GraphModelBlock *u = addDefinition("U");
        GraphModelBlock *root = project->model->rootBlock();
        if (use == "program" || use == "resolved")
            addTestBlock(*project->model, root, u->type, "instance");
        else if (use == "page")
            addTestBlock(*project->model, addTestBlock(*project->model, root, 10000, "page"), u->type, "instance");
        else if (use == "library")
            addTestBlock(*project->model, other, u->type, "inside");
        // Resolving the macros takes the instance out of the root's children, as the count of 0
        // confirms. The block is still in use, so a check that merely counted children would
        // wrongly allow the delete.
        if (use == "resolved") {
            graph()->resolveMacros(true);
            QCOMPARE(root->countChildsByType(u->type), 0);
        }
        // The user's earlier undo step: a marker block, then taken away.
        GraphModelBlock *marker = addTestBlock(*project->model, root, 135, "marker");
        // The snapshot is taken while the marker exists and the marker is removed afterwards.
        // Loading the snapshot later brings the marker back only if nothing has overwritten it in
        // between.
        graph()->saveTemp();
        root->removeBlock(marker);
        rebuild();
        // The block is being edited when it is deleted. This shows both sides: a delete has to end
        // the editing, and a refused or declined one has to leave it alone.
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"), "Bearbeiten");

        TreeSignals s(*tree);
        DialogAnswerer answerer;
        answerer.queueButton(QMessageBox::StandardButton(answer));
        answerer.queueMenuEntry("Löschen");
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        // Waits for the recorded boxes, since the question need not have been answered yet when
        // the menu event returns.
        QTRY_COMPARE(answerer.boxes(), boxes);
        // The question offers Yes and No with No as the default, so pressing Enter by habit
        // deletes nothing. A refusal has just an Ok button.
        QCOMPARE(answerer.boxButtons().first().first,
                 use.isEmpty() ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::StandardButtons(QMessageBox::Ok));
        if (use.isEmpty())
            QCOMPARE(answerer.boxDefaults().first(), QMessageBox::No);
        // Compares two truth values: the lookup finds nothing exactly when the row expects a
        // removal.
        QCOMPARE(graph()->userBlock(10002) == nullptr, removed);
        // After a removal "u" may only be compared as a pointer like here, not read, as the block
        // may no longer exist.
        QCOMPARE(library()->children.contains(u), !removed);
        if (removed) {
            // Editing ends first, so the views have left the block before the change is reported.
            // The offer to undo comes last and names the graph as its sender.
            QCOMPARE(s.events.join(" | "), (QStringList{"color 255,255,204", "root", "dataChanged tree", "undo"}.join(" | ")));
            QCOMPARE(s.undoSenders, QList<QObject *>{graph()});
            QVERIFY(!tree->isEditingLibrary());
            QVERIFY(!outline().contains("  U [10002]"));
            // The snapshot is of the project before the delete.
            QVERIFY(graph()->loadTemp());
            // Looked up by type, because loading the snapshot restores the block as part of the
            // saved project and the old pointer means nothing any more.
            QVERIFY(graph()->userBlock(10002));
            return;
        }
        QVERIFY(s.events.isEmpty());
        QVERIFY(tree->isEditingLibrary());
        QVERIFY(outline().contains("  U [10002]"));
        // The undo step the user had is still there.
        if (use == "resolved")
            graph()->resolveMacros(false);
        // The snapshot must still be the one with the marker. Had the refused delete saved its
        // own, the marker would be missing, as it was already removed by then.
        QVERIFY(graph()->loadTemp());
        bool found = false;
        // Found by its text and not by the old pointer, since the marker in the loaded project is
        // not the block that was removed.
        for (GraphModelBlock *b : project->model->rootBlock()->children)
            found = found || b->text == "marker";
        QVERIFY(found);
    }

    // The page tree's "Bearbeiten beenden" ends the editing here.
    void pageTreeEndsTheEditing()
    {
        GraphModelBlock *u = addDefinition("U");
        rebuild();
        GraphStructure structure;
        // The page tree knows the library tree through this pointer; its menu entry for ending the
        // edit takes effect over there. The way back, from the library tree to the page tree, is
        // the connection made below.
        structure.libraryTree = tree.get();
        structure.setContextMenuPolicy(Qt::DefaultContextMenu);
        structure.resize(300, 300);
        structure.show();
        QVERIFY(QTest::qWaitForWindowExposed(&structure));
        structure.slotSetModel(project->model.get());
        QObject::connect(tree.get(), &GraphTree::setRootBlock, &structure, &GraphStructure::slotSetRootBlock);
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"), "Bearbeiten");
        QVERIFY(tree->isEditingLibrary());
        // Taken after the editing has started, when the definition has become the top entry of the
        // page tree.
        const QModelIndex top = structure.structureModel()->index(0, 0);
        QCOMPARE(top.data().toString(), u->text);
        DialogAnswerer answerer;
        answerer.queueMenuEntry("Bearbeiten beenden");
        const QPoint at = structure.visualRect(top).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, structure.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(structure.viewport(), &event);
        QCOMPARE(answerer.menus(), QList<QStringList>{(QStringList{"Parameter bearbeiten", "Bearbeiten beenden"})});
        QVERIFY(!tree->isEditingLibrary());
        // The top entry is fetched anew, as ending the editing has rebuilt the page tree around
        // the program's root.
        QCOMPARE(structure.structureModel()->index(0, 0).data().toString(), project->model->rootBlock()->text);
        // Releases the model before this local tree is destroyed at the end of the function.
        structure.slotSetModel(nullptr);
    }

    void hiddenTreeIsNotRebuilt()
    {
        rebuild();
        // Row 0 holds the device libraries and row 1 the user library, whose number of children
        // tells whether a rebuild took place.
        const int rows = tree->libraryModel()->item(1)->rowCount();
        addDefinition("Later");
        auto *app = static_cast<StandInApp *>(qApp);
        tree->hide();
        // A null sender means that somebody else changed the project. The hidden tree still
        // ignores it and keeps its old count.
        emit app->updateView(nullptr);
        QCOMPARE(tree->libraryModel()->item(1)->rowCount(), rows);
        tree->show();
        // Showing the tree did not catch up on the missed update, and an update sent in the tree's
        // own name is skipped as well. The count grows only with the next one, which has another
        // sender.
        emit app->updateView(tree.get());
        QCOMPARE(tree->libraryModel()->item(1)->rowCount(), rows);
        emit app->updateView(app);
        QCOMPARE(tree->libraryModel()->item(1)->rowCount(), rows + 1);
        // Every build starts with the groups collapsed.
        tree->expand(TreeProject::find(*tree, "Regler"));
        // The rebuild folds "Regler" again, but the title entry of the device libraries is opened
        // by each build.
        emit app->updateView(nullptr);
        QVERIFY(!tree->isExpanded(TreeProject::find(*tree, "Regler")));
        QVERIFY(tree->isExpanded(tree->libraryModel()->index(0, 0)));
    }

    void itemModelPassesTheTester()
    {
        // Attached before the first build, so it watches each insertion and removal from the
        // start. A broken rule of the item model is reported as a failure of this test.
        QAbstractItemModelTester tester(tree->libraryModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        rebuild();
        addDefinition("U");
        emit static_cast<StandInApp *>(qApp)->updateView(nullptr);
        // Runs through building, updating, adding, deleting and emptying, so that the model is
        // changed in different ways under the tester's eyes.
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, library()->text), "Block hinzufügen");
        DialogAnswerer answerer;
        answerer.queueButton(QMessageBox::Yes);
        answerer.queueMenuEntry("Löschen");
        TreeProject::contextMenu(*tree, TreeProject::find(*tree, "U"));
        // Waits until the definition is gone, so the model is not taken away in the middle of the
        // delete.
        QTRY_VERIFY(!graph()->userBlock(10001));
        tree->slotSetModel(nullptr);
        QCOMPARE(tree->libraryModel()->rowCount(), 0);
        rebuild();
    }

    // sqlite3 on the loaded core catalogs: the tree shows exactly the block
    // nodes of their library tables, less the groups HIDDEN and SYSTEM and
    // the blocks FASTPWM, CONTRS and PLANT (and PROG3 without the curve
    // designer, which is not installed here).
    void coreCatalogsAgainstSqlite()
    {
        // An empty path means the program was not found, and the test fails instead of passing
        // without a comparison.
        const QString sqlite = ZebTest::requireProgram("sqlite3");
        QVERIFY(!sqlite.isEmpty());
        // Declared before the model that uses it, so it is destroyed after it.
        Simulation host;
        // The number of loaded libraries has to equal the number asked for; otherwise both sides
        // of the comparison would shrink together and still agree.
        QCOMPARE(host.loadTextLibraries(coreCatalogLibraries(), QStringLiteral(ZEB_PLUGIN_DIR)),
                 coreCatalogLibraries().size());
        ProjectModel model(&host);
        model.create();
        tree->slotSetModel(&model);
        QStringList shown = TreeProject::leaves(*tree, tree->libraryModel()->index(0, 0));
        shown.sort();

        QTemporaryDir dir;
        QStringList expected;
        for (int d = 0; d < host.databaseCount(); ++d) {
            // Each database is written to a numbered file such as "0.sqlite", since sqlite3 reads
            // files. The file is closed before the query, so that all data has left the buffer.
            const QString file = dir.filePath(QStringLiteral("%1.sqlite").arg(d));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(host.database(d));
            out.close();
            QProcess query;
            // The arguments go to the program as a list and through no shell, so the bars and
            // quotes in the statement need no escaping. The result has one "type|name" line per
            // block, the form leaves() gives for the tree. A row whose Parent is NULL does not
            // pass the NOT IN condition and is left out too.
            query.start(sqlite, {file, "SELECT FunctionblockType || '|' || Functionblock FROM TableLibrary"
                                       " WHERE Name IS NULL AND Parent NOT IN ('HIDDEN', 'SYSTEM')"
                                       " AND Functionblock NOT IN ('FASTPWM', 'CONTRS', 'PLANT', 'PROG3')"});
            QVERIFY(query.waitForFinished(30000));
            QCOMPARE(query.exitCode(), 0);
            // The output ends with a line break, which gives an empty last piece; it is skipped.
            // Trimming also removes a carriage return.
            for (const QByteArray &line : query.readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    expected << QString::fromUtf8(line.trimmed());
        }
        expected.sort();
        // Two empty lists would be equal, so a minimum size makes sure that the query really
        // delivered blocks.
        QVERIFY(expected.size() > 100);
        QCOMPARE(shown, expected);
        // The model and its host are locals of this function, while the tree lives on until
        // cleanup(), so it has to release them here.
        tree->slotSetModel(nullptr);
    }

    // The two switches that only ever hide live for the whole process: a
    // child of its own checks them.
    void switchesThatStay() { QVERIFY(TreeProject::runChild("TestGraphTreeStickySwitches")); }
};

// Runs only in the child that TestGraphTree starts.
class TestGraphTreeStickySwitches : public QObject
{
    Q_OBJECT

private slots:
    // Goes through on, off and on again in one process. The entries are there at first, disappear
    // with the switches off, and do not come back when these are on again, not even in a second
    // tree. The order matters: after the off step the first state cannot be reached any more in
    // this process.
    void curveDesignerAndRtuMaster()
    {
        // This process is a new one, so the settings have to be redirected again before they are
        // cleared or written.
        TreeProject::isolateSettings();
        TreeProject::clearSettings();
        // A curve designer installed, as its uninstall entry says.
        QTemporaryDir installed;
        // An empty file with the program's name in the stored install folder is enough for the
        // tree to take the curve designer as installed.
        QFile program(installed.filePath("ZEB-CurveDesigner"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        TreeProject::setValue("CurveDesigner", "InstallLocation", installed.path());
        TreeProject project;
        QVERIFY(project.loaded());
        GraphTree tree;
        tree.slotSetModel(project.model.get());
        // Without this check the later absence of the entries would prove nothing, as they might
        // have been missing from the beginning.
        QVERIFY(TreeProject::names(tree).contains("PROG3"));
        QVERIFY(TreeProject::names(tree).contains("PORT_SERIAL_X_C3"));

        TreeProject::setSwitch("EnableCurveDesigner", "false");
        // This one switch hides both RTU master entries, PORT_SERIAL_X_C3 and PORT_SERIAL_X_C4.
        TreeProject::setSwitch("EnableRtuMaster", "false");
        tree.slotSetModel(project.model.get());
        QStringList names = TreeProject::names(tree);
        QVERIFY(!names.contains("PROG3"));
        QVERIFY(!names.contains("PORT_SERIAL_X_C3"));
        QVERIFY(!names.contains("PORT_SERIAL_X_C4"));

        // Both switches are on again and the tree is rebuilt, but the blocks stay hidden: the off
        // state is remembered by the process and not by the settings.
        TreeProject::setSwitch("EnableCurveDesigner", "true");
        TreeProject::setSwitch("EnableRtuMaster", "true");
        tree.slotSetModel(project.model.get());
        names = TreeProject::names(tree);
        QVERIFY(!names.contains("PROG3"));
        QVERIFY(!names.contains("PORT_SERIAL_X_C4"));
        // A second tree in the same program shows the same.
        GraphTree second;
        second.slotSetModel(project.model.get());
        QCOMPARE(TreeProject::names(second), names);
    }
};

ZEB_TEST_CLASS(TestGraphTree)
ZEB_NAMED_TEST_CLASS(TestGraphTreeStickySwitches)
#include "tst_graphtree.moc"
