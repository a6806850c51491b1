/*
 * Debugging runs in three stages over one device session. mapRecords() turns the debug blocks of
 * the graph into map records and a register layout, update() writes them and starts the link's
 * background worker, and cycle() decodes the bytes that worker has polled. m_entries ties the ends
 * together: it keeps the registers chosen while mapping, and cycle() finds each value by them.
 * Values set by hand share one table with polled ones, so a cycle replaces them for mapped blocks.
 */
#include "debugmodel.h"

#include "devicelayout.h"
#include "deviceinstances.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "deviceregisterlink.h"
#include "devicesession.h"
#include "graphmodelblock.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>

DebugModel::DebugModel(QObject *parent)
    : QObject(parent)
{
}

void DebugModel::updatePage(GraphModelBlock *page)
{
    m_page = page;
}

// A null block and a block without a stored value both read as 0, so a 0 does not show that a
// value has arrived.
float DebugModel::value(const GraphModelBlock *block) const
{
    return block ? m_values.value(block->uuid, 0.0f) : 0.0f;
}

int DebugModel::forceState(const GraphModelBlock *block) const
{
    return block ? m_forceStates.value(block->uuid, 0) : 0;
}

void DebugModel::setForceState(const GraphModelBlock *block, int state)
{
    if (!block)
        return;
    m_forceStates.insert(block->uuid, state);
    if (m_link)
        m_link->forceState(block->uuid, state);
}

// Only a non-zero force state lets the value through to the link, so setForceState() comes first
// when a forcing starts; a value set earlier is stored but not sent.
void DebugModel::setValue(const GraphModelBlock *block, float value)
{
    if (!block)
        return;
    m_values.insert(block->uuid, value);
    if (m_link && forceState(block) != 0)
        m_link->forceValue(block->uuid, value);
}

void DebugModel::clearValues()
{
    m_values.clear();
    m_forceStates.clear();
}

namespace {

QByteArray mapEntry(int entry, int reg, int format, int instance, int valueClass, int number)
{
    QByteArray record;
    DeviceProject::addRecord(record, DeviceLayout::OpSetMapEntry,
                             {DeviceLayout::DebugMap, entry, reg, format, instance, valueClass, number});
    return record;
}

// Wire classes of a map entry: 1 parameter, 2 variable, 3 input, 4 output.
const int kVariableClass = 2;

} // namespace

QList<QByteArray> DebugModel::mapRecords(GraphModel *graph, QList<Entry> *entries, int *registers)
{
    using namespace DeviceLayout;
    QList<QByteArray> records;
    QByteArray clearRecord;
    DeviceProject::addRecord(clearRecord, OpClearMap, {DebugMap});
    records.append(clearRecord);
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(graph);
    int entry = 0;
    int reg = DebugArea;
    // The debug map ends where the online map starts.
    const int lastRegister = OnlineArea - 1;
    // The entries need i + 1 from the full list, not the place among the debug blocks, because the
    // skipped instances have device numbers too.
    for (int i = 0; i < instances.size(); ++i) {
        const DeviceInstances::Instance &instance = instances.at(i);
        const int type = instance.type;
        // A 955 passes as a 954 here, since order() has already applied runType().
        if (type < 951 || type > 954 || !instance.path.isEmpty())
            continue;
        const bool forcing = type >= 953;
        const int needEntries = forcing ? 2 : 1;
        const int needRegisters = forcing ? 3 : 2;
        // Mapping ends at the first block that does not fit, and later ones stay unmapped. 1024
        // probes take all 1024 entries and exactly the registers 1024 to 3071.
        if (entry + needEntries > MapCapacity[DebugMap] || reg + needRegisters - 1 > lastRegister)
            break;
        Entry mapped;
        mapped.block = instance.block->uuid;
        mapped.type = instance.block->type;
        // The probes keep their value as variable 1; the forcings their
        // force word as variable 1 and the value (or pattern) as variable 2.
        mapped.valueRegister = reg;
        // For a 951 followed by a 953, the probe gets registers 1024 and 1025, the forcing its
        // value at 1026 and its force word at 1028, and the count is 5.
        records.append(mapEntry(entry++, reg, FormatFloat, i + 1, kVariableClass, forcing ? 2 : 1));
        reg += 2;
        if (forcing) {
            mapped.forceRegister = reg;
            records.append(mapEntry(entry++, reg, FormatInt16, i + 1, kVariableClass, 1));
            reg += 1;
        }
        if (entries)
            entries->append(mapped);
    }
    if (registers)
        *registers = reg - DebugArea;
    return records;
}

void DebugModel::clear()
{
    if (m_active && m_session) {
        m_session->link()->setDebugSize(0);
        m_session->link()->disconnectFromDeviceBackground();
        m_session->clearForceRegisters();
        m_session->waitForWorker();
    }
    m_active = false;
    m_entries.clear();
    m_registers = 0;
    // The first cycle() of the next run then checks state and digest at once, as 0 % 4 is 0.
    m_tick = 0;
    clearValues();
}

// The previous run is ended first, so a call that fails leaves debugging off. The result names the
// stage: -1 no graph or session, -2 not opened, -3 records not written, -4 worker not connected.
int DebugModel::update(GraphModel *graph, int target, const QString &address, int port)
{
    clear();
    if (!graph || !m_session)
        return -1;
    if (!m_session->open(target, address, port))
        return -2;
    QList<Entry> entries;
    int registers = 0;
    const QList<QByteArray> records = mapRecords(graph, &entries, &registers);
    const bool programmed = m_session->programRecords(records);
    // The worker holds the link from here on.
    m_session->close();
    if (!programmed)
        return -3;
    m_entries = entries;
    m_registers = registers;
    for (const Entry &entry : qAsConst(m_entries)) {
        // 0 marks a probe; it cannot be a real force register, as the area starts at 1024.
        if (entry.forceRegister)
            m_session->setForceRegisters(entry.block, {entry.forceRegister, entry.valueRegister});
    }
    DeviceLink *link = m_session->link();
    link->setDebugSize(registers * 2);
    link->connectToDeviceBackground();
    m_session->waitForWorker();
    if (!m_session->isConnected()) {
        m_session->clearForceRegisters();
        link->disconnectFromDeviceBackground();
        m_session->waitForWorker();
        return -4;
    }
    m_active = true;
    return 0;
}

int DebugModel::cycle()
{
    if (!m_active || !m_session)
        return -1;
    const QByteArray data = m_session->link()->debugData();
    const auto word = [&data](int offset) {
        // Words beyond the polled bytes read as 0, so short data gives 0 instead of a read past
        // the end.
        return offset + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + offset) : quint16(0);
    };
    for (const Entry &entry : qAsConst(m_entries)) {
        const int offset = (entry.valueRegister - DeviceLayout::DebugArea) * 2;
        // The high word comes first: 0x3F80 and 0x0000 make 0x3F800000, which is the float 1.0.
        const quint32 bits = quint32(word(offset)) << 16 | word(offset + 2);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        m_values.insert(entry.block, value);
        if (entry.forceRegister)
            m_forceStates.insert(entry.block, qint16(word((entry.forceRegister - DeviceLayout::DebugArea) * 2)));
    }
    // Ticks 0, 4, 8 and so on go on to the check. If its reads fail, the result is -2 although the
    // values above are already stored.
    if (m_tick++ % 4 != 0)
        return 0;
    QByteArray state;
    QByteArray digest;
    if (!m_session->read(DeviceLayout::StateRegister, 1, state) || state.size() < 2
        || !m_session->read(DeviceLayout::DigestRegister, DeviceLayout::DigestRegisters, digest))
        return -2;
    // A stop is reported alone, without comparing digests. With no project digest set, a page
    // change is not reported.
    if (qFromBigEndian<quint16>(state.constData()) == DeviceLayout::StateStopped)
        emit vm480Stopped();
    else if (!m_digest.isEmpty() && digest != m_digest)
        emit vm480PageChanged();
    return 0;
}
