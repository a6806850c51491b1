/*
 * Shows the edition's logo and name with the tool's version, and enlarges the dialog so that
 * longer texts fit. The constructor and setVersion both end in fitToContents, since each changes
 * texts. Fitting takes the present geometry as the minimum, so a shorter text later does not
 * shrink the dialog.
 */
#include "aboutdialog.h"

#include "ui_aboutdialog.h"

#include <QCoreApplication>
#include <QLabel>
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
    fitToContents();
}

void AboutDialog::fitToContents()
{
    const int gap = 4;
    const int rightEdge = width() - ui->layoutWidget->x();

    // The top row: icon and tool name, the name possibly on two lines.
    QRect top = ui->layoutWidget->geometry();
    const QSize topHint = ui->layoutWidget->sizeHint();
    top.setWidth(qMax(top.width(), topHint.width()));
    top.setHeight(qMax(top.height(), topHint.height()));
    ui->layoutWidget->setGeometry(top);
    int bottom = top.bottom();
    int right = top.right();

    // The lines below keep their places unless the one above grew into them.
    for (QLabel *label : {ui->labelVersion, ui->labelMaker, ui->labelMakerName}) {
        QRect rect = label->geometry();
        const QSize hint = label->sizeHint();
        // A label moves down only if the one above reaches too far: with bottom at 60, a label at
        // 62 moves to 64 and one at 70 stays.
        rect.moveTop(qMax(rect.top(), bottom + gap));
        rect.setWidth(qMax(rect.width(), hint.width()));
        rect.setHeight(qMax(rect.height(), hint.height()));
        label->setGeometry(rect);
        bottom = rect.bottom();
        right = qMax(right, rect.right());
    }
    QRect buttons = ui->buttonBox->geometry();
    buttons.moveTop(qMax(buttons.top(), bottom + gap));
    ui->buttonBox->setGeometry(buttons);

    // The width less rightEdge is the top row's left margin, repeated here on the right: with
    // margin 10 and right at 199 the dialog needs 210.
    const QSize needed(qMax(width(), right + 1 + width() - rightEdge),
                       qMax(height(), buttons.bottom() + 1 + gap + 4));
    if (needed != size())
        resize(needed);
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

void AboutDialog::setVersion(const QString &text)
{
    ui->labelVersion->setText(tr("Version ") + text);
    fitToContents();
}
