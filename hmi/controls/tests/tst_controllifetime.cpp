// Controls the library made, deleted with their parent: straight from
// createControl and on the display's screen, painted and cycled first. The
// memcheck run of this class finds what leaks or is touched after its end.

#include "controlhost.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QPointer>

using namespace HmiLib2;

// Both tests watch their controls through QPointer, which Qt clears when the object is destroyed,
// so a control's end can be checked without touching freed memory.
class TestControlLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them calls through a
        // null factory.
        QVERIFY(ControlHost::createControl());
    }

    void deletedWithTheirParent()
    {
        auto *parent = new QWidget;
        parent->resize(320, 240);
        QList<QPointer<HmiControlClass>> made;
        const QList<int> types{703, 705, 706, 708, 713};
        for (int i = 0; i < 20; ++i) {
            // The index wraps round the five types, giving four controls of each: i = 7 takes
            // index 2, type 706.
            HmiControlClass *control = ControlHost::createControl()(types.at(i % types.size()), parent);
            QVERIFY(control);
            control->move(i * 10, i * 8);
            made << control;
        }
        HmiLookTest::picture(parent);
        delete parent;
        for (const QPointer<HmiControlClass> &control : made)
            QVERIFY(!control);
    }

    void goWithTheirScreen()
    {
        const QList<int> values{10, 10, 100, 40, 0, 2, 1, 0xFF00, 0, 0xFFFF, 0xFFFF, 0xFF80, 0x8080, 1, 0x1001};
        const QStringList texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("A\\nB")};
        QPointer<HmiControlClass> first;
        QPointer<HmiControlClass> second;
        {
            // The inner block destroys the host before the last check; the pointers are declared
            // outside it to outlive it.
            ControlHost host;
            first = host.show(703, values, texts);
            QVERIFY(first);
            second = host.show(703, values, texts);
            QVERIFY(second);
            // Showing the second control must already have destroyed the first, while the host
            // still lives.
            QVERIFY(!first);
            QVERIFY(host.link(QStringLiteral("inpHide"), 0));
            // Slot 0 feeds inpHide: 1 hides the control, 0 brings it back before the picture is
            // taken.
            host.cycle({1.0f});
            host.cycle({0.0f});
            HmiLookTest::picture(host.display());
        }
        QVERIFY(!second);
    }
};

ZEB_TEST_CLASS(TestControlLifetime)

#include "tst_controllifetime.moc"
