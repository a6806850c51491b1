#pragma once

#include <QObject>

class QThread;

// The runtime controller as the front panel uses it: cycleDone(int) with the
// LED mask, emitted from a thread of its own like the device's cycles.
class FakeRuntimeController : public QObject
{
    Q_OBJECT

public:
    FakeRuntimeController();
    ~FakeRuntimeController() override;

    // Emits cycleDone(mask) in the controller's thread and returns once it
    // has been emitted (not delivered).
    void cycle(int ledMask);
    QThread *runtimeThread() const { return m_thread; }

signals:
    void cycleDone(int ledMask);

private:
    QThread *m_thread = nullptr;
};
