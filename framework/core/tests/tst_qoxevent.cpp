/*
 * Checks what a new QoxEvent contains and how send() delivers it. A filter on the application
 * object records the event as it passes, and the test then compares the record with the event it
 * sent. The filter has to be installed before send() and removed afterwards.
 */
#include "qoxevent.h"
#include "zebtest.h"

#include <QCoreApplication>

namespace {

// Takes QoxEvents on their way to the application object.
class EventCatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast below is valid only for QoxEvents, so events of other types pass unrecorded.
        if (event->type() != QEvent::User)
            return false;
        receiver = watched;
        caught = static_cast<QoxEvent *>(event);
        code = caught->code;
        name = caught->name;
        // Letting the event go on means that the result of send() comes from the receiver and not
        // from this filter.
        return false;
    }

    QObject *receiver = nullptr;
    // Borrowed from the sender, so it is valid only while the sent event lives.
    QoxEvent *caught = nullptr;
    int code = 0;
    QString name;
};

} // namespace

class TestQoxEvent : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        const QoxEvent plain;
        const QoxEvent coded(7);
        const QoxEvent named(QStringLiteral("refresh"));
        for (const QoxEvent *event : {&plain, &coded, &named}) {
            // 1000 is QEvent::User, the type the filter looks for.
            QCOMPARE(int(event->type()), 1000);
            QCOMPARE(event->value, 0u);
            QVERIFY(event->intList1.isEmpty() && event->intList2.isEmpty());
            QVERIFY(event->stringList1.isEmpty() && event->stringList2.isEmpty());
        }
        QCOMPARE(plain.code, 0);
        QCOMPARE(coded.code, 7);
        QVERIFY(coded.name.isEmpty());
        QCOMPARE(named.code, 0);
        QCOMPARE(named.name, QStringLiteral("refresh"));
    }

    // Delivered at once to the application object, which takes every event of
    // a user type; the sender still owns the event.
    void send()
    {
        EventCatcher catcher;
        qApp->installEventFilter(&catcher);
        QoxEvent event(7);
        event.name = QStringLiteral("payload");
        const bool handled = event.send();
        qApp->removeEventFilter(&catcher);

        QVERIFY(handled);
        QCOMPARE(catcher.receiver, qApp);
        // The same address shows that the event itself was delivered and not a copy.
        QCOMPARE(catcher.caught, &event);
        QCOMPARE(catcher.code, 7);
        QCOMPARE(catcher.name, QStringLiteral("payload"));
    }
};

ZEB_TEST_CLASS(TestQoxEvent)
#include "tst_qoxevent.moc"
