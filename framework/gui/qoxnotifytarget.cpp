/*
 * Ties an object to the application's notifier: the constructor looks the notifier up,
 * notifyInit() registers the owner, and the destructor takes it off the list. Without a
 * QoxNotifyApp the pointer stays null and sending returns an empty list.
 */
#include "qoxnotifytarget.h"

#include "qoxnotify.h"
#include "qoxnotifyapp.h"

#include <QCoreApplication>

namespace {

QoxNotify *applicationNotifier()
{
    auto *app = qobject_cast<QoxNotifyApp *>(QCoreApplication::instance());
    return app ? app->notifier() : nullptr;
}

} // namespace

// The lookup happens once, here, so the application object must exist before its targets.
QoxNotifyTarget::QoxNotifyTarget()
    : notify(applicationNotifier())
{
}

// The notifier is looked up again because the application may be gone already; the stored pointer
// then no longer matches and is not used.
QoxNotifyTarget::~QoxNotifyTarget()
{
    // Leave the list before the QObject part goes, while the notifier still lives.
    if (notify && owner && notify == applicationNotifier())
        notify->removeTarget(owner);
}

void QoxNotifyTarget::notifyInit(QObject *ownerObject)
{
    if (!notify || !ownerObject)
        return;
    owner = ownerObject;
    notify->addTarget(owner);
}

QList<QVariant> QoxNotifyTarget::notifySendMessage(const QString &name, const QVariant &arg)
{
    return notifySendMessage(name, QList<QVariant>{arg});
}

QList<QVariant> QoxNotifyTarget::notifySendMessage(const QString &name, const QList<QVariant> &args)
{
    if (!notify)
        return QList<QVariant>();
    return notify->sendMessage(owner, name, args);
}

QList<QVariant> QoxNotifyTarget::notifySendMessageOwn(const QString &name,
                                                      const QList<QVariant> &args)
{
    if (!notify)
        return QList<QVariant>();
    // A null sender equals no target, so the owner is not skipped.
    return notify->sendMessage(nullptr, name, args);
}

QList<QVariant> QoxNotifyTarget::on_notifyRecvMessage(const QString &, const QList<QVariant> &)
{
    return QList<QVariant>();
}
