/*
 * Builds the labels that program screens have in common on page 0 and gives derived screens the
 * calls that fill them. The constructor lays the labels out at fixed pixel positions and keeps
 * their pointers in d->page, the state that the show calls and programPage() share. A derived
 * screen is meant to ask cycleDue() once per display cycle and, when it is true, to take its
 * values by key from the last cyclic read and hand them on for display. A choice made in a pad
 * goes straight to the derived screen's own slot through openChoicePad().
 */
#include "hmiprogramscreen.h"

#include "hmiconfig.h"
#include "hmicycledivider.h"
#include "hmienumpad.h"
#include "hmifont.h"
#include "hmilabel.h"
#include "hmivalueformat.h"

namespace HmiLib2 {

namespace {

const QString FontFamily = QStringLiteral("DejaVu Sans");
constexpr int BoldWeight = 75;
const QColor White(0xff, 0xff, 0xff);
const QColor Grey(0xa0, 0xa0, 0xa0);
const QColor LightGrey(0xc0, 0xc0, 0xc0);
const QColor Green(0x00, 0xc0, 0x00);
// Dynamic property on each indicator label that holds the state it was last painted in, so
// showTracks() needs no list of its own.
const char CheckState[] = "checkState";

} // namespace

class HmiProgramScreen::Private
{
public:
    Private()
        : textFont(FontFamily, 11, -1, false)
        , boxFont(FontFamily, 14, -1, false)
        , indicatorFont(FontFamily, 9, -1, false)
        , valueFont(FontFamily, 24, BoldWeight, false)
    {
        // Steps of 100 in a period of 300 make cycleDue() true on every third call.
        divider.setStep(100);
        divider.setPeriod(300);
    }

    HmiLabel *textLabel(QWidget *page, const QRect &rect, int alignment, const QString &text) const;
    HmiLabel *valueField(QWidget *page, const QRect &rect) const;
    HmiLabel *commandBox(QWidget *page, const QRect &rect) const;
    HmiLabel *indicator(QWidget *page, const QRect &rect, int number) const;
    void separatorLine(QWidget *page, int y, int screenWidth) const;

    HmiFont textFont;
    HmiFont boxFont;
    HmiFont indicatorFont;
    HmiFont valueFont;
    HmiValueFormat format;
    HmiCycleDivider divider;
    QColor lineColor;
    Page page;
};

// valueField() and commandBox() start from this look and override parts of it, so a change here
// reaches them too; indicator() and separatorLine() set up their labels on their own.
HmiLabel *HmiProgramScreen::Private::textLabel(QWidget *parent, const QRect &rect, int alignment,
                                               const QString &text) const
{
    auto *label = new HmiLabel(parent);
    label->setGeometry(rect);
    label->setFont(textFont);
    label->setAlignment(alignment);
    label->setTextColor(HmiConfig::instance()->StandardText);
    label->setBackgroundColor(White);
    label->setIndent(2);
    label->setText(text);
    return label;
}

HmiLabel *HmiProgramScreen::Private::valueField(QWidget *parent, const QRect &rect) const
{
    HmiLabel *label = textLabel(parent, rect, Qt::AlignRight, QString());
    label->setFont(valueFont);
    return label;
}

HmiLabel *HmiProgramScreen::Private::commandBox(QWidget *parent, const QRect &rect) const
{
    HmiLabel *label = textLabel(parent, rect, Qt::AlignHCenter, HmiProgramScreen::tr("---"));
    label->setFont(boxFont);
    label->setIndent(-1);
    label->setFrameColor(LightGrey);
    label->setClickFrameColor(Green);
    return label;
}

// Takes lineColor for number and frame, so the constructor must have set that colour first. The
// object name counts from 1 while showTracks() counts bits from 0: "track1" shows bit 0.
HmiLabel *HmiProgramScreen::Private::indicator(QWidget *parent, const QRect &rect, int number) const
{
    auto *label = new HmiLabel(parent);
    label->setGeometry(rect);
    label->setFont(indicatorFont);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextColor(lineColor);
    label->setBackgroundColor(White);
    label->setFrameColor(lineColor);
    label->setText(QString::number(number));
    label->setObjectName(QStringLiteral("track%1").arg(number));
    return label;
}

void HmiProgramScreen::Private::separatorLine(QWidget *parent, int y, int screenWidth) const
{
    auto *line = new HmiLabel(parent);
    line->setGeometry(2, y, screenWidth - 4, 1);
    line->setBackgroundColor(lineColor);
}

HmiProgramScreen::HmiProgramScreen(QWidget *parent, const Layout &layout)
    : HmiAutoScreen(parent)
    , d(new Private)
{
    // Has to come before the first label: separatorLine() and indicator() use this colour as they
    // run, and the lines are not recoloured later.
    d->lineColor = layout.qtGrayLines ? QColor(Qt::gray) : HmiConfig::instance()->SeparatorLine;
    // At least one page, because page(0) is used right below even when a layout asks for none.
    createPages(qMax(1, layout.pages));
    QWidget *main = page(0);
    const int screenWidth = width();
    const QString noTime = tr("00T00:00:00");
    const QString slash = tr("/");
    Page &p = d->page;

    // In this order: later labels lie on top of earlier ones.
    d->separatorLine(main, 160, screenWidth);
    d->textLabel(main, QRect(0, 161, 110, 23), Qt::AlignLeft, labelText(QStringLiteral("txtProgProgTime")));
    d->separatorLine(main, 184, screenWidth);
    d->textLabel(main, QRect(0, 185, 110, 23), Qt::AlignLeft, labelText(QStringLiteral("txtProgSegmentTime")));
    d->textLabel(main, QRect(110, 137, 100, 23), Qt::AlignRight, labelText(QStringLiteral("txtProgElapsed")));
    p.programElapsed = d->textLabel(main, QRect(110, 161, 100, 23), Qt::AlignRight, noTime);
    p.segmentElapsed = d->textLabel(main, QRect(110, 185, 100, 23), Qt::AlignRight, noTime);
    // The slash fills the 10 pixels between the elapsed column, which ends at x 210, and the
    // remaining column, which starts at 220.
    for (int y : {137, 161, 185})
        d->textLabel(main, QRect(210, y, 10, 23), Qt::AlignHCenter, slash);
    d->textLabel(main, QRect(220, 137, 100, 23), Qt::AlignLeft, labelText(QStringLiteral("txtProgRemainTime")));
    p.programRemaining = d->textLabel(main, QRect(220, 161, 100, 23), Qt::AlignLeft, noTime);
    p.segmentRemaining = d->textLabel(main, QRect(220, 185, 100, 23), Qt::AlignLeft, noTime);
    p.processValue = d->valueField(main, QRect(166, 2, 130, 47));
    d->textLabel(main, QRect(296, 20, 30, 23), Qt::AlignLeft, labelText(QStringLiteral("txtProgPV")));
    p.setpoint = d->valueField(main, QRect(166, 49, 130, 47));
    d->textLabel(main, QRect(296, 67, 30, 23), Qt::AlignLeft, labelText(QStringLiteral("txtProgSP")));
    // Boxes 17 wide at a pitch of 19 leave a gap of 2 pixels. With the default 6 indicators from x
    // 206, the last one starts at 301 and ends at 318.
    for (int i = 0; i < layout.indicators; ++i)
        p.indicators << d->indicator(main, QRect(layout.indicatorX + 19 * i, 105, 17, 17), i + 1);
    p.programBox = d->commandBox(main, QRect(2, 2, 160, 47));
    p.segmentLine = d->textLabel(main, QRect(0, 102, layout.segmentLineWidth, 23), Qt::AlignLeft,
                                 tr("Segment 000 / 000"));
    p.statusBox = d->commandBox(main, QRect(2, 53, 160, 47));

    p.programBox->setObjectName(QStringLiteral("programBox"));
    p.statusBox->setObjectName(QStringLiteral("statusBox"));
    p.processValue->setObjectName(QStringLiteral("processValue"));
    p.setpoint->setObjectName(QStringLiteral("setpoint"));
    p.segmentLine->setObjectName(QStringLiteral("segmentLine"));
    p.programElapsed->setObjectName(QStringLiteral("programElapsed"));
    p.programRemaining->setObjectName(QStringLiteral("programRemaining"));
    p.segmentElapsed->setObjectName(QStringLiteral("segmentElapsed"));
    p.segmentRemaining->setObjectName(QStringLiteral("segmentRemaining"));
}

HmiProgramScreen::~HmiProgramScreen()
{
    delete d;
}

QString HmiProgramScreen::durationText(int seconds)
{
    // Truncating division: the fields of a negative time are negative.
    const int days = seconds / 86400;
    // 90061 seconds give 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1 second, so
    // "01T01:01:01"; -90 seconds give "00:-1:-30".
    const int hours = (seconds / 3600) % 24;
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    if (days == 0)
        return QString::asprintf("%02d:%02d:%02d", hours, minutes, rest);
    return QString::asprintf("%02dT%02d:%02d:%02d", days, hours, minutes, rest);
}

const HmiProgramScreen::Page &HmiProgramScreen::programPage() const
{
    return d->page;
}

bool HmiProgramScreen::cycleDue()
{
    // Each call advances the divider, so a second call within one display cycle would bring the
    // refresh forward.
    return d->divider.tick();
}

int HmiProgramScreen::intValue(const QString &key) const
{
    return value(key).toInt();
}

int HmiProgramScreen::wordValue(const QString &key) const
{
    // The mask drops a sign extension: a word held as the int -1 comes out as 65535.
    return int(value(key).toUInt() & 0xffff);
}

float HmiProgramScreen::floatValue(const QString &key) const
{
    return value(key).toFloat();
}

void HmiProgramScreen::showTimes(const QString &programElapsed, const QString &programRemaining,
                                 const QString &segmentElapsed, const QString &segmentRemaining)
{
    // Qt's conversion rounds to whole seconds.
    d->page.programElapsed->setText(durationText(value(programElapsed).toInt()));
    d->page.programRemaining->setText(durationText(value(programRemaining).toInt()));
    d->page.segmentElapsed->setText(durationText(value(segmentElapsed).toInt()));
    d->page.segmentRemaining->setText(durationText(value(segmentRemaining).toInt()));
}

void HmiProgramScreen::showValues(float processValue, float setpoint, int decimals)
{
    d->page.processValue->setText(d->format.numberText(processValue, decimals, true));
    d->page.setpoint->setText(d->format.numberText(setpoint, decimals, true));
}

void HmiProgramScreen::showTracks(int bits)
{
    // Bit 0 belongs to the first indicator: bits = 5 lights tracks 1 and 3. Bits beyond the number
    // of indicators are ignored.
    for (int i = 0; i < d->page.indicators.size(); ++i) {
        HmiLabel *indicator = d->page.indicators.at(i);
        const bool on = (bits >> i) & 1;
        // A property never set reads as false, so a new indicator counts as off and keeps its
        // first colours until its bit is set.
        if (indicator->property(CheckState).toBool() == on)
            continue;
        indicator->setProperty(CheckState, on);
        indicator->setBackgroundColor(on ? HmiConfig::instance()->StandardText : White);
        indicator->setTextColor(on ? White : Grey);
    }
}

HmiLabel *HmiProgramScreen::addTextLabel(const QRect &rect, int alignment, const QString &text)
{
    return d->textLabel(page(0), rect, alignment, text);
}

void HmiProgramScreen::openChoicePad(const QString &titleIdent, const Choices &choices, const QVariant &current,
                                     const char *slot, const QVariant &ident)
{
    auto *pad = new HmiEnumPad(this);
    pad->setTitle(labelText(titleIdent));
    for (const auto &choice : choices)
        pad->addItem(choice.first, choice.second);
    if (current.isValid())
        pad->setValue(ident.isValid() ? ident : current, current);
    pad->setVisible(true);
    // The string form finds the slot by its signature at run time, so `slot` must come from SLOT()
    // and name a slot of this screen that can take the two QVariants; a mismatch shows only as a
    // Qt warning.
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, slot);
}

} // namespace HmiLib2
