#pragma once

#include "devicelink.h"
#include "progressdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>

// What the device-link tests do as a user would: answer a modal dialog,
// pick a connection, run a transfer to its end.
namespace DeviceLinkTest {

// Acts on the first modal widget of type T that shows up (polling, since
// the code under test opens it from inside its own call).
template <class T> void onModal(const std::function<void(T *)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        T *widget = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!widget || !widget->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(widget);
    });
    timer->start();
}

// Picks an entry of the open communication dialog; index 2 (the device)
// takes the address typed in. Gives the result to close the dialog with.
inline int pickEntry(QDialog *dialog, int index, const QString &hardwareAddress)
{
    QComboBox *combo = dialog->findChild<QComboBox *>("comboDevice");
    for (int row = 0; row < combo->count(); ++row)
        if (combo->itemData(row).toMap().value("index").toInt() == index)
            combo->setCurrentIndex(row);
    if (index == 2)
        dialog->findChild<QLineEdit *>("editAddress")->setText(hardwareAddress);
    return QDialog::Accepted;
}

// Chooses an entry of the communication dialog as pickEntry does.
inline bool choose(DeviceLink *link, int index, const QString &hardwareAddress)
{
    onModal<QDialog>([index, hardwareAddress](QDialog *dialog) {
        pickEntry(dialog, index, hardwareAddress);
        dialog->accept();
    });
    return link->communicationDialog(nullptr);
}

// Runs a transfer and presses OK once the worker is done; gives the result
// and the dialog's log lines.
inline bool transfer(DeviceLink *link, const std::function<bool()> &run, QStringList *log = nullptr)
{
    ProgressDialog *progress = link->progressDialog();
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, progress, [progress] {
        QPushButton *ok = progress->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
        if (progress->isVisible() && ok->isEnabled())
            ok->click();
    });
    closer.start();
    const bool result = run();
    if (log)
        *log = progress->findChild<QTextEdit *>("editMessages")->toPlainText().split('\n', Qt::SkipEmptyParts);
    return result;
}

// A handler for the test's dialog answerer that serves both dialogs of a
// transfer, whichever shows first (the worker may ask for the device
// password before the progress dialog was seen): the device password dialog
// gets the password given (a null text cancels it); the progress dialog is
// closed once the worker is through, its log lines kept. Queue it twice.
inline std::function<int(QDialog *)> transferAnswer(const QString &password, QStringList *log)
{
    return [password, log](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("PasswordDialog")) {
            if (password.isNull())
                return int(QDialog::Rejected);
            dialog->findChild<QLineEdit *>("devicePassword")->setText(password);
            return int(QDialog::Accepted);
        }
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
        QElapsedTimer waited;
        waited.start();
        while (!ok->isEnabled() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (log)
            *log = dialog->findChild<QTextEdit *>("editMessages")->toPlainText().split('\n', Qt::SkipEmptyParts);
        return int(QDialog::Accepted);
    };
}

} // namespace DeviceLinkTest
