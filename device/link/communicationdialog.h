#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The dialog's form.
class Ui_CommunicationDialog
{
public:
    QGridLayout *gridLayout = nullptr;
    QComboBox *comboDevice = nullptr;
    QLabel *labelAddress = nullptr;
    QLineEdit *editAddress = nullptr;
    QCheckBox *checkBoxPresentOnly = nullptr;
    QLabel *labelStatus = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Where the tool's device operations go: the simulation, an external
// simulation, a device on the network or at its front port, or a serial
// port. Remembers the last choice per user in "CommunicationSetings".
class CommunicationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CommunicationDialog(QWidget *parent = nullptr);
    ~CommunicationDialog() override;

    int exec() override;
    int index() const;
    int target() const;
    QString address() const;

    static QVariantMap deviceEntry(const QString &address, int index);

public slots:
    void slotCurrentIndexChanged(int row);
    void slotPresentOnlyToggled(bool checked);
    void updatePortBox();
    void updateControls();
    void accept() override;

private:
    Ui_CommunicationDialog *ui;
    struct Private;
    Private *d;
};
