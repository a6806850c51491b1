// ControlsBasic's entry points as the display meets them: the plug-in's
// exports, its type list in German and English, which types make a control,
// the text control's rows as createControl leaves them, and the one control
// base across the plug-in's boundary.

#include "controlhost.h"
#include "zebtest.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

using Roles = QMap<int, QVariant>;

// A row as buildProperties leaves it: caption, key, type, value (role 35)
// and the other roles 36 to 40 that it sets; every other role is empty.
struct Row
{
    // UTF-8, as the comparison reads it with fromUtf8(); the captions contain umlauts.
    const char *caption;
    // Owns its bytes, since colors() puts keys together at run time and a plain pointer would
    // dangle.
    QByteArray key;
    int type;
    QVariant value;
    // A role that is not in the map is expected to be an invalid QVariant, so leaving one out is a
    // check too.
    Roles roles;
};

} // namespace

// Lets the rows travel through a QTest data column. The macro specialises a template of the global
// namespace, so the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(QList<Row>)

namespace {

// An invalid QVariant: the value expected of header rows, which carry none.
const QVariant None;
// The value expected of image, input, output and screen rows that are not linked yet.
const QString NoLink = QStringLiteral("{-}");
const QColor Black(0, 0, 0, 255);
const QColor White(255, 255, 255, 255);
const QColor Grey(160, 160, 160, 255);

Row header(const char *caption, const char *key)
{
    return {caption, key, HmiControlClass::Header, None, {}};
}

Row value(const char *caption, const char *key, HmiControlClass::RowType type, const QVariant &value)
{
    return {caption, key, type, value, {}};
}

// The eight rows that each control tested here begins with, at indexes 0 to 7. Their places
// matter: rowsAsCreated() reads the height from row 5, and the first row a control adds itself is
// row 8.
QList<Row> properties(const QString &name, int height = 32)
{
    return {header("Eigenschaften", "paraHeaderProperties"), value("Name", "paraName", HmiControlClass::String, name),
            value("x", "paraX", HmiControlClass::Short, 0),      value("y", "paraY", HmiControlClass::Short, 0),
            value("Breite", "paraWidth", HmiControlClass::Short, 64),
            value("Höhe", "paraHeight", HmiControlClass::Short, height),
            header("Aussehen", "paraHeaderAppearance"),
            value("Font", "paraFont", HmiControlClass::Font, QFont(QStringLiteral("DejaVu Sans"), 12, 50, false))};
}

// A choice is its text, a ~ and its number. The numbers start at 1 here, at 0 in level().
Row alignment()
{
    return {"Ausrichtung", "paraAlignment", HmiControlClass::Enum, 1,
            {{HmiControlClass::EntriesRole,
              QStringList{QStringLiteral("linksbündig~1"), QStringLiteral("zentriert~2"),
                          QStringLiteral("rechtsbündig~3")}}}};
}

// The caption is a parameter because the same key has different ones: paraLevel2 is
// "Zugangskontrolle2" on the button and "Zugangskontr. 2" on the switch.
Row level(const char *caption, const char *key)
{
    return {caption, key, HmiControlClass::Enum, 0,
            {{HmiControlClass::EntriesRole, QStringList{QStringLiteral("---~0"), QStringLiteral("Ebene 1~1"),
                                                        QStringLiteral("Ebene 2~2"), QStringLiteral("Ebene 3~3")}}}};
}

// `n` is the number of the state, appended to the keys: "2" gives paraForeColor2, and an empty one
// gives the plain paraForeColor of the text control. It also chooses the frame: numbered states
// expect black, the text control expects the frame in its background colour.
QList<Row> colors(const QByteArray &n, const QColor &back)
{
    return {{"Farbe", "paraForeColor" + n, HmiControlClass::Color, Black, {}},
            {"Hintergrund", "paraBackColor" + n, HmiControlClass::Color, back, {}},
            {"Rahmen", "paraFrameColor" + n, HmiControlClass::Color, n.isEmpty() ? back : Black, {}}};
}

// The -1 has to be an int, as the types of the roles are compared as well.
Row image(const char *key)
{
    return {"Bild", key, HmiControlClass::Image, NoLink, {{HmiControlClass::EntriesRole, -1}}};
}

// `current` is a bool unless given, and its type counts: inpTextVar expects 0.0f, while the
// four-state display's inpState expects false although it is an AInput row.
Row input(const char *caption, const char *key, HmiControlClass::RowType type, const QVariant &current = false)
{
    return {caption, key, type, NoLink, {{HmiControlClass::InputRole, -1}, {HmiControlClass::CurrentRole, current}}};
}

Row output(const char *caption, const char *key)
{
    return {caption, key, HmiControlClass::DOutput, NoLink,
            {{HmiControlClass::InputRole, -1}, {HmiControlClass::SetRole, false}}};
}

// The caller gives the set value since the controls differ in its type: the int -1 on the button,
// the float 0.0f on the four-state display.
Row screen(const QVariant &set)
{
    return {"Bildschirm", "outScreen", HmiControlClass::ScreenOutput, NoLink,
            {{HmiControlClass::EntriesRole, -1}, {HmiControlClass::SetRole, set}}};
}

} // namespace

// Calls the exported createControl directly, with a plain widget as parent and no user screen. The
// rows are therefore seen before the display fills them from an element's values.
class TestControlLibrary : public QObject
{
    Q_OBJECT

    HmiCreateControlFunction m_create = nullptr;

private slots:
    void initTestCase()
    {
        m_create = ControlHost::createControl();
        // A failure in initTestCase() makes QTest skip the test functions, so they can call both
        // pointers without checking them.
        QVERIFY(m_create);
        QVERIFY(ControlHost::typeList());
    }

    void exportsOnlyItsEntries()
    {
        QStringList names = ZebTest::definedExports(QStringLiteral(ZEB_PLUGIN_DIR "/libControlsBasic.so"));
        // Symbols that the linker may define on its own; removing one that is not there does
        // nothing.
        for (const char *linker : {"__bss_start", "_edata", "_end"})
            names.removeAll(QLatin1String(linker));
        // The whole list is compared, so one more visible symbol in the plug-in fails the test.
        QCOMPARE(names, (QStringList{QStringLiteral("createControl"), QStringLiteral("typeList")}));
    }

    void typeListInBothLanguages()
    {
        const QStringList german{"Text~703",     "Auswahl~710", "Button~705",  "Switch~706",
                                 "Bargraph~707", "Display~708", "Display2~713", "Editor~709",
                                 "Form~711",     "Language~714", "Picture~712"};
        QCOMPARE(ControlHost::typeList()(), german);
        QVERIFY(ControlHost::installEnglish());
        QStringList english = german;
        english[1] = QStringLiteral("Selector~710");
        // Only "Auswahl" changes its text; the number behind the ~ is the same in both languages.
        QCOMPARE(ControlHost::typeList()(), english);
        ControlHost::removeEnglish();
        // The list is asked for again after the catalogue has gone: it must follow the language at
        // each call and not keep the first answer.
        QCOMPARE(ControlHost::typeList()(), german);
    }

    void typesWithoutControl_data()
    {
        QTest::addColumn<int>("type");
        // 702 and 715 lie just outside the types in the list, 704 lies among them and has no
        // control. 703 + 65536 is 66239, whose low 16 bits are 703: a type cut down to 16 bits
        // would wrongly make a text control.
        for (int type : {0, -1, 700, 701, 702, 704, 715, 799, 703 + 65536})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    void typesWithoutControl()
    {
        QFETCH(int, type);
        QWidget parent;
        QVERIFY(!m_create(type, &parent));
        // A refused type must not leave a half-made widget behind on the parent either.
        QVERIFY(parent.children().isEmpty());
    }

    void rowsAsCreated_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QList<Row>>("rows");

        // Row order is part of the expectation, as rowsAsCreated() compares index by index. The
        // text control has no states, so its colour keys are unnumbered, and its background is
        // fully transparent.
        QList<Row> text = properties(QStringLiteral("Text"));
        text << alignment() << value("Text", "paraText", HmiControlClass::String, QStringLiteral("Text"))
             << colors("", QColor(0, 0, 0, 0)) << header("Eingänge", "inpHeaderInputs")
             << input("Unsichtbar", "inpHide", HmiControlClass::DInput);
        QTest::newRow("text") << 703 << "HmcText" << text;

        QList<Row> button = properties(QStringLiteral("Taster"));
        button << value("Text", "paraText", HmiControlClass::String, QStringLiteral("Text"))
               << header("Zustand 1", "paraHeaderState1") << colors("1", White) << image("paraImage1")
               << header("Zustand 2", "paraHeaderState2") << colors("2", Grey) << image("paraImage2")
               << level("Zugangskontrolle", "paraLevel") << header("Eingänge", "inpHeaderInputs")
               << input("Unsichtbar", "inpHide", HmiControlClass::DInput)
               << input("Blockiert", "inpLock", HmiControlClass::DInput) << header("Ausgänge", "outHeaderOutputs")
               << output("Zustand", "outState") << screen(-1) << level("Zugangskontrolle2", "paraLevel2");
        QTest::newRow("button") << 705 << "HmcButton" << button;

        // Unlike the button, which has one text for both states, the switch has a text in each, so
        // its text rows stand below the state headers.
        QList<Row> toggle = properties(QStringLiteral("Schalter"));
        toggle << header("Zustand 1", "paraHeaderState1")
               << value("Text", "paraText1", HmiControlClass::String, QStringLiteral("aus")) << colors("1", White)
               << image("paraImage1") << header("Zustand 2", "paraHeaderState2")
               << value("Text", "paraText2", HmiControlClass::String, QStringLiteral("ein")) << colors("2", Grey)
               << image("paraImage2") << header("Eingänge", "inpHeaderInputs")
               << input("Unsichtbar", "inpHide", HmiControlClass::DInput)
               << input("Blockiert", "inpLock", HmiControlClass::DInput) << header("Ausgänge", "outHeaderOutputs")
               << output("Zustand", "outState") << level("Zugangskontr. 2", "paraLevel2");
        QTest::newRow("switch") << 706 << "HmcSwitch" << toggle;

        const QString format = QStringLiteral("%.1f");
        QList<Row> display = properties(QStringLiteral("Anzeige"));
        display << alignment() << header("Zustand 1", "paraHeaderState1")
                << value("Text", "paraText1", HmiControlClass::String, format) << colors("1", White)
                << header("Zustand 2", "paraHeaderState2")
                << value("Text", "paraText2", HmiControlClass::String, format) << colors("2", Grey)
                << header("Eingänge", "inpHeaderInputs") << input("Unsichtbar", "inpHide", HmiControlClass::DInput)
                << input("Zustand", "inpState", HmiControlClass::DInput)
                << input("Textvariable", "inpTextVar", HmiControlClass::AInput, 0.0f);
        QTest::newRow("display") << 708 << "HmcDisplay" << display;

        // The only control here that starts 42 high instead of 32; the same number is checked in
        // its height row and its geometry.
        QList<Row> four = properties(QStringLiteral("Anzeige 2"), 42);
        four << alignment();
        const QStringList texts{format, format, QStringLiteral("ein"), QStringLiteral("ein")};
        static const char *const headers[] = {"Zustand 1", "Zustand 2", "Zustand 3", "Zustand 4"};
        static const char *const keys[][3] = {{"paraHeaderState1", "paraText1", "paraImage1"},
                                              {"paraHeaderState2", "paraText2", "paraImage2"},
                                              {"paraHeaderState3", "paraText3", "paraImage3"},
                                              {"paraHeaderState4", "paraText4", "paraImage4"}};
        // For n = 2 this adds "Zustand 3", paraText3 with "ein", the three colours with suffix 3
        // on a grey background, and paraImage3. Only the first state is white.
        for (int n = 0; n < 4; ++n)
            four << header(headers[n], keys[n][0]) << value("Text", keys[n][1], HmiControlClass::String, texts.at(n))
                 << colors(QByteArray::number(n + 1), n == 0 ? White : Grey) << image(keys[n][2]);
        four << level("Zugangskontrolle", "paraLevel") << level("Zugangskontrolle2", "paraLevel2")
             << header("Eingänge", "inpHeaderInputs") << input("Unsichtbar", "inpHide", HmiControlClass::DInput)
             << input("Blockiert", "inpLock", HmiControlClass::DInput)
             << input("Zustand", "inpState", HmiControlClass::AInput)
             << input("Textvariable", "inpTextVar", HmiControlClass::AInput, 0.0f)
             << header("Ausgänge", "outHeaderOutputs") << output("Zustand", "outState") << screen(0.0f);
        QTest::newRow("four-state display") << 713 << "HmcDisplay2" << four;
    }

    void rowsAsCreated()
    {
        QFETCH(int, type);
        QFETCH(QString, className);
        QFETCH(QList<Row>, rows);
        // The parent on the stack deletes the control at the end, also when a check returns early.
        QWidget parent;
        HmiControlClass *control = m_create(type, &parent);
        QVERIFY(control);
        QObject *object = control;
        // qobject_cast compares meta-object addresses. It gives null if the plug-in carries its
        // own copy of HmiControlClass instead of sharing the one used here.
        QCOMPARE(qobject_cast<HmiControlClass *>(object), control);
        QCOMPARE(control->parent(), &parent);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::") + className);
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
        // Row 5 is the height row, so the widget's size must agree with what its own rows say.
        QCOMPARE(control->geometry(), QRect(0, 0, 64, rows.at(5).value.toInt()));

        QCOMPARE(control->model.rowCount(), rows.size());
        QCOMPARE(control->model.columnCount(), 1);
        for (int row = 0; row < rows.size(); ++row) {
            const Row &expected = rows.at(row);
            // Names the failing row in the message, such as "5 paraHeight".
            const QByteArray where = QByteArray::number(row) + " " + expected.key;
            QVERIFY2(control->propertyData(row, Qt::DisplayRole) == QString::fromUtf8(expected.caption), where);
            QVERIFY2(control->propertyData(row, HmiControlClass::KeyRole) == QString::fromLatin1(expected.key), where);
            QVERIFY2(control->propertyData(row, HmiControlClass::TypeRole) == expected.type, where);
            QVERIFY2(control->propertyData(row, HmiControlClass::ValueRole) == expected.value, where);
            // Roles 36 to 40 as the row's kind sets them; the display fills
            // fonts and pictures.
            for (int role = HmiControlClass::EntriesRole; role <= HmiControlClass::ImageRole; ++role) {
                const QVariant actual = control->propertyData(row, role);
                const QVariant wanted = expected.roles.value(role);
                // Equality alone is too weak, because QVariant converts between types: false
                // equals 0. Comparing userType() keeps a bool, an int and a float apart, and an
                // empty role has to be empty on both sides.
                QVERIFY2(actual == wanted && actual.userType() == wanted.userType(),
                         where + " role " + QByteArray::number(role) + ": "
                             + actual.toString().toUtf8() + " " + actual.typeName());
            }
        }
    }

    void inheritedAnswersAsCreated()
    {
        QWidget parent;
        // Holds for controls with login level rows as well, since these start at 0.
        for (int type : {703, 705, 706, 708, 713}) {
            HmiControlClass *control = m_create(type, &parent);
            QVERIFY(control);
            QCOMPARE(control->level(), 0);
            QCOMPARE(control->level2(), 0);
            QVERIFY(!control->isLocked());
            // Only the switch has a state of its own: 0 ("aus").
            QCOMPARE(control->state(), type == 706 ? 0 : -1);
        }
    }

    void captionsInEnglish()
    {
        QVERIFY(ControlHost::installEnglish());
        QWidget parent;
        HmiControlClass *control = m_create(703, &parent);
        // The captions are taken from the catalogue when the control is created, so they must
        // still be English now. Removing it before the first check also keeps a failure from
        // leaving English on for later tests.
        ControlHost::removeEnglish();
        QVERIFY(control);
        QStringList captions;
        for (int row = 0; row < control->model.rowCount(); ++row)
            captions << control->propertyData(row, Qt::DisplayRole).toString();
        QCOMPARE(captions, (QStringList{"Properties", "Name", "x", "y", "Width", "Height", "Appearance", "Font",
                                        "Alignment", "Text", "Color", "Background", "Frame", "Inputs",
                                        "Invisible"}));
        // Row 8 is the alignment, the first after the eight common rows.
        QCOMPARE(control->propertyData(8, HmiControlClass::EntriesRole).toStringList(),
                 (QStringList{"left align~1", "centered~2", "right align~3"}));
    }

    // Every caption, choice and default text of every control has its
    // English text in the catalogue: only the words that English writes the
    // same stay as they are.
    void everyTextInEnglish_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {703, 705, 706, 708, 713})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    void everyTextInEnglish()
    {
        QFETCH(int, type);
        // Makes a new control at each call, because the texts of an existing one do not follow a
        // change of language.
        const auto texts = [this, type] {
            QWidget parent;
            HmiControlClass *control = m_create(type, &parent);
            QStringList list;
            for (int row = 0; control && row < control->model.rowCount(); ++row) {
                list << control->propertyData(row, Qt::DisplayRole).toString();
                // Appends each choice on its own. The -1 of image rows does not convert to a
                // string list and adds nothing.
                list << control->propertyData(row, HmiControlClass::EntriesRole).toStringList();
                // Of the values only those of string rows are texts to translate; fonts, colours
                // and links are left out.
                if (control->propertyData(row, HmiControlClass::TypeRole) == HmiControlClass::String)
                    list << control->propertyData(row, HmiControlClass::ValueRole).toString();
            }
            return list;
        };
        const QStringList german = texts();
        QVERIFY(ControlHost::installEnglish());
        const QStringList english = texts();
        ControlHost::removeEnglish();
        // The loop below pairs the texts by index, which needs lists of equal length.
        QCOMPARE(english.size(), german.size());
        // Matched whole, with the number of a choice: "---~0" may stay the same, "Ebene 1~1" must
        // change.
        const QStringList same{"Name", "x", "y", "Font", "Text", "---~0", "%.1f"};
        for (int i = 0; i < german.size(); ++i) {
            if (!same.contains(german.at(i)))
                QVERIFY2(english.at(i) != german.at(i), qPrintable(german.at(i)));
        }
    }

    void clickPressesAndReleasesOnce()
    {
        QWidget parent;
        parent.resize(100, 100);
        HmiControlClass *control = m_create(703, &parent);
        QVERIFY(control);
        // The parent counts as shown, and its child with it, without a window appearing on the
        // desktop.
        parent.setAttribute(Qt::WA_DontShowOnScreen);
        parent.show();
        QSignalSpy pressed(control, &HmiControlClass::controlPressed);
        QSignalSpy released(control, &HmiControlClass::controlReleased);
        // The point is relative to the control and lies inside its first size of 64 x 32.
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 1);
        // The first argument of the first emission: the signal must name the control that was
        // clicked.
        QCOMPARE(pressed.first().first().value<HmiControlClass *>(), control);
        QCOMPARE(released.first().first().value<HmiControlClass *>(), control);
        QVERIFY(!control->pressed);
    }
};

ZEB_TEST_CLASS(TestControlLibrary)

#include "tst_controllibrary.moc"
