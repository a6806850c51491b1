/*
 * Lets the user pick a link source from a list sorted by name. Each row shows the second field of
 * its entry but carries the entry whole, and it is the whole entry that setCurrentSource compares
 * and that source receives. setSourceList comes before setCurrentSource, which searches the rows
 * already there. selectedSource() is the shared test: the OK button and done() both take an empty
 * result as nothing chosen.
 */
#include "hmidialogselectsource.h"

#include "ui_hmidialogselectsource.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// Serves as shown text and as stored entry. Being non-empty, it counts as a real choice, so "no
// link" can be confirmed with OK while a missing selection cannot.
const QString NoLink = QStringLiteral("{-}");

} // namespace

DialogSelectSource::DialogSelectSource(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSelectSource)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Created in code, after setupUi because it goes into the layout made there. The dialog is its
    // parent and deletes it.
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setSortingEnabled(true);
    ui->gridLayout->addWidget(listWidget, 0, 0);
    connect(listWidget, &QListWidget::currentRowChanged, this, &DialogSelectSource::slotCurrentRowChanged);
    connect(listWidget, &QListWidget::currentItemChanged, this, &DialogSelectSource::slotCurrentItemChanged);
    connect(listWidget, &QListWidget::doubleClicked, this, &DialogSelectSource::slotListWidgetDoubleClicked);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No row exists yet, so this starts the dialog with OK disabled.
    updateOk();
}

DialogSelectSource::~DialogSelectSource()
{
    delete ui;
}

void DialogSelectSource::setSourceList(const QStringList &entries)
{
    auto add = [this](const QString &text, const QString &entry) {
        auto *item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, entry);
        listWidget->addItem(item);
    };
    add(NoLink, NoLink);
    // The list sorts by the shown name as it goes.
    for (const QString &entry : entries)
        add(entry.split(QLatin1Char(';')).value(1), entry);
}

void DialogSelectSource::setCurrentSource(const QString &text)
{
    // The search has to go by stored entry, since sorting moves the rows away from the order of
    // the given list. Without a match, the row that sorts first becomes current.
    int row = 0;
    for (int i = 0; i < listWidget->count(); ++i) {
        if (listWidget->item(i)->data(Qt::UserRole).toString() == text) {
            row = i;
            break;
        }
    }
    listWidget->setCurrentRow(row);
    listWidget->setFocus(Qt::OtherFocusReason);
}

QString DialogSelectSource::selectedSource() const
{
    const QList<QListWidgetItem *> selected = listWidget->selectedItems();
    // An empty string stands for no selection and for more than one selected row.
    return selected.size() == 1 ? selected.first()->data(Qt::UserRole).toString() : QString();
}

void DialogSelectSource::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    // Enter without a selected row leaves the link as it was.
    const QString chosen = selectedSource();
    if (chosen.isEmpty()) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Written on this path alone, so after a cancel source still holds what it held before.
    source = chosen;
    QDialog::done(QDialog::Accepted);
}

void DialogSelectSource::slotCurrentRowChanged(int)
{
    updateOk();
}

void DialogSelectSource::slotCurrentItemChanged(QListWidgetItem *, QListWidgetItem *)
{
    updateOk();
}

void DialogSelectSource::slotListWidgetDoubleClicked(const QModelIndex &)
{
    // Goes through accept() and so through the checks in done(), as the OK button does.
    if (listWidget->selectedItems().size() == 1)
        accept();
}

void DialogSelectSource::updateOk()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!selectedSource().isEmpty());
}
