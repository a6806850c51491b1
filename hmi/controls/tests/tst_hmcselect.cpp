// The selection field: its entries and the text each value shows against
// python3 reading the same lists (fixtures/select-lists.json), its rounding
// against python3's decimal, values no int holds, the list it hands the
// display's pad; on the display's own user screen (the fixture host) its
// rows, lock and access level; goldens and PIL's reading.
//
// What a value shows is told by pictures: a field showing value v is
// compared with the same field showing a text through an entry of 0.

#include "controlhost.h"
#include "guardtest.h"
#include "looktestsupport.h"
#include "textrecorder.h"
#include "zebtest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <limits>

using namespace HmiLib2;

namespace {

enum Row { ListRow = 13, VariableRow = 17 };

const QString Lists = QStringLiteral(ZEB_TEST_DIR "/fixtures/select-lists.json");

// The entry rule apart from Qt: the value is an optional sign and ASCII
// digits within 32 bits, as a decimal reading takes it, else 0.
const char *const Oracle = R"(
import json, re, sys
def number(part):
    part = part.strip()
    if re.fullmatch(r'[+-]?[0-9]+', part):
        n = int(part)
        if -2**31 <= n < 2**31:
            return n
    return 0
result = []
for texts in json.load(open(sys.argv[1], encoding='utf-8')):
    entries = []
    for text in texts:
        if '=' in text:
            value, shown = text.split('=', 1)
            entries.append([number(value), shown.strip()])
    result.append({'entries': entries, 'map': sorted(dict(entries).items())})
print(json.dumps(result))
)";

QJsonDocument python(const char *script, const QStringList &arguments)
{
    QProcess process;
    process.start(ZebTest::systemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardError();
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

QStringList listOf(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &v : array)
        texts << v.toString();
    return texts;
}

void setList(HmiControlClass *control, const QStringList &list)
{
    control->setPropertyData(ListRow, list, HmiControlClass::ValueRole);
    control->initialize();
}

// The field showing `value`.
QImage showing(HmiControlClass *control, float value)
{
    control->setPropertyData(VariableRow, value, HmiControlClass::SetRole);
    return HmiLookTest::picture(control);
}

// The field showing `text` as the entry of 0; its list is left as it was.
QImage showingText(HmiControlClass *control, const QString &text)
{
    const QVariant list = control->propertyData(ListRow, HmiControlClass::ValueRole);
    const QVariant value = control->propertyData(VariableRow, HmiControlClass::SetRole);
    setList(control, {QStringLiteral("0=") + text});
    const QImage image = showing(control, 0.0f);
    control->setPropertyData(ListRow, list, HmiControlClass::ValueRole);
    control->initialize();
    control->setPropertyData(VariableRow, value, HmiControlClass::SetRole);
    return image;
}

float fromBits(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("1=Ein"),
                        QStringLiteral("2=Aus")};
enum TextIndex { FontIndex, Ein, Aus };


// The element's values, as the HMI file holds them: the list "1=Ein",
// "2=Aus"; no links.
QList<int> values(const QRect &geometry, int alignment, int level2 = 0)
{
    QList<int> words{geometry.x(), geometry.y(), geometry.width(), geometry.height(), FontIndex, alignment};
    for (const QColor &c : {QColor(0, 0, 0), QColor(255, 255, 200), QColor(0, 0, 160)})
        words << ControlHost::colorWords(c);
    return words << 2 << Ein << Aus << -1 << 0 << -1 << 0 << -1 << 0 << level2;
}

// Shown with its rows linked: the values of a cycle are hide, lock, the
// output's value.
HmiControlClass *showLinked(ControlHost &host, const QRect &geometry = QRect(0, 0, 64, 32), int alignment = 1,
                            int level2 = 0)
{
    return host.showLinked(710, values(geometry, alignment, level2), Texts, {"inpHide", "inpLock", "outVar"});
}

} // namespace

class TestHmcSelect : public QObject
{
    Q_OBJECT

    QWidget m_parent;
    HmiControlClass *m_select = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        m_select = ControlHost::createControl()(710, &m_parent);
        QVERIFY(m_select);
        m_select->resize(120, 30);
    }

    // Every list of the fixture: the pad's entries in order, duplicates and
    // all, and the text each value of the map shows, as python3 reads them.
    void entriesAsPythonReadsThem()
    {
        QFile file(Lists);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray lists = QJsonDocument::fromJson(file.readAll()).array();
        QVERIFY(lists.size() > 10);
        const QJsonArray expected = python(Oracle, {Lists}).array();
        QCOMPARE(expected.size(), lists.size());
        for (int i = 0; i < lists.size(); ++i) {
            const QStringList list = listOf(lists.at(i).toArray());
            const QByteArray where = list.join(QLatin1Char('|')).toUtf8();
            setList(m_select, list);
            QList<QVariant> values{42};
            QStringList texts{QStringLiteral("alt")};
            m_select->list(values, texts);
            QList<QVariant> pythonValues;
            QStringList pythonTexts;
            for (const QJsonValue &entry : expected.at(i).toObject().value(QLatin1String("entries")).toArray()) {
                pythonValues << entry.toArray().at(0).toInt();
                pythonTexts << entry.toArray().at(1).toString();
            }
            QVERIFY2(values == pythonValues, where);
            QVERIFY2(texts == pythonTexts, where);
            for (const QJsonValue &pair : expected.at(i).toObject().value(QLatin1String("map")).toArray()) {
                const int value = pair.toArray().at(0).toInt();
                const QString text = pair.toArray().at(1).toString();
                setList(m_select, list);
                QVERIFY2(showing(m_select, float(value)) == showingText(m_select, text),
                         where + " " + QByteArray::number(value));
            }
        }
    }

    // Halves away from zero, in double: python3's decimal rounds the
    // absolute value half up for the floats of the table, given by their
    // bits.
    void roundingAsDecimalRoundsIt()
    {
        const QList<float> table{0.0f,         -0.0f,        0.4f,          fromBits(0x3EFFFFFF), 0.5f,
                                 1.5f,         2.5f,         2.4f,          2.6f,                 -0.4f,
                                 -fromBits(0x3EFFFFFF),      -0.5f,         -1.5f,                -2.5f,
                                 -2.6f,        8388607.5f,   -8388607.5f,   16777216.0f,          1e9f,
                                 2147483520.0f, -2147483648.0f};
        QStringList bits;
        for (float value : table) {
            quint32 b;
            std::memcpy(&b, &value, sizeof b);
            bits << QString::number(b);
        }
        const char *script = R"(
import decimal, json, struct, sys
out = []
for b in sys.argv[1:]:
    x = decimal.Decimal(struct.unpack('<f', struct.pack('<I', int(b)))[0])
    n = int(abs(x).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))
    out.append(-n if x < 0 else n)
print(json.dumps(out))
)";
        const QJsonArray expected = python(script, bits).array();
        QCOMPARE(expected.size(), table.size());
        QList<int> wholes;
        for (const QJsonValue &v : expected)
            wholes << int(v.toDouble());
        QCOMPARE(wholes.mid(0, 4), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(wholes.mid(4, 3), (QList<int>{1, 2, 3}));
        for (int i = 0; i < table.size(); ++i) {
            setList(m_select, {QString::number(wholes.at(i)) + QStringLiteral("=getroffen")});
            QVERIFY2(showing(m_select, table.at(i)) == showingText(m_select, QStringLiteral("getroffen")),
                     qPrintable(QString::number(double(table.at(i)), 'g', 9)));
        }
    }

    // The cases of the entries "1=Ein" and "2=Aus", and with "0=Null" as
    // well: what is no number counts as 0, what no int holds is held at
    // its limits.
    void shownTexts_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("withNull");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("2.4") << 2.4f << "Aus" << "Aus";
        QTest::newRow("1") << 1.0f << "Ein" << "Ein";
        QTest::newRow("3") << 3.0f << "? 3 ?" << "? 3 ?";
        QTest::newRow("-0.4") << -0.4f << "? 0 ?" << "Null";
        QTest::newRow("below a half") << fromBits(0x3EFFFFFF) << "? 0 ?" << "Null";
        QTest::newRow("-2.5") << -2.5f << "? -3 ?" << "? -3 ?";
        QTest::newRow("NaN") << nan << "? 0 ?" << "Null";
        QTest::newRow("1e30") << 1e30f << "? 2147483647 ?" << "? 2147483647 ?";
        QTest::newRow("-1e30") << -1e30f << "? -2147483648 ?" << "? -2147483648 ?";
        QTest::newRow("infinity") << inf << "? 2147483647 ?" << "? 2147483647 ?";
        QTest::newRow("-infinity") << -inf << "? -2147483648 ?" << "? -2147483648 ?";
        QTest::newRow("2^31") << 2147483648.0f << "? 2147483647 ?" << "? 2147483647 ?";
    }

    void shownTexts()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QFETCH(QString, withNull);
        setList(m_select, {QStringLiteral("1=Ein"), QStringLiteral("2=Aus")});
        QVERIFY(showing(m_select, value) == showingText(m_select, text));
        setList(m_select, {QStringLiteral("1=Ein"), QStringLiteral("0=Null"), QStringLiteral("2=Aus")});
        QVERIFY(showing(m_select, value) == showingText(m_select, withNull));
    }

    // The default list is one text until the display reads the list: one
    // entry, value 1 with all after the first "=".
    void defaultList()
    {
        QWidget parent;
        HmiControlClass *created = ControlHost::createControl()(710, &parent);
        QVERIFY(created);
        QList<QVariant> values;
        QStringList texts;
        created->list(values, texts);
        QCOMPARE(values, QList<QVariant>{1});
        QCOMPARE(texts, QStringList{QStringLiteral("Wert 1;2=Wert 2")});
        created->resize(200, 30);
        QCOMPARE(showing(created, 1.0f), showingText(created, QStringLiteral("Wert 1;2=Wert 2")));
        QCOMPARE(showing(created, 2.0f), showingText(created, QStringLiteral("? 2 ?")));
    }

    // The texts are drawn as they stand: no formatter, no line breaks.
    void textsAsTheyStand()
    {
        HmiControlClass *control = ControlHost::createControl()(710, &m_parent);
        QVERIFY(control);
        control->resize(100, 60);
        control->textCallback = &TextRecorder::record;
        TextRecorder::calls.clear();
        setList(control, {QStringLiteral("0=%.1f a\\nb")});
        const QRect ink = HmiLookTest::inkBox(showing(control, 0.0f).copy(1, 1, 98, 58));
        QVERIFY(TextRecorder::calls.isEmpty());
        QVERIFY(!ink.isNull());
        // One line, and wider than "%.1f" alone.
        QVERIFY2(ink.height() < 20, qPrintable(QString::number(ink.height())));
        setList(control, {QStringLiteral("0=%.1f")});
        QVERIFY(HmiLookTest::inkBox(showing(control, 0.0f).copy(1, 1, 98, 58)).width() < ink.width());
        delete control;
    }

    void looks_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("golden");
        QTest::newRow("mapped") << 1.0f << "select-mapped";
        QTest::newRow("unmapped") << 3.0f << "select-unmapped";
    }

    void looks()
    {
        QFETCH(float, value);
        QFETCH(QString, golden);
        ControlHost host;
        HmiControlClass *control = showLinked(host, QRect(0, 0, 80, 30), 2);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, value});
        const QImage image = HmiLookTest::picture(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, golden, &message), qPrintable(message));
        QCOMPARE(ControlHost::centredInFrame(image, QColor(0, 0, 160), QColor(255, 255, 200)), QString());
    }

    // What it hands the display: the base's range, the list's entries; the
    // output's value as the cycle writes it.
    void answersFromItsRows()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        float minimum = 0;
        float maximum = 0;
        control->range(&minimum, &maximum);
        QCOMPARE(minimum, -999.0f);
        QCOMPARE(maximum, 9999.0f);
        QList<QVariant> values;
        QStringList texts;
        control->list(values, texts);
        QCOMPARE(values, (QList<QVariant>{1, 2}));
        QCOMPARE(texts, (QStringList{"Ein", "Aus"}));
        host.cycle({0.0f, 0.0f, 2.0f});
        QCOMPARE(control->propertyData(VariableRow, HmiControlClass::SetRole), QVariant(2.0f));
    }

    // Rows, lock, hide and login level; a lock keeps a held press.
    void guarded()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host, QRect(0, 0, 64, 32), 1, 2);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked), 0.0f});
            },
            GuardTest::KeepsPress);
    }
};

ZEB_TEST_CLASS(TestHmcSelect)

#include "tst_hmcselect.moc"
