// ControlsBasic's entry points as the display meets them: the plug-in's
// exports, its type list in German and English, which types make a control,
// the text control's rows as createControl leaves them, and the one control
// base across the plug-in's boundary.

#include "controlhost.h"
#include "zebtest.h"

#include <QFont>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

struct Row
{
    const char *caption;
    const char *key;
    int type;
    QVariant value;
};

} // namespace

class TestControlLibrary : public QObject
{
    Q_OBJECT

    HmiCreateControlFunction m_create = nullptr;

private slots:
    void initTestCase()
    {
        m_create = ControlHost::createControl();
        QVERIFY(m_create);
        QVERIFY(ControlHost::typeList());
    }

    void exportsOnlyItsEntries()
    {
        QStringList names = ZebTest::definedExports(QStringLiteral(ZEB_PLUGIN_DIR "/libControlsBasic.so"));
        for (const char *linker : {"__bss_start", "_edata", "_end"})
            names.removeAll(QLatin1String(linker));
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
        QCOMPARE(ControlHost::typeList()(), english);
        ControlHost::removeEnglish();
        QCOMPARE(ControlHost::typeList()(), german);
    }

    void typesWithoutControl_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {0, -1, 700, 701, 702, 704, 715, 799, 703 + 65536})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    void typesWithoutControl()
    {
        QFETCH(int, type);
        QWidget parent;
        QVERIFY(!m_create(type, &parent));
        QVERIFY(parent.children().isEmpty());
    }

    void textControlAsCreated()
    {
        QWidget parent;
        HmiControlClass *control = m_create(703, &parent);
        QVERIFY(control);
        QObject *object = control;
        QCOMPARE(qobject_cast<HmiControlClass *>(object), control);
        QCOMPARE(control->parent(), &parent);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::HmcText"));
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), QStringLiteral("HmcText"));
        QCOMPARE(control->geometry(), QRect(0, 0, 64, 32));

        const QVariant none;
        const QList<Row> rows{
            {"Eigenschaften", "paraHeaderProperties", HmiControlClass::Header, none},
            {"Name", "paraName", HmiControlClass::String, QStringLiteral("Text")},
            {"x", "paraX", HmiControlClass::Short, 0},
            {"y", "paraY", HmiControlClass::Short, 0},
            {"Breite", "paraWidth", HmiControlClass::Short, 64},
            {"Höhe", "paraHeight", HmiControlClass::Short, 32},
            {"Aussehen", "paraHeaderAppearance", HmiControlClass::Header, none},
            {"Font", "paraFont", HmiControlClass::Font, QFont(QStringLiteral("DejaVu Sans"), 12, 50, false)},
            {"Ausrichtung", "paraAlignment", HmiControlClass::Enum, 1},
            {"Text", "paraText", HmiControlClass::String, QStringLiteral("Text")},
            {"Farbe", "paraForeColor", HmiControlClass::Color, QColor(0, 0, 0, 255)},
            {"Hintergrund", "paraBackColor", HmiControlClass::Color, QColor(0, 0, 0, 0)},
            {"Rahmen", "paraFrameColor", HmiControlClass::Color, QColor(0, 0, 0, 0)},
            {"Eingänge", "inpHeaderInputs", HmiControlClass::Header, none},
            {"Unsichtbar", "inpHide", HmiControlClass::DInput, QStringLiteral("{-}")},
        };
        QCOMPARE(control->model.rowCount(), rows.size());
        QCOMPARE(control->model.columnCount(), 1);
        for (int row = 0; row < rows.size(); ++row) {
            const Row &expected = rows.at(row);
            const QByteArray where = QByteArray::number(row) + " " + expected.key;
            QVERIFY2(control->propertyData(row, Qt::DisplayRole) == QString::fromUtf8(expected.caption), where);
            QVERIFY2(control->propertyData(row, HmiControlClass::KeyRole) == QLatin1String(expected.key), where);
            QVERIFY2(control->propertyData(row, HmiControlClass::TypeRole) == expected.type, where);
            QVERIFY2(control->propertyData(row, HmiControlClass::ValueRole) == expected.value, where);
            // Only Enum, Image and ScreenOutput rows have entries; only
            // inputs and outputs a link; the display fills the font.
            if (row != 8)
                QVERIFY2(!control->propertyData(row, HmiControlClass::EntriesRole).isValid(), where);
            if (row != 14) {
                QVERIFY2(!control->propertyData(row, HmiControlClass::InputRole).isValid(), where);
                QVERIFY2(!control->propertyData(row, HmiControlClass::CurrentRole).isValid(), where);
            }
            QVERIFY2(!control->propertyData(row, HmiControlClass::FontRole).isValid(), where);
        }
        QCOMPARE(control->propertyData(8, HmiControlClass::EntriesRole).toStringList(),
                 (QStringList{QStringLiteral("linksbündig~1"), QStringLiteral("zentriert~2"),
                              QStringLiteral("rechtsbündig~3")}));
        QCOMPARE(control->propertyData(14, HmiControlClass::InputRole), QVariant(-1));
        QCOMPARE(control->propertyData(14, HmiControlClass::CurrentRole), QVariant(false));
        QCOMPARE(control->level(), 0);
        QCOMPARE(control->state(), -1);
        QVERIFY(!control->isLocked());
    }

    void captionsInEnglish()
    {
        QVERIFY(ControlHost::installEnglish());
        QWidget parent;
        HmiControlClass *control = m_create(703, &parent);
        ControlHost::removeEnglish();
        QVERIFY(control);
        QStringList captions;
        for (int row = 0; row < control->model.rowCount(); ++row)
            captions << control->propertyData(row, Qt::DisplayRole).toString();
        QCOMPARE(captions, (QStringList{"Properties", "Name", "x", "y", "Width", "Height", "Appearance", "Font",
                                        "Alignment", "Text", "Color", "Background", "Frame", "Inputs",
                                        "Invisible"}));
        QCOMPARE(control->propertyData(8, HmiControlClass::EntriesRole).toStringList(),
                 (QStringList{"left align~1", "centered~2", "right align~3"}));
    }

    void clickPressesAndReleasesOnce()
    {
        QWidget parent;
        parent.resize(100, 100);
        HmiControlClass *control = m_create(703, &parent);
        QVERIFY(control);
        parent.setAttribute(Qt::WA_DontShowOnScreen);
        parent.show();
        QSignalSpy pressed(control, &HmiControlClass::controlPressed);
        QSignalSpy released(control, &HmiControlClass::controlReleased);
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(pressed.first().first().value<HmiControlClass *>(), control);
        QCOMPARE(released.first().first().value<HmiControlClass *>(), control);
        QVERIFY(!control->pressed);
    }
};

ZEB_TEST_CLASS(TestControlLibrary)

#include "tst_controllibrary.moc"
