/*
 * Fills the dialog's list by polling a DriveLister and hands the chosen root path out in
 * selectedDrive. exec() starts the polling, and slotCycle() then re-arms itself after each pass.
 * The OK button is refreshed after each pass and each selection change.
 */
#include "dialogselectusb.h"

#include "drivelister.h"
#include "storagedrivelister.h"
#include "ui_dialogselectusb.h"

#include <QListWidgetItem>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const int FirstPollMs = 100;
const int PollIntervalMs = 1000;

} // namespace

class DialogSelectUSB::Private
{
public:
    // The unique_ptr takes the lister over and deletes it together with Private.
    explicit Private(DriveLister *lister)
        : lister(lister)
    {
    }

    bool isRemovableDrive(const QString &path) const { return lister->isRemovable(path); }
    QString volumeLabel(const QString &path) const { return lister->volumeLabel(path).trimmed(); }

    QStringList driveList;
    std::unique_ptr<DriveLister> lister;
};

DialogSelectUSB::DialogSelectUSB(QWidget *parent)
    : DialogSelectUSB(new StorageDriveLister, parent)
{
}

DialogSelectUSB::DialogSelectUSB(DriveLister *lister, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogSelectUSB)
    , d(new Private(lister))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    updateUI();
}

// d frees itself, which needs the complete Private and so a destructor defined in this file.
DialogSelectUSB::~DialogSelectUSB()
{
    delete ui;
}

int DialogSelectUSB::exec()
{
    // Armed before QDialog::exec(), which blocks until the dialog closes and whose event loop
    // delivers the timer.
    QTimer::singleShot(FirstPollMs, this, &DialogSelectUSB::slotCycle);
    return QDialog::exec();
}

void DialogSelectUSB::accept()
{
    if (QListWidgetItem *current = ui->listWidget->currentItem())
        selectedDrive = current->data(Qt::UserRole).toString();
    QDialog::accept();
}

void DialogSelectUSB::updateUI()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(ui->listWidget->count() > 0 && ui->listWidget->currentItem());
}

void DialogSelectUSB::slotCycle()
{
    // There are no drive letters here: the drive is named by its root path,
    // shown in brackets after the label.
    QStringList entries;
    const QStringList drives = d->lister->drives();
    for (const QString &root : drives) {
        // Root /media/stick with label DATA gives "/media/stick", a tab, then "DATA
        // (/media/stick)". The part before the tab becomes the item's data, the rest its text.
        if (d->isRemovableDrive(root))
            entries.append(QStringLiteral("%1\t%2 (%3)").arg(root, d->volumeLabel(root), root));
    }
    // Rebuilding clears the selection, so an unchanged list is left alone and the user's choice
    // survives the next poll.
    if (entries != d->driveList) {
        ui->listWidget->clear();
        for (const QString &entry : qAsConst(entries)) {
            auto *item = new QListWidgetItem(entry.section(QLatin1Char('\t'), 1));
            item->setData(Qt::UserRole, entry.section(QLatin1Char('\t'), 0, 0));
            ui->listWidget->addItem(item);
        }
        d->driveList = entries;
    }
    updateUI();
    QTimer::singleShot(PollIntervalMs, this, &DialogSelectUSB::slotCycle);
}

void DialogSelectUSB::on_listWidget_itemSelectionChanged()
{
    updateUI();
}

void DialogSelectUSB::on_listWidget_itemDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // accept() reads the current item, so it has to be set first.
    ui->listWidget->setCurrentItem(item);
    accept();
}
