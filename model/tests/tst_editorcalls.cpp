/*
 * Runs ProjectModel through the calls its tables and dialogs need, with no editor window: value
 * lines, key lookup, the block list, the download to a device and the simulation pointer handed to
 * blocks. A test builds its own model, installs the test catalogue before create() or read(), and
 * then adds blocks by type number. The expected lines, slots and rows come from that catalogue, so
 * a change to its types 135 or 909 changes the results here. Most models run with a null
 * simulation; the last test passes a real host and follows its pointer through paste, library and
 * file.
 */
#include "zebtest.h"

#include "modelbuilder.h"
#include "parameterdownload.h"
#include "simulation.h"
#include "testcatalog.h"
#include "testdevicelink.h"

#include <QDataStream>
#include <QDir>
#include <QStandardItemModel>

namespace {

// Joins byte pairs, high byte first, so that a record can be compared as numbers: the bytes 0x40
// 0x20 give 0x4020. The loop condition drops an odd last byte.
QList<quint16> wordsOf(const QByteArray &data)
{
    QList<quint16> words;
    // Going through quint8 matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and spoil the upper half of the word.
    for (int i = 0; i + 1 < data.size(); i += 2)
        words.append(quint16(quint8(data.at(i)) << 8 | quint8(data.at(i + 1))));
    return words;
}


} // namespace

// The project-model calls behind the parameter table and its dialogs.
class TestEditorCalls : public QObject
{
    Q_OBJECT

private slots:
    void valueLines()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        // Fields are split by semicolons: the key comes first, the third field holds the reference
        // with its prefix (h in place of a reference for the header), the fourth the data type and
        // the last the text.
        QCOMPARE(model.parameterList(135, false),
                 (QStringList{"head;Wert;h;header;;Wert", "value;;p#value;float;;Wert", "mode;;p#mode;enum;;Modus"}));
        // The flag does not change the lines.
        QCOMPARE(model.parameterList(135, true), model.parameterList(135, false));
        // Signals carry the prefix s# where parameters carry p#, so one key string tells which of
        // the two lists it belongs to.
        QCOMPARE(model.signalList(909, true), QStringList{"value;;s#value;float;;Wert"});
        QCOMPARE(model.signalList(909, false), model.signalList(909, true));
        QVERIFY(model.signalList(135, true).isEmpty());
        QVERIFY(model.parameterList(909, false).isEmpty());
        // User blocks, pages and unknown types have no lines.
        const int user = model.graphModel()->addLibrary(new GraphModelBlock);
        // The user block now holds a block that has parameters, but its userParameterList is
        // empty. Content alone gives the type no lines.
        addTestBlock(model, model.libraryRootBlock()->children.first(), 135, "inner");
        for (int type : {user, 10000, 4711, 0, -1}) {
            QVERIFY2(model.parameterList(type, false).isEmpty(), qPrintable(QString::number(type)));
            QVERIFY2(model.signalList(type, true).isEmpty(), qPrintable(QString::number(type)));
        }
    }

    void parameterIndex_data()
    {
        // The index column is the expected row, or -1 for no match. The p# prefix looks among
        // parameters and s# among signals, so the right name with the wrong prefix must miss. A
        // bare name is found among the parameters.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::newRow("p# key") << 135 << "p#mode" << 2;
        QTest::newRow("plain key") << 135 << "value" << 1;
        QTest::newRow("header key") << 135 << "p#head" << 0;
        QTest::newRow("s# key of a parameter") << 135 << "s#value" << -1;
        QTest::newRow("s# key") << 909 << "s#value" << 0;
        QTest::newRow("p# key of a signal") << 909 << "p#value" << -1;
        QTest::newRow("empty choice") << 135 << "---" << -1;
        QTest::newRow("empty choice line") << 135 << "e#---" << -1;
        QTest::newRow("other prefix") << 135 << "x#value" << -1;
        QTest::newRow("prefix only") << 135 << "p#" << -1;
        QTest::newRow("empty") << 135 << "" << -1;
        QTest::newRow("unknown key") << 135 << "p#none" << -1;
        QTest::newRow("unknown type") << 4711 << "p#value" << -1;
        QTest::newRow("page") << 10000 << "p#value" << -1;
        // The number 10001 relies on the test adding one user block to a fresh model; 10002 is
        // therefore the first type without a definition.
        QTest::newRow("user parameter") << 10001 << "p#gain" << 0;
        QTest::newRow("user parameter, plain") << 10001 << "gain" << 0;
        QTest::newRow("user parameter unknown") << 10001 << "p#none" << -1;
        QTest::newRow("missing user type") << 10002 << "p#gain" << -1;
    }

    void parameterIndex()
    {
        QFETCH(int, type);
        QFETCH(QString, key);
        QFETCH(int, index);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        auto definition = new GraphModelBlock;
        // Checked at once because the data rows name this type as a fixed number.
        QCOMPARE(model.graphModel()->addLibrary(definition), 10001);
        auto gain = new GraphModelBlock::UserParameter;
        gain->ident = "gain";
        // The record gets an ident but no id of its own, so these rows test the lookup by ident.
        definition->userParameterList.append(gain);
        QCOMPARE(model.graphModel()->parameterIndex(type, key), index);
        // Each index is the key's row in the value lines the key names.
        if (index >= 0 && type < 10000) {
            // User types are left out above because their lines start with the record id and not
            // with the ident.
            const QStringList lines = key.startsWith("s#") ? model.signalList(type, true)
                                                            : model.parameterList(type, false);
            // Cuts the prefix off: "p#mode" gives "mode". For a plain key indexOf() returns -1, so
            // mid(0) keeps the whole string.
            QCOMPARE(lines.at(index).section(';', 0, 0), key.mid(key.indexOf('#') + 1));
        }
    }

    void blockItemList()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *root = model.rootBlock();
        GraphModelBlock *c1 = addTestBlock(model, root, 135, "c1");
        GraphModelBlock *page = addTestBlock(model, root, 10000, "Seite");
        GraphModelBlock *inner = addTestBlock(model, page, 136, "d1");
        addTestBlock(model, root, 10000, "Leer");
        QStandardItemModel items;
        model.graphModel()->buildBlockItemList(&items);
        // One row for each direct child of the root: c1 and the two pages. The block d1 sits a
        // level deeper and must not show up here.
        QCOMPARE(items.rowCount(), 3);
        QStandardItem *first = items.item(0);
        // The uuid is stored as text in braces under the role after Qt::UserRole. A reader of the
        // list gets back to the block through this value.
        QCOMPARE(first->data(Qt::UserRole + 1).toString(), c1->uuid.toString());
        QVERIFY(first->data(Qt::UserRole + 1).toString().startsWith('{'));
        QStandardItem *group = items.item(1);
        // An invalid value is what marks a row as a group, so a page must carry no uuid.
        QVERIFY(!group->data(Qt::UserRole + 1).isValid());
        QCOMPARE(group->rowCount(), 1);
        QCOMPARE(group->child(0)->data(Qt::UserRole + 1).toString(), inner->uuid.toString());
        // An empty page stays a group: a page is never chosen.
        QStandardItem *empty = items.item(2);
        QVERIFY(!empty->data(Qt::UserRole + 1).isValid());
        QCOMPARE(empty->rowCount(), 0);
    }

    void downloadParameter()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *c1 = addTestBlock(model, model.rootBlock(), 135, "c1");
        c1->parameter.value("value").value = QStringLiteral("2.5");
        c1->parameter.value("mode").value = QStringLiteral("1");
        // No link installed.
        QVERIFY(model.downloadParameter(c1) != 0);
        TestDeviceLink link;
        model.setDeviceLink(&link);
        link.connected = false;
        QVERIFY(model.downloadParameter(c1) != 0);
        // The refusal has to come before the write, so a link that is down sees nothing at all.
        QVERIFY(link.writes.isEmpty());
        link.connected = true;
        QVERIFY(model.downloadParameter(nullptr) != 0);
        QCOMPARE(model.downloadParameter(c1), 0);
        QCOMPARE(link.writes.size(), 1);
        // One 6112 record for the block's instance (the first of the program),
        // parameters (class 0) from slot 0: the float as two words, the
        // enumeration as one; the header skipped. At the program register.
        QCOMPARE(link.writes.first().first, 401);
        // The second word counts the words that follow it, here six. 2.5 is 0x40200000 as a float
        // and goes out high word first, as 0x4020 and 0x0000.
        QCOMPARE(wordsOf(link.writes.first().second),
                 (QList<quint16>{6112, 6, 1, 0, 0, 0x4020, 0x0000, 1}));
        // Slots in their order, a number that is none goes as 0, a gap
        // starts a new record.
        c1->parameter.value("value").targetIndex = 2;
        c1->parameter.value("mode").targetIndex = 0;
        c1->parameter.value("value").value = QStringLiteral("kaputt");
        // The mode in slot 0 goes first, as a record of four words. Slot 1 is unused, so the value
        // opens a second record at slot 2 with five words, two of them the zero float. The 7 is
        // the instance passed in.
        QCOMPARE(wordsOf(ParameterDownload::record(c1, 7)),
                 (QList<quint16>{6112, 4, 7, 0, 0, 1, 6112, 5, 7, 0, 2, 0, 0}));
        // The link is still connected but turns the write down, and that failure must reach the
        // caller.
        link.accept = false;
        QVERIFY(model.downloadParameter(c1) != 0);
    }

    void blocksReachTheSimulation()
    {
        // Declared before the models, so it is destroyed after them and the pointers their blocks
        // hold stay valid until then.
        Simulation host;
        ProjectModel model(&host);
        TestCatalog::install(model);
        model.create();
        QCOMPARE(model.description()->simulation(), &host);
        QCOMPARE(model.rootBlock()->simulation, &host);
        GraphModelBlock *c1 = addTestBlock(model, model.rootBlock(), 135, "c1");
        QCOMPARE(c1->simulation, &host);
        // Paste.
        GraphModelBlock temp;
        temp.addBlock(c1);
        const QString text = model.graphModel()->copy(&temp, model.rootBlock(), false);
        // The clipboard block merely lists c1, which still belongs to the root page, so the entry
        // is dropped again.
        temp.children.clear();
        QCOMPARE(model.graphModel()->paste(model.rootBlock(), text), 1);
        QCOMPARE(model.rootBlock()->children.last()->simulation, &host);
        // A user-block definition and its content.
        auto definition = new GraphModelBlock;
        // Built by hand, with no simulation assigned by the test. By the time addLibrary()
        // returns, the pointer must have reached the definition and also the blocks inside it.
        auto inner = new GraphModelBlock;
        inner->type = 135;
        inner->description = model.description();
        inner->parent = definition;
        definition->addBlock(inner);
        const int userType = model.graphModel()->addLibrary(definition);
        QCOMPARE(definition->simulation, &host);
        QCOMPARE(inner->simulation, &host);
        // Pasted into another project, an instance brings its definition along.
        {
            ProjectModel target(&host);
            TestCatalog::install(target);
            target.create();
            GraphModelBlock copied;
            addTestBlock(model, &copied, userType, "u1");
            const QString fragment = model.graphModel()->copy(&copied, model.rootBlock(), false);
            QCOMPARE(target.graphModel()->paste(target.rootBlock(), fragment), 1);
            // The library of the target was empty, so the single entry can only have come in with
            // the pasted instance.
            QCOMPARE(target.libraryRootBlock()->children.size(), 1);
            GraphModelBlock *brought = target.libraryRootBlock()->children.first();
            QCOMPARE(brought->simulation, &host);
            QCOMPARE(brought->children.size(), 1);
            QCOMPARE(brought->children.first()->simulation, &host);
        }
        // The document.
        const QString path = QDir::temp().filePath(
            QStringLiteral("zeb-editorcalls-%1.qtf").arg(QCoreApplication::applicationPid()));
        QCOMPARE(model.write(path), 0);
        ProjectModel other(&host);
        TestCatalog::install(other);
        // No create() comes first: read() has to supply the root page and the library itself.
        QCOMPARE(other.read(path), 0);
        // Removed ahead of the remaining checks, since a failing QCOMPARE leaves the method at
        // once.
        QFile::remove(path);
        QCOMPARE(other.rootBlock()->simulation, &host);
        // The two blocks are c1 and its pasted copy.
        QCOMPARE(other.rootBlock()->children.size(), 2);
        for (GraphModelBlock *block : other.rootBlock()->children)
            QCOMPARE(block->simulation, &host);
        QCOMPARE(other.libraryRootBlock()->children.first()->children.first()->simulation, &host);
        // The host keeps the block type the editor shows.
        host.setToolBlock(135);
        QCOMPARE(host.toolBlock(), 135);
    }
};

ZEB_TEST_CLASS(TestEditorCalls)
#include "tst_editorcalls.moc"
