#pragma once

#include <QThread>

// The thread of the worker objects: the thread body stays the default
// event loop; exec and the sleeps are public.
class ThreadX : public QThread
{
    Q_OBJECT

public:
    explicit ThreadX(QObject *parent = nullptr);

    using QThread::exec;
    using QThread::msleep;
    using QThread::usleep;
};
