/*
 * Lets the user pick the target of the device operations and keeps the choice in the settings.
 * Each row of the combo box carries a map with an address and an index from 0 to 4, and that index
 * decides which address is shown and which target number results. exec() fills the list, connects
 * the handlers and runs the dialog; a change of row goes through slotCurrentIndexChanged() to
 * updateControls(), and accept() takes the address from the edit field and saves. Selecting a row
 * already changes the stored index, address and target, so callers should use the getters only
 * after exec() returned Accepted.
 */
#include "communicationdialog.h"

#include "qoxsettings.h"
#include "serialportlist.h"
#include "zebcommonlib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

// Part of the stored settings' keys: with another spelling, choices saved earlier would no longer
// be found.
const char *const Group = "CommunicationSetings";
const QString Localhost = QStringLiteral("127.0.0.1");
const QString FrontAddress = QStringLiteral("192.168.199.1");

} // namespace

void Ui_CommunicationDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CommunicationDialog"));
    dialog->resize(276, 180);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    comboDevice = new QComboBox(dialog);
    comboDevice->setObjectName(QStringLiteral("comboDevice"));
    labelAddress = new QLabel(dialog);
    labelAddress->setObjectName(QStringLiteral("labelAddress"));
    editAddress = new QLineEdit(dialog);
    editAddress->setObjectName(QStringLiteral("editAddress"));
    checkBoxPresentOnly = new QCheckBox(dialog);
    checkBoxPresentOnly->setObjectName(QStringLiteral("checkBoxPresentOnly"));
    labelStatus = new QLabel(dialog);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    // updatePortBox() puts HTML into this label, so the text to show must be escaped there.
    labelStatus->setTextFormat(Qt::RichText);
    labelStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(comboDevice, 0, 0);
    gridLayout->addWidget(labelAddress, 1, 0);
    gridLayout->addWidget(editAddress, 2, 0);
    gridLayout->addWidget(checkBoxPresentOnly, 3, 0);
    gridLayout->addWidget(labelStatus, 4, 0);
    gridLayout->addItem(new QSpacerItem(20, 42, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    gridLayout->addWidget(buttonBox, 6, 0);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_CommunicationDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(CommunicationDialog::tr("Kommunikation"));
    labelAddress->setText(CommunicationDialog::tr("Adresse:"));
    checkBoxPresentOnly->setText(CommunicationDialog::tr("Nur aktive Anschlüsse"));
}

// The current choice. The defaults here also serve as fallbacks when the settings hold no value
// yet.
struct CommunicationDialog::Private
{
    int index = 0;
    int target = 1;
    QString address = Localhost;
    // The address typed for index 2, kept apart from address because address follows whichever row
    // is selected.
    QString addressHardware = QStringLiteral("192.168.55.15");
    bool externalSimulation = false;
    bool networkEntries = true;
    bool serialEntries = false;
};

CommunicationDialog::CommunicationDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_CommunicationDialog)
    , d(new Private)
{
    ui->setupUi(this);

    // Editions Pnx and Q5 reach their devices through serial ports.
    const QString ident = qApp ? qApp->property("oemToolIdent").toString() : QString();
    // Drops the first four characters of the ident: "ABCD2281" gives "2281". A missing or shorter
    // ident gives no match, and the network entries stay on.
    const QString edition = ident.mid(4);
    if (edition == QLatin1String("2281") || edition == QLatin1String("3372")) {
        d->networkEntries = false;
        d->serialEntries = true;
    }

    QoxSettings settings;
    settings.beginGroup(QLatin1String(Group));
    d->index = settings.value(QStringLiteral("Index"), d->index).toInt();
    d->target = settings.value(QStringLiteral("Target"), d->target).toInt();
    d->address = settings.value(QStringLiteral("Address"), d->address).toString();
    d->addressHardware = settings.value(QStringLiteral("AddressHardware"), d->addressHardware).toString();
    ui->checkBoxPresentOnly->setChecked(settings.value(QStringLiteral("PresentOnly"), true).toBool());
    settings.endGroup();

    // Asked once per dialog; updatePortBox() uses the stored answer at every rebuild.
    d->externalSimulation = ZebCommonLib::isExternalSimulationInstalled();
}

CommunicationDialog::~CommunicationDialog()
{
    // The widgets are children of the dialog and are deleted by Qt; ui only holds pointers to
    // them.
    delete d;
    delete ui;
}

// The item data that updatePortBox() and slotCurrentIndexChanged() read back by the same two keys.
// All serial ports share index 4, so only the address tells them apart.
QVariantMap CommunicationDialog::deviceEntry(const QString &address, int index)
{
    QVariantMap entry;
    entry.insert(QStringLiteral("address"), address);
    entry.insert(QStringLiteral("index"), index);
    return entry;
}

int CommunicationDialog::exec()
{
    // The list is built before the selection handler listens.
    updatePortBox();
    // exec() can run more than once on the same dialog; without UniqueConnection a second run
    // would call each handler twice per change.
    connect(ui->comboDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CommunicationDialog::slotCurrentIndexChanged, Qt::UniqueConnection);
    connect(ui->checkBoxPresentOnly, &QCheckBox::toggled, this,
            &CommunicationDialog::slotPresentOnlyToggled, Qt::UniqueConnection);
    // Needed by hand, because on the first run the selection was made before the handler was
    // connected.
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

void CommunicationDialog::updatePortBox()
{
    // A rebuild passes through other rows; the choice to reselect is the one
    // from before it.
    const int index = d->index;
    const QString address = d->address;
    ui->comboDevice->clear();
    ui->editAddress->setText(address);

    ui->comboDevice->addItem(tr("Simulation"), deviceEntry(Localhost, 0));
    if (d->externalSimulation || ZebCommonLib::isQ5())
        ui->comboDevice->addItem(tr("Simulation (extern)"), deviceEntry(Localhost, 1));

    bool found = false;
    if (d->networkEntries) {
        // The address stays empty here, since updateControls() shows addressHardware for index 2.
        ui->comboDevice->addItem(tr("Gerät"), deviceEntry(QString(), 2));
        ui->comboDevice->addItem(tr("Gerät (Front)"), deviceEntry(FrontAddress, 3));
        found = true;
    }
    if (d->serialEntries) {
        SerialPortList list;
        list.update(ui->checkBoxPresentOnly->isChecked());
        // The friendly name is only for display; the port name is what gets stored and compared on
        // reselection.
        for (const SerialPortInfo &port : list.ports()) {
            ui->comboDevice->addItem(port.friendlyName, deviceEntry(port.portName, 4));
            found = true;
        }
    }

    ui->labelStatus->clear();
    if (!found)
        ui->labelStatus->setText(QStringLiteral("<p style=\"color:red\"><b>%1</b></p>")
                                     .arg(tr("Kein Gerät gefunden!").toHtmlEscaped()));

    // Reselect the remembered entry; a serial port only by its name too.
    for (int row = 0; row < ui->comboDevice->count(); ++row) {
        const QVariantMap entry = ui->comboDevice->itemData(row).toMap();
        if (entry.value(QStringLiteral("index")).toInt() != index)
            continue;
        if (index == 4 && entry.value(QStringLiteral("address")).toString() != address)
            continue;
        ui->comboDevice->setCurrentIndex(row);
        // With the handler connected, refilling the box has run slotCurrentIndexChanged() and
        // overwritten both values, so the remembered ones are put back. For index 2 the row itself
        // carries no address.
        d->index = index;
        d->address = address;
        return;
    }
    // The remembered entry is gone, for example an unplugged serial port. Row 0 exists in every
    // configuration, so the choice falls back to the simulation.
    d->index = 0;
    d->address = Localhost;
    ui->comboDevice->setCurrentIndex(0);
}

void CommunicationDialog::updateControls()
{
    ui->labelAddress->setVisible(d->networkEntries);
    ui->editAddress->setVisible(d->networkEntries);
    ui->checkBoxPresentOnly->setVisible(d->serialEntries);

    QString text;
    bool enabled = false;
    // Index 0 gives target 1, index 1 gives target 2, and indexes 2, 3 and 4 give target 3. Only
    // index 2 lets the user edit the address.
    int target = d->target;
    switch (d->index) {
    case 0:
        text = Localhost;
        target = 1;
        break;
    case 1:
        text = Localhost;
        target = 2;
        break;
    case 2:
        text = d->addressHardware;
        enabled = true;
        target = 3;
        break;
    case 3:
        text = FrontAddress;
        target = 3;
        break;
    case 4:
        text = d->address;
        target = 3;
        break;
    // An index outside 0 to 4 leaves the address text and the target as they were.
    default:
        return;
    }
    ui->editAddress->setText(text);
    ui->labelAddress->setEnabled(enabled);
    ui->editAddress->setEnabled(enabled);
    d->target = target;
}

void CommunicationDialog::slotCurrentIndexChanged(int row)
{
    // While the box is being cleared the row can be -1; the map is then empty and the index
    // becomes 0.
    const QVariantMap entry = ui->comboDevice->itemData(row).toMap();
    // A typed device address survives a change to another entry.
    if (d->index == 2)
        d->addressHardware = ui->editAddress->text();
    // Must follow the check above, which needs the index of the row being left.
    d->index = entry.value(QStringLiteral("index"), 0).toInt();
    d->address = entry.value(QStringLiteral("address")).toString();
    updateControls();
}

void CommunicationDialog::slotPresentOnlyToggled(bool)
{
    updatePortBox();
}

void CommunicationDialog::accept()
{
    // The edit field holds the right address for every index, even when it is hidden: for a serial
    // port updateControls() has put the port name there.
    d->address = ui->editAddress->text();
    if (d->index == 2)
        d->addressHardware = d->address;
    QoxSettings settings;
    settings.beginGroup(QLatin1String(Group));
    settings.setValue(QStringLiteral("Index"), d->index);
    settings.setValue(QStringLiteral("Target"), d->target);
    settings.setValue(QStringLiteral("Address"), d->address);
    settings.setValue(QStringLiteral("AddressHardware"), d->addressHardware);
    settings.setValue(QStringLiteral("PresentOnly"), ui->checkBoxPresentOnly->isChecked());
    settings.endGroup();
    // Comes last, so the values are complete and saved before exec() returns to the caller.
    QDialog::accept();
}
