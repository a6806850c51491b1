/*
 * Translates the designed screens into one stream of records for the display and a list of PNG
 * pictures. HmiCompiler::compile walks the screens and lets each element's control write its text
 * lines; ElementCompiler checks these against the row table of the element's type and turns them
 * into 16-bit words. A Run carries what the whole compile shares: the numbering of texts and
 * pictures, the entries in device order, and the errors and warnings. The menu and program
 * compilers then add their texts to the same table, so they must run after the screens and before
 * the sizes are checked. Records are written only once no error is left.
 */
#include "hmicompiler.h"

#include "devicelayout.h"
#include "deviceproject.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmicontrolclass.h"
#include "hmicontrollibrary.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "hmipictureentry.h"
#include "hmireadimage.h"
#include "hmitexttable.h"
#include "menucompiler.h"
#include "programcompiler.h"
#include "projectmodel.h"
#include "qoxpropertyitemlist.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using R = HmiControlClass;

// The display's controls read x, y, width and height first.
#define GEOMETRY R::Short, R::Short, R::Short, R::Short
// Three colours in a row; each takes one line of the control but two words of the element.
#define LOOK R::Color, R::Color, R::Color

// Count, index, length and size words stay below 0x8000, so that a reader
// that widens them with their sign reads them as this one does.
const int kMaxCount = 32767;
// An element's size goes out in bytes, two for each value: 2 × 16383 = 32766 still fits below
// 0x8000, one value more would not.
const int kMaxValues = 16383;
const int kMaxTextBytes = 267;
const int kMaxPictureSide = 320;
// The display's register area for the links of one screen.
const int kAreaRegisters = 120;
// A link to an HMI variable reads its variable 0, "value", of kind 2.
const int kVariableValueCode = 0x2000;
const int kMainMenuKind = 0;
const int kMainMenuTarget = 1;


// Forwards to the class's tr(), so that the free functions and helper classes here share the
// translation context of HmiCompiler.
QString tr(const char *text)
{
    return HmiCompiler::tr(text);
}

// The two characters a control's line must start with to fit a row of the table. Header and Int
// rows get an empty string; since every line starts with that, ElementCompiler::compile has to
// skip those rows before it compares.
QString kindOf(int row)
{
    switch (row) {
    case R::Enum:
    case R::Short:
    case R::Long:
    case R::StringList:
        return QStringLiteral("S:");
    case R::String:
    case R::Font:
        return QStringLiteral("T:");
    case R::Color:
        return QStringLiteral("C:");
    case R::Float:
        return QStringLiteral("F:");
    case R::Image:
        return QStringLiteral("P:");
    case R::AInput:
    case R::DInput:
    case R::AOutput:
    case R::DOutput:
        return QStringLiteral("V:");
    case R::ScreenOutput:
        return QStringLiteral("H:");
    default:
        return QString();
    }
}

// Rounds up to the next multiple of four: 5 gives 8, 8 stays 8.
qint64 rounded(qint64 bytes)
{
    return (bytes + 3) & ~qint64(3);
}

QString nameOf(const HmiModelBlock *block)
{
    return block->itemValue(QStringLiteral("name")).toString();
}

// One row of the display's element table. A screen is a header entry followed directly by the
// entries of its elements, so the position in the list carries the structure and entries must not
// be reordered.
struct Entry
{
    int type = 0;
    QList<int> values;
    int elements = 0; // of a screen header
};

// One compile: the numbering of texts and pictures, the entries, and what
// was found wrong.
class Run
{
public:
    // An instance's number is its position in the list plus one. A block that occurs several times
    // in the program collects several numbers here, which instanceOf() later refuses as ambiguous.
    Run(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances)
        : m_hmi(model.hmiModel()), m_graph(model.graphModel())
    {
        for (int i = 0; i < instances.size(); ++i)
            m_numbers[instances.at(i).block].append(i + 1);
    }

    HmiModel *m_hmi;
    const GraphModel *m_graph;
    QHash<const GraphModelBlock *, QList<int>> m_numbers;
    HmiTextTable texts;
    // Picture key to number. Numbers start at 1 so that 0, which a lookup gives for an unknown
    // key, can mean "not numbered yet" here and "no picture" in the values.
    QHash<QString, int> pictureNumbers; // from 1
    QList<QByteArray> pictures;
    QList<Entry> entries;
    QStringList errors;
    QStringList warnings;

    QString where(const HmiModelBlock *screen, const HmiModelBlock *element = nullptr) const
    {
        QString text = tr("Bildschirm \"%1\"").arg(nameOf(screen));
        if (element)
            text += tr(", Element \"%1\" (Typ %2)").arg(nameOf(element)).arg(element->typeCode());
        return text;
    }

    // Records an error and returns false, so that callers can leave with "return fail(...)". It
    // does not stop the compile: the caller decides whether to go on and collect further errors.
    bool fail(const QString &where, const QString &reason)
    {
        errors.append(where + QStringLiteral(": ") + reason);
        return false;
    }

    void warn(const QString &where, const QString &reason) { warnings.append(where + QStringLiteral(": ") + reason); }

    // Finds a block by its uuid, or null. The index is built on the first real search and then
    // kept, so the graph must not change while this Run lives.
    const GraphModelBlock *findBlock(const QUuid &id)
    {
        if (id.isNull() || !m_graph)
            return nullptr;
        if (!m_indexed) {
            m_indexed = true;
            // The program comes before the library: index() keeps the first block of a uuid, so a
            // block of the program wins over a library block with the same one.
            index(m_graph->rootBlock());
            index(m_graph->libraryBlock());
        }
        return m_blocks.value(id);
    }

    // The picture's number, given on its first use; 0 for none or one
    // that is gone (warned), -1 after a refusal.
    int picture(const QString &key, const QString &where)
    {
        if (key.isEmpty())
            return 0;
        const int known = pictureNumbers.value(key);
        if (known > 0)
            return known;
        if (m_pictureEntries.isEmpty()) {
            for (const HmiPictureEntry *e : m_hmi->pictureList()) {
                if (!m_pictureEntries.contains(e->key))
                    m_pictureEntries.insert(e->key, e);
            }
        }
        const HmiPictureEntry *entry = m_pictureEntries.value(key);
        if (!entry) {
            warn(where, tr("das Bild %1 gibt es nicht mehr; es bleibt leer.").arg(key));
            return 0;
        }
        if (pictures.size() >= kMaxCount) {
            fail(where, tr("mehr als %1 Bilder.").arg(kMaxCount));
            return -1;
        }
        // A refused picture gets no number and is not remembered, so each further use of it
        // reports the error again at its own place.
        const QByteArray png = pictureFile(*entry, where);
        if (png.isNull())
            return -1;
        // Appending first makes the new list size the number: the first picture gets 1 and sits at
        // index 0.
        pictures.append(png);
        pictureNumbers.insert(key, pictures.size());
        return pictures.size();
    }

    // Two words of a link to an HMI variable: (instance, the value's code);
    // (-1, -1) without one.
    bool variableLink(const QString &aux, const QString &where, QList<int> &words)
    {
        if (aux.isEmpty()) {
            words << -1 << -1;
            return true;
        }
        // The link reads "uuid;name". Only the uuid finds the block; the rest serves the warning
        // when the block is gone.
        const GraphModelBlock *block = findBlock(QUuid(aux.section(QLatin1Char(';'), 0, 0)));
        if (!block) {
            warn(where, tr("die verknüpfte Variable \"%1\" gibt es nicht mehr; der Anschluss bleibt offen.")
                            .arg(aux.section(QLatin1Char(';'), 1)));
            words << -1 << -1;
            return true;
        }
        // A block that is gone only leaves the link open, but one that exists with the wrong type
        // is an error.
        if (block->type < GraphModelVariable::FirstHmi || block->type > GraphModelVariable::LastHmi)
            return fail(where, tr("der Baustein \"%1\" (Typ %2) ist keine HMI-Variable.").arg(block->text).arg(block->type));
        int instance = 0;
        if (!instanceOf(block, where, instance))
            return false;
        // A variable without an instance in the program gives (-1, -1), the same as no link; a
        // variable with instance 5 gives (5, 0x2000).
        words << instance << (instance < 0 ? -1 : kVariableValueCode);
        return true;
    }

    // Two words of a screen target: (700, screen number), the main menu
    // (0, 1), a block's device screen (type, instance); (-1, -1) without one.
    bool screenLink(const QString &aux, const QString &where, QList<int> &words)
    {
        if (aux.isEmpty()) {
            words << -1 << -1;
            return true;
        }
        if (aux == QLatin1String("{mainmenu}")) {
            words << kMainMenuKind << kMainMenuTarget;
            return true;
        }
        const QString blockPrefix = QStringLiteral("block:");
        if (aux.startsWith(blockPrefix)) {
            // The uuid keeps its braces. In "block:{...}" it starts at 6 and a uuid of 38
            // characters closes at 43, so mid(6, 38) cuts it out. Without a closing brace the
            // target counts as gone.
            const int close = aux.indexOf(QLatin1Char('}'), blockPrefix.size());
            const GraphModelBlock *block =
                close < 0 ? nullptr : findBlock(QUuid(aux.mid(blockPrefix.size(), close + 1 - blockPrefix.size())));
            if (!block || !HmiCompiler::isDeviceScreenType(block->type)) {
                warn(where, tr("der Baustein des Bildschirms %1 ist nicht mehr da; die Taste bleibt ohne Ziel.").arg(aux));
                words << -1 << -1;
                return true;
            }
            int instance = 0;
            if (!instanceOf(block, where, instance))
                return false;
            // Both words must be open together; a block type beside an instance of -1 would be
            // half a target.
            if (instance < 0)
                words << -1 << -1;
            else
                words << block->type << instance;
            return true;
        }
        // The key starts with the screen's braced uuid; what follows (a
        // name that may hold ":") does not matter.
        const int screen = aux.startsWith(QLatin1Char('{'))
                               ? m_hmi->screenList().indexOf(m_hmi->findScreen(aux.left(aux.indexOf(QLatin1Char('}')) + 1)))
                               : -1;
        // Reached for a key without a leading brace as well as for a screen that is no longer in
        // the list.
        if (screen < 0) {
            warn(where, tr("den Bildschirm %1 gibt es nicht mehr; die Taste bleibt ohne Ziel.").arg(aux));
            words << -1 << -1;
            return true;
        }
        // Screen numbers in links start at 1, while the index in the list starts at 0: the first
        // screen is (700, 1).
        words << HmiCompiler::ScreenHeaderType << screen + 1;
        return true;
    }

private:
    QHash<QUuid, const GraphModelBlock *> m_blocks;
    // The project's pictures by key; the first of equal keys, as a lookup
    // in the list finds it.
    QHash<QString, const HmiPictureEntry *> m_pictureEntries;
    // A flag of its own, since an empty m_blocks could also mean a graph without blocks.
    bool m_indexed = false;

    // Walks the tree depth first and enters the children even of a block whose uuid is already
    // known. Parents come before their children, which settles who is first among equal uuids.
    void index(const GraphModelBlock *parent)
    {
        if (!parent)
            return;
        for (const GraphModelBlock *child : parent->children) {
            if (!m_blocks.contains(child->uuid))
                m_blocks.insert(child->uuid, child);
            index(child);
        }
    }

    // The block's one instance; -1 (warned) when the program has none.
    bool instanceOf(const GraphModelBlock *block, const QString &where, int &instance)
    {
        const QList<int> numbers = m_numbers.value(block);
        // A link has room for one instance number, so a block with several cannot be linked;
        // choosing one of them silently would show the wrong value.
        if (numbers.size() > 1)
            return fail(where, tr("der Baustein \"%1\" ist %2-mal im Programm (in einem Anwenderbaustein); "
                                  "die Verknüpfung ist nicht eindeutig.")
                                   .arg(block->text)
                                   .arg(numbers.size()));
        if (numbers.isEmpty()) {
            warn(where, tr("der Baustein \"%1\" ist nicht im Programm; die Verknüpfung bleibt offen.").arg(block->text));
            // Returns true with -1: the callers turn this into an open link instead of refusing
            // the element.
            instance = -1;
            return true;
        }
        instance = numbers.first();
        if (instance > kMaxCount)
            return fail(where, tr("der Baustein \"%1\" hat die Nummer %2, höchstens %3 gehen.")
                                   .arg(block->text)
                                   .arg(instance)
                                   .arg(kMaxCount));
        return true;
    }

    // The picture as a PNG file: PNG data as it stands, other formats
    // converted. A null array after a refusal.
    QByteArray pictureFile(const HmiPictureEntry &entry, const QString &where)
    {
        const QString picture = tr("das Bild \"%1\"").arg(entry.name);
        // Decoding stops at the first invalid character instead of skipping it, so damaged data
        // ends in the "cannot be read" error below and not in a garbled picture.
        const auto decoded =
            QByteArray::fromBase64Encoding(entry.imageText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QByteArray format;
        QSize declared;
        if (decoded) {
            QBuffer buffer;
            buffer.setData(decoded.decoded);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            format = reader.format();
            // The size the file declares, asked before the pixels are decoded, so that a picture
            // with a huge declared size is refused without allocating it. An undeterminable size
            // is (-1, -1), passes the check and is left to hmiReadImage().
            declared = reader.size();
        }
        if (declared.width() > HmiImageMaximumSide || declared.height() > HmiImageMaximumSide) {
            fail(where, tr("%1 gibt %2 × %3 Punkte an, höchstens %4 × %4 werden gelesen.")
                            .arg(picture)
                            .arg(declared.width())
                            .arg(declared.height())
                            .arg(HmiImageMaximumSide));
            return QByteArray();
        }
        const QImage image = decoded ? hmiReadImage(decoded.decoded) : QImage();
        if (image.isNull()) {
            fail(where, tr("%1 lässt sich nicht lesen.").arg(picture));
            return QByteArray();
        }
        // A second, tighter limit on the decoded picture: the first one bounds what is read here,
        // this one what the display gets.
        if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) {
            fail(where, tr("%1 hat %2 × %3 Punkte, höchstens %4 × %4 gehen.")
                            .arg(picture)
                            .arg(image.width())
                            .arg(image.height())
                            .arg(kMaxPictureSide));
            return QByteArray();
        }
        // The original bytes are passed on unchanged, but only after the picture was decoded and
        // measured above, so a broken PNG does not slip through.
        if (format == "png")
            return decoded.decoded;
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        return png;
    }
};

// "#aarrggbb" as the two words A×256+R and G×256+B.
bool colorWords(const QString &text, QList<int> &words)
{
    // Exactly nine characters, so the short form "#rrggbb" is refused. "#80FF4020" becomes 0x80FF
    // and 0x4020. On failure no word is appended.
    bool ok = text.size() == 9 && text.startsWith(QLatin1Char('#'));
    const quint32 argb = ok ? text.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        return false;
    words << int((argb >> 16) & 0xFFFF) << int(argb & 0xFFFF);
    return true;
}

// A number the user may have typed in German.
double readNumber(const QString &text, bool *ok)
{
    // The C reading goes first: "1.5" and "1.500" are both 1.5, not 1500. "1,5" fails there and is
    // then read as German, giving 1.5 too. If both fail, ok is false.
    const double number = QLocale::c().toDouble(text.trimmed(), ok);
    return *ok ? number : QLocale(QLocale::German).toDouble(text.trimmed(), ok);
}

// Translates the lines of a single element. It writes its errors, texts and pictures into the Run,
// which must outlive it. After a failed compile() the words are incomplete and the caller must
// drop them; texts and pictures numbered up to then stay in the Run.
class ElementCompiler
{
public:
    ElementCompiler(Run &run, const HmiModelBlock *element, const QString &where)
        : m_run(run), m_element(element), m_where(where)
    {
    }

    QList<int> words;
    // Registers the element's links need in the display's register area; compile() of the class
    // below adds them up for each screen.
    int areaRegisters = 0;

    // Steps through two lists at once: rows, what the display expects, and lines, what the control
    // wrote. They must agree in order, kind and number; any difference is an error, as the words
    // after it would land in the wrong fields.
    bool compile(const QList<int> &rows, const QStringList &lines)
    {
        int next = 0;
        for (int r = 0; r < rows.size(); ++r) {
            const int row = rows.at(r);
            // These rows take no line and yield no word, so next stays behind r: after the four
            // geometry rows and a Header, the sixth row reads the fifth line.
            if (row == R::Header || row == R::Int)
                continue;
            const QString kind = kindOf(row);
            if (next >= lines.size())
                return fail(tr("die Tabelle der Anzeige hat mehr Werte als das Element (%1 Zeilen).").arg(lines.size()));
            const QString line = lines.at(next++);
            if (!line.startsWith(kind))
                return fail(tr("die Zeile %1 \"%2\" passt nicht zur Zeile %3 der Anzeige (%4 erwartet).")
                                .arg(next)
                                .arg(line.left(40), QString::number(r + 2), kind));
            if (!value(row, line.mid(2)))
                return false;
            if (row == R::StringList) {
                // value() has just appended the count as the last word. The entries follow as that
                // many text lines of their own, though the table has a single row for them: "S:3"
                // and three "T:" lines give the words 3 and three text numbers.
                const int count = words.last();
                for (int i = 0; i < count; ++i) {
                    if (next >= lines.size() || !lines.at(next).startsWith(QLatin1String("T:")))
                        return fail(tr("der Liste fehlt ihr Eintrag %1.").arg(i + 1));
                    if (!text(lines.at(next++).mid(2)))
                        return false;
                }
            }
            // Checked after each row, so a list that is too long ends here before the element's
            // other rows are read.
            if (words.size() > kMaxValues)
                return fail(tr("mehr als %1 Werte.").arg(kMaxValues));
        }
        // Lines left over mean that the control writes more than the table in rowTypes() knows.
        if (next != lines.size())
            return fail(tr("das Element hat %1 Zeilen, die Tabelle der Anzeige nimmt %2.").arg(lines.size()).arg(next));
        return true;
    }

private:
    Run &m_run;
    const HmiModelBlock *m_element;
    QString m_where;

    bool fail(const QString &reason) { return m_run.fail(m_where, reason); }

    // Parses in 64 bits and checks the range before anything is narrowed to a word, so a value out
    // of range is reported and not wrapped.
    bool integer(const QString &text, qint64 lowest, qint64 highest, qint64 &number)
    {
        bool ok = false;
        number = QLocale::c().toLongLong(text.trimmed(), &ok);
        if (!ok)
            return fail(tr("\"%1\" ist keine ganze Zahl.").arg(text));
        if (number < lowest || number > highest)
            return fail(tr("%1 liegt nicht zwischen %2 und %3.").arg(number).arg(lowest).arg(highest));
        return true;
    }

    // A text line's text: a translated text is followed by a tab and its
    // item's key (a list entry also by a tab and its number), which the
    // display does not take. A tab of the user's own would cut the text.
    bool text(const QString &value)
    {
        const QString text = value.section(QLatin1Char('\t'), 0, 0);
        const QoxPropertyItemList *items = m_element->properties();
        // The part after the first tab must name an item of this element. "Start", tab, "caption"
        // passes if "caption" is an item; a typed "A", tab, "B" fails as "B" is none. The item's
        // own text is checked too, in case the typed text happens to continue with a valid key.
        if (text.size() < value.size()) {
            const QoxPropertyItem *item = items->item(value.section(QLatin1Char('\t'), 1, 1));
            if (!item || items->itemText(item->name).contains(QLatin1Char('\t')))
                return fail(tr("der Text \"%1\" enthält einen Tabulator.").arg(value.left(40)));
        }
        if (text.contains(QChar(0)))
            return fail(tr("der Text \"%1\" enthält ein Nullzeichen.").arg(text.left(40)));
        // The limit counts UTF-8 bytes, not characters: an umlaut takes two.
        const int bytes = text.toUtf8().size();
        if (bytes > kMaxTextBytes)
            return fail(tr("der Text \"%1…\" hat %2 Byte, höchstens %3 gehen.").arg(text.left(40)).arg(bytes).arg(kMaxTextBytes));
        // The element holds only the text's number in the table that screens, menu and programs
        // share.
        words << m_run.texts.index(text);
        return true;
    }

    // Turns the rest of a line, without its prefix, into the words of its row. It may append words
    // before it fails, so a false result makes the whole element unusable.
    bool value(int row, const QString &value)
    {
        switch (row) {
        case R::Enum:
        case R::Short: {
            qint64 number = 0;
            if (!integer(value, -32768, 32767, number))
                return false;
            words << int(number);
            return true;
        }
        case R::Long: {
            qint64 number = 0;
            // Takes the signed and the unsigned 32-bit range: -1 and 4294967295 give the same
            // words, 0xFFFF and 0xFFFF.
            if (!integer(value, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max(), number))
                return false;
            // High word first: 65538 becomes 1 and 2. A float goes the other way round.
            words << int((quint64(number) >> 16) & 0xFFFF) << int(quint64(number) & 0xFFFF);
            return true;
        }
        case R::StringList: {
            qint64 number = 0;
            if (!integer(value, 0, kMaxValues, number))
                return false;
            // Only the count; compile() reads the entries from the lines that follow.
            words << int(number);
            return true;
        }
        case R::Float: {
            bool ok = false;
            const double number = readNumber(value, &ok);
            if (!ok)
                return fail(tr("\"%1\" ist keine Zahl.").arg(value));
            // The text may also parse as infinity or "nan", and a double may exceed the range of a
            // float; either would reach the device as a value that is no usable number.
            if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
                return fail(tr("%1 passt in keine Gleitkommazahl des Geräts.").arg(value));
            const float single = float(number);
            quint32 bits;
            std::memcpy(&bits, &single, sizeof bits);
            // Low word first, unlike Long: 1.0 has the bits 0x3F800000 and becomes 0 and 0x3F80.
            words << int(bits & 0xFFFF) << int(bits >> 16);
            return true;
        }
        case R::String:
        case R::Font:
            return text(value);
        case R::Color:
            return colorWords(value, words) || fail(tr("\"%1\" ist keine Farbe #aarrggbb.").arg(value));
        case R::Image: {
            const int number = m_run.picture(value, m_where);
            // A missing picture leaves 0 and the element stays. After a refusal the -1 is appended
            // as well, but the false result drops the element.
            words << number;
            return number >= 0;
        }
        case R::ScreenOutput:
            return m_run.screenLink(value, m_where, words);
        default: {
            // The four kinds of variable links end here. The position is kept so that the first
            // word of this link can be looked at afterwards.
            const int before = words.size();
            if (!m_run.variableLink(value, m_where, words))
                return false;
            // Open links need no register. An analog link takes two, a digital one takes one: a
            // bar graph (707) with all its links set needs 4 × 2 + 3 × 1 = 11.
            if (words.at(before) >= 0)
                areaRegisters += row == R::AInput || row == R::AOutput ? 2 : 1;
            return true;
        }
        }
    }
};

} // namespace

// The rows of each element type in the order the display reads them. The order must match the
// lines the type's control writes, or ElementCompiler refuses the element. Each list has to start
// with the geometry, as compile() reads the first four words as x, y, width and height. An empty
// list means the display does not know the type.
QList<int> HmiCompiler::rowTypes(int type)
{
    switch (type) {
    case 703: // text
        return {GEOMETRY, R::Header, R::Font, R::Enum, R::String, LOOK, R::Header, R::DInput};
    case 705: // button
        return {GEOMETRY, R::Header, R::Font, R::String, R::Header, LOOK, R::Image, R::Header, LOOK, R::Image,
                R::Enum, R::Header, R::DInput, R::DInput, R::Header, R::DOutput, R::ScreenOutput, R::Enum};
    case 706: // switch
        return {GEOMETRY, R::Header, R::Font, R::Header, R::String, LOOK, R::Image, R::Header, R::String, LOOK,
                R::Image, R::Header, R::DInput, R::DInput, R::Header, R::DOutput, R::Enum};
    case 707: // bar graph
        return {GEOMETRY, R::Header, R::Enum, LOOK, R::Color, R::Float, R::Float, R::Float, R::Header, R::DInput,
                R::DInput, R::AInput, R::AInput, R::AInput, R::AInput, R::Header, R::DOutput, R::Enum};
    case 708: // display
        return {GEOMETRY, R::Header, R::Font, R::Enum, R::Header, R::String, LOOK, R::Header, R::String, LOOK,
                R::Header, R::DInput, R::DInput, R::AInput};
    case 709: // editor
        return {GEOMETRY, R::Header, R::Font, R::Enum, R::String, LOOK, R::Float, R::Float, R::Header, R::DInput,
                R::DInput, R::AInput, R::AInput, R::Header, R::AOutput, R::Enum};
    case 710: // select
        return {GEOMETRY, R::Header, R::Font, R::Enum, LOOK, R::Header, R::StringList, R::Header, R::DInput,
                R::DInput, R::AOutput, R::Enum};
    case 711: // shape
        return {GEOMETRY, R::Header, R::Enum, R::Header, R::Color, R::Color, R::Header, R::Color, R::Color,
                R::Header, R::DInput, R::DInput, R::DInput, R::Header, R::DOutput, R::Enum};
    case 712: // picture
        return {GEOMETRY, R::Header, R::Image, R::Image, R::Header, R::DInput, R::DInput, R::DInput, R::Header,
                R::DOutput, R::Enum};
    case 713: // four-state display
        return {GEOMETRY, R::Header, R::Font, R::Enum,
                R::Header, R::String, LOOK, R::Image, R::Header, R::String, LOOK, R::Image,
                R::Header, R::String, LOOK, R::Image, R::Header, R::String, LOOK, R::Image,
                R::Enum, R::Enum, R::Header, R::DInput, R::DInput, R::AInput, R::AInput, R::Header, R::DOutput,
                R::ScreenOutput};
    case 714: // language
        return {GEOMETRY, R::Header, R::Font, R::Enum, R::String, LOOK, R::Header, R::DInput, R::DInput,
                R::Header, R::Enum};
    default:
        return {};
    }
}

// Tells which block types a button may open through a "block:" target. For a type missing here
// screenLink() warns and leaves the button without a target.
bool HmiCompiler::isDeviceScreenType(int type)
{
    static const int types[] = {24, 25, 27, 99, 301, 4713, 4714, 4724, 4728};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Memory the tables take on the device, each part rounded up to four bytes. With 2 texts, 10 pool
// bytes, 3 entries, 30 value bytes, 2 languages and 1 menu entry: 24 + 12 + 36 + 32 + 8 = 112.
qint64 HmiCompiler::tableBytes(int texts, qint64 poolBytes, int entries, qint64 valueBytes, int languages,
                               int menuEntries)
{
    // Without texts there is no text table, so its language rows cost nothing either. As a qint64
    // it also keeps the products below in 64 bits.
    const qint64 rows = texts > 0 ? languages : 0;
    return rounded(4 * rows + 4 * rows * texts) + rounded(poolBytes) + rounded(12 * qint64(entries))
           + rounded(valueBytes) + rounded(8 * qint64(menuEntries));
}

// Works in two phases: first everything is collected and checked, going on after most errors so
// that one run reports many, then the records are written. After a refusal the stream and the
// pictures are empty and the table size is 0, while the warnings remain. The numbers in links are
// positions in instances, so its order must be that of the program on the device.
bool HmiCompiler::compile(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances,
                          MenuCompiler *menu, ProgramCompiler *program)
{
    m_hmi.clear();
    m_pictures.clear();
    m_tableBytes = 0;
    m_errors.clear();
    m_warnings.clear();
    HmiModel *hmi = model.hmiModel();
    if (!hmi) {
        // No display: nothing reads the names.
        HmiTextTable unused;
        // The programs are compiled even without a display; their text numbers then go into a
        // table that is thrown away.
        if (program && !program->compile(model, unused))
            m_errors = program->errors();
        return m_errors.isEmpty();
    }
    Run run(model, instances);
    const QList<HmiModelBlock *> &screens = hmi->screenList();
    const HmiModelBlock *settings = hmi->settingsBlock();
    const QString settingsWhere = tr("Einstellungen der Bildschirme");

    // The system values: the access codes of the first password system,
    // the login codes, the version and the login timeout.
    quint32 codes[8] = {};
    // The level is the index into codes, so codes[0] stays unused.
    for (int level = 1; level <= 7; ++level) {
        const QString key = QStringLiteral("pw%1").arg(level);
        const QString text = settings->itemValue(key).toString().trimmed();
        bool ok = true;
        // Digits are checked one by one because the conversion alone would not refuse every sign.
        // An empty password counts as code 0.
        for (const QChar c : text)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qulonglong code = text.isEmpty() ? 0 : (ok ? text.toULongLong(&ok) : 0);
        // The conversion clears ok when the digits exceed 64 bits; the comparison catches what
        // fits there but not in 32.
        if (!ok || code > 0xFFFFFFFFull)
            run.fail(settingsWhere, tr("das Passwort der Ebene %1 muss aus Ziffern bestehen und darf höchstens %2 sein.")
                                        .arg(level)
                                        .arg(0xFFFFFFFFu));
        else
            codes[level] = quint32(code);
    }
    int system[2] = {};
    const char *const systemKeys[2] = {"pwVersion", "pwTimeout"};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // Unlike an empty password, an empty value is an error here, as it is no number.
        const qint64 number = QLocale::c().toLongLong(settings->itemValue(QLatin1String(systemKeys[i])).toString(), &ok);
        if (!ok || number < 0 || number > 65535)
            run.fail(settingsWhere, tr("\"%1\" muss eine Zahl von 0 bis 65535 sein.").arg(QLatin1String(systemKeys[i])));
        else
            system[i] = int(number);
    }
    const QSize screenSize = hmi->screenSize();

    if (screens.size() > kMaxCount)
        run.fail(settingsWhere, tr("%1 Bildschirme, höchstens %2 gehen.").arg(screens.size()).arg(kMaxCount));
    // Counted from 0, unlike the screen numbers in links. It stays at the first screen when none
    // carries the flag.
    int startScreen = 0;
    bool anyElement = false;
    bool libraryMissing = false;
    // The bound keeps the loop short when there are too many screens; the error for that is
    // already recorded.
    for (int s = 0; s < screens.size() && s < kMaxCount; ++s) {
        const HmiModelBlock *screen = screens.at(s);
        if (screen->startFlag && startScreen == 0)
            startScreen = s;
        const QString screenWhere = run.where(screen);
        Entry header;
        header.type = ScreenHeaderType;
        const QString colorText = screen->properties()->itemText(QStringLiteral("backgroundColor"));
        if (!colorWords(colorText, header.values))
            run.fail(screenWhere, tr("\"%1\" ist keine Hintergrundfarbe.").arg(colorText));
        const QoxPropertyItem *pictureItem = screen->properties()->item(QStringLiteral("picture:"));
        // A refused picture gives -1, which becomes 0; the error is already recorded, so this
        // value never reaches the device.
        header.values << qMax(0, run.picture(pictureItem ? pictureItem->auxValue.toString() : QString(), screenWhere));
        // The header must precede its elements, but their number is known only after the loop. The
        // index is kept and not a reference, since appending entries can move them in memory.
        const int headerIndex = run.entries.size();
        run.entries.append(header);
        int areaRegisters = 0;
        int written = 0;
        for (const HmiModelBlock *element : screen->children()) {
            const QString where = run.where(screen, element);
            const int type = element->typeCode();
            if (!element->control()) {
                if (!hmi->controlLibrary() || !hmi->controlLibrary()->isLoaded()) {
                    // Without the library every element would fail for the same reason, so this is
                    // reported once for the whole project.
                    if (!libraryMissing)
                        run.fail(settingsWhere, tr("die Elementbibliothek ist nicht geladen: die Elemente lassen sich "
                                                   "nicht übersetzen."));
                    libraryMissing = true;
                } else {
                    run.fail(where, tr("den Elementtyp %1 gibt es nicht.").arg(type));
                }
                continue;
            }
            const QList<int> rows = rowTypes(type);
            if (rows.isEmpty()) {
                // These types leave only a gap on the device and a warning; any other type without
                // a table stops the project.
                if (type == 701 || type == 702 || type == 704)
                    run.warn(where, tr("die Anzeige hat für diesen Elementtyp kein Gegenstück; es fehlt auf dem Gerät."));
                else
                    run.fail(where, tr("die Anzeige kennt den Elementtyp %1 nicht.").arg(type));
                continue;
            }
            QStringList lines;
            element->control()->compile(lines);
            ElementCompiler compiler(run, element, where);
            // The error is already in the Run. Going on with the next element lets one compile
            // report them all.
            if (!compiler.compile(rows, lines))
                continue;
            areaRegisters += compiler.areaRegisters;
            Entry entry;
            entry.type = type;
            entry.values = compiler.words;
            run.entries.append(entry);
            ++written;
            // Safe to index: rowTypes() begins each list with four Short rows of one word each,
            // and compile() succeeded for all of them.
            const int x = entry.values.at(0), y = entry.values.at(1);
            const int width = entry.values.at(2), height = entry.values.at(3);
            // Only an element wholly outside is reported. At x = -10 with width 10 it ends at 0
            // and nothing shows; with width 11 one column does, and there is no warning.
            if (x >= screenSize.width() || y >= screenSize.height() || x + width <= 0 || y + height <= 0)
                run.warn(where, tr("das Element liegt ganz außerhalb des Bildschirms (%1 × %2).")
                                    .arg(screenSize.width())
                                    .arg(screenSize.height()));
            const QVariant level = element->itemValue(QStringLiteral("level"));
            // Applies only when pwVersion is 0, and only to the levels 1 to 3, whose codes go into
            // the element table. An element without a "level" item gives an invalid value and is
            // passed over.
            if (system[0] == 0 && level.isValid() && level.toInt() >= 1 && level.toInt() <= 3 && codes[level.toInt()] == 0)
                run.warn(where, tr("das Element verlangt die Ebene %1, deren Passwort 0 ist.").arg(level.toInt()));
        }
        // The limit holds for one screen, so the sum starts again at 0 with each.
        if (areaRegisters > kAreaRegisters)
            run.fail(screenWhere, tr("die Verknüpfungen brauchen %1 Register, die Anzeige hat %2.")
                                      .arg(areaRegisters)
                                      .arg(kAreaRegisters));
        // Counts only the elements that got an entry. With the skipped ones included, the header
        // would claim entries that belong to the next screen.
        run.entries[headerIndex].elements = written;
        anyElement = anyElement || written > 0;
    }
    if (!screens.isEmpty() && !anyElement)
        run.warn(settingsWhere, tr("kein Bildschirm hat ein Element; das Gerät zeigt sein Menü."));

    // The system values go last, on a screen of their own that the display
    // never shows; without any user screen there is nothing to guard.
    Entry systemEntry;
    systemEntry.type = SystemElementType;
    // Eight words, high word first, for the codes of levels 4 to 7; the version and the timeout
    // follow. Levels 1 to 3 travel in the element table record.
    for (int level = 4; level <= 7; ++level)
        systemEntry.values << int(codes[level] >> 16) << int(codes[level] & 0xFFFF);
    systemEntry.values << system[0] << system[1];
    // With all values at 0 the entry is left out, along with its header.
    if (!screens.isEmpty() && std::any_of(systemEntry.values.cbegin(), systemEntry.values.cend(), [](int v) { return v != 0; })) {
        Entry header;
        header.type = ScreenHeaderType;
        // Background colour 0 in two words and no picture: the same three words as any screen
        // header.
        header.values << 0 << 0 << 0;
        header.elements = 1;
        run.entries << header << systemEntry;
    }

    // The device menu, the languages and the programs' names follow the
    // screens' texts.
    if (menu && !menu->compile(model, instances, run.texts))
        run.errors += menu->errors();
    // Taken over whether or not the menu compiled, so that the user sees errors and warnings
    // together.
    if (menu)
        run.warnings += menu->warnings();
    if (program && !program->compile(model, run.texts))
        run.errors += program->errors();
    if (program)
        run.warnings += program->warnings();
    const QList<MenuCompiler::Entry> menuEntries = menu ? menu->entries() : QList<MenuCompiler::Entry>();
    // The number of language rows comes from the menu compiler when there is one, and it enters
    // both the size check and the text table record.
    const int languages = menu ? menu->textRows() : HmiTextTable::Languages;

    // Checked only now because the system values may have added two entries; the texts below are
    // likewise complete only after the menu and the programs.
    if (run.entries.size() > kMaxCount)
        run.fail(settingsWhere, tr("%1 Einträge, höchstens %2 gehen.").arg(run.entries.size()).arg(kMaxCount));
    if (run.texts.count() > kMaxCount)
        run.fail(settingsWhere, tr("%1 Texte, höchstens %2 gehen.").arg(run.texts.count()).arg(kMaxCount));
    qint64 valueBytes = 0;
    // A header always counts its three words, 6 bytes; any other entry counts two bytes a value.
    for (const Entry &entry : qAsConst(run.entries))
        valueBytes += entry.type == ScreenHeaderType ? 6 : 2 * entry.values.size();
    const qint64 pool = run.texts.poolBytes();
    m_tableBytes = tableBytes(run.texts.count(), pool, run.entries.size(), valueBytes, languages, menuEntries.size());
    if (m_tableBytes > DeviceLayout::HmiTableBudget)
        run.fail(settingsWhere, tr("die Tabellen der Anzeige brauchen %1 Byte, das Gerät hat %2.")
                                    .arg(m_tableBytes)
                                    .arg(DeviceLayout::HmiTableBudget));
    // Set before the errors are looked at, so that a refused compile still shows its warnings.
    m_warnings = run.warnings;
    if (!run.errors.isEmpty()) {
        m_errors = run.errors;
        m_tableBytes = 0;
        return false;
    }

    QByteArray &out = m_hmi;
    DeviceProject::addRecord(out, DeviceLayout::OpHmiBegin);
    if (!menuEntries.isEmpty()) {
        DeviceProject::addRecord(out, DeviceLayout::OpHmiMenuTable, {menuEntries.size()});
        for (int i = 0; i < menuEntries.size(); ++i) {
            const MenuCompiler::Entry &e = menuEntries.at(i);
            DeviceProject::addRecord(out, DeviceLayout::OpHmiMenuEntry, {i, e.type, e.key, e.link, e.text});
        }
    }
    if (run.texts.count() > 0) {
        // The pool size can exceed one word, so it is split, high word first: 70000 goes out as 1
        // and 4464.
        DeviceProject::addRecord(out, DeviceLayout::OpHmiTextTable,
                                 {languages, run.texts.count(), int(pool >> 16), int(pool & 0xFFFF)});
        // Row 0 holds the project's own texts, row 1 the English ones. An empty text gets no
        // record.
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < run.texts.count(); ++i) {
                const QByteArray text = row == 0 ? run.texts.text(i) : run.texts.english(i);
                if (text.isEmpty())
                    continue;
                QList<int> words{row, i, text.size()};
                // Two bytes a word, the first in the high byte, an odd last one filled up with 0.
                // "Abc" gives the length 3 and the words 0x4162 and 0x6300; the length tells the
                // filler from the text.
                for (int b = 0; b < text.size(); b += 2)
                    words << (quint8(text.at(b)) << 8 | (b + 1 < text.size() ? quint8(text.at(b + 1)) : 0));
                DeviceProject::addRecord(out, DeviceLayout::OpHmiText, words);
            }
        }
    }
    if (!run.entries.isEmpty()) {
        // The number of entries and the start screen, followed by the codes of levels 1 to 3, high
        // word first.
        QList<int> table{run.entries.size(), startScreen};
        for (int level = 1; level <= 3; ++level)
            table << int(codes[level] >> 16) << int(codes[level] & 0xFFFF);
        DeviceProject::addRecord(out, DeviceLayout::OpHmiElementTable, table);
        for (int i = 0; i < run.entries.size(); ++i) {
            const Entry &entry = run.entries.at(i);
            // The size field has two meanings: for a screen header the number of its elements, for
            // any other entry the bytes of its values, so 7 values give 14.
            const int size = entry.type == ScreenHeaderType ? entry.elements : 2 * entry.values.size();
            DeviceProject::addRecord(out, DeviceLayout::OpHmiElement, {i, entry.type, size});
        }
        DeviceProject::addRecord(out, DeviceLayout::OpHmiElementData);
        // A second pass in the same order: the index i ties the values to the entry announced
        // under it above.
        for (int i = 0; i < run.entries.size(); ++i)
            DeviceProject::addRecord(out, DeviceLayout::OpHmiElementValues, QList<int>{i, 0} + run.entries.at(i).values);
    }
    DeviceProject::addRecord(out, DeviceLayout::OpHmiEnd);
    // Picture number n in the values is element n - 1 of this list, so its order must be kept.
    m_pictures = run.pictures;
    return true;
}
