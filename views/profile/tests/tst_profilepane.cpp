/*
 * Checks the profile library as a whole: the symbols its shared object exports, the entries of its
 * built English catalogue, the effect of that catalogue on table and tree, and the look of table
 * and graph against stored pictures. The first two tests read build products whose paths are
 * compiled in as macros. The other two make a ProfileFixture and live views, and announce the
 * model after the views that listen for it exist.
 */
#include "viewfonts.h"
#include "zebtest.h"

#include "goldenpicture.h"
#include "profilefixture.h"
#include "profilegraph.h"
#include "profilepane.h"
#include "profiletable.h"
#include "profiletree.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Grabs the widget as it is now and compares it with the picture of that name in the golden
// directory. The caller has to show, size and fill the widget first.
bool matches(QWidget &widget, const QString &name, QString *message)
{
    QTemporaryDir out;
    // With automatic removal off, the directory outlives this function after a mismatch. A match
    // removes it by hand.
    out.setAutoRemove(false);
    const bool same = ZebTest::matchesGolden(widget.grab().toImage(), QStringLiteral(ZEB_GOLDEN_DIR "/") + name,
                                             out.path(), message);
    if (same)
        out.remove();
    return same;
}

} // namespace

class TestProfilePane : public QObject
{
    Q_OBJECT

private slots:
    // The shell sees the four views and the entry class; the rename
    // dialog, whose name GraphicsPane and HmiPane use too, stays inside.
    void exports()
    {
        const QStringList names = ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libProfilePane.so"));
        // An empty list would let the loop below pass without checking a single name.
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            const bool ours = name.contains(QLatin1String("ProfilePane")) || name.contains(QLatin1String("ProfileTree"))
                              || name.contains(QLatin1String("ProfileTable"))
                              || name.contains(QLatin1String("ProfileGraph"));
            // _Z opens a C++ name mangled by the Itanium ABI, so plain C names pass this check
            // whatever they are called.
            QVERIFY2(ours || !name.startsWith(QLatin1String("_Z")), qPrintable(name));
            // Needed besides the check above, because one mangled name can hold both an allowed
            // class and one of these two.
            QVERIFY2(!name.contains(QLatin1String("DialogRename")), qPrintable(name));
            QVERIFY2(!name.contains(QLatin1String("TimeScaleDraw")), qPrintable(name));
        }
    }

    // The built catalogue, read apart from Qt.
    void catalogue_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        // Qt finds a translation by its exact source text within a context, so this key has to
        // follow the spelling used in the menu code, letter for letter.
        QTest::newRow("menu entry as spelled") << "ProfileTree" << "Umbennen" << "Rename";
        QTest::newRow("profile limit") << "ProfileTree" << "Die maximale Anzahl von %1 Programmen ist erreicht."
                                       << "The maximum number of %1 programs is reached.";
        QTest::newRow("segment limit") << "ProfileTable" << "Die maximale Anzahl von %1 Segmenten ist erreicht."
                                       << "The maximum number of %1 segments is reached.";
        QTest::newRow("rename dialog") << "DialogRename" << "Umbenennen" << "Rename";
    }

    void catalogue()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        int exit = 0;
        // lconvert turns the binary catalogue back into XML on standard output.
        const QString ts = ZebTest::peerOutput(ZebTest::requireProgram(QStringLiteral("lconvert")),
                                               {"-i", ZEB_PROFILE_QM, "-of", "ts", "-o", "-"}, &exit);
        QCOMPARE(exit, 0);
        const int at = ts.indexOf(QStringLiteral("<name>%1</name>").arg(context));
        QVERIFY2(at >= 0, qPrintable(context));
        // The search stays inside the block of one context, so the same source text under another
        // context cannot satisfy it.
        const int end = ts.indexOf(QLatin1String("</context>"), at);
        const QString part = ts.mid(at, end - at);
        // The line break and the eight spaces are part of the match, which therefore depends on
        // the layout lconvert writes. Both texts are escaped as they are in XML.
        const QString entry = QStringLiteral("<source>%1</source>\n        <translation>%2</translation>")
                                  .arg(source.toHtmlEscaped(), english.toHtmlEscaped());
        QVERIFY2(part.contains(entry), qPrintable(part));
    }

    // The library's catalogue turns the views English; the choice lists
    // take the catalogue of the moment they are made.
    void english()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/ProfilePane/data/res/ProfilePane_en.qm")));
        QCoreApplication::installTranslator(&translator);
        ProfileFixture fixture;
        ProfileTable table;
        ProfileTree tree;
        fixture.addNewProfile(QStringLiteral("P"));
        fixture.announce();
        // Removed after announce() has filled the tree and before the table shows a node. Choice
        // list and tree items are already English by then, while a column label made from here on
        // is German.
        QCoreApplication::removeTranslator(&translator);
        table.slotSetParentNode(3, fixture.model->profileModel()->profileList().first());
        // Labels are made when a node is shown, here without the catalogue.
        QCOMPARE(table.tableModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sollwert"));
        // The keys of a QVariantMap come sorted, so End stands before the ramps whatever their
        // codes are.
        QCOMPARE(table.tableModel()->index(1, "Type").data(QoxTableViewItemDelegate::CodeMapRole).toMap().keys(),
                 QStringList({"End", "Ramp - Gradient", "Ramp - Time"}));
        QCOMPARE(tree.treeModel()->item(0)->child(1)->text(), QStringLiteral("Segment Data"));
    }

    // The table of every kind of row, and a curve, as the user sees them:
    // a first row that is no start and the step, dwell and unknown types
    // show no type text.
    void looks()
    {
        QVERIFY2(loadDejaVuSans(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        const QFont font(QStringLiteral("DejaVu Sans"), 9);
        ProfileFixture fixture;
        ProfileModel::Profile *rows =
            fixture.addProfile({{1, 20, 30}, {3, 40, 0}, {4, 40, 90}, {2, 10, 0, 15}, {9, 5, 5, 5}, {5, 0, 60}});
        // Track bits count from 0: bit 0 is track 1, and bit 5 is track 6.
        rows->segments[0].tracks.setBit(0);
        rows->segments[3].tracks.setBit(5);
        ProfileModel::Profile *curve =
            fixture.addProfile({{0, 20, 0}, {1, 80, 600}, {4, 80, 900}, {2, 40, 0, 10}, {3, 60, 0}, {1, 0, 300}, {5, 0, 60}});
        ProfileTable table;
        fixture.announce();
        table.setFont(font);
        table.horizontalHeader()->setFont(font);
        table.verticalHeader()->setFont(font);
        table.resize(1060, 200);
        table.slotSetParentNode(3, rows);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QString message;
        QVERIFY2(matches(table, QStringLiteral("table.png"), &message), qPrintable(message));

        ProfileGraph graph;
        graph.setFont(font);
        // Every Qwt axis keeps a font of its own, which setFont() on the plot does not replace.
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            graph.setAxisFont(axis, font);
        graph.resize(560, 260);
        graph.slotSetParentNode(3, curve);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        QVERIFY2(matches(graph, QStringLiteral("curve.png"), &message), qPrintable(message));
    }
};

ZEB_TEST_CLASS(TestProfilePane)
#include "tst_profilepane.moc"
