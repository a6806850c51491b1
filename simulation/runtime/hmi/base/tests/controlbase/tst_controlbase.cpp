// The control base as the display and the control libraries rely on it:
// layout, press/release/hide rules, rows, defaults, the debug listing.

#include "hmicontrolclass.h"
#include "zebtest.h"

#include <QColor>
#include <QFont>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QStandardItem>

#include <cstring>

namespace {

// A control with a lock switch that counts what the base calls.
class Probe : public HmiControlClass
{
public:
    using HmiControlClass::HmiControlClass;

    // Answered by isLocked, so a test can lock the control between two steps, even in the middle
    // of a press.
    bool locked = false;
    // Counts calls rather than changes, so a needless setVisible from the base shows up even when
    // the visibility stays the same.
    int visibilityCalls = 0;
    QVariantList changes;
    // While invalid, propertyValue answers from the rows; once set, it wins over a paraX row for
    // whatever role is asked.
    QVariant overrideX;

    bool isLocked() override { return locked; }
    void setVisible(bool visible) override
    {
        ++visibilityCalls;
        HmiControlClass::setVisible(visible);
    }
    // Records without calling the base, in the order of the calls; `rows` compares this list to
    // see which writes were reported.
    void valueChanged(const QVariant &value) override { changes << value; }
    QVariant propertyValue(const QString &key, int role) override
    {
        if (overrideX.isValid() && key == QLatin1String("paraX"))
            return overrideX;
        return HmiControlClass::propertyValue(key, role);
    }

    // The handlers are protected in the base, hence these two wrappers. They pass a null event, so
    // the base's press and release handling must work without reading the event.
    void press() { mousePressEvent(nullptr); }
    void release() { mouseReleaseEvent(nullptr); }

    // Appends a row the way the base expects it in column 0 and returns its index. An invalid
    // caption falls back to the key, and the current value starts as false, which applyHidden
    // takes as shown.
    int addRow(const QString &key, int type, const QVariant &value, const QVariant &caption = QVariant())
    {
        // Filled before it joins the model, so the model emits no change signals for the single
        // roles. From appendRow on the model owns the item.
        auto *item = new QStandardItem;
        item->setData(caption.isValid() ? caption : QVariant(key), Qt::DisplayRole);
        item->setData(key, KeyRole);
        item->setData(type, TypeRole);
        item->setData(value, ValueRole);
        item->setData(false, CurrentRole);
        model.appendRow(item);
        return model.rowCount() - 1;
    }
};

// A Qt message handler is a plain function pointer with no room for a context, so the collected
// lines have to live in a global.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// The vtable byte offset of a virtual member function (Itanium C++ ABI: a
// pointer to a virtual member holds 1 + the offset).
template <typename F>
qptrdiff slot(F function)
{
    qptrdiff raw = 0;
    // Such a pointer is two words long in this ABI and only the first is copied; the second
    // adjusts `this`. A function in the slot at byte 8 is stored as 9 and comes out as 8.
    std::memcpy(&raw, &function, sizeof raw);
    return raw - 1;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name. Tests build their own controls, so no rows or press state carry over from
// one table row to the next.
class TestControlBase : public QObject
{
    Q_OBJECT

private slots:
    // Guards what two separately built sides must agree on: the order of the members, the slots of
    // the virtual operations and the signals. A failure here means that a change to the class
    // breaks callers built against the old declaration.
    void layout()
    {
        Probe control;
        QVERIFY(reinterpret_cast<const char *>(&control.model) < reinterpret_cast<const char *>(&control.textCallback));
        QVERIFY(reinterpret_cast<const char *>(&control.textCallback) < reinterpret_cast<const char *>(&control.valueCallback));
        QVERIFY(reinterpret_cast<const char *>(&control.valueCallback) < reinterpret_cast<const char *>(&control.pressed));
        QVERIFY(!control.textCallback && !control.valueCallback && !control.pressed);
        QCOMPARE(control.model.rowCount(), 0);
        QVERIFY(!control.model.QObject::parent());

        // The fifteen operations follow one another in this order.
        const QList<qptrdiff> offsets{
            slot(&HmiControlClass::buildProperties), slot(&HmiControlClass::initialize),
            slot(&HmiControlClass::applyGeometry),   slot(&HmiControlClass::updateState),
            slot(&HmiControlClass::state),           slot(&HmiControlClass::valueChanged),
            slot(&HmiControlClass::dump),            slot(&HmiControlClass::isLocked),
            slot(&HmiControlClass::range),           slot(&HmiControlClass::list),
            slot(&HmiControlClass::level),           slot(&HmiControlClass::propertyValue),
            slot(&HmiControlClass::checkLevel2),     slot(&HmiControlClass::level2),
            slot(&HmiControlClass::propertiesLoaded)};
        // Neighbours must lie exactly one pointer apart, 8 bytes on a 64-bit platform. A virtual
        // function inserted between state and valueChanged would make that gap 16, and two swapped
        // operations would give a wrong or negative step.
        for (int i = 1; i < offsets.size(); ++i)
            QCOMPARE(offsets.at(i), offsets.at(i - 1) + qptrdiff(sizeof(void *)));
        // New virtual functions follow those inherited from QWidget, so the fifteen have to start
        // behind QWidget's own slots. The setVisible override reuses its inherited slot and adds
        // none.
        QVERIFY(offsets.first() > slot(&QWidget::setVisible));
        QVERIFY(offsets.first() > slot(&QWidget::minimumSizeHint));

        const QMetaObject &meta = HmiControlClass::staticMetaObject;
        // Counts signals, slots and invokable methods declared by the class itself, so even a
        // harmless extra slot would make this 5.
        QCOMPARE(meta.methodCount() - meta.methodOffset(), 4);
        const QByteArray signatures[] = {"controlLocked(HmiControlClass*)",
                                         "controlCheckLevel2(HmiControlClass*,bool&)",
                                         "controlPressed(HmiControlClass*)", "controlReleased(HmiControlClass*)"};
        for (int i = 0; i < 4; ++i) {
            const QMetaMethod method = meta.method(meta.methodOffset() + i);
            // Signatures are in Qt's normalized form, without parameter names or spare spaces; the
            // relative index follows the order of declaration.
            QCOMPARE(method.methodSignature(), signatures[i]);
            QCOMPARE(method.methodType(), QMetaMethod::Signal);
        }
        // Equal numbers mean that the class declares no Qt property of its own.
        QCOMPARE(meta.propertyCount(), meta.propertyOffset());
        // The name in HmiLib2 is an alias and not a second class, so the meta object reports the
        // name without a namespace.
        QCOMPARE(HmiLib2::HmiControlClass::staticMetaObject.className(), "HmiControlClass");
    }

    void pressRelease_data()
    {
        QTest::addColumn<QString>("steps"); // p press, r release, L lock, U unlock, u updateState, h hide, s show
        QTest::addColumn<int>("pressedSignals");
        QTest::addColumn<int>("releasedSignals");
        QTest::addColumn<bool>("pressed");

        QTest::newRow("press and release") << "pr" << 1 << 1 << false;
        QTest::newRow("release alone") << "r" << 0 << 0 << false;
        // A second press signals again although the control is already pressed. The first release
        // clears the flag, so the second finds nothing to end: 2 presses, 1 release.
        QTest::newRow("press twice, release twice") << "pprr" << 2 << 1 << false;
        QTest::newRow("locked press") << "Lp" << 0 << 0 << false;
        // A press or release that meets a lock clears the flag without a release signal; compare
        // "pLu", where the update cycle ends the press and does signal.
        QTest::newRow("press, then a locked press") << "pLp" << 1 << 0 << false;
        QTest::newRow("press, then a locked release") << "pLr" << 1 << 0 << false;
        QTest::newRow("hide while pressed") << "ph" << 1 << 1 << false;
        // Hiding has already ended the press and sent its signal, so the later release must not
        // send another.
        QTest::newRow("hide while pressed, then release") << "phr" << 1 << 1 << false;
        QTest::newRow("hide unpressed") << "h" << 0 << 0 << false;
        QTest::newRow("locked while pressed, next cycle") << "pLu" << 1 << 1 << false;
        // The cycle under the lock used up the press. Unlocking does not bring it back, and the
        // count stays at 1.
        QTest::newRow("locked while pressed, cycle, release") << "pLuUr" << 1 << 1 << false;
        QTest::newRow("cycle while pressed, unlocked") << "pu" << 1 << 0 << true;
        QTest::newRow("cycle while locked, unpressed") << "Lu" << 0 << 0 << false;
    }

    void pressRelease()
    {
        QFETCH(QString, steps);
        QFETCH(int, pressedSignals);
        QFETCH(int, releasedSignals);
        QFETCH(bool, pressed);
        // Declared before the control on purpose: locals are destroyed in reverse order, so the
        // control leaves its parent first. The other way round, the screen would delete a control
        // that lives on the stack.
        QWidget screen;
        Probe control(&screen);
        QSignalSpy pressSpy(&control, &HmiControlClass::controlPressed);
        QSignalSpy releaseSpy(&control, &HmiControlClass::controlReleased);
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'p': control.press(); break;
            case 'r': control.release(); break;
            case 'L': control.locked = true; break;
            case 'U': control.locked = false; break;
            case 'u': control.updateState(); break;
            case 'h': control.setVisible(false); break;
            case 's': control.setVisible(true); break;
            }
        }
        QCOMPARE(pressSpy.count(), pressedSignals);
        QCOMPARE(releaseSpy.count(), releasedSignals);
        QCOMPARE(control.pressed, pressed);
        // Rows without a press leave the spy empty, and at(0) would then be out of range. The
        // signal has to carry the control itself, since receivers tell controls apart by this
        // argument.
        if (!pressSpy.isEmpty())
            QCOMPARE(pressSpy.at(0).at(0).value<HmiControlClass *>(), static_cast<HmiControlClass *>(&control));
    }

    // A result of true means shown. The call counts show that setVisible is reached only when the
    // visibility has to change: 1.0 twice gives one call, 1.0 then 0.0 gives two.
    void applyHidden_data()
    {
        QTest::addColumn<QVariantList>("values"); // role 39, one call each
        QTest::addColumn<QList<bool>>("results");
        QTest::addColumn<int>("visibilityCalls");
        QTest::addColumn<bool>("hidden");

        QTest::newRow("1.0 hides") << QVariantList{1.0f} << QList<bool>{false} << 1 << true;
        QTest::newRow("1.0 twice") << QVariantList{1.0f, 1.0f} << QList<bool>{false, false} << 1 << true;
        QTest::newRow("1.0, then 0.0 shows") << QVariantList{1.0f, 0.0f} << QList<bool>{false, true} << 2 << false;
        QTest::newRow("0.0, 0.0 on a shown control") << QVariantList{0.0f, 0.0f} << QList<bool>{true, true} << 0 << false;
        QTest::newRow("initial false") << QVariantList{false} << QList<bool>{true} << 0 << false;
        QTest::newRow("bool true") << QVariantList{true} << QList<bool>{false} << 1 << true;
        QTest::newRow("double 1.0") << QVariantList{1.0} << QList<bool>{false} << 1 << true;
        // This row and the nan row rule out a plain test for nonzero, which would hide the control
        // for both values.
        QTest::newRow("0.5 is not true") << QVariantList{0.5f} << QList<bool>{true} << 0 << false;
        QTest::newRow("nan is not true") << QVariantList{qQNaN()} << QList<bool>{true} << 0 << false;
        QTest::newRow("text true") << QVariantList{QStringLiteral("true")} << QList<bool>{false} << 1 << true;
        QTest::newRow("invalid") << QVariantList{QVariant()} << QList<bool>{true} << 0 << false;
    }

    void applyHidden()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<bool>, results);
        QFETCH(int, visibilityCalls);
        QFETCH(bool, hidden);
        QWidget screen;
        // As the child of a screen that was never shown, the control starts as not hidden; without
        // a parent it would start hidden. The rows that expect 0 calls depend on this.
        Probe control(&screen);
        const int row = control.addRow(QStringLiteral("inpHide"), HmiControlClass::DInput, QStringLiteral("{-}"));
        for (int i = 0; i < values.size(); ++i) {
            control.setPropertyData(row, values.at(i), HmiControlClass::CurrentRole);
            QCOMPARE(control.applyHidden(row), results.at(i));
        }
        QCOMPARE(control.visibilityCalls, visibilityCalls);
        // isHidden tells whether the control itself was hidden. isVisible would be false in every
        // row, because the screen is never shown.
        QCOMPARE(control.isHidden(), hidden);
    }

    // Hiding through the row must end a press just as a direct setVisible(false) does, and only
    // once: the second call finds the control hidden and no longer pressed.
    void applyHiddenEndsAPress()
    {
        QWidget screen;
        Probe control(&screen);
        QSignalSpy releaseSpy(&control, &HmiControlClass::controlReleased);
        const int row = control.addRow(QStringLiteral("inpHide"), HmiControlClass::DInput, QStringLiteral("{-}"));
        control.press();
        control.setPropertyData(row, 1.0f, HmiControlClass::CurrentRole);
        QVERIFY(!control.applyHidden(row));
        QVERIFY(!control.applyHidden(row));
        QCOMPARE(releaseSpy.count(), 1);
        QVERIFY(!control.pressed);
        QVERIFY(control.applyHidden(99)); // no row: shown
    }

    void rows()
    {
        Probe control;
        QCOMPARE(control.rowOfKey(QString()), -1);
        QCOMPARE(control.rowOfKey(QStringLiteral("paraX")), -1);
        control.addRow(QStringLiteral("paraHeaderProperties"), HmiControlClass::Header, QVariant());
        const int first = control.addRow(QStringLiteral("outVar"), HmiControlClass::AOutput, QStringLiteral("{-}"));
        control.addRow(QStringLiteral("outVar"), HmiControlClass::AOutput, QStringLiteral("{-}"));
        // With a key used twice the first row wins, so the second outVar row cannot be reached by
        // key. The comparison is case-sensitive, and an empty key matches no row.
        QCOMPARE(control.rowOfKey(QStringLiteral("outVar")), first);
        QCOMPARE(control.rowOfKey(QStringLiteral("outvar")), -1);
        QCOMPARE(control.rowOfKey(QString()), -1);

        QVERIFY(control.setPropertyData(first, 4.5f, HmiControlClass::SetRole));
        // The same value is written again on purpose: each write to SetRole must reach
        // valueChanged. Relying on the model's change signals would lose the second one, as they
        // stay silent when the data is equal.
        QVERIFY(control.setPropertyData(first, 4.5f, HmiControlClass::SetRole));
        QVERIFY(control.setPropertyData(first, 7, HmiControlClass::ValueRole));
        QVERIFY(control.setPropertyValue(QStringLiteral("outVar"), 2.0f, HmiControlClass::CurrentRole));
        // The writes to ValueRole and CurrentRole are missing from the list, because only SetRole
        // is reported.
        QCOMPARE(control.changes, (QVariantList{4.5f, 4.5f}));
        QCOMPARE(control.propertyData(first, HmiControlClass::SetRole), QVariant(4.5f));
        QCOMPARE(control.propertyValue(QStringLiteral("outVar"), HmiControlClass::ValueRole), QVariant(7));

        // Rows 0 to 2 exist, so 3 is the first index past the end. Refused writes return false and
        // must not call valueChanged, which the unchanged size of 2 confirms.
        QVERIFY(!control.setPropertyData(3, 1, HmiControlClass::SetRole));
        QVERIFY(!control.setPropertyData(-1, 1, HmiControlClass::ValueRole));
        QVERIFY(!control.setPropertyValue(QStringLiteral("missing"), 1, HmiControlClass::SetRole));
        QCOMPARE(control.changes.size(), 2);
        QVERIFY(!control.propertyData(3, HmiControlClass::ValueRole).isValid());
        QVERIFY(!control.propertyData(-1, HmiControlClass::ValueRole).isValid());
        QVERIFY(!control.propertyValue(QStringLiteral("missing"), HmiControlClass::ValueRole).isValid());
    }

    void defaults()
    {
        HmiControlClass control;
        // Started at 0, so the defaults below can only come from the call. Null pointers must be
        // accepted too.
        float minimum = 0, maximum = 0;
        control.range(&minimum, &maximum);
        QCOMPARE(minimum, -999.0f);
        QCOMPARE(maximum, 9999.0f);
        control.range(nullptr, nullptr);
        QCOMPARE(control.state(), -1);
        QCOMPARE(control.level(), 0);
        QCOMPARE(control.level2(), 0);
        QVERIFY(!control.isLocked());
        // Filled beforehand to show that the default operation empties both lists instead of
        // leaving old entries in place.
        QList<QVariant> values{1, 2};
        QStringList texts{QStringLiteral("a")};
        control.list(values, texts);
        QVERIFY(values.isEmpty());
        QVERIFY(texts.isEmpty());
        // Without a callback the text comes back untouched, placeholder included, and a variable
        // gives an invalid value.
        QCOMPARE(control.formatText(QStringLiteral("%1 bar"), 3.5f), QStringLiteral("%1 bar"));
        QVERIFY(!control.variableValue("pixmap").isValid());
        QVERIFY(!control.checkLevel2());

        // Lambdas without captures convert to the plain function pointers these members hold; one
        // with a capture would not compile.
        control.textCallback = [](const QString &text, float value) { return text.arg(double(value)); };
        control.valueCallback = [](const char *name) { return QVariant(QString::fromLatin1(name)); };
        QCOMPARE(control.formatText(QStringLiteral("%1 bar"), 3.5f), QStringLiteral("3.5 bar"));
        QCOMPARE(control.variableValue("pixmap"), QVariant(QStringLiteral("pixmap")));

        // The receiver answers through the reference, so it has to run before the emit returns; a
        // queued call would come too late. With nobody connected, as above, the answer stays
        // false.
        connect(&control, &HmiControlClass::controlCheckLevel2, this,
                [](HmiControlClass *, bool &refused) { refused = true; }, Qt::DirectConnection);
        QVERIFY(control.checkLevel2());
    }

    void geometry_data()
    {
        QTest::addColumn<QVariantList>("values"); // x, y, width, height; invalid: no row
        QTest::addColumn<QVariant>("overrideX");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("10 20 100 30") << QVariantList{10, 20, 100, 30} << QVariant() << QRect(10, 20, 100, 30);
        QTest::newRow("texts of numbers") << QVariantList{"10", "20", "100", "30"} << QVariant() << QRect(10, 20, 100, 30);
        QTest::newRow("missing rows") << QVariantList{QVariant(), 20, QVariant(), 30} << QVariant() << QRect(0, 20, 0, 30);
        QTest::newRow("not numbers") << QVariantList{"x", 20, "wide", 30} << QVariant() << QRect(0, 20, 0, 30);
        // The row says 10 but the control's override answers 55, so applyGeometry must ask the
        // virtual propertyValue and not read the rows directly.
        QTest::newRow("through the virtual propertyValue") << QVariantList{10, 20, 100, 30} << QVariant(55)
                                                           << QRect(55, 20, 100, 30);
    }

    void geometry()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariant, overrideX);
        QFETCH(QRect, geometry);
        QWidget screen;
        Probe control(&screen);
        control.overrideX = overrideX;
        const char *keys[] = {"paraX", "paraY", "paraWidth", "paraHeight"};
        for (int i = 0; i < 4; ++i) {
            // An invalid entry adds no row, which is how the missing keys arise; these and texts
            // that are not numbers both end up as 0.
            if (values.at(i).isValid())
                control.addRow(QString::fromLatin1(keys[i]), HmiControlClass::Short, values.at(i));
        }
        control.applyGeometry();
        QCOMPARE(control.geometry(), geometry);
        if (geometry.width() > 0)
            QCOMPARE(control.geometry().right(), geometry.x() + geometry.width() - 1);
    }

    void dump()
    {
        Probe control;
        control.setObjectName(QStringLiteral("HmiControlClass::HmcProbe"));
        control.addRow(QStringLiteral("paraHeaderProperties"), HmiControlClass::Header, QVariant(),
                       QStringLiteral("Eigenschaften"));
        control.addRow(QStringLiteral("paraColor"), HmiControlClass::Color, QColor(255, 0, 0));
        // Colours are listed with the alpha first, so alpha 4 leads in #04010203. A colour stored
        // as text is listed the same way and gains an opaque ff.
        control.addRow(QStringLiteral("paraShade"), HmiControlClass::Color, QColor(1, 2, 3, 4));
        control.addRow(QStringLiteral("paraNamed"), HmiControlClass::Color, QStringLiteral("#00ff00"));
        // The commas of a font text are listed as semicolons, while commas separate the fields of
        // a line.
        control.addRow(QStringLiteral("paraFont"), HmiControlClass::Font, QStringLiteral("Sans,12,-1,5,50"));
        // A type without a name is listed by its number, and a caption that is not a string is
        // listed as empty.
        control.addRow(QStringLiteral("paraOdd"), 99, 7, QVariant(3));
        control.addRow(QStringLiteral("inpHide"), HmiControlClass::DInput, QStringLiteral("{-}"), QStringLiteral("Unsichtbar"));
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const int rows = control.dump();
        // Restored before the first comparison, because a failing QCOMPARE leaves the function at
        // once and would keep the collector installed for the tests that follow.
        qInstallMessageHandler(previous);
        // The return value counts rows only; the heading makes it eight messages for seven rows.
        QCOMPARE(rows, 7);
        QCOMPARE(g_messages,
                 (QStringList{"HmiControlClass::dump HmiControlClass::HmcProbe",
                              "paraHeaderProperties =\ttype:Header,\ttext:Eigenschaften,\tdefault:",
                              "paraColor =\ttype:Color,\ttext:paraColor,\tdefault:#ffff0000",
                              "paraShade =\ttype:Color,\ttext:paraShade,\tdefault:#04010203",
                              "paraNamed =\ttype:Color,\ttext:paraNamed,\tdefault:#ff00ff00",
                              "paraFont =\ttype:Font,\ttext:paraFont,\tdefault:Sans;12;-1;5;50",
                              "paraOdd =\ttype:99,\ttext:,\tdefault:7",
                              "inpHide =\ttype:DInput,\ttext:Unsichtbar,\tdefault:{-}"}));
        // Unknown types come back as their number, so a leading digit gives away a type from 0 to
        // 15 that has no name.
        for (int type = 0; type < 16; ++type)
            QVERIFY(!HmiControlClass::rowTypeName(type).at(0).isDigit());
        QCOMPARE(HmiControlClass::rowTypeName(15), QStringLiteral("ScreenOutput"));
        QCOMPARE(HmiControlClass::rowTypeName(-1), QStringLiteral("-1"));
    }
};

ZEB_TEST_CLASS(TestControlBase)
#include "tst_controlbase.moc"
