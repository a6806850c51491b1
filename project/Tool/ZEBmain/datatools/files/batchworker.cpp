/*
 * Runs tab-separated command lines in a worker thread and reports their progress as HTML text.
 * Batches are queued to the worker, while command() waits for its one command and returns the
 * outcome from m_ok. Both slots call init() first and pass the work to runCommand(); a batch stops
 * at the first command that leaves m_ok false. The listing can be read from other threads, so it
 * is accessed under m_listLock.
 */
#include "batchworker.h"

#include <QMetaObject>
#include <QThread>
#include <QtDebug>

BatchWorker::BatchWorker(QObject *parent)
    : ThreadObject2(parent)
{
}

bool BatchWorker::batch(const QStringList &lines)
{
    return batchCommand(lines);
}

bool BatchWorker::batchCommand(const QStringList &lines)
{
    // The result only tells whether the call was queued; the outcome of the batch arrives later
    // with batchDone().
    return QMetaObject::invokeMethod(this, "slotBatchCommand", Qt::QueuedConnection,
                                     Q_ARG(QStringList, lines));
}

bool BatchWorker::command(const QString &word, const QString &para1, const QString &para2)
{
    // A blocking queued call into the caller's own thread would deadlock, so the slot is called
    // directly there. QObject::thread() is spelled out because ThreadObject2::thread() hides it
    // and returns the ThreadX.
    if (QThread::currentThread() == QObject::thread()) {
        slotCommand(word, para1, para2);
    } else if (!QMetaObject::invokeMethod(this, "slotCommand", Qt::BlockingQueuedConnection,
                                          Q_ARG(QString, word), Q_ARG(QString, para1),
                                          Q_ARG(QString, para2))) {
        return false;
    }
    return m_ok;
}

QList<QoxUrlInfo> BatchWorker::listInfoList() const
{
    QMutexLocker lock(&m_listLock);
    return m_infoList;
}

// Returns the reason for refusing the name, or an empty string if it is acceptable.
QString BatchWorker::nameRefusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("names a folder, not a file");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("holds a path separator");
        // U+2028 and U+2029 separate lines and paragraphs but are not in the Unicode control
        // category, hence the tests by value.
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return QStringLiteral("holds a control character");
    }
    return QString();
}

BatchWorker::Line BatchWorker::splitLine(const QString &line)
{
    QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    // The padding guarantees three fields even for an empty line: "sleep", tab, "500" gives
    // "sleep", "500" and an empty text. Fields after the third are dropped.
    fields << QString() << QString() << QString();
    return {fields.at(0), fields.at(1), fields.at(2)};
}

void BatchWorker::clearListing()
{
    QMutexLocker lock(&m_listLock);
    m_infoList.clear();
}

void BatchWorker::addListEntry(const QoxUrlInfo &info)
{
    const QString refusal = nameRefusal(info.name());
    if (!refusal.isEmpty()) {
        // The name is the device's: quoted, never used.
        qDebug().noquote() << QStringLiteral("### device file %1 left out of the listing: %2")
                                  .arg(QString::fromLatin1(info.name().toUtf8().toPercentEncoding()), refusal);
        return;
    }
    QMutexLocker lock(&m_listLock);
    m_infoList.append(info);
}

QString BatchWorker::okText()
{
    return QStringLiteral(" = <font color=\"#00AA00\">OK</font><br/>");
}

QString BatchWorker::errorText(const QString &detail)
{
    return QStringLiteral(" = <font color=\"#CC0000\">ERROR %1</font><br/>").arg(detail.toHtmlEscaped());
}

void BatchWorker::init()
{
    // A command queued before run() posts its init() call is delivered first, so the slots call
    // init() as well and the flag lets setUp() run only once.
    if (m_ready)
        return;
    m_ready = true;
    // finished() ends the thread's own loop from this thread at once, not
    // through the owner's loop, which may be waiting for the thread's end.
    connect(this, &ThreadObject2::finished, QThread::currentThread(), &QThread::quit, Qt::DirectConnection);
    setUp();
}

void BatchWorker::slotCommand(const QString &commandString, const QString &para1, const QString &para2)
{
    init();
    runCommand(commandString, para1, para2);
}

void BatchWorker::slotBatchCommand(const QStringList &commandList)
{
    init();
    for (const QString &text : commandList) {
        const Line line = splitLine(text);
        if (line.word == QLatin1String("sleep")) {
            bool number = false;
            const uint ms = line.para1.toUInt(&number);
            // A missing or unreadable number means no pause. The line emits no progress and leaves
            // m_ok as it was.
            msleep(number ? ms : 0);
            continue;
        }
        // The word alone: the parameters may hold a password.
        emit progress(line.word.toHtmlEscaped());
        runCommand(line.word, line.para1, line.para2);
        if (m_ok) {
            emit progress(okText());
            continue;
        }
        emit progress(failureText());
        afterFailure();
        break;
    }
    // Reached after a failure as well as after the last line, so a listener gets one end signal
    // for each batch.
    emit batchDone(m_ok);
}
