// An element and the control of the same type are one record: the element's
// HMI text form, turned into the values the HMI file carries, fills the
// control's rows through the display's own reader (the control fixture
// host), and each filled row must hold the value of the element's item that
// belongs to it. Every type both libraries make joins the table with one
// row: its items in the order of the control's value rows and a set-up away
// from the defaults; it is paired fresh and set up.

#include "controlhost.h"
#include "elementhost.h"
#include "elementsetups.h"
#include "hmifont.h"
#include "zebtest.h"

#include <QFont>
#include <QLocale>
#include <QPixmap>

#include <cstring>

namespace {

using SetUp = void (*)(ElementHost &);

// A number as the C locale writes it, or as a German user did.
double readNumber(const QString &text, bool *ok)
{
    // The C locale has to come first: it reads "1.500" as 1.5, while German takes the point for a
    // group separator and reads 1500. A text such as "1,5" fails there and is then read as German.
    // ok must not be null, since it also decides whether the second reading happens.
    const double number = QLocale::c().toDouble(text, ok);
    return *ok ? number : QLocale(QLocale::German).toDouble(text, ok);
}

// A text line's text: up to the tab before the key of a translated text.
QString textOf(const QString &value)
{
    // Without a tab, section returns the whole text, so untranslated lines pass through unchanged.
    return value.section(QLatin1Char('\t'), 0, 0);
}

// The two characters that open a compiled line for this row type. Several types share a letter, so
// the line alone does not tell an Enum from a Long; the control's row decides how add reads it. An
// empty answer marks a type that cannot be paired.
QString kindOf(int type)
{
    switch (type) {
    case HmiControlClass::Enum:
    case HmiControlClass::Short:
    case HmiControlClass::Long:
    case HmiControlClass::StringList:
        return QStringLiteral("S:");
    case HmiControlClass::String:
    case HmiControlClass::Font:
        return QStringLiteral("T:");
    case HmiControlClass::Color:
        return QStringLiteral("C:");
    case HmiControlClass::Float:
        return QStringLiteral("F:");
    case HmiControlClass::Image:
        return QStringLiteral("P:");
    case HmiControlClass::AInput:
    case HmiControlClass::DInput:
    case HmiControlClass::AOutput:
    case HmiControlClass::DOutput:
        return QStringLiteral("V:");
    case HmiControlClass::ScreenOutput:
        return QStringLiteral("H:");
    default:
        return QString();
    }
}

// One value row of the control and what filled it.
struct Paired
{
    int row;
    int type;
    QString line;
    // Just the words this row added to the record, so checkRow can look at them without knowing
    // their offset.
    QList<int> words;
};

// The element's record as the HMI file carries it: 16-bit values, the texts
// of the one language, pictures, links and screens by number.
class Record
{
public:
    // Words of all rows one after another, in row order and without separators. The reader finds a
    // value by the number of words the rows before it take, so one wrong width in add shifts
    // everything behind it.
    QList<int> words;
    QStringList texts;
    QList<Paired> rows;
    QString error;

    // Pairs the lines with the value rows of `control` from row 2 on.
    bool pair(const QStringList &lines, const HmiControlClass *control)
    {
        // Counts the lines used up. As it is advanced when a line is taken, the messages below
        // show it as a line number starting at 1.
        int next = 0;
        for (int row = 2; row < control->model.rowCount(); ++row) {
            const int type = control->propertyData(row, HmiControlClass::TypeRole).toInt();
            // A header has no value and no line; taking a line for it would move all later pairs
            // by one.
            if (type == HmiControlClass::Header)
                continue;
            const QString where = QStringLiteral("row %1 (%2)").arg(row).arg(
                control->propertyData(row, HmiControlClass::KeyRole).toString());
            if (next >= lines.size())
                return fail(where + QStringLiteral(": no line left"));
            const QString line = lines.at(next++);
            // The empty kind is asked for first because any text starts with an empty one, and an
            // unknown type would otherwise pass.
            if (kindOf(type).isEmpty() || !line.startsWith(kindOf(type)))
                return fail(QStringLiteral("%1 of type %2: line %3 \"%4\"").arg(where).arg(type).arg(next).arg(line));
            // Remembered before add appends, so that mid(first) below cuts out this row's words
            // alone.
            const int first = words.size();
            if (!add(type, line.mid(2)))
                return fail(QStringLiteral("%1: \"%2\" does not read").arg(where, line));
            if (type == HmiControlClass::StringList) {
                for (int i = 0; i < words.last(); ++i) {
                    if (next >= lines.size() || !lines.at(next).startsWith(QLatin1String("T:")))
                        return fail(where + QStringLiteral(": entry %1 is no text line").arg(i));
                    words << textIndex(textOf(lines.at(next++).mid(2)));
                }
            }
            rows.append({row, type, line, words.mid(first)});
        }
        // Too few lines fail inside the loop, too many fail here; a pairing succeeds only when
        // rows and lines run out together.
        if (next != lines.size())
            return fail(QStringLiteral("%1 lines, %2 of them paired").arg(lines.size()).arg(next));
        return true;
    }

private:
    bool fail(const QString &message)
    {
        error = message;
        return false;
    }

    // Equal texts share one index, given in the order of first use: the texts A, B, A become 0, 1,
    // 0.
    int textIndex(const QString &text)
    {
        if (!texts.contains(text))
            texts << text;
        return texts.indexOf(text);
    }

    // A chosen picture, link or screen by its number; none is -1.
    static int number(const QString &value, QStringList &chosen)
    {
        // The first choice gets 0, a new one the next number, and a repeated one its old number.
        // The caller's list decides the numbering, so pictures, links and screens each count from
        // 0.
        if (value.isEmpty())
            return -1;
        if (!chosen.contains(value))
            chosen << value;
        return chosen.indexOf(value);
    }

    // Appends one word or two, depending on the type, and returns whether the text was readable.
    // Words may already be appended when it returns false; pair then gives up, so they are not
    // used.
    bool add(int type, const QString &value)
    {
        bool ok = true;
        switch (type) {
        case HmiControlClass::Enum:
        case HmiControlClass::Short:
        case HmiControlClass::StringList:
            words << value.toInt(&ok);
            break;
        case HmiControlClass::Long: {
            // High word first: 70000 becomes 1 and 4464, as 1 * 65536 + 4464. The way through
            // quint32 keeps negative numbers in 16-bit halves: -1 becomes 65535 and 65535.
            const quint32 number = quint32(value.toInt(&ok));
            words << int(number >> 16) << int(number & 0xFFFF);
            break;
        }
        case HmiControlClass::Float: {
            // Narrowed to single precision, whose 32 bits fill two words. The low word comes
            // first, the other way round than for Long: 1.0 is 0x3F800000 and becomes 0 and 16256.
            const float single = float(readNumber(value, &ok));
            quint32 bits;
            std::memcpy(&bits, &single, sizeof bits);
            words << int(bits & 0xFFFF) << int(bits >> 16);
            break;
        }
        case HmiControlClass::String:
        case HmiControlClass::Font:
            words << textIndex(textOf(value));
            break;
        case HmiControlClass::Color: {
            // Alpha, red, green and blue as eight hex digits, high word first: "#FF0000FF" becomes
            // 65280 and 255.
            const QRgb argb = value.mid(1).toUInt(&ok, 16);
            // mid(1) drops the first character unseen and toUInt also takes fewer digits, so the
            // '#' and the full length are checked separately.
            ok = ok && value.size() == 9 && value.startsWith(QLatin1Char('#'));
            words << int(argb >> 16) << int(argb & 0xFFFF);
            break;
        }
        case HmiControlClass::Image:
            words << number(value, m_pictures);
            break;
        case HmiControlClass::AInput:
        case HmiControlClass::DInput:
        case HmiControlClass::AOutput:
        case HmiControlClass::DOutput: {
            const int link = number(value, m_links);
            // Two words, a flag and the number: 1 and 0 for the first link chosen, -1 and -1 for
            // none.
            words << (link < 0 ? -1 : 1) << link;
            break;
        }
        case HmiControlClass::ScreenOutput: {
            const int screen = number(value, m_screens);
            words << (screen < 0 ? -1 : 1) << screen;
            break;
        }
        }
        return ok;
    }

    QStringList m_pictures;
    QStringList m_links;
    QStringList m_screens;
};

// Whether a filled row holds the value of the element's item `key`.
QString checkRow(const HmiControlClass *control, const HmiControlClass *bare, const Paired &paired,
                 const QoxPropertyItemList &items, const QString &key)
{
    const int row = paired.row;
    const QVariant value = control->propertyData(row, HmiControlClass::ValueRole);
    const QVariant item = items.itemValue(key);
    // The item's chosen picture, link or screen is its aux value, not its value; the last cases
    // compare it with the text behind the line's prefix.
    const QString choice = items.itemAuxValue(key).toString();
    bool ok = true;
    switch (paired.type) {
    case HmiControlClass::Enum:
    case HmiControlClass::Short:
    case HmiControlClass::Long:
        ok = value == QVariant(item.toInt());
        break;
    case HmiControlClass::Float: {
        // Taken through the same reader and narrowed to float as in Record. Compared as a double,
        // a number such as 0.1 would differ from the row's single value.
        const float number = float(readNumber(items.itemText(key), &ok));
        ok = ok && value == QVariant(number);
        break;
    }
    case HmiControlClass::String:
        ok = value == item.toString();
        break;
    case HmiControlClass::StringList:
        ok = value.toStringList() == item.toString().split(QLatin1Char(';'));
        break;
    case HmiControlClass::Color:
        ok = value == QVariant(item.value<QColor>());
        break;
    case HmiControlClass::Font: {
        QFont font;
        // The filled font comes from FontRole, not from the value. The item's size is in points
        // and the row's in pixels, so the points go through toPixelSize before they are compared.
        const QFont filled = control->propertyData(row, HmiControlClass::FontRole).value<QFont>();
        ok = font.fromString(items.itemText(key)) && filled.family() == font.family()
            && filled.weight() == font.weight() && filled.italic() == font.italic()
            && filled.pixelSize() == HmiLib2::HmiFont::toPixelSize(font.pointSize());
        break;
    }
    case HmiControlClass::Image:
        // Checks that the line names the chosen picture and that the row holds a QPixmap; what the
        // pixmap shows is not compared.
        ok = paired.line == "P:" + choice
            && control->propertyData(row, HmiControlClass::ImageRole).userType() == QMetaType::QPixmap;
        break;
    case HmiControlClass::ScreenOutput:
        ok = paired.line == "H:" + choice
            && control->propertyData(row, HmiControlClass::OutputRole) == paired.words.at(0)
            && control->propertyData(row, HmiControlClass::InputRole) == paired.words.at(1);
        break;
    default:
        // Without a runtime the display registers no link (the runtime's
        // own tests do); the row keeps what it shows.
        ok = paired.line == "V:" + choice && control->propertyData(row, HmiControlClass::InputRole) == -1
            && value == bare->propertyData(row, HmiControlClass::ValueRole);
        break;
    }
    if (ok)
        return QString();
    // An empty result means a match, so a mismatch must return text. The five strings go in with
    // one arg call, so a "%1" inside a line or value is not taken for a place to fill.
    return QStringLiteral("row %1 (%2) from \"%3\" holds \"%4\", item %5 \"%6\"")
        .arg(row)
        .arg(control->propertyData(row, HmiControlClass::KeyRole).toString(), paired.line, value.toString(), key,
             items.itemText(key));
}

} // namespace

// Lets QTest columns and QFETCH carry the function pointer. The macro specializes a Qt template
// and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SetUp)

class TestElementPairing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
        QVERIFY(ControlHost::createControl());
    }

    void pairs_data()
    {
        QTest::addColumn<int>("type");
        // The order is the contract: pairs checks key i against the i-th value row, headers not
        // counted. A row added to a control needs its key at the same place here.
        QTest::addColumn<QStringList>("keys"); // the element's items, one per value row of the control
        QTest::addColumn<SetUp>("setUp");

        const QStringList geometry{"x", "y", "width", "height"};
        // look(2) gives textColor2, backColor2 and frameColor2, the three colours of one state in
        // row order.
        const auto look = [](int n) {
            const QString number = QString::number(n);
            return QStringList{"textColor" + number, "backColor" + number, "frameColor" + number};
        };
        QTest::newRow("703 text") << 703
                                  << geometry + QStringList{"font", "alignment", "text1"} + look(1)
                                         + QStringList{"variable-dinp:hidden"}
                                  << &ElementSetUps::text;
        QTest::newRow("705 button") << 705
                                    << geometry + QStringList{"font", "text"} + look(1) + QStringList{"picture:1"}
                                           + look(2)
                                           + QStringList{"picture:2", "level", "variable-dinp:hidden",
                                                         "variable-dinp:locked", "variable-dout:outputState",
                                                         "screen:", "level2"}
                                    << &ElementSetUps::button;
        QTest::newRow("706 switch") << 706
                                    << geometry + QStringList{"font", "text1"} + look(1)
                                           + QStringList{"picture:1", "text2"} + look(2)
                                           + QStringList{"picture:2", "variable-dinp:hidden", "variable-dinp:locked",
                                                         "variable-dout:outputState", "level2"}
                                    << &ElementSetUps::switchElement;
        QTest::newRow("708 display") << 708
                                     << geometry + QStringList{"font", "alignment", "text1"} + look(1)
                                            + QStringList{"text2"} + look(2)
                                            + QStringList{"variable-dinp:hidden", "variable-dinp:state",
                                                          "variable-ainp:text1"}
                                     << &ElementSetUps::display;
        // Built in a loop because the four states repeat the same five keys: a text, three colours
        // and a picture. With 6 keys before them and 8 after, the control must have 34 value rows.
        QStringList display2 = geometry + QStringList{"font", "alignment"};
        for (int n = 1; n <= 4; ++n)
            display2 << "text" + QString::number(n) << look(n) << "picture:" + QString::number(n);
        display2 << "level"
                 << "level2"
                 << "variable-dinp:hidden"
                 << "variable-dinp:locked"
                 << "variable-ainp:state"
                 << "variable-ainp:text1"
                 << "variable-dout:outputState"
                 << "screen:";
        QTest::newRow("713 four-state display") << 713 << display2 << &ElementSetUps::display2;
    }

    void pairs()
    {
        QFETCH(int, type);
        QFETCH(QStringList, keys);
        QFETCH(SetUp, setUp);
        // Each pass makes a new element, record and control, so nothing set up in one can hide a
        // fault in the other. The fresh pass covers the defaults, among them links and pictures
        // not chosen.
        for (const bool fresh : {true, false}) {
            const QString look = fresh ? QStringLiteral("fresh: ") : QStringLiteral("set up: ");
            ElementHost element(type);
            QVERIFY2(element.element(), qPrintable(look + "no element"));
            if (!fresh)
                setUp(element);

            QWidget parent;
            // This control is never filled. Record reads the row types from it, and checkRow the
            // value an unlinked row shows.
            const HmiControlClass *bare = ControlHost::createControl()(type, &parent);
            QVERIFY2(bare, qPrintable(look + "no control"));
            Record record;
            QVERIFY2(record.pair(element.compile(), bare), qPrintable(look + record.error));
            // Has to hold before the loop below, which uses one index for both lists.
            QCOMPARE(record.rows.size(), keys.size());

            ControlHost display;
            // The display gets numbers and texts alone. The names of pictures, links and screens
            // stay behind in the record, which is why checkRow looks for those in the paired line.
            HmiControlClass *control = display.show(type, record.words, record.texts);
            QVERIFY2(control, qPrintable(look + "the display made no control"));
            for (int i = 0; i < keys.size(); ++i) {
                const QString wrong = checkRow(control, bare, record.rows.at(i), element.properties(), keys.at(i));
                QVERIFY2(wrong.isEmpty(), qPrintable(look + wrong));
            }
            const QoxPropertyItemList &items = element.properties();
            // The rows can hold the right numbers while the widget lies elsewhere, so its real
            // position and size are compared as well.
            QCOMPARE(control->geometry(), QRect(items.itemValue("x").toInt(), items.itemValue("y").toInt(),
                                                items.itemValue("width").toInt(), items.itemValue("height").toInt()));
        }
    }
};

ZEB_TEST_CLASS(TestElementPairing)

#include "tst_elementpairing.moc"
