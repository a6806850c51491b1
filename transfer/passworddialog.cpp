/*
 * Password entry for a device, in two forms that share one accept(). The caller fills target,
 * address and port before exec(), since a non-empty address in the set form is what turns OK into
 * a password change on the device. A refused entry leaves the dialog open with its texts, and an
 * accepted one is copied to `password` before the edits are emptied.
 */
#include "passworddialog.h"

#include "download.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void wipe(QLineEdit *edit)
{
    edit->setText(QString(edit->text().size(), QLatin1Char(' ')));
    edit->clear();
}

} // namespace

PasswordDialog::PasswordDialog(QWidget *parent, Form form)
    : QDialog(parent)
    , m_form(form)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(tr("Passwort"));
    auto layout = new QFormLayout(this);
    if (form == Check) {
        layout->addRow(new QLabel(tr("Das Gerät ist durch ein Passwort geschützt."), this));
        m_new = passwordEdit(this, "devicePassword");
        layout->addRow(tr("Passwort:"), m_new);
    } else {
        m_old = passwordEdit(this, "oldPassword");
        m_new = passwordEdit(this, "newPassword");
        m_repeat = passwordEdit(this, "repeatPassword");
        m_oldLabel = new QLabel(tr("Bisheriges Passwort:"), this);
        layout->addRow(m_oldLabel, m_old);
        layout->addRow(tr("Passwort:"), m_new);
        layout->addRow(tr("Wiederholung:"), m_repeat);
    }
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

PasswordDialog::~PasswordDialog()
{
    // The edits are child widgets, deleted by the base class only after this body, so the pointers
    // still hold here, also after a cancel.
    wipeAll();
}

void PasswordDialog::wipeAll()
{
    // The check form creates only m_new; m_old and m_repeat stay null there.
    for (QLineEdit *edit : {m_old, m_new, m_repeat})
        if (edit)
            wipe(edit);
}

int PasswordDialog::exec()
{
    // The old password is asked for only when a device is to be changed.
    if (m_form == Set) {
        // Decided here and not in the constructor, because the address is set after construction.
        m_oldLabel->setVisible(toDevice());
        m_old->setVisible(toDevice());
        if (toDevice() && !Download::lastPassword().isEmpty())
            m_old->setText(Download::lastPassword());
    }
    return QDialog::exec();
}

void PasswordDialog::accept()
{
    if (m_form == Check) {
        password = m_new->text();
        wipeAll();
        QDialog::accept();
        return;
    }
    if (m_new->text() != m_repeat->text()) {
        QMessageBox::warning(this, tr("Passwort"), tr("Die Passwörter stimmen nicht überein."));
        return;
    }
    if (toDevice()) {
        const int result = Download::setDevicePassword(target, address, port, m_old->text(), m_new->text());
        QString message;
        if (result == -1)
            message = tr("Verbindungsfehler");
        else if (result == -3)
            message = tr("Das bisherige Passwort ist falsch.");
        else if (result != 0)
            message = tr("Das Gerät hat das Passwort nicht angenommen.");
        // An empty message stands for result 0. Results other than -1 and -3, such as -2, get the
        // general refusal text; returning here keeps the entries for another try.
        if (!message.isEmpty()) {
            QMessageBox::warning(this, tr("Passwort"), message);
            return;
        }
    }
    // Must come before wipeAll(), which empties m_new.
    password = m_new->text();
    wipeAll();
    QDialog::accept();
}
