/*
 * Shows the programs that have channels and opens the channel editor for the one clicked. A timer
 * runs cycle(), which reads a change counter, ends an open editor when the counter moved, and then
 * rebuilds the list from hmiReadProgramCounts(). programSelected() works on the channel counts of
 * the last cycle, so list and counts are replaced together. Without a connection nothing is
 * touched and the old list stays.
 */
#include "hmiprogramselectwidget.h"

#include "hmichannelselectwidget.h"
#include "hmiclient.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmimodbusdata.h"
#include "hmiprogramcounts.h"
#include "hmirequests.h"

#include <QPointer>
#include <QTimer>

namespace HmiLib2 {

namespace {
constexpr int CounterRegister = 40950;
constexpr int RefreshMs = 1000;
constexpr int FirstRefreshMs = 10;
} // namespace

class HmiProgramSelectWidget::Private
{
public:
    // Turns null by itself when the editor is deleted, be it by cycle() or otherwise.
    QPointer<HmiChannelSelectWidget> editor;
    QList<int> channelCounts;
    QStringList entries;
    int changeCount = 0;
    bool counterSeen = false;
    bool firstRefresh = true;
    int programIndex = 0;
};

HmiProgramSelectWidget::HmiProgramSelectWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setObjectName(QStringLiteral("hmiProgramSelectWidget"));
    setTitle(tr("Programm-Editor"));
    setInfoVisible(true);
    infoWidget()->setText(tr("Programmauswahl"));
    connect(listBox(), &HmiListBox::itemClicked, this, &HmiProgramSelectWidget::programSelected);
    if (HmiMainWindow2 *window = mainWindow()) {
        connect(window, &HmiMainWindow2::keyCycle, listBox(), &HmiListBox::slotKeyCycle);
        connect(window, &HmiMainWindow2::keyCycle, headerWidget(), &HmiHeaderWidget::slotKeyCycle);
    }
    auto *timer = new QTimer(this);
    timer->setInterval(RefreshMs);
    connect(timer, &QTimer::timeout, this, &HmiProgramSelectWidget::cycle);
    timer->start();
    hmiWriteActiveScreen(0);
    // Runs from the event loop, so a setProgramIndex() call straight after construction still
    // comes before the first refresh.
    QTimer::singleShot(FirstRefreshMs, this, &HmiProgramSelectWidget::cycle);
}

HmiProgramSelectWidget::~HmiProgramSelectWidget()
{
    delete d;
}

void HmiProgramSelectWidget::setProgramIndex(int program)
{
    d->programIndex = program;
}

HmiChannelSelectWidget *HmiProgramSelectWidget::editor() const { return d->editor; }
QList<int> HmiProgramSelectWidget::channelCounts() const { return d->channelCounts; }
QStringList HmiProgramSelectWidget::entryTexts() const { return d->entries; }

void HmiProgramSelectWidget::cycle()
{
    HmiClient *client = HmiClient::instance();
    if (!client || !client->isConnected())
        return;
    HmiModbusData counter = client->readRegisters(CounterRegister, 1);
    // No answer is no change: an open editor stays.
    const bool answered = counter.size() == 2;
    const int count = answered ? counter.getShort() & 0xffff : d->changeCount;
    // The first counter read is the one later changes are measured against,
    // also when it comes after the first refresh.
    if (!d->counterSeen && answered) {
        // A first answer of 7 is stored as 7 and closes nothing; an 8 in the next cycle does.
        d->changeCount = count;
        d->counterSeen = true;
    }
    if (hasOpenChild() && count != d->changeCount) {
        // Program data changed under an open editor: the editor ends.
        const QList<HmiBaseWidget *> children = findChildren<HmiBaseWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (HmiBaseWidget *child : children) {
            child->close();
            child->deleteLater();
        }
    }
    d->changeCount = count;

    d->channelCounts.clear();
    HmiListBox *list = listBox();
    // The row must be saved while the old entries still exist; it is restored once the list is
    // filled again.
    list->saveCurrentRow();
    list->clear();
    d->entries.clear();
    d->channelCounts = hmiReadProgramCounts();
    for (int i = 1; i <= d->channelCounts.size(); ++i) {
        // Skipped programs leave no gap, so a row is not the program number; each entry carries
        // the number as its value.
        if (d->channelCounts.at(i - 1) <= 0)
            continue;
        const QString title = QStringLiteral("%1 %2").arg(tr("Programm")).arg(i);
        QString name;
        hmiReadProg3Text(0, i, 0, name);
        // A name equal to the default title is shown once; any other goes in quotes on a second
        // line, as 'abc' below Programm 3.
        const QString text = name == title ? title : QStringLiteral("%1\n\t'%2'").arg(title, name);
        list->addItem(text, i, 1);
        d->entries.append(text);
    }
    list->restoreCurrentRow(true);
    // The entries carry their program: the given program is chosen by value,
    // also when programs before it have no channels.
    if (d->firstRefresh && d->programIndex > 0) {
        // Comes after restoreCurrentRow(), so the wanted program wins over the restored row.
        list->setCurrentValue(d->programIndex);
        list->ensureCurrentVisible();
    }
    d->firstRefresh = false;
}

void HmiProgramSelectWidget::programSelected(QVariant value)
{
    bool ok = false;
    const int program = value.toInt(&ok);
    if (!value.isValid() || !ok || program < 1 || program > d->channelCounts.size())
        return;
    // The offset counts the channels of all programs before this one: with counts 2, 0, 3 program
    // 3 starts at offset 2.
    int offset = 0;
    // A negative count is no channels: it must not move the offset before 0.
    for (int i = 0; i < program - 1; ++i)
        offset += qMax(0, d->channelCounts.at(i));
    // As a direct child the editor is among the widgets that cycle() finds and closes after a
    // change.
    auto *editor = new HmiChannelSelectWidget(this);
    d->editor = editor;
    editor->setProgram(program, offset, d->channelCounts.at(program - 1));
    editor->setBackButtonVisible(true);
    editor->show();
}

} // namespace HmiLib2
