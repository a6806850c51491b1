/*
 * Offers a list of entries in a two-column table and returns the key of the current row in
 * selection. The caller's entries and preselected key are passed to the table only when exec()
 * starts, so later changes to them do not show. OK takes whatever key is current, even an empty
 * one, while a double click closes the dialog only for a key that is not empty.
 */
#include "dialogselectparameter.h"

#include "tableselectparameter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QStandardItemModel>

DialogSelectParameter::DialogSelectParameter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogSelectParameter"));
    resize(341, 441);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    tableView = new TableSelectParameter(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    gridLayout->addWidget(tableView, 0, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 1, 0);
    setWindowTitle(tr("Parameter-Auswahl"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogSelectParameter::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogSelectParameter::reject);
    QMetaObject::connectSlotsByName(this);

    itemModel = new QStandardItemModel(0, 2, this);
    itemModel->setHorizontalHeaderLabels({tr("Name"), tr("Beschreibung")});
    tableView->setModel(itemModel);
}

int DialogSelectParameter::exec()
{
    // The rows have to exist before the current key can be looked up among them.
    tableView->setEntries(entries);
    tableView->setCurrentKey(selection);
    return QDialog::exec();
}

void DialogSelectParameter::accept()
{
    selection = tableView->currentKey();
    QDialog::accept();
}

void DialogSelectParameter::on_tableView_doubleClicked(const QModelIndex &)
{
    selection = tableView->currentKey();
    if (!selection.isEmpty())
        accept();
}
