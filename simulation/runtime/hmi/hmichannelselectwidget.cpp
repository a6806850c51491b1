/*
 * Lists one program's header entry and channel entries and opens the matching editor as a child
 * page. setProgram() fixes the program, its channel count and the place of its first channel; a
 * timer then rebuilds the list, and the value stored with a chosen row comes back through
 * channelSelected(), 0 for the header data and 1 upwards for the channels. The list is left alone
 * while a child page is open or the client has no link.
 */
#include "hmichannelselectwidget.h"

#include "hmiclient.h"
#include "hmiheadereditwidget.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmiprogramdata.h"
#include "hmirequests.h"
#include "hmisegmenteditwidget.h"

#include <QPointer>
#include <QTimer>

namespace HmiLib2 {

namespace {
constexpr int RefreshMs = 1000;
constexpr int FirstRefreshMs = 10;
} // namespace

class HmiChannelSelectWidget::Private
{
public:
    int program = 0;
    int channelOffset = 0;
    int channelCount = 0;
    // The editors are child widgets that can be deleted independently of this data; a QPointer
    // turns null then instead of dangling.
    QPointer<HmiHeaderEditWidget> headerEditor;
    QPointer<HmiSegmentEditWidget> segmentEditor;
    QStringList entries;
};

HmiChannelSelectWidget::HmiChannelSelectWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setObjectName(QStringLiteral("hmiChannelSelectWidget"));
    setInfoVisible(true);
    auto *timer = new QTimer(this);
    timer->setInterval(RefreshMs);
    connect(timer, &QTimer::timeout, this, &HmiChannelSelectWidget::slotCycle);
    timer->start();
    // Queued: the editor comes after the list box has finished with the
    // touch that chose it.
    connect(listBox(), &HmiListBox::itemClicked, this, &HmiChannelSelectWidget::channelSelected,
            Qt::QueuedConnection);
    if (HmiMainWindow2 *window = mainWindow()) {
        connect(window, &HmiMainWindow2::keyCycle, listBox(), &HmiListBox::slotKeyCycle);
        connect(window, &HmiMainWindow2::keyCycle, headerWidget(), &HmiHeaderWidget::slotKeyCycle);
    }
    // Fills the list soon after opening instead of a full period later. It runs from the event
    // loop, so a caller that goes straight on to setProgram() has the program in place by then.
    QTimer::singleShot(FirstRefreshMs, this, &HmiChannelSelectWidget::slotCycle);
}

HmiChannelSelectWidget::~HmiChannelSelectWidget()
{
    delete d;
}

void HmiChannelSelectWidget::setProgram(int program, int channelOffset, int channelCount)
{
    d->program = program;
    setTitle(QStringLiteral("%1 %2").arg(tr("Programm")).arg(program));
    const QString name = hmiProgramText(program, 0);
    // A negative offset asks for a lookup: the table holds one channel count per program, and the
    // counts of the programs before this one add up to its offset. With counts 2, 3, 1 and program
    // 3 the offset is 2 + 3 = 5 and the count 1. If the read falls short, the offset stays
    // negative and channelSelected() opens no segment editor.
    if (channelOffset < 0 && program >= 1 && program <= HmiProgramMap::Programs) {
        // Only a whole answer replaces what the caller passed.
        HmiModbusData table = hmiReadProgramRegisters(HmiProgramMap::ProgramTable, program);
        if (table.size() == 2 * program) {
            int offset = 0;
            // A negative count is no channels: it moves no offset back.
            for (int p = 1; p < program; ++p)
                offset += qMax(0, table.getShort());
            channelOffset = offset;
            channelCount = table.getShort();
        }
    }
    d->channelCount = channelCount;
    d->channelOffset = channelOffset;
    infoWidget()->setText(QStringLiteral("%1 '%2'").arg(tr("Auswahl"), name));
}

int HmiChannelSelectWidget::program() const { return d->program; }
int HmiChannelSelectWidget::channelOffset() const { return d->channelOffset; }
int HmiChannelSelectWidget::channelCount() const { return d->channelCount; }
HmiHeaderEditWidget *HmiChannelSelectWidget::headerEditor() const { return d->headerEditor; }
HmiSegmentEditWidget *HmiChannelSelectWidget::segmentEditor() const { return d->segmentEditor; }
QStringList HmiChannelSelectWidget::entryTexts() const { return d->entries; }

void HmiChannelSelectWidget::slotCycle()
{
    HmiClient *client = HmiClient::instance();
    if (hasOpenChild() || !client || !client->isConnected())
        return;
    HmiListBox *list = listBox();
    // The row is saved before clear() and restored after the refill, otherwise each refresh would
    // lose the user's place in the list.
    list->saveCurrentRow();
    list->clear();
    d->entries.clear();
    // List and entry texts are filled together, so entryTexts() keeps the order of the rows.
    const auto add = [&](const QString &text, int value) {
        list->addItem(text, value, 1);
        d->entries.append(text);
    };
    add(tr("Kopfdaten"), 0);
    if (d->channelCount == 1) {
        add(tr("Segmentdaten"), 1);
    } else {
        // A program has at most as many channels as the device: a damaged
        // count asks for no more names than that each second.
        const int channels = qMin(d->channelCount, HmiProgramMap::Channels);
        for (int c = 1; c <= channels; ++c) {
            QString text = QStringLiteral("%1 %2").arg(tr("Segmentdaten")).arg(c);
            const QString name = hmiProgramText(d->program, c);
            // A text that is just the default "Kanal" and number says nothing new; only a
            // different name is added, on a second line after a tab. With a count of 0 or less the
            // loop adds nothing and the header entry stands alone.
            if (name != QStringLiteral("%1 %2").arg(tr("Kanal")).arg(c))
                text += QStringLiteral("\n\t") + name;
            add(text, c);
        }
    }
    list->restoreCurrentRow(true);
}

void HmiChannelSelectWidget::channelSelected(QVariant value)
{
    bool ok = false;
    const int channel = value.toInt(&ok);
    // The click arrives queued, so setProgram() may have changed the count since the row was made;
    // the value is checked against the present one.
    if (!value.isValid() || !ok || channel < 0 || channel > d->channelCount)
        return;
    if (channel == 0) {
        auto *editor = new HmiHeaderEditWidget(this);
        d->headerEditor = editor;
        editor->setBackButtonVisible(true);
        editor->setProgram(d->program);
        editor->show();
        return;
    }
    // Without the program's place among all channels there is no segment
    // block to show.
    if (d->channelOffset < 0)
        return;
    auto *editor = new HmiSegmentEditWidget(this);
    d->segmentEditor = editor;
    editor->setBackButtonVisible(true);
    editor->setPrevButtonVisible(true);
    editor->setNextButtonVisible(true);
    // The third argument is the channel's index among all channels, counted from 0: with offset 5,
    // channel 2 of the program is index 5 + 2 - 1 = 6.
    editor->setChannel(d->program, channel, d->channelOffset + channel - 1, d->channelCount);
    editor->show();
}

} // namespace HmiLib2
