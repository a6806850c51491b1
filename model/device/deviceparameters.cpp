/*
 * Reads parameter values from the device into rows and writes rows back. read() walks the
 * instances, requests their values in batches sized by answerRegisters(), and lets decode() split
 * each answer in the same order. write() groups rows by the instance number that read() puts in
 * them. Both keep one session for the whole call and go on after a failed batch or instance, so -2
 * can come with a partial result.
 */
#include "deviceparameters.h"

#include "devicelayout.h"
#include "devicelink.h"
#include "deviceinstances.h"
#include "deviceproject.h"
#include "devicesession.h"
#include "graphmodelblock.h"
#include "parameterdownload.h"

#include <QLocale>
#include <QMap>
#include <QtEndian>

#include <cstring>

namespace {

// Registers a 6113 answer may take for a value at most: a text is its
// length word and up to 64 bytes.
int answerRegisters(const DescriptionEntry &entry)
{
    if (entry.dataType == QLatin1String("float"))
        return 2;
    if (entry.dataType == QLatin1String("text"))
        return 33;
    return 1;
}

// A request carries at most 125 registers back.
const int kMaxAnswerRegisters = 125;

// The values of one answer in the batch's order; false when the answer is
// shorter than its entries need or a text is longer than 64 bytes.
bool decode(const QByteArray &answer, const QList<const DescriptionEntry *> &batch, QStringList &values)
{
    // On a false return, values may already hold the entries decoded so far; read() then makes no
    // rows from them.
    int pos = 0;
    for (const DescriptionEntry *entry : batch) {
        if (entry->dataType == QLatin1String("float")) {
            if (pos + 4 > answer.size())
                return false;
            const quint32 bits = qFromBigEndian<quint32>(answer.constData() + pos);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            // Seven significant digits hide the rounding of a float: 0.1 prints as 0.1, not as
            // 0.1000000015.
            values.append(QLocale::c().toString(double(value), 'g', 7));
            pos += 4;
        } else if (entry->dataType == QLatin1String("text")) {
            const int length = pos + 2 <= answer.size() ? qFromBigEndian<quint16>(answer.constData() + pos) : -1;
            if (length < 0 || length > 64 || pos + 2 + length > answer.size())
                return false;
            values.append(QString::fromUtf8(answer.mid(pos + 2, length)));
            // Texts fill whole registers, so an odd length has one pad byte: 5 bytes of text take
            // 2 + 5 + 1 = 8.
            pos += 2 + length + (length & 1);
        } else {
            if (pos + 2 > answer.size())
                return false;
            values.append(QString::number(qFromBigEndian<qint16>(answer.constData() + pos)));
            pos += 2;
        }
    }
    return true;
}

} // namespace

int DeviceParameters::read(DeviceLink *link, GraphModel *graph, int target, const QString &address, int port,
                           QList<Row> &rows)
{
    rows.clear();
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(graph);
    DeviceSession session(link);
    if (!session.open(target, address, port))
        return -1;
    int failed = 0;
    for (int i = 0; i < instances.size(); ++i) {
        GraphModelBlock *block = instances.at(i).block;
        if (!instances.at(i).path.isEmpty())
            continue;
        // Sorted by slot; of two entries with the same slot the later one stays. The pointers lead
        // into the block's own list, which must not change until its batches are done.
        QMap<int, const DescriptionEntry *> bySlot;
        for (const DescriptionEntry &entry : block->parameter.valueList) {
            if (entry.targetIndex >= 0 && entry.dataType != QLatin1String("header"))
                bySlot.insert(entry.targetIndex, &entry);
        }
        auto it = bySlot.constBegin();
        while (it != bySlot.constEnd()) {
            // As many values as one answer can carry.
            QList<const DescriptionEntry *> batch;
            QList<int> payload;
            int registers = 0;
            // Texts count at full length: three take 99 registers, and a fourth would make 132. No
            // single entry needs more than 33, so each pass takes at least one and the outer loop
            // ends.
            while (it != bySlot.constEnd() && registers + answerRegisters(*it.value()) <= kMaxAnswerRegisters) {
                registers += answerRegisters(*it.value());
                payload << i + 1 << 0 << it.key();
                batch.append(it.value());
                ++it;
            }
            QByteArray request;
            DeviceProject::addRecord(request, DeviceLayout::OpGetValues, payload);
            QByteArray answer;
            QStringList values;
            // The whole answer is read before any row is made of it.
            if (!session.link()->readWrite(DeviceLayout::ProgramRegister, registers, answer,
                                           DeviceLayout::ProgramRegister, request)
                || !decode(answer, batch, values)) {
                // The iterator is already past this batch, so it is not tried again; its entries
                // are missing from rows, and the next batch still runs.
                ++failed;
                continue;
            }
            for (int n = 0; n < batch.size(); ++n) {
                Row row;
                row.block = block;
                row.instance = i + 1;
                row.entry = *batch.at(n);
                // Only the row's copy gets the device's value, as text; the block keeps its own.
                row.entry.value = values.at(n);
                rows.append(row);
            }
        }
    }
    session.close();
    return failed == 0 ? 0 : -2;
}

int DeviceParameters::write(DeviceLink *link, int target, const QString &address, int port,
                            const QList<Row> &rows)
{
    QMap<int, QList<DescriptionEntry>> byInstance;
    // Rows keep their order within an instance. Their instance numbers are used as they stand, so
    // the rows must belong to the program the device is running.
    for (const Row &row : rows)
        byInstance[row.instance].append(row.entry);
    // Nothing to write counts as success, and no session is opened for it.
    if (byInstance.isEmpty())
        return 0;
    DeviceSession session(link);
    if (!session.open(target, address, port))
        return -1;
    int failed = 0;
    for (auto it = byInstance.constBegin(); it != byInstance.constEnd(); ++it) {
        if (!session.write(DeviceLayout::ProgramRegister, ParameterDownload::record(it.value(), it.key())))
            ++failed;
    }
    session.close();
    return failed == 0 ? 0 : -2;
}
