/*
 * Builds events of type QEvent::User and hands them to the application object synchronously, so
 * send() returns only after the receiver has finished.
 */
#include "qoxevent.h"

#include <QCoreApplication>

QoxEvent::QoxEvent()
    : QEvent(QEvent::User)
{
}

QoxEvent::QoxEvent(int code)
    : QEvent(QEvent::User)
    , code(code)
{
}

QoxEvent::QoxEvent(const QString &name)
    : QEvent(QEvent::User)
    , name(name)
{
}

QoxEvent::~QoxEvent() = default;

bool QoxEvent::send()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    return QCoreApplication::sendEvent(app, this);
}
