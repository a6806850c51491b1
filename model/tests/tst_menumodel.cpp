/*
 * Checks the device menu, a tree of entries in which an entry without an ident is a level and one
 * with an ident points to a block's parameter or output. One test runs the model's check against a
 * graph whose block is then deleted; the others write and read project files and compare the trees
 * as indented text. Menus come either from add(), which builds them in memory, or from withMenu(),
 * which wraps raw lines at known line numbers for the error messages. Each test sets up its own
 * ProjectModel and installs the test catalog first.
 */
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "menumodel.h"
#include "projectmodel.h"
#include "testcatalog.h"
#include "testfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The device menu in the model and in the project file.
class TestMenuModel : public QObject
{
    Q_OBJECT

private slots:
    void checkMarksValuesThatAreGone();
    void saveAndReopenKeepTheMenu();
    void projectWithoutMenuKeepsItsBytes();
    void refused_data();
    void refused();
    void unknownAttributesAndElementsAreSkipped();
};

namespace {

const char *const kRoot = "{11111111-1111-1111-1111-111111111111}";
// The uuid of the ACONST block. It is used both in the XML of withMenu() and in the idents of menu
// values, so the two have to agree.
const char *const kA = "{22222222-2222-2222-2222-222222222222}";

// A project of one ACONST whose <menu> holds `menu`, on line 4 on.
QByteArray withMenu(const QStringList &menu)
{
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph><block type=\"10000\" uuid=\"%1\">"
                           "<block type=\"135\" uuid=\"%2\"/></block></graph>\n<menu>\n")
                .arg(QLatin1String(kRoot), QLatin1String(kA))
            + menu.join(QLatin1Char('\n')) + QStringLiteral("\n</menu></qtf>"))
        .toUtf8();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The menu as text, one entry a line, indented by level: "text|ident".
QStringList outline(const MenuModel::Entry *level, int depth = 0)
{
    QStringList lines;
    for (const MenuModel::Entry *entry : level->children) {
        lines << QString(depth * 2, QLatin1Char(' ')) + entry->text + QLatin1Char('|') + entry->ident;
        lines += outline(entry, depth + 1);
    }
    return lines;
}

// Appends directly to the children, with no check of the ident, so that tests can also add values
// which point nowhere. Without an ident the new entry is a level.
MenuModel::Entry *add(MenuModel::Entry *level, const QString &text, const QString &ident = QString())
{
    auto entry = new MenuModel::Entry(ident, text);
    level->children.append(entry);
    return entry;
}

} // namespace

void TestMenuModel::checkMarksValuesThatAreGone()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    auto block = new GraphModelBlock;
    block->type = 135;
    block->uuid = QUuid(kA);
    // The link is set in both directions by hand: parent here, the parent's children in the next
    // line.
    block->parent = model.rootBlock();
    model.rootBlock()->children.append(block);

    // Outputs come as the other lists do; user blocks and unknown types
    // have none.
    QCOMPARE(model.outputList(135), QStringList{"y;;o#y;float;;Ausgang y"});
    // The project block types are numbered from here on in this check: 10001 stands for the user
    // blocks, 4711 for a type the catalog lacks.
    QVERIFY(model.outputList(10001).isEmpty());
    QVERIFY(model.outputList(4711).isEmpty());

    const QString id = QLatin1String(kA);
    MenuModel *menu = model.menuModel();
    MenuModel::Entry *level = add(menu->root(), "Level");
    // Parameter, output and a key the type lacks; a block that is not there,
    // a text that is no uuid, a bare uuid.
    struct Case { QString ident; bool valid; } cases[] = {
        {id + ".p#value.value", true},
        {id + ".o#y.y", true},
        {id + ".p#gone.gone", false},
        {id + ".value", false},
        {"{99999999-9999-9999-9999-999999999999}.p#value.value", false},
        {"nouuid.p#value.value", false},
        {id, false},
    };
    // Each flag starts as the opposite of what is expected, so an entry that check() passes over
    // fails the comparison below.
    for (const Case &c : cases)
        add(level, c.ident, c.ident)->valid = !c.valid;
    menu->check(menu->root(), model.graphModel(), false);
    // A level refers to no value and stays valid, even with invalid entries beneath it.
    QVERIFY(level->valid);
    // The entries were appended in the order of the cases, so one index serves both.
    for (int i = 0; i < int(std::size(cases)); ++i)
        QVERIFY2(level->children.at(i)->valid == cases[i].valid, qPrintable(cases[i].ident));

    // The block deleted: its values turn invalid.
    model.rootBlock()->children.removeOne(block);
    delete block;
    menu->check(menu->root(), model.graphModel(), true);
    QVERIFY(!level->children.at(0)->valid);
    QVERIFY(level->valid);

    // Clearing the project empties the menu; the link target stays.
    model.clear();
    // The menu and its root outlive clear(), so both pointers stay usable. The entries beneath are
    // gone, and level isn't used any more from here on.
    QVERIFY(menu->root()->children.isEmpty());
    QCOMPARE(menu->existingNames(), QStringList{QStringLiteral("{mainmenu}:Hauptmenü")});
}

void TestMenuModel::saveAndReopenKeepTheMenu()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    MenuModel::Entry *root = model.menuModel()->root();
    MenuModel::Entry *one = add(root, "Eins");
    MenuModel::Entry *two = add(one, "Zwei");
    // Ampersand, angle brackets, quotes and an umlaut in one text test the escaping in the
    // attribute.
    MenuModel::Entry *three = add(two, "Drei & <vier> \"fünf\"");
    // This test adds no block with that uuid: saving and reading have to keep an ident whether or
    // not its value exists.
    add(three, "Wert", QStringLiteral("%1.p#value.value").arg(QLatin1String(kA)));
    add(root, "Oben", QStringLiteral("%1.o#y.y").arg(QLatin1String(kA)));
    const QUuid threeId = three->id;

    QTemporaryDir dir;
    const QString path = dir.filePath("menu.qtf");
    QCOMPARE(model.write(path), 0);
    // A second parser judges the file, so a writer and reader that agree on the same mistake don't
    // pass unnoticed.
    const QString xmllint = ZebTest::requireProgram("xmllint");
    QProcess lint;
    lint.start(xmllint, {"--noout", path});
    QVERIFY(lint.waitForFinished());
    QCOMPARE(lint.exitCode(), 0);

    ProjectModel other(static_cast<Simulation *>(nullptr));
    TestCatalog::install(other);
    QCOMPARE(other.read(path), 0);
    QCOMPARE(outline(other.menuModel()->root()), outline(root));
    // Follows Eins, Zwei, Drei. The id is compared here because outline() doesn't show it.
    QCOMPARE(other.menuModel()->root()->children.at(0)->children.at(0)->children.at(0)->id, threeId);

    // The same bytes once more.
    const QString again = dir.filePath("again.qtf");
    QCOMPARE(other.write(again), 0);
    const QByteArray a = readFile(path), b = readFile(again);
    // Compared from <graph> on, since each write sets a new modification time and the whole files
    // may therefore differ.
    QCOMPARE(b.mid(b.indexOf("<graph>")), a.mid(a.indexOf("<graph>")));

    // A project read without a menu leaves none behind.
    QCOMPARE(model.read(writeTestFile(dir, "plain.qtf", withMenu({}).replace("<menu>\n\n</menu>", ""))), 0);
    QVERIFY(model.menuModel()->root()->children.isEmpty());
}

void TestMenuModel::projectWithoutMenuKeepsItsBytes()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qtf");
    QCOMPARE(model.write(path), 0);
    QVERIFY(!readFile(path).contains("<menu"));
    // A menu emptied again writes nothing either.
    add(model.menuModel()->root(), "x");
    // Clearing has to bring back the state without a menu, not leave an empty element to be
    // written.
    model.menuModel()->clear();
    QCOMPARE(model.write(path), 0);
    QVERIFY(!readFile(path).contains("<menu"));
}

void TestMenuModel::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");

    QStringList deep;
    for (int i = 0; i <= 100; ++i)
        deep << QStringLiteral("<entry text=\"%1\">").arg(i);
    for (int i = 0; i <= 100; ++i)
        deep << QStringLiteral("</entry>");
    QTest::newRow("101 levels") << withMenu(deep) << "Zeile 104, Element <entry>";
    QTest::newRow("id no uuid")
        << withMenu({"<entry text=\"a\" id=\"{11111111-1111-1111-1111-111111111111}\">",
                     "<entry text=\"b\" id=\"1234\"/>", "</entry>"})
        << "Zeile 5, Element <entry>";
    // An id that is present but empty is refused, whereas an entry with no id attribute is read
    // and gets one.
    QTest::newRow("empty id") << withMenu({"<entry text=\"a\" id=\"\"/>"}) << "Zeile 4, Element <entry>";
    QTest::newRow("unclosed entry") << withMenu({"<entry text=\"a\">"}) << "fehlerhaft";
}

void TestMenuModel::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    // A menu in the model first: nothing of it may stay.
    QCOMPARE(model.read(writeTestFile(dir, "good.qtf", withMenu({"<entry text=\"alt\"/>"}))), 0);
    QCOMPARE(model.menuModel()->root()->children.size(), 1);

    QVERIFY(model.read(writeTestFile(dir, "x.qtf", content)) != 0);
    QVERIFY2(model.errorString().contains(where), qPrintable(model.errorString()));
    QVERIFY(model.menuModel()->root()->children.isEmpty());
    // The graph comes before the menu in the file, with one block in it. It has to be dropped too
    // when the menu fails.
    QVERIFY(model.rootBlock()->children.isEmpty());
}

void TestMenuModel::unknownAttributesAndElementsAreSkipped()
{
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    // 100 levels are the most a menu may have.
    QStringList deep;
    for (int i = 0; i < 100; ++i)
        deep << QStringLiteral("<entry text=\"%1\">").arg(i);
    for (int i = 0; i < 100; ++i)
        deep << QStringLiteral("</entry>");
    // Four items at the top, of which three may arrive: "a", the empty entry and the deep chain.
    // The entry inside <note> goes with its unknown parent and must not surface in the menu.
    const QByteArray content = withMenu(QStringList{"<entry text=\"a\" colour=\"red\" ident=\"x.p#k.k\"/>",
                                                    "<note><entry text=\"hidden\"/></note>",
                                                    "<entry>", "</entry>"}
                                        + deep);
    QVERIFY2(model.read(writeTestFile(dir, "x.qtf", content)) == 0, qPrintable(model.errorString()));
    const QList<MenuModel::Entry *> top = model.menuModel()->root()->children;
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(0)->text, QStringLiteral("a"));
    QCOMPARE(top.at(0)->ident, QStringLiteral("x.p#k.k"));
    // The file gives no id, so the reader has to supply one.
    QVERIFY(!top.at(0)->id.isNull());
    QVERIFY(top.at(1)->isLevel());
    QVERIFY(top.at(1)->text.isEmpty());
    int depth = 0;
    // value(0) returns a null pointer for an empty list, which ends the walk at the innermost
    // entry.
    for (const MenuModel::Entry *e = top.at(2); e; e = e->children.value(0))
        ++depth;
    QCOMPARE(depth, 100);
}

ZEB_TEST_CLASS(TestMenuModel)
#include "tst_menumodel.moc"
