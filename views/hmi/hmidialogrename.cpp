/*
 * Edits a single name: setName fills the line edit, each text change sets the state of OK, and
 * name() hands the text back.
 */
#include "hmidialogrename.h"

#include "ui_hmidialogrename.h"

#include <QPushButton>

DialogRename::DialogRename(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogRename)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK starts disabled here because an empty edit given an empty name emits no textChanged that
    // could do it.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

DialogRename::~DialogRename()
{
    delete ui;
}

void DialogRename::setName(const QString &name)
{
    // A name that is not blank enables OK through the text change.
    ui->lineEdit->setText(name);
    ui->lineEdit->selectAll();
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
}

QString DialogRename::name() const
{
    return ui->lineEdit->text();
}

void DialogRename::on_lineEdit_textChanged(const QString &text)
{
    // Three spaces trim to nothing and disable OK; the trimming is for this test and leaves the
    // edit's text alone.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}

// Accepting is the accepted() connection's.
void DialogRename::on_buttonBox_accepted()
{
}
