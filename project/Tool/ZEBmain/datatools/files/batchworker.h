#pragma once

#include "qoxurlinfo.h"
#include "threadobject2.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// The part that the device file workers share: the batch of TAB-separated
// command lines ("word\tpara1\tpara2"), run one after the other in the
// worker's thread, each reported to the log as its command word followed by
// an OK or ERROR text; the first failure ends the batch. A subclass carries
// out the commands.
class BatchWorker : public ThreadObject2
{
    Q_OBJECT

public:
    explicit BatchWorker(QObject *parent = nullptr);

    // Posts the batch to the worker thread and returns at once; its end
    // comes as batchDone(). Post the next batch only after that.
    bool batch(const QStringList &lines);
    bool batchCommand(const QStringList &lines);
    // Runs one command in the worker thread and waits for it; not from the
    // worker thread itself.
    bool command(const QString &word, const QString &para1 = QString(), const QString &para2 = QString());
    // The entries of the last "list"; while no batch runs.
    QList<QoxUrlInfo> listInfoList() const;

    // Why a file name given by a device is not taken, or empty when it is:
    // it must name one file inside the folder (no separators, no "." or
    // "..", no control characters), since it becomes a batch field and a
    // local path.
    static QString nameRefusal(const QString &name);

    struct Line
    {
        QString word;
        QString para1;
        QString para2;
    };
    // Fields of a batch line; missing ones are empty.
    static Line splitLine(const QString &line);

public slots:
    // Builds the worker's thread-bound members, once; runs as the thread's
    // first call, or before a batch or command that was posted earlier.
    void init() override;

signals:
    void progress(const QString &text);
    void progress(qint64 done, qint64 total);
    void batchDone(bool ok);

protected:
    // The members that live in the worker thread.
    virtual void setUp() = 0;
    // Carries out one command and sets m_ok.
    virtual void runCommand(const QString &word, const QString &para1, const QString &para2) = 0;
    // The log text of a failed command.
    virtual QString failureText() const = 0;
    // After a failed command, before the batch ends.
    virtual void afterFailure() {}

    void clearListing();
    // Takes a listed entry unless its name is refused (one debug line then).
    void addListEntry(const QoxUrlInfo &info);

    static QString okText();
    static QString errorText(const QString &detail);

    bool m_ok = false;

private slots:
    void slotCommand(const QString &commandString, const QString &para1 = QString(),
                     const QString &para2 = QString());
    void slotBatchCommand(const QStringList &commandList);

private:
    bool m_ready = false;
    mutable QMutex m_listLock;
    QList<QoxUrlInfo> m_infoList;
};
