/*
 * Lists the pictures whose use count is zero and removes the ones still selected on OK. setModel
 * has to come before execUnused, which fills the list from the HMI model and stores each whole
 * entry in its row. done() takes the picture's key back out of that stored entry. Without a model
 * the list stays empty and nothing is removed.
 */
#include "hmidialogdeletepicture.h"

#include "ui_hmidialogdeletepicture.h"

#include "graphsignalbus.h"
#include "hmimodel.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// usedList() entries: "key;name;count".
QStringList fieldsOf(const QString &entry)
{
    return entry.split(QLatin1Char(';'));
}

} // namespace

DialogDeletePicture::DialogDeletePicture(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogDeletePicture)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), QCoreApplication::instance(),
                            SLOT(slotDataChanged(QObject*)));
}

DialogDeletePicture::~DialogDeletePicture()
{
    delete ui;
}

void DialogDeletePicture::setModel(ProjectModel *model)
{
    m_hmi = model ? model->hmiModel() : nullptr;
}

int DialogDeletePicture::execUnused()
{
    ui->listWidget->clear();
    const QStringList used = m_hmi ? m_hmi->usedList() : QStringList();
    for (const QString &entry : used) {
        // The entry "k1;Pump;0" is listed as Pump, "k2;Fan;3" is skipped. A missing field gives an
        // empty string from value(), so a short entry reads as count 0.
        const QStringList fields = fieldsOf(entry);
        // A count that does not read as a number counts as unused.
        if (fields.value(2).toInt() != 0)
            continue;
        auto *item = new QListWidgetItem(fields.value(1));
        item->setData(Qt::UserRole, entry);
        ui->listWidget->addItem(item);
    }
    ui->listWidget->sortItems(Qt::AscendingOrder);
    ui->listWidget->selectAll();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    return exec();
}

void DialogDeletePicture::done(int result)
{
    if (result == QDialog::Accepted) {
        // The signal is emitted ahead of the removal loop, so a slot called directly still finds
        // the pictures in the model.
        emit dataChanged(this);
        const QList<QListWidgetItem *> selected = ui->listWidget->selectedItems();
        for (const QListWidgetItem *item : selected) {
            if (m_hmi)
                m_hmi->removePicture(fieldsOf(item->data(Qt::UserRole).toString()).value(0));
        }
    }
    QDialog::done(result);
}

void DialogDeletePicture::on_listWidget_itemSelectionChanged()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!ui->listWidget->selectedItems().isEmpty());
}
