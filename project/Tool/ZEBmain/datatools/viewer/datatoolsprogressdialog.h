#pragma once

#include <QDialog>

#include <memory>

// The modal window of the data tools' long jobs (a CSV import, a batch of
// device file commands) that a worker runs in another thread: a progress bar
// and a message log. exec() emits started() 200 ms after the dialog opened,
// so a job connected to it runs while the modal loop already turns. It closes
// itself 100 ms after a successful end and waits for Ok after a failed one;
// the user cannot cancel it.
class ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    // Queued connections from the worker's five progress signals.
    void connectToThread(QObject *worker);
    int exec() override;
    void clear();

signals:
    void started();

public slots:
    void reject() override;
    void slotProgress(qint64 currentValue, qint64 maxValue);
    void slotProgressRange(int minValue, int maxValue);
    void slotProgressValue(int value);
    void slotProgressStep(int value);
    void slotProgressText(QString text);
    void slotProgressRawText(QString text);
    void slotProgressSuccess(QString text);
    void slotProgressError(QString text);
    void slotDone(bool success);
    bool communicationResult() const;

private slots:
    void slotStarted();
    void slotAutoClose();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
