/*
 * Shows a list of device files in a table and records what the user wants done with them. The
 * caller fills fileList before exec(), which turns each line into a table row; the selection slot
 * keeps selected and the buttons in step with the marked rows. Every way of choosing an action
 * sets action just before accept(), so leaving by the exit button keeps NoAction. Names are looked
 * up by row number, so the table must keep the order of fileList.
 */
#include "fileselectdialog.h"

#include "lastcsvdir.h"
#include "localfile.h"
#include "tablewidget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

void Ui_FileSelectDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("FileSelectDialog"));
    dialog->resize(480, 320);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    tableWidget = new TableWidget(dialog);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    gridLayout->addWidget(tableWidget, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonOpen = new QPushButton(dialog);
    buttonOpen->setObjectName(QStringLiteral("buttonOpen"));
    horizontalLayout->addWidget(buttonOpen);
    buttonCopy = new QPushButton(dialog);
    buttonCopy->setObjectName(QStringLiteral("buttonCopy"));
    horizontalLayout->addWidget(buttonCopy);
    buttonRemove = new QPushButton(dialog);
    buttonRemove->setObjectName(QStringLiteral("buttonRemove"));
    horizontalLayout->addWidget(buttonRemove);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonExit = new QPushButton(dialog);
    buttonExit->setObjectName(QStringLiteral("buttonExit"));
    horizontalLayout->addWidget(buttonExit);
    gridLayout->addLayout(horizontalLayout, 1, 0);
    retranslateUi(dialog);
    // Connects the on_..._clicked slots by object name, so it must run after the buttons are
    // named; renaming a button or its slot on one side alone drops the connection without a
    // compile error.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_FileSelectDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(FileSelectDialog::tr("Dateiauswahl"));
    buttonOpen->setText(FileSelectDialog::tr("Öffnen"));
    buttonCopy->setText(FileSelectDialog::tr("Kopieren"));
    buttonRemove->setText(FileSelectDialog::tr("Löschen"));
    buttonExit->setText(FileSelectDialog::tr("Beenden"));
}

FileSelectDialog::FileSelectDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FileSelectDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    action = NoAction;
}

FileSelectDialog::~FileSelectDialog()
{
    delete ui;
}

QString FileSelectDialog::nameOfRow(int row) const
{
    return fileList.value(row).split(QLatin1Char('\t')).value(0);
}

int FileSelectDialog::exec()
{
    TableWidget *table = ui->tableWidget;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Name"), tr("Datum"), tr("Größe")});
    table->setColumnResizeMode(QHeaderView::Stretch);
    table->setColumnResizeMode(0, QHeaderView::Stretch);
    table->setColumnResizeMode(1, QHeaderView::ResizeToContents);
    table->setColumnResizeMode(2, QHeaderView::ResizeToContents);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Without Qt::ItemIsEditable a double click cannot start editing a cell, which leaves it free
    // to mean open.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (const QString &line : qAsConst(fileList)) {
        const int row = table->appendRow(false);
        // Empty parts are kept so that fields stay in their columns: "log.csv", TAB, TAB, "12 KB"
        // gives an empty date in column 1 and the size in column 2. Skipping them would move the
        // size under the date.
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        QTableWidgetItem *name = table->item(row, 0);
        name->setText(fields.value(0));
        name->setFlags(flags);
        for (int column = 1; column <= 2; ++column) {
            QTableWidgetItem *item = table->item(row, column);
            item->setText(QStringLiteral("    %1 ").arg(fields.value(column)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(flags);
        }
    }

    table->setCurrentItem(nullptr);
    // No selection signal is connected yet, so the slot is called by hand to empty selected and
    // disable the three buttons that need a selection.
    slotItemSelectionChanged();
    connect(table, &QTableWidget::itemSelectionChanged, this, &FileSelectDialog::slotItemSelectionChanged,
            Qt::UniqueConnection);
    connect(table, &QTableWidget::itemDoubleClicked, this, &FileSelectDialog::slotItemDoubleClicked,
            Qt::UniqueConnection);
    return QDialog::exec();
}

void FileSelectDialog::slotItemSelectionChanged()
{
    selected.clear();
    TableWidget *table = ui->tableWidget;
    // Reading column 0 is enough because whole rows are selected. Names end up in table order, not
    // in click order; two marked rows enable copy and remove but not open.
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        if (item && item->isSelected())
            selected.append(nameOfRow(row));
    }
    const int count = selected.size();
    ui->buttonOpen->setEnabled(count == 1);
    ui->buttonCopy->setEnabled(count >= 1);
    ui->buttonRemove->setEnabled(count >= 1);
    if (count == 0)
        table->setCurrentItem(nullptr);
}

void FileSelectDialog::slotItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    // The row clicked alone, whatever else was selected.
    selected = QStringList{nameOfRow(item->row())};
    action = OpenAction;
    accept();
}

void FileSelectDialog::on_buttonOpen_clicked()
{
    action = OpenAction;
    accept();
}

void FileSelectDialog::on_buttonCopy_clicked()
{
    const QString start = LastCsvDir::value(LocalFile::standardDirectory());
    const QString directory =
        QFileDialog::getExistingDirectory(this, tr("Zielverzeichnis"), start, QFileDialog::ShowDirsOnly);
    if (directory.isEmpty())
        return;
    // Stored before the overwrite question, so the folder is kept even when the answer is No.
    LastCsvDir::store(directory);

    const QDir target(directory);
    // One question covers all conflicts: with three names selected and two present as files,
    // existing is 2 and a Yes applies to both. A folder of the same name is not counted.
    int existing = 0;
    for (const QString &name : qAsConst(selected)) {
        if (QFileInfo(target.filePath(name)).isFile())
            ++existing;
    }
    // No is the default button, and closing the box counts as No; the dialog then stays open with
    // action and targetDir untouched.
    if (existing > 0
        && QMessageBox::question(this, tr("Löschen"),
                                 tr("Es exisitieren bereits eine oder mehrere Dateien im Zielverzeichnis. "
                                    "Sollen die Dateien überschrieben werden?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;

    targetDir = directory;
    action = CopyAction;
    accept();
}

void FileSelectDialog::on_buttonRemove_clicked()
{
    action = RemoveAction;
    accept();
}

void FileSelectDialog::on_buttonExit_clicked()
{
    reject();
}
