#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (a logout, a service stop, `kill`) into a signal in the
// event loop, so that the tool leaves through its normal exit. The handler
// only writes one byte into a pipe; everything else runs in the loop.
class TerminationNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TerminationNotifier(QObject *parent = nullptr);
    ~TerminationNotifier() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
