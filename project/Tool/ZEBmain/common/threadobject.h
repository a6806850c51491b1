#pragma once

#include <QObject>
#include <QString>
#include <QThread>

class ThreadX;
struct ThreadObjectPrivate;

// Base of a worker object that lives in a thread of its own. start() moves
// the object to a new ThreadX; the starting thread waits for the worker's
// confirm() with waitConfirm(). When the worker emits finished() its event
// loop ends and both the object and the thread delete themselves.
class ThreadObject : public QObject
{
    Q_OBJECT

public:
    explicit ThreadObject(QObject *parent = nullptr);
    ~ThreadObject() override;

    int start(QThread::Priority priority = QThread::InheritPriority, const QString &name = QString());
    void requestConfirm();
    void confirm();
    // 0 when the worker confirmed within ms milliseconds, -1 otherwise.
    int waitConfirm(int ms);
    int exec();
    static void msleep(unsigned long ms);
    static void usleep(unsigned long us);
    ThreadX *thread() const;

signals:
    void finished();

public slots:
    virtual void run();
    void slotFinished();

private:
    ThreadObjectPrivate *d = nullptr;
};
