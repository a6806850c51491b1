/*
 * Keeps the list of broadcast targets and sends each message to them in the order they were added,
 * joining their answers into one list. Each target is watched for destruction, and removeTarget()
 * drops both the list entry and the watch.
 */
#include "qoxnotify.h"

#include "qoxnotifytarget.h"

#include <QObject>

QoxNotify::QoxNotify() = default;

QoxNotify::~QoxNotify()
{
    // The watches call back into this object, so they must end here for targets that live longer.
    for (const QMetaObject::Connection &watch : qAsConst(watches))
        QObject::disconnect(watch);
}

void QoxNotify::addTarget(QObject *target)
{
    targets.append(target);
    // A destroyed target leaves the list, so no message reaches a deleted object.
    if (target && !watches.contains(target))
        watches.insert(target, QObject::connect(target, &QObject::destroyed,
                                                [this](QObject *gone) { removeTarget(gone); }));
}

void QoxNotify::removeTarget(QObject *target)
{
    targets.removeAll(target);
    const auto watch = watches.find(target);
    if (watch != watches.end()) {
        QObject::disconnect(watch.value());
        watches.erase(watch);
    }
}

QList<QVariant> QoxNotify::sendMessage(QObject *sender, const QString &name,
                                       const QList<QVariant> &args)
{
    QList<QVariant> answers;
    // Iterates over a copy, since handlers may add or remove targets; one added meanwhile first
    // hears the next message.
    const QList<QObject *> current = targets;
    for (QObject *target : current) {
        if (!target || target == sender)
            continue;
        // A handler may have removed (destroyed) a later target meanwhile.
        if (!targets.contains(target))
            continue;
        // Casts across from QObject to the mix-in base; a target without it is passed over.
        if (auto *receiver = dynamic_cast<QoxNotifyTarget *>(target))
            answers += receiver->on_notifyRecvMessage(name, args);
    }
    return answers;
}

QList<QVariant> QoxNotify::sendMessage(QObject *sender, const QString &name, const QVariant &arg)
{
    return sendMessage(sender, name, QList<QVariant>{arg});
}
