#pragma once

#include <QObject>
#include <QString>
#include <QThread>

class ThreadX;
struct ThreadObjectPrivate;

// Like ThreadObject, and the worker's start-up work goes into init(), which
// runs in the worker thread as the first event of its loop.
class ThreadObject2 : public QObject
{
    Q_OBJECT

public:
    explicit ThreadObject2(QObject *parent = nullptr);
    ~ThreadObject2() override;

    int start(QThread::Priority priority = QThread::InheritPriority, const QString &name = QString());
    void requestConfirm();
    void confirm();
    int waitConfirm(int ms);
    int exec();
    static void msleep(unsigned long ms);
    static void usleep(unsigned long us);
    ThreadX *thread() const;
    bool isRunning() const;
    void processEvents();

signals:
    void finished();

public slots:
    virtual void run();
    virtual void init();
    void slotFinished();

private:
    ThreadObjectPrivate *d = nullptr;
};
