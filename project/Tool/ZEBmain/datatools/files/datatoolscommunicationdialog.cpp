/*
 * Lets the user pick one of up to four data sources and turns the choice into an entry number, a
 * target number and an address, which the caller reads back after exec(). The constructor loads
 * the stored choice, exec() fills the combo box and selects it, and updateControls() derives the
 * address, the edit state and the target from the entry number. That number is the shared state:
 * the selection slot changes it at once, while the settings are written in accept() alone.
 */
#include "datatoolscommunicationdialog.h"

#include "qoxsettings.h"
#include "zebcommonlib.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

const char *const Group = "CommunicationSetings";
const QString Localhost = QStringLiteral("127.0.0.1");
const QString FrontAddress = QStringLiteral("192.168.199.1");

// The values are the item data of the combo box and what is stored under "Index", so renumbering
// them would give settings already saved another meaning.
enum Entry { Simulation = 0, ExternalSimulation = 1, Device = 2, DeviceFront = 3 };

} // namespace

void Ui_CommunicationDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CommunicationDialog"));
    dialog->resize(276, 163);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    comboDevice = new QComboBox(dialog);
    comboDevice->setObjectName(QStringLiteral("comboDevice"));
    labelAddress = new QLabel(dialog);
    labelAddress->setObjectName(QStringLiteral("labelAddress"));
    editAddress = new QLineEdit(dialog);
    editAddress->setObjectName(QStringLiteral("editAddress"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(comboDevice, 0, 0);
    gridLayout->addWidget(labelAddress, 1, 0);
    gridLayout->addWidget(editAddress, 2, 0);
    gridLayout->addItem(new QSpacerItem(20, 42, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    gridLayout->addWidget(buttonBox, 4, 0);
    retranslateUi(dialog);
    // accept() is virtual, so this connection ends in CommunicationDialog::accept(), which saves
    // before it closes the dialog.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_CommunicationDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(CommunicationDialog::tr("Kommunikation"));
    labelAddress->setText(CommunicationDialog::tr("Adresse:"));
}

struct CommunicationDialog::Private
{
    int index = Simulation;
    int target = 1;
    QString address = Localhost;
    QString addressHardware = QStringLiteral("192.168.55.15");
    bool externalSimulationAvailable = false;
};

CommunicationDialog::CommunicationDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_CommunicationDialog)
    , d(new Private)
{
    ui->setupUi(this);

    QoxSettings settings;
    settings.beginGroup(QLatin1String(Group));
    d->index = settings.value(QStringLiteral("Index"), d->index).toInt();
    d->target = settings.value(QStringLiteral("Target"), d->target).toInt();
    d->address = settings.value(QStringLiteral("Address"), d->address).toString();
    d->addressHardware = settings.value(QStringLiteral("AddressHardware"), d->addressHardware).toString();
    settings.endGroup();

    d->externalSimulationAvailable = ZebCommonLib::isExternalSimulationInstalled();
}

CommunicationDialog::~CommunicationDialog()
{
    delete d;
    delete ui;
}

int CommunicationDialog::exec()
{
    // Has to come before setCurrentIndex(): with the network device stored, the slot which that
    // call triggers copies this field into addressHardware, and an empty field would wipe the
    // stored address.
    ui->editAddress->setText(d->address);
    // The list is built before the selection handler listens.
    ui->comboDevice->clear();
    ui->comboDevice->addItem(tr("Simulation"), int(Simulation));
    if (d->externalSimulationAvailable)
        ui->comboDevice->addItem(tr("Simulation (extern)"), int(ExternalSimulation));
    ui->comboDevice->addItem(tr("Gerät"), int(Device));
    ui->comboDevice->addItem(tr("Gerät (Front)"), int(DeviceFront));
    connect(ui->comboDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CommunicationDialog::slotCurrentIndexChanged, Qt::UniqueConnection);

    // A stored entry this dialog does not offer (the external simulation
    // gone, the device link's serial port) falls back to the simulation.
    int position = -1;
    // Four is the largest number of rows. With three, itemData(3) is an invalid QVariant that
    // reads as 0, but entry 0 has already matched at row 0 by then.
    for (int row = 0; row < 4 && position < 0; ++row) {
        if (ui->comboDevice->itemData(row).toInt() == d->index)
            position = row;
    }
    // Example: 1 is stored and the external simulation is not installed. The rows hold 0, 2 and 3,
    // nothing matches, and the dialog opens on row 0; updateControls() then also turns the stored
    // target 2 into 1.
    if (position < 0) {
        d->index = Simulation;
        d->address = Localhost;
        position = 0;
    }
    ui->comboDevice->setCurrentIndex(position);
    // setCurrentIndex() emits nothing when the row is already current, as row 0 is after filling,
    // so the controls are set here as well.
    updateControls();
    return QDialog::exec();
}

int CommunicationDialog::index() const
{
    return d->index;
}

int CommunicationDialog::target() const
{
    return d->target;
}

QString CommunicationDialog::address() const
{
    return d->address;
}

void CommunicationDialog::slotCurrentIndexChanged(int index)
{
    // The address typed for the network device survives a look at the
    // other entries.
    if (d->index == Device)
        d->addressHardware = ui->editAddress->text();
    // Up to here d->index is still the entry being left; the check above depends on that order.
    d->index = ui->comboDevice->itemData(index).toInt();
    updateControls();
}

// Both device entries give target 3, so index() is needed to tell them apart. Setting the text
// replaces whatever the field held, which is why the slot saves a typed address first.
void CommunicationDialog::updateControls()
{
    QString address;
    bool editable = false;
    int target = 0;
    switch (d->index) {
    case Simulation:
        address = Localhost;
        target = 1;
        break;
    case ExternalSimulation:
        address = Localhost;
        target = 2;
        break;
    case Device:
        address = d->addressHardware;
        editable = true;
        target = 3;
        break;
    case DeviceFront:
        address = FrontAddress;
        target = 3;
        break;
    default:
        return;
    }
    ui->editAddress->setText(address);
    ui->editAddress->setEnabled(editable);
    ui->labelAddress->setEnabled(editable);
    d->target = target;
}

void CommunicationDialog::accept()
{
    d->address = ui->editAddress->text();
    // The slot saves a typed address only when the entry changes; one typed just before OK is
    // picked up here.
    if (d->index == Device)
        d->addressHardware = d->address;
    QoxSettings settings;
    settings.beginGroup(QLatin1String(Group));
    settings.setValue(QStringLiteral("Index"), d->index);
    settings.setValue(QStringLiteral("Target"), d->target);
    settings.setValue(QStringLiteral("Address"), d->address);
    settings.setValue(QStringLiteral("AddressHardware"), d->addressHardware);
    settings.endGroup();
    QDialog::accept();
}
