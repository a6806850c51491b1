/*
 * Lets the caller's scaling be edited in a modal dialog. exec copies the public members into the
 * form, and done copies the form back, but only on acceptance. A rejected dialog therefore leaves
 * the members as the caller set them.
 */
#include "dialogscale.h"

#include "ui_dialogscale.h"

#include <QLocale>

#include <cmath>

namespace {

// A typed number in the C form or the German one ("2,5"); anything else,
// and what is not finite, counts as 0.
float numberOf(const QString &text)
{
    bool ok = false;
    double number = text.trimmed().toDouble(&ok);
    if (!ok)
        number = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
    // Tested after narrowing to float: 1e300 is finite as a double but not as a float, so it
    // counts as 0.
    return ok && std::isfinite(float(number)) ? float(number) : 0.0f;
}

} // namespace

DialogScale::DialogScale(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogScale)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DialogScale::~DialogScale()
{
    delete ui;
}

void DialogScale::fillForm()
{
    ui->lineEditYmin->setText(QString::number(yMin, 'g', 6));
    ui->lineEditYmax->setText(QString::number(yMax, 'g', 6));
    ui->comboBoxTime->clear();
    for (const QString &pair : timeChoices.split(QLatin1Char(';'))) {
        const int equals = pair.indexOf(QLatin1Char('='));
        // A choice without its value has nothing to select.
        if (equals < 0)
            continue;
        ui->comboBoxTime->addItem(pair.mid(equals + 1), pair.left(equals).toInt());
    }
    // findData gives -1 when no choice holds the time, which leaves the box without a selection;
    // done then stores 0.
    ui->comboBoxTime->setCurrentIndex(ui->comboBoxTime->findData(time));
    ui->lineEditYmax->selectAll();
    ui->lineEditYmax->setFocus();
}

int DialogScale::exec()
{
    fillForm();
    return QDialog::exec();
}

void DialogScale::done(int result)
{
    if (result == QDialog::Accepted) {
        yMin = numberOf(ui->lineEditYmin->text());
        yMax = numberOf(ui->lineEditYmax->text());
        time = ui->comboBoxTime->currentIndex() < 0 ? 0 : ui->comboBoxTime->currentData().toInt();
    }
    QDialog::done(result);
}
