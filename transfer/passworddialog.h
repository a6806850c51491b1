#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// Asks for a device password. The set form asks for it twice: with a
// connection set (address not empty) OK sets it on that device and remembers
// it for later transfers; without one it only hands the text over in
// `password`. The check form asks once for the password a device already
// has and hands it over.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum Form { Set, Check };

    explicit PasswordDialog(QWidget *parent = nullptr, Form form = Set);
    ~PasswordDialog() override;

    int target = -1;
    int port = 0;
    QString address;
    // The password entered, after exec() gave 1.
    QString password;

    int exec() override;

public slots:
    void accept() override;

private:
    bool toDevice() const { return m_form == Set && !address.isEmpty(); }
    // Overwrites the entries so the texts do not linger in their buffers.
    void wipeAll();

    Form m_form;

    QLabel *m_oldLabel = nullptr;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
};
