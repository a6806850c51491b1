/*
 * Turns the display's reads and writes into register exchanges with the runtime. A command record
 * goes to register 401 as command number, count of the words behind it, then those words; block
 * texts and trends use a record without a count at 402. A read sends its record and fetches the
 * answer in one function-23 exchange, and the exact byte count is the test of success, so the
 * empty answer of a lost link fails like one of the wrong size. Nothing is kept between calls: the
 * progress of a trend lives in the caller's arrays and counter.
 */
#include "hmirequests.h"

#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmimodbus.h"
#include "hmimodbusdata.h"
#include "hmivaluekey.h"

#include <cstring>
#include <initializer_list>

namespace HmiLib2 {

namespace {

constexpr int StateRegister = 246;
constexpr int ActiveScreenRegister = 251;
constexpr int LanguageRegister = 252;
constexpr int DeviceInfoRegister = 300;
constexpr int DeviceInfoCount = 69;
constexpr int CommandRegister = 401;
constexpr int BlockRequestRegister = 402;
// Samples per trend request: 12 samples of 5 floats take 12 * 5 * 2 = 120 registers, while 13
// would need 130 and pass the 125 that a function-23 read may ask for.
constexpr int TrendStep = 12;

HmiClient *linkedClient()
{
    HmiClient *client = HmiClient::instance();
    return client && client->isConnected() ? client : nullptr;
}

HmiModbusData words(std::initializer_list<int> values)
{
    HmiModbusData record;
    for (int value : values)
        record.addShort(value);
    return record;
}

// A function-23 exchange at one register; empty without a link.
HmiModbusData exchange(int address, int readCount, const HmiModbusData &record)
{
    HmiClient *client = linkedClient();
    if (!client)
        return HmiModbusData();
    // One address serves both halves of the exchange. Function 23 writes before it reads, so the
    // answer can follow from this record.
    return client->readWriteRegisters(address, readCount, address, record.data());
}

bool command(const HmiModbusData &record)
{
    HmiClient *client = linkedClient();
    return client && client->writeData(CommandRegister, record.data());
}

// The text of a zero-padded block, up to its first zero byte.
QString paddedText(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

} // namespace

bool hmiWriteValue(int instance, const QString &key, const QVariant &value)
{
    if (!linkedClient())
        return false;
    const HmiValueKey parsed = HmiValueKey::parse(key);
    // Types 'f' and 'l' carry a value of two registers, so 5 words follow the count: instance,
    // kind, number and two for the value. Other types send one register and count 4.
    const bool wide = parsed.type == QLatin1Char('f') || parsed.type == QLatin1Char('l');
    HmiModbusData record = words({6112, wide ? 5 : 4, instance, parsed.kind, parsed.number});
    if (parsed.type == QLatin1Char('f'))
        record.addFloat(value.toFloat(), FloatABCD);
    else if (parsed.type == QLatin1Char('l'))
        record.addLong(value.toInt());
    else
        record.addShort(value.toInt());
    return command(record);
}

bool hmiReadValue(int instance, const QString &key, QVariant &value)
{
    if (!linkedClient())
        return false;
    const HmiValueKey parsed = HmiValueKey::parse(key);
    // A type other than 't' and 'b' fetches two registers. Float and long use both; a short is
    // taken from the first and the second stays unread.
    int registers = 2;
    if (parsed.type == QLatin1Char('t'))
        registers = 33;
    else if (parsed.type == QLatin1Char('b'))
        registers = 1;
    const HmiModbusData answer = exchange(CommandRegister, registers,
                                          words({6113, 3, instance, parsed.kind, parsed.number}));
    if (answer.size() != registers * 2) {
        // An answer of the wrong size clears the caller's value, whereas a missing link returned
        // above with it untouched.
        value = QVariant();
        return false;
    }
    if (parsed.type == QLatin1Char('f'))
        value = QVariant(answer.getFloat(FloatABCD));
    else if (parsed.type == QLatin1Char('l'))
        value = QVariant(qint32(answer.getLong()));
    else if (parsed.type == QLatin1Char('t'))
        value = QVariant(answer.getText());
    else
        value = QVariant(int(qint16(answer.getShort())));
    return true;
}

bool hmiReadBlockInfo(int instance, short words_[7])
{
    // 9 registers are 18 bytes: two leading words, skipped by the seek, and the seven that fill
    // words_.
    const HmiModbusData answer = exchange(CommandRegister, 9, words({6400, 1, instance}));
    if (answer.size() != 18)
        return false;
    answer.seek(4);
    for (int i = 0; i < 7; ++i)
        words_[i] = short(answer.getShort());
    return true;
}

bool hmiReadValueInfos(int instance, int kind, int start, int count, HmiValueInfo entries[])
{
    if (!linkedClient())
        return false;
    if (count <= 0)
        return true;
    HmiValueInfo *out = entries;
    while (count > 0) {
        // Each entry takes 4 registers and each answer 3 in front, so 30 entries need 123
        // registers and 31 would pass the limit of 125. A count of 70 is read as 30, 30 and 10.
        const int n = qMin(count, 30);
        const int registers = 4 * n + 3;
        const HmiModbusData answer = exchange(CommandRegister, registers, words({6401, 4, instance, kind, start, n}));
        if (answer.size() != registers * 2)
            return false;
        answer.seek(4);
        const quint16 common = quint16(answer.getShort());
        for (int i = 0; i < n; ++i) {
            HmiValueInfo &entry = out[i];
            // Cleared first, because the branches below fill different union members and reserved
            // is not in the answer.
            entry = HmiValueInfo();
            entry.typeFlags = quint8(answer.getByte());
            entry.attribute = quint8(answer.getByte());
            entry.common = common;
            entry.textId = qint16(answer.getShort());
            // The mask drops the three flag bits and leaves the type in place: 0x08 is type 1 and
            // 0x18 is type 3. A byte of 0x0b is thus a float with flags 3.
            if ((entry.typeFlags & 0xf8) == 0x08) {
                entry.value.f = answer.getFloat(FloatABCD);
            } else if ((entry.typeFlags & 0xf8) == 0x18) {
                entry.value.l = qint32(answer.getLong());
            } else {
                entry.value.w[0] = qint16(answer.getShort());
                entry.value.w[1] = qint16(answer.getShort());
            }
        }
        // Entries of finished batches stay filled when a later batch fails, so the array is
        // complete just after a true result.
        out += n;
        start += n;
        count -= n;
    }
    return true;
}

bool hmiReadValueRange(int instance, int kind, int number, HmiValueRange &range)
{
    // 7 registers: two leading words, the type, and two limits of two registers each.
    const HmiModbusData answer = exchange(CommandRegister, 7, words({6402, 4, instance, kind, number, 1}));
    if (answer.size() != 14)
        return false;
    answer.seek(4);
    range.type = qint16(answer.getShort());
    if ((range.type & 0xff) == 1) {
        range.minimum.f = answer.getFloat(FloatABCD);
        range.maximum.f = answer.getFloat(FloatABCD);
    } else {
        range.minimum.l = qint32(answer.getLong());
        range.maximum.l = qint32(answer.getLong());
    }
    return true;
}

bool hmiReadEnumEntries(int instance, int kind, int number, int count, HmiEnumEntry entries[])
{
    if (count < 0)
        return false;
    // Two leading words and two per entry: 60 entries ask for 122 registers. A count of 0 is still
    // sent and succeeds on the bare 4-byte answer.
    const HmiModbusData answer = exchange(CommandRegister, 2 * count + 2, words({6403, 4, instance, kind, number, count}));
    if (answer.size() != 4 * count + 4)
        return false;
    answer.seek(4);
    for (int i = 0; i < count; ++i) {
        entries[i].value = qint16(answer.getShort());
        entries[i].textId = qint16(answer.getShort());
    }
    return true;
}

bool hmiReadValueText(int instance, int kind, int number, char text[64])
{
    const HmiModbusData answer = exchange(CommandRegister, 35, words({6404, 4, instance, kind, number, 1}));
    if (answer.size() != 70)
        return false;
    // The 64 text bytes follow two leading words. The last one is then overwritten with zero, so
    // at most 63 bytes of text remain and the buffer is terminated whatever came in.
    std::memcpy(text, answer.data().constData() + 4, 64);
    text[63] = 0;
    return true;
}

bool hmiReadProg3Text(int a, int b, int c, QString &text)
{
    const HmiModbusData answer = exchange(CommandRegister, 35, words({6406, 3, a, b, c}));
    if (answer.size() != 70)
        return false;
    QByteArray bytes = answer.data().mid(4, 64);
    bytes[63] = 0;
    text = paddedText(bytes);
    return true;
}

bool hmiReadProgramList(int &count, int &first)
{
    const HmiModbusData answer = exchange(CommandRegister, 2, words({6405, 0}));
    if (answer.size() != 4)
        return false;
    // Both words are data here, with no leading words to skip. The second is handed out one
    // higher: 0 arrives as 1.
    count = qint16(answer.getShort());
    first = qint16(answer.getShort()) + 1;
    return true;
}

bool hmiRequestBlockText(int instance, int index, QString &text)
{
    const HmiModbusData answer = exchange(BlockRequestRegister, 33, words({1, instance, index}));
    if (answer.size() != 66)
        return false;
    // The runtime fills the block behind the text with zeros.
    text = paddedText(answer.data().left(64));
    return true;
}

bool hmiRequestTrendInfo(int instance, int &counter, int &second)
{
    const HmiModbusData answer = exchange(BlockRequestRegister, 4, words({101, instance}));
    if (answer.size() != 8)
        return false;
    counter = answer.getLong();
    second = answer.getLong();
    return true;
}

bool hmiRequestTrendData(int instance, double *channels, int &lastCounter)
{
    int counter = 0;
    int second = 0;
    if (!linkedClient() || !hmiRequestTrendInfo(instance, counter, second))
        return false;
    // A counter of ours below 0 would place samples before the arrays.
    const qint64 last = qMax(0, lastCounter);
    // The counter is one past the newest sample, so the new ones are last to counter - 1.
    const qint64 diff = qint64(counter) - last;
    if (diff <= 0)
        return false;
    // After a gap longer than the arrays just the newest 300 are fetched: last 100 and counter 900
    // give samples 600 to 899.
    const int n = int(qMin<qint64>(diff, HmiTrendSamples));
    qint64 first = qint64(counter) - n;
    int position = 0;
    if (counter <= HmiTrendSamples) {
        // Until the arrays are full a sample's number is its index: last 4 and counter 10 give n =
        // 6, and writing starts at 4.
        position = counter - n;
    } else {
        // With n = 300 everything is overwritten and no move is needed. Otherwise last 290 and
        // counter 310 shift by 310 - 300 = 10, and samples 290 to 309 land at 280 to 299.
        if (n < HmiTrendSamples) {
            // The arrays end with the last sample we have: sample last - 1
            // sits at index 299 only once the arrays are full; before that
            // (the counter passes 300 now) it sits at last - 1 in place.
            const int shift = int(qint64(counter) - qMax<qint64>(last, HmiTrendSamples));
            for (int k = 0; k < HmiTrendChannels; ++k) {
                double *channel = channels + k * HmiTrendSamples;
                std::memmove(channel, channel + shift, sizeof(double) * size_t(HmiTrendSamples - shift));
            }
        }
        position = HmiTrendSamples - n;
    }
    int remaining = n;
    while (remaining > 0) {
        const int m = qMin(remaining, TrendStep);
        HmiModbusData request;
        request.addShort(102);
        request.addShort(instance);
        request.addLong(int(first));
        request.addShort(m);
        // A sample is five floats of two registers, hence 10 registers or 20 bytes. The answer is
        // ordered sample by sample, the arrays channel by channel.
        const HmiModbusData answer = exchange(BlockRequestRegister, 10 * m, request);
        if (answer.size() != 20 * m)
            return false;
        for (int j = 0; j < m; ++j, ++position) {
            for (int k = 0; k < HmiTrendChannels; ++k)
                channels[k * HmiTrendSamples + position] = double(answer.getFloat(FloatABCD));
        }
        first += m;
        remaining -= m;
    }
    lastCounter = counter;
    return true;
}

bool hmiWriteParameterShort(int instance, int number, int value)
{
    return command(words({6112, 4, instance, 0, number, value}));
}

bool hmiWriteParameterLong(int instance, int number, int value)
{
    HmiModbusData record = words({6112, 5, instance, 0, number});
    record.addLong(value);
    return command(record);
}

bool hmiWriteParameterFloat(int instance, int number, float value)
{
    HmiModbusData record = words({6112, 5, instance, 0, number});
    record.addFloat(value, FloatABCD);
    return command(record);
}

bool hmiWriteParameterText(int instance, int number, const char *text)
{
    const QByteArray bytes(text ? text : "");
    // A block the buffer would cut is not the text asked for.
    if (bytes.size() > HmiModbusData::MaxBlockIn)
        return false;
    // An odd length takes a whole last register: 5 bytes give (5 + 1) / 2 = 3, so the count word
    // is 7.
    HmiModbusData record = words({6112, 4 + (bytes.size() + 1) / 2, instance, 0, number});
    record.addData(bytes);
    return command(record);
}

bool hmiReadDeviceInfo(QByteArray &info, bool refresh)
{
    HmiClient *client = linkedClient();
    if (!client)
        return false;
    // The command must go out before the read, which takes the registers as they stand. If it
    // cannot be sent, nothing is read and info stays as it was.
    if (refresh && !client->writeData(CommandRegister, words({6308, 0}).data()))
        return false;
    const HmiModbusData answer = client->readRegisters(DeviceInfoRegister, DeviceInfoCount);
    if (answer.size() != DeviceInfoCount * 2)
        return false;
    info = answer.data();
    return true;
}

bool hmiWriteHmiAreaFloat(int index, float value)
{
    HmiClient *client = linkedClient();
    // A float covers two registers, so index 3 starts 6 registers behind AreaStart.
    return client && client->writeFloat(HmiDataClient::AreaStart + 2 * index, value);
}

void hmiWriteState(int value)
{
    // Without a link the state is dropped and the caller is not told.
    if (HmiClient *client = linkedClient())
        client->writeShort(StateRegister, value);
}

bool hmiWriteActiveScreen(int screen)
{
    HmiClient *client = linkedClient();
    return client && client->writeShort(ActiveScreenRegister, screen);
}

bool hmiWriteLanguage(int language)
{
    HmiClient *client = HmiClient::instance();
    return client && client->writeShort(LanguageRegister, language);
}

} // namespace HmiLib2
