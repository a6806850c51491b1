#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// Asks for a device password twice. With a connection set (address not
// empty) OK sets it on that device and remembers it for later transfers;
// without one it only hands the text over in `password`.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget *parent = nullptr);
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
    bool toDevice() const { return !address.isEmpty(); }

    QLabel *m_oldLabel = nullptr;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
};
