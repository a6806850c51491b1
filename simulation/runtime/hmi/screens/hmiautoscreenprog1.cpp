/*
 * Shows a program controller's signals and turns two clickable boxes into writes to the block.
 * setInstance registers the signals and reads the size and first text number of the program list;
 * update then repaints from the registered values, at once and whenever slotScreenCycle finds a
 * cycle due. Each update also keeps the program and state index and decides which boxes accept a
 * click. A click opens a choice pad whose result comes back to a slot that writes the request; the
 * display changes only when the block's own signals do.
 */
#include "hmiautoscreenprog1.h"

#include "hmilabel.h"
#include "hmirequests.h"
#include "hmiformattext.h"

#include <QStringList>

namespace HmiLib2 {

namespace {

// Positions in the blocks' lists of internal signals (and Dp, parameter 0).
const QString ResetRequest = QStringLiteral("s0s");
const QString StartRequest = QStringLiteral("s1s");
const QString Tracks = QStringLiteral("s5s");
const QString ProgramNumber = QStringLiteral("s6s");
const QString SegmentNumber = QStringLiteral("s7s");
const QString State = QStringLiteral("s8s");
const QString SegmentCount = QStringLiteral("s9s");
const QString ProgramNet = QStringLiteral("s10f");
const QString SegmentNet = QStringLiteral("s11f");
const QString ProgramRest = QStringLiteral("s12f");
const QString SegmentRest = QStringLiteral("s13f");
const QString Setpoint = QStringLiteral("s14f");
const QString ProcessValue = QStringLiteral("s15f");
const QString Decimals = QStringLiteral("p0e");

// The state word: state in bits 0..2; reset, start and program-number
// inputs wired in bits 13, 14 and 15.
constexpr int StateMask = 7;
constexpr int ResetWired = 1 << 13;
constexpr int StartWired = 1 << 14;
constexpr int ProgramWired = 1 << 15;

// The numbers are positions in stateTexts and also the item values of the status pad, so the order
// of the idents in the constructor must follow them.
enum StateIndex { Reset = 0, Run = 1, Band = 2, End = 3, Stop = 4 };

} // namespace

class HmiAutoScreenProg1::Private
{
public:
    int programCount = 0;
    // Number of the text that names program 0; program n is named by text textBase + n, so with
    // base 1 program 3 has text 4.
    int textBase = 1;
    int program = 0;
    // Kept from the last update, so the pad offers the choices that fit the state on display.
    int stateIndex = 0;
    QString segmentFormat;
    QStringList stateTexts;
};

HmiAutoScreenProg1::HmiAutoScreenProg1(QWidget *parent)
    : HmiProgramScreen(parent, Layout())
    , d(new Private)
{
    d->segmentFormat = labelText(QStringLiteral("txtProgSegment")) + QStringLiteral(" %1/%2");
    for (const char *ident :
         {"txtProgStateReset", "txtProgStateRun", "txtProgStateBand", "txtProgStateEnd", "txtProgStateStop"})
        d->stateTexts << labelText(QLatin1String(ident));
    connect(programPage().programBox, &HmiLabel::clicked, this, &HmiAutoScreenProg1::slotProgramClicked);
    connect(programPage().statusBox, &HmiLabel::clicked, this, &HmiAutoScreenProg1::slotStatusClicked);
}

HmiAutoScreenProg1::~HmiAutoScreenProg1()
{
    delete d;
}

void HmiAutoScreenProg1::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    // The 13 entries make 19 registers: one for each of the six "s" signals and for p0e, two for
    // each of the six "f" signals. ResetRequest is not among them, as the screen writes it but
    // does not read it.
    clearCommEntries();
    // The order lays out the HMI area: 19 registers.
    for (const QString &key : {StartRequest, Tracks, ProgramNumber, SegmentNumber, State, SegmentCount, ProgramNet,
                               SegmentNet, ProgramRest, SegmentRest, Setpoint, ProcessValue, Decimals})
        addCommEntry(key);
    // Read once: a list changed later shows when the screen opens again.
    hmiReadProgramList(d->programCount, d->textBase);
    update();
}

void HmiAutoScreenProg1::slotScreenCycle()
{
    if (cycleDue())
        update();
}

void HmiAutoScreenProg1::update()
{
    const Page &page = programPage();
    showTimes(ProgramNet, ProgramRest, SegmentNet, SegmentRest);
    const int decimals = intValue(Decimals);
    page.segmentLine->setText(d->segmentFormat.arg(intValue(SegmentNumber)).arg(intValue(SegmentCount)));
    showValues(floatValue(ProcessValue), floatValue(Setpoint), decimals);
    showTracks(intValue(Tracks));
    d->program = intValue(ProgramNumber);
    // The name in the first text language, whatever the display's is.
    page.programBox->setText(d->programCount < 1 ? tr("---") : hmiText(0, d->textBase + d->program, 0));
    const int word = wordValue(State);
    d->stateIndex = word & StateMask;
    // Three bits can also give 5 to 7, for which there is no text; the box is then empty.
    const QString stateText = d->stateIndex < d->stateTexts.size() ? d->stateTexts.at(d->stateIndex) : QString();
    // A word of 0x8001 means state Run with the program input wired, and either one alone keeps
    // the program box from being clicked.
    page.programBox->setClickable((word & ProgramWired) == 0 && d->stateIndex == Reset && d->programCount > 0);
    page.statusBox->setClickable((word & (ResetWired | StartWired)) == 0 && d->program != 0);
    page.statusBox->setText(stateText);
}

void HmiAutoScreenProg1::slotProgramClicked()
{
    if (!programPage().programBox->isClickable())
        return;
    Choices choices;
    // The end is included, because program 0 is offered too: a count of 3 gives four choices, 0 to
    // 3.
    for (int i = 0; i <= d->programCount; ++i)
        choices << qMakePair(hmiText(0, d->textBase + i, 0), i);
    openChoicePad(QStringLiteral("txtProgSelectProgram"), choices, QVariant(intValue(ProgramNumber)),
                  SLOT(slotProgramSelected(QVariant, QVariant)));
}

void HmiAutoScreenProg1::slotStatusClicked()
{
    if (!programPage().statusBox->isClickable())
        return;
    // Fixed texts: the block's state names, in no display language.
    const QPair<QString, int> run(QStringLiteral("Run"), Run);
    const QPair<QString, int> stop(QStringLiteral("Stop"), Stop);
    const QPair<QString, int> reset(QStringLiteral("Reset"), Reset);
    Choices choices;
    switch (d->stateIndex) {
    case Run:
    case Band:
        choices << stop << reset;
        break;
    case End:
        choices << reset;
        break;
    case Stop:
        choices << run << reset;
        break;
    // Covers Reset and the state numbers without a text.
    default:
        choices << run << stop;
        break;
    }
    openChoicePad(QStringLiteral("txtProgState"), choices, QVariant(), SLOT(slotStatusSelected(QVariant, QVariant)));
}

void HmiAutoScreenProg1::slotProgramSelected(QVariant ident, QVariant item)
{
    Q_UNUSED(ident)
    if (!item.isValid())
        return;
    writeValue(ProgramNumber, item.toInt());
}

void HmiAutoScreenProg1::slotStatusSelected(QVariant ident, QVariant result)
{
    Q_UNUSED(ident)
    if (!result.isValid())
        return;
    int start = 0;
    int reset = 0;
    // Run gives start 1 and reset 0, Stop gives 0 and 0, Reset gives 0 and 1. An unknown item
    // writes nothing.
    switch (result.toInt()) {
    case Run:
        start = 1;
        break;
    case Stop:
        break;
    case Reset:
        reset = 1;
        break;
    default:
        return;
    }
    // Both keep the level written: the block takes them as requests.
    writeValue(StartRequest, start);
    // Written with every accepted choice, so that Run or Stop also takes back the 1 left by an
    // earlier Reset.
    writeValue(ResetRequest, reset);
}

} // namespace HmiLib2
