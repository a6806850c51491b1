/*
 * Lets the user switch analog forcing on or off and enter its value. exec loads the widgets from
 * active and value, and done writes both back when the dialog is accepted with a readable number.
 * readValue does the parsing and leaves its result untouched on failure.
 */
#include "dialogforceanalog.h"

#include <cmath>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSpacerItem>

DialogForceAnalog::DialogForceAnalog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogForceAnalog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(250, 108);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    checkBoxActive = new QCheckBox(this);
    checkBoxActive->setObjectName(QStringLiteral("checkBoxActive"));
    checkBoxActive->setText(tr("Aktiv"));
    gridLayout->addWidget(checkBoxActive, 0, 0);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    gridLayout->addWidget(lineEdit, 1, 0);
    gridLayout->addItem(new QSpacerItem(123, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
    setWindowTitle(tr("Forcing Analog"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogForceAnalog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogForceAnalog::reject);
    QMetaObject::connectSlotsByName(this);
    setFixedSize(size());
}

bool DialogForceAnalog::readValue(const QString &text, float &result)
{
    QLocale c = QLocale::c();
    // Without this, "1,500" would read as 1500 in the C form. Now it fails there, and under German
    // the second attempt reads it as 1.5; "1.234,5" fails in both.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    float read = c.toFloat(text.trimmed(), &ok);
    // The C form has priority, so "1.5" is 1.5 under German as well. This also lets the text that
    // exec writes with a dot be read back.
    if (!ok && QLocale().language() == QLocale::German) {
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::RejectGroupSeparator);
        read = german.toFloat(text.trimmed(), &ok);
    }
    // "nan" and "inf" read as numbers, but are no value to force.
    ok = ok && std::isfinite(read);
    if (ok)
        result = read;
    return ok;
}

int DialogForceAnalog::exec()
{
    checkBoxActive->setChecked(active);
    lineEdit->setText(QString::number(double(value), 'f', 3));
    lineEdit->selectAll();
    lineEdit->setFocus();
    return QDialog::exec();
}

// Both accept and reject end here. Returning without QDialog::done leaves the dialog open, and
// since active and value are assigned only after a successful read, they change together or not at
// all.
void DialogForceAnalog::done(int result)
{
    if (result == QDialog::Accepted) {
        float read = 0;
        // A text that is no number would force 0 onto a live output: keep
        // the dialog open for a correction instead.
        if (!readValue(lineEdit->text(), read)) {
            lineEdit->selectAll();
            lineEdit->setFocus();
            return;
        }
        active = checkBoxActive->isChecked();
        value = read;
    }
    QDialog::done(result);
}
