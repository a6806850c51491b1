/*
 * Plays the user in front of popup menus and modal dialogs: every 20 ms it looks for an open one,
 * records what it shows and gives the next prepared answer. Answers come from the front of queues
 * kept by kind of window, with a fallback when a queue is empty. They are posted to the event
 * loop, and m_answered keeps a window from being answered twice while the posted call is waiting.
 */
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

DialogAnswerer::DialogAnswerer()
{
    // A dialog's exec() runs an event loop of its own, which delivers these timeouts while the
    // calling code is blocked.
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start(20);
}

// Drops unused answers and records alike. m_answered stays, so a window that was answered but is
// still open isn't answered again.
void DialogAnswerer::clear()
{
    m_buttons.clear();
    m_buttonTexts.clear();
    m_files.clear();
    m_fileProposals.clear();
    m_boxes.clear();
    m_boxButtons.clear();
    m_boxDefaults.clear();
    m_boxDetails.clear();
    m_handlers.clear();
    m_entries.clear();
    m_leftAlone.clear();
    m_dialogs.clear();
    m_menus.clear();
}

// With "Copy" prepared and the actions Cut, a separator and Copy, it records Cut and Copy and
// triggers Copy. The text must match exactly, including any mnemonic ampersand; without an entry
// or a match the menu is just closed.
void DialogAnswerer::answerMenu(QMenu *menu)
{
    QStringList texts;
    QAction *chosen = nullptr;
    const QString wanted = m_entries.isEmpty() ? QString() : m_entries.takeFirst();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        texts.append(action->text());
        if (!chosen && !wanted.isEmpty() && action->text() == wanted)
            chosen = action;
    }
    m_menus.append(texts);
    m_answered = menu;
    if (chosen) {
        QPointer<QMenu> guard(menu);
        QMetaObject::invokeMethod(menu, [guard, chosen]() {
            if (!guard)
                return;
            // Closed before the action runs: if the action opens a dialog, poll() would otherwise
            // keep returning at the menu and not reach it.
            guard->close();
            chosen->trigger();
        }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
    }
}

void DialogAnswerer::poll()
{
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        if (menu->isVisible() && menu != m_answered)
            answerMenu(menu);
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_answered)
        return;
    if (m_leftAlone.contains(modal->objectName()))
        return;
    // A dialog that closes may be run again (or stay open after a refusal):
    // it is answered anew then.
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        connect(dialog, &QDialog::finished, this, [this, dialog]() {
            if (m_answered == dialog)
                m_answered = nullptr;
        });
    }
    // Message boxes and file dialogs are QDialogs too, so they must be tried before the general
    // branch.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
        m_boxButtons.append(qMakePair(box->standardButtons(), box->defaultButton()));
        m_boxDefaults.append(box->standardButton(box->defaultButton()));
        m_boxDetails.append(box->informativeText());
        QAbstractButton *button = nullptr;
        if (!m_buttonTexts.isEmpty()) {
            const QString text = m_buttonTexts.takeFirst();
            for (QAbstractButton *own : box->buttons()) {
                if (own->text() == text)
                    button = own;
            }
        } else {
            // OK is the fallback. A box with only Yes and No has no such button, so it is rejected
            // instead.
            const QMessageBox::StandardButton wanted =
                m_buttons.isEmpty() ? QMessageBox::Ok : m_buttons.takeFirst();
            button = box->button(wanted);
        }
        // Answered from the event loop: an answer may open the next dialog,
        // which this timer must be free to answer too.
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        m_answered = box;
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        m_fileProposals.append(dialog->selectedFiles().value(0));
        if (m_files.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        } else {
            // selectFile leaves a focused name field alone, so the name is
            // typed into the field itself.
            const QString path = m_files.takeFirst();
            dialog->selectFile(path);
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
        m_answered = dialog;
    } else if (auto *other = qobject_cast<QDialog *>(modal)) {
        m_dialogs.append(other->objectName());
        m_answered = other;
        if (m_handlers.isEmpty()) {
            QMetaObject::invokeMethod(other, "accept", Qt::QueuedConnection);
        } else {
            const DialogHandler handler = m_handlers.takeFirst();
            QPointer<QDialog> guard(other);
            // From the event loop, as above: done() may open a message box.
            // The handler may close the dialog itself; its result stands then.
            QMetaObject::invokeMethod(other, [guard, handler]() {
                if (!guard)
                    return;
                const int result = handler(guard);
                if (!guard || !guard->isVisible())
                    return;
                // As the OK and Cancel buttons do.
                if (result == QDialog::Accepted)
                    guard->accept();
                else if (result == QDialog::Rejected)
                    guard->reject();
                else
                    guard->done(result);
            }, Qt::QueuedConnection);
        }
    }
}
