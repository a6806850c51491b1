#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// The display's single requests to the runtime: values, block descriptions,
// texts, trends and device information through the HMI client singleton.
// Every function answers false and sends nothing without a link, and false
// for an answer of another size than the request asks for.

namespace HmiLib2 {

// One value description of a block (command 6401).
struct HmiValueInfo
{
    // Bits 0..2 the device's flags, bits 3..7 the value type (1 float,
    // 3 32-bit integer, others two 16-bit words).
    quint8 typeFlags = 0;
    quint8 attribute = 0;
    // The word before all entries of one answer (the block's text library).
    quint16 common = 0;
    qint16 textId = 0;
    qint16 reserved = 0;
    union {
        float f;
        qint32 l;
        qint16 w[2];
    } value = {0.0f};

    int type() const { return typeFlags >> 3; }
};

// The limits of one value (command 6402): floats when type's low byte is 1.
struct HmiValueRange
{
    qint16 type = 0;
    union Limit {
        float f;
        qint32 l;
    };
    Limit minimum = {0.0f};
    Limit maximum = {0.0f};
};

// One item of an enumeration (command 6403).
struct HmiEnumEntry
{
    qint16 value = 0;
    qint16 textId = 0;
};

// Trend buffers: 5 channels of 300 samples, channel k from index 300 * k.
constexpr int HmiTrendChannels = 5;
constexpr int HmiTrendSamples = 300;

bool hmiWriteValue(int instance, const QString &key, const QVariant &value);
bool hmiReadValue(int instance, const QString &key, QVariant &value);
bool hmiReadBlockInfo(int instance, short words[7]);
bool hmiReadValueInfos(int instance, int kind, int start, int count, HmiValueInfo entries[]);
bool hmiReadValueRange(int instance, int kind, int number, HmiValueRange &range);
bool hmiReadEnumEntries(int instance, int kind, int number, int count, HmiEnumEntry entries[]);
bool hmiReadValueText(int instance, int kind, int number, char text[64]);
bool hmiReadProg3Text(int a, int b, int c, QString &text);
bool hmiReadProgramList(int &count, int &first);
bool hmiRequestBlockText(int instance, int index, QString &text);
bool hmiRequestTrendInfo(int instance, int &counter, int &second);
bool hmiRequestTrendData(int instance, double *channels, int &lastCounter);
bool hmiWriteParameterShort(int instance, int number, int value);
bool hmiWriteParameterLong(int instance, int number, int value);
bool hmiWriteParameterFloat(int instance, int number, float value);
bool hmiWriteParameterText(int instance, int number, const char *text);
bool hmiReadDeviceInfo(QByteArray &info, bool refresh);
bool hmiWriteHmiAreaFloat(int index, float value);
void hmiWriteState(int value);
bool hmiWriteActiveScreen(int screen);
bool hmiWriteLanguage(int language);

// The names the device screens know these requests by.
inline bool hmiWriteBlockValue(int instance, const QString &key, const QVariant &value)
{
    return hmiWriteValue(instance, key, value);
}
inline bool hmiReadBlockValue(int instance, const QString &key, QVariant &value)
{
    return hmiReadValue(instance, key, value);
}
inline bool hmiSetActiveScreen(int screen)
{
    return hmiWriteActiveScreen(screen);
}

} // namespace HmiLib2
