/*
 * Presents source names in a sorted list and returns the selected one through name(). The name to
 * preselect must be set before the list is filled, because the search for it runs at the end of
 * setList(). Both buttons and the double click end in done(), which replaces the stored name only
 * on acceptance with one selected row.
 */
#include "dialogselectsource.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>

DialogSelectSource::DialogSelectSource(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogSelectSource"));
    resize(311, 254);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setSortingEnabled(true);
    gridLayout->addWidget(listWidget, 0, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 1, 0);
    setWindowTitle(tr("Mit Quelle verbinden"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogSelectSource::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogSelectSource::reject);
    QMetaObject::connectSlotsByName(this);
}

void DialogSelectSource::setList(QStringList *lines)
{
    if (!lines)
        return;
    // Fields count from 0, so the line "a;Pump;b" adds "Pump"; a line without a semicolon adds an
    // empty text.
    for (const QString &line : qAsConst(*lines))
        listWidget->addItem(line.section(QLatin1Char(';'), 1, 1));
    // Sorting moves items while they are added, so the row is searched for afterwards instead of
    // being remembered.
    for (int row = 0; row < listWidget->count(); ++row) {
        if (listWidget->item(row)->text() == nameText) {
            listWidget->setCurrentRow(row);
            break;
        }
    }
}

void DialogSelectSource::on_listWidget_doubleClicked(const QModelIndex &)
{
    done(QDialog::Accepted);
}

void DialogSelectSource::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QList<QListWidgetItem *> chosen = listWidget->selectedItems();
    // Without a selected row there is no name to return, so OK then ends as Rejected and the old
    // name stays.
    if (chosen.size() != 1) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    nameText = chosen.first()->text();
    QDialog::done(QDialog::Accepted);
}
