/*
 * Shows the segment chosen by d->segment as a list and writes single fields of it back to the
 * device. slotCycle() is the hub: it reads the segment count and the segment block, rebuilds the
 * rows and notes each field's value in d->values under its field type. That type travels with the
 * row to slotItemClicked(), which opens a fitting pad, and returns as the pad's ident in
 * slotAccepted(), which writes the field. An accepted value is not put into the list directly; the
 * list changes only by reading the device again. setChannel() has to be called first, as programs
 * and channels count from 1 and the defaults are 0.
 */
#include "hmisegmenteditwidget.h"

#include "hmiclient.h"
#include "hmienumpad.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmimaskpad.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmiprogramdata.h"
#include "hmivalueformat.h"
#include "prog3names.h"

#include <QTimer>

namespace HmiLib2 {

namespace {
constexpr int RefreshMs = 1000;
constexpr int SoonMs = 10;
constexpr int MaxTime = 31535999; // a year less a second
constexpr int MaxLoops = 16000;
} // namespace

class HmiSegmentEditWidget::Private
{
public:
    int program = 0;
    int channel = 0;
    int globalChannel = 0;
    int channelCount = 0;
    int segment = 1;
    int segmentCount = HmiProgramMap::Segments;
    // Field type to the value last read and to its byte in the segment
    // block. Never emptied: a field type always lies at the same place, and
    // only the rows of the segment shown can be tapped.
    QMap<int, QVariant> values;
    QMap<int, int> positions;
    QStringList rows;
    HmiValueFormat format;
};

HmiSegmentEditWidget::HmiSegmentEditWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setInfoVisible(true);
    connect(this, &HmiBaseWidget::prevButtonClicked, this, &HmiSegmentEditWidget::slotPrevButtonClicked);
    connect(this, &HmiBaseWidget::nextButtonClicked, this, &HmiSegmentEditWidget::slotNextButtonClicked);
    connect(listBox(), &HmiListBox::itemClicked, this, &HmiSegmentEditWidget::slotItemClicked);
    // Without a main window the widget still refreshes by its own timer; only the key cycle for
    // list and header is left out.
    if (HmiMainWindow2 *window = mainWindow()) {
        connect(window, &HmiMainWindow2::keyCycle, listBox(), &HmiListBox::slotKeyCycle);
        connect(window, &HmiMainWindow2::keyCycle, headerWidget(), &HmiHeaderWidget::slotKeyCycle);
    }
    auto *timer = new QTimer(this);
    timer->setInterval(RefreshMs);
    connect(timer, &QTimer::timeout, this, &HmiSegmentEditWidget::slotCycle);
    timer->start();
    // The first refresh waits just long enough for the caller to call setChannel(), instead of a
    // full second. Both timers are tied to this widget, so neither fires once it is gone.
    QTimer::singleShot(SoonMs, this, &HmiSegmentEditWidget::slotCycle);
}

HmiSegmentEditWidget::~HmiSegmentEditWidget()
{
    delete d;
}

void HmiSegmentEditWidget::setChannel(int program, int channel, int globalChannel, int channelCount)
{
    d->program = program;
    d->channel = channel;
    d->globalChannel = globalChannel;
    d->channelCount = channelCount;
    d->segment = 1;
}

int HmiSegmentEditWidget::segment() const { return d->segment; }
int HmiSegmentEditWidget::segmentCount() const { return d->segmentCount; }
int HmiSegmentEditWidget::globalChannel() const { return d->globalChannel; }
QStringList HmiSegmentEditWidget::rowTexts() const { return d->rows; }

void HmiSegmentEditWidget::slotCycle()
{
    using namespace HmiProgramField;
    HmiClient *client = HmiClient::instance();
    if (hasOpenChild() || !client || !client->isConnected())
        return;
    // One register is two bytes; on an answer of another size the former count stays. A count of
    // 75 becomes 60, a negative one 0.
    HmiModbusData count = hmiReadProgramRegisters(HmiProgramMap::segmentCountRegister(d->globalChannel), 1);
    // A channel holds at most 60 segments; a damaged count steps no
    // further.
    if (count.size() == 2)
        d->segmentCount = qBound(0, count.getShort(), HmiProgramMap::Segments);
    const HmiProgramSegment s = HmiProgramSegment::read(d->globalChannel, d->segment);
    HmiListBox *list = listBox();
    // The rows are made anew on each refresh; saving the current row here and restoring it at the
    // end keeps the operator's place in the list.
    list->saveCurrentRow();
    list->clear();
    d->rows.clear();
    if (s.valid) {
        const int k = s.kind;
        // The end segment is taken as the last one: whatever the register says, stepping on from
        // here wraps to segment 1. The next refresh that gets a count from the device takes that
        // one again.
        if (k == KindEnd)
            d->segmentCount = d->segment;
        // Segment names are consecutive within a channel: the name of
        // segment 1 follows from the one shown.
        const int firstNameIndex = s.nameIndex - (d->segment - 1);
        // Adds one field as a row and records its value for a later tap. The row carries the field
        // type, which slotItemClicked() gets back as its item.
        const auto add = [&](int type) {
            const double value = s.field(type);
            QString text;
            switch (type) {
            case Setpoint:
            case Gradient:
            case BandLow:
            case BandHigh:
                text = numberText(float(value));
                break;
            case Time:
                text = secondsToText(int(value));
                break;
            case Tracks:
                text = d->format.bitsText(quint32(int(value)), 8, true);
                break;
            case PidSet:
                text = Prog3Names::enumText(PidSet, int(value));
                break;
            case LoopTarget:
                // With name index 7 on segment 3, segment 1 has index 5, so a loop target of 2
                // takes text 5 + 2 - 1 = 6.
                text = QStringLiteral("%1 %2 '%3'")
                           .arg(tr("Segment"))
                           .arg(int(value))
                           .arg(hmiProgramText(d->program, firstNameIndex + int(value) - 1));
                break;
            default:
                text = QString::number(int(value));
                break;
            }
            // The two-argument arg() replaces both markers in one pass, so a percent sign in a
            // text is not taken for a marker.
            const QString row = QStringLiteral("%1\n\t%2").arg(Prog3Names::fieldName(type), text);
            list->addItem(row, type, 1);
            d->rows.append(row);
            // The width on the wire decides the type kept for the pad: float fields stay float,
            // the others become int.
            const bool isFloat = writeWidth(type) == HmiFieldWidth::Float;
            d->values.insert(type, isFloat ? QVariant(float(value)) : QVariant(int(value)));
            d->positions.insert(type, 2 * HmiProgramSegment::offset(type));
        };
        // Setpoint and loop target exclude each other here, and so do time, gradient and loop
        // count below; the first that applies to the kind wins.
        if (applies(Setpoint, k))
            add(Setpoint);
        else if (applies(LoopTarget, k))
            add(LoopTarget);
        if (applies(Time, k))
            add(Time);
        else if (applies(Gradient, k))
            add(Gradient);
        else if (applies(LoopCount, k))
            add(LoopCount);
        if (applies(Tracks, k))
            add(Tracks);
        if (applies(PidSet, k))
            add(PidSet);
        if (applies(BandLow, k)) {
            add(BandLow);
            add(BandHigh);
        }
        const QString segmentName = hmiProgramText(d->program, s.nameIndex);
        const QString channelName = hmiProgramText(d->program, d->channel);
        const QString programName = hmiProgramText(d->program, 0);
        setTitle(QStringLiteral("%1 %2/%3").arg(tr("Segmentdaten")).arg(d->segment).arg(d->segmentCount));
        infoWidget()->setText(d->channelCount == 1 ? programName
                                                   : QStringLiteral("%1, %2").arg(programName, channelName));
        infoWidget()->setSubText(
            QStringLiteral("%1, %2 = %3").arg(segmentName, tr("Typ"), Prog3Names::enumText(Kind, k)));
    }
    list->restoreCurrentRow(true);
}

void HmiSegmentEditWidget::slotPrevButtonClicked()
{
    // Never below segment 1: the block before it is another channel's.
    if (--d->segment <= 0)
        d->segment = qMax(1, d->segmentCount);
    slotCycle();
    update();
}

void HmiSegmentEditWidget::slotNextButtonClicked()
{
    // With 5 segments, the step from 5 to 6 goes back to 1; a count of 0 also leads to 1.
    if (++d->segment > d->segmentCount)
        d->segment = 1;
    slotCycle();
    update();
}

void HmiSegmentEditWidget::slotItemClicked(QVariant item)
{
    using namespace HmiProgramField;
    const int type = item.toInt();
    if (!d->values.contains(type))
        return;
    const QVariant value = d->values.value(type);
    HmiBaseWidget *pad = nullptr;
    switch (type) {
    case Setpoint:
    case Gradient:
    case BandLow:
    case BandHigh: {
        auto *number = new HmiNumPad(this);
        // These fields take their range from the runtime; time and loop count below use the fixed
        // bounds of this file instead.
        const Limits range = limits(type);
        number->setLimits(float(range.minimum), float(range.maximum), false);
        number->setValue(type, value, HmiNumPad::Number);
        pad = number;
        break;
    }
    case Time:
    case LoopCount: {
        auto *number = new HmiNumPad(this);
        number->setLimits(type == Time ? 0 : 1, type == Time ? MaxTime : MaxLoops, false);
        number->setValue(type, value.toInt(), type == Time ? HmiNumPad::Time : HmiNumPad::Number);
        pad = number;
        break;
    }
    case Tracks: {
        auto *mask = new HmiMaskPad(this);
        mask->setValue(type, value, true);
        pad = mask;
        break;
    }
    case PidSet: {
        auto *choice = new HmiEnumPad(this);
        choice->addItems(Prog3Names::enumTexts(PidSet));
        choice->setValue(type, value);
        pad = choice;
        break;
    }
    case LoopTarget: {
        // The device keeps the loop's target: a message, no pad. It is no
        // page, so the refresh goes on under it.
        auto *box = new HmiMessageBox(this);
        box->setFontSize(14);
        box->setText(tr("Das Schleifen-Segment\nkann im Gerät nicht\ngeändert werden."));
        box->setMode(1);
        connect(box, &HmiMessageBox::finished, box, &QObject::deleteLater);
        box->show();
        return;
    }
    default:
        return;
    }
    // Every pad answers by accepted(ident, value).
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(slotAccepted(QVariant, QVariant)));
    pad->setTitle(Prog3Names::fieldName(type));
    pad->show();
}

// The result of the write is not looked at: after a refusal the next read shows the value the
// device still holds. A double carries every int exactly, so whole numbers lose nothing on the
// way.
void HmiSegmentEditWidget::slotAccepted(QVariant ident, QVariant value)
{
    // The loop target and the kind have no write; a field of another kind
    // is not listed.
    if (d->values.contains(ident.toInt()))
        HmiProgramSegment::write(d->globalChannel, d->segment, ident.toInt(), value.toDouble());
    // Run a little later rather than directly, because a refresh returns at once while
    // hasOpenChild() still finds the pad.
    QTimer::singleShot(SoonMs, this, &HmiSegmentEditWidget::slotCycle);
}

} // namespace HmiLib2
