#pragma once

#include "hmifont.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QRect>
#include <QStringList>

class QWidget;

namespace HmiLib2 {

class HmiLabel;
class HmiPictureButton;

// The pH screen's own part: formats, fonts, colours, its controls (owned by
// their pages) and the two calibration dates, the only state the screen
// keeps beside the block.
class HmiAutoScreenQM71_1Private
{
public:
    HmiAutoScreenQM71_1Private();

    HmiLabel *label(QWidget *page, const QRect &rect, const QFont &font, int alignment, int indent,
                    const QColor &color, const QString &text, const char *name = nullptr) const;
    HmiPictureButton *button(QWidget *page, const QRect &rect, const QFont &font, const QString &text,
                             const char *name) const;
    HmiLabel *separator(QWidget *page, int y) const;
    // Fixed notation with two decimals in the screen's locale.
    QString fixed(float value) const;

    QLocale locale;
    HmiFont statusFont;
    HmiFont buttonFont;
    HmiFont valueFont;
    HmiFont captionFont;
    HmiFont smallFont;
    HmiFont smallBoldFont;
    HmiFont dateCaptionFont;
    HmiFont dateFont;
    QColor pressedColor;
    QColor titleColor;
    QColor textColor;

    // page 0
    HmiPictureButton *startButton = nullptr;
    HmiPictureButton *settingsButton = nullptr;
    HmiPictureButton *infoButton = nullptr;
    HmiLabel *settingsCaptions = nullptr;
    HmiLabel *settingsValues = nullptr;
    HmiLabel *status0 = nullptr;
    // page 1
    HmiLabel *title1 = nullptr;
    HmiLabel *voltage = nullptr;
    HmiLabel *temperature = nullptr;
    HmiPictureButton *cancel1 = nullptr;
    HmiPictureButton *enterButton = nullptr;
    HmiPictureButton *acceptVoltage = nullptr;
    HmiPictureButton *acceptTemperature = nullptr;
    HmiLabel *status1 = nullptr;
    // page 2
    HmiLabel *title2 = nullptr;
    HmiLabel *slope = nullptr;
    HmiLabel *zeroPoint = nullptr;
    HmiPictureButton *acceptValues = nullptr;
    HmiPictureButton *cancel2 = nullptr;
    HmiLabel *status2 = nullptr;
    // pages 3 to 5
    HmiLabel *inUse = nullptr;
    HmiLabel *dates = nullptr;
    HmiLabel *bufferValues[2] = {nullptr, nullptr};
    HmiPictureButton *back[3] = {nullptr, nullptr, nullptr};
    HmiPictureButton *next[2] = {nullptr, nullptr};

    // The settings summary's rows: entry 0 the caption, then the texts by
    // the block's enumeration value; the placeholders of the rows and of
    // the last row.
    QStringList tempInput;
    QStringList calFunction;
    QStringList calType;
    QStringList bufferSet;
    QStringList buffer1;
    QStringList buffer2;
    QString rowNone;
    QString lastRowNone;

    QDate lastCalibration;
    QDate nextCalibration;
    // Whether a stored date was loaded once since the screen opened.
    bool loaded = false;
    // The block's request the screen answered last (-1: none). The values
    // the screen reads are the device's mirror of the block, which shows the
    // answered request again until the block's next cycle: it is not a new
    // request until the word has shown another value.
    short answeredRequest = -1;
};

} // namespace HmiLib2
