#pragma once

#include <QDialog>
#include <QScopedPointer>

class DriveLister;
class QListWidgetItem;
class Ui_DialogSelectUSB;

// Lets the user pick a removable drive as the target of the USB export; the
// list follows drives being plugged in and pulled out while it is open.
class DialogSelectUSB : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectUSB(QWidget *parent = nullptr);
    // Takes ownership of the lister.
    explicit DialogSelectUSB(DriveLister *lister, QWidget *parent = nullptr);
    ~DialogSelectUSB() override;

    int exec() override;
    void accept() override;
    void updateUI();

    QString selectedDrive;

private slots:
    void slotCycle();
    void on_listWidget_itemSelectionChanged();
    void on_listWidget_itemDoubleClicked(QListWidgetItem *item);

private:
    class Private;
    Ui_DialogSelectUSB *ui;
    QScopedPointer<Private> d;
};
