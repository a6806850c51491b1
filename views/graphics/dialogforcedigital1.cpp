/*
 * Lets the user switch digital forcing on or off and set the forced bit. exec spreads value over
 * the check boxes, and done collects them again on OK; cancelling leaves active and value as they
 * were.
 */
#include "dialogforcedigital1.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>

namespace {
// Has to match the sizes of labels and checkBoxes in the class, since the loops index both arrays
// up to this count.
const int bitCount = 1;
}

DialogForceDigital1::DialogForceDigital1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogForceDigital1"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(250, 142);
    checkBoxActive = new QCheckBox(this);
    checkBoxActive->setObjectName(QStringLiteral("checkBoxActive"));
    checkBoxActive->setGeometry(20, 20, 70, 17);
    checkBoxActive->setText(tr("Aktiv"));
    for (int n = 0; n < bitCount; ++n) {
        labels[n] = new QLabel(this);
        labels[n]->setObjectName(QStringLiteral("label_%1").arg(n + 1));
        // Columns are 20 apart and 16 wide. Positions are fixed without a layout, which is why the
        // dialog gets a fixed size below.
        labels[n]->setGeometry(20 + 20 * n, 50, 16, 16);
        labels[n]->setText(tr("z"));
        checkBoxes[n] = new QCheckBox(this);
        checkBoxes[n]->setObjectName(QStringLiteral("checkBoxZ%1").arg(n + 1));
        checkBoxes[n]->setGeometry(20 + 20 * n, 70, 16, 17);
    }
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setGeometry(20, 100, 221, 32);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setWindowTitle(tr("Forcing Digital"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogForceDigital1::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogForceDigital1::reject);
    QMetaObject::connectSlotsByName(this);
    setFixedSize(size());
}

int DialogForceDigital1::exec()
{
    checkBoxActive->setChecked(active);
    for (int n = 0; n < bitCount; ++n)
        checkBoxes[n]->setChecked((value >> n) & 1);
    return QDialog::exec();
}

void DialogForceDigital1::done(int result)
{
    if (result == QDialog::Accepted) {
        active = checkBoxActive->isChecked();
        // Bits are only ORed in, so the old value must be cleared first; 3 with box 0 checked
        // comes back as 1.
        value = 0;
        for (int n = 0; n < bitCount; ++n) {
            if (checkBoxes[n]->isChecked())
                value |= 1 << n;
        }
    }
    QDialog::done(result);
}
