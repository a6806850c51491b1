/*
 * Guides the operator through a pH sensor calibration that the block itself controls. In each
 * cycle slotScreenCycle reads the block's display number, lock, request and page, switches the
 * page and fills in the one on view. The block asks for a number through the mailbox KeyComm:
 * takeRequest clears it and a pad opens, then padDone writes the value followed by an answer code,
 * or nummPadRejected reports the cancel. The buttons write signals and do not turn pages
 * themselves, apart from the settings button, which emits callParameterPage. A second mailbox,
 * KeyDateComm, handles storing the calibration date, from which the reminder on page 0 is counted.
 */
#include "hmiautoscreenqm71_1.h"

#include "hmiautoscreenqm71_1private.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"

namespace HmiLib2 {

namespace {

constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr int Centre = Qt::AlignCenter;

// The block's values, by the positions in its descriptor lists.
const QString KeyTemp = QStringLiteral("i1f");
const QString KeyTempInput = QStringLiteral("p0e");
const QString KeyCalFunction = QStringLiteral("p2e");
const QString KeyBufferSet = QStringLiteral("p3e");
const QString KeyCalType = QStringLiteral("p4e");
const QString KeyBuffer1 = QStringLiteral("p5e");
const QString KeyBuffer2 = QStringLiteral("p6e");
const QString KeyInterval = QStringLiteral("p10s");
const QString KeyDate = QStringLiteral("p21s");
const QString KeyCase = QStringLiteral("s0s");
const QString KeyDisplay = QStringLiteral("s2s");
const QString KeyEnter = QStringLiteral("s3s");
const QString KeyExit = QStringLiteral("s4s");
const QString KeyStart = QStringLiteral("s5s");
const QString KeyLock = QStringLiteral("s6s");
const QString KeyPage = QStringLiteral("s8s");
const QString KeyTime = QStringLiteral("s9s");
const QString KeyVoltage = QStringLiteral("s10f");
const QString KeySlope = QStringLiteral("s11f");
const QString KeyZeroPoint = QStringLiteral("s12f");
const QString KeyCalSlope = QStringLiteral("s13f");
const QString KeyCalZeroPoint = QStringLiteral("s14f");
const QString KeyTempMan = QStringLiteral("s15f");
const QString KeyComm = QStringLiteral("s16s");
const QString KeyBufferMan = QStringLiteral("s17f");
const QString KeyDateComm = QStringLiteral("s18s");

// Registered by setInstance in exactly this order, which is not the numerical one: p12f stands
// before p11f and s5s before s4s. The keys p13f to p20s are used by buffersPage without a name of
// their own.
const char *const Keys[] = {"i1f",  "p12f", "p11f", "p3e",  "p5e",  "p6e",  "p2e",  "p0e",  "p1f",  "p13f",
                            "p14f", "p15f", "p16f", "p17f", "p18f", "p19s", "p20s", "p21s", "p4e",  "p7e",
                            "p10s", "s0s",  "s2s",  "s3s",  "s5s",  "s4s",  "s6s",  "s8s",  "s9s",  "s10f",
                            "s11f", "s12f", "s13f", "s14f", "s15f", "s16s", "s17f", "s18s"};

// Mailbox values: the block's requests and the screen's answers.
enum Comm {
    // Written by takeRequest to clear the mailbox once a request has been taken.
    CommNone = 0,
    CommSlope = 1,
    CommZeroPoint = 2,
    CommTemp1 = 3,
    CommTemp2 = 4,
    CommBuffer = 5,
    // The values 6 to 10 are answers written by the screen; 1 to 5 and 11 to 13 are requests from
    // the block.
    CommSlopeDone = 6,
    CommZeroPointDone = 7,
    CommTempDone = 8,
    CommBufferDone = 9,
    CommCancelled = 10,
    // Temperature requests that name the buffer, where CommTemp1 and CommTemp2 only count it. All
    // five open the same pad under different titles.
    CommTempPh4 = 11,
    CommTempPh7 = 12,
    CommTempPh10 = 13,
};

// Indexed by the block's display number, 0 to 26, so a text may be reworded but not moved. The
// macro only marks the texts for translation; displayTexte translates them when they are shown.
// The page methods also test single numbers, such as 8 and 9 for the running measurements and 19
// to 24 for doubtful results.
const char *const StatusTexts[] = {
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Kalibrierung fehlt \n Bitte ausführen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Nächste Kalibrierung in:\n"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Kalibrierung abgebrochen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Parametrierung Falsch \n Zwei gleiche Puffer gewählt"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Signal unstabil\n Manuelles Fortsetzen mit ENTER"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Kalibriertemperatur für gewählten \n Puffer zu klein/hoch"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Temperatur nicht konstant\n Fortsetzen mit ENTER"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Kalibierung gestartet"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Spannung wird ermittelt\n "),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Temperatur wird ermittelt \n "),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Kalibierung erfolgreich"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 1. PH4-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 1. PH7-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 1. PH10-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 2. PH4-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 2. PH7-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 2. PH10-Puffer eintauchen\n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 1. Puffer eintauchen \n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Sensor in 2. Puffer eintauchen \n und mit ENTER bestätigen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messung unsicher \n Abweichung  > pH1.0"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messung unsicher \n Abweichung  > 10mV/pH"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messung unsicher \n Abweichung in Steilheit und Nullpunkt"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messkette unbrauchbar \n Abweichung > pH2.0"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messkette unbrauchbar \n Abweichung >  30mV/pH"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Messkette unbrauchbar \n Abweichung in Steilheit und Nullpunkt"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Unbekannter Fehler \nMit ENTER zurücksetzen"),
    QT_TRANSLATE_NOOP("HmiLib2::HmiAutoScreenQM71_1", "Keine Verbindung am\nEingang 'mAmp' erkannt."),
};
constexpr int StatusTextCount = int(sizeof(StatusTexts) / sizeof(StatusTexts[0]));

const QString NoDate = QStringLiteral("_ _._ _._ _");

// One hook for all screens of this class; null means that the system's date is used.
HmiAutoScreenQM71_1::Clock clockHook = nullptr;

// A row's text for an enumeration value; a value the row does not list
// shows its placeholder.
QString entry(const QStringList &row, int value, const QString &placeholder)
{
    // Item 0 of a row is its caption, so a value of 0 gets the placeholder too.
    return value >= 1 && value < row.size() ? row.at(value) : placeholder;
}

} // namespace

// Builds all six pages once: 0 for overview and start, 1 for the running calibration, 2 for its
// result, and 3 to 5 for information. The cycle later changes only texts, colours and visibility.
HmiAutoScreenQM71_1::HmiAutoScreenQM71_1(QWidget *parent)
    : HmiAutoScreen(parent)
    , d(new HmiAutoScreenQM71_1Private)
{
    setObjectName(QStringLiteral("HmiAutoScreenQM71_1 from DLL"));
    createPages(6);
    // Pages change only through the block's setPage.
    headerWidget()->setPrevButtonVisible(false);
    headerWidget()->setNextButtonVisible(false);

    // In these lists item 0 is the caption and the others are indexed by the parameter's value.
    // The texts end in a line break because page0InfoBox joins six of them into one label; the
    // second buffer comes last and needs none.
    d->tempInput = QStringList{tr("Temperaturmessung\n"), tr("Sensor\n"), tr("Manuell\n")};
    d->calFunction = QStringList{tr("Kalibrierart\n"), tr("Kalibrierung\n"), tr("Dateneingabe\n")};
    d->calType = QStringList{tr("1/ 2 Punkt Kalibrierung\n"), tr("1 Punkt\n"), tr("2 Punkt\n")};
    d->bufferSet = QStringList{tr("Puffersatz\n"), tr("Quelb Group\n"), tr("WTW\n"),      tr("Schott\n"),
                               tr("Ingold\n"),     tr("DIN19266\n"),    tr("Puffereingabe\n")};
    d->buffer1 = QStringList{tr("Puffer 1\n"), tr("pH4\n"), tr("pH7\n"), tr("pH10\n")};
    d->buffer2 = QStringList{tr("Puffer 2"), tr("pH4"), tr("pH7"), tr("pH10")};
    d->rowNone = tr("-\n");
    // Placeholder for the sixth row, without the line break that would add an empty seventh.
    d->lastRowNone = tr("-");

    const QColor text = d->textColor;
    const QColor title = d->titleColor;

    QWidget *main = page(0);
    d->startButton = d->button(main, QRect(215, 125, 100, 30), d->buttonFont, tr("Kalibrierung"), "startButton");
    d->settingsButton = d->button(main, QRect(110, 125, 100, 30), d->buttonFont, tr("Einstellung"), "settingsButton");
    d->infoButton = d->button(main, QRect(5, 125, 100, 30), d->buttonFont, tr("Info"), "infoButton");
    // Captions, colons and values are three separate labels laid side by side. Their rows line up
    // only while each holds six rows in the same order, so a new parameter needs a row in all
    // three.
    d->settingsCaptions = d->label(main, QRect(10, 5, 305, 110), d->smallFont, Left, 0, text, QString(), "settingsCaptions");
    d->settingsValues = d->label(main, QRect(170, 25, 144, 85), d->smallBoldFont, Left, 2, text, QString(), "settingsValues");
    d->label(main, QRect(5, 4, 310, 20), d->smallBoldFont, Centre, 0, title, tr("Kalibriervoreinstellungen"), "title0");
    d->label(main, QRect(155, 25, 5, 85), d->smallFont, Centre, 0, text, QStringLiteral(":\n:\n:\n:\n:\n:"));
    for (int y : {115, 22, 165})
        d->separator(main, y);
    d->status0 = d->label(main, QRect(0, 167, 320, 43), d->statusFont, Centre, 2, text, QString(), "status0");

    QWidget *run = page(1);
    d->title1 = d->label(run, QRect(5, 4, 310, 20), d->smallBoldFont, Centre, 0, title, QString(), "title1");
    d->voltage = d->label(run, QRect(0, 25, 320, 34), d->valueFont, Right, 5, text, QString(), "voltage");
    d->temperature = d->label(run, QRect(0, 63, 320, 34), d->valueFont, Right, 5, text, QString(), "temperature");
    d->label(run, QRect(11, 25, 148, 34), d->captionFont, Left, 2, text, tr(" Spannung\t\t\t:"));
    d->label(run, QRect(11, 63, 148, 34), d->captionFont, Left, 2, text, tr(" Temperatur\t:"));
    d->cancel1 = d->button(run, QRect(215, 125, 100, 30), d->buttonFont, tr("Abbrechen"), "cancel1");
    // ENTER and the two accept buttons share one rectangle; page1 shows exactly one of them at a
    // time.
    d->enterButton = d->button(run, QRect(110, 125, 100, 30), d->buttonFont, tr("ENTER"), "enterButton");
    d->acceptVoltage = d->button(run, QRect(110, 125, 100, 30), d->smallFont, tr("Spannung\nübernehmen"), "acceptVoltage");
    d->acceptTemperature = d->button(run, QRect(110, 125, 100, 30), d->smallFont, tr("Temperatur\nübernehmen"),
                                     "acceptTemperature");
    // Hidden until page1 finds a voltage or temperature measurement running.
    d->acceptVoltage->setVisible(false);
    d->acceptTemperature->setVisible(false);
    for (int y : {22, 100, 165})
        d->separator(run, y);
    d->status1 = d->label(run, QRect(0, 167, 320, 43), d->statusFont, Centre, 2, text, QString(), "status1");

    QWidget *result = page(2);
    d->title2 = d->label(result, QRect(5, 4, 310, 20), d->smallBoldFont, Centre, 0, title, QString(), "title2");
    d->slope = d->label(result, QRect(0, 25, 320, 34), d->valueFont, Right, 2, text, QString(), "slope");
    d->label(result, QRect(11, 25, 148, 34), d->captionFont, Left, 2, text, tr(" Steilheit   :"));
    d->zeroPoint = d->label(result, QRect(0, 63, 320, 34), d->valueFont, Right, 2, text, QString(), "zeroPoint");
    d->label(result, QRect(11, 63, 148, 34), d->captionFont, Left, 2, text, tr(" Nullpunkt :"));
    d->acceptValues = d->button(result, QRect(110, 125, 100, 30), d->smallFont, tr("Werte\nübernehmen"), "acceptValues");
    d->cancel2 = d->button(result, QRect(215, 125, 100, 30), d->buttonFont, tr("Abbrechen"), "cancel2");
    for (int y : {22, 100, 165})
        d->separator(result, y);
    d->status2 = d->label(result, QRect(0, 167, 320, 43), d->statusFont, Centre, 2, text, QString(), "status2");

    const QString titles[3] = {tr("Infobildschirmseite 1"), tr("Infobildschirmseite 2"), tr("Infobildschirmseite 3")};
    // Page 3 shows the values in use and the dates, pages 4 and 5 one buffer each. That is why the
    // buffer labels are indexed by info - 1.
    for (int info = 0; info < 3; ++info) {
        QWidget *p = page(3 + info);
        d->label(p, QRect(-1, 4, 322, 20), d->smallBoldFont, Centre, 0, title, titles[info]);
        if (info == 0) {
            d->label(p, QRect(10, 25, 305, 60), d->captionFont, Left, 0, text, tr("Steilheit:\nNullpunkt:"));
            d->inUse = d->label(p, QRect(150, 25, 164, 60), d->valueFont, Right, 0, text, QString(), "inUse");
            d->label(p, QRect(10, 85, 305, 50), d->dateCaptionFont, Left, 0, text,
                     tr("Zuletzt Kalibriert am:\nNächste Kalibrierung:"));
            d->dates = d->label(p, QRect(200, 85, 100, 50), d->dateFont, Right, 0, text, QString(), "dates");
        } else {
            d->label(p, QRect(10, 25, 305, 130), d->captionFont, Left, 0, text,
                     tr("\nPufferwert\nPuffertemp.\nPufferspannung\nEinschwingzeit"));
            d->label(p, QRect(10, 30, 305, 20), d->valueFont, Left, 0, text, info == 1 ? tr("Puffer 1") : tr("Puffer 2"));
            d->label(p, QRect(170, 52, 3, 100), d->captionFont, Centre, 0, text, QStringLiteral(":\n:\n:\n:"));
            d->bufferValues[info - 1] = d->label(p, QRect(174, 25, 95, 130), d->valueFont, Right, 2, text, QString(),
                                                 info == 1 ? "buffer1Values" : "buffer2Values");
            d->label(p, QRect(272, 25, 50, 130), d->valueFont, Left, 1, text, tr("\npH\n°C\nmV\nsek."));
        }
        static const char *const backNames[3] = {"back3", "back4", "back5"};
        d->back[info] = d->button(p, QRect(5, 170, 100, 30), d->buttonFont, tr("Zurück"), backNames[info]);
        // The last information page has no next button, so next holds only two.
        if (info < 2)
            d->next[info] = d->button(p, QRect(215, 170, 100, 30), d->buttonFont, tr("Weiter"),
                                      info == 0 ? "next3" : "next4");
        for (int y : {22, 160})
            d->separator(p, y);
    }

    // Queued, so a slot runs from the event loop after the button has finished handling its
    // release. The slots are passed as SLOT strings, which is why connect is used in its string
    // form.
    const auto queued = [this](HmiPictureButton *button, const char *slot) {
        connect(button, SIGNAL(buttonReleased(QString)), this, slot, Qt::QueuedConnection);
    };
    queued(d->startButton, SLOT(slotStartButtonReleased(QString)));
    queued(d->settingsButton, SLOT(slotEinstellButtonClicked(QString)));
    queued(d->infoButton, SLOT(slotInfoButtonReleased(QString)));
    // All four confirm the present step with the same signal; the block knows which step it is in.
    for (HmiPictureButton *button : {d->enterButton, d->acceptVoltage, d->acceptTemperature, d->acceptValues})
        queued(button, SLOT(slotEnterButtonP1Released(QString)));
    queued(d->cancel1, SLOT(slotBackP1Clicked(QString)));
    queued(d->cancel2, SLOT(slotBackP1Clicked(QString)));
    queued(d->back[0], SLOT(slotbackButtonP3Released(QString)));
    queued(d->next[0], SLOT(slotEnterButtonP3Released(QString)));
    queued(d->back[1], SLOT(slotbackButtonP4Released(QString)));
    queued(d->next[1], SLOT(slotEnterButtonP4Released(QString)));
    queued(d->back[2], SLOT(slotbackButtonP5Released(QString)));
}

HmiAutoScreenQM71_1::~HmiAutoScreenQM71_1()
{
    delete d;
}

void HmiAutoScreenQM71_1::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    // Emptied first, so that a further call builds the list again from its first entry.
    clearCommEntries();
    for (const char *key : Keys)
        addCommEntry(QLatin1String(key));
}

// Packs a date into 16 bits: day in bits 0 to 4, month in bits 5 to 8, years since 2000 in bits 9
// to 15. 15 March 2024 gives 15 + 3 * 32 + 24 * 512 = 12399. An invalid date gives 0, which
// ladeDatumAusPar reads as no date stored.
qint16 HmiAutoScreenQM71_1::packDate(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // The remainder is taken twice so that years before 2000 do not turn negative: 1999 gives 127.
    // The year repeats after 128 years.
    const int year = ((date.year() - 2000) % 128 + 128) % 128;
    // From 2064 on the year reaches the top bit and the result is negative; readers must go back
    // to quint16 before they unpack it.
    return qint16(quint16(date.day() | date.month() << 5 | year << 9));
}

QDate HmiAutoScreenQM71_1::unpackDate(quint16 packed)
{
    // Takes 12399 apart again into year 24, month 3 and day 15. Bits that form no real date give
    // an invalid QDate.
    return QDate(2000 + (packed >> 9), (packed >> 5) & 0x0f, packed & 0x1f);
}

void HmiAutoScreenQM71_1::setClock(Clock clock)
{
    // Passing null brings back the system's date.
    clockHook = clock;
}

QDate HmiAutoScreenQM71_1::today()
{
    return clockHook ? clockHook() : QDate::currentDate();
}

short HmiAutoScreenQM71_1::shortValue(const QString &key) const
{
    return short(value(key).toInt());
}

float HmiAutoScreenQM71_1::floatValue(const QString &key) const
{
    return value(key).toFloat();
}

// Reads the signals once at the start, so every step of a cycle works with the same values. What
// the cycle writes, such as the answer to the date request, therefore reaches the page methods in
// a later cycle at the earliest.
void HmiAutoScreenQM71_1::slotScreenCycle()
{
    const short displayNr = shortValue(KeyDisplay);
    const short lock = shortValue(KeyLock);
    const short caseNr = shortValue(KeyCase);
    const short comm = shortValue(KeyComm);
    const short dateComm = shortValue(KeyDateComm);
    const short interval = shortValue(KeyInterval);
    const short pageNr = shortValue(KeyPage);
    // Once the mailbox shows something other than the request last taken, that request is
    // forgotten. The block can then ask for the same thing again and is answered anew.
    if (comm != d->answeredRequest)
        d->answeredRequest = -1;

    // A page number outside the existing pages is ignored and the present page stays. The switch
    // below goes by currentPage, so a newly opened page is filled in the same cycle.
    if (pageNr >= 0 && pageNr < pageCount() && pageNr != currentPage())
        setCurrentPage(pageNr);
    // 1 asks the screen to store today's date, and 2 reports that a date is there. The date is
    // written before the answer, so that the block does not see the answer without the date.
    if (dateComm == 1) {
        speichereDatumInPar();
        writeValue(KeyDateComm, 2);
    }
    HmiHeaderWidget *header = headerWidget();
    switch (currentPage()) {
    case 0:
        // Only page 0 can be left with the header's back button; the other pages hide it and have
        // buttons of their own.
        header->setBackButtonVisible(true);
        buttonSperre(lock, 0);
        page0(displayNr, comm, interval);
        ladeDatumAusPar(interval);
        page0InfoBox();
        break;
    case 1:
        header->setBackButtonVisible(false);
        buttonSperre(lock, 1);
        page1(displayNr, caseNr, comm);
        break;
    case 2:
        header->setBackButtonVisible(false);
        buttonSperre(lock, 2);
        page2(displayNr);
        break;
    case 3:
        header->setBackButtonVisible(false);
        page3(interval, dateComm);
        break;
    case 4:
        header->setBackButtonVisible(false);
        page4();
        break;
    case 5:
        header->setBackButtonVisible(false);
        page5();
        break;
    default:
        break;
    }
}

QString HmiAutoScreenQM71_1::displayTexte(short displayNr)
{
    // The block sets no other numbers; anything else shows no text.
    if (displayNr < 0 || displayNr >= StatusTextCount)
        return QString();
    return tr(StatusTexts[displayNr]);
}

void HmiAutoScreenQM71_1::page0(short displayNr, short hmi_komunikation, short intervall)
{
    // Number 1 is the only one whose text is worked out, since it counts the days to the next
    // calibration.
    d->status0->setText(displayNr == 1 ? reminderText(intervall) : displayTexte(displayNr));
    // With number 25 the start button resets the block's error.
    d->startButton->setText(displayNr == 25 ? tr("ENTER") : tr("Kalibrierung"));
    // takeRequest stands second in the condition because it clears the mailbox; it must run only
    // for a request that this page answers.
    if (hmi_komunikation == CommSlope && takeRequest(hmi_komunikation))
        case2NummPadSteilheit();
    else if (hmi_komunikation == CommZeroPoint && takeRequest(hmi_komunikation))
        case2NummPadNullpunkt();
}

// With an interval of 30 days, the day of calibration gives 30, the day before the due date gives
// 1 with the singular word, and the due date itself gives 0, which counts as expired. A clock set
// one day before the last calibration gives 31, more than the interval, and is reported as a wrong
// date.
QString HmiAutoScreenQM71_1::reminderText(short intervall) const
{
    const QString next = tr(StatusTexts[1]);
    // The page is updated before the first load: nothing to count from yet.
    if (!d->loaded)
        return next;
    const QDate now = today();
    const short days = short(now.daysTo(d->nextCalibration));
    // Must come before the test for expiry: with an interval of 0 the next calibration equals the
    // last one, and every calibration would be shown as expired.
    if (intervall == 0)
        return tr("Zuletzt Kalibriert am:\n") + d->lastCalibration.toString(QStringLiteral("dd.MM.yyyy"));
    if (days <= 0)
        return tr("Kalibrierintervall abgelaufen \n Bitte neu Kalibrieren");
    if (days == 1)
        return next + d->locale.toString(1) + tr(" Tag");
    if (days <= intervall)
        return next + d->locale.toString(days) + tr(" Tagen");
    // The next calibration lies further ahead than the interval: the clock is wrong.
    return tr("Falsches Datum erkannt: ") + now.toString(QStringLiteral("dd.MM.yy")) +
           tr("\n Zuletzt Kalibriert wurde am: ") + d->lastCalibration.toString(QStringLiteral("dd.MM.yy"));
}

// Shows the running calibration: status, matching button, title and the two measured values. It
// ends by opening a pad if the block has asked for a temperature or a buffer value.
void HmiAutoScreenQM71_1::page1(short displayNr, short chaseNr, short hmi_komunikation)
{
    QString status = displayTexte(displayNr);
    const bool voltageRun = displayNr == 8;
    const bool temperatureRun = displayNr == 9;
    if (voltageRun || temperatureRun) {
        // The signal counts tenths of a second. 754 gives 75 seconds and adds " 01:15" to the
        // status text.
        const short seconds = short(shortValue(KeyTime) / 10);
        const short m = short((seconds % 3600) / 60);
        const short s = short(seconds % 60);
        status += QStringLiteral(" 0") + QString::number(m) + (s <= 9 ? QStringLiteral(":0") : QStringLiteral(":")) +
                  QString::number(s);
    }
    d->status1->setText(status);
    d->acceptVoltage->setVisible(voltageRun);
    d->acceptTemperature->setVisible(temperatureRun);
    // Takes its place again as soon as neither measurement runs.
    d->enterButton->setVisible(!voltageRun && !temperatureRun);

    // Numbers not listed here keep the title that is already set. While the voltage is measured
    // (8), the title of the preceding step, such as the pH4 one of number 11, therefore stays.
    if (displayNr == 11 || displayNr == 14 || hmi_komunikation == CommTempPh4)
        d->title1->setText(tr("Kalibriervorgang Puffer pH4"));
    else if (displayNr == 12 || displayNr == 15 || hmi_komunikation == CommTempPh7)
        d->title1->setText(tr("Kalibriervorgang Puffer pH7"));
    else if (displayNr == 13 || displayNr == 16 || hmi_komunikation == CommTempPh10)
        d->title1->setText(tr("Kalibriervorgang Puffer pH10"));
    else if (displayNr == 17 || hmi_komunikation == CommTemp1)
        d->title1->setText(tr("Kalibriervorgang 1. Puffer"));
    else if (displayNr == 18 || hmi_komunikation == CommTemp2)
        d->title1->setText(tr("Kalibriervorgang 2. Puffer"));
    else if (displayNr == 2 || displayNr == 7 || displayNr == 10)
        d->title1->setText(tr("Kalibriervoreinstellungen"));

    d->voltage->setText(d->fixed(floatValue(KeyVoltage)) + QStringLiteral("  mV "));
    // A temperature entered by hand (cases 4 and 5) stands for the measured one.
    const float temperature = chaseNr == 4 || chaseNr == 5 ? floatValue(KeyTempMan) : floatValue(KeyTemp);
    d->temperature->setText(d->fixed(temperature) + tr("   °C "));

    QString padTitle;
    // Only a request for a temperature gets past this switch. The request for a buffer value opens
    // its own pad and returns, and every other mailbox value, including the screen's own answers,
    // returns at once.
    switch (hmi_komunikation) {
    case CommTemp1:
        padTitle = tr("Erste Puffer Temp. in °C:");
        break;
    case CommTemp2:
        padTitle = tr("Zweite Puffer Temp. in °C:");
        break;
    case CommTempPh4:
        padTitle = tr("PH4-Puffer Temp. in °C:");
        break;
    case CommTempPh7:
        padTitle = tr("PH7-Puffer Temp. in °C:");
        break;
    case CommTempPh10:
        padTitle = tr("PH10-Puffer Temp. in °C:");
        break;
    case CommBuffer:
        if (takeRequest(hmi_komunikation))
            nummPadPuffer(floatValue(KeyTempMan));
        return;
    default:
        return;
    }
    // Refuses a request that was already taken, so no second pad opens while the old value is
    // still being read back.
    if (takeRequest(hmi_komunikation))
        nummPadTemp(padTitle);
}

void HmiAutoScreenQM71_1::page2(short displayNr)
{
    d->status2->setText(displayTexte(displayNr));
    d->slope->setText(d->fixed(floatValue(KeyCalSlope)) + QStringLiteral(" mV/pH "));
    d->zeroPoint->setText(d->fixed(floatValue(KeyCalZeroPoint)) + QStringLiteral("       pH "));
    // Warnings 19 to 21 and errors 22 to 24: zero point, slope, or both off.
    const bool warning = displayNr >= 19 && displayNr <= 21;
    const bool error = displayNr >= 22 && displayNr <= 24;
    // Folds both groups into one: 19 and 22 give 0, 20 and 23 give 1, 21 and 24 give 2. Without a
    // message it is -1 and both values keep the normal colour.
    const int kind = warning || error ? (displayNr - 19) % 3 : -1;
    const QColor red(Qt::red);
    // Set in every cycle, so the red of an earlier message goes away with its number.
    d->slope->setTextColor(kind == 1 || kind == 2 ? red : d->textColor);
    d->zeroPoint->setTextColor(kind == 0 || kind == 2 ? red : d->textColor);
    d->title2->setText(warning ? tr("Warnungmeldung") : error ? tr("Fehlermeldung") : tr("Kalibriervoreinstellungen"));
}

void HmiAutoScreenQM71_1::page3(short intervall, short datum_komunikation)
{
    d->inUse->setText(d->fixed(floatValue(KeySlope)) + QStringLiteral(" mV/pH\n") + d->fixed(floatValue(KeyZeroPoint)) +
                      QStringLiteral("\t\t\t\t\t\t\tpH"));
    const QString format = QStringLiteral("dd.MM.yy");
    // Dates are shown only while the mailbox holds 2. With an interval of 0 there is no next
    // calibration, so its row gets the placeholder.
    if (datum_komunikation == 2 && intervall != 0)
        d->dates->setText(d->lastCalibration.toString(format) + QLatin1Char('\n') + d->nextCalibration.toString(format));
    else if (datum_komunikation == 2)
        d->dates->setText(d->lastCalibration.toString(format) + QLatin1Char('\n') + NoDate);
    else
        d->dates->setText(NoDate + QLatin1Char('\n') + NoDate);
}

// Fills the page of buffer 0 or 1, for which bufferValues has one label each.
void HmiAutoScreenQM71_1::buffersPage(int buffer)
{
    // In the order of the rows on the page: buffer value, temperature, voltage, settling time. The
    // keys are not in numerical order, as the temperature (p17f) comes before the voltage (p15f).
    static const char *const keys[2][4] = {{"p13f", "p17f", "p15f", "p19s"}, {"p14f", "p18f", "p16f", "p20s"}};
    const char *const *k = keys[buffer];
    const QString nl = QStringLiteral("\n");
    // The leading line break skips the row in which the page shows the buffer's name.
    d->bufferValues[buffer]->setText(nl + d->fixed(floatValue(QLatin1String(k[0]))) + nl +
                                     d->fixed(floatValue(QLatin1String(k[1]))) + nl +
                                     d->fixed(floatValue(QLatin1String(k[2]))) + nl +
                                     d->locale.toString(double(shortValue(QLatin1String(k[3]))), 'g', 6) +
                                     QStringLiteral("\t\t\t\t\t"));
}

void HmiAutoScreenQM71_1::page4()
{
    buffersPage(0);
}

void HmiAutoScreenQM71_1::page5()
{
    buffersPage(1);
}

// Makes sure that a request opens one pad only. The block's value is a copy that can lag behind
// the write, so the request may still be read after it was cleared; answeredRequest remembers it
// until slotScreenCycle sees another value.
bool HmiAutoScreenQM71_1::takeRequest(short request)
{
    // Answered already: the mirror still shows it.
    if (request == d->answeredRequest)
        return false;
    d->answeredRequest = request;
    writeValue(KeyComm, CommNone);
    return true;
}

// Opens a pad on the key's present value. The key itself serves as the ident and comes back with
// the accepted value, so padDone knows where to write. The slot given as done only adds the right
// answer code, while a cancel takes the same way for every pad.
void HmiAutoScreenQM71_1::openPad(const QString &key, float low, float high, const QString &title, const char *done)
{
    auto *pad = new HmiNumPad(this);
    pad->setLimits(QVariant(low), QVariant(high), false);
    pad->setValue(key, QVariant(floatValue(key)), HmiNumPad::Number);
    pad->setTitle(title);
    pad->setVisible(true);
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, done);
    connect(pad, SIGNAL(rejected(QVariant)), this, SLOT(nummPadRejected()));
}

void HmiAutoScreenQM71_1::padDone(const QVariant &ident, const QVariant &value, int answer)
{
    // The value goes first and the answer second; in the other order the block could act on the
    // answer while it still holds the old value.
    writeValue(ident.toString(), QVariant(value.toFloat()));
    writeValue(KeyComm, answer);
}

void HmiAutoScreenQM71_1::case2NummPadSteilheit()
{
    // Accepts -90 to -30 mV/pH; the slope is entered as a negative number.
    openPad(KeyCalSlope, -90.0f, -30.0f, tr("Steilheit in mV/pH:"), SLOT(case2NummPadDoneSteiheit(QVariant, QVariant)));
}

void HmiAutoScreenQM71_1::case2NummPadNullpunkt()
{
    openPad(KeyCalZeroPoint, 5.0f, 9.0f, tr("Nullpunkt in pH:"), SLOT(case2NummPadDoneNullpunkt(QVariant, QVariant)));
}

void HmiAutoScreenQM71_1::case2NummPadDoneSteiheit(QVariant ident, QVariant value)
{
    padDone(ident, value, CommSlopeDone);
}

void HmiAutoScreenQM71_1::case2NummPadDoneNullpunkt(QVariant ident, QVariant value)
{
    padDone(ident, value, CommZeroPointDone);
}

// Serves all five temperature requests; only the title differs, so the answer is the same code for
// each.
void HmiAutoScreenQM71_1::nummPadTemp(QString text)
{
    openPad(KeyTempMan, -50.0f, 200.0f, text, SLOT(nummPadDoneTemp(QVariant, QVariant)));
}

void HmiAutoScreenQM71_1::nummPadDoneTemp(QVariant ident, QVariant value)
{
    padDone(ident, value, CommTempDone);
}

void HmiAutoScreenQM71_1::nummPadPuffer(float temp)
{
    // Accepts -1 to 15 pH, one unit beyond the usual scale of 0 to 14 at either end.
    openPad(KeyBufferMan, -1.0f, 15.0f, tr("Puffer-Wert [pH] bei ") + d->fixed(temp) + QStringLiteral("°C"),
            SLOT(nummPadDonePuffer(QVariant, QVariant)));
}

void HmiAutoScreenQM71_1::nummPadDonePuffer(QVariant ident, QVariant value)
{
    padDone(ident, value, CommBufferDone);
}

void HmiAutoScreenQM71_1::nummPadRejected()
{
    // One code for every pad. It has to be written, because the request has already been cleared
    // and the block would otherwise get no answer.
    writeValue(KeyComm, CommCancelled);
}

void HmiAutoScreenQM71_1::slotEnterButtonP3Released(QString)
{
    // Only asks for the page; slotScreenCycle turns to it when the value is read back. The other
    // page buttons work the same way.
    writeValue(KeyPage, 4);
}

void HmiAutoScreenQM71_1::slotEnterButtonP4Released(QString)
{
    writeValue(KeyPage, 5);
}

void HmiAutoScreenQM71_1::slotbackButtonP4Released(QString)
{
    writeValue(KeyPage, 3);
}

void HmiAutoScreenQM71_1::slotbackButtonP5Released(QString)
{
    writeValue(KeyPage, 4);
}

void HmiAutoScreenQM71_1::slotStartButtonReleased(QString)
{
    // The lock is read at the moment of the press. The button is only coloured by buttonSperre, so
    // this test is what holds a start back.
    if (shortValue(KeyLock) == 0)
        writeValue(KeyStart, 1);
}

void HmiAutoScreenQM71_1::slotInfoButtonReleased(QString)
{
    writeValue(KeyPage, 3);
}

void HmiAutoScreenQM71_1::slotEnterButtonP1Released(QString)
{
    // The same lock applies to ENTER and to the three accept buttons.
    if (shortValue(KeyLock) == 0)
        writeValue(KeyEnter, 1);
}

void HmiAutoScreenQM71_1::slotBackP1Clicked(QString)
{
    // Cancelling stays possible while the block locks the other buttons.
    writeValue(KeyExit, 1);
}

void HmiAutoScreenQM71_1::slotbackButtonP3Released(QString)
{
    writeValue(KeyPage, 0);
}

void HmiAutoScreenQM71_1::slotEinstellButtonClicked(QString)
{
    emit callParameterPage();
}

void HmiAutoScreenQM71_1::speichereDatumInPar()
{
    // Stored as a signed number, in which dates from 2064 on are negative.
    writeValue(KeyDate, int(packDate(today())));
}

void HmiAutoScreenQM71_1::ladeDatumAusPar(short intervall)
{
    // Back to unsigned before unpacking; otherwise the sign of a late date would spoil the year.
    const quint16 packed = quint16(value(KeyDate).toInt());
    // Without a stored date the dates kept so far stay, and the date mailbox is left alone.
    if (packed == 0)
        return;
    d->lastCalibration = unpackDate(packed);
    // An interval of 0 makes both dates equal; reminderText and page3 treat that case separately.
    d->nextCalibration = d->lastCalibration.addDays(intervall);
    d->loaded = true;
    // Reports that a date is there, also after the screen has been opened again, so that page 3
    // shows the dates.
    writeValue(KeyDateComm, 2);
}

// Shows the calibration settings as six rows. Each branch below must join exactly six, or the
// values slip against their captions.
void HmiAutoScreenQM71_1::page0InfoBox()
{
    const int bufferSet = value(KeyBufferSet).toInt();
    const int buffer1 = value(KeyBuffer1).toInt();
    const int buffer2 = value(KeyBuffer2).toInt();
    const int tempInput = value(KeyTempInput).toInt();
    const int calFunction = value(KeyCalFunction).toInt();
    const int calType = value(KeyCalType).toInt();

    d->settingsCaptions->setText(QStringLiteral("\n") + d->tempInput.at(0) + d->calFunction.at(0) + d->calType.at(0) +
                                 d->bufferSet.at(0) + d->buffer1.at(0) + d->buffer2.at(0));

    // The rows of a data entry and of buffers entered by hand that do not
    // apply show placeholders; so does a value a row does not list.
    const QString none = d->rowNone;
    const QString tempText = entry(d->tempInput, tempInput, none);
    const QString functionText = entry(d->calFunction, calFunction, none);
    const QString typeText = entry(d->calType, calType, none);

    QString values;
    // The first match decides. Data entry (2) needs no calibration settings, so four rows are
    // placeholders. Buffers entered by hand (set 6) leave out both buffer rows, and a one-point
    // calibration leaves out only the second.
    if (calFunction == 2)
        values = tempText + d->calFunction.at(2) + none + none + none + d->lastRowNone;
    else if (bufferSet == 6)
        values = tempText + functionText + typeText + d->bufferSet.at(6) + none + d->lastRowNone;
    else if (calType == 1)
        values = tempText + functionText + d->calType.at(1) + entry(d->bufferSet, bufferSet, none) +
                 entry(d->buffer1, buffer1, none) + d->lastRowNone;
    else
        values = tempText + functionText + typeText + entry(d->bufferSet, bufferSet, none) +
                 entry(d->buffer1, buffer1, none) + entry(d->buffer2, buffer2, d->lastRowNone);
    d->settingsValues->setText(values);
    d->settingsValues->setIndent(2);
}

// Greys the one button of the page that the lock holds back. This changes the colour only; the
// slots test the lock themselves. Pages other than 0 to 2 have no such button and nothing happens.
void HmiAutoScreenQM71_1::buttonSperre(short buttonSperre, short page)
{
    HmiPictureButton *button = page == 0 ? d->startButton
                               : page == 1 ? d->enterButton
                               : page == 2 ? d->acceptValues
                                           : nullptr;
    if (button)
        button->setTextColor(buttonSperre == 1 ? QColor(Qt::gray) : d->textColor);
}

} // namespace HmiLib2
