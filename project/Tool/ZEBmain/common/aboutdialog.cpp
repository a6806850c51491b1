#include "aboutdialog.h"

#include "ui_aboutdialog.h"

#include <QCoreApplication>
#include <QPixmap>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    // The edition's branding always replaces the form's defaults.
    const QCoreApplication *app = QCoreApplication::instance();
    ui->labelIcon->setPixmap(app->property("oemInfoLogoPixmap").value<QPixmap>());
    ui->labelToolName->setText(app->property("oemInfoText").toString());
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

void AboutDialog::setVersion(const QString &text)
{
    ui->labelVersion->setText(tr("Version ") + text);
}
