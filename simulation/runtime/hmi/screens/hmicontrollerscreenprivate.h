#pragma once

#include "bargraphdata.h"
#include "hmicycledivider.h"
#include "hmifont.h"
#include "hmivalueformat.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace HmiLib2 {

class HmiBargraphWidget;
class HmiCheckBox;
class HmiControllerScreen;
class HmiLabel;
class HmiPictureButton;

// Where a controller block keeps what its screen shows and operates: one
// value key for each role. An empty key is a value the block does not have;
// a block without a state number (`state`) gets its status from the
// active-state flags alone and its manual controls while manual and on.
struct HmiControllerKeys
{
    // Requests the screen writes.
    QString off, manual, externalSetpoint, tuneStart, increment, decrement;
    // Active states and values, read from the HMI area.
    QString isOff, isManual, isExternal, isFailed;
    QString tuneState, resultHeat, resultCool, lockBits;
    QString setpoint, processValue, output, deviation;
    QString delayHeat, rateHeat, delayCool, rateCool;
    QString decimals, outputMinimum, outputMaximum, range;
    QString state, function, failure;
    // Read directly when needed.
    QString unit, setpointLow, setpointHigh, setpointUser;
    // Switch text colours, which the switches store without drawing.
    bool switchColors = false;

    // The keys registered for the HMI area, in the order of registration.
    QStringList areaKeys() const;
};

// Everything of a controller screen but its Qt object: the controls, the
// texts and maps fetched once, and the refresh.
class HmiControllerScreenPrivate
{
public:
    // The texts and maps are fetched here; the screen sets the owner.
    explicit HmiControllerScreenPrivate(const HmiControllerKeys &keys);
    virtual ~HmiControllerScreenPrivate();

    // The pages, every control and their connections to the owner.
    void build();
    void update();
    // A manual button that goes away while held lets go of its request.
    void releaseHidden(HmiPictureButton *button, const QString &key);

    HmiControllerScreen *owner = nullptr;
    HmiValueFormat format;
    HmiCycleDivider divider;
    HmiFont textFont;
    HmiFont valueFont;
    HmiFont setpointFont;

    // page 0
    HmiLabel *processValue = nullptr;
    HmiLabel *processCaption = nullptr;
    HmiLabel *unitLabel = nullptr;
    HmiLabel *setpointValue = nullptr;
    HmiLabel *setpointCaption = nullptr;
    HmiLabel *setpointSource = nullptr;
    HmiBargraphWidget *bar = nullptr;
    HmiLabel *barCaption = nullptr;
    HmiLabel *barValue = nullptr;
    HmiPictureButton *incrementButton = nullptr;
    HmiLabel *manualCaption = nullptr;
    HmiPictureButton *decrementButton = nullptr;
    // page 1
    HmiCheckBox *boxOn = nullptr;
    HmiCheckBox *boxWext = nullptr;
    HmiCheckBox *boxMan = nullptr;
    HmiCheckBox *boxTune = nullptr;
    // page 2
    HmiLabel *tuneProcess = nullptr;
    HmiLabel *tuneSetpoint = nullptr;
    HmiLabel *tuneOutput = nullptr;
    HmiLabel *tuneStatus = nullptr;
    HmiLabel *resultHeat = nullptr;
    HmiLabel *delayHeat = nullptr;
    HmiLabel *rateHeat = nullptr;
    HmiLabel *resultCool = nullptr;
    HmiLabel *delayCool = nullptr;
    HmiLabel *rateCool = nullptr;
    // screen
    HmiLabel *statusLine = nullptr;

    BargraphData barData;

    QString txtIntern;
    QString txtExtern;
    QString txtOn;
    QString txtWext;
    QString txtMan;
    QString txtTune;
    QString txtStatus;
    QString txtStatusAuto;
    QString txtStatusManual;
    QString txtStatusOff;
    QString txtStatusTune;
    QString txtStatusFail;
    QString txtStatusManualSafety;
    QString txtStatusManualExtern;
    QString txtLabelManual;

    QMap<int, QString> resultTexts;
    QMap<int, QString> stateTexts;

    QString unitText;
    int barMode = 0;
    int skipCount = 0;
    bool manualControls = false;

    const HmiControllerKeys keys;

private:
    HmiLabel *captionLabel(QWidget *page, const QRect &rect, int alignment, const QString &text);
    HmiLabel *labelPair(QWidget *page, int x, int y, const QString &name);
    HmiLabel *separatorLine(QWidget *parent, int y, int width);
    HmiPictureButton *stepButton(QWidget *page, const char *name, const QString &image, int x, int y);
    int intValue(const QString &key) const;
    float floatValue(const QString &key) const;
    QString statusText(int state, bool on, bool tuning, bool manual) const;
    bool showsManualControls(bool on, bool manual) const;
};

} // namespace HmiLib2
