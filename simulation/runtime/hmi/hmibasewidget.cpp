/*
 * Builds the frame shared by the display's pages and routes the header's button signals through
 * private slots: back either closes the page or is passed on, previous and next are passed on as
 * they are. Header, info line and list box are children of the page, so Qt deletes them, while the
 * private data is freed in the destructor. Showing or hiding the info line lays the list out anew.
 * Numbers are written with a locale held by the page and renewed when the language object signals
 * a change.
 */
#include "hmibasewidget.h"

#include "hmiconfig.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilanguage.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"

#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace HmiLib2 {

namespace {

// QLocale() copies the default locale of this moment, so a later language change reaches a page
// only by calling this again. Without group separators 1234.5 is not written as 1,234.5.
QLocale pageLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

const int InfoLineBottom = 72;

} // namespace

class HmiBaseWidget::Private
{
public:
    HmiHeaderWidget *header = nullptr;
    HmiInfoWidget *infoLine = nullptr;
    HmiListBox *listBox = nullptr;
    bool closeOnBack = true;
    QLocale locale = pageLocale();
};

HmiBaseWidget::HmiBaseWidget(QWidget *parent)
    : QWidget(parent)
{
    // Closing deletes the page through the event loop, so whoever keeps a pointer to one needs a
    // guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    d = new Private;
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());

    d->header = new HmiHeaderWidget(this);
    d->header->show();
    d->header->setBackButtonVisible(true);

    d->infoLine = new HmiInfoWidget(this);
    d->infoLine->hide();

    // Starts below the info line's place although the line is hidden; pages
    // that want the room call setInfoVisible(false).
    d->listBox = new HmiListBox(this);
    d->listBox->setGeometry(0, InfoLineBottom, width(), height() - InfoLineBottom);
    d->listBox->show();

    connect(d->header, &HmiHeaderWidget::backButtonClicked, this, &HmiBaseWidget::slotBackButtonClicked);
    connect(d->header, &HmiHeaderWidget::prevButtonClicked, this, &HmiBaseWidget::slotPrevButtonClicked);
    connect(d->header, &HmiHeaderWidget::nextButtonClicked, this, &HmiBaseWidget::slotNextButtonClicked);
    if (HmiLanguage *language = HmiLanguage::instance())
        connect(language, &HmiLanguage::updateLocale, this, &HmiBaseWidget::slotUpdateLocale);
}

HmiBaseWidget::~HmiBaseWidget()
{
    delete d;
}

void HmiBaseWidget::setTitle(const QString &title)
{
    d->header->setTitle(title);
}

void HmiBaseWidget::setTitleAlignment(int alignment)
{
    d->header->setTitleAlignment(alignment);
}

void HmiBaseWidget::setBackButtonVisible(bool visible)
{
    d->header->setBackButtonVisible(visible);
}

void HmiBaseWidget::setBackButtonEnabled(bool enabled)
{
    d->header->setBackButtonEnabled(enabled);
}

void HmiBaseWidget::setPrevButtonVisible(bool visible)
{
    d->header->setPrevButtonVisible(visible);
}

void HmiBaseWidget::setNextButtonVisible(bool visible)
{
    d->header->setNextButtonVisible(visible);
}

void HmiBaseWidget::setHeaderVisible(bool visible)
{
    d->header->setVisible(visible);
}

void HmiBaseWidget::setListBoxVisible(bool visible)
{
    d->listBox->setVisible(visible);
}

void HmiBaseWidget::setInfoVisible(bool visible)
{
    d->infoLine->setVisible(visible);
    // The area begins right below the header. setTop moves only the upper edge, so with the line
    // shown the list gets shorter and still ends at the page's bottom.
    QRect area = clientRect();
    // The list covers the info line's bottom separator row.
    if (visible)
        area.setTop(d->infoLine->geometry().bottom());
    d->listBox->setGeometry(area);
}

void HmiBaseWidget::setCloseOnBack(bool close)
{
    d->closeOnBack = close;
}

HmiHeaderWidget *HmiBaseWidget::headerWidget() const
{
    return d->header;
}

HmiInfoWidget *HmiBaseWidget::infoWidget() const
{
    return d->infoLine;
}

HmiListBox *HmiBaseWidget::listBox() const
{
    return d->listBox;
}

HmiMainWindow2 *HmiBaseWidget::mainWindow() const
{
    for (QObject *object = parent(); object; object = object->parent()) {
        if (auto *window = qobject_cast<HmiMainWindow2 *>(object))
            return window;
    }
    return nullptr;
}

QSize HmiBaseWidget::clientSize() const
{
    return QSize(width(), height() - d->header->height());
}

QRect HmiBaseWidget::clientRect() const
{
    return QRect(0, d->header->height(), width(), height() - d->header->height());
}

bool HmiBaseWidget::hasOpenChild() const
{
    // The search goes through all levels of children, so a page opened over a child page counts
    // too. It also finds hidden pages, and a closed one until its deferred deletion has run.
    return findChild<HmiBaseWidget *>() != nullptr;
}

QString HmiBaseWidget::secondsToText(int seconds) const
{
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 5 seconds, so "01:02:05". Two digits are
    // the least width, not a limit: 360000 gives "100:00:00".
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 - hours * 60;
    const int rest = seconds % 60;
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(rest, 2, 10, zero);
}

QString HmiBaseWidget::numberText(float value) const
{
    // Six significant digits: 5 comes out as "5" and gets the locale's decimal point and a zero,
    // while 0.5 already has its point and stays.
    QString text = d->locale.toString(double(value), 'g', 6);
    // "1e+06,0" or "inf,0" would read as numbers they are not.
    if (std::isfinite(value) && !text.contains(d->locale.decimalPoint())
        && !text.contains(d->locale.exponential(), Qt::CaseInsensitive))
        text += d->locale.decimalPoint() + QStringLiteral("0");
    return text;
}

int HmiBaseWidget::timeTextToSeconds(const QString &text)
{
    // "90" is 90 seconds, "1:30" is hours and minutes and gives 5400, "1:30:15" gives 5415. A part
    // that is no number counts as 0, and parts after the third are ignored. The sum is made in 64
    // bits because 600000 hours are already 2160000000 seconds, more than an int holds.
    const QStringList parts = text.split(QLatin1Char(':'));
    const auto number = [&parts](int i) -> qint64 { return parts.at(i).toInt(); };
    qint64 seconds = 0;
    if (parts.size() == 1)
        seconds = number(0);
    else if (parts.size() == 2)
        seconds = number(0) * 3600 + number(1) * 60;
    else
        seconds = number(0) * 3600 + number(1) * 60 + number(2);
    // Typed texts may name more hours than an int holds: held at the limit.
    return int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void HmiBaseWidget::slotUpdateLocale()
{
    d->locale = pageLocale();
}

void HmiBaseWidget::slotBackButtonClicked()
{
    // Only one of the two happens: a page that closes itself sends no backButtonClicked, so an
    // owner waiting for the signal must first call setCloseOnBack(false).
    if (d->closeOnBack)
        close();
    else
        emit backButtonClicked();
}

void HmiBaseWidget::slotPrevButtonClicked()
{
    emit prevButtonClicked();
}

void HmiBaseWidget::slotNextButtonClicked()
{
    emit nextButtonClicked();
}

void HmiBaseWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), HmiConfig::instance()->Canvas);
}

} // namespace HmiLib2
