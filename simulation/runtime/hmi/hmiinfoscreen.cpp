/*
 * Builds three text pages and keeps them current from a timer that reads the device information
 * every second. Each tick converts the block, rebuilds the shared version and interface texts, and
 * then, if the screen is not hidden, redraws the pages from them. The static functions work
 * without a screen, so the shared texts can be set before one exists. The machine number comes
 * from a file and is read only in showInfo, while the system page is written only by the timer.
 */
#include "hmiinfoscreen.h"

#include "hmiconfig.h"
#include "hmidevicetexts.h"
#include "hmiformattext.h"
#include "hmiheaderwidget.h"
#include "hmirequests.h"
#include "hmiversiontext.h"

#include "deviceinfo.h"
#include "zebcommonlib.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace HmiLib2 {

namespace {

constexpr int pageCountOfScreen = 3;
constexpr int pageMargin = 4;
// The machine id is one line of 32 hexadecimal digits; anything far longer
// is not one.
constexpr qint64 machineIdLimit = 4096;

// Fixed-size fields may fill their whole length without a terminating zero; the scan stops at the
// zero or at size, whichever comes first.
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
    // A second address whose first number is 0 counts as not set.
    if (record.ip2[0] != 0)
        text += QStringLiteral(", %1.%2.%3.%4").arg(record.ip2[0]).arg(record.ip2[1])
                    .arg(record.ip2[2]).arg(record.ip2[3]);
    return text;
}

QString systemPageText(const DeviceInfo_t &info, int machineNumber)
{
    // The order follows info.cards, and the loop below runs over exactly these five names; a
    // change to one needs the other.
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
        // Type 0 shows as "---". Otherwise both numbers are joined by a dot, and types 6 and 10
        // get a fixed text behind them: type 6 with second number 2 in the third slot reads "Slot
        // A = 6.2 (V1.9)".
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
    // Index equals page number: 0 information text, 1 network, 2 system. The views belong to their
    // pages, not to this list.
    QList<QTextEdit *> views;
    // Starts as all zeros, so the system page has defined values before the first read.
    DeviceInfo_t info {};
    // True only for the first tick, which passes it to hmiReadDeviceInfo.
    bool refresh = true;
    int machineNumber = 0;
    QTimer *timer = nullptr;
};

HmiInfoScreen::HmiInfoScreen(QWidget *parent)
    : HmiAutoScreen(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("HmiInfoScreen"));
    // The pages must exist before the loop below puts a text view into each.
    createPages(pageCountOfScreen);
    // Queued, so that the title follows the page the step has selected.
    connect(headerWidget(), &HmiHeaderWidget::prevButtonClicked, this,
            &HmiInfoScreen::slotNavigationButtonClicked, Qt::QueuedConnection);
    connect(headerWidget(), &HmiHeaderWidget::nextButtonClicked, this,
            &HmiInfoScreen::slotNavigationButtonClicked, Qt::QueuedConnection);
    setTitleText(QStringLiteral("%1 %2/%3").arg(tr("Info")).arg(1).arg(pageCountOfScreen));
    for (int i = 0; i < pageCount(); ++i)
        createTextPage(page(i));
    d->timer = new QTimer(this);
    d->timer->setInterval(1000);
    connect(d->timer, &QTimer::timeout, this, &HmiInfoScreen::slotTimer);
    d->timer->start();
    // The first read comes almost at once instead of after a full interval, but only when the
    // event loop runs, after construction is over.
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
    // The number is stored for the system page, which shows it from the next tick on.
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
    // The four version bytes are passed as signed values, so a byte of 255 arrives as -1.
    setDeviceVersionText(versionText(qint8(info.firmwareVersion[0]), qint8(info.firmwareVersion[1]),
                                         qint8(info.firmwareVersion[2]), qint8(info.firmwareVersion[3])));
    QStringList texts;
    for (const DeviceInfo_t::Interface_t &record : info.interfaces) {
        // Unused records have no name and are skipped before any text is built.
        if (record.name[0] == 0)
            continue;
        const QString text = interfaceText(record);
        if (!text.isEmpty())
            texts << text;
    }
    // The whole list is replaced, even by an empty one, so interfaces that have gone do not
    // linger; showNetworkPage then shows its notice.
    setDeviceInterfaceTexts(texts);
}

int HmiInfoScreen::machineNumberFromFile(const QString &path)
{
    // Logs the reason and returns 0, so each failure below is a single return.
    const auto unread = [&path](const char *why) {
        qWarning().noquote() << "### HmiInfoScreen: machine id" << path << why << "- machine number 0";
        return 0;
    };
    // Only a plain file: a pipe or a device in its place would never end.
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return unread("is no plain file");
    if (!file.open(QIODevice::ReadOnly))
        return unread("cannot be opened");
    // One byte more than the limit is enough to tell an overlong id from one of exactly that
    // length, without reading a huge file. Trimming removes the line end, which the digit test
    // would reject.
    const QByteArray id = file.read(machineIdLimit + 1).trimmed();
    if (id.size() > machineIdLimit)
        return unread("is too large");
    // An id is hexadecimal digits alone: "uninitialized" (a system before
    // its first boot), signs, blanks or a second line are none, although
    // they may well end in two hexadecimal digits.
    if (id.size() < 2 || !std::all_of(id.cbegin(), id.cend(), [](char c) { return isxdigit(uchar(c)) != 0; }))
        return unread("holds no machine id");
    // The result lies between 0 and 255; an id ending in "a7" gives 167. The digits were checked
    // above, so the conversion cannot fail.
    return id.right(2).toInt(nullptr, 16);
}

int HmiInfoScreen::machineNumber() const
{
    return d->machineNumber;
}

QString HmiInfoScreen::title() const
{
    return titleText();
}

void HmiInfoScreen::slotNavigationButtonClicked()
{
    // Pages count from 0 and the title from 1, so page index 1 reads "Info 2/3".
    setTitleText(QStringLiteral("%1 %2/%3").arg(tr("Info")).arg(currentPage() + 1).arg(pageCount()));
}

void HmiInfoScreen::slotTimer()
{
    QByteArray block;
    if (!hmiReadDeviceInfo(block, d->refresh))
        block.clear();
    // Cleared even when the read failed, so later ticks do not ask for a refresh again.
    d->refresh = false;
    // A failed read leaves an empty block, which converts to all zeros.
    d->info = ZebCommonLib::deviceInfoFromModbus(block);
    // Runs before the pages are drawn, since they read the shared texts, and also while the screen
    // is hidden, so the texts stay current for other users.
    updateDeviceTexts(d->info);
    if (!isHidden()) {
        showInfoText();
        showNetworkPage();
        showSystemPage();
    }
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
    // All three groups are set because the view is disabled below; with the Disabled group left
    // out, the text would appear in the style's greyed colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, config->StandardText);
        palette.setColor(group, QPalette::Base, config->Canvas);
    }
    view->setPalette(palette);
    view->setReadOnly(true);
    view->setEnabled(false);
    view->setCursorWidth(0);
    view->setFocusPolicy(Qt::NoFocus);
    // Appending in page order is what makes the fixed indices in the show functions valid.
    d->views << view;
}

void HmiInfoScreen::showInfoText()
{
    const HmiConfig *config = HmiConfig::instance();
    // The formatter gets the value 0, so number conversions in the configured text print zero.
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
    // Always plain text, whatever enableHtml says, so line breaks and device strings appear
    // literally.
    d->views.at(2)->setPlainText(systemPageText(d->info, d->machineNumber));
}

} // namespace HmiLib2
