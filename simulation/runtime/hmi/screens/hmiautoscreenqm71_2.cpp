/*
 * Builds two calibration pages for a redox measuring block and keeps them in step with the block's
 * values. setInstance registers the values, and slotScreenCycle then reads them, follows the page
 * the block asks for and refreshes the labels of that page. Buttons send a request number through
 * CommKey and raise a veil over their page. The answer comes back through the same value in a
 * later cycle, where showAnswer lowers the veil or changes its message. Typed numbers go from the
 * number pad straight to the value whose key the pad was given.
 */
#include "hmiautoscreenqm71_2.h"

#include "hmifont.h"
#include "hmilabel.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"

#include <QtMath>

namespace HmiLib2 {

namespace {

// The block's values, by their places in QM71_2's descriptor lists.
const QString CurrentKey = QStringLiteral("i0f");
const QString CalibrationKey = QStringLiteral("p0e");
const QString TestSolutionKey = QStringLiteral("p1s");
const QString SavedOffsetKey = QStringLiteral("p2s");
const QString Concentration1Key = QStringLiteral("p3f");
const QString Voltage1Key = QStringLiteral("p4s");
const QString Concentration2Key = QStringLiteral("p5f");
const QString Voltage2Key = QStringLiteral("p6s");
// Carries the page number both ways: slotScreenCycle follows it, and the handlers of the previous
// and next buttons write it.
const QString PageKey = QStringLiteral("s0s");
const QString OffsetKey = QStringLiteral("s1s");
const QString VoltageKey = QStringLiteral("s2f");
const QString CommKey = QStringLiteral("s3s");

// hmiComm: requests of the screen, answers of the block.
enum Comm { Idle = 0, SaveOffset = 1, Done = 3, TakeValue1 = 6, TakeValue2 = 7, NoSignal = 8 };
// The block's calibration routines.
enum Calibration { OffsetCalibration = 1, TwoPointCalibration = 2 };

const QColor TextColour(9, 99, 153);
const QString Family = QStringLiteral("DejaVu Sans");

// The page owns the label. The white background is opaque and a later sibling lies above an
// earlier one, so where rectangles overlap the order of the calls decides what is seen.
HmiLabel *label(QWidget *page, const QRect &rect, const QFont &font, int alignment, int indent,
                const QString &text = QString())
{
    auto *label = new HmiLabel(page);
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setIndent(indent);
    label->setTextColor(TextColour);
    label->setBackgroundColor(Qt::white);
    label->setText(text);
    return label;
}

// A separator is a label without text whose grey background fills a rectangle one pixel wide or
// high.
HmiLabel *line(QWidget *page, const QRect &rect)
{
    auto *line = new HmiLabel(page);
    line->setGeometry(rect);
    line->setBackgroundColor(Qt::gray);
    return line;
}

// The object name is set from plain Latin-1 text and, unlike the caption, does not change with the
// language.
HmiPictureButton *button(QWidget *page, const QRect &rect, const QString &text, const char *name)
{
    auto *button = new HmiPictureButton(page);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    button->setFont(HmiFont(Family, 11));
    button->setText(text);
    button->setTextColor(TextColour);
    button->setPressedTextColor(TextColour);
    button->setBackgroundColor(Qt::white);
    button->setPressedBackgroundColor(Qt::gray);
    button->setFrameColor(Qt::black);
    return button;
}

// The dark veil over a page while a request runs, and the message on it.
void requestVeil(QWidget *page, const QString &text, HmiLabel *&shade, HmiLabel *&message)
{
    // The shade comes first and the message second, so that the message lies above the shade. Both
    // pointers are handed back by reference into the page's slots of m_shade and m_message.
    shade = new HmiLabel(page);
    shade->setObjectName(QStringLiteral("shade"));
    shade->setGeometry(0, 0, 320, 220);
    shade->setStyleSheet(QStringLiteral("background-color: rgba(55,55,55,80%);"));
    shade->setVisible(false);
    message = label(page, QRect(20, 60, 280, 60), HmiFont(Family, 16, QFont::Bold), Qt::AlignCenter, -1, text);
    message->setObjectName(QStringLiteral("message"));
    message->setFrameColor(Qt::black);
    message->setFrameWidth(1);
    message->setVisible(false);
}

// Two decimals, the half rounded up: what the block keeps of a percentage.
float twoDecimals(double value)
{
    // Adding 0.5 before floor moves an exact half upwards: 0.125 becomes 12.5, then 13, then 0.13.
    // Likewise 12.344 gives 12.34 and 12.346 gives 12.35. The division is done in double and only
    // its result is narrowed to float.
    return float(std::floor(value * 100.0 + 0.5) / 100.0);
}

} // namespace

HmiAutoScreenQM71_2::HmiAutoScreenQM71_2(QWidget *parent)
    : HmiAutoScreen(parent)
{
    setObjectName(QStringLiteral("HmiAutoScreenQM71_2 from DLL"));
    // The pages must exist before the two build methods run, because these fetch them with page(0)
    // and page(1).
    createPages(PageCount);
    setBackButtonVisible(true);
    buildOffsetPage();
    buildTwoPointPage();
    connect(this, &HmiBaseWidget::prevButtonClicked, this, &HmiAutoScreenQM71_2::slotHMIPrevButtonClicked);
    connect(this, &HmiBaseWidget::nextButtonClicked, this, &HmiAutoScreenQM71_2::slotHMINextButtonClicked);
}

HmiAutoScreenQM71_2::~HmiAutoScreenQM71_2() = default;

// Fills page 0 with three rows, the measured voltage, the test solution and the offset, and with
// the three buttons below them.
void HmiAutoScreenQM71_2::buildOffsetPage()
{
    QWidget *p = page(0);
    const HmiFont valueFont(Family, 16, QFont::Bold);
    const HmiFont captionFont(Family, 12);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    // The value labels span the whole width, from x -5 to 324, and so run under the captions. The
    // captions at x 11 to 158 are made afterwards to stay readable on top of them.
    m_voltage = label(p, QRect(-5, 12, 330, 34), valueFont, right, 5);
    m_voltage->setObjectName(QStringLiteral("voltage"));
    m_testSolution = label(p, QRect(-5, 53, 330, 34), valueFont, right, 5);
    m_testSolution->setObjectName(QStringLiteral("testSolution"));
    m_offset = label(p, QRect(-5, 94, 330, 34), valueFont, right, 5);
    m_offset->setObjectName(QStringLiteral("offset"));
    label(p, QRect(11, 12, 148, 34), captionFont, left, 2, tr("Aktueller Messwert:"));
    label(p, QRect(11, 53, 148, 34), captionFont, left, 2, tr("Angegebene\nRedox-Prüflösung:"));
    label(p, QRect(11, 94, 148, 34), captionFont, left, 2, tr("Ermittelter Offset:"));

    addButton(p, QRect(215, 155, 100, 40), tr("Offset\nSpeichern"), "btnSaveOffset",
              SLOT(slotSpeicherButtonClicked(QString)));
    addButton(p, QRect(110, 155, 100, 40), tr("Einstellung"), "btnSettings0", SLOT(slotEinstellButtonClicked(QString)));
    addButton(p, QRect(5, 155, 100, 40), tr("Prüflösung\nEingabe"), "btnTestSolution", SLOT(nummPadOffset(QString)));

    line(p, QRect(0, 46, 320, 1));
    line(p, QRect(0, 93, 320, 1));
    // Comes last so that the veil covers the labels, lines and buttons made before it.
    requestVeil(p, tr("Offset gesichert."), m_shade[0], m_message[0]);
}

// Fills page 1 with the live voltage on top and below it one column for each test solution,
// holding its taken voltage, its concentration and its buttons.
void HmiAutoScreenQM71_2::buildTwoPointPage()
{
    QWidget *p = page(1);
    const HmiFont valueFont(Family, 16, QFont::Bold);
    const HmiFont captionFont(Family, 12);
    const int centre = Qt::AlignCenter;
    m_voltageTwoPoint = label(p, QRect(0, 0, 310, 30), valueFont, Qt::AlignRight | Qt::AlignVCenter, 2);
    m_voltageTwoPoint->setObjectName(QStringLiteral("voltageTwoPoint"));
    label(p, QRect(5, 3, 155, 24), captionFont, Qt::AlignLeft | Qt::AlignVCenter, 2, tr("Aktueller Messwert:"));
    // An empty label as the white ground of both columns. It has to be made before the labels and
    // lines that lie on it, or it would cover them.
    label(p, QRect(-5, 35, 330, 80), captionFont, centre, -1);
    label(p, QRect(0, 35, 159, 20), captionFont, centre, -1, tr("Messlösung 1"));
    label(p, QRect(161, 35, 159, 20), captionFont, centre, -1, tr("Messlösung 2"));
    m_voltage1 = label(p, QRect(0, 58, 158, 24), valueFont, centre, -1);
    m_voltage1->setObjectName(QStringLiteral("voltage1"));
    m_voltage2 = label(p, QRect(162, 58, 160, 24), valueFont, centre, -1);
    m_voltage2->setObjectName(QStringLiteral("voltage2"));
    m_concentration1 = label(p, QRect(0, 80, 158, 24), valueFont, centre, -1);
    m_concentration1->setObjectName(QStringLiteral("concentration1"));
    m_concentration2 = label(p, QRect(162, 80, 160, 24), valueFont, centre, -1);
    m_concentration2->setObjectName(QStringLiteral("concentration2"));

    addButton(p, QRect(110, 165, 100, 40), tr("Einstellung"), "btnSettings1", SLOT(slotEinstellButtonClicked(QString)));
    addButton(p, QRect(5, 165, 100, 40), tr("Messwert 1\nÜbernehmen"), "btnTake1",
              SLOT(slotMesswertButton1Clicked(QString)));
    addButton(p, QRect(215, 165, 100, 40), tr("Messwert 2\nÜbernehmen"), "btnTake2",
              SLOT(slotMesswertButton2Clicked(QString)));
    addButton(p, QRect(5, 120, 100, 40), tr("Konzentration\n1 in %"), "btnPercent1", SLOT(nummPadProzent1(QString)));
    addButton(p, QRect(215, 120, 100, 40), tr("Konzentration\n2 in %"), "btnPercent2", SLOT(nummPadProzent2(QString)));

    // The lines follow the labels because the one at y 110 crosses the white ground, which reaches
    // from y 35 to 114.
    line(p, QRect(158, 30, 1, 80));
    line(p, QRect(2, 30, 316, 1));
    line(p, QRect(2, 110, 316, 1));
    requestVeil(p, tr("Messwert gesichert."), m_shade[1], m_message[1]);
}

// The slot arrives as the text made by SLOT(), so it is looked up by name at run time. A misspelt
// signature compiles, and the button then does nothing but leave a warning from Qt.
void HmiAutoScreenQM71_2::addButton(QWidget *page, const QRect &rect, const QString &text, const char *name,
                                    const char *slot)
{
    // Queued: the slot may open a pad, which must not start inside the
    // button's own release.
    connect(button(page, rect, text, name), SIGNAL(buttonReleased(QString)), this, slot, Qt::QueuedConnection);
}

// Drops the entries registered before and registers the block's twelve values anew, so a repeated
// call does not pile them up. A value that slotScreenCycle is to read belongs in this list.
void HmiAutoScreenQM71_2::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    clearCommEntries();
    for (const QString &key : {CurrentKey, CalibrationKey, TestSolutionKey, PageKey, OffsetKey, VoltageKey, CommKey,
                               SavedOffsetKey, Concentration1Key, Voltage1Key, Concentration2Key, Voltage2Key})
        addCommEntry(key);
}

// Runs once per display cycle: it first follows the block's page, then refreshes only the page
// that is now showing, and passes the block's answer to that page's veil.
void HmiAutoScreenQM71_2::slotScreenCycle()
{
    const int blockPage = value(PageKey).toInt();
    const int answer = value(CommKey).toInt();
    // A page number other than 0 or 1 is ignored and the current page stays. The switch comes
    // before the labels are filled, so a new page shows fresh values in the same cycle.
    if (blockPage != currentPage() && (blockPage == 0 || blockPage == 1))
        setCurrentPage(blockPage);
    // Repeated in every cycle, so the two paging buttons stay hidden while the block chooses the
    // page.
    setPrevButtonVisible(false);
    setNextButtonVisible(false);

    const float voltage = value(VoltageKey).toFloat();
    const QString millivolts = QStringLiteral(" mV");
    if (currentPage() == 0) {
        // The cast keeps the low 16 bits as a signed number, so a negative voltage delivered as
        // 65036 is read as -500.
        const qint16 testSolution = qint16(value(TestSolutionKey).toInt());
        // With 480 mV measured and a solution of 468 mV the offset is 12 mV. Only the label rounds
        // it to whole millivolts; the block is given the unrounded value.
        const float offset = voltage - float(testSolution);
        m_voltage->setText(m_locale.toString(voltage, 'f', 0) + millivolts + QLatin1Char('\t'));
        m_testSolution->setText(m_locale.toString(testSolution) + millivolts + QLatin1Char('\t'));
        m_offset->setText(m_locale.toString(offset, 'f', 0) + millivolts + QLatin1Char('\t'));
        showAnswer(0, answer);
        // Written in every cycle while page 0 shows. The save button sends only its request
        // number, so the offset has to reach the block this way.
        writeValue(OffsetKey, QVariant(offset));
    } else if (currentPage() == 1) {
        const QString percent = QStringLiteral(" %");
        m_concentration1->setText(m_locale.toString(value(Concentration1Key).toFloat(), 'f', 2) + percent);
        m_concentration2->setText(m_locale.toString(value(Concentration2Key).toFloat(), 'f', 2) + percent);
        m_voltageTwoPoint->setText(m_locale.toString(voltage, 'f', 0) + millivolts);
        // The taken voltages are whole numbers, and the general format with six digits shows them
        // without decimals.
        m_voltage1->setText(m_locale.toString(double(value(Voltage1Key).toInt()), 'g', 6) + millivolts);
        m_voltage2->setText(m_locale.toString(double(value(Voltage2Key).toInt()), 'g', 6) + millivolts);
        showAnswer(1, answer);
    }
}

// Reacts to two answers only. Any other number, such as Idle or a request still waiting, leaves
// the veil as it is.
void HmiAutoScreenQM71_2::showAnswer(int page, int answer)
{
    if (answer == Done) {
        m_shade[page]->setVisible(false);
        m_message[page]->setVisible(false);
        // Resetting the value takes the answer off the line. Otherwise Done would be read again in
        // the next cycle and would lower the veil of a request just made.
        writeValue(CommKey, Idle);
    } else if (answer == NoSignal) {
        // The veil is raised here as well, since the block may report the missing signal when no
        // button was pressed. CommKey is left alone, so the message stays until the block answers
        // Done.
        m_shade[page]->setVisible(true);
        m_message[page]->setVisible(true);
        m_message[page]->setFont(HmiFont(Family, 16));
        m_message[page]->setText(tr("Keine Verbindung am\nEingang 'mAmp' erkannt."));
    }
}

// Raises the veil at once, in the button's own handler, without waiting for the next cycle.
void HmiAutoScreenQM71_2::showRequest(int page)
{
    m_shade[page]->setVisible(true);
    m_message[page]->setVisible(true);
}

void HmiAutoScreenQM71_2::slotEinstellButtonClicked(QString)
{
    emit callParameterPage();
}

// The pad receives the key along with the value and returns it as ident, so the receiving slot
// needs no memory of what was being edited. Entries range from -1500 to 1500 mV.
void HmiAutoScreenQM71_2::nummPadOffset(QString)
{
    auto *pad = new HmiNumPad(this);
    pad->setLimits(QVariant(-1500), QVariant(1500), false);
    pad->setValue(TestSolutionKey, QVariant(value(TestSolutionKey).toInt()), HmiNumPad::Number);
    pad->setTitle(tr("Redox-Prüflösung in mV"));
    pad->setVisible(true);
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(nummPadOffsetDone(QVariant, QVariant)));
}

// The parameter named value hides the inherited value(key) here, so the block's values cannot be
// read by that plain name inside this slot.
void HmiAutoScreenQM71_2::nummPadOffsetDone(QVariant ident, QVariant value)
{
    writeValue(ident.toString(), QVariant(value.toFloat()));
}

void HmiAutoScreenQM71_2::slotSpeicherButtonClicked(QString)
{
    showRequest(0);
    writeValue(CommKey, SaveOffset);
}

// Shared by both concentrations. The key given to the pad comes back with the accepted number and
// decides which of the two is written.
void HmiAutoScreenQM71_2::openConcentrationPad(const QString &key, const QString &title)
{
    auto *pad = new HmiNumPad(this);
    pad->setLimits(QVariant(0.0f), QVariant(100.0f), false);
    pad->setValue(key, QVariant(value(key).toFloat()), HmiNumPad::Number);
    pad->setTitle(title);
    pad->setVisible(true);
    connect(pad, SIGNAL(accepted(QVariant, QVariant)), this, SLOT(nummPadProzentDone(QVariant, QVariant)));
}

void HmiAutoScreenQM71_2::nummPadProzent1(QString)
{
    openConcentrationPad(Concentration1Key, tr("% für Messwert 1: "));
}

void HmiAutoScreenQM71_2::nummPadProzent2(QString)
{
    openConcentrationPad(Concentration2Key, tr("% für Messwert 2: "));
}

// Rounds to two decimals before writing, which matches the two decimals that page 1 displays.
void HmiAutoScreenQM71_2::nummPadProzentDone(QVariant ident, QVariant value)
{
    writeValue(ident.toString(), QVariant(twoDecimals(value.toDouble())));
}

// Sends only the request. The label of the taken voltage changes when the block's own value is
// read back in a later cycle.
void HmiAutoScreenQM71_2::slotMesswertButton1Clicked(QString)
{
    showRequest(1);
    writeValue(CommKey, TakeValue1);
}

void HmiAutoScreenQM71_2::slotMesswertButton2Clicked(QString)
{
    showRequest(1);
    writeValue(CommKey, TakeValue2);
}

// Selects the calibration routine and the page in the block without switching the screen itself.
// slotScreenCycle does that once it reads the new page number.
void HmiAutoScreenQM71_2::slotHMIPrevButtonClicked()
{
    writeValue(CalibrationKey, OffsetCalibration);
    writeValue(PageKey, 0);
}

void HmiAutoScreenQM71_2::slotHMINextButtonClicked()
{
    writeValue(CalibrationKey, TwoPointCalibration);
    writeValue(PageKey, 1);
}

} // namespace HmiLib2
