/*
 * Drives the GraphParameter table inside its DialogParameter and checks what it shows, what it
 * writes back to the block and which dialogs it opens. A typical test adds a block, swaps its
 * catalog parameters for hand-made ones with blockWith(), opens the table and then reads cells,
 * writes to the item model or clicks a cell button. Results are compared in the table and in the
 * block's own parameter map, since the two may differ. Selection dialogs are modal, so whenShown()
 * must queue the steps for them before the click. The catalogs are loaded once, whereas cleanup()
 * drops the dialog and creates the project anew after each test. The expected number texts depend
 * on the German locale set in initTestCase().
 */
#include "zebtest.h"

#include "corecatalogs.h"
#include "dialogparameter.h"
#include "dialogselectblock.h"
#include "dialogselectparameter.h"
#include "graphparameter.h"
#include "modelbuilder.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "simulation.h"
#include "tableselectparameter.h"
#include "testdevicelink.h"
#include "treeselectblock.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Builds a visible parameter that can be edited with and without debugging, unless it is a header.
// editableDebug is copied here, so a test that later clears editable alone leaves editableDebug
// set.
DescriptionEntry entry(const QString &dataType, const QVariant &value, int decimals = 0,
                       const QString &range = QString())
{
    DescriptionEntry e;
    e.dataType = dataType;
    e.value = value;
    e.decimals = decimals;
    e.range = range;
    e.editable = dataType != QLatin1String("header");
    e.editableDebug = e.editable;
    e.visible = true;
    e.targetIndex = 0;
    return e;
}

DescriptionEntry named(DescriptionEntry e, const QString &shortText, const QString &toolText)
{
    e.shortText = shortText;
    e.toolText = toolText;
    return e;
}

// A reference is a text parameter; databaseAux is what marks it as naming a block ("BlockNo") or a
// parameter ("ParaId").
DescriptionEntry reference(const QString &aux, const QString &value)
{
    DescriptionEntry e = entry("text", value);
    e.databaseAux = aux;
    return e;
}

// Queues steps for a modal dialog that the caller opens next. The timer fires in the dialog's own
// event loop, while the caller is still blocked, so an action may capture the caller's locals by
// reference. It has to be called before the dialog opens; afterwards the caller would already be
// stuck in it.
void whenShown(const std::function<void(QDialog *)> &action)
{
    QTimer::singleShot(0, [action]() {
        auto dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed QVERIFY returns from the enclosing lambda, not from the test function. The test
        // goes on after it, marked as failed.
        QVERIFY(dialog);
        action(dialog);
        // Closes a dialog that the action left open, for instance because a QVERIFY in it failed;
        // otherwise the test would hang. The result -1 differs from both Accepted (1) and Rejected
        // (0), so a check of exec() notices it.
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

} // namespace

// The parameter table on a project of the real core catalogs.
class TestGraphParameter : public QObject
{
    Q_OBJECT

    std::unique_ptr<Simulation> host;
    // Members are destroyed in reverse order: the dialog, whose table uses the model, goes first,
    // then the model, then the host that the model was built on. cleanupTestCase() keeps the same
    // order.
    std::unique_ptr<ProjectModel> model;
    std::unique_ptr<DialogParameter> dialog;

    GraphModelBlock *root() const { return model->rootBlock(); }

    GraphModelBlock *addBlock(int type, const QString &text)
    {
        return addTestBlock(*model, root(), type, text);
    }

    // A block of the type whose parameters the test gives.
    GraphModelBlock *blockWith(int type, const QList<QPair<QString, DescriptionEntry>> &parameters,
                               const QString &text = "b")
    {
        // The block is created from its catalog and then loses those parameters, so the type still
        // decides title, help key and reference handling while the rows come from the test. Rows
        // follow the order of insertion, which lets tests address the first pair as row 0.
        GraphModelBlock *block = addBlock(type, text);
        block->parameter.clear();
        for (const auto &p : parameters) {
            DescriptionEntry e = p.second;
            e.ident = p.first;
            block->parameter.insert(p.first, e);
        }
        return block;
    }

    // The scene's calling order.
    GraphParameter *open(GraphModelBlock *block, bool debugging = false)
    {
        // Replacing the dialog destroys the previous one together with its table. A table, item
        // model or button pointer obtained before this call must not be used after it.
        dialog.reset(new DialogParameter);
        dialog->setProperty("debugMode", debugging);
        GraphParameter *table = dialog->parameter();
        table->setProperty("debugMode", debugging);
        table->slotSetModel(model.get());
        // While debugging, block types from 10000 on are read-only as a whole. The types used in
        // these tests are smaller, so cellStates() sets this switch by hand to cover the read-only
        // table.
        table->setEditable(!debugging || block->type < 10000);
        // The block comes last because the rows are built from it, using the model, the debug mode
        // and the editable switch set before.
        table->slotSetBlock(block);
        return table;
    }

    static QString shown(GraphParameter *table, int row, const char *column = "Value")
    {
        return table->itemModel()->index(row, QString(column)).data().toString();
    }
    static bool editable(GraphParameter *table, int row)
    {
        return table->itemModel()->index(row, QString("Value")).flags() & Qt::ItemIsEditable;
    }
    // Writes the text into the item model as a finished edit would, without opening an editor. The
    // table reacts to the change, stores the value in the block and may replace the cell text:
    // "1,5" becomes "1,50" with two decimals.
    static void type(GraphParameter *table, int row, const QString &text)
    {
        table->itemModel()->setData(table->itemModel()->index(row, QString("Value")), text);
    }
    // Emits the delegate's signal directly in place of a mouse click. A dialog opened by it runs
    // inside the emit, so this returns after that dialog has closed.
    static void clickButton(GraphParameter *table, int row)
    {
        QModelIndex index = table->itemModel()->index(row, QString("Value"));
        emit static_cast<QoxTableViewItemDelegate *>(table->itemDelegate())->userButtonClicked(index);
    }

private slots:
    void initTestCase()
    {
        // Test mode redirects the standard paths, so the run does not touch the user's own
        // settings and data. It is switched off again in cleanupTestCase().
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        host.reset(new Simulation);
        // The count of loaded libraries must match the list. With a catalog absent, later tests
        // would fail on block types and parameters in ways that hide the cause.
        QCOMPARE(host->loadTextLibraries(coreCatalogLibraries(), QStringLiteral(ZEB_PLUGIN_DIR)),
                 coreCatalogLibraries().size());
        model.reset(new ProjectModel(host.get()));
        model->create();
    }

    void cleanup()
    {
        // The dialog goes before the project is created anew because its table was given the model
        // and one of its blocks. The device link set by applyDownloads() is a local of that test,
        // so the pointer is cleared before create().
        dialog.reset();
        model->setDeviceLink(nullptr);
        model->create();
    }

    void cleanupTestCase()
    {
        dialog.reset();
        model.reset();
        host.reset();
        QLocale::setDefault(QLocale::c());
        QStandardPaths::setTestModeEnabled(false);
    }

    void form()
    {
        GraphModelBlock *block = addBlock(911, "Ausgang");
        GraphParameter *table = open(block);
        QCOMPARE(dialog->objectName(), QString("GraphDialogParameter2"));
        QCOMPARE(table->objectName(), QString("tableView"));
        QCOMPARE(dialog->windowTitle(), QString("Parameter - AOUTH \"Ausgang\""));
        // Opening the table also tells the host which block type is being worked on.
        QCOMPARE(host->toolBlock(), 911);
        QoxStandardItemModel *items = table->itemModel();
        QCOMPARE(items->columnCount(), 5);
        // Column 0 carries the parameter key and stays hidden, though tests can read it through
        // the model. Columns are addressed by their untranslated names, so "Text" is the one
        // headed "Beschreibung".
        QVERIFY(table->isColumnHidden(0));
        QStringList headers;
        for (int c = 0; c < 5; ++c)
            headers << items->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Ident", "Name", "Beschreibung", "Wert", "Bereich"}));
        QCOMPARE(items->columnName(3), QString("Value"));
        QCOMPARE(items->rowCount(), block->parameter.count());
        QCOMPARE(shown(table, 0, "Ident"), QString("value"));
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
        // Same type and instance name: the title names the type once.
        GraphModelBlock *plain = addBlock(911, "AOUTH");
        open(plain);
        QCOMPARE(dialog->windowTitle(), QString("Parameter - AOUTH"));
    }

    void valuesShown_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("range");
        QTest::newRow("off float") << "float" << "-32000" << 2 << "--" << "-1;1";
        // The off value is recognised as a number, not by its spelling: "-32000.0" shows "--" just
        // like "-32000". The rows around it show that this holds for shorts, dates and texts as
        // well.
        QTest::newRow("off float with decimals") << "float" << "-32000.0" << 1 << "--" << "-1;1";
        QTest::newRow("off short") << "short" << "-32000" << 0 << "--" << "-1;1";
        QTest::newRow("off text") << "text" << "-32000" << 0 << "--" << "-1;1";
        QTest::newRow("off date") << "short" << "-32000" << 2 << "--" << "";
        // Two decimals would turn this value into 0,00, so it is shown with eight. The large value
        // below keeps its two decimals and gets no group separators.
        QTest::newRow("small float") << "float" << "0.000012" << 2 << "0,00001200" << "-1;1";
        QTest::newRow("large float") << "float" << "1234567" << 2 << "1234567,00" << "-1;1";
        // With 0 decimals given, the digits of the value itself are kept instead of rounding 1.5
        // to a whole number.
        QTest::newRow("float, own decimals") << "float" << "1.5" << 0 << "1,5" << "-1;1";
        QTest::newRow("float, more decimals") << "float" << "1.5" << 3 << "1,500" << "-1;1";
        QTest::newRow("float no number") << "float" << "x" << 1 << "0,0" << "-1;1";
        // A short with two decimals is a date packed into 16 bits: 12399 = 24 * 512 + 3 * 32 + 15
        // holds year, month and day. The next row is 65536 + 12399 and must show the same text.
        // For dates the Range column stays empty, although the parameter has a range.
        QTest::newRow("date") << "short" << "12399" << 2 << "15.03.2024" << "";
        QTest::newRow("date, high bits dropped") << "short" << "77935" << 2 << "15.03.2024" << "";
        QTest::newRow("short") << "short" << "12399" << 0 << "12399" << "-1;1";
        QTest::newRow("short no number") << "short" << "zwölf" << 0 << "0" << "-1;1";
        QTest::newRow("text") << "text" << "192.168.1.1" << 1 << "192.168.1.1" << "-1;1";
        QTest::newRow("other type") << "bool" << "1" << 0 << "1" << "-1;1";
    }

    void valuesShown()
    {
        QFETCH(QString, dataType);
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, range);
        // The range "-1;1" is the same for each row, so an empty expected range means that the
        // table withheld it, not that there was none.
        GraphModelBlock *block = blockWith(12, {{"a", named(entry(dataType, value, decimals, "-1;1"), "A", "Wert A")}});
        GraphParameter *table = open(block);
        QCOMPARE(shown(table, 0), text);
        QCOMPARE(shown(table, 0, "Range"), range);
        QCOMPARE(shown(table, 0, "Name"), QString("A"));
        QCOMPARE(shown(table, 0, "Text"), QString("Wert A"));
        QVERIFY(editable(table, 0));
        QVERIFY(!table->itemModel()->index(0, QString("Range")).flags().testFlag(Qt::ItemIsEditable));
        // Showing changes nothing.
        QCOMPARE(block->parameter.value("a").value.toString(), value);
        QVERIFY(!table->hasChanged());
    }

    void valuesTaken_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        // Surrounding blanks are ignored and "--" is stored as the off value, the reverse of what
        // valuesShown() checks.
        QTest::newRow("off") << "float" << " -- " << "-32000" << "--";
        QTest::newRow("German") << "float" << "1,5" << "1.5" << "1,50";
        QTest::newRow("C form") << "float" << "1.5" << "1.5" << "1,50";
        // Text with a group separator is not read as 1234.5 but counts as no number, which stores
        // 0.
        QTest::newRow("group separator refused") << "float" << "1.234,5" << "0" << "0,00";
        // Floats are stored in C notation, which may use an exponent, whereas the cell keeps the
        // German form.
        QTest::newRow("small") << "float" << "0,000012" << "1.2e-05" << "0,00001200";
        QTest::newRow("no number") << "float" << "abc" << "0" << "0,00";
        QTest::newRow("short as typed") << "short" << "42" << "42" << "42";
        // Shorts are stored as typed, without conversion. Block and cell then differ: the block
        // holds "vier", the cell shows 0.
        QTest::newRow("short no number") << "short" << "vier" << "vier" << "0";
        QTest::newRow("text as typed") << "text" << "a;b" << "a;b" << "a;b";
    }

    void valuesTaken()
    {
        QFETCH(QString, dataType);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, text);
        GraphModelBlock *block = blockWith(12, {{"a", entry(dataType, "1", dataType == "float" ? 2 : 0)}});
        GraphParameter *table = open(block);
        QSignalSpy changed(table, &GraphParameter::parameterChanged);
        type(table, 0, typed);
        QCOMPARE(block->parameter.value("a").value.toString(), stored);
        // The stored value has to remain a string whatever the data type.
        QCOMPARE(block->parameter.value("a").value.type(), QVariant::String);
        QCOMPARE(shown(table, 0), text);
        // Replacing the typed text by its formatted form changes the cell a second time. That must
        // not count as another edit, so exactly one signal is expected.
        QCOMPARE(changed.count(), 1);
        QVERIFY(table->hasChanged());
    }

    void enumRows()
    {
        GraphModelBlock *block = blockWith(12, {{"mode", entry("enum", "0", 0, "0=Aus;1=Ein;2")}});
        GraphParameter *table = open(block);
        const QModelIndex value = table->itemModel()->index(0, QString("Value"));
        // The map leads from label to code, the direction a combo box needs to store a choice. The
        // range part "2" has no label and is left out. The cell's own data is the code, "0" and
        // not "Aus".
        const QVariantMap choices = value.data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        QCOMPARE(choices.keys(), (QStringList{"Aus", "Ein"}));
        QCOMPARE(choices.value("Ein").toInt(), 1);
        QCOMPARE(shown(table, 0), QString("0"));
        QCOMPARE(shown(table, 0, "Range"), QString());
        type(table, 0, "1");
        QCOMPARE(block->parameter.value("mode").value.toString(), QString("1"));
        QCOMPARE(shown(table, 0), QString("1"));
    }

    void cellStates()
    {
        DescriptionEntry hidden = named(entry("float", "3", 1, "0;9"), "H", "Versteckt");
        hidden.visible = false;
        // editableDebug is still true here, copied by entry(). Row 1 is nevertheless read-only in
        // the debug table below, which shows that debugging needs both flags, not editableDebug
        // alone.
        DescriptionEntry fixed = entry("float", "3", 1, "0;9");
        fixed.editable = false;
        DescriptionEntry debug = entry("float", "3", 1, "0;9");
        debug.editableDebug = true;
        DescriptionEntry noDebug = entry("float", "3", 1, "0;9");
        noDebug.editableDebug = false;
        const QList<QPair<QString, DescriptionEntry>> parameters{
            {"hidden", hidden}, {"fixed", fixed}, {"debug", debug}, {"noDebug", noDebug}};

        GraphParameter *table = open(blockWith(12, parameters));
        // Invisible: grey name and text, no value, nothing to edit.
        QCOMPARE(table->itemModel()->index(0, QString("Name")).data(Qt::ForegroundRole).value<QColor>(),
                 QColor("#808080"));
        QCOMPARE(table->itemModel()->index(0, QString("Text")).data(Qt::ForegroundRole).value<QColor>(),
                 QColor("#808080"));
        QCOMPARE(shown(table, 0), QString());
        QCOMPARE(shown(table, 0, "Range"), QString());
        QVERIFY(!editable(table, 0));
        QVERIFY(!editable(table, 1));
        // The range is a hint for typing, so a cell that cannot be edited shows none.
        QCOMPARE(shown(table, 1, "Range"), QString());
        QVERIFY(editable(table, 2));
        QVERIFY(editable(table, 3));
        QCOMPARE(shown(table, 3, "Range"), QString("0;9"));

        table = open(blockWith(12, parameters), true);
        QVERIFY(!editable(table, 0));
        QVERIFY(!editable(table, 1));
        QVERIFY(editable(table, 2));
        QVERIFY(!editable(table, 3));

        // Not editable at all: no ranges either.
        dialog.reset(new DialogParameter);
        table = dialog->parameter();
        table->slotSetModel(model.get());
        table->setEditable(false);
        table->slotSetBlock(blockWith(12, parameters));
        QVERIFY(!editable(table, 3));
        QCOMPARE(shown(table, 3, "Range"), QString());
    }

    void headerRowsAndCursor_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("cursor");
        // The cursor skips a header and lands on the value below it. If the first row is a combo
        // box or has a button, no cell becomes current and the row stays -1.
        QTest::newRow("header row 0") << "header" << 1;
        QTest::newRow("value row 0") << "float" << 0;
        QTest::newRow("combo row 0") << "enum" << -1;
        QTest::newRow("block reference row 0") << "BlockNo" << -1;
    }

    void headerRowsAndCursor()
    {
        QFETCH(QString, first);
        QFETCH(int, cursor);
        DescriptionEntry row0 = first == "BlockNo" ? reference("BlockNo", "---")
                                                   : named(entry(first, "0", 0, "0=a;1=b"), "", "Kopf");
        GraphModelBlock *block = blockWith(12, {{"r0", row0}, {"r1", entry("float", "1")}, {"r2", entry("enum", "0", 0, "0=a")}});
        GraphParameter *table = open(block);
        if (first == "header") {
            QCOMPARE(shown(table, 0, "Name"), QString("Kopf"));
            // The header text comes from the long text, starts in the Name column and spans the
            // four visible columns. The weight 75 checked next is bold in Qt 5.
            QCOMPARE(table->columnSpan(0, 1), 4);
            QCOMPARE(table->itemModel()->index(0, QString("Name")).data(Qt::FontRole).value<QFont>().weight(), 75);
        }
        // The spy can start after open() because the cursor is placed with a delay, once events
        // are processed. The help key is the block type and the row, such as "12;1" below a
        // header.
        QSignalSpy help(table, &GraphParameter::setHelp);
        QTRY_COMPARE_WITH_TIMEOUT(table->currentIndex().row(), cursor, 1000);
        // Where -1 is expected, the check above succeeds at once, before a delayed cursor could
        // appear. Waiting and comparing again catches one that comes late.
        QTest::qWait(150);
        QCOMPARE(table->currentIndex().row(), cursor);
        if (cursor >= 0) {
            QCOMPARE(table->currentIndex().column(), 3);
            QCOMPARE(help.last().first().toString(), QString("12;%1").arg(cursor));
        }
    }

    // Most catalogs give no short names: a parameter is then named by its
    // key, in the Name column, in a reference to it and in the list that
    // picks it; a short name, where the catalog has one, comes first.
    void parameterNames()
    {
        GraphModelBlock *output = addBlock(911, "ausgang"); // value, store: no short names
        GraphParameter *table = open(output);
        QCOMPARE(shown(table, 0, "Name"), QString("value"));
        QCOMPARE(shown(table, 1, "Name"), QString("store"));
        QCOMPARE(shown(table, 0, "Text"), output->parameter.valueList.at(0).toolText);

        GraphModelBlock *input = addBlock(9111, "eingang"); // short names
        QCOMPARE(input->parameter.keyList.value(0), QString("EnabledChannel1"));
        table = open(input);
        QCOMPARE(shown(table, 0, "Name"), QString("Enab"));

        GraphModelBlock *access = blockWith(129, {{"BlockNo", reference("BlockNo", output->uuid.toString())},
                                                  {"ParaId", reference("ParaId", "p#store")}});
        table = open(access);
        QCOMPARE(shown(table, 1), QString("store"));
        // Writing into the block's map does not notify the table, so the cells are stale until
        // updateParameterValues() reads the values again.
        access->parameter.value("BlockNo").value = input->uuid.toString();
        access->parameter.value("ParaId").value = "p#EnabledChannel1";
        table->updateParameterValues();
        QCOMPARE(shown(table, 1), QString("Enab"));

        // The parameter list names each choice the same way.
        const auto choiceNames = [&]() {
            QMap<QString, QString> names; // key of the row: its Name cell
            whenShown([&](QDialog *shown) {
                auto select = qobject_cast<DialogSelectParameter *>(shown);
                QVERIFY(select);
                const QAbstractItemModel *rows = select->table()->model();
                for (int row = 0; row < rows->rowCount(); ++row) {
                    const QModelIndex first = rows->index(row, 0);
                    names.insert(first.data(Qt::UserRole + 1).toString(), first.data().toString());
                }
                shown->reject();
            });
            clickButton(table, 1);
            return names;
        };
        QCOMPARE(choiceNames().value("p#EnabledChannel1"), QString("Enab"));
        // No refresh is needed here: the click reads the block reference from the parameter map,
        // not from the cell.
        access->parameter.value("BlockNo").value = output->uuid.toString();
        const QMap<QString, QString> names = choiceNames();
        QCOMPARE(names.value("p#value"), QString("value"));
        QCOMPARE(names.value("p#store"), QString("store"));
        // A block may have a parameter and a runtime value of the same key. The prefixes p# and s#
        // keep them apart.
        QCOMPARE(names.value("s#value"), QString("value"));
    }

    void noParameters()
    {
        GraphModelBlock *block = blockWith(12, {});
        GraphParameter *table = open(block);
        QCOMPARE(table->itemModel()->rowCount(), 0);
        // Long enough for the delayed cursor, which must find no row to go to.
        QTest::qWait(200);
        QVERIFY(!table->currentIndex().isValid());
        table->restore(); // nothing to restore, nothing breaks
        QCOMPARE(block->parameter.count(), 0);
    }

    void helpKeyFollowsTheCell()
    {
        QList<QPair<QString, DescriptionEntry>> parameters;
        for (int i = 0; i < 6; ++i)
            parameters.append({QString("p%1").arg(i), entry("float", "1")});
        GraphParameter *table = open(blockWith(12, parameters));
        QSignalSpy help(table, &GraphParameter::setHelp);
        // No events are processed between this call and the check, so the delayed cursor cannot
        // add a help key of its own in between.
        table->setCurrentIndex(table->itemModel()->index(4, 3));
        QCOMPARE(help.last().first().toString(), QString("12;4"));
    }

    void cancelRestoresTheSnapshot()
    {
        GraphModelBlock *block = blockWith(12, {{"a", entry("float", "1")}, {"b", entry("short", "2")}});
        // The snapshot is taken when the block is set. Edits go into the block at once, so
        // cancelling has to write the old values back.
        GraphParameter *table = open(block);
        type(table, 0, "7");
        type(table, 1, "8");
        QCOMPARE(block->parameter.value("a").value.toString(), QString("7"));
        table->restore();
        QCOMPARE(block->parameter.value("a").value.toString(), QString("1"));
        QCOMPARE(block->parameter.value("b").value.toString(), QString("2"));
        // A map that changed its size meanwhile is left alone.
        type(table, 0, "6");
        block->parameter.insert("c", entry("float", "3"));
        table->restore();
        QCOMPARE(block->parameter.value("a").value.toString(), QString("6"));
    }

    void applyDownloads()
    {
        GraphModelBlock *block = blockWith(12, {{"a", entry("float", "1")}});
        block->parameter.value("a").targetIndex = 0;
        TestDeviceLink link;
        model->setDeviceLink(&link);
        // Apply is shown in debug mode only. The table is opened after the link is set, and the
        // steps run in the shown dialog, since a button in a hidden dialog does not count as
        // visible.
        GraphParameter *table = open(block, true);
        QDialogButtonBox *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QPushButton *apply = box->button(QDialogButtonBox::Apply);
        whenShown([&](QDialog *) {
            QVERIFY(apply->isVisible());
            type(table, 0, "2,5");
            QVERIFY(table->hasChanged());
            apply->click();
            QVERIFY(!table->hasChanged());
            QCOMPARE(link.writes.size(), 1);
            // The block's values as a 6112 record for its instance, at the
            // program register.
            QCOMPARE(link.writes.first().first, 401);
            // The record starts with 17e0, which is 6112, and ends with 40200000, the typed 2.5 as
            // a big-endian 32-bit float. So the value sent is the new one from the block, not the
            // old 1.
            QCOMPARE(link.writes.first().second, QByteArray::fromHex("17e0" "0005" "0001" "0000" "0000" "40200000"));
            QVERIFY(apply->isEnabled());
            dialog->accept();
        });
        QCOMPARE(dialog->exec(), 1);

        // Without debugging Apply stays hidden.
        open(block, false);
        // open() has replaced the dialog, so the button must be looked up again.
        apply = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Apply);
        whenShown([&](QDialog *) {
            QVERIFY(!apply->isVisible());
            dialog->reject();
        });
        QCOMPARE(dialog->exec(), 0);
    }

    void blockReferences()
    {
        GraphModelBlock *recipe = addBlock(37, "rezept");
        recipe->parameter.value("Set1_2").shortText = "Satz 1.2";
        GraphModelBlock *output = addBlock(911, "ausgang");
        GraphModelBlock *bare = addBlock(10, "exp"); // no parameters
        GraphModelBlock *access = blockWith(129, {{"BlockNo", reference("BlockNo", recipe->uuid.toString())},
                                                  {"ParaId", reference("ParaId", "p#Set1_2")}});
        GraphParameter *table = open(access);
        // Choosing through the selection dialogs is no edit in a cell.
        QSignalSpy edits(table, &GraphParameter::parameterChanged);
        QCOMPARE(shown(table, 0), QString("rezept"));
        QCOMPARE(shown(table, 1), QString("Satz 1.2"));
        QCOMPARE(shown(table, 0, "Range"), QString());
        QVERIFY(table->itemModel()->index(0, QString("Value")).data(QoxTableViewItemDelegate::ButtonCellRole).toBool());
        QVERIFY(table->itemModel()->index(1, QString("Value")).data(QoxTableViewItemDelegate::ButtonCellRole).toBool());

        // Answers the block selection dialog with the given block, or with an empty selection for
        // null. The selection is cleared first because the dialog may open with the current block
        // selected, which would then be accepted in the null case.
        const auto chooseBlock = [&](GraphModelBlock *chosen) {
            whenShown([&](QDialog *shown) {
                auto select = qobject_cast<DialogSelectBlock *>(shown);
                QVERIFY(select);
                QCOMPARE(select->graphModel, model->graphModel());
                select->tree()->selectionModel()->clearSelection();
                if (chosen)
                    select->tree()->selectBlock(chosen->uuid.toString());
                select->accept();
            });
            clickButton(table, 0);
        };
        // The block already named: nothing changes.
        chooseBlock(recipe);
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("p#Set1_2"));
        QVERIFY(!table->hasChanged());
        // Another block: its first parameter after the header.
        chooseBlock(output);
        QCOMPARE(access->parameter.value("BlockNo").value.toString(), output->uuid.toString());
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("p#value"));
        QCOMPARE(shown(table, 0), QString("ausgang"));
        QVERIFY(table->hasChanged());
        chooseBlock(recipe);
        // Returning to the first block does not bring back "p#Set1_2": a change of block resets
        // the parameter, as the old key need not exist in the new one.
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("p#Set1_1"));
        // A block without parameters offers none.
        chooseBlock(bare);
        QCOMPARE(access->parameter.value("BlockNo").value.toString(), bare->uuid.toString());
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("---"));
        // Nothing chosen.
        chooseBlock(nullptr);
        QCOMPARE(access->parameter.value("BlockNo").value.toString(), QString("---"));
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("---"));
        QCOMPARE(shown(table, 1), QString("---"));
        // The choices above changed the block and set hasChanged(), but without parameterChanged,
        // which is kept for typed cells.
        QCOMPARE(edits.count(), 0);
    }

    // Reference values come from project files: damaged ones show and
    // store the empty reference instead of failing.
    void damagedReferences_data()
    {
        QTest::addColumn<QString>("blockNo");
        QTest::addColumn<QString>("paraId");
        QTest::addColumn<QString>("shownBlock");
        QTest::addColumn<QString>("shownParameter");
        QTest::addColumn<QString>("storedParameter");
        // Without a resolvable block the parameter reference has no meaning, so "---" is stored
        // for it too, even if its key looks valid.
        QTest::newRow("no uuid") << "Block 7" << "p#value" << "---" << "---" << "---";
        QTest::newRow("empty") << "" << "" << "---" << "---" << "---";
        QTest::newRow("braces only") << "{}" << "p#x" << "---" << "---" << "---";
        QTest::newRow("null uuid") << QUuid().toString() << "p#x" << "---" << "---" << "---";
        // The two characters of the prefix are cut off for display, which leaves nothing of "p" or
        // "p#". As the block exists, the stored text is kept, and an unknown key is shown as it
        // stands.
        QTest::newRow("key of one character") << "ref" << "p" << "ausgang" << "" << "p";
        QTest::newRow("prefix only") << "ref" << "p#" << "ausgang" << "" << "p#";
        QTest::newRow("unknown key") << "ref" << "p#gibtsnicht" << "ausgang" << "gibtsnicht" << "p#gibtsnicht";
        QTest::newRow("long key") << "ref" << "p#" + QString(5000, 'x') << "ausgang" << QString(5000, 'x')
                                  << "p#" + QString(5000, 'x');
    }

    void damagedReferences()
    {
        QFETCH(QString, blockNo);
        QFETCH(QString, paraId);
        QFETCH(QString, shownBlock);
        QFETCH(QString, shownParameter);
        QFETCH(QString, storedParameter);
        GraphModelBlock *output = addBlock(911, "ausgang");
        // "ref" stands for a block that exists. Its uuid is known only now, as the data rows are
        // built before the block is.
        if (blockNo == "ref")
            blockNo = output->uuid.toString();
        GraphModelBlock *access = blockWith(129, {{"BlockNo", reference("BlockNo", blockNo)},
                                                  {"ParaId", reference("ParaId", paraId)}});
        GraphParameter *table = open(access);
        QCOMPARE(shown(table, 0), shownBlock);
        QCOMPARE(shown(table, 1), shownParameter);
        QCOMPARE(access->parameter.value("ParaId").value.toString(), storedParameter);
        // The table may have replaced a damaged reference by "---" while opening; that is not
        // counted as a change by the user.
        QVERIFY(!table->hasChanged());
    }

    void vanishedBlock()
    {
        GraphModelBlock *access = blockWith(129, {{"BlockNo", reference("BlockNo", QUuid::createUuid().toString())},
                                                  {"ParaId", reference("ParaId", "p#value")}});
        GraphParameter *table = open(access);
        QCOMPARE(shown(table, 0), QString("---"));
        QCOMPARE(shown(table, 1), QString("---"));
        QCOMPARE(access->parameter.value("BlockNo").value.toString(), QString("---"));
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("---"));
        QVERIFY(!table->hasChanged());
        // Without a block the parameter list has no type to offer.
        bool opened = false;
        // whenShown() would fail here because it insists on a dialog. This timer just records
        // whether one appeared, and closes it so that the click can return. The wait after the
        // click lets the timer fire while the flag still exists.
        QTimer::singleShot(0, [&]() {
            opened = QApplication::activeModalWidget() != nullptr;
            if (opened)
                static_cast<QDialog *>(QApplication::activeModalWidget())->reject();
        });
        clickButton(table, 1);
        QTest::qWait(20);
        QVERIFY(!opened);
    }

    void parameterReferenceOfABlock()
    {
        GraphModelBlock *output = addBlock(911, "ausgang");
        GraphModelBlock *access = blockWith(129, {{"BlockNo", reference("BlockNo", output->uuid.toString())},
                                                  {"ParaId", reference("ParaId", "p#store")}});
        GraphParameter *table = open(access);
        QSignalSpy edits(table, &GraphParameter::parameterChanged);
        QStringList entries;
        QString preselected;
        whenShown([&](QDialog *shown) {
            auto select = qobject_cast<DialogSelectParameter *>(shown);
            QVERIFY(select);
            entries = select->entries;
            preselected = select->table()->currentKey();
            select->table()->setCurrentKey("s#value");
            select->accept();
        });
        clickButton(table, 1);
        // The model's lines, their empty name field filled with the key.
        const auto withName = [](const QString &prefix, const QString &line) {
            QStringList fields = line.split(';');
            if (fields.value(4).isEmpty())
                fields[4] = fields.at(0);
            return prefix + fields.join(';');
        };
        QStringList expected;
        for (const QString &line : model->parameterList(911, false))
            expected << withName("p#", line);
        // The heading separates parameters from runtime values. It belongs to the second group and
        // is left out if that group is empty, as for type 37 below.
        expected << "headerBlockData;Blockdaten;h;header";
        for (const QString &line : model->signalList(911, true))
            expected << withName("s#", line);
        QCOMPARE(entries, expected);
        QCOMPARE(preselected, QString("p#store"));
        QCOMPARE(access->parameter.value("ParaId").value.toString(), QString("s#value"));
        QVERIFY(table->hasChanged());
        QCOMPARE(edits.count(), 0);

        // A referenced type without runtime values has no "Blockdaten".
        GraphModelBlock *recipe = addBlock(37, "rezept");
        access->parameter.value("BlockNo").value = recipe->uuid.toString();
        whenShown([&](QDialog *shown) {
            entries = static_cast<DialogSelectParameter *>(shown)->entries;
            shown->reject();
        });
        clickButton(table, 1);
        QVERIFY(!entries.isEmpty());
        QVERIFY(!entries.join('\n').contains("Blockdaten"));
    }

    void typeReferences()
    {
        // The type number is in row 0, so ParaId1 to ParaId12 are rows 1 to 12. The references
        // from the sixth on are filled with "p#value".
        QList<QPair<QString, DescriptionEntry>> parameters{{"BlockTyp", entry("short", "911")}};
        const QStringList keys{"p#value", "p#store", "s#value", "p#inv", "---"};
        for (int k = 1; k <= 12; ++k)
            parameters.append({QString("ParaId%1").arg(k), reference("ParaId", keys.value(k - 1, "p#value"))});
        GraphModelBlock *block = blockWith(130, parameters);
        GraphParameter *table = open(block);
        QCOMPARE(shown(table, 1), QString("value"));
        QCOMPARE(shown(table, 5), QString("---"));

        // The list starts with the empty choice; "---" preselects it.
        QStringList entries;
        QString preselected;
        whenShown([&](QDialog *shown) {
            auto select = static_cast<DialogSelectParameter *>(shown);
            entries = select->entries;
            preselected = select->table()->currentKey();
            select->table()->setCurrentKey("p#store");
            select->accept();
        });
        clickButton(table, 5);
        // Unlike the list for a block, this one begins with an empty choice and a heading for the
        // parameters. The entry carries the prefix e#, yet currentKey() gives plain "---".
        QCOMPARE(entries.mid(0, 2), (QStringList{"e#---", "headerParameter;Parameter;h;header"}));
        QVERIFY(entries.contains("headerBlockData;Blockdaten;h;header"));
        QCOMPARE(preselected, QString("---"));
        QCOMPARE(block->parameter.value("ParaId5").value.toString(), QString("p#store"));

        // A new type keeps only the references it knows: 912 has value,
        // inv and store, and the runtime value "value".
        type(table, 0, "912");
        QStringList now;
        for (int k = 1; k <= 6; ++k)
            now << block->parameter.value(QString("ParaId%1").arg(k)).value.toString();
        // The fourth reference, "p#inv", is unknown to type 911 but survived opening the table:
        // references are checked when the type changes. The fifth is the "p#store" chosen above.
        QCOMPARE(now, (QStringList{"p#value", "p#store", "s#value", "p#inv", "p#store", "p#value"}));
        type(table, 0, "52"); // one parameter T, no runtime values
        now.clear();
        for (int k = 1; k <= 12; ++k)
            now << block->parameter.value(QString("ParaId%1").arg(k)).value.toString();
        // "p#" and "s#" references alike are reset, because type 52 knows neither their parameters
        // nor any runtime value. Twelve times "---" is expected.
        QCOMPARE(now, QStringList(QVector<QString>(12, "---").toList()));
        // Type 0 offers nothing.
        type(table, 0, "0");
        bool opened = false;
        QTimer::singleShot(0, [&]() { opened = QApplication::activeModalWidget() != nullptr; });
        clickButton(table, 1);
        QTest::qWait(20);
        QVERIFY(!opened);
    }

    void englishTexts()
    {
        // The translator is asked directly and not installed in the application, so the German
        // texts that other tests expect stay in force. A missing translation would come back as an
        // empty string and fail the comparison.
        QTranslator translator;
        QVERIFY(translator.load(":/GraphicsPane/data/res/GraphicsPane_en.qm"));
        QCOMPARE(translator.translate("GraphParameter", "Beschreibung"), QString("Description"));
        QCOMPARE(translator.translate("GraphParameter", "Blockdaten"), QString("Block data"));
        QCOMPARE(translator.translate("DialogSelectBlock", "Block-Auswahl"), QString("Block selection"));
        QCOMPARE(translator.translate("DialogSelectParameter", "Parameter-Auswahl"), QString("Parameter selection"));
        QCOMPARE(translator.translate("DialogParameter", "Parameter"), QString("Parameters"));
    }
};

ZEB_TEST_CLASS(TestGraphParameter)
#include "tst_graphparameter.moc"
