#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

class DeviceRegisterLink;
class DeviceSession;
class GraphModel;
class GraphModelBlock;
class Simulation;

// The debug values of the project. The debug blocks of the program (probes
// and forcings) are mapped into the device's debug map; each cycle reads the
// values the device's worker polled. Values and force states are kept per
// block uuid, so a rebuilt or restored page finds its values again.
class DebugModel : public QObject
{
    Q_OBJECT

public:
    explicit DebugModel(QObject *parent = nullptr);

    void updatePage(GraphModelBlock *page);
    GraphModelBlock *page() const { return m_page; }

    // The link that forcings are handed to; null: kept here only.
    void setDeviceLink(DeviceRegisterLink *link) { m_link = link; }
    // The device connection the debug map is set up and read through.
    void setSession(DeviceSession *session) { m_session = session; }
    // All targets are spoken to over Modbus; the simulation is only kept.
    void setSimulation(Simulation *simulation) { m_simulation = simulation; }
    Simulation *simulation() const { return m_simulation; }
    // The digest of the project the device must keep running.
    void setProjectDigest(const QByteArray &digest) { m_digest = digest; }

    float value(const GraphModelBlock *block) const;
    int forceState(const GraphModelBlock *block) const;
    // A new force state goes to the device link too.
    void setForceState(const GraphModelBlock *block, int state);
    // A value of a forced block is a forcing and goes to the device link;
    // other values are only stored.
    void setValue(const GraphModelBlock *block, float value);
    void clearValues();

    // Ends debugging: the worker lets go of the device, values are dropped.
    void clear();
    // Maps the debug blocks into the device's debug map and lets the worker
    // poll it: 0 when started.
    int update(GraphModel *graph, int target, const QString &address, int port);
    // Takes the values the worker polled; every fourth tick also checks the
    // device's state and digest. 0 while the link holds.
    int cycle();
    bool isActive() const { return m_active; }
    // Registers the debug map uses (for the worker's poll).
    int debugRegisters() const { return m_registers; }

    // One mapped value: the block, the register of its value (a float) and,
    // for forcing blocks, of its force word (else 0).
    struct Entry
    {
        QUuid block;
        int type = 0;
        int valueRegister = 0;
        int forceRegister = 0;
    };
    QList<Entry> entries() const { return m_entries; }
    // The map records for the debug blocks of a program, in instance order.
    static QList<QByteArray> mapRecords(GraphModel *graph, QList<Entry> *entries, int *registers);

signals:
    void vm480PageChanged();
    void vm480Stopped();

private:
    GraphModelBlock *m_page = nullptr;
    DeviceRegisterLink *m_link = nullptr;
    DeviceSession *m_session = nullptr;
    Simulation *m_simulation = nullptr;
    QByteArray m_digest;
    QHash<QUuid, float> m_values;
    QHash<QUuid, int> m_forceStates;
    QList<Entry> m_entries;
    int m_registers = 0;
    int m_tick = 0;
    bool m_active = false;
};
