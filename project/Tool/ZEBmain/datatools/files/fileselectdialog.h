#pragma once

#include <QDialog>
#include <QStringList>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTableWidgetItem;
class TableWidget;

// The dialog's form.
class Ui_FileSelectDialog
{
public:
    QGridLayout *gridLayout = nullptr;
    TableWidget *tableWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *buttonOpen = nullptr;
    QPushButton *buttonCopy = nullptr;
    QPushButton *buttonRemove = nullptr;
    QPushButton *buttonExit = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The data-logger files of a device, as listed by the device file batch
// (name TAB date TAB size): the user opens one, copies some into a folder of
// the PC or removes them on the device. The caller does the transfer, after
// exec(), from action, selected and targetDir. Run once per object.
class FileSelectDialog : public QDialog
{
    Q_OBJECT

public:
    enum Action { NoAction = 0, OpenAction = 1, CopyAction = 2, RemoveAction = 3 };

    explicit FileSelectDialog(QWidget *parent = nullptr);
    ~FileSelectDialog() override;

    int exec() override;

    QStringList fileList;
    int action = NoAction;
    QStringList selected;
    QString targetDir;
    Ui_FileSelectDialog *ui;

private slots:
    void on_buttonOpen_clicked();
    void on_buttonCopy_clicked();
    void on_buttonRemove_clicked();
    void on_buttonExit_clicked();
    void slotItemDoubleClicked(QTableWidgetItem *item);
    void slotItemSelectionChanged();

private:
    QString nameOfRow(int row) const;
};
