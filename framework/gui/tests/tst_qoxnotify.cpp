/*
 * Checks how a notifier passes a named message with arguments to its targets and joins their
 * answers into one list. Target records what it receives and returns a preset answer, so a test
 * can look at both ends of a broadcast. The tests cover sending with and without the sender,
 * targets destroyed before or during a broadcast, a notifier destroyed first, and a target that
 * was given no notifier.
 */
#include "zebtest.h"

#include "qoxnotify.h"
#include "qoxnotifytarget.h"

#include <functional>

namespace {

class Target : public QObject, public QoxNotifyTarget
{
public:
    Target(QoxNotify *notifier, QList<QVariant> answer)
        : answer(answer)
    {
        // A null notifier leaves the inherited pointer as the base class set it.
        if (notifier)
            notify = notifier;
        notifyInit(this);
    }

    QList<QVariant> on_notifyRecvMessage(const QString &name, const QList<QVariant> &args) override
    {
        received << name;
        lastArgs = args;
        // Runs after the message is recorded and before the answer is returned, so a test can
        // change the set of targets in the middle of a broadcast.
        if (onReceive)
            onReceive();
        return answer;
    }

    QList<QVariant> answer;
    QStringList received;
    QList<QVariant> lastArgs;
    std::function<void()> onReceive;
};

} // namespace

class TestQoxNotify : public QObject
{
    Q_OBJECT

private slots:
    void answersAreCollected()
    {
        QoxNotify notifier;
        Target a(&notifier, {1});
        Target b(&notifier, {});
        Target c(&notifier, {2, 3});

        // The sender is left out: b adds nothing and c adds 2 and 3, so the 1 of a is missing.
        QCOMPARE(a.notifySendMessage(QStringLiteral("ping"), QVariant(5)), (QList<QVariant>{2, 3}));
        QCOMPARE(a.received, QStringList());
        QCOMPARE(b.received, QStringList{QStringLiteral("ping")});
        QCOMPARE(c.lastArgs, (QList<QVariant>{5}));
        // The Own form reaches the sender too, and the answers follow the order in which the
        // targets were built.
        QCOMPARE(a.notifySendMessageOwn(QStringLiteral("all"), {}), (QList<QVariant>{1, 2, 3}));
        QCOMPARE(a.received, QStringList{QStringLiteral("all")});
        // A list is passed on as the arguments themselves, not as one nested argument.
        QCOMPARE(c.notifySendMessage(QStringLiteral("list"), QList<QVariant>{7, 8}),
                 (QList<QVariant>{1}));
        QCOMPARE(b.lastArgs, (QList<QVariant>{7, 8}));

        // Null entries and objects that are no targets are passed over.
        QObject plain;
        notifier.addTarget(nullptr);
        notifier.addTarget(&plain);
        QCOMPARE(notifier.sendMessage(nullptr, QStringLiteral("x"), QVariant()),
                 (QList<QVariant>{1, 2, 3}));
    }

    void destroyedTargetsLeave()
    {
        QoxNotify notifier;
        Target a(&notifier, {1});
        auto *b = new Target(&notifier, {2});
        Target c(&notifier, {3});
        auto *plain = new QObject;
        notifier.addTarget(plain);
        delete b;
        delete plain;
        QCOMPARE(a.notifySendMessage(QStringLiteral("x"), QVariant()), (QList<QVariant>{3}));

        // A handler that destroys a later target during the broadcast.
        auto *d = new Target(&notifier, {4});
        auto *e = new Target(&notifier, {5});
        // Captures e by reference, so the test sees it become null. Since d is asked first, e is
        // gone before its turn and its 5 is missing from the answers.
        d->onReceive = [&e]() {
            delete e;
            e = nullptr;
        };
        QCOMPARE(a.notifySendMessage(QStringLiteral("y"), QVariant()), (QList<QVariant>{3, 4}));
        QVERIFY(!e);
        delete d;
        QCOMPARE(c.notifySendMessage(QStringLiteral("z"), QVariant()), (QList<QVariant>{1}));
    }

    void notifierMayGoFirst()
    {
        auto *notifier = new QoxNotify;
        Target a(notifier, {1});
        QObject plain;
        notifier->addTarget(&plain);
        delete notifier;
        // The targets die after it without touching it.
    }

    void withoutNotifyApplication()
    {
        // The test program's application object is a plain QApplication.
        Target lonely(nullptr, {1});
        QoxNotify notifier;
        Target other(&notifier, {2});
        // Without a notifier a send reaches nobody, not even the sender itself in the Own form.
        QCOMPARE(lonely.notifySendMessage(QStringLiteral("x"), QVariant()), QList<QVariant>());
        QCOMPARE(lonely.notifySendMessageOwn(QStringLiteral("x"), {}), QList<QVariant>());
        QCOMPARE(other.notifySendMessageOwn(QStringLiteral("x"), {}), (QList<QVariant>{2}));
    }
};

ZEB_TEST_CLASS(TestQoxNotify)
#include "tst_qoxnotify.moc"
