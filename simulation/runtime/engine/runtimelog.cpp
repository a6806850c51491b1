#include "runtimelog.h"

#include <QCoreApplication>
#include <QtDebug>

void RuntimeLog::connectAppendLogFile(QObject *sender)
{
    const auto queued = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    QCoreApplication *application = QCoreApplication::instance();
    if (application && application->metaObject()->indexOfSlot("slotAppendLogFile(QString)") >= 0) {
        QObject::connect(sender, SIGNAL(appendLogFile(QString)), application, SLOT(slotAppendLogFile(QString)),
                         queued);
        return;
    }
    // The debug output takes lines from any thread: a direct call needs no
    // event loop in the thread of this object.
    static RuntimeLog *debugOutput = new RuntimeLog;
    QObject::connect(sender, SIGNAL(appendLogFile(QString)), debugOutput, SLOT(write(QString)),
                     Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void RuntimeLog::write(const QString &text)
{
    qDebug().noquote() << text;
}
