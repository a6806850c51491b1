#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers the modal boxes and file dialogs that the tool opens while a test
// drives it: each message box gets the next queued button (Ok when none is
// queued), each file dialog the next queued path (cancelled when none).
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    DialogAnswerer();

    void queueButton(QMessageBox::StandardButton button) { m_buttons.append(button); }
    void queueFile(const QString &path) { m_files.append(path); }
    // "title|text" of every message box seen, in order.
    QStringList boxes() const { return m_boxes; }
    void clear();

private slots:
    void poll();

private:
    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_buttons;
    QStringList m_files;
    QStringList m_boxes;
    QPointer<QWidget> m_answered;
};
