/*
 * Fills the info dialog from properties of the application object, which must be set before the
 * dialog is constructed.
 */
#include "about.h"

#include "ui_about.h"

#include <QCoreApplication>
#include <QPixmap>

About::About(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_About)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    const QCoreApplication *app = QCoreApplication::instance();
    if (app) {
        // A property that was not set yields an empty pixmap or text.
        ui->labelIcon->setPixmap(app->property("oemInfoLogoPixmap").value<QPixmap>());
        ui->labelToolName->setText(app->property("oemInfoText").toString());
    }
}

About::~About()
{
    delete ui;
}

void About::setVersion(const QString &version)
{
    ui->labelVersion->setText(tr("Version ") + version);
}
