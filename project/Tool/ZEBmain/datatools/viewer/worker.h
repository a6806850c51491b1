#pragma once

#include "threadobject2.h"

class CsvReader;

// Runs the CSV imports of a data-logger viewer in a thread of their own. The
// reader is made in that thread once it runs; imports are posted to it and
// run one after another.
//
// Use: start(), waitConfirm(), then reader() and its signals, then import()
// per file. thread()->quit() and wait() end it; the worker and its reader
// delete themselves as the thread finishes.
class Worker : public ThreadObject2
{
    Q_OBJECT

public:
    explicit Worker(QObject *parent = nullptr);
    ~Worker() override;

    // Only after the start was confirmed.
    CsvReader *reader() const;
    // Returns at once; callable from any thread.
    void import(const QString &filePath);

public slots:
    void run() override;
    void startImport(QString filePath);

private:
    CsvReader *m_reader = nullptr;
};
