// The number field on the display's own user screen (the fixture host): the
// range it hands the display (parameters, then linked inputs), the value of
// its output formatted by the host, the time mode it announces, a lock that
// does not end a held press, a refused access level; its picture against a
// golden and PIL's reading.

#include "controlhost.h"
#include "guardtest.h"
#include "looktestsupport.h"
#include "textrecorder.h"
#include "zebtest.h"

#include <QLocale>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("%.1f"),
                        QStringLiteral("%{SECONDS}"), QStringLiteral("Soll %.2f")};
enum TextIndex { FontIndex, Plain, Seconds, Labelled };

enum Row { TextRow = 9, MinimumInputRow = 18, MaximumInputRow = 19, VariableRow = 21 };


struct Field
{
    QRect geometry{0, 0, 64, 32};
    int alignment = 1;
    int text = Plain;
    QColor fore{0, 0, 0};
    QColor back{255, 255, 255};
    QColor frame{0, 0, 0};
    float minimum = -9999.0f;
    float maximum = 9999.0f;
    int level2 = 0;
};

// The element's eighteen values, as the HMI file holds them; no links.
QList<int> values(const Field &field)
{
    QList<int> words{field.geometry.x(), field.geometry.y(), field.geometry.width(), field.geometry.height(),
                     FontIndex,          field.alignment,    field.text};
    for (const QColor &c : {field.fore, field.back, field.frame})
        words << ControlHost::colorWords(c);
    words << ControlHost::floatWords(field.minimum) << ControlHost::floatWords(field.maximum);
    for (int link = 0; link < 5; ++link)
        words << -1 << 0;
    return words << field.level2;
}

// Shown with its rows linked: the values of a cycle are hide, lock,
// minimum, maximum and the output's value.
HmiControlClass *showLinked(ControlHost &host, const Field &field = Field())
{
    return host.showLinked(709, values(field), Texts, {"inpHide", "inpLock", "inpMinimum", "inpMaximum", "outVar"});
}

QPair<float, float> rangeOf(HmiControlClass *control)
{
    float minimum = 0;
    float maximum = 0;
    control->range(&minimum, &maximum);
    return {minimum, maximum};
}

} // namespace

class TestHmcEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
    }

    // As created the range inputs hold the default parameters; the file's
    // parameters replace them; linked inputs replace those from the next
    // cycle on, an unlinked one keeps its parameter.
    void rangeForThePad()
    {
        QWidget parent;
        HmiControlClass *created = ControlHost::createControl()(709, &parent);
        QVERIFY(created);
        for (int row : {MinimumInputRow, MaximumInputRow})
            QCOMPARE(created->propertyData(row, HmiControlClass::CurrentRole).userType(), int(QMetaType::Float));
        QCOMPARE(rangeOf(created), qMakePair(-9999.0f, 9999.0f));

        ControlHost host;
        Field field;
        field.minimum = 0.0f;
        field.maximum = 50.0f;
        HmiControlClass *control = host.show(709, values(field), Texts);
        QVERIFY(control);
        QCOMPARE(rangeOf(control), qMakePair(0.0f, 50.0f));
        QVERIFY(host.link(QStringLiteral("inpMinimum"), 0));
        QCOMPARE(rangeOf(control), qMakePair(0.0f, 50.0f));
        host.cycle({5.0f});
        QCOMPARE(rangeOf(control), qMakePair(5.0f, 50.0f));
        QVERIFY(host.link(QStringLiteral("inpMaximum"), 1));
        host.cycle({5.0f, 80.0f});
        QCOMPARE(rangeOf(control), qMakePair(5.0f, 80.0f));
        host.cycle({-1.5f, 1e6f});
        QCOMPARE(rangeOf(control), qMakePair(-1.5f, 1e6f));
    }

    // The host's formatter gets the format text and the output's value: 0
    // before the first cycle, then what the device reports. Without one the
    // format text itself shows.
    void valueThroughTheFormatter()
    {
        ControlHost host;
        Field field;
        field.text = Labelled;
        HmiControlClass *control = showLinked(host, field);
        QVERIFY(control);
        control->textCallback = &TextRecorder::record;
        TextRecorder::calls.clear();
        TextRecorder::answer = QStringLiteral("Antwort");
        const QImage before = HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.size(), 1);
        QCOMPARE(TextRecorder::calls.first().format, QStringLiteral("Soll %.2f"));
        QCOMPARE(TextRecorder::calls.first().value, 0.0f);
        QCOMPARE(before, ControlHost::pictureOfText(control, TextRow, QStringLiteral("Antwort")));

        host.cycle({0.0f, 0.0f, 0.0f, 100.0f, 12.25f});
        TextRecorder::calls.clear();
        HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.size(), 1);
        QCOMPARE(TextRecorder::calls.first().value, 12.25f);
        // The value written by the pad is what the next paint shows.
        control->setPropertyData(VariableRow, -3.5f, HmiControlClass::SetRole);
        TextRecorder::calls.clear();
        HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.first().value, -3.5f);

        control->textCallback = nullptr;
        QCOMPARE(HmiLookTest::picture(control),
                 ControlHost::pictureOfText(control, TextRow, QStringLiteral("Soll %.2f")));
    }

    // The display opens its pad in time mode by "isTime", which exists only
    // once the field was painted.
    void timeMode_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("isTime");
        QTest::newRow("seconds") << "%{SECONDS}" << true;
        QTest::newRow("in a text") << "Dauer %{SECONDS}" << true;
        QTest::newRow("lower case") << "%{seconds}" << false;
        QTest::newRow("number") << "%.1f" << false;
    }

    void timeMode()
    {
        QFETCH(QString, format);
        QFETCH(bool, isTime);
        QWidget parent;
        HmiControlClass *control = ControlHost::createControl()(709, &parent);
        QVERIFY(control);
        control->setPropertyData(TextRow, format, HmiControlClass::ValueRole);
        QVERIFY(!control->property("isTime").isValid());
        QVERIFY(!control->property("isTime").toBool());
        HmiLookTest::picture(control);
        QCOMPARE(control->property("activeText").toString(), format);
        QCOMPARE(control->property("isTime"), QVariant(isTime));
    }

    // The host's own formatter under a German locale, centred, framed.
    void looks()
    {
        ControlHost host;
        Field field;
        field.geometry = QRect(0, 0, 80, 30);
        field.alignment = 2;
        field.back = QColor(255, 255, 200);
        field.frame = QColor(0, 0, 160);
        HmiControlClass *control = showLinked(host, field);
        QVERIFY(control);
        host.cycle({0.0f, 0.0f, 0.0f, 100.0f, 42.46f});
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QImage image = HmiLookTest::picture(control);
        QLocale::setDefault(before);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("editor-value"), &message), qPrintable(message));
        QCOMPARE(image, ControlHost::pictureOfText(control, TextRow, QStringLiteral("42,5")));
        QCOMPARE(ControlHost::centredInFrame(image, QColor(0, 0, 160), QColor(255, 255, 200)), QString());
    }

    // Rows, lock, hide and login level. A lock keeps a held press: its
    // release, locked, reports nothing, so the display opens no pad.
    void guarded()
    {
        ControlHost host;
        Field field;
        field.level2 = 2;
        HmiControlClass *control = showLinked(host, field);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked), 0.0f, 0.0f, 0.0f});
            },
            GuardTest::KeepsPress);
    }
};

ZEB_TEST_CLASS(TestHmcEditor)

#include "tst_hmceditor.moc"
