/*
 * Shows the header fields of one program as a list and lets each be changed through a pad.
 * setProgram starts a repeating refresh; slotCycle then reads the header block from the device and
 * rebuilds both the list and the value map. A tap looks its field up in that map and opens a pad,
 * whose answer is written to the device and followed by another refresh. The field type links
 * these steps: it is the list item's data, the map key and the pad's ident.
 */
#include "hmiheadereditwidget.h"

#include "hmiclient.h"
#include "hmienumpad.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hminumpad.h"
#include "hmiprogramdata.h"
#include "prog3names.h"

#include <QTimer>

namespace HmiLib2 {

namespace {
constexpr int RefreshMs = 1000;
// Delay of the single refreshes after setProgram and after an entry. They run from the event loop,
// once the calling slot has returned.
constexpr int SoonMs = 10;
} // namespace

class HmiHeaderEditWidget::Private
{
public:
    // 0 is no program: HmiProgramHeader::read accepts numbers from 1 and gives a header without
    // the valid mark for it.
    int program = 0;
    // Field type to the value last read and to its byte in the header
    // block; both hold the listed fields only.
    QMap<int, QVariant> values;
    QMap<int, int> positions;
    QStringList rows;
};

HmiHeaderEditWidget::HmiHeaderEditWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setObjectName(QStringLiteral("hmiHeaderEditWidget"));
    setTitle(tr("Programm-Editor"));
    setInfoVisible(true);
    connect(listBox(), &HmiListBox::itemClicked, this, &HmiHeaderEditWidget::slotItemClicked);
    // Without a main window the list still works by tapping; only the cycle key has no effect.
    if (HmiMainWindow2 *window = mainWindow()) {
        connect(window, &HmiMainWindow2::keyCycle, listBox(), &HmiListBox::slotKeyCycle);
        connect(window, &HmiMainWindow2::keyCycle, headerWidget(), &HmiHeaderWidget::slotKeyCycle);
    }
}

HmiHeaderEditWidget::~HmiHeaderEditWidget()
{
    delete d;
}

void HmiHeaderEditWidget::setProgram(int program)
{
    d->program = program;
    setTitle(QStringLiteral("%1 %2").arg(tr("Kopfdaten Programm ")).arg(program));
    // Both texts go into one arg call, so a program name that itself contains a place marker such
    // as %1 is shown as it is.
    infoWidget()->setText(QStringLiteral("%1 = '%2'").arg(tr("Name"), hmiProgramText(program, 0)));
    auto *timer = new QTimer(this);
    timer->setInterval(RefreshMs);
    connect(timer, &QTimer::timeout, this, &HmiHeaderEditWidget::slotCycle);
    timer->start();
    // Fills the list almost at once; the timer's first timeout comes only after a full second.
    QTimer::singleShot(SoonMs, this, &HmiHeaderEditWidget::slotCycle);
}

int HmiHeaderEditWidget::program() const { return d->program; }
QStringList HmiHeaderEditWidget::rowTexts() const { return d->rows; }
QMap<int, QVariant> HmiHeaderEditWidget::values() const { return d->values; }

void HmiHeaderEditWidget::slotCycle()
{
    using namespace HmiProgramField;
    HmiClient *client = HmiClient::instance();
    // Returning before anything is cleared keeps the last rows and values while a pad is open or
    // the connection is down.
    if (hasOpenChild() || !client || !client->isConnected())
        return;
    const HmiProgramHeader header = HmiProgramHeader::read(d->program);
    HmiListBox *list = listBox();
    // The row has to be saved before clear() and restored after the refill, or the selection would
    // be lost every second.
    list->saveCurrentRow();
    list->clear();
    d->rows.clear();
    d->values.clear();
    d->positions.clear();
    // After a failed read the list and the map stay empty, so a tap finds no field to edit.
    if (header.valid) {
        const auto add = [&](int type, const QString &value) {
            const QString text = QStringLiteral("%1\n\t%2").arg(Prog3Names::fieldName(type), value);
            list->addItem(text, type, 1);
            d->rows.append(text);
            // The map keeps the number, not the row text, because the pads are preset with it.
            d->values.insert(type, int(header.field(type)));
            d->positions.insert(type, 2 * HmiProgramHeader::offset(type));
        };
        const auto addEnum = [&](int type) { add(type, Prog3Names::enumText(type, int(header.field(type)))); };
        add(Cycles, QString::number(header.cycles));
        addEnum(EndAction);
        // Only end action 3 uses a follow-up program. With any other the field is missing from the
        // map too, so slotAccepted would not write it.
        if (header.endAction == 3) {
            const int follow = header.followProgram;
            const QString name = follow > 0 ? hmiProgramText(follow, 0, QStringLiteral("---")) : QStringLiteral("---");
            add(FollowProgram, QStringLiteral("%1: %2").arg(follow).arg(name));
        }
        for (int type : {SyncMode, ResetMode, SearchMode, RestartMode})
            addEnum(type);
        add(RestartTime, secondsToText(header.restartTime));
    }
    list->restoreCurrentRow(true);
}

void HmiHeaderEditWidget::slotItemClicked(QVariant item)
{
    using namespace HmiProgramField;
    const int type = item.toInt();
    if (!d->values.contains(type))
        return;
    const QVariant value = d->values.value(type);
    HmiBaseWidget *pad = nullptr;
    if (type == FollowProgram) {
        auto *choice = new HmiEnumPad(this);
        // Entry 0 stands for no follow-up program and is offered even if the table below cannot be
        // read.
        choice->addItem(QStringLiteral("---"), 0);
        HmiModbusData table = hmiReadProgramRegisters(HmiProgramMap::ProgramTable, HmiProgramMap::Programs);
        if (table.size() == 2 * HmiProgramMap::Programs) {
            for (int p = 1; p <= HmiProgramMap::Programs; ++p) {
                // getShort steps to the next register, so it must run exactly once per program to
                // keep p in step. Registers 1, 0, 1 offer programs 1 and 3.
                if (table.getShort() > 0)
                    choice->addItem(QStringLiteral("%1: %2").arg(p).arg(hmiProgramText(p, 0)), p);
            }
        }
        choice->setValue(type, value);
        pad = choice;
    } else if (type == SyncMode || type == ResetMode || type == SearchMode || type == RestartMode
               || type == EndAction) {
        auto *choice = new HmiEnumPad(this);
        choice->addItems(Prog3Names::enumTexts(type));
        choice->setValue(type, value);
        pad = choice;
    } else {
        auto *number = new HmiNumPad(this);
        // Of the listed fields only the cycles and the restart time get here.
        const Limits range = limits(type);
        number->setLimits(int(range.minimum), int(range.maximum), false);
        number->setValue(type, value.toInt(), type == RestartTime ? HmiNumPad::Time : HmiNumPad::Number);
        pad = number;
    }
    // Every pad answers by accepted(ident, value).
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(slotAccepted(QVariant, QVariant)));
    pad->setTitle(Prog3Names::fieldName(type));
    pad->show();
}

void HmiHeaderEditWidget::slotAccepted(QVariant ident, QVariant value)
{
    // Only a listed field is written; whether the device took it shows at
    // the refresh that follows.
    if (d->values.contains(ident.toInt()))
        HmiProgramHeader::write(d->program, ident.toInt(), value.toDouble());
    QTimer::singleShot(SoonMs, this, &HmiHeaderEditWidget::slotCycle);
}

} // namespace HmiLib2
