#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "plotconfig.h"

class DeviceSession;
class GraphModel;
class Simulation;

// The values the online screen watches: records of {ident, name, value}
// mapped into the device's online map (floats from 3072 up to 3999), read
// once a second through the device link's worker, optionally recorded into
// a CSV file in the data logger's layout. An ident is "{block uuid};k#key"
// with k = "p" for a parameter, "s" for a runtime value, "o" for an output,
// or the first six fields of a block tree's value, whose field 4 is k#key.
class OnlineModel : public QObject
{
    Q_OBJECT

public:
    struct Record
    {
        QString ident;
        QString name;
        QString value;
    };

    explicit OnlineModel(QObject *parent = nullptr);
    ~OnlineModel() override;

    void setSession(DeviceSession *session) { m_session = session; }
    // All targets are spoken to over Modbus; the simulation is only kept.
    void setSimulation(Simulation *simulation) { m_simulation = simulation; }

    QList<Record> records() const { return m_records; }
    // Appends a record; refused (false, errorString) once the online map's
    // 464 floats are taken or the ident is there already.
    bool addRecord(const QString &ident, const QString &name);
    // Refused while the online display runs: the device's map holds the
    // rows as they were at its start.
    bool removeRecord(int row);
    void clearRecords();
    // The rows as the project file keeps them (ident, name), and back: the
    // rows of a project read, without counting as a change.
    QList<QPair<QString, QString>> rows() const;
    void setRows(const QList<QPair<QString, QString>> &rows);
    bool isActive() const { return m_active; }

    // The trend of the records: one channel per record, keyed by ident,
    // samples appended each cycle. Owned by the model.
    PlotConfig *plotConfig() { return &m_plot; }
    // Hands the online screen the trend and whether it may edit the rows.
    void init();
    QString errorString() const { return m_error; }

    // Maps the records into the online map and lets the worker poll it:
    // 0 when started.
    int update(GraphModel *graph, int target, const QString &address, int port);
    // Takes the polled values into the records' texts; 0 while the link holds.
    int cycle();
    void start(bool on);
    // Empties the device's online map.
    int clearTarget(int target, const QString &address, int port);

    // The recording: a CSV file, "Zeit;names" then one line per cycle.
    QString recordingFileName;
    void startRecorder(bool on);
    bool isRecording() const { return m_recording; }
    // The session's temporary file of the values shown.
    QString onlineFileName() const { return m_onlineFileName; }

signals:
    void onlineCycle();
    void onlineCycle(bool on, const QDateTime &time);
    void receivedValueList(const QDateTime &time, const QVariantMap &values);
    void dataChanged(QObject *sender);
    void setDataList(PlotConfig *plot);
    void updateCurves();
    void setEditEnabled(bool on);
    void selectItem(const QString &ident);

public slots:
    // The value table's edits: a row's name, rows removed (indexes), values
    // dropped on it (one "ident" or "ident<TAB>name" per line, or a block
    // tree's eight-field value, headers passed over) and the row
    // the user selected (its ident goes to the online tree).
    void slotTextChanged(int row, const QString &text);
    void slotRowsRemoved(const QList<int> &rows);
    void slotDroppedMimeText(const QString &text);
    void slotItemSelected(int row);

private:
    struct Mapped
    {
        int row = 0;
        int registerNumber = 0;
        int format = 0;
    };
    // The record's trend channel, a switch when its ident names a bool.
    void addChannel(const QString &ident, const QString &name);
    bool appendLine(const QString &fileName, const QString &line, bool header);
    QString csvHeader() const;

    DeviceSession *m_session = nullptr;
    Simulation *m_simulation = nullptr;
    QList<Record> m_records;
    QList<Mapped> m_mapped;
    int m_registers = 0;
    bool m_active = false;
    bool m_recording = false;
    QString m_error;
    QString m_onlineFileName;
    PlotConfig m_plot;
};
