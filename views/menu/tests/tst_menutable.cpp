#include "zebtest.h"

#include "graphmodelblock.h"
#include "menufixture.h"
#include "menupane.h"
#include "textcolormodel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardItemModel>
#include <QTimer>

namespace {

QMimeData *textMime(const QString &text)
{
    auto mime = new QMimeData;
    mime->setText(text);
    return mime;
}

// Opens the context menu at `at` and picks its one action.
QStringList newLevelAt(MenuFixture &f, const QPoint &at)
{
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            offered << action->text();
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.table.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(f.table.viewport(), &event);
    return offered;
}

const QStringList kMenu{"L/", "  x", "a", "b"};

} // namespace

class TestMenuTable : public QObject
{
    Q_OBJECT

private slots:
    // A value dragged from the tree lands at the end of the level under the
    // cursor, of the value's level, or of the top level.
    void treeValueDrops_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("onto a level") << "L" << QStringList{"L/", "  x", "  Modus", "a", "b"};
        QTest::newRow("onto a value in a level") << "x" << QStringList{"L/", "  x", "  Modus", "a", "b"};
        QTest::newRow("onto a top value") << "a" << QStringList{"L/", "  x", "a", "b", "Modus"};
        QTest::newRow("onto empty space") << "" << QStringList{"L/", "  x", "a", "b", "Modus"};
    }
    void treeValueDrops()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        MenuFixture f;
        f.setMenu(kMenu);
        if (target == "L")
            f.table.collapse(f.row("L")->index());
        const QString text = f.dragText("mode");
        QVERIFY(!text.isEmpty());
        f.drop(textMime(text), target.isEmpty() ? f.emptySpace() : f.centre(target));
        QCOMPARE(f.rows(), expected);
        QCOMPARE(f.menu(), expected);
        QCOMPARE(f.changes.size(), 1);
        QStandardItem *added = f.row("Modus");
        QCOMPARE(added->data(MenuTable::IdentRole).toString(), f.constant->uuid.toString() + ".p#mode.mode");
        // Never red, and the level it went into is open.
        QVERIFY(!f.table.itemModel()->data(added->index(), Qt::ForegroundRole).isValid());
        QVERIFY(f.table.isExpanded(f.row("L")->index()));
    }

    // A value without a short text (the test catalog gives none, as most
    // catalogs) is named by its long text, the name the tree shows.
    void treeValueWithoutShortTextTakesItsLongText()
    {
        MenuFixture f;
        f.setMenu(kMenu);
        QString line;
        for (const QString &candidate : f.model.parameterList(135, false)) {
            if (candidate.section(';', 0, 0) == "mode")
                line = candidate;
        }
        QVERIFY(!line.isEmpty() && line.section(';', 1, 1).isEmpty());
        f.drop(textMime(f.constant->uuid.toString() + ";c;" + line), f.emptySpace());
        const QStringList expected = kMenu + QStringList{"Modus"};
        QCOMPARE(f.rows(), expected);
        QCOMPARE(f.menu(), expected);
    }

    // Texts of fewer than five fields add nothing (the menu is written
    // all the same); the editor's ident keeps six fields of a text.
    void shortDropTextsAddNothing()
    {
        MenuFixture f;
        f.setMenu(kMenu);
        for (const QString &text : {QString("a"), QString(";"), QString("a;b"), QString("a;b;c"), QString("a;b;c;d")}) {
            f.drop(textMime(text), f.emptySpace());
            QCOMPARE(f.rows(), kMenu);
        }
        QCOMPARE(f.menu(), kMenu);
        QCOMPARE(f.table.modelIdent("0;1;2;3;4;5;6;7"), QStringLiteral("0;1;2;3;4;5"));
        QCOMPARE(f.table.modelIdent("0;1"), QStringLiteral("0;1"));
    }

    // Moves inside the table.
    void moves_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("expected");
        const QStringList same = kMenu;
        QTest::newRow("onto itself") << QStringList{"a"} << "a" << "centre" << same;
        QTest::newRow("level into itself") << QStringList{"L"} << "L" << "centre" << same;
        QTest::newRow("level into its child") << QStringList{"L"} << "x" << "centre" << same;
        QTest::newRow("last entry above the level")
            << QStringList{"b"} << "L" << "top" << QStringList{"b", "L/", "  x", "a"};
        QTest::newRow("onto a value: just before it")
            << QStringList{"b"} << "x" << "centre" << QStringList{"L/", "  b", "  x", "a"};
        QTest::newRow("two onto a value") << QStringList{"a", "b"} << "x" << "centre"
                                          << QStringList{"L/", "  a", "  b", "  x"};
        QTest::newRow("onto a level: its last child")
            << QStringList{"a"} << "L" << "centre" << QStringList{"L/", "  x", "  a", "b"};
        QTest::newRow("onto empty space: the end")
            << QStringList{"x"} << "" << "" << QStringList{"L/", "a", "b", "x"};
        // Onto an entry that is dragged too, though not the current one.
        QTest::newRow("into another dragged entry") << QStringList{"a", "L"} << "x" << "centre" << same;
    }
    void moves()
    {
        QFETCH(QStringList, dragged);
        QFETCH(QString, target);
        QFETCH(QString, where);
        QFETCH(QStringList, expected);
        MenuFixture f;
        f.setMenu(kMenu);
        const QList<QUuid> before{f.model.menuModel()->root()->children.first()->id};
        const QPoint at = target.isEmpty() ? f.emptySpace() : where == "top" ? f.topEdge(target) : f.centre(target);
        const Qt::DropAction action = f.move(dragged, at);
        QCOMPARE(f.rows(), expected);
        QCOMPARE(f.menu(), expected);
        // The view deletes nothing afterwards; the menu is written anew.
        QCOMPARE(action, Qt::IgnoreAction);
        QCOMPARE(f.changes.size(), 1);
        QVERIFY(f.model.menuModel()->root()->children.first()->id != before.first());
        for (const char *text : {"L", "x", "a", "b"})
            QVERIFY2(f.row(text), text);
        QVERIFY(f.table.isExpanded(f.row("L")->index()));
    }

    void newLevel_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("on a level") << "L" << QStringList{"L/", "  x", "  Neue Ebene/", "a", "b"};
        QTest::newRow("on a value in a level") << "x" << QStringList{"L/", "  x", "a", "b", "Neue Ebene/"};
        QTest::newRow("on a value") << "a" << QStringList{"L/", "  x", "a", "b", "Neue Ebene/"};
        QTest::newRow("on empty space") << "" << QStringList{"L/", "  x", "a", "b", "Neue Ebene/"};
    }
    void newLevel()
    {
        QFETCH(QString, at);
        QFETCH(QStringList, expected);
        MenuFixture f;
        f.setMenu(kMenu);
        if (at != "x")
            f.table.collapse(f.row("L")->index());
        QCOMPARE(newLevelAt(f, at.isEmpty() ? f.emptySpace() : f.centre(at)), QStringList{"Neue Ebene"});
        QCOMPARE(f.rows(), expected);
        QCOMPARE(f.menu(), expected);
        QCOMPARE(f.changes.size(), 1);
        QCOMPARE(f.table.isExpanded(f.row("L")->index()), at == "L" || at == "x");
    }

    // A rename in place rewrites the whole menu once; a level is renamed
    // the same way.
    void renameInPlace()
    {
        MenuFixture f;
        f.setMenu(kMenu);
        f.row("x")->setText("y");
        QCOMPARE(f.changes.size(), 1);
        QCOMPARE(f.menu(), (QStringList{"L/", "  y", "a", "b"}));
        QCOMPARE(f.changes.first().first().value<QObject *>(), &f.table);
        f.row("L")->setText("M");
        QCOMPARE(f.changes.size(), 2);
        QCOMPARE(f.menu(), (QStringList{"M/", "  y", "a", "b"}));
    }

    void deleteKey()
    {
        MenuFixture f;
        f.setMenu(kMenu);
        // Nothing selected: the menu is written all the same.
        f.select({});
        QTest::keyClick(&f.table, Qt::Key_Delete);
        QCOMPARE(f.changes.size(), 1);
        QCOMPARE(f.menu(), kMenu);
        // A level goes with all it holds; several rows at once.
        f.select({"L", "a"});
        QTest::keyClick(&f.table, Qt::Key_Delete);
        QCOMPARE(f.rows(), QStringList{"b"});
        QCOMPARE(f.menu(), QStringList{"b"});
        QCOMPARE(f.changes.size(), 2);
    }

    // One selected row names its entry; a level an empty ident; several
    // rows nothing.
    void selectionNamesTheEntry()
    {
        MenuFixture f;
        f.setMenu(kMenu);
        QSignalSpy selected(&f.table, &MenuTable::selectItem);
        f.select({"a"});
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.last().first().toString(), f.constant->uuid.toString() + ".p#a.a");
        f.select({"L"});
        QCOMPARE(selected.last().first().toString(), QString());
        const int count = selected.size();
        f.select({"a", "b"});
        QVERIFY(selected.size() <= count + 1);
        QVERIFY(f.table.selectionModel()->selectedIndexes().size() == 2);
        for (int i = count; i < selected.size(); ++i)
            QCOMPARE(selected.at(i).first().toString(), f.constant->uuid.toString() + ".p#a.a");
    }

    // Entries whose block is gone show red once the table is shown again.
    void invalidEntriesShowRed()
    {
        MenuFixture f;
        f.setMenu({"L/", "  mode", "value"});
        auto red = [&f](const QString &text) {
            return f.table.itemModel()->data(f.row(text)->index(), Qt::ForegroundRole) == QVariant(QColor(Qt::red));
        };
        QVERIFY(!red("mode") && !red("value"));
        f.table.hide();
        f.model.rootBlock()->children.removeOne(f.constant);
        f.table.show();
        QVERIFY(red("mode") && red("value"));
        QVERIFY(!red("L"));
        QCOMPARE(f.row("mode")->data(TextColorModel::InvalidRole).toBool(), true);
        // Written back, an entry counts as valid again until the next check.
        f.row("L")->setText("M");
        QVERIFY(f.model.menuModel()->root()->children.first()->children.first()->valid);
        delete f.constant;
        QCOMPARE(f.table.itemModel()->supportedDropActions(), Qt::MoveAction);
    }

    // The table answers the application: its own broadcast is ignored, any
    // other refills it; its writes reach the application's dataChanged.
    void applicationSignals()
    {
        const int models = MenuFixture::app()->receiverCount(SIGNAL(setModel(ProjectModel*)));
        const int updates = MenuFixture::app()->receiverCount(SIGNAL(updateView(QObject*)));
        MenuFixture f;
        QCOMPARE(MenuFixture::app()->receiverCount(SIGNAL(setModel(ProjectModel*))), models + 1);
        QCOMPARE(MenuFixture::app()->receiverCount(SIGNAL(updateView(QObject*))), updates + 1);
        f.setMenu(kMenu);
        QSignalSpy passedOn(MenuFixture::app(), &StandInApp::dataChanged);
        f.row("a")->setText("c");
        QCOMPARE(passedOn.size(), 1);
        QCOMPARE(passedOn.first().first().value<QObject *>(), &f.table);
        f.model.menuModel()->clear();
        emit MenuFixture::app()->updateView(&f.table);
        QCOMPARE(f.rows(), (QStringList{"L/", "  x", "c", "b"}));
        emit MenuFixture::app()->updateView(MenuFixture::app());
        QVERIFY(f.rows().isEmpty());
        // Without a model, edits stay in the table.
        emit MenuFixture::app()->setModel(nullptr);
        QVERIFY(f.rows().isEmpty());
        f.table.itemModel()->appendRow(new QStandardItem("z"));
        f.table.itemModel()->item(0)->setText("zz");
        QVERIFY(f.model.menuModel()->root()->children.isEmpty());
    }

    // lconvert reads the catalogue as the translators see it.
    void englishCatalogue()
    {
        QProcess lconvert;
        lconvert.start(ZebTest::requireProgram("lconvert"), {"-of", "po", QStringLiteral(MENUPANE_TS)});
        QVERIFY(lconvert.waitForFinished());
        const QString po = QString::fromUtf8(lconvert.readAllStandardOutput());
        QVERIFY(po.contains("msgid \"Neue Ebene\"\nmsgstr \"New level\""));
        QVERIFY(po.contains("msgid \"Blockdaten\"\nmsgstr \"Block data\""));
        QVERIFY(po.contains("msgid \"Parameter\"\nmsgstr \"Parameter\""));
        QVERIFY(MenuPane::installTranslator("de"));
    }
};

ZEB_TEST_CLASS(TestMenuTable)
#include "tst_menutable.moc"
