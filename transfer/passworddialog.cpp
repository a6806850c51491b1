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

PasswordDialog::PasswordDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(tr("Passwort"));
    auto form = new QFormLayout(this);
    m_old = passwordEdit(this, "oldPassword");
    m_new = passwordEdit(this, "newPassword");
    m_repeat = passwordEdit(this, "repeatPassword");
    m_oldLabel = new QLabel(tr("Bisheriges Passwort:"), this);
    form->addRow(m_oldLabel, m_old);
    form->addRow(tr("Passwort:"), m_new);
    form->addRow(tr("Wiederholung:"), m_repeat);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

PasswordDialog::~PasswordDialog()
{
    wipe(m_old);
    wipe(m_new);
    wipe(m_repeat);
}

int PasswordDialog::exec()
{
    // The old password is asked for only when a device is to be changed.
    m_oldLabel->setVisible(toDevice());
    m_old->setVisible(toDevice());
    if (toDevice() && !Download::lastPassword().isEmpty())
        m_old->setText(Download::lastPassword());
    return QDialog::exec();
}

void PasswordDialog::accept()
{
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
        if (!message.isEmpty()) {
            QMessageBox::warning(this, tr("Passwort"), message);
            return;
        }
    }
    password = m_new->text();
    wipe(m_old);
    wipe(m_new);
    wipe(m_repeat);
    QDialog::accept();
}
