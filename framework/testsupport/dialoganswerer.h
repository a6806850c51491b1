#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QMenu;

// Answers the modal boxes and file dialogs that the tool opens while a test
// drives it: each message box gets the next queued button (Ok when none is
// queued), each file dialog the next queued path (cancelled when none).
// The tool's own dialogs go to the next queued handler, which may fill in
// the widgets and returns the result the dialog is closed with (accepted
// when none is queued). A context menu is recorded and the next queued
// entry triggered (closed when none).
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    DialogAnswerer();

    void queueButton(QMessageBox::StandardButton button) { m_buttons.append(button); }
    // A box's own button by its text, for boxes with buttons of their own;
    // it takes the next box before the standard buttons queued.
    void queueButtonText(const QString &text) { m_buttonTexts.append(text); }
    void queueFile(const QString &path) { m_files.append(path); }
    // The path every file dialog seen proposed (folder and name), in order.
    QStringList fileProposals() const { return m_fileProposals; }
    using DialogHandler = std::function<int(QDialog *)>;
    void queueDialog(const DialogHandler &handler) { m_handlers.append(handler); }
    void queueMenuEntry(const QString &text) { m_entries.append(text); }
    // Dialogs of this object name are the test's own to drive: never answered.
    void leaveAlone(const QString &objectName) { m_leftAlone.append(objectName); }
    // Object names of the other dialogs seen, in order.
    QStringList dialogs() const { return m_dialogs; }
    // The entries of every menu seen, each as one list.
    QList<QStringList> menus() const { return m_menus; }
    // "title|text" of every message box seen, in order.
    QStringList boxes() const { return m_boxes; }
    // Standard buttons and default button of every message box seen.
    QList<QPair<QMessageBox::StandardButtons, QPushButton *>> boxButtons() const { return m_boxButtons; }
    // The default button of every message box seen, as a standard button
    // (the button itself is gone once the box closes).
    QList<QMessageBox::StandardButton> boxDefaults() const { return m_boxDefaults; }
    // The informative text of every message box seen, in order.
    QStringList boxDetails() const { return m_boxDetails; }
    void clear();

private slots:
    void poll();

private:
    void answerMenu(QMenu *menu);

private:
    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_buttons;
    QStringList m_buttonTexts;
    QStringList m_files;
    QStringList m_fileProposals;
    QStringList m_boxes;
    QList<QPair<QMessageBox::StandardButtons, QPushButton *>> m_boxButtons;
    QList<QMessageBox::StandardButton> m_boxDefaults;
    QStringList m_boxDetails;
    QList<DialogHandler> m_handlers;
    QStringList m_entries;
    QStringList m_leftAlone;
    QStringList m_dialogs;
    QList<QStringList> m_menus;
    QPointer<QWidget> m_answered;
};
