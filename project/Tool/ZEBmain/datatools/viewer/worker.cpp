#include "worker.h"

#include "csvreader.h"

#include <QMetaObject>
#include <QThread>

Worker::Worker(QObject *parent)
    : ThreadObject2(parent)
{
}

Worker::~Worker()
{
    delete m_reader;
}

CsvReader *Worker::reader() const
{
    return m_reader;
}

void Worker::import(const QString &filePath)
{
    QMetaObject::invokeMethod(this, "startImport", Qt::QueuedConnection, Q_ARG(QString, filePath));
}

// The reader is made here, in the worker thread, so that it lives there and
// its imports run there.
void Worker::run()
{
    m_reader = new CsvReader;
    // finished() ends the thread's own loop from this thread at once, not
    // through the starting thread's loop, which may be waiting in wait().
    connect(this, &ThreadObject2::finished, QThread::currentThread(), &QThread::quit, Qt::DirectConnection);
    confirm();
    exec();
    emit finished();
}

void Worker::startImport(QString filePath)
{
    // signalDone reports the end.
    m_reader->import(filePath);
}
