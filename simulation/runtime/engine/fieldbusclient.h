#pragma once
// Connects the program's fieldbus blocks (couplers, the modules chained
// behind them, the modules on the device's I/O cards) to the field server:
// collects their descriptors and parameters through the blocks' request
// functions, describes nodes and modules to the server and then swaps every
// node's process data every 100 ms. Runs in a thread of its own; the runtime
// reaches its slots through queued connections.

#include "threadobject.h"

#include "blockabi.h"

#include <QList>
#include <QString>

struct FieldbusClientModule;
class ModbusClient;
class RuntimeData;

class FieldbusClient : public ThreadObject
{
    Q_OBJECT

public:
    using RequestLookup = BlockRequestFunction (*)(void *instance);

    explicit FieldbusClient(QObject *parent = nullptr);
    // Clears first.
    ~FieldbusClient() override;

    // How a block's request function is found; the engine's by default.
    void setRequestLookup(RequestLookup lookup);
    // Block calls hold this runtime's engine lock (none: called unlocked).
    void setRuntimeData(RuntimeData *data);

    // In place of run(), for the fuzz target: sends through a client of the
    // caller's (kept by the caller) with these FieldServer settings.
    void useClient(ModbusClient *client, const QString &externMode, const QString &parameterMode);

    // Any thread: the runtime is about to clear the client; the exchange
    // stops calling blocks until slotFieldbusClear has run.
    void requestClear();

    // The state, for the runtime's checks and tests (client thread only).
    QString externMode() const;
    QString parameterMode() const;
    QString serverName() const;
    bool isConfigured() const;
    QList<const FieldbusClientModule *> modules() const;
    QList<const FieldbusClientModule *> nodes() const;

    // The rank of a block type among the modules of an I/O card; 0 for a
    // type not listed, which goes first.
    static int cardRank(int typeId);
    // The card code (0x7E01..0x7E03) a card module's type code belongs to,
    // 0 for none; name gets the card's name text.
    static int cardCode(int moduleTypeCode, QString *name = nullptr);
    // The input and output words a descriptor's item list asks for. A text
    // running past the descriptor ends the walk.
    static void countWords(const QByteArray &descriptor, int *inputWords, int *outputWords);

signals:
    void appendLogFile(QString text);

public slots:
    void run() override;
    void slotFieldbusRegisterModule(void *block, int kind, int link);
    void slotFieldbusConfig();
    void slotFieldbusUpdateParameter(int instance);
    void slotFieldbusClear();
    void slotTimeout();

private:
    void collectDescriptors();
    void buildChains();
    void buildCards();
    void clearState();
    void sendConfiguration();
    void sendParameters(const FieldbusClientModule *module);
    void exchange(FieldbusClientModule *node);
    // What became of a block call: made; nothing to call (no block or no
    // request function: the record stays as it is); skipped because the
    // engine lock was not had or a clear is pending (the block's part of a
    // shared record is missing).
    enum class BlockCall { Made, NoRequest, Skipped };
    // The block's request function on the record, under the engine lock.
    BlockCall callBlock(void *block, BlockRequest *record);

    struct Private;
    Private *d = nullptr;
};
