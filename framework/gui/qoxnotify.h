#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QVariant>

class QObject;

// Application-wide broadcast: a named message with values goes to every
// registered target but the sender, and their answers are collected.
class QoxNotify
{
public:
    QoxNotify();
    ~QoxNotify();
    QoxNotify(const QoxNotify &) = delete;
    QoxNotify &operator=(const QoxNotify &) = delete;

    void addTarget(QObject *target);
    void removeTarget(QObject *target);
    QList<QVariant> sendMessage(QObject *sender, const QString &name, const QList<QVariant> &args);
    QList<QVariant> sendMessage(QObject *sender, const QString &name, const QVariant &arg);

private:
    QList<QObject *> targets;
    QMap<QObject *, QMetaObject::Connection> watches;
};
