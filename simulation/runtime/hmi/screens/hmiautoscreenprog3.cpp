/*
 * Shows one channel of a program generator and sends it the operator's commands. Two sources feed
 * the page: the block's registered signals, and the program data read directly by register and
 * text number, whose change counter tells update when to read the program table again. update
 * keeps program, channel, state and lock word, and the click slots work from these kept values.
 * Run, stop and reset are written as lasting levels, while continue, preset and search go through
 * startCommand, which raises a signal that a later update lowers.
 */
#include "hmiautoscreenprog3.h"

#include "hmiconfig.h"
#include "hmifont.h"
#include "hmilabel.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmiprogramdata.h"
#include "hmiprogramselectwidget.h"
#include "hmirequests.h"

#include <QStringList>
#include <QtEndian>

#include <cmath>

namespace HmiLib2 {

namespace {

// Positions in the block's list of internal signals (and Dp, parameter 0).
const QString ResetRequest = QStringLiteral("s0s");
const QString RunRequest = QStringLiteral("s1s");
const QString PresetTimeCommand = QStringLiteral("s2s");
const QString PresetSegmentCommand = QStringLiteral("s3s");
const QString SearchCommand = QStringLiteral("s4s");
const QString ContinueCommand = QStringLiteral("s6s");
const QString Tracks = QStringLiteral("s14s");
const QString SegmentCount = QStringLiteral("s15s");
const QString State = QStringLiteral("s16s");
const QString CurrentProgram = QStringLiteral("s18s");
const QString ProgramSelection = QStringLiteral("s19s");
const QString SegmentNumber = QStringLiteral("s20s");
const QString LockWord = QStringLiteral("s28s");
const QString Channel = QStringLiteral("s29s");
const QString ProgramNet = QStringLiteral("s30f");
const QString SegmentNet = QStringLiteral("s31f");
const QString ProgramRest = QStringLiteral("s32f");
const QString SegmentRest = QStringLiteral("s33f");
const QString ProcessValue = QStringLiteral("s34f");
const QString Setpoint = QStringLiteral("s35f");
const QString PresetTime = QStringLiteral("s37f");
const QString PresetSegment = QStringLiteral("s38f");
const QString Decimals = QStringLiteral("p0e");

// The lock word: the block's channel count in bits 0..3, the rest set
// while the matching input is wired.
constexpr int ChannelBits = 0x000f;
constexpr int ProgramWired = 0x0040;
constexpr int ContinueWired = 0x0200;
// Two bits together, 0x2000 and 0x0100; either one disables the button. The other masks of two
// bits work the same way.
constexpr int PresetTimeLocks = 0x2100;
constexpr int PresetSegmentLocks = 0x1080;
constexpr int SearchLocks = 0x0800;
constexpr int StatusLocks = 0xc000;

// Only the states the code decides by are named. The numbers are positions in StateIdents, where,
// for example, 9 is the text of the end state.
enum StateIndex { Reset = 0, Wait = 3, Stop = 4, Hold = 5, Run = 6 };
// Item values of the status pad, apart from the state numbers: 3 is the state Wait above, but the
// choice Continue here.
enum StatusChoice { ChooseReset = 0, ChooseContinue = 3, ChooseStop = 4, ChooseRun = 6 };

// Everything a command pulse raises; the countdown lowers them together.
constexpr int CommandUpdates = 2;
// 31,536,000 seconds, which fits an int.
constexpr int MaxPresetSeconds = 365 * 86400;
constexpr int TimeEntry = 3;
// Identifies the entry given to a pad; the accepting slots ignore an answer that carries another
// item.
constexpr int PadItem = 1;
constexpr int YesNo = 0;
constexpr int Yes = 1;

// Indexed by the state number, so the order is fixed.
const char *const StateIdents[] = {"txtProgStateReset",    "txtProg3StatePreset",  "txtProg3StateSearch",
                                   "txtProg3StateWait",    "txtProgStateStop",     "txtProg3StateHold",
                                   "txtProgStateRun",      "txtProg3StateSyncSeg", "txtProg3StateSyncEnd",
                                   "txtProgStateEnd",      "txtProg3StatePowerOnWait"};

// One register read alone: its value, false unless exactly it came back.
bool readOneRegister(int address, int &value)
{
    // One register is two bytes, so any other size means a failed or wrong answer, and value is
    // left as it was.
    const HmiModbusData answer = hmiReadProgramRegisters(address, 1);
    if (answer.size() != 2)
        return false;
    // Read as signed: 0xffff becomes -1, not 65535.
    value = qint16(answer.getShort());
    return true;
}

// Text `index` of the program, empty when the device gives none.
QString programText(int program, int index)
{
    QString text;
    hmiReadProg3Text(0, program, index, text);
    return text;
}

} // namespace

class HmiAutoScreenProg3::Private
{
public:
    ProgramTable table;
    // Change counter as last read; update compares the new reading with it.
    int lastCounter = 0;
    // Set when the counter moved while the screen was open, and cleared once the program pad has
    // been opened.
    bool programDataChanged = false;
    int program = 0;
    int channel = 0;
    int stateIndex = 0;
    int lockWord = 0;
    // Updates left until the command signals are lowered; 0 means that no command is pending.
    int countdown = 0;
    QStringList stateTexts;
    HmiLabel *channelLine = nullptr;
    HmiPictureButton *presetTime = nullptr;
    HmiPictureButton *presetSegment = nullptr;
    HmiPictureButton *search = nullptr;
    HmiPictureButton *editor = nullptr;
};

// Builds three lists that share one index. Channel counts 2, 0, 3 for programs 1 to 3, with 0 for
// the rest, give numbers {0, 1, 3}, channelCounts {0, 2, 3}, channelBases {0, 0, 2} and
// programCount 2. Program 2 does not exist and takes up no channels.
HmiAutoScreenProg3::ProgramTable HmiAutoScreenProg3::ProgramTable::decode(const QByteArray &registers)
{
    ProgramTable table;
    // A short or empty answer leaves only entry 0, so no part of a table is ever used.
    if (registers.size() != 2 * HmiProgramMap::Programs)
        return table;
    int base = 0;
    for (int i = 1; i <= HmiProgramMap::Programs; ++i) {
        const int count = qFromBigEndian<qint16>(registers.constData() + 2 * (i - 1));
        // Zero and negative counts both mean that the program does not exist.
        if (count <= 0)
            continue;
        table.channelBases << base;
        table.numbers << i;
        table.channelCounts << count;
        base += count;
        ++table.programCount;
    }
    return table;
}

int HmiAutoScreenProg3::ProgramTable::position(int program) const
{
    // Program 0 is found at position 0, the entry for no program, so callers must rule it out
    // before they use the position.
    return numbers.indexOf(program);
}

HmiAutoScreenProg3::HmiAutoScreenProg3(QWidget *parent)
    : HmiProgramScreen(parent, [] {
        // Built in a lambda because the base class needs the finished layout before this
        // constructor's body runs.
        Layout layout;
        layout.indicators = 8;
        layout.indicatorX = 168;
        layout.segmentLineWidth = 160;
        layout.qtGrayLines = true;
        layout.pages = 2;
        return layout;
    }())
    , d(new Private)
{
    const Page &page = programPage();
    // Over the segment line's lowest rows, under everything made after it.
    d->channelLine = addTextLabel(QRect(0, 122, 130, 23), Qt::AlignLeft, tr("Kanal 0"));
    d->channelLine->setObjectName(QStringLiteral("channelLine"));
    d->channelLine->stackUnder(page.statusBox);

    const HmiFont boxFont(QStringLiteral("DejaVu Sans"), 14, -1, false);
    // Makes one button of the second page. this->page is written out because the local reference
    // page hides the method.
    auto button = [&](int y, const char *ident, const char *name) {
        auto *b = new HmiPictureButton(this->page(1));
        b->setGeometry(60, y, 200, 32);
        b->setText(labelText(QLatin1String(ident)));
        b->setFont(boxFont);
        b->setTextColor(HmiConfig::instance()->StandardText);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // Four buttons, 45 pixels apart: y is 20, 65, 110 and 155.
    d->presetTime = button(20, "txtProg3PresetTime", "presetTimeButton");
    d->presetSegment = button(65, "txtProg3PresetSegment", "presetSegmentButton");
    d->search = button(110, "txtProg3Search", "searchButton");
    d->editor = button(155, "txtProg3CurveDesigner", "editorButton");
    connect(d->presetTime, &QPushButton::clicked, this, &HmiAutoScreenProg3::slotPresetTimeClicked);
    connect(d->presetSegment, &QPushButton::clicked, this, &HmiAutoScreenProg3::slotPresetSegmentClicked);
    connect(d->search, &QPushButton::clicked, this, &HmiAutoScreenProg3::slotSearchClicked);
    connect(d->editor, &QPushButton::clicked, this, &HmiAutoScreenProg3::slotEditorClicked);

    for (const char *ident : StateIdents)
        d->stateTexts << labelText(QLatin1String(ident));
    connect(page.programBox, &HmiLabel::clicked, this, &HmiAutoScreenProg3::slotProgramClicked);
    connect(page.statusBox, &HmiLabel::clicked, this, &HmiAutoScreenProg3::slotStatusClicked);
}

HmiAutoScreenProg3::~HmiAutoScreenProg3()
{
    delete d;
}

const HmiAutoScreenProg3::ProgramTable &HmiAutoScreenProg3::programTable() const
{
    return d->table;
}

void HmiAutoScreenProg3::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    // The 22 entries make 30 registers: one for each of the 13 "s" signals and for p0e, two for
    // each of the eight "f" signals. ResetRequest is written only and has no entry.
    clearCommEntries();
    // The order lays out the HMI area: 30 registers.
    for (const QString &key :
         {RunRequest, Tracks, CurrentProgram, ProgramSelection, SegmentNumber, State, SegmentCount, ProgramNet,
          SegmentNet, ProgramRest, SegmentRest, Setpoint, ProcessValue, Decimals, LockWord, ContinueCommand, Channel,
          PresetTimeCommand, PresetSegmentCommand, PresetTime, PresetSegment, SearchCommand})
        addCommEntry(key);
    readProgramTable();
    // Sets the mark for later comparisons, so that the first update does not take the counter's
    // present value for a change.
    d->lastCounter = hmiReadProgramRegisters(HmiProgramMap::ChangeCounter, 1).getShort();
    d->programDataChanged = false;
    update();
}

void HmiAutoScreenProg3::slotScreenCycle()
{
    if (cycleDue())
        update();
}

void HmiAutoScreenProg3::readProgramTable()
{
    d->table = ProgramTable::decode(hmiReadProgramRegisters(HmiProgramMap::ProgramTable, HmiProgramMap::Programs).data());
}

// Needs a position that is a valid index, so callers test it first. The channel is the one kept by
// the last update.
bool HmiAutoScreenProg3::readSegmentTextIndex(int position, int segment, int &textIndex) const
{
    // Channels count from 1 and are numbered through all programs: channel 1 of a program whose
    // base is 2 gives g = 2, channel 3 gives g = 4.
    const int g = d->table.channelBases.at(position) + d->channel - 1;
    return readOneRegister(HmiProgramMap::segmentRegister(g, segment) + HmiProgramMap::NameIndexOffset, textIndex);
}

// Reads the program data again if needed, paints the values, then works out what the operator may
// do. The order matters: the position comes from the refreshed table, and the segment name needs
// the channel set just before it.
void HmiAutoScreenProg3::update()
{
    const Page &page = programPage();
    // A counter that cannot be read is 0: a set that had changed is read again.
    const int counter = hmiReadProgramRegisters(HmiProgramMap::ChangeCounter, 1).getShort();
    if (counter != d->lastCounter) {
        readProgramTable();
        d->programDataChanged = true;
    }
    d->lastCounter = counter;

    showTimes(ProgramNet, ProgramRest, SegmentNet, SegmentRest);
    showValues(floatValue(ProcessValue), floatValue(Setpoint), intValue(Decimals));
    // The low eight bits, one for each of the eight indicators of the layout.
    showTracks(intValue(Tracks) & 0xff);

    d->program = intValue(CurrentProgram);
    // Program 0 would be found at entry 0 of the table, so it is turned into -1 here.
    const int position = d->program >= 1 ? d->table.position(d->program) : -1;
    QString name = tr("---");
    if (d->program >= 1)
        hmiReadProg3Text(0, d->program, 0, name);
    page.programBox->setText(name);

    d->channel = intValue(Channel);
    QString channelText;
    int channels = 0;
    // The channel is named only for a program with at least two channels. Its text index is the
    // channel number, as index 0 holds the program's name. In all other cases the line is cleared.
    if (d->program >= 1 && readOneRegister(HmiProgramMap::programTableRegister(d->program), channels) &&
        channels >= 2 && d->channel != 0)
        channelText = programText(d->program, d->channel);
    d->channelLine->setText(channelText);

    QString segmentText;
    int textIndex = 0;
    const int segment = intValue(SegmentNumber);
    if (position >= 0 && readSegmentTextIndex(position, segment, textIndex))
        segmentText = QStringLiteral("%1 (%2/%3)")
                          .arg(programText(d->program, textIndex), QString::number(segment),
                               QString::number(intValue(SegmentCount)));
    page.segmentLine->setText(segmentText);

    // The cast lets a negative state show as negative, and the range test below then gives it an
    // empty text.
    d->stateIndex = qint16(wordValue(State));
    d->lockWord = wordValue(LockWord);
    const QString stateText =
        d->stateIndex >= 0 && d->stateIndex < d->stateTexts.size() ? d->stateTexts.at(d->stateIndex) : QString();
    page.programBox->setClickable((d->lockWord & ProgramWired) == 0 && d->stateIndex == Reset &&
                                  d->table.programCount > 0);
    page.statusBox->setClickable((d->lockWord & StatusLocks) == 0 && d->program != 0);
    page.statusBox->setText(stateText);

    // Presets and search need a selected program that has left Reset; each button's own lock bits
    // are tested in addition.
    const bool commands = d->program != 0 && d->stateIndex != Reset;
    d->presetTime->setEnabled(commands && (d->lockWord & PresetTimeLocks) == 0);
    d->presetSegment->setEnabled(commands && (d->lockWord & PresetSegmentLocks) == 0);
    d->search->setEnabled(commands && (d->lockWord & SearchLocks) == 0);

    // The command signals stay 1 until the second update after the last
    // command, then fall together.
    if (d->countdown > 0 && --d->countdown == 0) {
        // All four are lowered, whichever was raised, because they share one countdown.
        for (const QString &key : {ContinueCommand, PresetTimeCommand, PresetSegmentCommand, SearchCommand})
            writeValue(key, 0);
    }
}

void HmiAutoScreenProg3::startCommand(const QString &key, const QVariant &value)
{
    writeValue(key, value);
    // Starts at 2 again with each command: one sent while another is still raised keeps both
    // raised until the common countdown ends.
    d->countdown = CommandUpdates;
}

void HmiAutoScreenProg3::slotProgramClicked()
{
    if (!programPage().programBox->isClickable())
        return;
    // The pad's own read leaves the change counter to the update.
    readProgramTable();
    // Only programs with exactly as many channels as the block has are offered.
    const int channels = d->lockWord & ChannelBits;
    Choices choices;
    // The first number is 0, so this choice selects no program. It also stands for entry 0, which
    // is why the loop starts at 1.
    choices << qMakePair(QStringLiteral("----"), d->table.numbers.first());
    for (int i = 1; i < d->table.numbers.size(); ++i) {
        if (d->table.channelCounts.at(i) != channels)
            continue;
        const int program = d->table.numbers.at(i);
        choices << qMakePair(programText(program, 0), program);
    }
    int current = intValue(CurrentProgram);
    if (d->programDataChanged) {
        // The set changed under the screen: offer no program as current, once.
        current = 0;
        d->programDataChanged = false;
    }
    openChoicePad(QStringLiteral("txtProgSelectProgram"), choices, QVariant(current),
                  SLOT(slotProgramSelected(QVariant, QVariant)));
}

void HmiAutoScreenProg3::slotProgramSelected(QVariant ident, QVariant item)
{
    Q_UNUSED(ident)
    if (!item.isValid())
        return;
    // The selection has its own signal. The box shows CurrentProgram, so the new name appears only
    // when the block has taken the program over.
    writeValue(ProgramSelection, item.toInt());
}

void HmiAutoScreenProg3::slotStatusClicked()
{
    if (!programPage().statusBox->isClickable())
        return;
    // Fixed texts: the block's state names, in no display language.
    const QPair<QString, int> run(QStringLiteral("Run"), ChooseRun);
    const QPair<QString, int> stop(QStringLiteral("Stop"), ChooseStop);
    const QPair<QString, int> reset(QStringLiteral("Reset"), ChooseReset);
    const QPair<QString, int> resume(QStringLiteral("Continue"), ChooseContinue);
    Choices choices;
    // The choices leave out the state the block is already in. Continue belongs to Wait alone, and
    // only while its input is not wired.
    switch (d->stateIndex) {
    case Reset:
        choices << run << stop;
        break;
    case Wait:
        choices << reset;
        if ((d->lockWord & ContinueWired) == 0)
            choices << resume;
        break;
    case Stop:
        choices << run << reset;
        break;
    case Hold:
    case Run:
        choices << stop << reset;
        break;
    // Preset, search, synchronising, end and the numbers without a text can only be reset.
    default:
        choices << reset;
        break;
    }
    openChoicePad(QStringLiteral("txtProgState"), choices, QVariant(), SLOT(slotStatusSelected(QVariant, QVariant)));
}

void HmiAutoScreenProg3::slotStatusSelected(QVariant ident, QVariant result)
{
    Q_UNUSED(ident)
    if (!result.isValid())
        return;
    int run = 0;
    int reset = 0;
    switch (result.toInt()) {
    case ChooseRun:
        run = 1;
        break;
    case ChooseStop:
        break;
    case ChooseReset:
        reset = 1;
        break;
    case ChooseContinue:
        // A pulse that update lowers again. The run and reset levels stay as they are, hence the
        // early return.
        startCommand(ContinueCommand, 1);
        return;
    default:
        return;
    }
    // Both keep the level written: the block takes them as requests.
    writeValue(RunRequest, run);
    // Written for Run and Stop as well, which takes back the 1 of an earlier Reset.
    writeValue(ResetRequest, reset);
}

void HmiAutoScreenProg3::slotPresetTimeClicked()
{
    if (!d->presetTime->isEnabled())
        return;
    auto *pad = new HmiNumPad(this);
    pad->setLimits(0, MaxPresetSeconds, false);
    // Starts from the net time run so far, cut to whole seconds.
    pad->setValue(PadItem, int(floatValue(ProgramNet)), TimeEntry);
    pad->setTitle(labelText(QStringLiteral("txtProg3PresetTime")));
    pad->setVisible(true);
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(slotPresetTimeAccepted(QVariant, QVariant)));
}

void HmiAutoScreenProg3::slotPresetTimeAccepted(QVariant item, QVariant value)
{
    // An answer for another item or without a value changes nothing.
    if (item.toInt() != PadItem || !value.isValid())
        return;
    // The time is written before the command is raised, so that the block finds the new value when
    // it sees the command. It is rounded to whole seconds: 90.6 becomes 91.
    writeValue(PresetTime, int(std::lround(value.toDouble())));
    startCommand(PresetTimeCommand, 1);
}

void HmiAutoScreenProg3::slotPresetSegmentClicked()
{
    if (!d->presetSegment->isEnabled())
        return;
    const int current = intValue(SegmentNumber);
    const int count = intValue(SegmentCount);
    const int position = d->table.position(d->program);
    Choices choices;
    // Each named segment costs one register read and one text read while the pad is being filled.
    // If the name's index cannot be read, the bare number is offered, so the segment can still be
    // chosen.
    for (int i = 1; i <= count; ++i) {
        int textIndex = 0;
        if (position >= 0 && readSegmentTextIndex(position, i, textIndex))
            choices << qMakePair(QStringLiteral("%1: %2").arg(QString::number(i), programText(d->program, textIndex)),
                                 i);
        else
            choices << qMakePair(QString::number(i), i);
    }
    openChoicePad(QStringLiteral("txtProg3PresetSegment"), choices, QVariant(current),
                  SLOT(slotPresetSegmentSelected(QVariant, QVariant)), QVariant(PadItem));
}

void HmiAutoScreenProg3::slotPresetSegmentSelected(QVariant item, QVariant value)
{
    if (item.toInt() != PadItem || !value.isValid())
        return;
    // As with the time, the target goes first and the command after it.
    writeValue(PresetSegment, value.toInt());
    startCommand(PresetSegmentCommand, 1);
}

void HmiAutoScreenProg3::slotSearchClicked()
{
    if (!d->search->isEnabled())
        return;
    auto *box = new HmiMessageBox(this);
    box->setText(labelText(QStringLiteral("txtProg3StartSearch")));
    box->setMode(YesNo);
    // show does not wait for an answer; the search starts only when the result arrives in
    // slotSearchAccepted.
    connect(box, &HmiMessageBox::finished, this, &HmiAutoScreenProg3::slotSearchAccepted);
    box->show();
}

void HmiAutoScreenProg3::slotSearchAccepted(int result)
{
    // Any result but Yes leaves the search signal alone.
    if (result == Yes)
        startCommand(SearchCommand, 1);
}

void HmiAutoScreenProg3::slotEditorClicked()
{
    auto *editor = new HmiProgramSelectWidget(this);
    // The editor opens on the program kept by the last update. This button is not tied to the
    // state or to the lock word.
    editor->setProgramIndex(d->program);
    editor->show();
}

} // namespace HmiLib2
