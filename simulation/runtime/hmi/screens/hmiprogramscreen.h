#pragma once

#include "hmiautoscreen.h"

#include <QColor>
#include <QRect>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace HmiLib2 {

class HmiLabel;

// What both program screens share: page 0 with program and status boxes,
// process value and setpoint, track indicators, segment line and the
// program and segment times; the refresh every third display cycle, the
// time and number texts, the indicators and the choice pads of the boxes.
// A screen builds on it, registers its keys and fills the labels.
class HmiProgramScreen : public HmiAutoScreen
{
    Q_OBJECT

public:
    ~HmiProgramScreen() override;

    // "hh:mm:ss", with days "ddThh:mm:ss"; fields of a negative time come
    // out negative.
    static QString durationText(int seconds);

    // The labels of page 0, each named by its object name as given.
    struct Page
    {
        HmiLabel *programBox = nullptr;       // "programBox"
        HmiLabel *statusBox = nullptr;        // "statusBox"
        HmiLabel *processValue = nullptr;     // "processValue"
        HmiLabel *setpoint = nullptr;         // "setpoint"
        HmiLabel *segmentLine = nullptr;      // "segmentLine"
        HmiLabel *programElapsed = nullptr;   // "programElapsed"
        HmiLabel *programRemaining = nullptr; // "programRemaining"
        HmiLabel *segmentElapsed = nullptr;   // "segmentElapsed"
        HmiLabel *segmentRemaining = nullptr; // "segmentRemaining"
        QList<HmiLabel *> indicators;         // "track1" upwards
    };

protected:
    // Where the two screens differ on page 0.
    struct Layout
    {
        int indicators = 6;
        int indicatorX = 206;
        int segmentLineWidth = 130;
        // Qt's gray instead of the configured separator colour, for lines
        // and indicator frames.
        bool qtGrayLines = false;
        // Pages after page 0 are left empty for the screen.
        int pages = 1;
    };

    // Builds one page and page 0's labels; the screen connects the boxes'
    // clicked() (its own slots are not there yet while this runs).
    HmiProgramScreen(QWidget *parent, const Layout &layout);

    const Page &programPage() const;
    // True on every third display cycle.
    bool cycleDue();

    // Values of the last cyclic read; 0 when there is none.
    int intValue(const QString &key) const;
    // A state word: the value's low 16 bits, unsigned.
    int wordValue(const QString &key) const;
    float floatValue(const QString &key) const;

    // The four time labels from their keys, in seconds.
    void showTimes(const QString &programElapsed, const QString &programRemaining, const QString &segmentElapsed,
                   const QString &segmentRemaining);
    // PV and setpoint with the block's decimals.
    void showValues(float processValue, float setpoint, int decimals);
    // Indicator i from bit i; recoloured only when its state changes.
    void showTracks(int bits);

    // A text label of page 0 in the page's look, on top of those made so far.
    HmiLabel *addTextLabel(const QRect &rect, int alignment, const QString &text);

    using Choices = QList<QPair<QString, int>>;
    // A choice pad over the screen titled by the label text of the ident,
    // its answer going to `slot` (accepted(QVariant,QVariant)); `current`
    // marks the entry of that value unless it is invalid. The pad answers
    // `ident` as its ident, or `current` when that is invalid.
    void openChoicePad(const QString &titleIdent, const Choices &choices, const QVariant &current, const char *slot,
                       const QVariant &ident = QVariant());

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
