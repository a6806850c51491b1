/*
 * Ties a screen to one instance of a device block and steps through its pages. Reads, writes and
 * key registrations pass the stored instance on to the data client or the request functions, so
 * the instance has to be set before they are used. The page slots work out the index to go to and
 * leave the switch to setCurrentPage, which keeps one page visible at a time. Building the pages
 * anew starts again at the first.
 */
#include "hmiautoscreen.h"

#include "hmidataclient.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmirequests.h"

namespace HmiLib2 {

class HmiAutoScreen::Private
{
public:
    // The pages are also children of the screen, so Qt deletes them with it and the destructor
    // drops only this list.
    QList<ClientWidget *> pages;
    int currentIndex = 0;
};

HmiAutoScreen::HmiAutoScreen(QWidget *parent)
    : HmiBaseWidget(parent)
    , d(new Private)
{
    setBackButtonVisible(true);
    setInfoVisible(false);
    setListBoxVisible(false);
    // The page buttons stay hidden until createPages makes more than one page.
    setPrevButtonVisible(false);
    setNextButtonVisible(false);
    connect(this, &HmiBaseWidget::prevButtonClicked, this, &HmiAutoScreen::slotPrevButtonClicked);
    connect(this, &HmiBaseWidget::nextButtonClicked, this, &HmiAutoScreen::slotNextButtonClicked);
}

HmiAutoScreen::~HmiAutoScreen()
{
    // Children go after this part of the screen: what they leave behind
    // then is no longer this screen's concern.
    for (QObject *child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    delete d;
}

void HmiAutoScreen::setBlockType(int blockType) { m_blockType = blockType; }
int HmiAutoScreen::blockType() const { return m_blockType; }

void HmiAutoScreen::setTitleText(const QString &title)
{
    m_title = title;
    setTitle(title);
}

QString HmiAutoScreen::titleText() const { return m_title; }

void HmiAutoScreen::setInstance(int instance)
{
    // The instance is sent negated: 7 goes out as -7. It is kept as well, because childDestroyed
    // sends the same number again.
    m_instance = instance;
    // The request sends nothing while the display has no link.
    hmiWriteActiveScreen(-instance);
}

int HmiAutoScreen::instance() const { return m_instance; }

void HmiAutoScreen::childDestroyed()
{
    hmiWriteActiveScreen(-m_instance);
}

bool HmiAutoScreen::clearCommEntries()
{
    HmiDataClient *client = HmiDataClient::instance();
    // Without a data client nothing is cleared and the result is false; addCommEntry answers in
    // the same way.
    return client && client->clearAllCommEntries();
}

bool HmiAutoScreen::addCommEntry(const QString &key)
{
    HmiDataClient *client = HmiDataClient::instance();
    return client && client->addKeyCommEntry(m_instance, key);
}

QVariant HmiAutoScreen::value(const QString &key) const
{
    const HmiDataClient *client = HmiDataClient::instance();
    return client ? client->keyValue(m_instance, key) : QVariant();
}

bool HmiAutoScreen::writeValue(const QString &key, const QVariant &value)
{
    return hmiWriteValue(m_instance, key, value);
}

bool HmiAutoScreen::readValue(const QString &key, QVariant &value)
{
    return hmiReadValue(m_instance, key, value);
}

QString HmiAutoScreen::enumText(int value, const QMap<int, QString> &texts)
{
    const auto it = texts.constFind(value);
    // A value without a text shows as its number: 5 missing from the map gives "5".
    return it != texts.constEnd() ? it.value() : QString::number(value);
}

QString HmiAutoScreen::enumText(const QMap<int, QString> &texts, int value)
{
    return enumText(value, texts);
}

QString HmiAutoScreen::labelText(const QString &key)
{
    const HmiLabelText *labels = HmiLabelText::instance();
    if (!labels)
        return QString();
    const HmiLanguage *language = HmiLanguage::instance();
    // Language 0 stands in while there is no language object.
    return labels->getText(key, language ? language->currentLanguage() : 0);
}

void HmiAutoScreen::createPages(int count)
{
    // Deletes the old pages with all controls on them, so pointers taken from page() before this
    // call must not be used afterwards.
    qDeleteAll(d->pages);
    d->pages.clear();
    for (int i = 0; i < count; ++i) {
        auto *page = new ClientWidget(this);
        // The size is taken once, when the page is made.
        page->setGeometry(clientRect());
        // The picture buttons' focus rule and the device screens look pages
        // up by this name.
        page->setObjectName(QStringLiteral("HmiAutoScreen::ClientWidget"));
        page->setVisible(i == 0);
        d->pages.append(page);
    }
    d->currentIndex = 0;
    setPrevButtonVisible(count > 1);
    setNextButtonVisible(count > 1);
}

void HmiAutoScreen::setCurrentPage(int page)
{
    const int count = d->pages.size();
    // Handled before the range check, which would otherwise refuse -1. With three pages and the
    // last one showing, (2 + 1) % 3 gives page 0.
    if (page == -1) {
        if (count == 0)
            return;
        page = (d->currentIndex + 1) % count;
    }
    // An index out of range changes nothing, and neither does the page already showing.
    if (page < 0 || page >= count || page == d->currentIndex)
        return;
    d->currentIndex = page;
    for (int i = 0; i < count; ++i)
        d->pages.at(i)->setVisible(i == page);
}

int HmiAutoScreen::currentPage() const { return d->currentIndex; }
int HmiAutoScreen::pageCount() const { return d->pages.size(); }

QWidget *HmiAutoScreen::page(int page) const
{
    return page >= 0 && page < d->pages.size() ? d->pages.at(page) : nullptr;
}

void HmiAutoScreen::slotNextButtonClicked()
{
    const int count = d->pages.size();
    // Wraps round by itself, so setCurrentPage gets a valid index: of three pages, 2 is followed
    // by 0.
    if (count > 0)
        setCurrentPage(d->currentIndex + 1 < count ? d->currentIndex + 1 : 0);
    // The screen takes the focus in any case, even when there is no page to change to.
    setFocus(Qt::OtherFocusReason);
}

void HmiAutoScreen::slotPrevButtonClicked()
{
    const int count = d->pages.size();
    // Steps back and wraps at the front: from page 0 of three to page 2.
    if (count > 0)
        setCurrentPage(d->currentIndex > 0 ? d->currentIndex - 1 : count - 1);
    setFocus(Qt::OtherFocusReason);
}

} // namespace HmiLib2
