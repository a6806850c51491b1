/*
 * Turns a block's parameter entries into set-value records and writes them to the device's program
 * register. Entries are first sorted by slot, then each gap-free run of slots becomes one record:
 * instance, class and first slot, followed by the coded values. run() checks block, link and
 * instance before it builds a record, so a refused call writes nothing.
 */
#include "parameterdownload.h"

#include "devicelayout.h"
#include "deviceproject.h"
#include "deviceregisterlink.h"
#include "graphmodelblock.h"

#include <QLocale>
#include <QMap>

#include <cstring>

namespace {

// Parameters are class 0 of an instance.
const int kParameterClass = 0;

void addWord(QList<int> &words, int word)
{
    words.append(word & 0xFFFF);
}

void addValue(QList<int> &words, const DescriptionEntry &entry)
{
    const QString text = entry.value.toString();
    if (entry.dataType == QLatin1String("text")) {
        const QByteArray bytes = text.toUtf8().left(64);
        addWord(words, bytes.size());
        // Two bytes share a word, the first in the high half: "abc" goes as 3, 0x6162, 0x6300.
        for (int i = 0; i < bytes.size(); i += 2)
            addWord(words, quint8(bytes.at(i)) << 8 | (i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : 0));
        return;
    }
    // Values are stored in the C locale; a text that is no number goes as 0.
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (entry.dataType == QLatin1String("float")) {
        const float value = ok ? float(number) : 0.0f;
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        // High word first: 1.5 has the bits 0x3FC00000 and goes as 0x3FC0, 0x0000.
        addWord(words, int(bits >> 16));
        addWord(words, int(bits & 0xFFFF));
        return;
    }
    // Whole numbers in 16 bits; what does not fit saturates.
    const double clamped = ok && number == number ? qBound(-32768.0, number, 65535.0) : 0.0;
    // The fraction is cut and addWord() keeps the low 16 bits: 2.9 goes as 2, -1 as 0xFFFF, 70000
    // as 65535.
    addWord(words, int(qint64(clamped)));
}

} // namespace

QByteArray ParameterDownload::record(const GraphModelBlock *block, int instance)
{
    if (!block)
        return QByteArray();
    return record(block->parameter.valueList, instance);
}

QByteArray ParameterDownload::record(const QList<DescriptionEntry> &entries, int instance)
{
    QByteArray records;
    // The map sorts by slot, and a later entry for the same slot replaces the earlier one. It
    // points into entries, which must stay unchanged until the records are built.
    QMap<int, const DescriptionEntry *> bySlot;
    for (const DescriptionEntry &entry : entries) {
        if (entry.targetIndex < 0 || entry.dataType == QLatin1String("header"))
            continue;
        bySlot.insert(entry.targetIndex, &entry);
    }
    auto it = bySlot.constBegin();
    while (it != bySlot.constEnd()) {
        const int first = it.key();
        QList<int> payload{instance, kParameterClass, first};
        // Counts slots, not words: slots 0, 1 and 4 give one record from 0 with two values and one
        // from 4.
        int next = first;
        // One record covers slots that follow each other without a gap.
        while (it != bySlot.constEnd() && it.key() == next) {
            addValue(payload, *it.value());
            ++next;
            ++it;
        }
        DeviceProject::addRecord(records, DeviceLayout::OpSetValues, payload);
    }
    return records;
}

int ParameterDownload::run(DeviceRegisterLink *link, const GraphModelBlock *block, int instance)
{
    if (!block || !link || instance <= 0 || !link->isConnected())
        return -1;
    return link->write(DeviceLayout::ProgramRegister, record(block, instance)) ? 0 : -2;
}
