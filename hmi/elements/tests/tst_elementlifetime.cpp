// Every element the library makes, through its whole life as the project
// model leads it: made, attached, built, updated, drawn at several sizes,
// compiled, released; and released straight after it was made. The
// memcheck run of this class finds what leaks or is touched after its end.

#include "elementhost.h"
#include "zebtest.h"

class TestElementLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void wholeLife()
    {
        int made = 0;
        for (int type = 700; type <= 715; ++type) {
            ElementHost host(type);
            if (!host.element())
                continue;
            ++made;
            for (const QSize &size : {QSize(64, 32), QSize(320, 240), QSize(0, 10), QSize(1, 1)}) {
                host.set("width", size.width());
                host.set("height", size.height());
                host.draw();
            }
            QVERIFY(!host.compile().isEmpty());
            QCOMPARE(host.element()->status(), 1);
        }
        QVERIFY(made > 0);
    }

    void releasedUnattached()
    {
        for (int type = 700; type <= 715; ++type) {
            if (IHmiElement *element = ElementHost::library().createElement(type))
                element->release();
        }
    }
};

ZEB_TEST_CLASS(TestElementLifetime)

#include "tst_elementlifetime.moc"
