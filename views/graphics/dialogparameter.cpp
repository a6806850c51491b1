/*
 * Hosts a GraphParameter table with OK, Cancel and an Apply button that exec shows only in debug
 * mode. OK and Cancel end the dialog through accept and reject, while Apply calls the table's
 * apply and leaves the dialog open.
 */
#include "dialogparameter.h"

#include "graphparameter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

DialogParameter::DialogParameter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogParameter"));
    resize(633, 495);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    tableView = new GraphParameter(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    gridLayout->addWidget(tableView, 0, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    gridLayout->addWidget(buttonBox, 1, 0);
    setWindowTitle(tr("Parameter"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogParameter::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogParameter::reject);
    QMetaObject::connectSlotsByName(this);
    // The table keeps its column layout under this name.
    setObjectName(QStringLiteral("GraphDialogParameter2"));
}

int DialogParameter::exec()
{
    QPushButton *applyButton = buttonBox->button(QDialogButtonBox::Apply);
    // The dynamic property has to be set before exec; if it is not set, it reads as false and
    // Apply stays hidden.
    applyButton->setVisible(property("debugMode").toBool());
    applyButton->setEnabled(true);
    // exec can run repeatedly on one dialog; the unique connection keeps the slot from being
    // called several times per change.
    connect(tableView, &GraphParameter::parameterChanged, this, &DialogParameter::slotParameterChanged,
            Qt::UniqueConnection);
    return QDialog::exec();
}

void DialogParameter::slotParameterChanged()
{
    buttonBox->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void DialogParameter::on_buttonBox_clicked(QAbstractButton *button)
{
    // clicked arrives for OK and Cancel too; those are handled by accepted and rejected.
    if (buttonBox->buttonRole(button) != QDialogButtonBox::ApplyRole)
        return;
    buttonBox->button(QDialogButtonBox::Apply)->setEnabled(true);
    tableView->apply();
}
