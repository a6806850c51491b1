#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

DialogAnswerer::DialogAnswerer()
{
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start(20);
}

void DialogAnswerer::clear()
{
    m_buttons.clear();
    m_files.clear();
    m_boxes.clear();
}

void DialogAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_answered)
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
        const QMessageBox::StandardButton wanted =
            m_buttons.isEmpty() ? QMessageBox::Ok : m_buttons.takeFirst();
        // Answered from the event loop: an answer may open the next dialog,
        // which this timer must be free to answer too.
        QAbstractButton *button = box->button(wanted);
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        m_answered = box;
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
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
        QMetaObject::invokeMethod(other, "accept", Qt::QueuedConnection);
        m_answered = other;
    }
}
