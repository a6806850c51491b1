// The lines of the HMI text form as every element writes them: each kind
// with its item present, missing, or without a choice.

#include "hmitextform.h"
#include "qoxpropertyitemlist.h"
#include "zebtest.h"

#include <QColor>
#include <QFont>

namespace {

using Write = void (HmiTextForm::*)(const char *);

// One property item to build for a data row: value is what the item shows, aux is what is stored
// behind it. Rows that leave aux as {} test an item without a choice.
struct Item
{
    QVariant value;
    QVariant aux;
};

} // namespace

// The data table keeps its cells as QVariant, so both types must be known to Qt's meta-type
// system. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Item)

class TestHmiTextForm : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<Item>("item"); // an invalid value: no item "k"
        QTest::addColumn<QString>("line");

        const Item missing;
        const QFont font(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
        QTest::newRow("S: number") << &HmiTextForm::number << Item{-12, {}} << "S:-12";
        QTest::newRow("S: flag") << &HmiTextForm::number << Item{true, {}} << "S:1";
        QTest::newRow("S: missing") << &HmiTextForm::number << missing << "S:<NULL>";
        // The expected text comes from QFont itself, so the row does not depend on how Qt spells a
        // font.
        QTest::newRow("T: font") << &HmiTextForm::text << Item{font, {}} << "T:" + font.toString();
        QTest::newRow("T: missing") << &HmiTextForm::text << missing << "T:<NULL>";
        // The value holds a backslash and an "n", not a line break, and must stay on one line.
        // After the tab comes the item's name "k", not its caption "K".
        QTest::newRow("T: translated") << &HmiTextForm::translatedText << Item{"a\\nb", {}} << "T:a\\nb\tk";
        QTest::newRow("T: translated, missing") << &HmiTextForm::translatedText << missing << "T:<NULL>\tk";
        // QColor takes alpha last, but the line has it first: 1, 2, 3, 4 becomes 04 01 02 03.
        QTest::newRow("C: colour") << &HmiTextForm::color << Item{QColor(1, 2, 3, 4), {}} << "C:#04010203";
        QTest::newRow("C: text") << &HmiTextForm::color << Item{"rot", {}} << "C:rot";
        QTest::newRow("C: missing") << &HmiTextForm::color << missing << "C:<NULL>";
        // Fifteen significant digits are expected, not the shorter default of six.
        QTest::newRow("F: third") << &HmiTextForm::decimal << Item{1.0 / 3, {}} << "F:0.333333333333333";
        QTest::newRow("F: missing") << &HmiTextForm::decimal << missing << "F:<NULL>";
        // The choices come from the aux value, never from the shown text.
        QTest::newRow("P: chosen") << &HmiTextForm::picture << Item{"{-}", "{1b2c}"} << "P:{1b2c}";
        // Without an aux value the line ends after its prefix: neither the shown "{-}" nor <NULL>
        // may appear.
        QTest::newRow("P: none") << &HmiTextForm::picture << Item{"{-}", {}} << "P:";
        QTest::newRow("V: chosen") << &HmiTextForm::link << Item{"Var1", "{9a};Var1;3"} << "V:{9a};Var1;3";
        QTest::newRow("V: none") << &HmiTextForm::link << Item{"{-}", {}} << "V:";
        QTest::newRow("V: missing") << &HmiTextForm::link << missing << "V:";
        QTest::newRow("H: chosen") << &HmiTextForm::screen << Item{"Start", "{77}"} << "H:{77}";
        QTest::newRow("H: missing") << &HmiTextForm::screen << missing << "H:";
    }

    void lines()
    {
        QFETCH(Write, write);
        QFETCH(Item, item);
        QFETCH(QString, line);
        QoxPropertyItemList list;
        if (item.value.isValid()) {
            list.append(QStringLiteral("k"), QStringLiteral("K"), item.value, QString());
            list.item(0)->setAuxValue(item.aux);
        }
        // Appends behind what is there; no list at all reads as all missing.
        QStringList lines{QStringLiteral("before")};
        (HmiTextForm(&list, lines).*write)("k");
        QCOMPARE(lines, (QStringList{"before", line}));
        // Rows without an item run again with a null list, which must give the same line.
        if (!item.value.isValid()) {
            QStringList alone;
            (HmiTextForm(nullptr, alone).*write)("k");
            QCOMPARE(alone, QStringList{line});
        }
    }

    void geometry()
    {
        QoxPropertyItemList list;
        list.append("x", "x", 10, "");
        list.append("width", "Breite", 100, "");
        // Added after the width on purpose: the expected lines run x, y, width, height whatever
        // the list's order, and the absent height still gets its line.
        list.append("y", "y", -3, "");
        QStringList lines;
        HmiTextForm(&list, lines).geometry();
        QCOMPARE(lines, (QStringList{"S:10", "S:-3", "S:100", "S:<NULL>"}));
    }
};

ZEB_TEST_CLASS(TestHmiTextForm)

#include "tst_hmitextform.moc"
