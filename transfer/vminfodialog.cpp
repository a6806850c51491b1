/*
 * Shows the device information record that Download read last as plain text. The constructor
 * fetches the record, builds the label and fills it; the two setters store their values and refill
 * it through updateText(), so they can be called in either order. infoText() words a record and
 * takes the interface part from networkText(); it uses only the record passed in, so it also works
 * without a dialog.
 */
#include "vminfodialog.h"

#include "download.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Bytes of a device text field up to its first zero byte, at most the
// field's size; anything not printable ASCII shows as '?'.
QString fieldText(const char *field, int size)
{
    QString text;
    for (int i = 0; i < size && field[i] != '\0'; ++i) {
        const uchar c = uchar(field[i]);
        text.append(c >= 0x20 && c < 0x7F ? QChar(c) : QChar('?'));
    }
    return text;
}

QString address(const quint8 *ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

} // namespace

VmInfoDialog::VmInfoDialog(QWidget *parent)
    : QDialog(parent)
    , m_info(Download::lastDeviceInfo())
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("VmInfoDialog"));
    setWindowTitle(tr("Info vom Gerät"));
    auto layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("infoLabel"));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label holds text sent by the device; plain text keeps a '<' in it from being read as
    // markup.
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    updateText();
}

void VmInfoDialog::setOnlineMode(bool online)
{
    m_online = online;
    updateText();
}

void VmInfoDialog::setVolumeInfo(int pageCount, int pageSize)
{
    m_pageCount = pageCount;
    m_pageSize = pageSize;
    updateText();
}

// Gives two lines for each named interface, first name and MAC, then the addresses, or a single
// notice if none has a name.
QString VmInfoDialog::networkText(const DeviceInfo_t &info)
{
    QString text;
    for (const DeviceInfo_t::Interface_t &entry : info.interfaces) {
        if (entry.name[0] == '\0')
            continue;
        // The name may fill its field without a zero byte, hence the size. A name of blanks passes
        // the test above and is dropped after trimming.
        const QString name = fieldText(entry.name, sizeof entry.name).trimmed();
        if (name.isEmpty())
            continue;
        // The socket on the housing that carries the interface.
        QString line = name;
        if (name == QLatin1String("ETH0"))
            line += QLatin1String(" (XC1)");
        else if (name == QLatin1String("ETH1"))
            line += QLatin1String(" (XC2)");
        else if (name == QLatin1String("USB0"))
            line += QLatin1String(" (Front)");
        // Each byte takes two hex digits padded with zero: 0 and 0x1a give 00:1a.
        line += QStringLiteral(" %1:%2:%3:%4:%5:%6")
                    .arg(entry.mac[0], 2, 16, QLatin1Char('0'))
                    .arg(entry.mac[1], 2, 16, QLatin1Char('0'))
                    .arg(entry.mac[2], 2, 16, QLatin1Char('0'))
                    .arg(entry.mac[3], 2, 16, QLatin1Char('0'))
                    .arg(entry.mac[4], 2, 16, QLatin1Char('0'))
                    .arg(entry.mac[5], 2, 16, QLatin1Char('0'));
        line += QLatin1Char('\n') + address(entry.ip);
        if (entry.ip2[0] != 0)
            line += QLatin1String(", ") + address(entry.ip2);
        text += line + QLatin1Char('\n');
    }
    return text.isEmpty() ? tr("Kein Netzwerk gefunden.") : text;
}

QString VmInfoDialog::infoText(const DeviceInfo_t &info)
{
    QStringList lines;
    lines << tr("Gerätetyp: %1").arg(info.deviceType);
    lines << tr("Firmware: %1.%2.%3.%4")
                 .arg(info.firmwareVersion[0])
                 .arg(info.firmwareVersion[1])
                 .arg(info.firmwareVersion[2])
                 .arg(info.firmwareVersion[3]);
    lines << tr("Betriebssystem: %1").arg(fieldText(info.osVersion, sizeof info.osVersion));
    lines << tr("Temperatur: %1 °C").arg(info.boardTemperature);
    lines << tr("Freier Speicher: %1 KiB").arg(info.freeSpace);
    for (int slot = 0; slot < 5; ++slot) {
        // A zero first element leaves the slot out, so it gives no line.
        if (info.cards[slot][0] != 0)
            lines << tr("Steckplatz %1: Karte %2").arg(slot).arg(info.cards[slot][0]);
    }
    // networkText() ends each interface with a line break; trimming stops the report from ending
    // in an empty line.
    lines << tr("Netzwerk:") << networkText(info).trimmed();
    return lines.join(QLatin1Char('\n'));
}

QString VmInfoDialog::text() const
{
    return m_label->text();
}

void VmInfoDialog::updateText()
{
    QString text = infoText(m_info);
    // With a page count of 0 the line is left out.
    if (m_pageCount > 0)
        text += QLatin1Char('\n') + tr("Speicher: %1 Seiten zu %2 Bytes").arg(m_pageCount).arg(m_pageSize);
    if (m_online)
        text += QLatin1Char('\n') + tr("Debug läuft.");
    m_label->setText(text);
}
