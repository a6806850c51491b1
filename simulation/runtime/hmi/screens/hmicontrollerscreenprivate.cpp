/*
 * Holds the widgets, texts and key names behind a controller screen and fills them from whichever
 * controller block the keys describe. The constructor loads the texts, build() makes three pages
 * and connects their controls to the owner's slots, and update() then reads the block and
 * refreshes all pages. An empty key means that the block has no such value: it is not registered
 * and reads as 0. Blocks with a state number take status and manual controls from it, the others
 * from their single flags.
 */
#include "hmicontrollerscreenprivate.h"

#include "hmiautoscreen.h"
#include "hmibargraphwidget.h"
#include "hmicheckbox.h"
#include "hmiconfig.h"
#include "hmicontrollerscreen.h"
#include "hmilabel.h"
#include "hmipicturebutton.h"
#include "imagecolor.h"

#include <QImage>
#include <QPixmap>

#include <cmath>

namespace HmiLib2 {

namespace {

const QString FontFamily = QStringLiteral("DejaVu Sans");
constexpr int BoldWeight = 75;
// The caption column runs past the display's right edge and is clipped.
constexpr int CaptionX = 266;
constexpr int CaptionWidth = 60;

// The manual buttons in the pictures' own colours: border from pixel
// (0, 0), arrow from the centre, face from (1, 1); the pressed picture is a
// copy that differs in its face.
void stepPictures(const QString &resource, const QColor &frame, const QColor &symbol, const QColor &face,
                  const QColor &pressedFace, QPixmap &picture, QPixmap &pressedPicture)
{
    QImage image(resource);
    // Without a picture there are no pixels to sample, so both results stay as they were passed
    // in.
    if (image.isNull())
        return;
    // Each colour is sampled from the image as already recoloured, so the order of border, arrow
    // and face is part of the result.
    image = replaceImageColor(image, QColor::fromRgba(image.pixel(0, 0)), frame);
    image = replaceImageColor(image, QColor::fromRgba(image.pixel(image.width() / 2, image.height() / 2)), symbol);
    // Copied after border and arrow are done, which both pictures share, and before the face, in
    // which they differ.
    QImage pressed = image;
    image = replaceImageColor(image, QColor::fromRgba(image.pixel(1, 1)), face);
    pressed = replaceImageColor(pressed, QColor::fromRgba(pressed.pixel(1, 1)), pressedFace);
    picture = QPixmap::fromImage(image);
    pressedPicture = QPixmap::fromImage(pressed);
}

// Looks the text up in the translation context of HmiControllerScreen, so the helpers here share
// that class's translations.
QString text(const char *source)
{
    return HmiControllerScreen::tr(source);
}

} // namespace

// Lists the values that update() reads in every refresh, leaving out those the block does not
// have. The unit and the setpoint limits are missing because the screen reads them separately with
// readValue, and keys that are only written are missing too. A new value read in update() has to
// be added here.
QStringList HmiControllerKeys::areaKeys() const
{
    QStringList result;
    for (const QString &key : {isOff, isManual, isExternal, isFailed, tuneStart, tuneState, resultHeat, resultCool,
                               lockBits, setpoint, processValue, output, deviation, delayHeat, rateHeat, delayCool,
                               rateCool, decimals, outputMinimum, outputMaximum, range, state, function, failure}) {
        if (!key.isEmpty())
            result << key;
    }
    return result;
}

HmiControllerScreenPrivate::HmiControllerScreenPrivate(const HmiControllerKeys &keys_)
    : textFont(FontFamily, 10, -1, false)
    , valueFont(FontFamily, 36, BoldWeight, false)
    , setpointFont(FontFamily, 28, BoldWeight, false)
    , keys(keys_)
{
    // Steps of 100 ms against a period of 300 ms let every third display cycle through.
    divider.setStep(100);
    divider.setPeriod(300);

    txtIntern = HmiAutoScreen::labelText(QStringLiteral("txtContrIntern"));
    txtExtern = HmiAutoScreen::labelText(QStringLiteral("txtContrExtern"));
    txtOn = HmiAutoScreen::labelText(QStringLiteral("txtContrOn"));
    txtWext = HmiAutoScreen::labelText(QStringLiteral("txtContrWext"));
    txtMan = HmiAutoScreen::labelText(QStringLiteral("txtContrMan"));
    txtTune = HmiAutoScreen::labelText(QStringLiteral("txtContrTune"));
    txtStatus = HmiAutoScreen::labelText(QStringLiteral("txtContrStatus"));
    txtStatusAuto = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusAuto"));
    txtStatusManual = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusManual"));
    txtStatusOff = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusOff"));
    // Only a block with a state number reports these states.
    if (!keys.state.isEmpty())
        txtStatusFail = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusFail"));
    txtStatusTune = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusTune"));
    if (!keys.state.isEmpty()) {
        txtStatusManualSafety = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusManualSafety"));
        txtStatusManualExtern = HmiAutoScreen::labelText(QStringLiteral("txtContrStatusManualExtern"));
    }
    txtLabelManual = HmiAutoScreen::labelText(QStringLiteral("txtContrLabelManual"));

    const QString none = text("---");
    // The numbers are the result codes that update() reads for heating and cooling; both use this
    // one table.
    resultTexts.insert(0, none);
    resultTexts.insert(1, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultOk")));
    resultTexts.insert(2, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultTimeout")));
    resultTexts.insert(3, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultDirection")));
    resultTexts.insert(4, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultOverflow")));
    resultTexts.insert(5, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultAvSmall")));
    resultTexts.insert(6, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneResultSpSmall")));

    // Keyed by the block's tuning state. Several numbers share a text: 0 and 10 show dashes, 106
    // and 121 the error, 107 and 120 the end.
    stateTexts.insert(0, none);
    stateTexts.insert(10, none);
    stateTexts.insert(100, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateInit")));
    stateTexts.insert(101, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateBalanceMotor")));
    stateTexts.insert(102, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStatePrepareHeat")));
    stateTexts.insert(103, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateHeat")));
    stateTexts.insert(104, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStatePrepareCool")));
    stateTexts.insert(105, HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateCool")));
    const QString error = HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateError"));
    stateTexts.insert(106, error);
    stateTexts.insert(121, error);
    const QString end = HmiAutoScreen::labelText(QStringLiteral("txtContrTuneStateEnd"));
    stateTexts.insert(107, end);
    stateTexts.insert(120, end);
}

HmiControllerScreenPrivate::~HmiControllerScreenPrivate() = default;

// Gives a label the standard font and colours; callers that need a larger font or an indent change
// it afterwards. The page owns the label.
HmiLabel *HmiControllerScreenPrivate::captionLabel(QWidget *page, const QRect &rect, int alignment,
                                                   const QString &caption)
{
    const HmiConfig *config = HmiConfig::instance();
    auto *label = new HmiLabel(page);
    label->setGeometry(rect);
    label->setFont(textFont);
    label->setAlignment(alignment);
    label->setTextColor(config->StandardText);
    label->setBackgroundColor(config->ValueBack);
    label->setIndent(0);
    label->setText(caption);
    return label;
}

// Makes a caption 60 pixels wide and a value field to its right. Only the value field is returned,
// as the caption never changes again and belongs to the page.
HmiLabel *HmiControllerScreenPrivate::labelPair(QWidget *page, int x, int y, const QString &name)
{
    const HmiConfig *config = HmiConfig::instance();
    HmiLabel *pair[2] = {new HmiLabel(page), new HmiLabel(page)};
    pair[0]->setGeometry(x, y, 60, 26);
    pair[0]->setText(name + QStringLiteral(" ="));
    pair[1]->setGeometry(x + 60, y, 100, 26);
    for (HmiLabel *label : pair) {
        label->setFont(textFont);
        label->setAlignment(Qt::AlignLeft);
        label->setIndent(4);
        label->setTextColor(config->StandardText);
        label->setBackgroundColor(config->Canvas);
    }
    pair[1]->setObjectName(QStringLiteral("pair") + name);
    return pair[1];
}

// Leaves a margin of 2 pixels on both sides: a width of 320 gives a line from x 2 that is 316
// long.
HmiLabel *HmiControllerScreenPrivate::separatorLine(QWidget *parent, int y, int width)
{
    auto *line = new HmiLabel(parent);
    line->setGeometry(2, y, width - 4, 1);
    line->setBackgroundColor(HmiConfig::instance()->SeparatorLine);
    return line;
}

// Makes one of the two manual buttons in the configured colours, or in fixed ones if the built-in
// palette is not in use.
HmiPictureButton *HmiControllerScreenPrivate::stepButton(QWidget *page, const char *name, const QString &image,
                                                         int x, int y)
{
    const HmiConfig *config = HmiConfig::instance();
    const bool builtIn = config->builtInPalette;
    QPixmap picture;
    QPixmap pressed;
    stepPictures(image, builtIn ? config->ButtonColor : QColor(QRgb(0x18315a)),
                 builtIn ? config->ButtonText : QColor(QRgb(0x18315a)),
                 builtIn ? config->ButtonLight : QColor(QRgb(0xffffff)),
                 builtIn ? config->ButtonLightPressed : QColor(QRgb(0xe0e0e0)), picture, pressed);
    auto *button = new HmiPictureButton(page);
    button->setObjectName(QLatin1String(name));
    button->setPixmap(picture);
    button->setPressedPixmap(pressed);
    // The button takes its size from the picture, so the pixmaps have to be set before the
    // geometry.
    button->setGeometry(QRect(QPoint(x, y), button->pixmapSize()));
    // Stays hidden until update() finds that the operator may step the output by hand.
    button->setVisible(false);
    return button;
}

// Runs once, with owner already set, since the pages, the status line and all connections hang on
// it.
void HmiControllerScreenPrivate::build()
{
    const HmiConfig *config = HmiConfig::instance();
    owner->createPages(3);
    QWidget *main = owner->page(0);
    QWidget *switches = owner->page(1);
    QWidget *tuning = owner->page(2);

    processValue = captionLabel(main, QRect(102, 10, 160, 47), Qt::AlignRight, QString());
    processValue->setObjectName(QStringLiteral("processValue"));
    // Replaces the small font that captionLabel has just set; the setpoint below is treated the
    // same way.
    processValue->setFont(valueFont);
    processValue->setIndent(2);
    processCaption = captionLabel(main, QRect(CaptionX, 10, CaptionWidth, 21), Qt::AlignLeft, text("PV"));
    unitLabel = captionLabel(main, QRect(CaptionX, 35, CaptionWidth, 21), Qt::AlignLeft, text("°C"));
    unitLabel->setObjectName(QStringLiteral("unit"));

    setpointValue = captionLabel(main, QRect(122, 72, 140, 37), Qt::AlignRight, QString());
    setpointValue->setObjectName(QStringLiteral("setpointValue"));
    setpointValue->setFont(setpointFont);
    setpointValue->setIndent(2);
    setpointValue->setFrameWidth(2);
    setpointValue->setFrameColor(config->ValueFrame);
    setpointValue->setClickFrameColor(config->ValueClickFrame);
    setpointCaption = captionLabel(main, QRect(CaptionX, 68, CaptionWidth, 21), Qt::AlignLeft, text("SP"));
    setpointSource = captionLabel(main, QRect(CaptionX, 93, CaptionWidth, 21), Qt::AlignLeft, QString());
    setpointSource->setObjectName(QStringLiteral("setpointSource"));

    bar = new HmiBargraphWidget(main);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setGeometry(32, 131, 230, 35);
    // Only the fixed part of the bar's data is set here. Limits and values are filled in by
    // update() before each drawing.
    barData.vertical = false;
    barData.backgroundColor = config->BargraphBack;
    barData.barColor = config->BargraphBar;
    barData.frameColor = config->builtInPalette ? config->BargraphFrame : config->StandardText;
    barData.markerColor = config->builtInPalette ? config->BargraphStartLine : config->StandardText;
    // A first caption only: update() replaces it with that of the output or of the deviation,
    // depending on barMode.
    barCaption = captionLabel(main, QRect(CaptionX, 126, CaptionWidth, 21), Qt::AlignLeft, txtLabelManual);
    barCaption->setObjectName(QStringLiteral("barCaption"));
    barValue = captionLabel(main, QRect(CaptionX, 151, CaptionWidth, 21), Qt::AlignLeft, text("0.0"));
    barValue->setObjectName(QStringLiteral("barValue"));

    incrementButton = stepButton(main, "btnIncrement", QStringLiteral(":/HmiLib2/images/res/IncrementButtonGray.png"),
                                 32, 16);
    manualCaption = captionLabel(main, QRect(32, 53, 48, 18), Qt::AlignHCenter, txtLabelManual);
    manualCaption->setObjectName(QStringLiteral("manualCaption"));
    manualCaption->setVisible(false);
    decrementButton = stepButton(main, "btnDecrement", QStringLiteral(":/HmiLib2/images/res/DecrementButtonGray.png"),
                                 32, 72);

    // Pointers to the four members let one loop create and store the boxes. The order on, external
    // setpoint, manual, tuning is used again in update() for the states and the lock bits, and
    // must be the same in both places.
    HmiCheckBox **boxes[4] = {&boxOn, &boxWext, &boxMan, &boxTune};
    const char *names[4] = {"boxOn", "boxWext", "boxMan", "boxTune"};
    const QString texts[4] = {txtOn, txtWext, txtMan, txtTune};
    for (int i = 0; i < 4; ++i) {
        auto *box = new HmiCheckBox(switches);
        box->setObjectName(QLatin1String(names[i]));
        // The rows start at y 8, 53, 98 and 143.
        box->setGeometry(64, 8 + 45 * i, 250, 32);
        box->setText(texts[i]);
        // Without this flag in the keys the boxes keep their own default text colours.
        if (keys.switchColors) {
            box->setTextColor(config->StandardText);
            box->setDisabledTextColor(config->DisabledText);
        }
        *boxes[i] = box;
    }

    tuneProcess = labelPair(tuning, 0, 4, text("PV"));
    tuneSetpoint = labelPair(tuning, 0, 28, text("SP"));
    tuneOutput = labelPair(tuning, 0, 52, text("AV"));
    resultHeat = labelPair(tuning, 0, 100, text("OresH"));
    delayHeat = labelPair(tuning, 0, 124, text("TuH"));
    rateHeat = labelPair(tuning, 0, 148, text("VmaxH"));
    tuneStatus = labelPair(tuning, 160, 4, txtStatus);
    // labelPair has named the field after its caption, which here is a translated text. The fixed
    // name does not depend on the language.
    tuneStatus->setObjectName(QStringLiteral("pairStatus"));
    resultCool = labelPair(tuning, 160, 100, text("OresC"));
    delayCool = labelPair(tuning, 160, 124, text("TuC"));
    rateCool = labelPair(tuning, 160, 148, text("VmaxC"));
    separatorLine(tuning, 90, tuning->width());

    const int height = owner->height();
    // The line and the status text belong to the screen itself and not to a page, so they stay
    // visible when the page changes.
    separatorLine(owner, height - 24, owner->width());
    // Both corners belong to the rectangle: at a height of 240 it covers y 217 to 239, directly
    // below the separator at 216.
    statusLine = captionLabel(owner, QRect(QPoint(6, height - 23), QPoint(owner->width() - 1, height - 1)),
                              Qt::AlignLeft, txtStatus);
    statusLine->setObjectName(QStringLiteral("statusLine"));

    QObject::connect(setpointValue, SIGNAL(clicked()), owner, SLOT(slotSetpointClicked()));
    QObject::connect(bar, SIGNAL(clicked()), owner, SLOT(slotBargraphClicked()));
    // Press and release are connected separately, because the block's step request lasts as long
    // as the button is held.
    QObject::connect(decrementButton, SIGNAL(pressed()), owner, SLOT(slotManDecrementPressed()));
    QObject::connect(decrementButton, SIGNAL(released()), owner, SLOT(slotManDecrementReleased()));
    QObject::connect(incrementButton, SIGNAL(pressed()), owner, SLOT(slotManIncrementPressed()));
    QObject::connect(incrementButton, SIGNAL(released()), owner, SLOT(slotManIncrementReleased()));
    QObject::connect(boxOn, SIGNAL(stateChanged(int)), owner, SLOT(slotControllerOnClicked(int)));
    QObject::connect(boxWext, SIGNAL(stateChanged(int)), owner, SLOT(slotControllerWextClicked(int)));
    QObject::connect(boxMan, SIGNAL(stateChanged(int)), owner, SLOT(slotControllerManClicked(int)));
    QObject::connect(boxTune, SIGNAL(stateChanged(int)), owner, SLOT(slotControllerTuneClicked(int)));
}

// Gives 0 for a value the block does not have, so callers need not test the key. The result does
// not tell a missing value from a real 0.
int HmiControllerScreenPrivate::intValue(const QString &key) const
{
    return owner && !key.isEmpty() ? owner->value(key).toInt() : 0;
}

float HmiControllerScreenPrivate::floatValue(const QString &key) const
{
    return owner && !key.isEmpty() ? owner->value(key).toFloat() : 0.0f;
}

// A block with a state number is described by that number alone. Without one, or with a number not
// listed, the flags decide in the order off, tuning, manual, automatic: a controller that is off
// shows as off even while its tuning flag is set.
QString HmiControllerScreenPrivate::statusText(int state, bool on, bool tuning, bool manual) const
{
    if (!keys.state.isEmpty()) {
        switch (state) {
        case 0:
            return txtStatusAuto;
        case 1:
        case 2:
        case 3:
            return txtStatusTune;
        case 4:
            return txtStatusFail;
        case 5:
            return txtStatusManual;
        case 6:
            return txtStatusOff;
        case 7:
            return txtStatusManualSafety;
        case 8:
            return txtStatusManualExtern;
        // Leaves the switch and goes on to the flags below.
        default:
            break;
        }
    }
    if (!on)
        return txtStatusOff;
    if (tuning)
        return txtStatusTune;
    if (manual)
        return txtStatusManual;
    return txtStatusAuto;
}

// Tells whether the step buttons may be offered. Without a state number the controller must be on
// and in manual mode.
bool HmiControllerScreenPrivate::showsManualControls(bool on, bool manual) const
{
    if (keys.state.isEmpty())
        return manual && on;
    const int state = intValue(keys.state);
    // State 5 is the one that statusText shows as manual. States 7 and 8 also have manual texts
    // but do not offer the buttons.
    if (state == 5)
        return true;
    if (state != 4)
        return false;
    const int failure = intValue(keys.failure);
    // In the failure state the buttons are offered for failures 1 to 3, and for failure 4 unless
    // the block's function is 2. Failure 4 with function 1 therefore shows them, failure 5 does
    // not.
    return (failure >= 1 && failure <= 3) || (failure == 4 && intValue(keys.function) != 2);
}

void HmiControllerScreenPrivate::releaseHidden(HmiPictureButton *button, const QString &key)
{
    // A button that is not held has no request to end, so the refresh does not write a 0 each
    // time.
    if (!button->isDown())
        return;
    // Without this the block would go on stepping its output: the release
    // that would end the request never reaches a hidden button.
    button->setDown(false);
    owner->writeValue(key, 0);
}

// Reads the block's values once and spreads them over all three pages, whichever is showing, so a
// page is up to date when it is opened.
void HmiControllerScreenPrivate::update()
{
    // After a switch was operated one refresh is left out. It could still read the old state and
    // would flip the box back under the operator's hand.
    if (skipCount > 0) {
        --skipCount;
        return;
    }
    // Both isOff and isExternal are inverted here: 0 means on, and 0 means that the external
    // setpoint is in use.
    const bool on = intValue(keys.isOff) == 0;
    const bool manual = intValue(keys.isManual) != 0;
    const bool tuning = intValue(keys.tuneStart) != 0;
    const bool failed = intValue(keys.isFailed) != 0;
    const bool external = intValue(keys.isExternal) == 0;
    const int lockBits = intValue(keys.lockBits);
    const int decimals = intValue(keys.decimals);
    const float outputValue = floatValue(keys.output);
    const float range = floatValue(keys.range);
    // A range of 0 has no deviation in %: shown as 0.
    float deviation = range != 0.0f ? floatValue(keys.deviation) * 100.0f / range : 0.0f;
    // A value that is not finite would otherwise reach both the text and the bar.
    if (!std::isfinite(deviation))
        deviation = 0.0f;

    // A failed measurement replaces the number by a word, here and on the tuning page, which shows
    // the same text.
    const QString processText = failed ? QStringLiteral("FAIL")
                                       : format.numberText(floatValue(keys.processValue), decimals, true);
    const QString setpointText = format.numberText(floatValue(keys.setpoint), decimals, true);
    const QString outputText = format.numberText(outputValue, 1, true) + QLatin1Char('%');
    const QString deviationText = format.numberText(deviation, 2, true) + QLatin1Char('%');

    statusLine->setText(statusText(intValue(keys.state), on, tuning, manual));

    processValue->setText(processText);
    unitLabel->setIndent(unitText.startsWith(QLatin1Char('%')) ? 1 : 0);
    unitLabel->setText(unitText);
    setpointValue->setText(setpointText);
    setpointSource->setText(external ? txtExtern : txtIntern);
    // The setpoint can be clicked, and so the number pad opened, only while the internal setpoint
    // is in use.
    setpointValue->setClickable(!external);

    // slotBargraphClicked switches between 0 for the output with the block's own limits and 1 for
    // the deviation on a fixed scale of -10 to 10 %.
    if (barMode == 0) {
        barValue->setText(outputText);
        barCaption->setText(text("AV"));
        barData.minimum = floatValue(keys.outputMinimum);
        barData.maximum = floatValue(keys.outputMaximum);
        barData.start = outputValue;
    } else if (barMode == 1) {
        barValue->setText(deviationText);
        barCaption->setText(QStringLiteral("Dev."));
        barData.minimum = -10.0f;
        barData.maximum = 10.0f;
        // The deviation is passed on unclipped, and the text beside the bar shows its full value
        // even beyond the scale.
        barData.start = deviation;
    }
    // The bar runs from the marker at 0 to the output or deviation.
    barData.value = 0.0f;
    bar->setData(barData);
    bar->update();

    // The page counts as well: leaving page 0 takes the buttons out of reach just as leaving
    // manual mode does.
    manualControls = showsManualControls(on, manual) && owner->currentPage() == 0;
    if (!manualControls) {
        // Must happen before the buttons are hidden below, while a held button still reports that
        // it is down.
        releaseHidden(incrementButton, keys.increment);
        releaseHidden(decrementButton, keys.decrement);
    }
    for (HmiPictureButton *button : {decrementButton, incrementButton}) {
        button->setVisible(manualControls);
        button->setEnabled(manualControls);
    }
    manualCaption->setVisible(manualControls);

    // The position in this array is the switch's bit in lockBits, so the order must not change on
    // its own.
    const bool states[4] = {on, external, manual, tuning};
    HmiCheckBox *boxes[4] = {boxOn, boxWext, boxMan, boxTune};
    for (int i = 0; i < 4; ++i) {
        // A set bit locks its switch: a value of 5 has bits 0 and 2 set and disables the on and
        // manual boxes.
        boxes[i]->setEnabled((lockBits & (1 << i)) == 0);
        // 2 is Qt::Checked and 0 is Qt::Unchecked, the same numbers that the screen's slots test
        // for.
        boxes[i]->setCheckState(states[i] ? 2 : 0);
    }

    // The tuning page reuses the texts made above, so both pages agree on digits and on the
    // failure text.
    tuneProcess->setText(processText);
    tuneSetpoint->setText(setpointText);
    tuneOutput->setText(outputText);
    tuneStatus->setText(HmiAutoScreen::enumText(stateTexts, intValue(keys.tuneState)));
    resultHeat->setText(HmiAutoScreen::enumText(resultTexts, intValue(keys.resultHeat)));
    resultCool->setText(HmiAutoScreen::enumText(resultTexts, intValue(keys.resultCool)));
    // Delays and rates are shown with three decimals, independent of the block's own decimals
    // setting.
    delayHeat->setText(format.numberText(floatValue(keys.delayHeat), 3, true));
    rateHeat->setText(format.numberText(floatValue(keys.rateHeat), 3, true));
    delayCool->setText(format.numberText(floatValue(keys.delayCool), 3, true));
    rateCool->setText(format.numberText(floatValue(keys.rateCool), 3, true));
}

} // namespace HmiLib2
