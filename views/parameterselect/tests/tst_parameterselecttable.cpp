/*
 * Tests the parameter table on its own, without the dialog. Texts in the tree's drag format are
 * dropped on it, cells are edited through its model and rows are removed through its context menu.
 * After each step the tests compare the records held by the table with the cells it shows, since
 * the two must stay in line row by row. Further cases cover texts the table ignores, parameters
 * the catalogue does not describe and parameters exposed by a nested user block.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "parameterselecttable.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "selectfixture.h"

#include "graphmodel.h"
#include "graphmodelblock.h"

#include <QContextMenuEvent>
#include <QMimeData>

namespace {

// Sent to the viewport, where a scroll area receives its drag events. Delivery is synchronous, so
// the mime data may live on the stack.
void drop(ParameterSelectTable &table, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    // A drag always enters before it drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &event);
}

// Columns are addressed by the model's internal name, "Value", not by the heading "Wert".
QString cell(ParameterSelectTable &table, int row, const QString &column, int role = Qt::DisplayRole)
{
    return table.itemModel()->index(row, column).data(role).toString();
}

// Writes with the edit role, as a closing cell editor would, so the table sees an ordinary change
// of the item.
void edit(ParameterSelectTable &table, int row, const QString &column, const QString &text)
{
    table.itemModel()->setData(table.itemModel()->index(row, column), text);
}

// Returns after the table has handled the event, menu included; a menu answer therefore has to be
// queued before the call.
void contextMenu(ParameterSelectTable &table, const QPoint &at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(table.viewport(), &event);
}

struct TableFixture
{
    TableFixture()
    {
        // A fixed size gives the rows and the empty space below them known room for the click
        // positions.
        table.resize(500, 300);
        table.slotSetModel(&p.model);
    }
    // Declared before the table and so destroyed after it: the table's pointer to the project
    // model stays valid for the table's whole life.
    SelectProject p;
    ParameterSelectTable table;
};

} // namespace

class TestParameterSelectTable : public QObject
{
    Q_OBJECT

private slots:
    void columns()
    {
        TableFixture f;
        QoxStandardItemModel *m = f.table.itemModel();
        QStringList names, headers;
        for (int c = 0; c < m->columnCount(); ++c) {
            names << m->columnName(c);
            headers << m->headerData(c, Qt::Horizontal).toString();
        }
        // Internal names and headings differ in the last column, "Value" against "Wert"; the other
        // tests rely on the internal ones.
        QCOMPARE(names, QStringList({"Ident", "Parameter", "Name", "Value"}));
        QCOMPARE(headers, QStringList({"Ident", "Parameter", "Name", "Wert"}));
        QVERIFY(f.table.isColumnHidden(0));
        QCOMPARE(f.table.selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(f.table.acceptDrops());
    }

    // A dropped parameter: a record with a new id, the six fields in place,
    // the name its text and the catalogue's default as value.
    void dropMakesARecord()
    {
        TableFixture f;
        const QString value = f.p.dragText(f.p.a1, "value");
        drop(f.table, value);
        // The same text again must give a second record with its own id, not be merged with the
        // first.
        drop(f.table, value);
        drop(f.table, f.p.dragText(f.p.a2, "mode"));
        const auto &list = f.table.parameters();
        QCOMPARE(list.size(), 3);
        const GraphModelBlock::UserParameter *r = list.at(0);
        QCOMPARE(r->blockId, f.p.a1->uuid);
        QCOMPARE(r->blockType, 135);
        QCOMPARE(r->blockPath, QString("A1"));
        QCOMPARE(r->ident, QString("value"));
        QCOMPARE(r->text, QString("Wert"));
        QCOMPARE(r->name, QString("Wert"));
        QCOMPARE(r->extra, QString("p#value"));
        QCOMPARE(r->value.toDouble(), 1.0);
        QVERIFY(!r->id.isNull());
        QVERIFY(list.at(1)->id != r->id);

        QCOMPARE(f.table.itemModel()->rowCount(), 3);
        QCOMPARE(cell(f.table, 0, "Parameter"), QString("Wert"));
        // The tooltip joins path and text with a dot. The path is "A1" because the fixture's
        // dragText sends the bare block name.
        QCOMPARE(cell(f.table, 0, "Parameter", Qt::ToolTipRole), QString("A1.Wert"));
        QCOMPARE(cell(f.table, 0, "Name"), QString("Wert"));
        // Only name and value are editable.
        QVERIFY(!(f.table.itemModel()->index(0, "Parameter").flags() & Qt::ItemIsEditable));
        QVERIFY(f.table.itemModel()->index(0, "Name").flags() & Qt::ItemIsEditable);
        QVERIFY(f.table.itemModel()->index(0, "Value").flags() & Qt::ItemIsEditable);
        // The enumeration offers its texts; the float none.
        const QVariantMap codes = f.table.itemModel()->index(2, "Value").data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        // The map leads from the shown text to the stored code: "ein" stands for "1".
        QCOMPARE(codes, QVariantMap({{"aus", "0"}, {"ein", "1"}}));
        QVERIFY(f.table.itemModel()->index(0, "Value").data(QoxTableViewItemDelegate::CodeMapRole).isNull());
    }

    void dropsThatAddNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withModel");
        // The table takes exactly six fields, so one fewer and one more are both tried. The last
        // row has six proper fields and fails solely for want of a model.
        QTest::newRow("five fields") << "{0};135;A1;value;Wert" << true;
        QTest::newRow("seven fields") << "{0};135;A1;value;Wert;p#value;x" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("no model") << "{0};135;A1;value;Wert;p#value" << false;
    }
    void dropsThatAddNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, withModel);
        TableFixture f;
        if (!withModel)
            f.table.slotSetModel(nullptr);
        drop(f.table, text);
        QVERIFY(f.table.parameters().isEmpty());
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
    }

    // Six fields that name nothing the catalogue describes (a drag from
    // another program, too): a row without value or choices, nothing else.
    void undescribedDrops_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown parameter") << "{0};135;A1;nothing;Nichts;p#nothing";
        // Neither the id nor the type can be read from these fields, and the drop still makes a
        // row.
        QTest::newRow("no numbers, no id") << "x;y;z;w;v;u";
        QTest::newRow("unknown user type") << "{0};99999;A1;{1};x;p#{1}";
        // Five semicolons make six fields, the last one empty. The fifth, "<img src=x>", must
        // arrive as name and cell text unchanged.
        QTest::newRow("markup and blanks") << "  ;-1;<b>x</b>;;<img src=x>;";
    }
    void undescribedDrops()
    {
        QFETCH(QString, text);
        TableFixture f;
        drop(f.table, text);
        QCOMPARE(f.table.parameters().size(), 1);
        const GraphModelBlock::UserParameter *r = f.table.parameters().at(0);
        // Without a description there is no default, so the value stays an invalid QVariant
        // instead of an empty text.
        QVERIFY(!r->value.isValid());
        QCOMPARE(r->name, text.section(';', 4, 4));
        QCOMPARE(cell(f.table, 0, "Parameter"), text.section(';', 4, 4));
        QVERIFY(f.table.itemModel()->index(0, "Value").data(QoxTableViewItemDelegate::CodeMapRole).isNull());
    }

    void editsOfNameAndValue_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The third column is what both the record and the cell must hold afterwards. Blank input
        // is refused and the former text returns, "Wert" for the name and "1.000" for the value,
        // while blanks around other text are kept.
        QTest::newRow("name") << "Name" << "Faktor" << "Faktor";
        QTest::newRow("name with blanks around is kept") << "Name" << " Faktor " << " Faktor ";
        QTest::newRow("name of blanks brings the old one back") << "Name" << "   " << "Wert";
        QTest::newRow("empty name") << "Name" << "" << "Wert";
        QTest::newRow("value as text") << "Value" << "2,5" << "2,5";
        QTest::newRow("value of blanks brings the old one back") << "Value" << "  " << "1.000";
    }
    void editsOfNameAndValue()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TableFixture f;
        drop(f.table, f.p.dragText(f.p.a1, "value"));
        edit(f.table, 0, column, typed);
        const GraphModelBlock::UserParameter *r = f.table.parameters().at(0);
        const QVariant kept = column == "Name" ? QVariant(r->name) : r->value;
        // The value has to be a string in every row, including the one where blank input leaves
        // the default in place.
        QCOMPARE(kept.type(), QVariant::String);
        QCOMPARE(kept.toString(), stored);
        QCOMPARE(cell(f.table, 0, column), stored);
    }

    // An enumeration's choice is stored as the value's text.
    void enumChoiceIsText()
    {
        TableFixture f;
        drop(f.table, f.p.dragText(f.p.a1, "mode"));
        // The edit passes the code "1", not the shown text "ein", and the record keeps it as a
        // string rather than a number.
        edit(f.table, 0, "Value", "1");
        QCOMPARE(f.table.parameters().at(0)->value, QVariant(QString("1")));
    }

    void removeByContextMenu()
    {
        TableFixture f;
        // The table has to be on screen, so that its rows are laid out and the click positions
        // below hit them.
        f.table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.table));
        drop(f.table, f.p.dragText(f.p.a1, "value"));
        drop(f.table, f.p.dragText(f.p.a2, "mode"));
        // Kept to show that the remaining record is the same object after the removal and not a
        // copy.
        GraphModelBlock::UserParameter *second = f.table.parameters().at(1);
        DialogAnswerer answerer;
        // Over empty space: no menu.
        contextMenu(f.table, QPoint(20, f.table.viewport()->height() - 5));
        QVERIFY(answerer.menus().isEmpty());
        answerer.queueMenuEntry("Löschen");
        contextMenu(f.table, f.table.visualRect(f.table.itemModel()->index(0, "Name")).center());
        QCOMPARE(answerer.menus(), QList<QStringList>({{"Löschen"}}));
        QCOMPARE(f.table.parameters(), QList<GraphModelBlock::UserParameter *>({second}));
        QCOMPARE(cell(f.table, 0, "Parameter"), QString("Modus"));
        answerer.queueMenuEntry("Löschen");
        // The second record has moved up to row 0, and the click on another column shows that the
        // menu is not tied to the name.
        contextMenu(f.table, f.table.visualRect(f.table.itemModel()->index(0, "Value")).center());
        QVERIFY(f.table.parameters().isEmpty());
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
        // The removed records must not reappear in the list handed to the caller.
        QVERIFY(f.table.takeParameters().isEmpty());
    }

    // A parameter that a nested user block exposes: the value and choices
    // come from the block that owns it.
    void nestedParameterTakesTheOwnersDescription()
    {
        TableFixture f;
        // The exposed record names its owner through blockType and blockId, here A1 with its
        // "mode" parameter.
        auto *inner = new GraphModelBlock::UserParameter;
        inner->id = QUuid::createUuid();
        inner->blockType = 135;
        inner->blockId = f.p.a1->uuid;
        inner->ident = "mode";
        inner->text = inner->name = "Modus";
        f.p.definition->userParameterList.append(inner);
        GraphModelBlock *wrapped = f.p.instance;
        const QString line = f.p.model.parameterList(f.p.definition->type, false).value(0);
        // For a user block the ident is the id of the exposed record, so the drop carries no
        // direct hint of "mode".
        QCOMPARE(line, QStringLiteral("%1;Modus;p#%1;enum;Modus;Modus").arg(inner->id.toString()));
        const QStringList fields = line.split(';');
        // The text names the instance and its type, as if the parameter had been dragged from D1.
        // The table has to go from there through the record to the owning block's parameter.
        drop(f.table, QStringList{wrapped->uuid.toString(), QString::number(wrapped->type), "D1", fields.at(0),
                                  fields.at(1), fields.at(2)}
                          .join(';'));
        QCOMPARE(f.table.parameters().size(), 1);
        // "0" and the two choices are those of "mode" in the catalogue, which shows that the owner
        // was found.
        QCOMPARE(f.table.parameters().at(0)->value.toString(), QString("0"));
        QCOMPARE(f.table.itemModel()->index(0, "Value").data(QoxTableViewItemDelegate::CodeMapRole).toMap().size(), 2);
    }
};

ZEB_TEST_CLASS(TestParameterSelectTable)
#include "tst_parameterselecttable.moc"
