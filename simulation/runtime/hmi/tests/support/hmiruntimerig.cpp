/*
 * Builds the whole chain from engine to display client for a test and takes it down again. start
 * loads the engine plug-ins, feeds the set-up records to the engine, puts a server link over the
 * runtime and program data and connects a client to the listening server. QVERIFY leaves start at
 * the first failure, so members made later stay null.
 */
#include "hmiruntimerig.h"

#include "blockengine.h"
#include "commandstream.h"
#include "enginefixture.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiserver.h"
#include "hmiserverlink.h"
#include "prog3data.h"
#include "runtimedata.h"

#include <QtTest>

using namespace HmiLib2;

namespace {

// Each word becomes two bytes, high byte first: 6101 gives 17 D5 in hex.
QByteArray record(std::initializer_list<int> words)
{
    QByteArray bytes;
    for (int word : words)
        bytes.append(char(word >> 8)).append(char(word));
    return bytes;
}

bool run(const QByteArray &stream)
{
    // The command works on a copy, so the caller's bytes stay as they are whatever happens to the
    // buffer.
    QByteArray copy = stream;
    return rntmCommand(copy.data(), copy.size()) == 0;
}

} // namespace

HmiRuntimeRig::HmiRuntimeRig() = default;

HmiRuntimeRig::~HmiRuntimeRig()
{
    stop();
}

void HmiRuntimeRig::start()
{
    m_plugins = std::make_unique<EnginePlugins>();
    QVERIFY(m_plugins->isValid());
    QVERIFY(m_plugins->startEngine({"EngineValues", "EngineTypes", "BlocksLinear"}));
    // Two instances of type 920, then comm table 1 with room for the whole
    // HMI area, as a device program sets them up.
    QVERIFY(run(record({6101, 0}) + record({6102, 1, 2}) + record({6103, 2, 0, 920}) + record({6103, 2, 0, 920})
                + record({6104, 0}) + record({6107, 2, 1, 120})));
    m_runtimeData = std::make_unique<RuntimeData>();
    m_programData = std::make_unique<Prog3Data>();
    m_server = std::make_unique<HmiServer>();
    m_server->setRuntime(std::make_unique<HmiServerLink>(m_runtimeData.get(), m_programData.get()));
    QVERIFY(m_server->listen(m_dir.filePath(QStringLiteral("HmiServer")), 0));
    m_client = std::make_unique<HmiClient>();
    m_data = std::make_unique<HmiDataClient>();
    m_client->connectToServer(m_server->fullServerName());
    QVERIFY(m_client->isConnected());
}

void HmiRuntimeRig::stop()
{
    m_data.reset();
    m_client.reset();
    m_server.reset();
    m_programData.reset();
    m_runtimeData.reset();
    m_plugins.reset();
}
