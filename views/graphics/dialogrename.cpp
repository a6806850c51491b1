/*
 * Builds a small modal form for entering a new name and decides on closing whether that name may
 * be taken. The name set beforehand is kept as the old one and put into the edit, and each later
 * change of the text switches OK on or off. Both buttons end in done(), the only place where the
 * name is checked, so a refused name can keep the dialog open there.
 */
#include "dialogrename.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

DialogRename::DialogRename(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogRename"));
    resize(312, 114);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setText(tr("Name:"));
    gridLayout->addWidget(label, 0, 0);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setEnabled(true);
    lineEdit->setReadOnly(false);
    gridLayout->addWidget(lineEdit, 1, 0);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 3, 0);
    setWindowTitle(tr("Umbenennen"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogRename::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogRename::reject);
    // Binds on_lineEdit_textChanged by its name, so the edit must already exist as a child with
    // the object name "lineEdit".
    QMetaObject::connectSlotsByName(this);
    // An empty edit must not be accepted; OK stays off until a text change brings in something
    // other than blanks.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void DialogRename::setName(const QString &name)
{
    oldName = name;
    // Filling the edit reports a text change, which enables OK.
    lineEdit->setText(name);
    lineEdit->selectAll();
    lineEdit->setFocus();
}

QString DialogRename::name() const
{
    return lineEdit->text();
}

void DialogRename::on_lineEdit_textChanged(const QString &text)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}

void DialogRename::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QString text = lineEdit->text().trimmed();
    // Case is ignored here: with the old name "Pump", entering " pump " counts as no change and
    // closes with Rejected, so the caller has nothing to rename.
    if (text.toLower() == oldName.toLower()) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (namesInUse) {
        // The registry may keep names as typed: compare lower case with lower case.
        const QString wanted = text.toLower();
        for (const QString &used : qAsConst(*namesInUse)) {
            if (used.toLower() == wanted) {
                QMessageBox box(QMessageBox::Critical, windowTitle(), tr("Der gewählte Name ist bereits vergeben!"),
                                QMessageBox::Ok);
                box.exec();
                // Returning without calling QDialog::done() leaves the dialog open for another
                // try.
                return;
            }
        }
    }
    QDialog::done(QDialog::Accepted);
}
