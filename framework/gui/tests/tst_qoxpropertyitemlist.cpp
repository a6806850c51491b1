/*
 * Checks a list of named, typed properties that is both an item model for a table view and
 * something to write to and read from XML. The table tests append items, change them through the
 * list, a model index or a view, and then compare values, roles and itemChanged signals. The XML
 * tests go through written() and readInto(), which turn a list into text and load text into a list
 * that already holds its items. The type of an item's starting value runs through it all, since it
 * decides how the cell shows and how text is converted back.
 */
#include "zebtest.h"

#include "qoxpropertyitemlist.h"
#include "qoxtableviewitemdelegate.h"

#include <QAbstractItemModelTester>
#include <QDomDocument>
#include <QFont>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTableView>
#include <QXmlStreamWriter>

namespace {

// Wraps the output of write() in a root element, because the list writes only its own part and a
// document needs exactly one root. The name "element" has no meaning to the tests, as readInto()
// takes whatever root it finds.
QString written(QoxPropertyItemList &list)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("element"));
    list.write(&writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

// Hands the root element, the parent of "properties", to the list. Text that does not parse gives
// -2, which keeps it apart from the 0 and -1 that read() itself returns in these tests.
int readInto(QoxPropertyItemList &list, const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return -2;
    QDomElement root = document.documentElement();
    return list.read(&root);
}

// QVariantMap sorts by key, so the entries may be given in any order and still compare equal to
// the map a cell delivers.
QVariantMap comboMap(std::initializer_list<std::pair<QString, int>> entries)
{
    QVariantMap map;
    for (const auto &entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

} // namespace

// Lets a QVariant hold the item pointer; value<QoxPropertyItem *>() on recorded signal arguments
// does not compile without it.
Q_DECLARE_METATYPE(QoxPropertyItem *)

class TestQoxPropertyItemList : public QObject
{
    Q_OBJECT

private slots:
    // The signal spies store arguments by their registered type, so the pointer type is registered
    // here, before the first test creates a spy.
    void initTestCase() { qRegisterMetaType<QoxPropertyItem *>(); }

    void appendAndLookups()
    {
        QoxPropertyItemList list;
        // The tester watches the model's signals from the first append on and reports any breach
        // of the model rules as a failure of this test.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The type string holds number=text pairs separated by semicolons. append() answers 0 for
        // success, not the row of the new item.
        QCOMPARE(list.append("align", "Ausrichtung", 2, "1=linksbündig;2=zentriert;3=rechtsbündig"), 0);
        // Names are unique: a second "align" is refused with -1 and adds no row, even though its
        // label, value and type string differ.
        QCOMPARE(list.append(QStringLiteral("align"), QStringLiteral("Noch einmal"), 1, QString()), -1);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.append("text", "Text", QStringLiteral("Hallo"), ""), 0);
        // The type string "..." makes the value cell a button cell, which the ButtonCellRole check
        // on row 2 relies on.
        QCOMPARE(list.append("link", "Variable", QVariant(), "..."), 0);

        QoxPropertyItem *align = list.item(QStringLiteral("align"));
        QVERIFY(align);
        QCOMPARE(list.item(0), align);
        // Rows run from 0 to count() - 1, so with three items both 3 and -1 give a null pointer,
        // as does an unknown name.
        QVERIFY(!list.item(list.count()));
        QVERIFY(!list.item(-1));
        QVERIFY(!list.item(QStringLiteral("missing")));
        // The map runs from text to number, the reverse of the type string: "2=zentriert" is found
        // under "zentriert" with the value 2.
        QCOMPARE(align->comboItems.value(QStringLiteral("zentriert")), QVariant(2));
        QCOMPARE(align->text, QStringLiteral("Ausrichtung"));
        QCOMPARE(list.itemValue(QStringLiteral("text")), QVariant(QStringLiteral("Hallo")));
        QVERIFY(!list.itemValue(QStringLiteral("missing")).isValid());
        // The auxiliary value is separate from the value and stays invalid until it is set, even
        // when the item has a value.
        QVERIFY(!list.itemAuxValue(QStringLiteral("text")).isValid());
        list.item(QStringLiteral("text"))->setAuxValue(QStringLiteral("Var1"));
        QCOMPARE(list.itemAuxValue(QStringLiteral("text")), QVariant(QStringLiteral("Var1")));

        QVariant v(QStringLiteral("Welt"));
        QVERIFY(list.setItemValue(QStringLiteral("text"), v));
        QVERIFY(!list.setItemValue(QStringLiteral("missing"), v));
        // Rows follow the order of appending, so row 1 is "text". Column 0 holds the label and
        // column 1 the value.
        QCOMPARE(list.data(list.index(1, 1)), QVariant(QStringLiteral("Welt")));

        // Role contract with the delegate.
        QCOMPARE(list.data(list.index(0, 1), QoxTableViewItemDelegate::CodeMapRole).toMap(),
                 comboMap({{"linksbündig", 1}, {"zentriert", 2}, {"rechtsbündig", 3}}));
        // An item without choices gives an empty map.
        QVERIFY(list.data(list.index(1, 1), QoxTableViewItemDelegate::CodeMapRole).toMap().isEmpty());
        QCOMPARE(list.data(list.index(2, 1), QoxTableViewItemDelegate::ButtonCellRole), QVariant(true));
        QCOMPARE(list.data(list.index(0, 0)).toString(), QStringLiteral("Ausrichtung"));
        QVERIFY(!(list.flags(list.index(0, 0)) & Qt::ItemIsEditable));
    }

    // Each row gives a type string and the resulting map as two parallel lists, both in key order.
    void typeStrings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariantList>("values");
        // Keys sort as text and not as numbers: "10" comes before "8" because '1' is less than
        // '8'.
        QTest::newRow("text order") << "8=8;9=9;10=10" << QStringList{"10", "8", "9"}
                                    << QVariantList{10, 8, 9};
        // The empty part after the last semicolon is not dropped but becomes an entry of its own,
        // with empty text and the number 0.
        QTest::newRow("trailing ;") << "1=Ebene 1;" << QStringList{"", "Ebene 1"}
                                    << QVariantList{0, 1};
        // A part without "=" serves as both text and number. "5" therefore maps to 5, while "abc"
        // is no number and maps to 0.
        QTest::newRow("no =") << "5;abc" << QStringList{"5", "abc"} << QVariantList{5, 0};
        // The text is the key, so the later pair replaces the earlier one and only a=2 is left.
        QTest::newRow("text twice") << "1=a;2=a" << QStringList{"a"} << QVariantList{2};
        QTest::newRow("bad number") << "x=a" << QStringList{"a"} << QVariantList{0};
    }

    void typeStrings()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        QoxPropertyItemList list;
        QCOMPARE(list.append(QStringLiteral("p"), QStringLiteral("P"), 0, type), 0);
        const QoxPropertyItem *item = list.item(0);
        QCOMPARE(item->comboItems.keys(), texts);
        // values() comes in the order of keys(), so comparing both lists checks each pairing of
        // text and number.
        QCOMPARE(QVariantList(item->comboItems.values()), values);
    }

    // The type of the value alone picks the kind of cell here, as all three type strings are
    // empty: a colour gets a swatch, a font its own role and a boolean a check box.
    void valueCells()
    {
        QoxPropertyItemList list;
        list.append("color", "Farbe", QColor(0xff, 0, 0, 0x80), "");
        list.append("font", "Schrift", QFont(QStringLiteral("Sans"), 10), "");
        list.append("on", "Ein", true, "");
        const QModelIndex color = list.index(0, 1);
        // Colour text puts alpha first: red 0xff with alpha 0x80 becomes #80ff0000.
        QCOMPARE(list.data(color).toString(), QStringLiteral("#80ff0000"));
        QCOMPARE(list.data(color, QoxTableViewItemDelegate::ColorCellRole), QVariant(true));
        const QPixmap swatch = list.data(color, Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(swatch.size(), QSize(16, 16));
        QCOMPARE(list.data(list.index(1, 1), QoxTableViewItemDelegate::FontCellRole), QVariant(true));
        QCOMPARE(list.data(list.index(2, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(list.flags(list.index(2, 1)) & Qt::ItemIsUserCheckable);

        // itemText() gives booleans as "1" and "0", unlike the XML, where xmlRoundTrip() expects
        // "true".
        QCOMPARE(list.itemText(QStringLiteral("on")), QStringLiteral("1"));
        list.item(QStringLiteral("on"))->setValue(false);
        QCOMPARE(list.itemText(QStringLiteral("on")), QStringLiteral("0"));
        QCOMPARE(list.itemText(QStringLiteral("color")), QStringLiteral("#80ff0000"));
        QCOMPARE(list.itemText(QStringLiteral("font")), QFont(QStringLiteral("Sans"), 10).toString());
        // An unknown name gives this marker text instead of an empty string, so it can be told
        // from an item whose text is empty.
        QCOMPARE(list.itemText(QStringLiteral("missing")), QStringLiteral("<NULL>"));
    }

    // Numbers as the HMI text form carries them: doubles with 15 significant
    // digits in the "g" form, never Qt 5's shortest round-trip form.
    void itemTextOfNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Fifteen digits give fifteen threes; the shortest form that reads back exactly would need
        // sixteen.
        QTest::newRow("a third") << QVariant(1.0 / 3) << "0.333333333333333";
        QTest::newRow("0.1") << QVariant(0.1) << "0.1";
        QTest::newRow("100.0") << QVariant(100.0) << "100";
        QTest::newRow("-2.5") << QVariant(-2.5) << "-2.5";
        // Written out, 1e20 has 21 digits, more than the precision of 15, so the "g" form switches
        // to an exponent.
        QTest::newRow("1e20") << QVariant(1e20) << "1e+20";
        QTest::newRow("int") << QVariant(-7) << "-7";
    }

    void itemTextOfNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QoxPropertyItemList list;
        list.append(QStringLiteral("n"), QStringLiteral("N"), value, QString());
        QCOMPARE(list.itemText(QStringLiteral("n")), text);
    }

    void changesFromTheTable()
    {
        QoxPropertyItemList list;
        list.append("on", "Ein", false, "");
        list.append("color", "Farbe", QColor(Qt::red), "");
        list.append("size", "Größe", 5, "");
        // QOverload picks the itemChanged that carries a QoxPropertyItem pointer, which the checks
        // below compare with list.item().
        QSignalSpy changed(&list, QOverload<QoxPropertyItem *>::of(&QoxPropertyItemList::itemChanged));

        // Ticking the box is the truth for booleans.
        list.itemFromIndex(list.index(0, 1))->setCheckState(Qt::Checked);
        QCOMPARE(list.itemValue(QStringLiteral("on")), QVariant(true));
        // Ticking may send more than one signal, so only a lower bound is checked, and the last
        // signal must name the ticked item.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.last().at(0).value<QoxPropertyItem *>(), list.item(0));

        // A colour set on an item in the table stays a colour.
        list.item(QStringLiteral("color"))->setValue(QColor(0, 0, 255, 0x40));
        QCOMPARE(list.itemValue(QStringLiteral("color")).type(), QVariant::Color);
        // The number reads as alpha, red, green, blue: 0x40, 0, 0, 0xff.
        QCOMPARE(list.itemValue(QStringLiteral("color")).value<QColor>().rgba(), 0x400000ffu);
        QCOMPARE(list.data(list.index(1, 1)).toString(), QStringLiteral("#400000ff"));

        // Drops the signals of the earlier steps, so that the exact count below belongs to the
        // single edit.
        changed.clear();
        list.setData(list.index(2, 1), 9);
        QCOMPARE(list.itemValue(QStringLiteral("size")), QVariant(9));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QoxPropertyItem *>(), list.item(2));

        // A label change is no value.
        list.itemFromIndex(list.index(2, 0))->setText(QStringLiteral("Size"));
        QCOMPARE(list.itemValue(QStringLiteral("size")), QVariant(9));
    }

    // A click on the button in a "..." cell must announce the item through itemChanged exactly
    // once, although the test itself sets no new value.
    void userButtonEmitsChange()
    {
        QoxPropertyItemList list;
        list.append("link", "Variable", QStringLiteral("V1"), "...");
        // Declared after the list, the view is destroyed first and so never outlives the model it
        // shows.
        QTableView view;
        list.setView(&view);
        view.show();
        // The click needs a window that is really on screen with its cells laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy changed(&list, QOverload<QoxPropertyItem *>::of(&QoxPropertyItemList::itemChanged));
        // The button is looked up only after its cell has become the current one.
        view.setCurrentIndex(list.index(0, 1));
        auto *button = qobject_cast<QPushButton *>(view.indexWidget(list.index(0, 1)));
        // Stops the test here if the cell has no button, as the click below would otherwise get a
        // null pointer.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QoxPropertyItem *>(), list.item(0));
    }

    void groupHeadersAndVisibility()
    {
        QoxPropertyItemList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An invalid value with an empty type string makes a group header. In appendAndLookups()
        // the same invalid value with "..." makes a button cell instead.
        list.append("group", "Allgemein", QVariant(), "");
        list.append("a", "A", 1, "");
        list.append("b", "B", 2, "");
        QCOMPARE(list.data(list.index(0, 0), Qt::BackgroundRole).value<QColor>().rgba(), 0xffe0e0e0u);
        QVERIFY(!list.data(list.index(1, 0), Qt::BackgroundRole).isValid());

        QTableView first;
        list.setView(&first);
        QVERIFY(qobject_cast<QoxTableViewItemDelegate *>(first.itemDelegate()));
        QCOMPARE(first.model(), &list);
        // The header's label covers both columns, while an ordinary row keeps a cell for the label
        // and one for the value.
        QCOMPARE(first.columnSpan(0, 0), 2);
        QCOMPARE(first.columnSpan(1, 0), 1);

        // Setting the field is followed by update(), which brings the rows of the attached view in
        // line with it.
        list.item(QStringLiteral("b"))->visible = false;
        list.update();
        QVERIFY(first.isRowHidden(2));
        QVERIFY(!first.isRowHidden(1));

        QTableView second;
        // A new view takes over completely: the old one gets its hidden row and its spanned header
        // back to normal, and the new one starts with row 2 hidden without another update().
        list.setView(&second);
        QVERIFY(!first.isRowHidden(2));
        QCOMPARE(first.columnSpan(0, 0), 1);
        QVERIFY(second.isRowHidden(2));

        // A header carries no value and is left out of the XML; the ordinary item "a" shows that
        // the rest is still written.
        const QString xml = written(list);
        QVERIFY(!xml.contains(QStringLiteral("<group")));
        QVERIFY(xml.contains(QStringLiteral("<a>1</a>")));

        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(!list.item(QStringLiteral("a")));
        // clear() also forgets the names, since "a" would otherwise be refused as a duplicate.
        QCOMPARE(list.append("a", "A", 3, ""), 0);
    }

    // Writes one item of each supported kind and reads the text into a second list. The target has
    // the same names and types but other values, so a value that was not read would show up.
    void xmlRoundTrip()
    {
        const QFont font(QStringLiteral("Sans"), 13, QFont::Bold, true);
        QoxPropertyItemList source;
        source.append("on", "Ein", true, "");
        source.append("count", "Anzahl", 42, "");
        source.append("factor", "Faktor", 2.5, "");
        // The markup characters must be escaped on writing and restored on reading for the name to
        // come back unchanged.
        source.append("name", "Name", QStringLiteral("a <b> & c"), "");
        source.append("font", "Schrift", font, "");
        source.append("color", "Farbe", QColor(0xff, 0, 0, 0x80), "");
        source.item(QStringLiteral("count"))->setAuxValue(7);
        const QString xml = written(source);
        QVERIFY2(xml.contains(QStringLiteral("<color>#80ff0000</color>")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<on>true</on>")));
        QVERIFY(xml.contains(QStringLiteral("<count auxValue=\"7\">42</count>")));

        QoxPropertyItemList target;
        QAbstractItemModelTester tester(&target, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The XML carries only text, so the types of these starting values tell read() what to
        // convert to.
        target.append("on", "Ein", false, "");
        target.append("count", "Anzahl", 0, "");
        target.append("factor", "Faktor", 0.0, "");
        target.append("name", "Name", QString(), "");
        target.append("font", "Schrift", QFont(), "");
        target.append("color", "Farbe", QColor(Qt::black), "");
        // "extra" does not occur in the XML and must keep its 5.
        target.append("extra", "Extra", 5, "");
        // The written "name" has no auxValue attribute, so reading it must clear this old one.
        target.item(QStringLiteral("name"))->setAuxValue(QStringLiteral("old"));
        QSignalSpy changed(&target, QOverload<QoxPropertyItem *>::of(&QoxPropertyItemList::itemChanged));
        QSignalSpy reset(&target, &QAbstractItemModel::modelReset);
        QCOMPARE(readInto(target, xml), 0);
        // Loading is not editing: no item reports a change, and views are told once by a single
        // model reset.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 1);

        QCOMPARE(target.itemValue(QStringLiteral("on")), QVariant(true));
        QCOMPARE(target.itemValue(QStringLiteral("count")), QVariant(42));
        QCOMPARE(target.itemValue(QStringLiteral("factor")), QVariant(2.5));
        QCOMPARE(target.itemValue(QStringLiteral("name")), QVariant(QStringLiteral("a <b> & c")));
        QCOMPARE(target.itemValue(QStringLiteral("font")).value<QFont>(), font);
        QCOMPARE(target.itemValue(QStringLiteral("color")).value<QColor>().rgba(), 0x80ff0000u);
        QCOMPARE(target.itemValue(QStringLiteral("extra")), QVariant(5));
        // An attribute has no type, so the auxiliary value written as the integer 7 comes back as
        // the string "7".
        QCOMPARE(target.itemAuxValue(QStringLiteral("count")), QVariant(QStringLiteral("7")));
        QVERIFY(!target.itemAuxValue(QStringLiteral("name")).isValid());
    }

    // Each row gives a starting value, the text to read and the result. The starting value
    // supplies the type that the text is converted to.
    void readConversions_data()
    {
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool true") << QVariant(false) << "true" << QVariant(true);
        // Only the exact lower case "true" counts as true. The item starts as true so that the
        // change to false can be seen.
        QTest::newRow("bool TRUE") << QVariant(true) << "TRUE" << QVariant(false);
        // Text that is no number sets 0 and does not keep the old 5.
        QTest::newRow("int not a number") << QVariant(5) << "abc" << QVariant(0);
        QTest::newRow("double") << QVariant(1.0) << "-0.25" << QVariant(-0.25);
        // The first character is skipped whatever it is, and the rest is alpha, red, green, blue:
        // 11, 22, 33, 44.
        QTest::newRow("colour any first character")
            << QVariant(QColor(Qt::black)) << "x11223344" << QVariant(QColor(0x22, 0x33, 0x44, 0x11));
        // Ten fields, where 75 is the weight for bold and the 1 after it means italic. This QFont
        // constructor takes whole point sizes only, so readConversions() checks 8.25 by itself.
        QTest::newRow("qt4 font") << QVariant(QFont()) << "Arial,8.25,-1,5,75,1,0,0,0,0"
                                  << QVariant(QFont(QStringLiteral("Arial"), -1, QFont::Bold, true));
        // An eleventh field names the style. The invalid expected value only tells
        // readConversions() to check size and underline instead of the bold font.
        QTest::newRow("qt5 font with style") << QVariant(QFont()) << "Arial,12,-1,5,50,0,1,0,0,0,Regular"
                                            << QVariant();
        // A type without a conversion keeps its old value, here the point (1, 2).
        QTest::newRow("other type") << QVariant(QPoint(1, 2)) << "3,4" << QVariant(QPoint(1, 2));
    }

    void readConversions()
    {
        QFETCH(QVariant, initial);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        QoxPropertyItemList list;
        list.append("p", "P", initial, "");
        QCOMPARE(readInto(list, QStringLiteral("<e><properties><p>%1</p></properties></e>").arg(text)), 0);
        const QVariant value = list.itemValue(QStringLiteral("p"));
        // Fonts are compared by single properties and colours by their rgba value; the other types
        // compare as whole variants.
        if (initial.type() == QVariant::Font) {
            const QFont font = value.value<QFont>();
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            if (expected.isValid()) {
                QCOMPARE(font.pointSizeF(), 8.25);
                QCOMPARE(font.weight(), int(QFont::Bold));
                QVERIFY(font.italic());
            } else {
                QCOMPARE(font.pointSize(), 12);
                QVERIFY(font.underline());
            }
        } else if (initial.type() == QVariant::Color) {
            QCOMPARE(value.value<QColor>().rgba(), expected.value<QColor>().rgba());
        } else {
            QCOMPARE(value, expected);
        }
    }

    // Only items named in the XML change, and the unknown name "zz" is skipped without an error.
    // "b" has no element and keeps even its auxiliary value, whereas a matching element without
    // the attribute clears it in xmlRoundTrip().
    void readLeavesUnmatchedAlone()
    {
        QoxPropertyItemList list;
        list.append("a", "A", 1, "");
        list.append("b", "B", 2, "");
        list.item(QStringLiteral("b"))->setAuxValue(QStringLiteral("keep"));
        QCOMPARE(readInto(list, QStringLiteral("<e><properties><a>7</a><zz>1</zz></properties></e>")), 0);
        QCOMPARE(list.itemValue(QStringLiteral("a")), QVariant(7));
        QCOMPARE(list.itemValue(QStringLiteral("b")), QVariant(2));
        QCOMPARE(list.itemAuxValue(QStringLiteral("b")), QVariant(QStringLiteral("keep")));
        // Without a "properties" element nothing changes, but views are reset.
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QCOMPARE(readInto(list, QStringLiteral("<e><other/></e>")), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(list.itemValue(QStringLiteral("a")), QVariant(7));
        // The cast selects the overload for an element, as read() also takes a string and a bare
        // nullptr would not say which is meant.
        QCOMPARE(list.read(static_cast<QDomElement *>(nullptr)), -1);
    }

    void malformedXmlChangesNothing()
    {
        QoxPropertyItemList list;
        list.append("a", "A", 1, "");
        // The first text lacks its end tag and the second closes "a" with "b". Both contain a
        // readable 5, so the 1 checked below shows that nothing is applied before the whole text
        // has parsed.
        QVERIFY(!list.read(QStringLiteral("<properties><a>5</a>")));
        QVERIFY(!list.read(QStringLiteral("<properties><a>5</b></properties>")));
        QVERIFY(!list.read(QString()));
        QCOMPARE(list.itemValue(QStringLiteral("a")), QVariant(1));
        // The string overload returns a bool and accepts "properties" either as the root or, as in
        // the next case, directly below it.
        QVERIFY(list.read(QStringLiteral("<properties><a>5</a></properties>")));
        QCOMPARE(list.itemValue(QStringLiteral("a")), QVariant(5));
        QVERIFY(list.read(QStringLiteral("<hmi><properties><a>6</a></properties></hmi>")));
        QCOMPARE(list.itemValue(QStringLiteral("a")), QVariant(6));
    }
};

ZEB_TEST_CLASS(TestQoxPropertyItemList)
#include "tst_qoxpropertyitemlist.moc"
