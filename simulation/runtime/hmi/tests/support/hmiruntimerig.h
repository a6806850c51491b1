#pragma once

// The display's client against the real display server on the runtime's
// data: an engine with two instances of the values fixture (type 920) and
// comm table 1 of 120 entries, as a device program sets them up, the server
// on a local socket in a temporary folder and a connected client.

#include <QTemporaryDir>

#include <memory>

class EnginePlugins;
class HmiServer;
class Prog3Data;
class RuntimeData;

namespace HmiLib2 {
class HmiClient;
class HmiDataClient;
}

class HmiRuntimeRig
{
public:
    HmiRuntimeRig();
    ~HmiRuntimeRig();

    // Fails the running test (QVERIFY) when a step fails.
    void start();
    // Stops in the reverse order of start, so no part outlives what it uses.
    void stop();

    RuntimeData *runtimeData() const { return m_runtimeData.get(); }
    HmiLib2::HmiDataClient *data() const { return m_data.get(); }
    // The program data the server answers 40000..59999 from.
    Prog3Data *programData() const { return m_programData.get(); }

private:
    std::unique_ptr<EnginePlugins> m_plugins;
    std::unique_ptr<RuntimeData> m_runtimeData;
    std::unique_ptr<Prog3Data> m_programData;
    std::unique_ptr<HmiServer> m_server;
    std::unique_ptr<HmiLib2::HmiClient> m_client;
    std::unique_ptr<HmiLib2::HmiDataClient> m_data;
    QTemporaryDir m_dir;
};
