#pragma once

#include <QList>
#include <QVariant>

class QObject;
class QoxNotify;

// Mix-in of objects that take part in the broadcast of the QoxNotifyApp; a QObject
// subclass inherits it beside its QObject base and calls notifyInit(this).
class QoxNotifyTarget
{
public:
    QoxNotifyTarget();
    virtual ~QoxNotifyTarget();

    void notifyInit(QObject *owner);
    QList<QVariant> notifySendMessage(const QString &name, const QVariant &arg);
    QList<QVariant> notifySendMessage(const QString &name, const QList<QVariant> &args);
    // The owner receives its own message too.
    QList<QVariant> notifySendMessageOwn(const QString &name, const QList<QVariant> &args);

    virtual QList<QVariant> on_notifyRecvMessage(const QString &name, const QList<QVariant> &args);

protected:
    QoxNotify *notify = nullptr;
    QObject *owner = nullptr;
};
