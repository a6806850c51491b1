/*
 * Builds the widgets of the parameter dialog, lays them out in a grid and connects the buttons to
 * accept and reject. The widgets are children of the dialog, which deletes them.
 */
#include "dialogparameterselectform.h"

#include "parameterselecttable.h"
#include "parameterselecttree.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>

namespace Ui {

void DialogParameterSelect::setupUi(QDialog *dialog)
{
    // A name that the caller has already set is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("DialogParameterSelect"));
    dialog->resize(661, 452);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    treeView = new ParameterSelectTree(dialog);
    treeView->setObjectName(QStringLiteral("treeView"));
    gridLayout->addWidget(treeView, 0, 0);
    tableView = new ParameterSelectTable(dialog);
    tableView->setObjectName(QStringLiteral("tableView"));
    gridLayout->addWidget(tableView, 0, 1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 1, 1);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Looks for slots named on_<object>_<signal>, so the object names have to be set before this
    // call.
    QMetaObject::connectSlotsByName(dialog);
}

void DialogParameterSelect::retranslateUi(QDialog *dialog)
{
    // The class name is the translation context; catalogues have to use the same one.
    dialog->setWindowTitle(QCoreApplication::translate("DialogParameterSelect", "Parameter bearbeiten"));
}

} // namespace Ui
