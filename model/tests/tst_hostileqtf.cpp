/*
 * Writes small project documents as XML text, reads them into a ProjectModel and checks the
 * outcome: broken ones must fail with a message giving place and cause, unusual but valid ones
 * must load. The helpers in the unnamed namespace put list entries on lines of their own, so the
 * expected line numbers can be counted by hand. Qt Test passes the rows of the data functions to
 * refused() and accepted(), which save the content to a temporary directory and open it with the
 * test catalog installed. Two further tests take other ways into the reader: pasting clipboard
 * text, and writing a project and reading it back.
 */
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "hmimodel.h"
#include "languagemodel.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "testcatalog.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>

// Project files made to break the reader: each is refused with a message
// that names the element and its line, and the model is left empty.
class TestHostileProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its data function by the suffix _data and runs the slot once per
    // row, with a fresh model each time. Renaming one of the two without the other breaks the
    // pairing.
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
    void pasteRefusesDuplicateIds();
    void languagesSurviveSaveAndOpen();
};

namespace {

// Both differ from the root's uuid that project() writes. They also serve as screen uuids, element
// uuids and picture keys; the good project in refused() uses kA as a block, a screen and a picture
// at once, so uniqueness is not demanded across those groups.
const char *const kA = "{22222222-2222-2222-2222-222222222222}";
const char *const kB = "{33333333-3333-3333-3333-333333333333}";

// One element a line: the root page opens on line 3, the body starts on 4.
QByteArray project(const QStringList &body, const QStringList &after = {},
                   const QString &rootType = QStringLiteral("10000"))
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"),
                      QStringLiteral("<qtf version=\"1\"><graph>"),
                      QStringLiteral("<block type=\"%1\" uuid=\"{11111111-1111-1111-1111-111111111111}\">")
                          .arg(rootType)};
    lines += body;
    lines += QStringLiteral("</block>");
    lines += after;
    lines += QStringLiteral("</graph></qtf>");
    // An entry that contains line breaks itself pushes the following ones down by as many lines.
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QString block(const char *uuid, int type = 135, const QString &extra = QString())
{
    // The uuid and the extra attributes are filled in by one arg() call, so a percent sign with a
    // digit in extra is not taken for a further placeholder. The tag closes itself, which keeps a
    // block on one line; nested content needs the opening and closing tags written out as separate
    // entries.
    return QStringLiteral("<block type=\"%1\" uuid=\"%2\"%3/>")
        .arg(type)
        .arg(QLatin1String(uuid), extra.isEmpty() ? QString() : QLatin1Char(' ') + extra);
}

QString line(const char *out, int outKind, int outIndex, const char *in, int inKind, int inIndex)
{
    // For example line(kA, 4, 0, kB, 3, 1) joins the first output of kind 4 on kA to the second
    // input of kind 3 on kB, as indexes count from 0. In the rows below, kinds 4 and 3 are the
    // float output and input, 2 and 1 the bool ones.
    return QStringLiteral("<line out=\"%1\" outKind=\"%2\" outIndex=\"%3\" in=\"%4\" inKind=\"%5\" inIndex=\"%6\"/>")
        .arg(QLatin1String(out))
        .arg(outKind)
        .arg(outIndex)
        .arg(QLatin1String(in))
        .arg(inKind)
        .arg(inIndex);
}

// The project of one block with device languages after the graph: the
// first <language> on line 8.
QByteArray withLanguages(const QStringList &languages)
{
    QByteArray data = project({block(kA)});
    // This relies on project() ending in exactly this text. If that ending changed, replace()
    // would find nothing and silently return a document without languages.
    data.replace("</graph></qtf>", "</graph>\n<languages>\n" + languages.join(QLatin1Char('\n')).toUtf8()
                                         + "\n</languages></qtf>");
    return data;
}

// The project of one block with an HMI part after the graph: <hmi> on line
// 7, its first child on line 8, then the <pictures> lines.
QByteArray withHmi(const QStringList &hmi, const QStringList &pictures = {},
                   QByteArray data = project({block(kA)}))
{
    QByteArray parts = "</graph>\n<hmi>\n" + hmi.join(QLatin1Char('\n')).toUtf8() + "\n</hmi>";
    // Without pictures the whole part is left out, not written as an empty element.
    if (!pictures.isEmpty())
        parts += "\n<pictures>\n" + pictures.join(QLatin1Char('\n')).toUtf8() + "\n</pictures>";
    data.replace("</graph></qtf>", parts + "</qtf>");
    return data;
}

QString screen(const char *uuid, const QStringList &content = {})
{
    // The content is joined without separators, so a screen stays on one line and errors in its
    // children are reported on the screen's own line.
    return QStringLiteral("<screen uuid=\"%1\">%2</screen>").arg(QLatin1String(uuid), content.join(QString()));
}

QString element(const char *uuid, const QString &type = QStringLiteral("703"), const QStringList &items = {})
{
    return QStringLiteral("<element uuid=\"%1\" type=\"%2\">%3</element>")
        .arg(QLatin1String(uuid), type, items.join(QString()));
}

QString item(const QString &key, const QString &value)
{
    // Key and value go in unescaped, so markup characters in them would become part of the XML.
    return QStringLiteral("<item key=\"%1\">%2</item>").arg(key, value);
}

QString picture(const QString &key, const QString &text, const QString &extra = QString())
{
    return QStringLiteral("<picture key=\"%1\" name=\"p\" width=\"1\" height=\"1\"%3>%2</picture>").arg(key, text, extra);
}

QString language(const QString &attributes)
{
    // The attributes are passed as one string so that a row can leave one out, such as the number.
    return QStringLiteral("<language %1/>").arg(attributes);
}

} // namespace

void TestHostileProjectFiles::refused_data()
{
    // The column names and types must match the QFETCH calls in refused(). The columns where and
    // what are fragments that both have to occur in the model's error text, so rewording the
    // reader's German messages affects these rows.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("what");

    const QString a = QLatin1String(kA);
    // Duplicates: lines are matched by uuid, so a second block of one uuid
    // would take the connections of the first.
    QTest::newRow("two blocks of one uuid")
        << project({block(kA), block(kA, 200)}) << "Zeile 5, Element <block>" << a;
    QTest::newRow("duplicate turns a line into a loop")
        << project({block(kA), block(kB, 200), block(kA, 200), line(kA, 4, 0, kB, 3, 0)})
        << "Zeile 6, Element <block>" << a;
    QTest::newRow("child with the root's uuid")
        << project({block("{11111111-1111-1111-1111-111111111111}")}) << "Zeile 4, Element <block>"
        << "{11111111-1111-1111-1111-111111111111}";
    QTest::newRow("duplicate on another page")
        << project({block(kA), QStringLiteral("<block type=\"10000\">"), block(kA), QStringLiteral("</block>")})
        << "Zeile 6, Element <block>" << a;
    // The first entry closes the graph early and the last opens another, because project() still
    // appends its own closing </graph>. The lines run: 6 opens the library, 7 the user block, 8
    // holds the duplicate.
    QTest::newRow("duplicate in the user library")
        << project({block(kA)}, {QStringLiteral("</graph><library enabled=\"1\">"),
                                 QStringLiteral("<block type=\"10001\">"), block(kA),
                                 QStringLiteral("</block></library><graph>")})
        << "Zeile 8, Element <block>" << a;

    // The root: one page.
    QTest::newRow("second root block")
        << project({block(kA)}, {QStringLiteral("<block type=\"10000\"/>")}) << "Zeile 6, Element <block>"
        << "Wurzelblock";
    QTest::newRow("second graph")
        << project({block(kA)}, {QStringLiteral("</graph><graph>"), QStringLiteral("<block type=\"10000\"/>")})
        << "Zeile 7, Element <block>" << "Wurzelblock";
    QTest::newRow("root is no page") << project({}, {}, QStringLiteral("135")) << "Zeile 3, Element <block>"
                                     << "Typ 135";
    QTest::newRow("root is a user block") << project({}, {}, QStringLiteral("10001"))
                                          << "Zeile 3, Element <block>" << "Typ 10001";

    // Numbers that are not finite or do not fit.
    const QStringList badNumbers{"nan", "NaN", "inf", "-inf", "1e400", "-1e400", "0x10", "1,5", ""};
    // The text from qPrintable() lives only until the end of the statement, which is enough
    // because newRow() copies the row name.
    for (const QString &bad : badNumbers) {
        QTest::newRow(qPrintable(QStringLiteral("x=\"%1\"").arg(bad)))
            << project({block(kA, 135, QStringLiteral("x=\"%1\"").arg(bad))}) << "Zeile 4, Element <block>"
            << "Attribut x";
    }
    QTest::newRow("y=\"inf\"") << project({block(kA, 135, "y=\"inf\"")}) << "Zeile 4, Element <block>"
                               << "Attribut y";
    QTest::newRow("20-digit sequence")
        << project({block(kA, 135, "sequence=\"12345678901234567890\"")}) << "Zeile 4, Element <block>"
        << "Attribut sequence";
    // One more than the largest 32-bit int, 2147483647. The smallest, -2147483648, is among the
    // accepted rows.
    QTest::newRow("sequence beyond int")
        << project({block(kA, 135, "sequence=\"2147483648\"")}) << "Zeile 4, Element <block>"
        << "Attribut sequence";
    QTest::newRow("work area with nan")
        << project({"<view workArea=\"0 0 nan 10\"/>"}) << "Zeile 4, Element <view>" << "Attribut workArea";
    QTest::newRow("work area overflowing")
        << project({"<view workArea=\"0 0 1e400 10\"/>"}) << "Zeile 4, Element <view>" << "Attribut workArea";
    QTest::newRow("work area of three numbers")
        << project({"<view workArea=\"0 0 10\"/>"}) << "Zeile 4, Element <view>" << "Attribut workArea";
    QTest::newRow("scale inf") << project({"<view scale=\"inf\"/>"}) << "Zeile 4, Element <view>"
                               << "Attribut scale";
    QTest::newRow("scroll overflowing")
        << project({"<view scroll=\"1 -1e999\"/>"}) << "Zeile 4, Element <view>" << "Attribut scroll";
    QTest::newRow("user parameter block type of 20 digits")
        << project({"<userParameter blockType=\"99999999999999999999\">1</userParameter>"})
        << "Zeile 4, Element <userParameter>" << "Attribut blockType";
    // These tags are written out by hand because block() takes its type as an int and could not
    // carry such values.
    for (const char *bad : {"99999999999999999999", "1e400", "nan", "-1"}) {
        QTest::newRow(qPrintable(QStringLiteral("block type=\"%1\"").arg(bad)))
            << project({QStringLiteral("<block type=\"%1\" uuid=\"%2\"/>").arg(bad, a)})
            << "Zeile 4, Element <block>" << "Attribut type";
    }
    // line() takes ints as well, so the bad value is put into its finished text.
    QTest::newRow("line index of 20 digits")
        << project({block(kA), block(kB, 200),
                    QString(line(kA, 4, 0, kB, 3, 0)).replace("outIndex=\"0\"", "outIndex=\"99999999999999999999\"")})
        << "Zeile 6, Element <line>" << "Attribut outIndex";
    QTest::newRow("line kind not a number")
        << project({block(kA), block(kB, 200), QString(line(kA, 4, 0, kB, 3, 0)).replace("inKind=\"3\"", "inKind=\"inf\"")})
        << "Zeile 6, Element <line>" << "Attribut inKind";
    QTest::newRow("line of an unknown kind")
        << project({block(kA), block(kB, 200), line(kA, 5, 0, kB, 3, 0)}) << "Zeile 6, Element <line>"
        << "Verbindung";
    QTest::newRow("line to a missing block")
        << project({block(kA), line(kA, 4, 0, kB, 3, 0)}) << "Zeile 5, Element <line>" << "fehlenden Block";

    // Pins the catalog does not give the block: ACONST has one float output,
    // ADD two float inputs and one bool input.
    QTest::newRow("output index beyond the pins")
        << project({block(kA), block(kB, 200), line(kA, 4, 1, kB, 3, 0)}) << "Zeile 6, Element <line>"
        << "Typ 135";
    QTest::newRow("output kind the block lacks")
        << project({block(kA), block(kB, 200), line(kA, 2, 0, kB, 1, 0)}) << "Zeile 6, Element <line>"
        << "Typ 135";
    // Two inputs of kind 3 have the indexes 0 and 1, so 2 is just past the end.
    QTest::newRow("input index beyond the pins")
        << project({block(kA), block(kB, 200), line(kA, 4, 0, kB, 3, 2)}) << "Zeile 6, Element <line>"
        << "Typ 200";
    // Block 136 supplies a valid bool output here, so that only the input index can be the reason.
    QTest::newRow("bool input index beyond the pins")
        << project({block(kA, 136), block(kB, 200), line(kA, 2, 0, kB, 1, 1)}) << "Zeile 6, Element <line>"
        << "Typ 200";
    // Device languages the HMI compiler could not take.
    const QString german = language(QStringLiteral("name=\"de\" text=\"Deutsch\" number=\"0\" flag=\"de\""));
    QTest::newRow("language name twice")
        << withLanguages({german, language(QStringLiteral("name=\"de\" number=\"1\""))})
        << "Zeile 9, Element <language>" << "zweimal";
    QTest::newRow("language number twice")
        << withLanguages({german, language(QStringLiteral("name=\"en\" number=\"0\""))})
        << "Zeile 9, Element <language>" << "Nummer 0 kommt zweimal";
    // The message states the allowed range, 0 to 65535. The upper end itself is used by
    // languagesSurviveSaveAndOpen().
    QTest::newRow("language number beyond a register")
        << withLanguages({language(QStringLiteral("name=\"de\" number=\"70000\""))})
        << "Zeile 8, Element <language>" << "0 bis 65535";
    QTest::newRow("language number not a number")
        << withLanguages({language(QStringLiteral("name=\"de\" number=\"nan\""))})
        << "Zeile 8, Element <language>" << "Ungültige Zahl";
    // A missing number is reported as -1, which is why the expected text is that value and not a
    // word.
    QTest::newRow("language number missing")
        << withLanguages({language(QStringLiteral("name=\"de\""))}) << "Zeile 8, Element <language>"
        << "-1";
    // A name of nothing but a space counts as missing.
    QTest::newRow("language without name")
        << withLanguages({language(QStringLiteral("name=\" \" number=\"3\""))})
        << "Zeile 8, Element <language>" << "Name fehlt";
    // Rows of the online display the device's map could not take.
    auto online = [](const QStringList &values) {
        QByteArray data = project({block(kA)});
        data.replace("</graph></qtf>",
                     "</graph>\n<online>\n" + values.join(QLatin1Char('\n')).toUtf8() + "\n</online></qtf>");
        return data;
    };
    const QString value = QStringLiteral("<value ident=\"%1;p#value\" name=\"v\"/>").arg(QLatin1String(kA));
    QTest::newRow("online value twice") << online({value, value}) << "Zeile 9, Element <value>" << "zweimal";
    QTest::newRow("online value without ident")
        << online({QStringLiteral("<value name=\"v\"/>")}) << "Zeile 8, Element <value>" << "Bezeichner";
    QStringList many;
    for (int i = 0; i < 465; ++i)
        many.append(QStringLiteral("<value ident=\"v%1\"/>").arg(i));
    QTest::newRow("online values beyond the map") << online(many) << "Zeile 472, Element <value>" << "464";

    // The HMI part: items need their key, uuids and picture keys are one
    // of a kind, values read as the type of their item.
    QTest::newRow("item without key")
        << withHmi({"<settings>", "<item>5</item>", "</settings>"}) << "Zeile 9, Element <item>" << "Schlüssel";
    QTest::newRow("item with an empty key")
        << withHmi({screen(kA, {"<item key=\"\">5</item>"})}) << "Zeile 8, Element <item>" << "Schlüssel";
    QTest::newRow("screen uuid twice") << withHmi({screen(kA), screen(kA)}) << "Zeile 9, Element <screen>" << a;
    QTest::newRow("element uuid twice")
        << withHmi({QStringLiteral("<screen uuid=\"%1\">").arg(a), element(kB), element(kB), "</screen>"})
        << "Zeile 10, Element <element>" << QString::fromLatin1(kB);
    // Screens and their elements share one set of uuids, so an element may not repeat the uuid of
    // the screen around it.
    QTest::newRow("element with its screen's uuid")
        << withHmi({QStringLiteral("<screen uuid=\"%1\">").arg(a), element(kA), "</screen>"})
        << "Zeile 9, Element <element>" << a;
    QTest::newRow("element uuid twice on two screens")
        << withHmi({screen(kA, {element(kB)}), screen("{44444444-4444-4444-4444-444444444444}", {element(kB)})})
        << "Zeile 9, Element <element>" << QString::fromLatin1(kB);
    QTest::newRow("picture key twice")
        << withHmi({}, {picture(a, "AAAA"), picture(a, "AAAA")}) << "Zeile 12, Element <picture>" << a;
    // The types are passed as strings; 99999999999 consists of digits only but does not fit a
    // 32-bit int.
    for (const char *type : {"Text", "", "99999999999", "7.03", "-1"}) {
        QTest::newRow(qPrintable(QStringLiteral("element type=\"%1\"").arg(type)))
            << withHmi({screen(kA, {element(kB, type)})}) << "Zeile 8, Element <element>" << "Attribut type";
    }
    const QStringList wrongTypes{item("pwVersion", "eins"), item("pwTimeout", "5.5"), item("screenWidth", "")};
    for (const QString &wrong : wrongTypes) {
        QTest::newRow(qPrintable("setting " + wrong))
            << withHmi({"<settings>", wrong, "</settings>"}) << "Zeile 9, Element <item>" << "passt nicht";
    }
    // Each value misses the form in its own way: a word, six digits, a letter that is no hex
    // digit, and nine digits without the leading #.
    for (const QString &colour : {"rot", "#ff00ff", "#ff00ff0g", "ff00ff001"}) {
        QTest::newRow(qPrintable("background " + colour))
            << withHmi({screen(kA, {item("backgroundColor", colour)})}) << "Zeile 8, Element <item>" << "passt nicht";
    }
    for (const QString &wrong : {item("x", "1.5"), item("width", "breit"), item("font", ""), item("alignment", "2x")}) {
        QTest::newRow(qPrintable("text element " + wrong))
            << withHmi({QStringLiteral("<screen uuid=\"%1\">").arg(a), element(kB, "703", {"\n" + wrong}), "</screen>"})
            << "Zeile 10, Element <item>" << "passt nicht";
    }
    // The cases are a character outside the alphabet, padding in the middle, and letters beyond
    // ASCII. "@@@@" and the four euro signs have a length divisible by four, so checking the
    // length alone would let them through.
    for (const QString &text : {"iVBOR#", "@@@@", "AAA=A", "AAAA\u00e4", "\u20ac\u20ac\u20ac\u20ac"}) {
        QTest::newRow(qPrintable("picture text " + text))
            << withHmi({}, {picture(a, text)}) << "Zeile 11, Element <picture>" << "Base64";
    }
    // The picture list hands keys on as ";"-separated fields: a key with a
    // ";" would show as unused and take another picture's key with it.
    QTest::newRow("picture key with a semicolon")
        << withHmi({}, {picture(a, "AAAA"), picture(a + ";x", "AAAA")}) << "Zeile 12, Element <picture>" << ";x";
    QTest::newRow("picture width not a number")
        << withHmi({}, {QString(picture(a, "AAAA")).replace("width=\"1\"", "width=\"1e3\"")})
        << "Zeile 11, Element <picture>" << "Attribut width";

    // The XML itself breaks inside a block: the reason and its line.
    QByteArray cut = project({block(kA, 135, QString::fromUtf8("text=\"Grün\""))});
    // The character ü takes the two bytes C3 BC in UTF-8. Cutting one byte after its start leaves
    // the C3 alone at the end of the data.
    cut.truncate(cut.indexOf("\xc3\xbc") + 1);
    QTest::newRow("cut inside a UTF-8 character") << cut << "Zeile 4" << "fehlerhaft";
    QByteArray nul = project({block(kA, 135, "text=\"a@b\"")});
    // The @ is only a placeholder: a NUL written directly into the string literal would end it
    // when it is converted. The replacement touches every @ in the document, so no other may occur
    // there.
    nul.replace('@', '\0');
    QTest::newRow("NUL byte in an attribute") << nul << "Zeile 4" << "U+0000";
    QByteArray nulText = project({QStringLiteral("<block type=\"10000\">"),
                                  QStringLiteral("<parameter ident=\"value\">1@5</parameter>"),
                                  QStringLiteral("</block>")});
    nulText.replace('@', '\0');
    QTest::newRow("NUL byte in a nested parameter") << nulText << "Zeile 5" << "U+0000";
    QTest::newRow("character reference &#1;")
        << project({block(kA), QStringLiteral("<parameter ident=\"value\">1&#1;5</parameter>")})
        << "Zeile 5" << "fehlerhaft";
    QTest::newRow("unclosed block")
        << project({QStringLiteral("<block type=\"10000\">"), block(kA)}).replace("</graph>", "")
        << "Zeile 7" << "fehlerhaft";

    // Start tags with more attributes than the writer ever puts on one:
    // refused before the parser spends its time on them.
    QString ten = QStringLiteral("<block type=\"135\"");
    // Nine attributes plus type make ten, one more than the fullest block in accepted_data(),
    // which has nine and is read.
    for (int i = 0; i < 9; ++i)
        ten += QStringLiteral(" a%1=\"%1\"").arg(i);
    QTest::newRow("ten attributes") << project({ten + "/>"}) << "Zeile 4, Element <block>" << "Attribute";
    QString spread = QStringLiteral("<parameter");
    for (int i = 0; i < 20; ++i)
        spread += QStringLiteral("\n a%1='x>y'").arg(i);
    QTest::newRow("twenty attributes over twenty lines")
        << project({block(kA), spread + ">1</parameter>"}) << "Zeile 5, Element <parameter>" << "Attribute";
    QString thousands = QStringLiteral("<block type=\"135\"");
    // The names are numbered because a repeated attribute name is an XML error of its own and
    // would hide the reason tested here.
    for (int i = 0; i < 50000; ++i)
        thousands += QStringLiteral(" a%1=\"\"").arg(i);
    QTest::newRow("50000 attributes") << project({thousands + "/>"}) << "Zeile 4, Element <block>" << "Attribute";
    // Default attributes of a document type would reach every element
    // unseen: the writer writes none.
    QByteArray doctype = project({block(kA)});
    doctype.replace("<qtf ", "<!DOCTYPE qtf [<!ATTLIST block a CDATA \"1\">]>\n<qtf ");
    QTest::newRow("document type declaration") << doctype << "Zeile 2" << "DOCTYPE";
}

void TestHostileProjectFiles::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QFETCH(QString, what);

    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    // The catalog has to be in place before reading: the pin rows depend on it, since a type that
    // no catalog knows is accepted with whatever pins its lines name.
    TestCatalog::install(model);
    // A project in the model first: nothing of it may stay.
    const QString good = writeTestFile(dir, QStringLiteral("good.qtf"),
                                   withHmi({screen(kA, {element(kB)})}, {picture(QLatin1String(kA), "AAAA")},
                                           project({block(kA), block(kB, 200), line(kA, 4, 0, kB, 3, 1)})));
    QCOMPARE(model.read(good), 0);
    // These counts make the checks for emptiness at the end meaningful, as they prove that there
    // was something to clear.
    QCOMPARE(model.rootBlock()->children.size(), 2);
    QCOMPARE(model.hmiModel()->screenList().size(), 1);
    QCOMPARE(model.hmiModel()->pictureList().size(), 1);

    const QString path = writeTestFile(dir, QStringLiteral("x.qtf"), content);
    QVERIFY(model.read(path) != 0);
    QVERIFY2(model.errorString().contains(where) && model.errorString().contains(what),
             qPrintable(model.errorString()));
    // The root block is fetched anew after the failed read instead of being kept from before. It
    // must still exist, only without children and lines.
    QVERIFY(model.rootBlock()->children.isEmpty());
    QVERIFY(model.rootBlock()->pageLines.isEmpty());
    QVERIFY(model.libraryRootBlock()->children.isEmpty());
    QVERIFY(model.hmiModel()->screenList().isEmpty());
    QVERIFY(model.hmiModel()->pictureList().isEmpty());
    QVERIFY(!model.isValid());
}

void TestHostileProjectFiles::accepted_data()
{
    QTest::addColumn<QByteArray>("content");
    // The number of lines expected on the root page; lines on nested pages do not count.
    QTest::addColumn<int>("lines");

    // Values close to the limits that still fit: 1e308 is below the largest double, and the
    // sequence is the smallest 32-bit int.
    QTest::newRow("large finite coordinates")
        << project({block(kA, 135, "x=\"1e308\" y=\"-1.5e-300\" sequence=\"-2147483648\"")}) << 0;
    QTest::newRow("no numbers at all") << project({block(kA)}) << 0;
    // Output 0 of kA feeds both float inputs, so one output may have several lines. The block of
    // type 136 is there to supply the bool input.
    QTest::newRow("every pin of ADD")
        << project({block(kA), block(kB, 200), line(kA, 4, 0, kB, 3, 0), line(kA, 4, 0, kB, 3, 1),
                    block("{44444444-4444-4444-4444-444444444444}", 136),
                    line("{44444444-4444-4444-4444-444444444444}", 2, 0, kB, 1, 0)})
        << 3;
    // Pages and user blocks take their pins from their content, and a type
    // no catalog knows is kept as it is.
    QTest::newRow("pins of a page and an unknown type")
        << project({block(kA), QStringLiteral("<block type=\"10000\" uuid=\"%1\"/>").arg(QLatin1String(kB)),
                    block("{44444444-4444-4444-4444-444444444444}", 4711), line(kA, 4, 0, kB, 3, 5),
                    line(kA, 4, 0, "{44444444-4444-4444-4444-444444444444}", 1, 9)})
        << 2;
    // What only looks like attributes: quoted values, comments, CDATA and
    // processing instructions.
    const QString crowd = QStringLiteral("a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\" j=\"10\"");
    // The tag has nine real attributes, while its values hold ten more name and value pairs. A
    // count that looked into the values would go past the limit and refuse the block. The quotes
    // are escaped because text is itself enclosed in double quotes.
    QTest::newRow("every attribute the writer writes, values full of markup")
        << project({block(kA, 135,
                          QStringLiteral("text=\"%1 /&gt; &lt;b\" typeText='%1' sequence=\"1\" x=\"2\" y=\"3\" "
                                         "hidden=\"0\" source=\"%2\"")
                              .arg(QString(crowd).replace('"', "&quot;"), QLatin1String(kB)))})
        << 0;
    QTest::newRow("comment, CDATA and processing instruction")
        << project({QStringLiteral("<!-- <block %1> -->").arg(crowd), block(kA),
                    QStringLiteral("<?note %1?>").arg(crowd),
                    QStringLiteral("<parameter ident=\"text\"><![CDATA[<x %1>]]></parameter>").arg(crowd)})
        << 0;
}

void TestHostileProjectFiles::accepted()
{
    QFETCH(QByteArray, content);
    QFETCH(int, lines);
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    const QString path = writeTestFile(dir, QStringLiteral("x.qtf"), content);
    QVERIFY2(model.read(path) == 0, qPrintable(model.errorString()));
    QCOMPARE(model.rootBlock()->pageLines.size(), lines);
    // A line must be registered with the blocks at both of its ends, not just listed on the page.
    // The const_cast only makes the pointer type fit the list's; contains() changes nothing.
    for (const GraphModelLine *l : model.rootBlock()->pageLines) {
        QVERIFY(l->blockOutput->lines.contains(const_cast<GraphModelLine *>(l)));
        QVERIFY(l->blockInput->lines.contains(const_cast<GraphModelLine *>(l)));
    }
}

void TestHostileProjectFiles::pasteRefusesDuplicateIds()
{
    // The clipboard text goes through the same reader.
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    const QByteArray text = "<?xml version=\"1.0\"?><qtf version=\"1\"><clipboard>" + block(kA).toUtf8()
        + block(kA, 200).toUtf8() + "</clipboard></qtf>";
    // Here 0 comes with an empty page, so nothing was pasted, whereas 0 from read() and write()
    // means success. The first of the two blocks is valid on its own but must not stay behind
    // either.
    QCOMPARE(model.graphModel()->paste(model.rootBlock(), QString::fromUtf8(text)), 0);
    QVERIFY(model.rootBlock()->children.isEmpty());
}

void TestHostileProjectFiles::languagesSurviveSaveAndOpen()
{
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    QVERIFY(model.languageModel()->isEmpty());
    // create() leaves the languages empty; this call fills in the two defaults, with the numbers
    // starting at 0.
    model.updateLanguageModel();
    QCOMPARE(model.languageModel()->languages.size(), 2);
    QCOMPARE(model.languageModel()->languages.at(0).number, 0);
    QCOMPARE(model.languageModel()->languages.at(1).name, QStringLiteral("en"));
    // The text has a non-ASCII letter and markup characters to test encoding and escaping, and
    // 65535 is the largest number allowed.
    model.languageModel()->languages.append({QStringLiteral("fr"), QStringLiteral("Fran\u00e7ais <&>"), 65535,
                                             QStringLiteral("fr")});
    QVERIFY(model.onlineModel()->addRecord(QStringLiteral("{1};p#value"), QStringLiteral("Wert \"1\" <&>")));
    // The second record has no name, to show that an empty one survives the round trip too.
    QVERIFY(model.onlineModel()->addRecord(QStringLiteral("{2};s#out"), QString()));
    const auto rows = model.onlineModel()->rows();
    // Rows and languages are copied before clear(), because the model's own objects are emptied
    // and filled again below.
    const LanguageModel written = *model.languageModel();
    const QString path = dir.filePath(QStringLiteral("sprachen.qtf"));
    QCOMPARE(model.write(path), 0);
    model.clear();
    // Confirms that what is compared after reading comes from the file and not from leftovers in
    // memory.
    QVERIFY(model.languageModel()->isEmpty());
    QCOMPARE(model.read(path), 0);
    QVERIFY(*model.languageModel() == written);
    QCOMPARE(model.onlineModel()->rows(), rows);
    // The plot configuration has to gain one channel for each of the two records as well.
    QCOMPARE(model.onlineModel()->plotConfig()->channelList().size(), 2);
    // A file without languages reads none; updateLanguageModel gives the two.
    const QString plain = writeTestFile(dir, QStringLiteral("ohne.qtf"), project({block(kA)}));
    // The model still holds three languages and two online rows at this point, so reading must
    // replace them and not merge.
    QCOMPARE(model.read(plain), 0);
    QVERIFY(model.languageModel()->isEmpty());
    QVERIFY(model.onlineModel()->rows().isEmpty());
}

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included after its
// definition; without it the meta-object code would be missing when linking.
ZEB_TEST_CLASS(TestHostileProjectFiles)
#include "tst_hostileqtf.moc"

