#pragma once

#include <QString>

#include <atomic>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A libmodbus RTU server on a serial device (one end of a PtyPair), serving
// 200 holding registers from a thread of its own.
class RtuTestServer
{
public:
    RtuTestServer(const QString &device, int baud, char parity, int dataBits, int stopBits,
                  int unit = 1);
    ~RtuTestServer();

    bool isRunning() const { return m_running; }
    void setRegister(int address, int value);

private:
    void serve();

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_mapping = nullptr;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
