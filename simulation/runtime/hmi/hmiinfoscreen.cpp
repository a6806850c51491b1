#include "hmiinfoscreen.h"

#include "hmiconfig.h"
#include "hmidevicetexts.h"
#include "hmiformattext.h"
#include "hmiheaderwidget.h"
#include "hmirequests.h"
#include "hmiversiontext.h"

#include "deviceinfo.h"
#include "zebcommonlib.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTextEdit>
#include <QTimer>

#include <cctype>

namespace HmiLib2 {

namespace {

constexpr int pageCountOfScreen = 3;
constexpr int pageMargin = 4;
// The machine id is one line of 32 hexadecimal digits; anything far longer
// is not one.
constexpr qint64 machineIdLimit = 4096;

QString latinField(const char *bytes, int size)
{
    return QString::fromLatin1(bytes, int(qstrnlen(bytes, size_t(size))));
}

QString interfaceText(const DeviceInfo_t::Interface_t &record)
{
    const QString name = latinField(record.name, int(sizeof record.name)).trimmed();
    if (name.isEmpty())
        return QString();
    QString text = name;
    if (name == QLatin1String("ETH0"))
        text += QLatin1String(" (XC1)");
    else if (name == QLatin1String("ETH1"))
        text += QLatin1String(" (XC2)");
    else if (name == QLatin1String("USB0"))
        text += QLatin1String(" (Front)");
    QStringList mac;
    for (const quint8 byte : record.mac)
        mac << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    text += QLatin1Char(' ') + mac.join(QLatin1Char(':'));
    text += QStringLiteral("\n%1.%2.%3.%4").arg(record.ip[0]).arg(record.ip[1])
                .arg(record.ip[2]).arg(record.ip[3]);
    if (record.ip2[0] != 0)
        text += QStringLiteral(", %1.%2.%3.%4").arg(record.ip2[0]).arg(record.ip2[1])
                    .arg(record.ip2[2]).arg(record.ip2[3]);
    return text;
}

QString systemPageText(const DeviceInfo_t &info, int machineNumber)
{
    static const char *const slotNames[] = {"Slot CPU = ", "Slot Base = ", "Slot A = ", "Slot B = ",
                                            "Slot C = "};
    QStringList lines;
    lines << QStringLiteral("%1 = %2")
                 .arg(HmiInfoScreen::tr("Base Software"),
                      latinField(info.osVersion, int(sizeof info.osVersion)));
    lines << QStringLiteral("System Status = %1, %2").arg(int(info.boardTemperature) + 65).arg(machineNumber);
    for (int slot = 0; slot < 5; ++slot) {
        const int type = info.cards[slot][0];
        QString line = QLatin1String(slotNames[slot]);
        if (type == 0) {
            line += QLatin1String("---");
        } else {
            line += QStringLiteral("%1.%2").arg(type).arg(info.cards[slot][1]);
            if (type == 6)
                line += QStringLiteral(" (%1)").arg(QLatin1String("V1.9"));
            else if (type == 10)
                line += QStringLiteral(" (%1)").arg(QLatin1String("V1.00"));
        }
        lines << line;
    }
    lines << QStringLiteral("Base Memory = %1").arg(qint32(info.freeSpace));
    lines << QStringLiteral("Data Memory = %1").arg(qint32(info.firmwareState));
    return lines.join(QLatin1Char('\n'));
}

void setPageText(QTextEdit *view, const QString &text, bool rich)
{
    if (rich)
        view->setHtml(text);
    else
        view->setPlainText(text);
}

} // namespace

class HmiInfoScreen::Private
{
public:
    QList<QWidget *> pages;
    QList<QTextEdit *> views;
    int currentIndex = 0;
    DeviceInfo_t info {};
    bool refresh = true;
    int machineNumber = 0;
    QString title;
    QTimer *timer = nullptr;
};

HmiInfoScreen::HmiInfoScreen(QWidget *parent)
    : HmiBaseWidget(parent)
    , d(new Private)
{
    // The frame of a device screen: back only, pages stepped by the header.
    setBackButtonVisible(true);
    setInfoVisible(false);
    setListBoxVisible(false);
    setPrevButtonVisible(false);
    setNextButtonVisible(false);
    connect(this, &HmiBaseWidget::prevButtonClicked, this, &HmiInfoScreen::slotPrevButtonClicked);
    connect(this, &HmiBaseWidget::nextButtonClicked, this, &HmiInfoScreen::slotNextButtonClicked);

    setObjectName(QStringLiteral("HmiInfoScreen"));
    createPages(pageCountOfScreen);
    // Queued, so that the title follows the page the step has selected.
    connect(headerWidget(), &HmiHeaderWidget::prevButtonClicked, this,
            &HmiInfoScreen::slotNavigationButtonClicked, Qt::QueuedConnection);
    connect(headerWidget(), &HmiHeaderWidget::nextButtonClicked, this,
            &HmiInfoScreen::slotNavigationButtonClicked, Qt::QueuedConnection);
    setTitleText(QStringLiteral("%1 %2/%3").arg(tr("Info")).arg(1).arg(pageCountOfScreen));
    for (QWidget *page : qAsConst(d->pages))
        createTextPage(page);
    d->timer = new QTimer(this);
    d->timer->setInterval(1000);
    connect(d->timer, &QTimer::timeout, this, &HmiInfoScreen::slotTimer);
    d->timer->start();
    QTimer::singleShot(10, this, &HmiInfoScreen::slotTimer);
    hmiWriteActiveScreen(0);
}

HmiInfoScreen::~HmiInfoScreen()
{
    delete d;
}

void HmiInfoScreen::showInfo()
{
    showInfoText();
    showNetworkPage();
    d->machineNumber = machineNumberFromFile(QStringLiteral("/etc/machine-id"));
    setCurrentPage(0);
    show();
}

void HmiInfoScreen::updateDeviceInfo(const QByteArray &block)
{
    updateDeviceTexts(ZebCommonLib::deviceInfoFromModbus(block));
}

void HmiInfoScreen::updateDeviceTexts(const DeviceInfo_t &info)
{
    setDeviceVersionText(versionText(qint8(info.firmwareVersion[0]), qint8(info.firmwareVersion[1]),
                                         qint8(info.firmwareVersion[2]), qint8(info.firmwareVersion[3])));
    QStringList texts;
    for (const DeviceInfo_t::Interface_t &record : info.interfaces) {
        if (record.name[0] == 0)
            continue;
        const QString text = interfaceText(record);
        if (!text.isEmpty())
            texts << text;
    }
    setDeviceInterfaceTexts(texts);
}

int HmiInfoScreen::machineNumberFromFile(const QString &path)
{
    // Only a plain file: a pipe or a device in its place would never end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray id = file.read(machineIdLimit + 1).trimmed();
    if (id.size() < 2 || id.size() > machineIdLimit)
        return 0;
    // Both characters must be digits: a sign or a blank would still read
    // as a number.
    const QByteArray last = id.right(2);
    if (!isxdigit(uchar(last.at(0))) || !isxdigit(uchar(last.at(1))))
        return 0;
    return last.toInt(nullptr, 16);
}

int HmiInfoScreen::machineNumber() const
{
    return d->machineNumber;
}

void HmiInfoScreen::setCurrentPage(int page)
{
    if (d->pages.isEmpty())
        return;
    if (page == -1)
        page = (d->currentIndex + 1) % d->pages.size();
    if (page < 0 || page >= d->pages.size() || page == d->currentIndex)
        return;
    d->currentIndex = page;
    for (int i = 0; i < d->pages.size(); ++i)
        d->pages.at(i)->setVisible(i == page);
}

int HmiInfoScreen::currentPage() const
{
    return d->currentIndex;
}

int HmiInfoScreen::pageCount() const
{
    return d->pages.size();
}

QWidget *HmiInfoScreen::page(int page) const
{
    return page >= 0 && page < d->pages.size() ? d->pages.at(page) : nullptr;
}

QString HmiInfoScreen::title() const
{
    return d->title;
}

void HmiInfoScreen::slotNavigationButtonClicked()
{
    setTitleText(QStringLiteral("%1 %2/%3").arg(tr("Info")).arg(currentPage() + 1).arg(pageCount()));
}

void HmiInfoScreen::slotNextButtonClicked()
{
    setCurrentPage(d->currentIndex + 1 < d->pages.size() ? d->currentIndex + 1 : 0);
    setFocus(Qt::OtherFocusReason);
}

void HmiInfoScreen::slotPrevButtonClicked()
{
    setCurrentPage(d->currentIndex > 0 ? d->currentIndex - 1 : d->pages.size() - 1);
    setFocus(Qt::OtherFocusReason);
}

void HmiInfoScreen::slotTimer()
{
    QByteArray block;
    if (!hmiReadDeviceInfo(block, d->refresh))
        block.clear();
    d->refresh = false;
    // A failed read leaves an empty block, which converts to all zeros.
    d->info = ZebCommonLib::deviceInfoFromModbus(block);
    updateDeviceTexts(d->info);
    if (!isHidden()) {
        showInfoText();
        showNetworkPage();
        showSystemPage();
    }
}

void HmiInfoScreen::createPages(int count)
{
    qDeleteAll(d->pages);
    d->pages.clear();
    const QRect client = clientRect();
    for (int i = 0; i < count; ++i) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("HmiAutoScreen::ClientWidget"));
        page->setGeometry(client);
        page->setVisible(i == 0);
        d->pages << page;
    }
    d->currentIndex = 0;
    setPrevButtonVisible(count > 1);
    setNextButtonVisible(count > 1);
}

void HmiInfoScreen::createTextPage(QWidget *page)
{
    const HmiConfig *config = HmiConfig::instance();
    auto *view = new QTextEdit(page);
    view->setGeometry(pageMargin, pageMargin, page->width() - 2 * pageMargin,
                      page->height() - 2 * pageMargin);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(config->InfoLine);
    QPalette palette = view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, config->StandardText);
        palette.setColor(group, QPalette::Base, config->Canvas);
    }
    view->setPalette(palette);
    view->setReadOnly(true);
    view->setEnabled(false);
    view->setCursorWidth(0);
    view->setFocusPolicy(Qt::NoFocus);
    d->views << view;
}

void HmiInfoScreen::setTitleText(const QString &text)
{
    d->title = text;
    setTitle(text);
}

void HmiInfoScreen::showInfoText()
{
    const HmiConfig *config = HmiConfig::instance();
    setPageText(d->views.at(0), hmiFormatText(config->infoText, 0), config->enableHtml);
}

void HmiInfoScreen::showNetworkPage()
{
    const QStringList texts = deviceInterfaceTexts();
    QString text;
    if (texts.isEmpty())
        text = tr("Kein Netzwerk gefunden.");
    for (const QString &line : texts)
        text += line + QLatin1Char('\n');
    setPageText(d->views.at(1), text, HmiConfig::instance()->enableHtml);
}

void HmiInfoScreen::showSystemPage()
{
    d->views.at(2)->setPlainText(systemPageText(d->info, d->machineNumber));
}

} // namespace HmiLib2
