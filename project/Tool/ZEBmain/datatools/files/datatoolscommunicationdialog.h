#pragma once

#include <QDialog>
#include <QString>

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
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Where the data-logger viewer fetches device files from: the tool's
// simulation, the external simulation, a device on the network or at its
// front port. Shares "CommunicationSetings" with the device link's dialog,
// which offers serial ports as well; a choice this one does not know opens
// it on the simulation.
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

public slots:
    void accept() override;

private slots:
    void slotCurrentIndexChanged(int index);
    void updateControls();

private:
    Ui_CommunicationDialog *ui;
    struct Private;
    Private *d;
};
