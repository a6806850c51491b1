/*
 * Offers screen targets in a list whose rows show a name and carry a key. setScreenList splits
 * each entry into the two, and setCurrentScreen then finds the preset by key, so it has to be
 * called second. done() copies key and name of the single selected row into the public results,
 * which a caller reads after the dialog was accepted.
 */
#include "hmidialogselectscreen.h"

#include "ui_hmidialogselectscreen.h"

#include <QListWidget>

DialogSelectScreen::DialogSelectScreen(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSelectScreen)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->listWidget->setSortingEnabled(true);
    connect(ui->listWidget, &QListWidget::doubleClicked, this, &DialogSelectScreen::slotListWidgetDoubleClicked);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogSelectScreen::~DialogSelectScreen()
{
    delete ui;
}

void DialogSelectScreen::setScreenList(const QStringList &entries)
{
    // The targets come in the order of their lists: screens, the block
    // program's display screens, the menu.
    ui->listWidget->setSortingEnabled(false);
    ui->listWidget->addItem(QStringLiteral("-"));
    const QChar colon(QLatin1Char(':'));
    for (const QString &entry : entries) {
        // A search that found nothing (-1) starts the next one at 0 again:
        // one colon splits there, two colons split nowhere.
        const int c1 = entry.indexOf(colon);
        const int c2 = entry.indexOf(colon, c1 + 1);
        const int c3 = entry.indexOf(colon, c2 + 1);
        auto *item = new QListWidgetItem(c3 < 0 ? entry : entry.mid(c3 + 1));
        item->setData(KeyRole, c3 < 0 ? entry : entry.left(c3));
        ui->listWidget->addItem(item);
    }
}

void DialogSelectScreen::setCurrentScreen(const QString &key)
{
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    // The first row with the key wins, and row 0 stays the choice when the loop finds none.
    int row = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ui->listWidget->item(i)->data(KeyRole).toString() == key) {
            row = i;
            break;
        }
    }
    ui->listWidget->setCurrentRow(row);
}

void DialogSelectScreen::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QList<QListWidgetItem *> selected = ui->listWidget->selectedItems();
    // An OK without exactly one selected row ends as a cancel, so screenKey and screenText keep
    // their earlier values.
    if (selected.size() != 1) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    screenKey = selected.first()->data(KeyRole).toString();
    screenText = QStringLiteral("{%1}").arg(selected.first()->text());
    QDialog::done(QDialog::Accepted);
}

void DialogSelectScreen::slotListWidgetDoubleClicked(const QModelIndex &)
{
    if (ui->listWidget->selectedItems().size() == 1)
        accept();
}
