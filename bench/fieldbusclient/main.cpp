// One exchange pass of the fieldbus client (an FC 23 per node through its
// blocks' output and input records) against the device's field server
// (FieldbusSimRuntime, in its own thread) for 1, 8 and 32 nodes of four
// PARVO modules, then at N and 10 N nodes, beside the bare transport: the
// same transactions of the same sizes against a server that only answers.
// Aim: at most 10 ms per pass at 32 nodes, a tenth of the 100 ms period.
//
//   bench_fieldbusclient [N]   (default 8 nodes)

#include "benchruntime.h"
#include "blockmessage.h"
#include "fieldbusclient.h"
#include "fieldbusclientmodule.h"
#include "fieldbussimruntime.h"
#include "fieldbussimulationdata.h"
#include "mediantime.h"
#include "modbusdata.h"
#include "modbuslocalclient.h"
#include "modbuslocalserver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A coupler, digital inputs, analog outputs, analog inputs.
const int stationTypes[] = {9005, 9010, 9020, 9017};
constexpr int ModulesPerNode = 4;

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksParvoSystem.so"}, 100);
    return *r;
}

BlockRequestFunction lookup(void *instance)
{
    const auto *header = static_cast<const BlockInstanceHeader *>(instance);
    const BlockTypeEntry *type = blockFindType(runtime().registry, int(header->typeId));
    return type ? type->request : nullptr;
}

// Answers every exchange with zero inputs, nothing else.
class Answerer : public QObject
{
    Q_OBJECT

public slots:
    void readWrite(ModbusServer *sender, int, int readCount, int, QByteArray)
    {
        sender->answerRead(0, ModbusData(QByteArray(2 * readCount, '\0')));
    }
};

struct Pass
{
    double client = 0;    // ms per pass
    double transport = 0; // ms for the same transactions alone
};

Pass measure(int nodes)
{
    BenchRuntime &r = runtime();
    std::vector<int> types;
    for (int n = 0; n < nodes; ++n)
        types.insert(types.end(), std::begin(stationTypes), std::end(stationTypes));
    r.layout(types);
    for (int n = 0; n < nodes; ++n) {
        const int first = 1 + n * ModulesPerNode;
        for (int m = 1; m < ModulesPerNode; ++m)
            r.connect(first + m, 0, first + m - 1, r.types[std::size_t(first + m - 1)]->outputCount - 1);
    }
    r.initAll();

    QThread serverThread;
    serverThread.start();
    auto simulation = std::make_unique<FieldbusSimRuntime>();
    simulation->start();
    simulation->simulationData()->moveToThread(&serverThread); // its tables with it
    simulation->moveToThread(&serverThread);

    FieldbusClient client;
    client.setRequestLookup(&lookup);
    client.run(); // in this thread: the passes are called straight
    for (std::size_t i = 1; i < r.instances.size(); ++i) {
        BlockRequest request{};
        request.kind = BlockRequestRegister;
        r.types[i]->request(r.instances[i], &request);
        int position = 0;
        const int kind = msgGetShort(request.data, position);
        const int link = request.length >= 4 ? msgGetShort(request.data, position) : 0;
        client.slotFieldbusRegisterModule(r.instances[i], kind, kind == 2 ? link : 0);
    }
    client.slotFieldbusConfig();
    if (int(client.nodes().size()) != nodes) {
        std::fprintf(stderr, "%d nodes configured, %d expected\n", int(client.nodes().size()), nodes);
        std::exit(1);
    }

    Pass pass;
    pass.client = meanTime<std::milli>([&] { client.slotTimeout(); });
    QList<int> inputWords, outputWords;
    for (const FieldbusClientModule *node : client.nodes()) {
        inputWords << node->inputWords;
        outputWords << node->outputWords;
    }
    client.slotFieldbusClear();
    // Ends in its thread (its tables with it, at the thread's end).
    QMetaObject::invokeMethod(simulation.release(), "deleteLater");

    // The peer: the same FC 23 transactions against a server that answers.
    Answerer answerer;
    answerer.moveToThread(&serverThread);
    ModbusLocalServer server;
    const QString name = QStringLiteral("bench_fieldbusclient_%1").arg(QCoreApplication::applicationPid());
    server.listen(name, 0);
    server.setThreadedMode(true);
    QObject::connect(&server, &ModbusServer::requestReadWrite, &answerer, &Answerer::readWrite, Qt::QueuedConnection);
    ModbusLocalClient transport;
    transport.connectToServer(name, 0, 5000);
    pass.transport = meanTime<std::milli>([&] {
        for (int n = 0; n < nodes; ++n) {
            QByteArray input;
            transport.multipleReadWrite(n + 1, 0xC000, inputWords.at(n), input, 0xE800,
                                        QByteArray(2 * outputWords.at(n), '\1'), 5000, false);
        }
    });
    serverThread.quit();
    serverThread.wait();
    return pass;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The client's and server's log lines are not the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // The servers' sockets go to a folder of this run.
    QTemporaryDir folder;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    const int n = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 8;
    std::vector<int> counts{1, 8, 32};
    for (int extra : {n, 10 * n})
        if (std::find(counts.begin(), counts.end(), extra) == counts.end())
            counts.push_back(extra);
    for (int nodes : counts) {
        const Pass pass = measure(nodes);
        std::printf("%5d nodes of %d modules: pass %8.3f ms (transport alone %8.3f ms)%s\n", nodes, ModulesPerNode,
                    pass.client, pass.transport, nodes == n ? "  <- N" : nodes == 10 * n ? "  <- 10 N" : "");
    }
    std::printf("aim: at most 10 ms per pass at 32 nodes (a tenth of the 100 ms period)\n");
    return 0;
}

#include "main.moc"
