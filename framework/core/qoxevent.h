#pragma once

#include "qoxcore.h"

#include <QEvent>
#include <QList>
#include <QString>
#include <QStringList>

// An application event of the first user type with a small payload that the
// sender and the receiver agree on; the event itself reads none of it.
class QOXCORE_EXPORT QoxEvent : public QEvent
{
public:
    QoxEvent();
    explicit QoxEvent(int code);
    explicit QoxEvent(const QString &name);
    ~QoxEvent() override;

    // Delivers the event to the application object at once; the caller keeps
    // the event. True when it was handled.
    bool send();

    qint32 code = 0;
    QString name;
    quint32 value = 0;
    QList<qint32> intList1;
    QList<qint32> intList2;
    QStringList stringList1;
    QStringList stringList2;
};
