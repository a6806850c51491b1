#pragma once

#include <QDialog>

#include <memory>

// The modal window of every long device operation: a progress bar, a log of
// plain, success and error lines, and OK/Cancel that the operation's state
// switches. After success it closes by itself 1500 ms later unless auto
// close was switched off.
class ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    void clear();
    int exec() override;
    bool autoClose() const;

public slots:
    void slotProgressRange(int minValue, int maxValue);
    void slotProgressValue(int value);
    void slotProgressStep(int value);
    void slotProgressText(QString text);
    void slotProgressSuccess(QString text);
    void slotProgressError(QString text);
    void slotDone(bool success);
    void slotSetAutoClose(bool flag);
    bool communicationResult() const;

private slots:
    void slotAutoClose();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
