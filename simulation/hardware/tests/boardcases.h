/*
 * Checks a board layer by interpreting short step texts. addBoardCases supplies the rows to a
 * QtTest data function; the test then passes each row, with a BoardCalls filled for its layer, to
 * runBoardCase. That calls init once, carries out the steps in order and turns every result into
 * text to compare with the expected words. Steps build on the state left by earlier ones in the
 * row, so their order matters. State that the layer's init does not reset is for the caller to
 * restore between runs.
 */
#pragma once
// The board behaviour as one table of call sequences, run against any layer
// that offers the board entry points: BoardIo1, and Hardware in both of its
// spellings. A step is "name args = expected"; "?name args = expected"
// reads state back and is skipped by layers that cannot show it.

#include "blockabi.h"

#include <QString>
#include <QStringList>
#include <QtTest>

#include <cstring>

// Pointers from init to sync must be set, since runBoardCase calls them without a null check. The
// read-back pointers may stay null, and their steps are then skipped.
struct BoardCalls {
    int (*init)() = nullptr;
    int (*setLed)(int, int) = nullptr;
    int (*setDisplayBrightness)(int) = nullptr;
    int (*setRelais)(int, int) = nullptr;
    int (*setDigitalIsOutput)(int, int, int) = nullptr;
    int (*setDigital)(int, int, int) = nullptr;
    int (*getDigital)(int, int) = nullptr;
    int (*getKey)(int) = nullptr;
    int (*readCardinfo)(int, HwCardInfo *) = nullptr;
    int (*readBoardtemp)(float *) = nullptr;
    // This and the next two return nothing, so a layer whose functions return int needs small
    // wrappers.
    void (*keyboardThreadFunc)() = nullptr;
    void (*reboot)() = nullptr;
    void (*sync)() = nullptr;
    // Read-back, where the layer offers it.
    int (*led)(int) = nullptr;
    int (*relay)(int) = nullptr;
    int (*level)(int, int) = nullptr;
    int (*brightness)() = nullptr;
};

inline void addBoardCases()
{
    // The column name and type must match the QFETCH of the test that uses the rows. Adjacent
    // literals below join into one text, so a piece that ends a step needs its semicolon before
    // the next begins.
    QTest::addColumn<QString>("steps");
    // An LED, relay, level or brightness reads -1 until it is set, while keys and inputs read 0.
    // Key 4 is the first one refused.
    QTest::newRow("start state") << "?led 0 = -1; ?led 1 = -1; ?relay 0 = -1; ?relay 3 = -1; ?brightness = -1;"
                                    "?level 0 0 = -1; ?level 1 5 = -1; getKey 0 = 0; getKey 3 = 0; getKey 4 = -1;"
                                    "getKey -1 = -1; getDigital 0 0 = 0; getDigital 1 5 = 0";
    // A point refuses values until it is configured as an output. Afterwards getDigital answers -1
    // for it and only the level shows what was set.
    QTest::newRow("never an output") << "setDigital 0 2 1 = -1; ?level 0 2 = -1; setDigitalIsOutput 0 2 1 = 0;"
                                        "setDigital 0 2 1 = 0; getDigital 0 2 = -1; ?level 0 2 = 1;"
                                        "setDigital 0 2 0 = 0; ?level 0 2 = 0";
    // With 7 in place of 1 the point accepts values, yet getDigital still answers 0 and not -1.
    // The level is normalised: -9 reads back as 1.
    QTest::newRow("configuration stored unchanged") << "setDigitalIsOutput 1 5 7 = 0; setDigital 1 5 1 = 0;"
                                                       "getDigital 1 5 = 0; ?level 1 5 = 1; setDigital 1 5 -9 = 0;"
                                                       "?level 1 5 = 1";
    QTest::newRow("made an input again") << "setDigitalIsOutput 0 3 1 = 0; setDigitalIsOutput 0 3 0 = 0;"
                                            "setDigital 0 3 1 = -1; getDigital 0 3 = 0";
    // Valid points are groups 0 and 1 with indexes 0 to 5, so group 2 and index 6 probe the upper
    // edges.
    QTest::newRow("invalid points") << "setDigitalIsOutput 2 0 1 = -1; setDigitalIsOutput 0 6 1 = -1;"
                                       "setDigitalIsOutput -1 0 1 = -1; setDigital 0 6 1 = -1; setDigital 2 0 1 = -1;"
                                       "getDigital -1 0 = -1; getDigital 0 6 = -1; getDigital 2 0 = -1";
    // Out-of-range percentages still succeed: 150 is stored as 100 and -5 as 0.
    QTest::newRow("brightness clamped") << "setDisplayBrightness 150 = 0; ?brightness = 100;"
                                           "setDisplayBrightness -5 = 0; ?brightness = 0;"
                                           "setDisplayBrightness 42 = 0; ?brightness = 42;"
                                           "setDisplayBrightness 42 = 0; ?brightness = 42";
    // A non-zero value is stored as 1, and refused indexes leave both LEDs as they were.
    QTest::newRow("LEDs") << "setLed 0 5 = 0; ?led 0 = 1; setLed 1 0 = 0; ?led 1 = 0; setLed 2 1 = -1;"
                             "setLed -1 1 = -1; ?led 0 = 1; ?led 1 = 0";
    QTest::newRow("relays") << "setRelais 3 -7 = 0; ?relay 3 = 1; setRelais 0 0 = 0; ?relay 0 = 0;"
                               "setRelais 4 1 = -1; setRelais -1 1 = -1; ?relay 1 = -1";
    // The setDigital after init fails because init also forgets that the point was an output.
    QTest::newRow("init resets") << "setDigitalIsOutput 0 1 1 = 0; setDigital 0 1 1 = 0; setLed 0 1 = 0;"
                                    "setRelais 2 1 = 0; setDisplayBrightness 50 = 0; init = 0; getDigital 0 1 = 0;"
                                    "?level 0 1 = -1; setDigital 0 1 1 = -1; ?led 0 = -1; ?relay 2 = -1;"
                                    "?brightness = -1";
    // Expected words are the result, then cardType, articleNumber, number and present.
    QTest::newRow("card table") << "card 0 = 0 1 31200000 8150 1; card 1 = 0 2 31200000 8151 1;"
                                   "card 2 = 0 6 31201001 8152 1; card 3 = 0 6 44601001 8153 1;"
                                   "card 4 = 0 4 44605001 8154 1";
    QTest::newRow("card outside the table") << "card 5 = -1 untouched; card -1 = -1 untouched;"
                                               "card 1000000 = -1 untouched";
    QTest::newRow("board temperature") << "temp = 0 20";
    QTest::newRow("calls that do nothing") << "keyboard; reboot; sync; getKey 0 = 0; ?led 0 = -1";
}

// Runs one row after init; returns the first difference, or an empty text.
inline QString runBoardCase(const BoardCalls &c, const QString &steps)
{
    c.init();
    for (QString step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        step = step.trimmed();
        const bool readBack = step.startsWith(QLatin1Char('?'));
        if (readBack)
            step.remove(0, 1);
        // For "setLed -1 1 = -1" this gives setLed, -1, 1 and the next line gives the single word
        // -1. A step without "=" expects nothing, which matches the calls that return nothing.
        const QStringList call = step.section(QLatin1Char('='), 0, 0).simplified().split(QLatin1Char(' '));
        const QStringList expected = step.section(QLatin1Char('='), 1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = call.value(0);
        // Argument i follows the name, hence i + 1; a missing one reads as 0.
        auto a = [&](int i) { return call.value(i + 1).toInt(); };
        QList<qint64> got;
        if (name == QLatin1String("init")) got << c.init();
        else if (name == QLatin1String("setLed")) got << c.setLed(a(0), a(1));
        else if (name == QLatin1String("setDisplayBrightness")) got << c.setDisplayBrightness(a(0));
        else if (name == QLatin1String("setRelais")) got << c.setRelais(a(0), a(1));
        else if (name == QLatin1String("setDigitalIsOutput")) got << c.setDigitalIsOutput(a(0), a(1), a(2));
        else if (name == QLatin1String("setDigital")) got << c.setDigital(a(0), a(1), a(2));
        else if (name == QLatin1String("getDigital")) got << c.getDigital(a(0), a(1));
        else if (name == QLatin1String("getKey")) got << c.getKey(a(0));
        else if (name == QLatin1String("keyboard")) c.keyboardThreadFunc();
        else if (name == QLatin1String("reboot")) c.reboot();
        else if (name == QLatin1String("sync")) c.sync();
        else if (name == QLatin1String("card")) {
            HwCardInfo info;
            // A recognisable fill makes any write to the record visible. Filling both records by
            // memset also makes their padding equal, which the memcmp below depends on.
            std::memset(&info, 0x5a, sizeof info);
            got << c.readCardinfo(a(0), &info);
            HwCardInfo untouched;
            std::memset(&untouched, 0x5a, sizeof untouched);
            if (expected.value(1) == QLatin1String("untouched")) {
                if (std::memcmp(&info, &untouched, sizeof info) != 0)
                    return step + QStringLiteral(": record changed");
                got << 0; // stands for "untouched"
            } else if (got[0] == 0) {
                // Added only after success, so an unexpected failure leaves one number and the
                // comparison fails on length.
                got << info.cardType << info.articleNumber << info.number << info.present;
            }
        } else if (name == QLatin1String("temp")) {
            // Not a plausible answer, so a call that reports success without writing is noticed.
            // The reading is cut to whole degrees for the comparison.
            float v = -1;
            got << c.readBoardtemp(&v) << qint64(v);
        } else if (readBack) {
            int (*one)(int) = name == QLatin1String("led") ? c.led : name == QLatin1String("relay") ? c.relay : nullptr;
            if (name == QLatin1String("brightness") && c.brightness) got << c.brightness();
            else if (name == QLatin1String("level") && c.level) got << c.level(a(0), a(1));
            else if (one) got << one(a(0));
            else continue; // the layer cannot show this state
        } else {
            return QStringLiteral("unknown step ") + step;
        }
        QStringList gotText;
        for (qint64 v : got)
            gotText << QString::number(v);
        QStringList want = expected;
        // "card 5 = -1 untouched" becomes -1 0, matching the 0 added above for an unchanged
        // record.
        if (want.value(1) == QLatin1String("untouched"))
            want[1] = QStringLiteral("0");
        if (gotText != want)
            return QStringLiteral("%1: got %2").arg(step, gotText.join(QLatin1Char(' ')));
    }
    return {};
}
